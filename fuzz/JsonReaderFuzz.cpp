// The shared JSON reader: parsing, line lookup and the duplicate-key scan on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Json.h"
#include "FuzzSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSetup();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Engine::JsonParseResult result = Engine::Json::Parse(text, "fuzz.json");
    if (!result.document) {
        if (result.error.empty()) __builtin_trap();  // a failure always says why
        return 0;
    }
    const Engine::JsonDocument& document = *result.document;
    (void)document.DuplicateKeys();
    // Every member the parser saw can be looked up.
    if (document.root.is_object())
        for (const auto& [key, value] : document.root.items()) (void)document.Where("/" + key);
    (void)document.LineOf("/0/a");
    return 0;
}
