#pragma once
// Writes and reads whole files off the main thread. Writes wait in one queue and run one after
// another in the order they were asked for, so two writes to the same file leave the later
// content; each write's callback runs on the main thread (from the frame loop) before the next
// write starts. Requests may come from any thread. Failures go to the callbacks as a message;
// nothing is thrown to the caller.

#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/FileStreams.h"

namespace Parvo::HyperCasual {

class FileWriter {
public:
    // The failure's message, or none when the call succeeded.
    using Failure = Engine::FileStreams::Failure;
    using WriteDone = std::function<void(const Failure&)>;
    using ReadDone = std::function<void(std::optional<std::vector<char>> bytes, const Failure&)>;

    FileWriter();
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void SaveAsync(std::filesystem::path path, const std::string& text, WriteDone onComplete = nullptr);
    void SaveAsync(std::filesystem::path path, std::vector<char> bytes, WriteDone onComplete = nullptr);
    // Reads the whole file; the bytes are none when it could not be opened or read.
    void LoadBinaryAsync(std::filesystem::path path, ReadDone onComplete);

    // Delivers finished work and starts the next write; the frame loop calls it every frame.
    void Update();
    // Whether anything is still queued or running.
    bool Busy() const;

private:
    struct Item {
        std::filesystem::path path;
        std::vector<char> bytes;
        WriteDone onComplete;
    };
    struct Read {
        std::future<Engine::FileStreams::ReadResult> result;
        ReadDone onComplete;
    };

    void StartFront();

    mutable std::mutex mutex;
    std::deque<Item> queue;  // the front one is being written once `writing` is valid
    std::future<Failure> writing;
    std::vector<Read> reads;
    int frameEntry = 0;
};

}  // namespace Parvo::HyperCasual
