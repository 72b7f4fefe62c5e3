#include "app/Startup.h"

#include <filesystem>

#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Resources.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Paths.h"

bool Startup::Apply(const CommandLine& line, std::ostream& err) {
    using namespace Engine;
    for (const std::string& dir : line.assetDirs) {
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) {
            err << "starcut: --assets " << dir << ": "
                << (std::filesystem::exists(dir, ec) ? "not a folder" : "no such folder") << "\n";
            return false;
        }
    }

    Log::BindMainThread();
    if (line.dataDir) Paths::SetDataDirOverride(*line.dataDir);
    // A folder that cannot be made is logged; the run goes on without saves or a log file.
    const bool folders = Paths::CreateFolders();
    if (folders) Log::SetFile(Paths::LogFile().string());
    PlayerPrefs::Open(Paths::PrefsFile());
    std::error_code ec;
    if (!std::filesystem::is_directory(Paths::DataDir(), ec))
        PlayerPrefs::TurnSavesOff("the data folder " + Paths::DataDir().string() + " cannot be created");
    // A second run on the same data folder plays on without saving, so that neither loses progress.
    if (const auto busy = folders ? DataFolderLock::Acquire(Paths::DataDir()) : std::nullopt) {
        PlayerPrefs::TurnSavesOff(*busy);
        err << "starcut: " << *busy << "; this run does not save\n";
    }

    std::vector<std::string> roots;
    for (const std::string& dir : line.assetDirs) roots.push_back(std::filesystem::absolute(dir).lexically_normal().string());
    for (const std::string& root : Resources::Roots()) roots.push_back(root);
    Resources::SetRoots(std::move(roots));
    return true;
}
