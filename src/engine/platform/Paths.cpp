/*
 * Works out where files live: the override first, then an absolute XDG variable, then a default
 * below the home folder. The file getters build on the two folder getters, and both of those go
 * through XdgFolder, so a single override redirects everything. Only the override is kept between
 * calls, in a function-local static without a lock. Asking for a path creates nothing on disk;
 * that is left to CreateFolders.
 */
#include "engine/platform/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppFolder = "starcut";

std::optional<fs::path>& Override() {
    static std::optional<fs::path> dir;
    return dir;
}

// An environment variable that names an absolute path; unset, empty and relative values give none.
std::optional<fs::path> AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

fs::path Home() {
    if (auto home = AbsoluteFromEnv("HOME")) return *home;
    // No usable HOME (a service or a stripped environment): ask the user database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry and then leaves found null, so both are
    // tested. The strings of entry live in buffer, which must outlast the copy into the path.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return fs::path(found->pw_dir);
    // Last resort: the current folder, or the root if that cannot be read. The error_code overload
    // reports failure without throwing.
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    return ec ? fs::path("/") : current;
}

fs::path XdgFolder(const char* variable, const char* defaultUnderHome) {
    // The override is returned without kAppFolder, so data and state become the same folder.
    if (const auto& dir = Override()) return *dir;
    const auto base = AbsoluteFromEnv(variable);
    // For example, XDG_DATA_HOME=/data//x/ gives /data/x/starcut.
    return ((base ? *base : Home() / defaultUnderHome) / kAppFolder).lexically_normal();
}

// mkdir -p with mode 0700 for the folders it creates; returns the reason on failure.
std::optional<std::string> MakeFolders(const fs::path& dir) {
    fs::path partial;
    for (const fs::path& part : dir) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0) continue;
        // Saved at once, because the stat call below may overwrite errno.
        const int error = errno;
        struct stat info {};
        // stat follows links, so a link to a folder passes as a folder.
        if (error == EEXIST && ::stat(partial.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) continue;
            return fmt::format("{} exists and is not a folder", partial.string());
        }
        return fmt::format("{}: {}", partial.string(), std::strerror(error));
    }
    return std::nullopt;
}

}  // namespace

fs::path Paths::DataDir() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
fs::path Paths::StateDir() { return XdgFolder("XDG_STATE_HOME", ".local/state"); }
fs::path Paths::PersistentDataPath() { return DataDir(); }
fs::path Paths::PrefsFile() { return DataDir() / "prefs.json"; }
fs::path Paths::LogFile() { return StateDir() / "starcut.log"; }
fs::path Paths::AnalyticsFile() { return StateDir() / "analytics.jsonl"; }

void Paths::SetDataDirOverride(const fs::path& dir) {
    if (dir.empty()) {
        Override().reset();
        return;
    }
    std::error_code ec;
    const fs::path absolute = fs::absolute(dir, ec);
    fs::path normal = (ec ? dir : absolute).lexically_normal();
    // "/tmp/x/" has an empty file name and becomes "/tmp/x"; the root has no relative part and
    // stays as it is.
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();  // "DIR/"
    Override() = normal;
}

bool Paths::CreateFolders() {
    const struct { const char* what; fs::path dir; } folders[] = {
        {"data", DataDir()}, {"state", StateDir()},
    };
    bool ok = true;
    for (const auto& folder : folders) {
        // The address test exempts the first entry, which would otherwise match itself and be
        // skipped.
        if (&folder != folders && folder.dir == folders[0].dir) continue;  // --data-dir: one folder
        if (const auto error = MakeFolders(folder.dir)) {
            Log::Error(fmt::format("Paths: cannot create the {} folder {} ({})", folder.what,
                                   folder.dir.string(), *error));
            // The loop goes on, so a failed data folder does not keep the state folder from being
            // made.
            ok = false;
        }
    }
    return ok;
}

}  // namespace Engine
