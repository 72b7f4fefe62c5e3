#pragma once
// Records every line that reaches the log's listeners while it lives, for tests. The terminal
// stays quiet meanwhile; messages other threads logged earlier are delivered before it listens.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

class LogRecorder {
public:
    LogRecorder() {
        Engine::Log::DispatchQueued();
        Engine::Log::SetStderrEnabled(false);
        id = Engine::Log::AddListener([this](const std::string& message, const std::string&, Engine::LogType type) {
            lines.emplace_back(type, message);
        });
    }
    ~LogRecorder() {
        Engine::Log::RemoveListener(id);
        Engine::Log::SetStderrEnabled(true);
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    // True when a line of this kind contains `part`.
    bool Contains(Engine::LogType type, const std::string& part) const {
        for (const auto& [t, m] : lines)
            if (t == type && m.find(part) != std::string::npos) return true;
        return false;
    }

    // Lines of any kind that start with `prefix`.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& [t, m] : lines) n += m.rfind(prefix, 0) == 0;
        return n;
    }

    // Delivers what other threads logged, then lists the messages of one kind in logging order.
    std::vector<std::string> Messages(Engine::LogType type) {
        Engine::Log::DispatchQueued();
        std::vector<std::string> result;
        for (const auto& [t, m] : lines)
            if (t == type) result.push_back(m);
        return result;
    }

    std::vector<std::pair<Engine::LogType, std::string>> lines;

private:
    int id = 0;
};
