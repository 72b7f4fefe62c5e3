/*
 * Runs each whole-file read or write as its own asynchronous task and turns stream errors into
 * messages in the returned future. The path and bytes move into the task, so it never refers to
 * the caller's data. A future from std::async waits in its destructor, so a discarded result makes
 * the call block until the file is done.
 */
#include "engine/platform/FileStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace Engine {
namespace {

FileStreams::Failure WriteFile(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return path.string() + ": cannot open for writing (" + std::strerror(errno) + ")";
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late error such as a full disk shows up in the check below.
    out.close();
    if (!out) return path.string() + ": write failed (" + std::strerror(errno) + ")";
    return std::nullopt;
}

FileStreams::ReadResult ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {std::nullopt, path.string() + ": cannot open for reading (" + std::strerror(errno) + ")"};
    // The stream was opened at its end, so this position is the file's size. An empty file
    // succeeds with an empty vector, not none.
    const std::streamsize size = in.tellg();
    std::vector<char> bytes(static_cast<std::size_t>(std::max<std::streamsize>(size, 0)));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return {std::nullopt, path.string() + ": read failed"};
    return {std::move(bytes), std::nullopt};
}

}  // namespace

std::future<FileStreams::Failure> FileStreams::WriteAsync(std::filesystem::path path, std::vector<char> bytes) {
    return std::async(std::launch::async,
                      [path = std::move(path), bytes = std::move(bytes)] { return WriteFile(path, bytes); });
}

std::future<FileStreams::ReadResult> FileStreams::ReadAsync(std::filesystem::path path) {
    return std::async(std::launch::async, [path = std::move(path)] { return ReadFile(path); });
}

}  // namespace Engine
