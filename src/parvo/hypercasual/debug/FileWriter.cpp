#include "parvo/hypercasual/debug/FileWriter.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/Application.h"

namespace Parvo::HyperCasual {
namespace {

FileWriter::Failure WriteFile(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return path.string() + ": cannot open for writing (" + std::strerror(errno) + ")";
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return path.string() + ": write failed (" + std::strerror(errno) + ")";
    return std::nullopt;
}

std::pair<std::optional<std::vector<char>>, FileWriter::Failure> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {std::nullopt, path.string() + ": cannot open for reading (" + std::strerror(errno) + ")"};
    const std::streamsize size = in.tellg();
    std::vector<char> bytes(static_cast<std::size_t>(std::max<std::streamsize>(size, 0)));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return {std::nullopt, path.string() + ": read failed"};
    return {std::move(bytes), std::nullopt};
}

bool Ready(const auto& future) { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

}  // namespace

FileWriter::FileWriter() {
    frameEntry = Engine::Application::Add(Engine::FramePhase::Requests, "file writer", [this] { Update(); });
}

FileWriter::~FileWriter() {
    Engine::Application::Remove(frameEntry);
    // Running work finishes before the writer goes; the callbacks of what is left are dropped.
    std::lock_guard lock(mutex);
    if (writing.valid()) writing.wait();
    for (Read& read : reads) read.result.wait();
}

void FileWriter::SaveAsync(std::filesystem::path path, const std::string& text, WriteDone onComplete) {
    SaveAsync(std::move(path), std::vector<char>(text.begin(), text.end()), std::move(onComplete));
}

void FileWriter::SaveAsync(std::filesystem::path path, std::vector<char> bytes, WriteDone onComplete) {
    std::lock_guard lock(mutex);
    queue.push_back({std::move(path), std::move(bytes), std::move(onComplete)});
    if (queue.size() == 1) StartFront();
}

void FileWriter::StartFront() {
    const Item& item = queue.front();
    writing = std::async(std::launch::async, [path = item.path, bytes = &item.bytes] { return WriteFile(path, *bytes); });
}

void FileWriter::LoadBinaryAsync(std::filesystem::path path, ReadDone onComplete) {
    std::lock_guard lock(mutex);
    reads.push_back({std::async(std::launch::async, [path] { return ReadFile(path); }), std::move(onComplete)});
}

void FileWriter::Update() {
    // Finished reads, in the order asked.
    for (;;) {
        std::unique_lock lock(mutex);
        if (reads.empty() || !Ready(reads.front().result)) break;
        Read done = std::move(reads.front());
        reads.erase(reads.begin());
        lock.unlock();
        auto [bytes, failure] = done.result.get();
        if (done.onComplete) done.onComplete(std::move(bytes), failure);
    }
    // The finished write, then the next one starts.
    std::unique_lock lock(mutex);
    if (!writing.valid() || !Ready(writing)) return;
    const Failure failure = writing.get();
    WriteDone onComplete = std::move(queue.front().onComplete);
    lock.unlock();
    if (onComplete) onComplete(failure);
    lock.lock();
    queue.pop_front();
    if (!queue.empty()) StartFront();
}

bool FileWriter::Busy() const {
    std::lock_guard lock(mutex);
    return !queue.empty() || !reads.empty();
}

}  // namespace Parvo::HyperCasual
