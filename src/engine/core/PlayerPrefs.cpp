#include "engine/core/PlayerPrefs.h"

#include "engine/core/FailureRun.h"
#include "engine/core/Json.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string, std::less<>>;

struct Message {
    LogType type;
    std::string text;
};
using Messages = std::vector<Message>;

struct Store {
    std::mutex mutex;
    fs::path file;  // empty until Open
    bool loaded = false;
    Values values;
    // Why saves go nowhere this session (a store that cannot be read, a data folder in use);
    // empty while they work.
    std::string unreadable;
    std::string savesOff;
    int failedSaves = 0;
    FailureRun failing;  // saves failed since the last one that worked
};

Store& TheStore() {
    static Store store;
    return store;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// ---- reading ---------------------------------------------------------------------------------

// Fills values from a store file's text; returns the problem when the text is not a store.
std::optional<std::string> ParseStore(const std::string& text, const std::string& source, Values& values) {
    // The shared reader refuses deep nesting; its messages read "<file>:<line>:<column>: ...".
    auto parsed = Json::Parse(text, source);
    if (!parsed.document) return parsed.error;
    const nlohmann::json& doc = parsed.document->root;
    if (!doc.is_object()) return fmt::format("expected an object of strings, found {}", doc.type_name());
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string())
            return fmt::format("member \"{}\" is {}, expected a string", key, value.type_name());
        values.emplace(key, value.get<std::string>());
    }
    return std::nullopt;
}

// Renames a broken store to PATH.corrupt-YYYYMMDD-HHMMSS (UTC), with -2, -3, ... when that name is
// taken, so that no earlier broken file is overwritten. Returns the new name or the failure.
std::pair<fs::path, int> MoveAside(const fs::path& path, const fs::path& nameBase) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const fs::path base = WithSuffix(nameBase, std::string(".corrupt-") + stamp);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const fs::path target = attempt == 1 ? base : WithSuffix(base, fmt::format("-{}", attempt));
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return {target, 0};
        if (errno == EEXIST) continue;
        if (errno != EINVAL) return {target, errno};
        // The file system cannot refuse to replace: look first.
        std::error_code ec;
        if (fs::exists(target, ec)) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) return {target, 0};
        return {target, errno};
    }
    return {base, EEXIST};
}

// Logs the move of a broken store aside.
void MoveAsideLogged(const fs::path& path, const std::string& problem, Messages& log) {
    const auto [aside, error] = MoveAside(path, path);
    log.push_back({LogType::Error,
                   error ? fmt::format("PlayerPrefs: {} {}; cannot move it to {}: {}", path.string(), problem,
                                       aside.string(), ErrnoText(error))
                         : fmt::format("PlayerPrefs: {} {}; moved it to {}", path.string(), problem, aside.string())});
}

// The file, else its backup; broken ones are moved aside and logged. Missing both: empty store.
// A file that exists but cannot be read may hold the most progress of all: it is left alone,
// and `unreadable` says why saving would be unsafe.
Values Load(const fs::path& file, Messages& log, std::string& unreadable) {
    const fs::path candidates[] = {file, WithSuffix(file, ".bak")};
    for (const fs::path& path : candidates) {
        const FileRead::Result read = FileRead::Whole(path);
        if (read.failure == FileRead::Failure::Missing) continue;
        if (read.failure == FileRead::Failure::CannotRead) {
            if (unreadable.empty())
                unreadable = fmt::format("{} cannot be read ({}) and would be replaced", path.string(), read.Reason());
            log.push_back({LogType::Error,
                           fmt::format("PlayerPrefs: cannot read {}: {}; saves go nowhere this session", path.string(),
                                       read.Reason())});
            continue;
        }
        if (!read.Ok()) {
            MoveAsideLogged(path, "is " + read.Reason() + ", so it is not read", log);
            continue;
        }
        Values values;
        if (const auto problem = ParseStore(read.text, path.string(), values)) {
            MoveAsideLogged(path, "does not parse (" + *problem + ")", log);
            continue;
        }
        if (path != file)
            log.push_back({LogType::Warning, fmt::format("PlayerPrefs: using the backup {}", path.string())});
        return values;
    }
    return {};
}

// ---- writing ---------------------------------------------------------------------------------

// Temporary files are named FILE<suffix>-<pid>-<n>, so that two processes saving into one folder
// never write the same one.
constexpr std::string_view tempSuffix = ".tmp-", stagingSuffix = ".bak.tmp-";

fs::path TempName(const fs::path& file, std::string_view suffix) {
    static std::atomic<unsigned> counter{0};
    return WithSuffix(file, fmt::format("{}{}-{}", suffix, ::getpid(), ++counter));
}

// Removes the temporary files of saves whose process has died (killed in the middle of a save).
void RemoveStaleTemps(const fs::path& file) {
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string base = file.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const std::string_view suffix : {tempSuffix, stagingSuffix}) {
            const std::string prefix = base + std::string(suffix);
            if (name.rfind(prefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
        }
    }
}

// Creates path (which must not exist), writes text and syncs it to the disk. Returns the failure.
std::optional<std::string> WriteSynced(const fs::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        return fmt::format("cannot create {}: {}", path.string(), ErrnoText(error));
    }
    const auto fail = [&](const char* step) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return fmt::format("cannot {} {}: {}", step, path.string(), ErrnoText(error));
    };
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("write");
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("sync");
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        return fmt::format("cannot close {}: {}", path.string(), ErrnoText(error));
    }
    return std::nullopt;
}

// Makes FILE.bak a copy of the current FILE without FILE ever going missing: a second name for
// FILE (a hard link, or a copy where the file system has none) renamed over FILE.bak.
std::optional<std::string> KeepBackup(const fs::path& file) {
    const fs::path backup = WithSuffix(file, ".bak");
    const fs::path staging = TempName(file, stagingSuffix);
    if (::link(file.c_str(), staging.c_str()) != 0) {
        const int error = errno;
        if (error == ENOENT) return std::nullopt;  // first save: nothing to keep
        if (error != EPERM && error != EXDEV && error != ENOTSUP && error != EMLINK)
            return fmt::format("cannot link {} to {}: {}", file.string(), staging.string(), ErrnoText(error));
        const FileRead::Result old = FileRead::Whole(file);
        if (!old.Ok()) return fmt::format("cannot read {}: {}", file.string(), old.Reason());
        if (auto failure = WriteSynced(staging, old.text)) return failure;
    }
    if (::rename(staging.c_str(), backup.c_str()) != 0) {
        const int error = errno;
        ::unlink(staging.c_str());
        return fmt::format("cannot rename {} to {}: {}", staging.string(), backup.string(), ErrnoText(error));
    }
    // When FILE.bak already was this very file (another process kept it a moment ago), the
    // rename does nothing and leaves the second name behind.
    ::unlink(staging.c_str());
    return std::nullopt;
}

std::optional<std::string> SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return fmt::format("cannot open folder {}: {}", dir.string(), ErrnoText(error));
    }
    // Some file systems cannot sync a folder (EINVAL); the renames are then as safe as they get.
    const bool failed = ::fsync(fd) != 0 && errno != EINVAL;
    const int error = errno;
    ::close(fd);
    if (failed) return fmt::format("cannot sync folder {}: {}", dir.string(), ErrnoText(error));
    return std::nullopt;
}

std::optional<std::string> Write(const fs::path& file, const Values& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values) doc[key] = value;
    const std::string text = doc.dump(2) + "\n";

    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fmt::format("cannot create folder {}: {}", dir.string(), ec.message());

    RemoveStaleTemps(file);
    const fs::path temp = TempName(file, tempSuffix);
    if (auto failure = WriteSynced(temp, text)) return failure;
    if (auto failure = KeepBackup(file)) {
        ::unlink(temp.c_str());
        return failure;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return fmt::format("cannot rename {} to {}: {}", temp.string(), file.string(), ErrnoText(error));
    }
    return SyncFolder(dir);
}

// ---- access ----------------------------------------------------------------------------------

bool IsUtf8(std::string_view text) {
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// Runs body on the loaded store under its lock, then writes the log lines gathered meanwhile.
template <class Body>
auto WithStore(Body body) {
    Store& store = TheStore();
    Messages log;
    std::unique_lock lock(store.mutex);
    if (!store.loaded) {
        if (!store.file.empty()) store.values = Load(store.file, log, store.unreadable);
        store.loaded = true;
    }
    const auto emit = [&] {
        lock.unlock();
        for (const Message& m : log) Log::Write(m.type, m.text);
    };
    if constexpr (std::is_void_v<decltype(body(store, log))>) {
        body(store, log);
        emit();
    } else {
        auto result = body(store, log);
        emit();
        return result;
    }
}

}  // namespace

void PlayerPrefs::Open(const fs::path& file) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.file = file;
    store.loaded = false;
    store.values.clear();
    store.unreadable.clear();
    store.savesOff.clear();
    store.failedSaves = 0;
    store.failing.Reset();
}

void PlayerPrefs::TurnSavesOff(std::string_view reason) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.savesOff = reason;
}

std::optional<std::string> PlayerPrefs::WhySavesAreOff() {
    return WithStore([](Store& store, Messages&) -> std::optional<std::string> {
        if (!store.savesOff.empty()) return store.savesOff;
        if (!store.unreadable.empty()) return store.unreadable;
        return std::nullopt;
    });
}

int PlayerPrefs::FailedSaves() {
    return WithStore([](Store& store, Messages&) { return store.failedSaves; });
}

std::optional<std::string> PlayerPrefs::BackupString(std::string_view key) {
    const fs::path file = File();
    if (file.empty()) return std::nullopt;
    const fs::path backup = WithSuffix(file, ".bak");
    const FileRead::Result read = FileRead::Whole(backup);
    Values values;
    if (!read.Ok() || ParseStore(read.text, backup.string(), values)) return std::nullopt;
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::optional<std::filesystem::path> PlayerPrefs::KeepAside(std::string_view key) {
    return WithStore([&](Store& store, Messages& log) -> std::optional<fs::path> {
        const auto it = store.values.find(key);
        if (store.file.empty() || it == store.values.end()) return std::nullopt;
        nlohmann::json doc = nlohmann::json::object();
        doc[it->first] = it->second;
        const std::string text = doc.dump(2) + "\n";
        // A store file of its own, named as broken stores are, so it can be put back by hand.
        const fs::path staging = TempName(store.file, tempSuffix);
        if (auto failure = WriteSynced(staging, text)) {
            log.push_back({LogType::Error, fmt::format("PlayerPrefs: cannot keep \"{}\" aside: {}", key, *failure)});
            return std::nullopt;
        }
        const auto [aside, error] = MoveAside(staging, store.file);
        if (error) {
            ::unlink(staging.c_str());
            log.push_back({LogType::Error, fmt::format("PlayerPrefs: cannot keep \"{}\" aside as {}: {}", key,
                                                       aside.string(), ErrnoText(error))});
            return std::nullopt;
        }
        return aside;
    });
}

fs::path PlayerPrefs::File() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.file;
}

std::string PlayerPrefs::GetString(std::string_view key) { return GetString(key, {}); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return WithStore([&](Store& store, Messages&) {
        const auto it = store.values.find(key);
        return it == store.values.end() ? std::string(defaultValue) : it->second;
    });
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return WithStore([&](Store& store, Messages&) { return store.values.contains(key); });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    WithStore([&](Store& store, Messages& log) {
        const bool keyIsUtf8 = IsUtf8(key);
        if (!keyIsUtf8 || !IsUtf8(value)) {
            log.push_back({LogType::Error,
                           keyIsUtf8 ? fmt::format("PlayerPrefs: the value for key \"{}\" is not UTF-8; not stored", key)
                                     : std::string("PlayerPrefs: a key that is not UTF-8 was not stored")});
            return;
        }
        store.values.insert_or_assign(std::string(key), std::string(value));
    });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    WithStore([&](Store& store, Messages&) {
        if (const auto it = store.values.find(key); it != store.values.end()) store.values.erase(it);
    });
}

void PlayerPrefs::DeleteAll() {
    WithStore([](Store& store, Messages&) { store.values.clear(); });
}

bool PlayerPrefs::Save() {
    return WithStore([](Store& store, Messages& log) {
        if (store.file.empty()) {
            log.push_back({LogType::Error, "PlayerPrefs: cannot save: no file opened (PlayerPrefs::Open)"});
            ++store.failedSaves;
            return false;
        }
        const std::string& off = store.savesOff.empty() ? store.unreadable : store.savesOff;
        if (!off.empty()) {
            // Said once; the game goes on without saving.
            if (store.failedSaves++ == 0)
                log.push_back({LogType::Error, fmt::format("PlayerPrefs: saves go nowhere this session: {}", off)});
            return false;
        }
        std::optional<std::string> failure;
        try {
            failure = Write(store.file, store.values);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // The first save of a failing run is an error; the ones after it, while saves keep failing,
        // go to the log file only (the terminal would fill with one line per save), and are counted.
        if (failure) {
            const bool first = store.failing.Fail();
            ++store.failedSaves;
            log.push_back({first ? LogType::Error : LogType::Log,
                           fmt::format("PlayerPrefs: cannot save {}: {}{}", store.file.string(), *failure,
                                       first ? "; later failures go to the log file only" : "")});
        } else if (const std::uint64_t failed = store.failing.Succeed()) {
            log.push_back({LogType::Warning, fmt::format("PlayerPrefs: {} saved again after {} failed save(s)",
                                                         store.file.string(), failed)});
        }
        return !failure;
    });
}

}  // namespace Engine
