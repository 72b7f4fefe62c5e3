/*
 * Checks which folders and files the engine picks for given environment variables and a given
 * override, and that those folders are created private or the failure is logged. The tests change
 * the environment through ScopedEnv objects, which put the old values back at the end of their
 * scope. The fixture undoes the rest after each test: the static override, the log listener and
 * the temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

using Engine::Log;
using Engine::LogType;
using Engine::Paths;

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's length; nullptr unsets it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        // The old value is copied because the pointer from getenv may no longer be valid once the
        // variable changes. An empty optional records that the variable was unset, which differs
        // from being set to an empty string.
        if (const char* old = std::getenv(name)) previous = old;
        Set(value);
    }
    ~ScopedEnv() { Set(previous ? previous->c_str() : nullptr); }

private:
    void Set(const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // object; the tests pass string literals.
    const char* name;
    std::optional<std::string> previous;
};

class PathsTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so nothing leaks into the next test. The listener
    // captures this fixture and must be removed before the fixture is destroyed.
    void TearDown() override {
        Paths::SetDataDirOverride({});
        if (listener) Log::RemoveListener(listener);
        if (!root.empty()) fs::remove_all(root);
    }

    // A fresh temporary folder, and the errors logged from now on.
    void UseTemporaryFolder() {
        // mkdtemp overwrites the X characters in place with a unique suffix, so it needs a
        // writable buffer, and pattern holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "starcut-paths-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        listener = Log::AddListener([this](const std::string& message, const std::string&, LogType type) {
            if (type == LogType::Error) errors.push_back(message);
        });
    }

    fs::path root;
    std::vector<std::string> errors;
    // Zero means that no listener was registered, which is how TearDown knows there is nothing to
    // remove.
    int listener = 0;
};

TEST_F(PathsTest, ResolvesXdgFoldersAndTheOverride) {
    const ScopedEnv home("HOME", "/home/p");
    // An XDG variable counts only if it holds an absolute path; unset, empty and relative values
    // fall back to the folder under HOME. Each variable is judged separately, as "one of each"
    // shows. An override replaces both folders, and starcut is not appended to it. The trailing
    // slash must be dropped from it, because /o/dir/ and /o/dir compare unequal as paths.
    const struct {
        const char* what;
        const char* dataHome;  // nullptr: unset
        const char* stateHome;
        const char* dataDir;   // --data-dir, nullptr: none
        const char* data;
        const char* state;
    } cases[] = {
        {"unset", nullptr, nullptr, nullptr, "/home/p/.local/share/starcut", "/home/p/.local/state/starcut"},
        {"empty", "", "", nullptr, "/home/p/.local/share/starcut", "/home/p/.local/state/starcut"},
        {"relative", "data", "./state", nullptr, "/home/p/.local/share/starcut", "/home/p/.local/state/starcut"},
        {"absolute", "/x/data", "/x//state/", nullptr, "/x/data/starcut", "/x/state/starcut"},
        {"one of each", "/x/data", "state", nullptr, "/x/data/starcut", "/home/p/.local/state/starcut"},
        {"override", "/x/data", "/x/state", "/o/dir", "/o/dir", "/o/dir"},
        {"override with a slash", nullptr, nullptr, "/o/dir/", "/o/dir", "/o/dir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnv data("XDG_DATA_HOME", c.dataHome), state("XDG_STATE_HOME", c.stateHome);
        // An empty path clears the override, so a case without one is not affected by the case
        // before it.
        Paths::SetDataDirOverride(c.dataDir ? c.dataDir : "");
        EXPECT_EQ(Paths::DataDir(), fs::path(c.data));
        EXPECT_EQ(Paths::PersistentDataPath(), fs::path(c.data));
        EXPECT_EQ(Paths::PrefsFile(), fs::path(c.data) / "prefs.json");
        EXPECT_EQ(Paths::StateDir(), fs::path(c.state));
        EXPECT_EQ(Paths::LogFile(), fs::path(c.state) / "starcut.log");
        EXPECT_EQ(Paths::AnalyticsFile(), fs::path(c.state) / "analytics.jsonl");
    }

    // A relative --data-dir is taken from the current folder at the time it is given.
    Paths::SetDataDirOverride("saves");
    EXPECT_EQ(Paths::DataDir(), fs::current_path() / "saves");
}

TEST_F(PathsTest, UnusableHomeFallsBackToTheUserDatabase) {
    // Unset so that HOME alone decides the data folder.
    const ScopedEnv data("XDG_DATA_HOME", nullptr);
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    // The cast lets the list deduce a single element type, which a bare nullptr beside string
    // literals would not.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(value ? value : "(unset)");
        const ScopedEnv home("HOME", value);
        EXPECT_EQ(Paths::DataDir(), fs::path(user->pw_dir) / ".local/share/starcut");
    }
}

TEST_F(PathsTest, CreatesFoldersOrSaysWhyNot) {
    UseTemporaryFolder();

    // Both XDG folders, parents included, private to the user.
    {
        const ScopedEnv data("XDG_DATA_HOME", (root / "share").c_str());
        const ScopedEnv state("XDG_STATE_HOME", (root / "state").c_str());
        EXPECT_TRUE(Paths::CreateFolders());
        for (const fs::path& created : {root / "share", root / "share/starcut", root / "state/starcut"}) {
            struct stat info {};
            ASSERT_EQ(::stat(created.c_str(), &info), 0) << created;
            EXPECT_TRUE(S_ISDIR(info.st_mode)) << created;
            // The mask keeps just the permission bits. Folders made with the usual 0777 under a
            // umask of 022 would come out as 0755 and fail here.
            EXPECT_EQ(info.st_mode & 0777, 0700u) << created;
        }
        EXPECT_TRUE(Paths::CreateFolders());  // already there
        EXPECT_TRUE(errors.empty());
    }

    // The temporary stream closes at the end of this statement, so the file is complete before
    // CreateFolders meets it. It stands in the way first as the data folder itself and then as its
    // parent, and in both cases the message must name the file as the reason.
    std::ofstream(root / "file") << "not a folder";
    const std::string reason = (root / "file").string() + " exists and is not a folder";
    for (const fs::path& dir : {root / "file", root / "file" / "below"}) {
        SCOPED_TRACE(dir);
        // Cleared for each case, so that the size check below proves one error per failed call,
        // even though the override serves as both data and state folder.
        errors.clear();
        Paths::SetDataDirOverride(dir);
        EXPECT_FALSE(Paths::CreateFolders());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("cannot create the data folder " + dir.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(reason), std::string::npos) << errors[0];
    }
}

}  // namespace
