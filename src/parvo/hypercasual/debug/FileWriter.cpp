/*
 * Runs file writes one at a time and reads side by side, and hands their results over from the
 * frame loop. The item being written stays at the front of the queue until its callback has
 * returned, so a queue that is not empty means a write is under way. Update polls the futures and
 * releases the mutex around each callback, which lets a callback ask for more work.
 */
#include "parvo/hypercasual/debug/FileWriter.h"

#include "engine/core/Application.h"
#include "engine/platform/FileStreams.h"

namespace Parvo::HyperCasual {
namespace {

// A zero wait only polls, so the frame never blocks; a deferred future would never count as ready.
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
    // A size of 1 means nothing was running. Otherwise Update starts this item when its turn
    // comes, also when the save was requested from a write's callback.
    if (queue.size() == 1) StartFront();
}

// The caller holds the mutex and has made sure that the queue is not empty.
void FileWriter::StartFront() {
    const Item& item = queue.front();
    writing = Engine::FileStreams::WriteAsync(item.path, item.bytes);
}

void FileWriter::LoadBinaryAsync(std::filesystem::path path, ReadDone onComplete) {
    std::lock_guard lock(mutex);
    reads.push_back({Engine::FileStreams::ReadAsync(std::move(path)), std::move(onComplete)});
}

void FileWriter::Update() {
    // Finished reads, in the order asked.
    for (;;) {
        std::unique_lock lock(mutex);
        // Only the front is tested, so a finished read waits for a slower one asked for earlier.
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
    // Taking the result makes the future invalid, so a nested Update from the callback returns at
    // the check above instead of popping the item twice.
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
