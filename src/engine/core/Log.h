#pragma once
// The engine's log: information, warnings, errors, assertions and exceptions, written to standard
// error and to the log file, and handed to listeners (the framework's error bookkeeping).
// Safe from any thread: listeners run on the main thread only; messages logged on other threads
// wait in a queue until the main thread dispatches them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/FileRotation.h"

namespace Engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

const char* LogTypeName(LogType type);

class Log {
public:
    using Listener = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Assert(std::string_view message);
    static void Exception(std::string_view message, std::string_view stackTrace = {});
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    // Listeners are called in the order they were added. A listener may log: the inner message
    // reaches every listener before the outer call returns.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Delivers messages logged on other threads to the listeners. The frame loop calls it.
    static void DispatchQueued();

    // The thread that counts as the main thread: the one that calls this (start-up does).
    static void BindMainThread();

    // Appends every line to this file as well; empty closes it. A file that would grow past
    // `limit` bytes becomes FILE.1 (replacing the one before) and a new file starts.
    static void SetFile(const std::string& path, std::uintmax_t limit = FileRotation::DefaultLimit);
    static void SetStderrEnabled(bool enabled);
    static void SetStderrMinimum(LogType least);

    // Drops listeners, queued messages and the file (tests start from a clean log).
    static void Reset();
};

}  // namespace Engine
