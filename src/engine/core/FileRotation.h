#pragma once
// Files that only ever grow by appending (the log, the analytics file) are kept to a size: at the
// limit the file becomes FILE.1, replacing the previous one, and a new FILE starts.

#include <cstdint>
#include <filesystem>

namespace Engine {

class FileRotation {
public:
    static constexpr std::uintmax_t DefaultLimit = std::uintmax_t(16) << 20;  // bytes

    // FILE.1 for FILE.
    static std::filesystem::path PreviousFile(const std::filesystem::path& file);
    // Renames file to its previous file when it holds at least `limit` bytes; true when it did.
    static bool RotateIfFull(const std::filesystem::path& file, std::uintmax_t limit = DefaultLimit);
};

}  // namespace Engine
