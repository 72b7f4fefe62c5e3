#pragma once
// Whole-file reads for files the player or a designer can put anything at: only regular files are
// read (a FIFO would block for ever, a link to a device would read without end), and only up to a
// size limit. Opening never blocks.

#include <cstddef>
#include <filesystem>
#include <string>

namespace Engine {

class FileRead {
public:
    static constexpr std::size_t DefaultLimit = std::size_t(8) << 20;  // bytes

    enum class Failure { None, Missing, CannotRead, NotARegularFile, TooLarge };

    struct Result {
        Failure failure = Failure::None;
        int error = 0;  // errno, for Missing and CannotRead
        std::string text;
        bool Ok() const { return failure == Failure::None; }
        // Why the read failed, for a log line ("Permission denied", "not a regular file", ...).
        std::string Reason(std::size_t limit = DefaultLimit) const;
    };

    static Result Whole(const std::filesystem::path& path, std::size_t limit = DefaultLimit);
};

}  // namespace Engine
