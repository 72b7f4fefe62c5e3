// Object templates with includes: the input is up to four files separated by a line "---",
// written as Fuzz/T0 ... Fuzz/T3 into a scratch asset folder; T0 is read, includes and all, and
// written back as a tree.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "FuzzSetup.h"

namespace {

const std::filesystem::path& ScratchAssets() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "starcut-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) __builtin_trap();
        std::filesystem::create_directories(std::filesystem::path(pattern) / "Fuzz");
        return std::filesystem::path(pattern);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSetup();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path& dir = ScratchAssets();
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::filesystem::path file = dir / "Fuzz" / ("T" + std::to_string(i) + ".json");
        std::filesystem::remove(file);
        if (start > input.size()) continue;
        const std::size_t end = std::min(input.find("\n---\n", start), input.size());
        std::ofstream(file, std::ios::binary) << input.substr(start, end - start);
        start = end + 5;
    }
    Engine::Resources::Reset();
    Engine::Resources::SetRoots({dir.string()});
    if (const auto found = Engine::Resources::Load<Engine::Template>("Fuzz/T0")) {
        if (found->ObjectCount() > Engine::Template::MaxObjects + 1) __builtin_trap();
        (void)Engine::WriteObjectTree(found->Root());
    }
    return 0;
}
