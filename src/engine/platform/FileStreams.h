#pragma once
// Whole files read and written on a worker thread. A write creates or truncates the file; a read
// takes all of it. The result (or the failure's message) waits in the future; nothing is thrown.
// Callers deliver the results on the main thread themselves, in the order they need.

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

class FileStreams {
public:
    // The failure's message, or none when the call succeeded.
    using Failure = std::optional<std::string>;
    // The bytes (none when the file could not be opened or read) and the failure.
    using ReadResult = std::pair<std::optional<std::vector<char>>, Failure>;

    static std::future<Failure> WriteAsync(std::filesystem::path path, std::vector<char> bytes);
    static std::future<ReadResult> ReadAsync(std::filesystem::path path);
};

}  // namespace Engine
