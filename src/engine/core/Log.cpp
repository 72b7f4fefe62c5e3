/*
 * Writes each message as a timed line to standard error and the log file, then passes it to the
 * listeners. All calls share one LogState. Write puts the line out at once on whichever thread
 * logs; on the main thread it then notifies listeners directly, while other threads queue the
 * message for DispatchQueued. The mutex is released before listeners run, because a listener that
 * logs takes it again.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/FileRotation.h"

namespace Engine {
namespace {

struct Queued {
    LogType type;
    std::string message;
    std::string stackTrace;
};

struct LogState {
    std::mutex mutex;  // guards everything below but the listeners, which the main thread owns
    std::FILE* file = nullptr;
    std::string path;             // of the file
    std::uintmax_t written = 0;   // bytes in the file
    std::uintmax_t limit = FileRotation::DefaultLimit;
    bool stderrEnabled = true;
    // Highest rank still printed to standard error; 4 lets everything through.
    int stderrRank = 4;
    std::deque<Queued> queue;
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};  // read by every thread

    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextListenerId = 1;
};

// Built on first use. The thread making that first call counts as the main thread until
// BindMainThread or Reset says otherwise.
LogState& State() {
    static LogState state;
    return state;
}

// Severity rank: errors first, plain information last.
int Rank(LogType type) {
    switch (type) {
        case LogType::Exception: return 0;
        case LogType::Error: return 1;
        case LogType::Assert: return 2;
        case LogType::Warning: return 3;
        case LogType::Log: return 4;
    }
    return 4;
}

// Opens the file for appending and learns its size. Under the state's lock.
void OpenFile(LogState& s) {
    s.file = std::fopen(s.path.c_str(), "a");
    s.written = 0;
    if (!s.file) return;
    // The starting position in append mode is not fixed by the C standard, so seek to the end
    // before asking for the size. A failed ftell counts as 0.
    std::fseek(s.file, 0, SEEK_END);
    const long size = std::ftell(s.file);
    s.written = size > 0 ? static_cast<std::uintmax_t>(size) : 0;
}

// The full file becomes FILE.1 and a new one starts. Under the state's lock.
void Rotate(LogState& s) {
    // Closed before the rename, so that the reopened path starts a new file.
    std::fclose(s.file);
    std::rename(s.path.c_str(), FileRotation::PreviousFile(s.path).c_str());
    OpenFile(s);
}

// Formats before taking the lock, to hold it only for output. Must not be called with the mutex
// held, as it is not recursive.
void WriteLine(LogState& s, LogType type, std::string_view message, std::string_view stackTrace) {
    const auto now = std::chrono::system_clock::now();
    const auto line = fmt::format("{:%H:%M:%S} [{}] {}{}{}\n",
                                  std::chrono::floor<std::chrono::seconds>(now), LogTypeName(type),
                                  message, stackTrace.empty() ? "" : "\n", stackTrace);
    std::lock_guard lock(s.mutex);
    if (s.stderrEnabled && Rank(type) <= s.stderrRank) std::fputs(line.c_str(), stderr);
    if (s.file) {
        // With a limit of 100 and 90 bytes written, a 10-byte line still fits and an 11-byte one
        // rotates. An empty file takes a line of any length, since rotating would gain nothing.
        if (s.written > 0 && s.written + line.size() > s.limit) Rotate(s);
        // Tested again because reopening after the rotation can fail.
        if (s.file) {
            std::fputs(line.c_str(), s.file);
            std::fflush(s.file);
            s.written += line.size();
        }
    }
}

void Notify(LogState& s, const std::string& message, const std::string& stackTrace, LogType type) {
    // A copy, so that a listener may add or remove listeners while it runs.
    const auto listeners = s.listeners;
    // A listener removed during this loop still gets the current message; one added gets only
    // later ones.
    for (const auto& [id, listener] : listeners) listener(message, stackTrace, type);
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "error";
        case LogType::Assert: return "assert";
        case LogType::Warning: return "warning";
        case LogType::Log: return "info";
        case LogType::Exception: return "exception";
    }
    return "info";
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    LogState& s = State();
    WriteLine(s, type, message, stackTrace);
    // Other threads leave before touching the listener list, which has no lock of its own.
    if (std::this_thread::get_id() != s.mainThread) {
        std::lock_guard lock(s.mutex);
        s.queue.push_back({type, std::string(message), std::string(stackTrace)});
        return;
    }
    if (!s.listeners.empty()) Notify(s, std::string(message), std::string(stackTrace), type);
}

void Log::Info(std::string_view message) { Write(LogType::Log, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }
void Log::Assert(std::string_view message) { Write(LogType::Assert, message); }
void Log::Exception(std::string_view message, std::string_view stackTrace) {
    Write(LogType::Exception, message, stackTrace);
}

// Main thread only, like RemoveListener, as the list is not locked.
int Log::AddListener(Listener listener) {
    LogState& s = State();
    const int id = s.nextListenerId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& listeners = State().listeners;
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

void Log::DispatchQueued() {
    LogState& s = State();
    std::deque<Queued> pending;
    {
        std::lock_guard lock(s.mutex);
        // Swapping empties the queue in one step, so listeners run unlocked and messages queued
        // meanwhile wait for the next call. Their lines were already written by Write.
        pending.swap(s.queue);
    }
    for (const Queued& q : pending) Notify(s, q.message, q.stackTrace, q.type);
}

void Log::BindMainThread() {
    State().mainThread = std::this_thread::get_id();
}

void Log::SetFile(const std::string& path, std::uintmax_t limit) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    s.limit = limit;
    if (path.empty()) return;
    OpenFile(s);
    // Printed directly because Log::Error would lock the mutex already held here.
    if (!s.file) std::fprintf(stderr, "[error] cannot open log file %s\n", path.c_str());
}

void Log::SetStderrEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

void Log::SetStderrMinimum(LogType least) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Warning, for example, gives rank 3: exceptions, errors, asserts and warnings pass, while
    // plain information, rank 4, stays out of standard error. The file still gets it.
    s.stderrRank = Rank(least);
}

// Makes the calling thread the main one. The standard error settings stay, and listener ids keep
// counting up, so an id from before cannot remove a newer listener.
void Log::Reset() {
    LogState& s = State();
    s.listeners.clear();
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.mainThread = std::this_thread::get_id();
}

}  // namespace Engine
