#pragma once
// Where the game keeps its files. Saves (the preference store) go to the data folder,
// $XDG_DATA_HOME/starcut/ (default ~/.local/share/starcut/); the log and the analytics file go
// to the state folder, $XDG_STATE_HOME/starcut/ (default ~/.local/state/starcut/). An unset, empty
// or relative XDG variable counts as unset, as the XDG rules say. A data-folder override
// (`--data-dir DIR`) sends everything to DIR.
// The environment is read on every call, so the answers follow it; call from the main thread.

#include <filesystem>

namespace Engine {

class Paths {
public:
    static std::filesystem::path DataDir();
    static std::filesystem::path StateDir();

    // The folder the framework's debug tools build their paths in: the data folder.
    static std::filesystem::path PersistentDataPath();

    static std::filesystem::path PrefsFile();      // prefs.json in the data folder
    static std::filesystem::path LogFile();        // starcut.log in the state folder
    static std::filesystem::path AnalyticsFile();  // analytics.jsonl in the state folder

    // Sends every file to dir (made absolute against the current folder now, so a later change
    // of folder does not move the saves). An empty path removes the override.
    static void SetDataDirOverride(const std::filesystem::path& dir);

    // Creates the data and state folders (and their parents, mode 0700) when missing. When one
    // cannot be created, logs an error naming the folder and the reason and returns false.
    static bool CreateFolders();
};

}  // namespace Engine
