#pragma once
// One running game per data folder: an advisory lock (flock) on DIR/starcut.lock, which also
// holds the process id of its owner. The system drops the lock when the process ends, however
// it ends, so a crash never leaves the folder locked.

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

class DataFolderLock {
public:
    static constexpr const char* FileName = "starcut.lock";

    // Takes the lock on dir, dropping the one held on another folder. None when this process
    // holds it now; else who holds it ("process 1234") or why it cannot be taken.
    static std::optional<std::string> Acquire(const std::filesystem::path& dir);
    static void Release();
};

}  // namespace Engine
