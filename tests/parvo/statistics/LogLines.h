#pragma once
// Collects the log lines written while it lives.

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace StatisticsTest {

class LogLines {
public:
    LogLines()
        : id(Engine::Log::AddListener([this](const std::string& message, const std::string&, Engine::LogType type) {
              lines.push_back(message);
              types.push_back(type);
          })) {}
    ~LogLines() { Engine::Log::RemoveListener(id); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // The first line that starts with prefix, or "" when none does.
    std::string Find(const std::string& prefix) const {
        for (const std::string& line : lines) {
            if (line.rfind(prefix, 0) == 0) return line;
        }
        return {};
    }

    std::vector<std::string> lines;
    std::vector<Engine::LogType> types;

private:
    int id;
};

}  // namespace StatisticsTest
