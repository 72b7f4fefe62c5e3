#pragma once
// Records what reaches the log's listeners, for tests. Starts from a clean log bound to the
// constructing thread, keeps the terminal quiet, and leaves a clean log behind.

#include <string>
#include <vector>

#include "engine/core/Log.h"

class LogRecorder {
public:
    struct Entry {
        Engine::LogType type;
        std::string message;
    };

    LogRecorder() {
        Engine::Log::Reset();
        Engine::Log::SetStderrEnabled(false);
        Engine::Log::AddListener([this](const std::string& message, const std::string&, Engine::LogType type) {
            entries.push_back({type, message});
        });
    }
    ~LogRecorder() {
        Engine::Log::Reset();
        Engine::Log::SetStderrEnabled(true);
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    // Delivers what other threads logged, then lists the messages of one kind in logging order.
    std::vector<std::string> Messages(Engine::LogType type) {
        Engine::Log::DispatchQueued();
        std::vector<std::string> result;
        for (const Entry& e : entries) {
            if (e.type == type) result.push_back(e.message);
        }
        return result;
    }

private:
    std::vector<Entry> entries;
};
