#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"

using Engine::Log;
using Engine::LogType;
using Engine::PlayerPrefs;

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

// Replaces the whole store with values and saves it.
bool SaveStore(const Values& values) {
    PlayerPrefs::DeleteAll();
    for (const auto& [key, value] : values) PlayerPrefs::SetString(key, value);
    return PlayerPrefs::Save();
}

// What a file holds, read without the store: the reference the store is compared with.
std::optional<Values> ParseFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    Values values;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) return std::nullopt;
        values[key] = value.get<std::string>();
    }
    return values;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// A store in a fresh temporary folder, with the log lines it produces.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "starcut-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "prefs.json";
        backup = dir / "prefs.json.bak";
        listener = Log::AddListener([this](const std::string& message, const std::string&, LogType type) {
            (type == LogType::Error ? errors : others).push_back(message);
        });
        PlayerPrefs::Open(file);
    }

    void TearDown() override {
        Log::RemoveListener(listener);
        PlayerPrefs::Open({});
        fs::remove_all(dir);
    }

    std::vector<fs::path> CorruptFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
        return found;
    }

    // Temporary files of saves (each save names its own).
    std::vector<fs::path> Temporaries() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.json.tmp") || name.starts_with("prefs.json.bak.tmp")) found.push_back(entry.path());
        }
        return found;
    }

    fs::path dir, file, backup;
    std::vector<std::string> errors, others;
    int listener = 0;
};

const Values kAwkward = {
    {"Parvo.HyperCasual.SystemService.SaveData", R"({"userData":"{\"levelIndex\":12}","abTestGroup":3})"},
    {"japanese", "シャキーン1 レベルクリア！"},
    {"emoji and accents", "🗡️ café ñ"},
    {"quotes \"and\" \\backslashes\\", "\"\\\"'"},
    {"lines", "first\nsecond\r\nthird\ttabbed\x01\x1f"},
    {"brackets in text", std::string(40, '[') + "\\\"" + std::string(40, '{')},
    {"empty", ""},
    {"", "value of the empty key"},
    {"long", std::string(100000, 'x')},
};

TEST_F(PlayerPrefsTest, RoundTripsAwkwardValues) {
    ASSERT_TRUE(SaveStore(kAwkward));
    EXPECT_EQ(ParseFile(file), kAwkward);

    PlayerPrefs::Open(file);  // drops the memory: everything below comes from the disk
    for (const auto& [key, value] : kAwkward) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(PlayerPrefs::HasKey(key));
        EXPECT_EQ(PlayerPrefs::GetString(key), value);
        EXPECT_EQ(PlayerPrefs::GetString(key, "fallback"), value);
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
    EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
    EXPECT_EQ(PlayerPrefs::GetString("absent", "fallback"), "fallback");
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(others.empty());
}

TEST_F(PlayerPrefsTest, DeletesReachTheDiskOnlyOnSave) {
    const Values saved = {{"a", "1"}, {"b", "2"}};
    ASSERT_TRUE(SaveStore(saved));

    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetString("b"), "2");
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetString("b"), "2");

    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(ParseFile(file), Values{});
    EXPECT_EQ(ParseFile(backup), saved);
}

TEST_F(PlayerPrefsTest, MissingFileGivesAnEmptyStore) {
    EXPECT_FALSE(PlayerPrefs::HasKey("anything"));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(others.empty());

    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(ParseFile(file), Values{});
    EXPECT_FALSE(fs::exists(backup));  // the first save has nothing to keep
}

TEST_F(PlayerPrefsTest, SaveKeepsThePreviousFileAndLoadFallsBackToIt) {
    const Values first = {{"level", "3"}}, second = {{"level", "4"}};
    ASSERT_TRUE(SaveStore(first));
    ASSERT_TRUE(SaveStore(second));
    EXPECT_EQ(ParseFile(file), second);
    EXPECT_EQ(ParseFile(backup), first);
    EXPECT_TRUE(Temporaries().empty());

    fs::remove(file);
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetString("level"), "3");
    ASSERT_EQ(others.size(), 1u);
    EXPECT_NE(others[0].find(backup.string()), std::string::npos) << others[0];
}

TEST_F(PlayerPrefsTest, CorruptFileIsMovedAsideLoggedAndTheBackupUsed) {
    const Values good = {{"level", "7"}};
    const struct {
        const char* what;
        std::string text;
        const char* problem;  // part of the logged reason
    } cases[] = {
        {"truncated", R"({"level": "8)", "prefs.json:1:13: syntax error"},
        {"empty file", "", "unexpected end of input"},
        {"not an object", R"(["level", "8"])", "expected an object of strings, found array"},
        {"not a string", R"({"level": 8})", "member \"level\" is number"},
        {"bad UTF-8", "{\"level\": \"\xff\"}", "UTF-8"},
        {"very deep", "{\"level\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "prefs.json:1: nesting deeper than 32"},
    };
    std::multiset<std::string> kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        WriteBytes(backup, R"({"level": "7"})");
        WriteBytes(file, c.text);
        PlayerPrefs::Open(file);

        EXPECT_EQ(PlayerPrefs::GetString("level"), "7");
        EXPECT_FALSE(fs::exists(file));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file.string() + " does not parse"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];

        // Each broken file is kept under its own name, byte for byte, and named in the log.
        kept.insert(c.text);
        std::multiset<std::string> onDisk;
        for (const fs::path& path : CorruptFiles()) {
            onDisk.insert(ReadBytes(path));
            EXPECT_EQ(path.filename().string().rfind("prefs.json.corrupt-", 0), 0u) << path;
        }
        EXPECT_EQ(onDisk, kept);
        bool named = false;
        for (const fs::path& path : CorruptFiles())
            if (ReadBytes(path) == c.text) named = named || errors[0].find(path.string()) != std::string::npos;
        EXPECT_TRUE(named) << errors[0];

        // Saving now leaves the good store in both places.
        ASSERT_TRUE(PlayerPrefs::Save());
        EXPECT_EQ(ParseFile(file), good);
        EXPECT_EQ(ParseFile(backup), good);
    }
}

TEST_F(PlayerPrefsTest, BothFilesCorruptGiveAnEmptyStoreAndKeepBoth) {
    WriteBytes(file, "{oops");
    WriteBytes(backup, "[1, 2");
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    EXPECT_EQ(errors.size(), 2u);
    std::set<std::string> onDisk;
    for (const fs::path& path : CorruptFiles()) onDisk.insert(ReadBytes(path));
    EXPECT_EQ(onDisk, (std::set<std::string>{"{oops", "[1, 2"}));

    PlayerPrefs::SetString("level", "1");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(ParseFile(file), (Values{{"level", "1"}}));
    EXPECT_EQ(CorruptFiles().size(), 2u);
}

// Files that are no store at all are refused without blocking or reading without end, moved
// aside, and the backup is used.
TEST_F(PlayerPrefsTest, SpecialFilesAreRefusedMovedAsideAndTheBackupUsed) {
    const struct {
        const char* what;
        std::function<void()> make;
        const char* problem;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is not a regular file"},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "is not a regular file"},
        {"larger than the limit",
         [&] { WriteBytes(file, "{\"level\": \"" + std::string(9 << 20, 'x') + "\"}"); }, "is larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        for (const fs::path& path : CorruptFiles()) fs::remove(path);
        fs::remove(file);
        WriteBytes(backup, R"({"level": "7"})");
        c.make();
        PlayerPrefs::Open(file);

        EXPECT_EQ(PlayerPrefs::GetString("level"), "7");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file.string() + " " + c.problem), std::string::npos) << errors[0];
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        EXPECT_EQ(CorruptFiles().size(), 1u);
        ASSERT_TRUE(PlayerPrefs::Save());
        EXPECT_EQ(ParseFile(file), (Values{{"level", "7"}}));
    }
}

// A store file that exists but cannot be read may hold the most progress: it is never replaced
// or rotated into the backup, and every save says it goes nowhere.
TEST_F(PlayerPrefsTest, AStoreThatCannotBeReadIsNeverReplaced) {
    WriteBytes(file, R"({"level": "30"})");
    WriteBytes(backup, R"({"level": "2"})");
    fs::permissions(file, fs::perms::none);
    fs::permissions(dir, fs::perms::all);
    // Permissions do not bind root: the child drops to an ordinary user first.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(4);
        PlayerPrefs::Open(file);
        const bool loadedBackup = PlayerPrefs::GetString("level") == "2";
        PlayerPrefs::SetString("level", "3");
        const bool refused = !PlayerPrefs::Save() && !PlayerPrefs::Save();
        const bool said = PlayerPrefs::WhySavesAreOff().value_or("").find(file.string()) != std::string::npos &&
                          PlayerPrefs::FailedSaves() == 2;
        const bool logged = errors.size() == 2 && errors[0].find("Permission denied") != std::string::npos &&
                            errors[1].find("saves go nowhere") != std::string::npos;
        std::_Exit(!loadedBackup ? 1 : !refused ? 2 : !said ? 3 : !logged ? 5 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: backup not loaded; 2: a save went through; 3: not reported; "
                                         "4: cannot drop root; 5: not logged";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(file), R"({"level": "30"})");
    EXPECT_EQ(ReadBytes(backup), R"({"level": "2"})");
    EXPECT_TRUE(Temporaries().empty());
}

// Two processes saving into one folder at once: every save succeeds (each has its own
// temporary file) and the file is always one whole store.
TEST_F(PlayerPrefsTest, TwoProcessesSavingAtOnceNeverFail) {
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            PlayerPrefs::Open(file);
            for (int n = 0; n < 300; ++n)
                if (!SaveStore({{"writer", std::to_string(i)}, {"n", std::to_string(n)}})) {
                    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
                    std::_Exit(1);
                }
            std::_Exit(0);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    const auto onDisk = ParseFile(file);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->at("n"), "299");
    for (const fs::path& left : Temporaries()) ADD_FAILURE() << "left behind: " << left;
}

TEST_F(PlayerPrefsTest, TextThatIsNotUtf8IsRefused) {
    PlayerPrefs::SetString("level", "1");
    PlayerPrefs::SetString("level", "\xc3\x28");
    PlayerPrefs::SetString("\xff", "1");
    EXPECT_EQ(PlayerPrefs::GetString("level"), "1");
    EXPECT_EQ(errors.size(), 2u);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(ParseFile(file), (Values{{"level", "1"}}));
}

TEST_F(PlayerPrefsTest, SaveFailuresAreLoggedAndKeepTheStore) {
    // A file where the folder should be: the store cannot create its folder.
    WriteBytes(dir / "blocker", "");
    const fs::path blocked = dir / "blocker" / "prefs.json";
    PlayerPrefs::Open(blocked);
    PlayerPrefs::SetString("level", "5");
    EXPECT_FALSE(PlayerPrefs::Save());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(blocked.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Not a directory"), std::string::npos) << errors[0];
    EXPECT_EQ(PlayerPrefs::GetString("level"), "5");

    // Saves that keep failing are counted and logged quietly, not one terminal line each; the
    // first save that works says how many failed before it.
    others.clear();
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(others.size(), 2u);
    EXPECT_EQ(PlayerPrefs::FailedSaves(), 3);
    fs::remove(dir / "blocker");
    others.clear();
    EXPECT_TRUE(PlayerPrefs::Save());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_NE(others[0].find("saved again after 3 failed save(s)"), std::string::npos) << others[0];

    // Never opened: the store works in memory and says why it cannot save.
    PlayerPrefs::Open({});
    PlayerPrefs::SetString("level", "6");
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(PlayerPrefsTest, FullDiskLeavesTheOldFile) {
    const Values old = {{"level", "2"}};
    ASSERT_TRUE(SaveStore(old));

    // The child runs under a file size limit, which fails its writes as a full disk would.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        errors.clear();
        PlayerPrefs::SetString("big", std::string(100000, 'x'));
        const bool saved = PlayerPrefs::Save();
        const bool logged = errors.size() == 1 && errors[0].find(file.string()) != std::string::npos &&
                            errors[0].find("File too large") != std::string::npos;
        std::_Exit(saved ? 1 : logged ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save succeeded; 2: not logged with the file and reason";
    EXPECT_EQ(ParseFile(file), old);
    EXPECT_TRUE(Temporaries().empty());
}

// A child saves two different stores in turn, forever; it is killed at random moments. After
// every kill the file on disk, and its backup, must be one store or the other, never a mixture,
// a truncation or nothing.
TEST_F(PlayerPrefsTest, SurvivesAKillInTheMiddleOfSave) {
    Values a, b;
    for (int i = 0; i < 40; ++i) a["a" + std::to_string(i)] = std::string(800, char('a' + i % 26));
    for (int i = 0; i < 30; ++i) b["b" + std::to_string(i)] = "セーブ" + std::string(600, char('A' + i % 26));
    ASSERT_TRUE(SaveStore(a));

    // Kill anywhere within a few saves of the start.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(SaveStore(i % 2 ? a : b));
    const auto saveTime = (std::chrono::steady_clock::now() - start) / 5;
    ASSERT_TRUE(SaveStore(a));

    std::mt19937 random(20261230);
    std::uniform_int_distribution<long> delay(0, std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count() * 3 + 200);
    int killedWhileWriting = 0;
    // At least 150 kills, and more while too few landed inside a save (a busy machine shifts the
    // timing), up to a bound.
    for (int kill = 0; kill < 1500 && (kill < 150 || killedWhileWriting <= 10); ++kill) {
        SCOPED_TRACE(kill);
        for (const fs::path& temp : Temporaries()) fs::remove(temp);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PlayerPrefs::Open(file);
            for (int i = 0;; ++i)
                if (!SaveStore(i % 2 ? a : b)) std::_Exit(3);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: a save failed";
        if (!Temporaries().empty()) ++killedWhileWriting;

        const auto onDisk = ParseFile(file);
        ASSERT_TRUE(onDisk == a || onDisk == b);
        if (fs::exists(backup)) {
            const auto kept = ParseFile(backup);
            ASSERT_TRUE(kept == a || kept == b);
        }
        PlayerPrefs::Open(file);
        const Values& expected = *onDisk;
        for (const Values* store : {&a, &b})
            for (const auto& [key, value] : *store)
                ASSERT_EQ(PlayerPrefs::GetString(key, "absent"), expected.contains(key) ? value : "absent");
        ASSERT_TRUE(errors.empty()) << errors[0];
    }
    // The kills must have landed inside saves, or the test shows nothing.
    EXPECT_GT(killedWhileWriting, 10);
}

}  // namespace
