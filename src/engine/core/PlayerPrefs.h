#pragma once
// The per-device preference store: string values by key, kept in one JSON object file
// (keys to string values). The store loads lazily on first use and writes only on Save().
//
// Save never leaves a broken file behind: it writes a temporary file in the same folder, syncs
// it, keeps the previous file as FILE.bak and renames the temporary file over FILE, so FILE is
// always either the old or the new store, even when the process dies in the middle. Loading
// tries FILE, then FILE.bak. A file that does not parse is renamed FILE.corrupt-YYYYMMDD-HHMMSS
// (UTC) and logged as an error, never overwritten or deleted; so is one that is not a regular
// file or is larger than a few MB. A file that exists but cannot be read (no permission) is left
// alone, and saves are refused for the session rather than replacing it.
// Safe from any thread; log lines are written after the store's lock is released, so a log
// listener may use the store.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class PlayerPrefs {
public:
    // Points the store at this file and drops what is in memory, saved or not; the file is read
    // on the next access. Until Open is called the store lives in memory and Save fails.
    static void Open(const std::filesystem::path& file);
    static std::filesystem::path File();

    // Empty (or defaultValue) when the key is absent.
    static std::string GetString(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static bool HasKey(std::string_view key);

    // Keys and values must be UTF-8; anything else is logged as an error and not stored.
    static void SetString(std::string_view key, std::string_view value);
    // Change the store in memory only; Save writes them.
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store to its file. Failures (disk full, no permission, no file opened) are
    // logged with the file and the reason and return false; the store in memory is kept, so a
    // later Save can succeed.
    static bool Save();

    // Saves go nowhere from now until the next Open (another process holds the data folder);
    // the reason is logged by the first Save refused.
    static void TurnSavesOff(std::string_view reason);
    // Why Save cannot work this session: saves turned off, or a store file that exists but
    // cannot be read (saving would replace the file that may hold the most progress).
    static std::optional<std::string> WhySavesAreOff();
    // Saves that failed since Open.
    static int FailedSaves();

    // The value of key in the backup file (FILE.bak), read afresh; none when the backup or the
    // key is missing or the backup does not parse. For records that fall back to their last
    // good version when the current one is damaged.
    static std::optional<std::string> BackupString(std::string_view key);
    // Writes the key and its current value to a file of their own, FILE.corrupt-YYYYMMDD-HHMMSS
    // (never overwriting one), so that a damaged value is kept before it is replaced. Returns
    // the file, or none (logged) when it could not be written.
    static std::optional<std::filesystem::path> KeepAside(std::string_view key);
};

}  // namespace Engine
