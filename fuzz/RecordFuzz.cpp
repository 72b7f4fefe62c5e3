// The framework's saved record and the game's progress inside it: any text is read, and what is
// read is written back and must read again cleanly (a value the writer can produce must never
// fail to load at the next start).
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/SaveData.h"
#include "parvo/hypercasual/RecordJson.h"
#include "parvo/hypercasual/SystemService.h"
#include "FuzzSetup.h"

namespace {

using Parvo::HyperCasual::RecordJson;

template <class T>
void RoundTrip(const std::string& text, const char* source) {
    T record;
    if (!RecordJson::Read(text, source, record).parsed) return;
    std::string written;
    try {
        written = RecordJson::Write(record);
    } catch (const std::exception&) {
        return;  // a string member that is not UTF-8: the service logs it and keeps the old record
    }
    T again;
    const RecordJson::ReadResult reread = RecordJson::Read(written, source, again);
    if (!reread.parsed || !reread.errors.empty()) __builtin_trap();
    if (RecordJson::Write(again) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSetup();
    const std::string text(reinterpret_cast<const char*>(data), size);
    RoundTrip<Parvo::HyperCasual::SystemService::SaveData>(text, "record");
    RoundTrip<SaveData>(text, "userData");
    return 0;
}
