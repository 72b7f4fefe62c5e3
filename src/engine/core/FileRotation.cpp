/*
 * Renames a file that has reached its limit, replacing the earlier copy.
 */
#include "engine/core/FileRotation.h"

#include <cstdio>
#include <system_error>

namespace Engine {

std::filesystem::path FileRotation::PreviousFile(const std::filesystem::path& file) {
    std::filesystem::path previous = file;
    // Appends to the whole name, so "game.log" gives "game.log.1".
    previous += ".1";
    return previous;
}

bool FileRotation::RotateIfFull(const std::filesystem::path& file, std::uintmax_t limit) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // A missing file sets error and counts as not full.
    if (error || size < limit) return false;
    return std::rename(file.c_str(), PreviousFile(file).c_str()) == 0;
}

}  // namespace Engine
