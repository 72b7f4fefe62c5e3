/*
 * Runs the framework service with its ads, analytics, attribution, save record and review flow on
 * one simulated device, and checks what each is left with. A test changes the fixture's settings
 * first, because Boot hands them to the services it creates; it then runs frames and reads the
 * service, the recording sink, the log or the store file. After Boot alone the analytics SDK's
 * dependency check stays unanswered and events wait in a queue; BootReady answers it, so they
 * reach the sink. Tests of saving delete the store file first, so that its return proves a write.
 */
#include "parvo/hypercasual/SystemService.h"

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/platform/Display.h"
#include "engine/platform/LowMemory.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "parvo/hypercasual/SoundManager.h"
#include "parvo/hypercasual/SystemServiceFixture.h"

using Engine::LogType;
using Parvo::HyperCasual::Analytics;
using Parvo::HyperCasual::SystemService;

namespace {

// std::get throws when the parameter holds another type, so these two helpers check the type as
// well as the value.
std::string Str(const Engine::Sdk::AnalyticsSdk::Parameter& p) { return std::get<std::string>(p.value); }
double Num(const Engine::Sdk::AnalyticsSdk::Parameter& p) { return std::get<double>(p.value); }

// A small record standing in for the game's progress.
struct Progress {
    int levelIndex = 0;
    std::string usingBulletName;
    // Saving and loading both go through this one list, so the keys cannot differ between them.
    // The order here is also the order in the stored text, which a test below compares as a whole
    // string.
    template <class Archive> void Fields(Archive& ar) {
        ar("levelIndex", levelIndex);
        ar("usingBulletName", usingBulletName);
    }
};

TEST_F(SystemServiceTest, FirstOpenDrawsTheGroupsOnceAndASecondStartKeepsThem) {
    BootReady();
    const auto& record = service->GetSaveData();
    EXPECT_TRUE(record.vibrationEnabled);
    EXPECT_EQ(record.msaa, 1);
    EXPECT_EQ(record.renderDpi, 250.0f);
    EXPECT_TRUE(record.testGroupAssigned);
    // A copy, because the record goes away with the service at the restart below, where the groups
    // are compared again.
    const std::vector<std::string> drawn = *record.testGroupValues;
    ASSERT_EQ(drawn.size(), 4u);
    const char* prefixes[] = {"LevelTable_", "AdInterval_", "LevelIndexView_", "Vibration_"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(drawn[i].starts_with(prefixes[i])) << drawn[i];
    // This test has the single value "20", so its draw is known in advance; the other three have
    // two values each and only their prefix can be checked.
    EXPECT_EQ(drawn[2], "LevelIndexView_20");
    EXPECT_FALSE(record.firstOpenTime.empty());

    // On disk: every member, in declaration order.
    const auto stored = StoredRecord();
    ASSERT_TRUE(stored.is_object());
    std::vector<std::string> members;
    // The record is parsed as ordered_json, which keeps the order of the text. A plain json object
    // would sort the keys and hide a change of order.
    for (const auto& [key, value] : stored.items()) members.push_back(key);
    EXPECT_EQ(members, (std::vector<std::string>{"totalPlayTime", "vibrationEnabled", "soundEnabled", "testGroupAssigned",
                                                 "reviewRequested", "testGroupValues", "renderDpi", "msaa",
                                                 "shadowCascadeEnabled", "firstOpenTime", "userData", "prevFps",
                                                 "prevRenderDpi", "prevMsaa", "prevShadowCascadeEnabled", "dFpsPerReso"}));
    EXPECT_EQ(stored["testGroupValues"].get<std::vector<std::string>>(), drawn);

    // The user properties go first, then the first-open event.
    ASSERT_GE(sink->calls.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(sink->calls[i].isEvent);
        EXPECT_EQ(sink->calls[i].name, "test_group_" + std::to_string(i));
        EXPECT_EQ(sink->calls[i].value, drawn[i]);
    }
    EXPECT_EQ(sink->EventNames(), (std::vector<std::string>{"pv_first_open"}));
    // Index 4 is the first call after the four user properties. The time is in microseconds but
    // cut to whole seconds, hence the remainder of 0 below.
    const auto installTime = std::get<std::int64_t>(sink->calls[4].parameters.at(0).value);
    EXPECT_EQ(sink->calls[4].parameters.at(0).name, "install_time");
    EXPECT_GT(installTime, 0);
    EXPECT_EQ(installTime % 1000000, 0);

    Restart();
    Engine::Random::InitState(99);  // a new draw would now give other values
    BootReady();
    EXPECT_EQ(*service->GetSaveData().testGroupValues, drawn);
    EXPECT_EQ(service->GetAbTestValueList().GetTestGroupRawValue(1), drawn[1]);
    EXPECT_TRUE(sink->EventNames().empty()) << "no second first-open event";
    // The second start sends the four user properties again and nothing else.
    EXPECT_EQ(sink->calls.size(), 4u);
}

// What happens without a backup: if the text is a JSON object, the members that read are used and
// the others take their defaults. If it is not, the start counts as a first open, with a new draw
// of the groups.
TEST_F(SystemServiceTest, StoredRecordsAreReadLeniently) {
    const struct {
        const char* name;
        std::string text;
        bool firstOpen;
        const char* logged;
        int msaa;
        float renderDpi;
        bool vibration;
    } cases[] = {
        {"zeros verified", R"({"msaa": 0, "renderDpi": 0, "testGroupAssigned": true, "testGroupValues": ["LevelTable_23"]})",
         false, nullptr, 1, 250.0f, true},
        {"missing members keep defaults", R"({"testGroupAssigned": true, "vibrationEnabled": false})", false, nullptr, 1,
         250.0f, false},
        {"mistyped member", R"({"testGroupAssigned": true, "msaa": "four", "renderDpi": 300})", false,
         "/msaa: expected an integer", 1, 300.0f, true},
        {"not JSON", "{\"msaa\": 2,", true, "does not parse", 1, 250.0f, true},
        {"not an object", "[1, 2, 3]", true, "does not parse", 1, 250.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ForgetStoreFile();  // no backup to fall back to: what of the record reads is used
        // Goes in after the restart has opened the store and the files are gone, so Boot finds
        // this text and no older record.
        StoreRecordText(c.text);
        LogRecorder log;
        Boot();
        const auto& record = service->GetSaveData();
        // A stored 0 is not accepted for either setting: the first row turns msaa 0 into 1 and
        // renderDpi 0 into 250. The mistyped row loses only its msaa and keeps its 300 dpi.
        EXPECT_EQ(record.msaa, c.msaa);
        EXPECT_EQ(record.renderDpi, c.renderDpi);
        EXPECT_EQ(record.vibrationEnabled, c.vibration);
        // None of the texts contains firstOpenTime, so a filled value can only come from a first
        // open during this Boot.
        EXPECT_EQ(!record.firstOpenTime.empty(), c.firstOpen);
        // Boot runs no frame, so nothing but the first-open event can be waiting yet.
        EXPECT_EQ(service->GetAnalytics()->QueuedCount(), c.firstOpen ? 1u : 0u) << "first-open event queued";
        if (c.logged) {
            EXPECT_TRUE(log.Contains(LogType::Error, c.logged));
            EXPECT_TRUE(log.Contains(LogType::Error, SystemService::saveDataKey));
        }
        if (!c.firstOpen) {
            // Only the row "zeros verified" begins with z. Its single stored group stays a single
            // one although the game has four tests; the other rows store no groups and get none,
            // since testGroupAssigned is already true.
            EXPECT_EQ(record.testGroupValues->size(), c.name[0] == 'z' ? 1u : 0u) << "no new draw";
        }
    }
}

TEST_F(SystemServiceTest, SavesOnlyWhenTheRulesSaySo) {
    Boot();
    RunFrames(2);
    ForgetStoreFile();
    // A new record has vibration on, so this is no change; the call after it is one, and writes.
    service->SetEnableVibration(true);
    EXPECT_FALSE(StoreFileExists()) << "the same value writes nothing";
    service->SetEnableVibration(false);
    ASSERT_TRUE(StoreFileExists());
    EXPECT_EQ(StoredRecord()["vibrationEnabled"], false);

    ForgetStoreFile();
    service->OnLevelEnd(true);
    service->OnLevelFail(true);
    EXPECT_FALSE(StoreFileExists()) << "level results do not save";
    service->OnLevelStart(true, false);
    EXPECT_TRUE(StoreFileExists());

    // A reset draws and saves a fresh record once; nothing is saved after it until a restart.
    LogRecorder log;
    ForgetStoreFile();
    // Vibration was switched off above, so the true found on disk afterwards shows that fresh
    // defaults were written and not the old record.
    service->ResetSaveData();
    ASSERT_TRUE(StoreFileExists());
    EXPECT_EQ(StoredRecord()["vibrationEnabled"], true);
    EXPECT_TRUE(log.Contains(LogType::Warning, "SaveData has been reseted. REBOOT APPLICATION."));
    ForgetStoreFile();
    // The result is true although nothing reaches the disk: the progress is taken into the record
    // in memory, as the last check of this test shows.
    EXPECT_TRUE(service->SaveUserData(Progress{7, "Kunai"}));
    // A real change, since the reset turned vibration on again. Without the block on saving, this
    // call and the next would each write the file.
    service->SetEnableVibration(false);
    service->OnLevelStart(true, false);
    EXPECT_FALSE(StoreFileExists());
    EXPECT_TRUE(log.Contains(LogType::Error, "SaveData has been reseted. REBOOT APPLICATION. Save() is ignored."));
    EXPECT_EQ(service->LoadUserData<Progress>().levelIndex, 7) << "the record in memory still changes";
}

// A reset draws the test groups anew and needs the entries that ManualStart receives. Before that
// it must leave the disk alone, or a record without groups would be stored.
TEST_F(SystemServiceTest, ResetBeforeStartIsRefused) {
    auto* loose = Engine::GameObject::Create("Loose")->AddComponent<SystemService>();
    LogRecorder log;
    loose->ResetSaveData();
    EXPECT_TRUE(log.Contains(LogType::Error, "No AB TestEntries Set. ResetSaveData() is ignored."));
    EXPECT_FALSE(StoreFileExists());
}

// The game's record is kept as a JSON text in one string member, not as a nested object. The
// framework can therefore read its own members even when the game's text is broken.
TEST_F(SystemServiceTest, TheGameRecordLivesInsideTheFrameworkRecord) {
    Boot();
    EXPECT_FALSE(service->HasUserData());
    // With nothing stored the caller gets a default record, not an error.
    EXPECT_EQ(service->LoadUserData<Progress>().levelIndex, 0);
    ASSERT_TRUE(service->SaveUserData(Progress{12, "刀"}));
    const auto stored = StoredRecord();
    ASSERT_TRUE(stored["userData"].is_string());
    // The text is compact and keeps characters beyond ASCII as they are instead of escaping them.
    EXPECT_EQ(stored["userData"], R"({"levelIndex":12,"usingBulletName":"刀"})");

    Restart();
    Boot();
    const Progress loaded = service->LoadUserData<Progress>();
    EXPECT_EQ(loaded.levelIndex, 12);
    EXPECT_EQ(loaded.usingBulletName, "刀");

    // Without a backup, a game record that does not parse gives the defaults and leaves the
    // framework record alone.
    Restart();
    // Must be read before the files are removed, because StoredRecord() looks at the disk and not
    // at the store in memory.
    auto record = StoredRecord();
    record["userData"] = "{\"levelIndex\": ";
    ForgetStoreFile();
    StoreRecordText(record.dump());
    LogRecorder log;
    Boot();
    EXPECT_EQ(service->LoadUserData<Progress>().levelIndex, 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "userData"));
    // The broken text costs only the game's progress; the group assignment around it is still
    // read.
    EXPECT_TRUE(service->GetSaveData().testGroupAssigned);
}

// Damage inside the store file, which still parses, while its backup holds the last good record:
// the backup's record is used (no second first open, no new draw), and the damaged text is kept.
TEST_F(SystemServiceTest, ADamagedRecordFallsBackToTheBackupsAndIsKeptAside) {
    // With a backup at hand even one mistyped member rejects the whole record, unlike the lenient
    // reading without one: the backup has the real value, while a default would lose it.
    const struct {
        const char* name;
        bool gameRecord;  // the damage is in the game's record inside the framework record
        // For the game rows this text replaces only userData; for the others it is the whole
        // record. 3e9 is valid JSON but above 2147483647, the largest value of a 32-bit int, so it
        // counts as damage just like the word "five".
        std::string damaged;
    } cases[] = {
        {"does not parse", false, "{\"testGroupAssigned\": tr"},
        {"number beyond a double", false, R"({"testGroupAssigned": true, "totalPlayTime": 1e400})"},
        {"mistyped member", false, R"({"testGroupAssigned": "yes"})"},
        {"game record does not parse", true, "{\"levelIndex\": "},
        {"game record mistyped", true, R"({"levelIndex": "five"})"},
        {"game record out of range", true, R"({"levelIndex": 3e9})"},
    };
    const std::filesystem::path file = Engine::Paths::PrefsFile();
    // Counts the files set aside that contain the damaged text. Each is a store file in which the
    // record is an escaped string, so it is parsed first and the text is searched for in the
    // unescaped value.
    const auto keptAside = [&](const std::string& damaged) {
        int found = 0;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
            // Skips the store file and its backup, which lie in the same folder.
            if (!entry.path().filename().string().starts_with("prefs.json.corrupt-")) continue;
            std::ifstream in(entry.path());
            // Parsing without exceptions gives a discarded value for a broken file, and the object
            // check below then passes over it.
            const auto kept = nlohmann::json::parse(in, nullptr, false);
            if (kept.is_object() && kept.value(SystemService::saveDataKey, "").find(damaged) != std::string::npos) ++found;
        }
        return found;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Each case starts with an empty folder; a file set aside by the case before would
        // otherwise spoil the count of 1.
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) std::filesystem::remove(entry.path());
        // Restart() has already loaded the store of the case before, so it is opened again now
        // that the file is gone, which empties the memory too.
        Engine::PlayerPrefs::Open(file);
        Boot();
        const std::vector<std::string> drawn = *service->GetSaveData().testGroupValues;
        // After one save only the store file is sure to hold level 5. The second, equal save
        // leaves both the file and the backup with it, so falling back loses nothing.
        ASSERT_TRUE(service->SaveUserData(Progress{5, "Kunai"}));
        ASSERT_TRUE(service->SaveUserData(Progress{5, "Kunai"}));  // the backup holds it too

        auto record = StoredRecord();
        if (c.gameRecord) record["userData"] = c.damaged;
        const std::string damagedRecord = c.gameRecord ? record.dump() : c.damaged;
        // Written straight to the file, past PlayerPrefs, so the backup stays good. The outer JSON
        // is valid and only the string inside is damaged. The temporary stream closes at the end
        // of the statement, before Restart() reads the file.
        std::ofstream(file, std::ios::trunc) << nlohmann::json{{SystemService::saveDataKey, damagedRecord}}.dump();

        Restart();
        LogRecorder log;
        Boot();
        EXPECT_EQ(*service->GetSaveData().testGroupValues, drawn);
        EXPECT_EQ(service->GetAnalytics()->QueuedCount(), 0u) << "no second first-open event";
        const Progress progress = service->LoadUserData<Progress>();
        EXPECT_EQ(progress.levelIndex, 5);
        EXPECT_EQ(progress.usingBulletName, "Kunai");
        EXPECT_TRUE(log.Contains(LogType::Error, c.gameRecord ? "userData" : SystemService::saveDataKey));
        EXPECT_TRUE(log.Contains(LogType::Warning, "backup"));
        // The text is set aside exactly once, although both the framework's and the game's reading
        // have taken place by now.
        EXPECT_EQ(keptAside(damagedRecord), 1);

        // Saving on never overwrites the damaged text kept aside.
        ASSERT_TRUE(service->SaveUserData(Progress{6, "Kunai"}));
        // Two saves, so that the backup is replaced as well as the store file.
        ASSERT_TRUE(service->SaveUserData(Progress{7, "Kunai"}));
        EXPECT_EQ(keptAside(damagedRecord), 1);
    }
}

TEST_F(SystemServiceTest, EventsWaitForTheSdkAndFollowTheUserProperties) {
    // The analytics SDK is created only after the ad SDK has started. One second of delay leaves
    // room to queue a whole level before it exists.
    adSettings.initializationSeconds = 1.0;
    Boot();
    service->OnLevelStart(true, false);
    RunSeconds(0.5);
    service->OnLevelEnd(true);
    service->OnLevelFail(true);
    service->OnPastLevelEnd(true);
    service->OnPastLevelFail(true);
    // With false no event is queued: the list below has one level_end, not two.
    service->OnLevelEnd(false);
    EXPECT_TRUE(sink->calls.empty());
    RunUntil([this] { return sink->CheckPending(); });
    sink->CompleteCheck();
    // The queue is sent from a frame after the check has been answered, not from within the
    // answer.
    RunFrames(1);
    EXPECT_EQ(sink->EventNames(), (std::vector<std::string>{"pv_first_open", "level_start", "level_end", "pv_level_fail",
                                                           "pv_past_level_end", "pv_past_level_fail"}));
    const auto* end = sink->FindEvent("level_end");
    ASSERT_EQ(end->parameters.size(), 3u);
    EXPECT_EQ(end->parameters[0].name, "level_time");
    EXPECT_NEAR(Num(end->parameters[0]), 0.5, 1e-4);
    // The level's time divided by its frames: 0.5 s over 30 frames is 1/60 s per frame.
    EXPECT_NEAR(Num(end->parameters[1]), 1.0 / 60.0, 1e-6);
    EXPECT_EQ(end->parameters[2].name, "total_play_time");
    EXPECT_EQ(sink->FindEvent("level_start")->parameters.at(0).name, "total_play_time");
}

TEST_F(SystemServiceTest, AnAdSdkThatNeverStartsKeepsAnalyticsQueued) {
    // With a negative time the ad network never reports that it has started, so the analytics SDK
    // is never created and the queue only grows.
    adSettings.initializationSeconds = -1.0;
    Boot();
    service->OnLevelStart(true, false);
    RunSeconds(20.0);
    EXPECT_EQ(service->AnalyticsSdk(), nullptr);
    EXPECT_EQ(service->GetAnalytics()->QueuedCount(), 3u) << "first open, level start, attribution";
    EXPECT_EQ(sink->checksStarted, 0);
}

TEST_F(SystemServiceTest, ChinaGetsADummyAnalyticsSdk) {
    // The country comes from the ad network once it has started. For this one the service asks for
    // a dummy SDK, which never touches the sink and empties the queue without sending it.
    adSettings.countryCode = "CN";
    Boot();
    RunSeconds(1.0);
    ASSERT_NE(service->AnalyticsSdk(), nullptr);
    EXPECT_EQ(sink->checksStarted, 0);
    EXPECT_EQ(service->GetAnalytics()->QueuedCount(), 0u) << "dropped, never sent";
    EXPECT_TRUE(sink->calls.empty());
}

TEST_F(SystemServiceTest, PlayTimeStandsStillWhileAnAdPlays) {
    adSettings.showSeconds = 2.0;
    BootReady();
    RunUntil([this] { return service->InterstitialReady(); });
    RunUntil([this] { return service->InterstitialTimer() >= 60.0f; }, 70.0);
    const auto routine = service->StartCoroutine(service->CoTryShowInterstitial(60.0f, std::nullopt));
    RunFrames(1);
    ASSERT_TRUE(service->AdPlaying());
    // Taken as plain values after the ad has begun. Nothing may be added while it plays, so the
    // checks one second later compare exactly and allow no tolerance.
    const double playTime = service->GetSaveData().totalPlayTime;
    const float levelTime = service->LevelTime();
    const int levelFrames = service->LevelFrames();
    // Half of the two seconds that the ad is shown, so it is still playing at the checks.
    RunSeconds(1.0);
    EXPECT_EQ(service->GetSaveData().totalPlayTime, playTime);
    EXPECT_EQ(service->LevelTime(), levelTime);
    EXPECT_EQ(service->LevelFrames(), levelFrames);
    RunUntil([&] { return !routine.Running(); }, 5.0);
    EXPECT_TRUE(service->LastInterstitialShown());
    EXPECT_LT(service->InterstitialTimer(), 0.1f) << "reset by the shown ad";
}

TEST_F(SystemServiceTest, TheGameFallsSilentDuringTheAdAndComesBack) {
    Engine::Audio::Open(Engine::Audio::Output::Clocked);
    adSettings.showSeconds = 2.0;
    auto* sound = Engine::GameObject::Create("Sound")->AddComponent<Parvo::HyperCasual::SoundManager>();
    sound->masterVolume = -6.0f;
    Boot();
    // The service gets its sound manager before the first frame runs, well before the ad that has
    // to silence it.
    service->soundManager = sound;
    sound->ManualStart();
    RunUntil([this] { return service->InterstitialReady() && service->InterstitialTimer() >= 60.0f; }, 70.0);
    const auto routine = service->StartCoroutine(service->CoTryShowInterstitial(60.0f, std::nullopt));
    RunSeconds(1.0);
    EXPECT_LE(sound->MasterVolume(), sound->SilenceThresholdDb() + 0.01f);
    RunUntil([&] { return !routine.Running(); }, 5.0);
    // The volume does not jump back when the ad ends; it is given 0.6 s to return to the -6 dB set
    // above.
    RunSeconds(0.6);
    EXPECT_NEAR(sound->MasterVolume(), -6.0f, 0.01f);
    // Destroys the sound objects before the audio output closes. TearDown calls Shutdown() again
    // and then finds nothing left to release.
    Shutdown();
    Engine::Audio::Close();
}

TEST_F(SystemServiceTest, TheIntervalRuleDecidesAtEachLevelEnd) {
    BootReady();
    RunUntil([this] { return service->InterstitialReady(); });
    RunUntil([this] { return service->InterstitialTimer() >= 57.95f; }, 70.0);
    // The second argument is time still to come: 57.95 + 2.1 = 60.05 reaches the interval of 60,
    // while 57.95 + 1.9 = 59.85 does not. One extra frame of about 0.017 s changes neither answer.
    EXPECT_TRUE(service->WillShowInterstitial(60.0f, 2.1f));
    EXPECT_FALSE(service->WillShowInterstitial(60.0f, 1.9f));
    RunUntil([this] { return service->InterstitialTimer() >= 59.5f; });
    auto routine = service->StartCoroutine(service->CoTryShowInterstitial(60.0f, std::nullopt));
    // At 59.5 s the interval is not met, so the routine ends inside StartCoroutine without needing
    // a frame.
    EXPECT_FALSE(routine.Running());
    EXPECT_FALSE(service->LastInterstitialShown());
    const float before = service->InterstitialTimer();
    RunSeconds(1.0);
    EXPECT_GT(service->InterstitialTimer(), before + 0.9f) << "keeps counting";
    // The refused try did not reset the timer, so about 60.5 s have passed now and the ad starts
    // within this call.
    routine = service->StartCoroutine(service->CoTryShowInterstitial(60.0f, std::nullopt));
    EXPECT_TRUE(service->AdPlaying());
    RunUntil([&] { return !routine.Running(); }, 5.0);
    EXPECT_TRUE(service->LastInterstitialShown());
}

TEST_F(SystemServiceTest, TheStoreReviewTakesTheInterstitialsPlaceOnce) {
    BootReady();
    service->reviewRequestTimeInSeconds = 30;
    // At 31 s the timer is past the 30 s interval with an ad loaded, so an interstitial would be
    // shown if the review did not come first.
    RunUntil([this] { return service->InterstitialReady() && service->InterstitialTimer() >= 31.0f; });
    LogRecorder log;
    ForgetStoreFile();
    auto routine = service->StartCoroutine(service->CoTryShowInterstitial(30.0f, std::nullopt));
    EXPECT_FALSE(service->AdPlaying()) << "no interstitial this time";
    // The local review takes 0.1 s and 0.3 s for its two steps, well within the limit.
    RunUntil([&] { return !routine.Running(); }, 2.0);
    EXPECT_EQ(review->Requests(), 1);
    EXPECT_EQ(review->Launches(), 1);
    EXPECT_FALSE(service->LastInterstitialShown());
    EXPECT_TRUE(service->GetSaveData().reviewRequested);
    // The file was removed just before the routine, so the review itself must have saved the flag.
    // Otherwise a restart would ask the player again.
    EXPECT_EQ(StoredRecord()["reviewRequested"], true);
    EXPECT_TRUE(log.Contains(LogType::Log, "StoreReview: "));
    EXPECT_TRUE(log.Contains(LogType::Log, " >= 30"));
    EXPECT_EQ(sink->EventNames().back(), "pv_store_review");

    // Needs no further waiting: the review did not reset the interstitial timer, so the interval
    // is still met, and the saved flag keeps the review from taking this place too.
    routine = service->StartCoroutine(service->CoTryShowInterstitial(30.0f, std::nullopt));
    EXPECT_TRUE(service->AdPlaying()) << "the next eligible level end shows one";
    RunUntil([&] { return !routine.Running(); }, 5.0);
    EXPECT_TRUE(service->LastInterstitialShown());
    EXPECT_EQ(review->Requests(), 1);

    // The debug menu may ask again at any time; that queues no second "pv_store_review".
    service->RequestInAppReviewForDebug();
    RunSeconds(1.0);
    // The debug request goes ahead although reviewRequested is already set.
    EXPECT_EQ(review->Launches(), 2);
    const auto names = sink->EventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "pv_store_review"), 1);
}

TEST_F(SystemServiceTest, NoLoadedInterstitialLeavesTheTimerRunning) {
    // No ad request is filled, so the interval is met while no ad is there to show. The routine
    // then ends at once instead of waiting for a load, and the timer is kept for the next try.
    adSettings.fillRate = 0.0;
    BootReady();
    RunUntil([this] { return service->InterstitialTimer() >= 61.0f; }, 70.0);
    const auto routine = service->StartCoroutine(service->CoTryShowInterstitial(60.0f, std::nullopt));
    EXPECT_FALSE(routine.Running());
    EXPECT_FALSE(service->LastInterstitialShown());
    EXPECT_GE(service->InterstitialTimer(), 61.0f);
    EXPECT_EQ(sink->EventNames().back(), "pv_interstitial_not_ready");
}

TEST_F(SystemServiceTest, TheLogHookKeepsTheLastErrorAndReportsExceptions) {
    BootReady();
    // The number of calls so far is also the index of the first exception event, which is looked
    // up with it below.
    const std::size_t before = sink->calls.size();
    Engine::Log::Warning("a warning");
    Engine::Log::Info("a line");
    EXPECT_EQ(service->LastError(), "");
    Engine::Log::Error("an error");
    EXPECT_EQ(service->LastError(), "an error");
    EXPECT_EQ(sink->calls.size(), before) << "errors are not events";

    std::string trace;
    // Ten lines, with an empty one after the third to show that it takes up no parameter.
    for (int i = 1; i <= 10; ++i) trace += "at line" + std::to_string(i) + (i == 3 ? "\n\n" : "\n");
    Engine::Log::Exception("boom", trace);
    Engine::Log::Exception("bare");
    const auto names = sink->EventNames();
    ASSERT_EQ(std::count(names.begin(), names.end(), "pv_exception"), 2);
    const auto& full = sink->calls[before].parameters;
    ASSERT_EQ(full.size(), 9u);
    EXPECT_EQ(full[0].name, "message");
    EXPECT_EQ(Str(full[0]), "boom");
    EXPECT_EQ(full[3].name, "trace3");
    EXPECT_EQ(Str(full[3]), "at line3");
    EXPECT_EQ(Str(full[4]), "at line4") << "empty lines are dropped";
    EXPECT_EQ(full[8].name, "trace8");
    EXPECT_EQ(Str(full[8]), "at line8\nat line9\nat line10\n");
    // An exception without a trace sends its message alone, with no empty trace parameters.
    EXPECT_EQ(sink->calls[before + 1].parameters.size(), 1u);
    EXPECT_EQ(service->LastError(), "Send Error to LocalAnalytics: bare") << "the composed error is the last one";
}

TEST_F(SystemServiceTest, AnSdkThatRejectsExceptionReportsDoesNotLoop) {
    BootReady();
    // The rejection is itself logged as an exception, from inside the hook that is sending a
    // report. If the hook reported that one too, each report would cause the next without end.
    sink->rejected = {"pv_exception"};
    LogRecorder log;
    Engine::Log::Exception("first");
    int exceptions = 0;
    for (const auto& [type, line] : log.lines) exceptions += type == LogType::Exception;
    EXPECT_EQ(exceptions, 2) << "the report and the SDK's rejection of it, nothing more";
    EXPECT_TRUE(service->LastError().find("rejected pv_exception") != std::string::npos);
}

TEST_F(SystemServiceTest, TheKeySetIsReadOnceForAttributionAndAds) {
    // Has to be in place before Boot, where the keys are read. The token is refused, the
    // interstitial id is absent and the banner id is accepted, so one file covers a bad, a missing
    // and a good key.
    dataDir.Write("Sdk/AdKeys.json", R"({"attributionAppToken": "short", "bannerAdUnitId": "0123456789abcdef"})");
    LogRecorder log;
    BootReady();
    RunFrames(60);
    // Attribution and ads both use the key set. If each read the file for itself, every complaint
    // would appear twice in the log.
    for (const char* key : {"\"attributionAppToken\"", "\"interstitialAdUnitId\""}) {
        SCOPED_TRACE(key);
        int lines = 0;
        for (const auto& [type, line] : log.lines) lines += line.find(key) != std::string::npos;
        EXPECT_EQ(lines, 1);
    }
    EXPECT_TRUE(log.Contains(LogType::Error, "LocalAttribution: no app token"));
    EXPECT_TRUE(network->BannerShown()) << "the ads still get the keys that were good";
}

TEST_F(SystemServiceTest, AttributionIsReportedOncePerStart) {
    // Longer than the event allows: the tracker name arrives as parameter 6, cut from 120 to 99
    // characters.
    attributionSettings.attribution.trackerName = std::string(120, 't');
    // A missing cost is sent as 0.0, so the event keeps its twelve parameters.
    attributionSettings.attribution.costAmount.reset();
    BootReady();
    RunSeconds(1.0);
    EXPECT_EQ(sink->FindEvent("pv_attribution"), nullptr) << "the SDK answers after 2 s";
    RunSeconds(1.5);
    ASSERT_NE(sink->FindEvent("pv_attribution"), nullptr);
    Engine::Sdk::AttributionSdk::Attribution changed = Engine::Sdk::LocalAttributionSdk::Organic();
    changed.network = "Changed";
    // A later change in the same run is ignored: the count stays 1 and the network sent is still
    // "Organic".
    attribution->OnAttributionChanged(changed);
    RunFrames(3);
    const auto names = sink->EventNames();
    ASSERT_EQ(std::count(names.begin(), names.end(), "pv_attribution"), 1);
    const auto& p = sink->FindEvent("pv_attribution")->parameters;
    ASSERT_EQ(p.size(), 12u);
    EXPECT_EQ(p[0].name, "attr_ad_id");
    EXPECT_EQ(Str(p[0]), "") << "the SDK record has no ad id";
    EXPECT_EQ(Str(p[1]), "Organic");
    EXPECT_EQ(Str(p[6]).size(), 99u);
    EXPECT_EQ(p[9].name, "attr_cost_amount");
    EXPECT_EQ(Num(p[9]), 0.0);
    EXPECT_EQ(p[11].name, "attr_fb_install_referrer");

    // The once-only rule holds for a single run and is not stored, so the next start reports
    // again.
    Restart();
    BootReady();
    RunSeconds(2.5);
    EXPECT_NE(sink->FindEvent("pv_attribution"), nullptr) << "again after a restart";
}

TEST_F(SystemServiceTest, VibrationFollowsTheSwitchAndTheDevice) {
    Boot();
    EXPECT_TRUE(service->Vibrator().HasVibrator());
    service->VibrateStrong();
    // The plugin counts both of its vibrate calls, so it does not matter which one the service
    // uses.
    EXPECT_EQ(vibrations, 1);
    service->SetEnableVibration(false);
    service->VibrateWeak();
    EXPECT_EQ(vibrations, 1) << "switched off";

    Restart();
    // The groups are drawn only at a first open, so the stored draw has to go. The store is then
    // opened again, because Restart() has already loaded the old file into memory.
    ForgetStoreFile();
    Engine::PlayerPrefs::Open(Engine::Paths::PrefsFile());
    hasVibrator = false;
    Boot();
    // This test requires a vibrator. Without one the player gets "null" instead of the drawn "0"
    // or "22" and stays out of both groups.
    EXPECT_EQ(service->GetAbTestValueList().GetTestGroupRawValue(3), "Vibration_null");
    EXPECT_FALSE(service->Vibrator().HasVibrator());
}

// The fraction is cut off, not rounded: 1700000000.9 gives 1700000000 seconds, and 0.5 gives 0.
// NaN and the infinities give 0, since converting them to an integer is undefined in C++.
TEST(SystemServiceInstallTime, WholeSecondsSinceTheEpoch) {
    const struct {
        double seconds;
        std::int64_t micros;
    } cases[] = {
        {1700000000.9, 1700000000LL * 1000000}, {1700000001.0, 1700000001LL * 1000000}, {0.5, 0},
        {NAN, 0}, {INFINITY, 0}, {-INFINITY, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(SystemService::WholeSecondMicros(c.seconds), c.micros);
    }
}

TEST_F(SystemServiceTest, TheInstallTimeIsTheEarliestExistingDirectory) {
    const auto missing = dataDir.Path() / "missing";
    // A missing directory counts as the largest possible time, so it can never win the search for
    // the earliest. Only when every path is missing does that value come out.
    EXPECT_EQ(SystemService::GetInstallTimestamp({missing / "a", missing / "b", missing / "c", missing / "d"}),
              std::numeric_limits<std::int64_t>::max());
    LogRecorder log;
    const std::int64_t created = SystemService::GetDirectoryCreateTimestamp(dataDir.Path());
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_GT(created, (now - 600) * 1000000);
    // The clock is read after the directory's time and both are whole seconds, so the two may be
    // equal but the directory's cannot be later. The 600 s above leave room for a slow run.
    EXPECT_LE(created, now * 1000000);
    EXPECT_TRUE(log.Contains(LogType::Log, "GetDirectoryCreateTimestamp : " + dataDir.Path().string()));
    EXPECT_TRUE(log.Contains(LogType::Log, " -> " + std::to_string(created)));
    // The least of maximum, created and maximum is the one real time, wherever it stands in the
    // list.
    EXPECT_EQ(SystemService::GetInstallTimestamp({missing, dataDir.Path(), missing}), created);
}

TEST_F(SystemServiceTest, TheBuildVersionComesFromItsTextResource) {
    const struct {
        const char* text;
        int version;
    } cases[] = {{"42\n", 42}, {"12x", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Restart();
        dataDir.Write("assets/Parvo/buildVersion.txt", c.text);
        // Drops the cached text, or the second and third rows would still read the 42 of the
        // first. The root is set afterwards so that it points at the scratch folder again.
        Engine::Resources::Reset();
        Engine::Resources::SetRoots({(dataDir.Path() / "assets").string()});
        BootReady();
        // A trailing newline is accepted, but any other character after the digits makes the whole
        // text invalid: "12x" gives 0, not 12.
        EXPECT_EQ(service->BuildVersion(), c.version);
    }
    // The root lies in this test's scratch folder, so it must not stay set for later tests.
    Engine::Resources::Reset();
}

TEST_F(SystemServiceTest, TheFrameRateAndDpiComeFromTheDisplay) {
    const struct {
        Engine::RefreshRate rate;
        int targetFrameRate;
    } cases[] = {
        {{120, 1}, 120},
        {{60000, 1001}, 60},  // 59.94 Hz
        {{0, 1}, 60},         // unknown: 60/1
        {{50, 0}, -1},        // not finite: the platform default
    };
    // Above the 250 dpi of a new record, so a device that renders at its default does not count as
    // high performance below.
    Engine::Screen::SetDpi(401.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targetFrameRate);
        Restart();
        // Set before Boot, because ManualStart takes the target frame rate from the display.
        // 60000/1001 is 59.94 and is rounded to 60, not cut to 59.
        Engine::Display::SetRefreshRate(c.rate);
        LogRecorder log;
        Boot();
        EXPECT_EQ(Engine::Application::TargetFrameRate(), c.targetFrameRate);
        EXPECT_TRUE(log.Contains(LogType::Log, "SystemService.ManualStart: refreshRate=" + std::to_string(c.targetFrameRate)));
        // A stored render dpi at the physical dpi or above counts as high performance.
        EXPECT_EQ(service->HasHighPerformance(), service->ScreenDpi() >= 401.0f);
    }
}

TEST_F(SystemServiceTest, TheResolutionFollowsTheFrameRateAndIsAppliedAgainAtTheNextStart) {
    // A portrait phone, 1080 × 2340 at 420 dpi, judged after one second of a level.
    Engine::Screen::SetSize(1080, 2340);
    Engine::Screen::SetDpi(420.0f);
    for (int size : {1024, 2048, 4096}) resolutionSettings.urpAssets.push_back(std::make_shared<Engine::RenderPipelineSettings>(size));
    resolutionSettings.resolutionUpdateTimeThreshold = 1.0f;
    // The choice of a setting is weighted but random; the fixed seed makes the run repeatable.
    Engine::Random::InitState(7);
    LogRecorder log;
    Boot();
    ASSERT_NE(service->Resolution(), nullptr);
    // 1080 × 250 / 420 is 642.9, and the width used is the next multiple of 4, which is 644. After
    // the step down 1080 × 227.27 / 420 is 584.4, which gives 588.
    EXPECT_EQ(Engine::Screen::RenderWidth(), 644);  // the new record's 250 dpi
    EXPECT_TRUE(log.Contains(LogType::Log, "SetReso: 644x1396 physicalDpi=420"));

    // A third of the refresh rate: the judgement inside the level steps one notch down (the
    // score favours it about 50 to 1) and saves the choice.
    Engine::Application::SetClock(std::make_unique<Engine::VirtualClock>(1.0 / 20.0));
    service->OnLevelStart(false, false);
    // 25 frames of 0.05 s make 1.25 s, just past the threshold of one second, so the level is
    // judged once.
    RunFrames(25);
    // One notch divides the dpi by 1.1: 250 becomes 227.27.
    const float lowered = 250.0f / 1.1f;
    EXPECT_NEAR(service->ScreenDpi(), lowered, 1e-2f);
    EXPECT_NEAR(StoredRecord()["renderDpi"].get<float>(), lowered, 1e-2f);
    EXPECT_EQ(Engine::Screen::RenderWidth(), 588);
    EXPECT_TRUE(log.Contains(LogType::Log, "TryApplyResolution: fps=20.00 dpi: 250 -> 227.27"));

    // The next start applies the stored setting before anything is judged.
    Restart();
    Engine::Screen::SetSize(1080, 2340);
    Boot();
    EXPECT_NEAR(service->ScreenDpi(), lowered, 1e-2f);
    EXPECT_EQ(Engine::Screen::RenderWidth(), 588);
    // The frame rate measured before the step is stored with the new setting and survives the
    // restart.
    EXPECT_FLOAT_EQ(service->GetSaveData().prevFps, 20.0f);

    // A per-level shadow distance replaces the cascade setting's until cleared.
    service->SetShadowDistanceOverride(30.0f);
    EXPECT_FLOAT_EQ(Engine::Graphics::ActivePipeline()->ShadowDistance(), 30.0f);
    service->ClearShadowDistanceOverride();
    // The record has shadow cascades off, so clearing the override brings back the distance for
    // that case.
    EXPECT_FLOAT_EQ(Engine::Graphics::ActivePipeline()->ShadowDistance(), resolutionSettings.shadowDistanceNonCasceded);
}

TEST_F(SystemServiceTest, TheLowMemoryNoticeDropsUnusedResources) {
    dataDir.Write("assets/Texts/Loose.txt", "nobody holds this");
    Engine::Resources::SetRoots({(dataDir.Path() / "assets").string()});
    Boot();
    // The result is not kept, so only the cache holds the text and it counts as unused.
    Engine::Resources::LoadText("Texts/Loose");
    const std::size_t cached = Engine::Resources::CachedCount();
    Engine::LowMemory::Notify();
    RunFrames(1);
    EXPECT_LT(Engine::Resources::CachedCount(), cached);

    Shutdown();
    // Puts an unused text into the cache again; a listener left over from the destroyed service
    // would drop it and lower the count.
    Engine::Resources::LoadText("Texts/Loose");
    const std::size_t afterShutdown = Engine::Resources::CachedCount();
    Engine::LowMemory::Notify();  // a destroyed service no longer listens
    RunFrames(1);
    EXPECT_EQ(Engine::Resources::CachedCount(), afterShutdown);
}

TEST_F(SystemServiceTest, TheNoConnectionWindowHoldsTheLevelEndUntilTheNetworkReturns) {
    BootReady();
    Engine::GameObject* canvasObject = Engine::GameObject::Create("FrameworkCanvas");
    service->canvasTransform = Engine::Ref<Engine::RectTransform>(canvasObject->AddComponent<Engine::RectTransform>());
    service->canvas = Engine::Ref<Engine::Canvas>(canvasObject->AddComponent<Engine::Canvas>());
    // Comes after the canvas references are set, since the window is placed beneath that canvas.
    const Parvo::HyperCasual::NoConnectionWindow* window = service->InitNoConnectionWindow(3);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Owner().GetComponentInParent<Engine::Canvas>(), service->canvas.Get()) << "drawn on the framework canvas";
    Engine::Network::SetOverride(Engine::Network::Reachability::NotReachable);
    // Five seconds offline show nothing by themselves; the window appears only when a level end
    // asks for an interstitial.
    RunSeconds(5.0);
    EXPECT_FALSE(service->CanvasEnabled());
    // The interval of 600 s is far from met, so no ad can keep this routine running. What holds it
    // is the missing connection alone.
    const auto routine = service->StartCoroutine(service->CoTryShowInterstitial(600.0f, std::nullopt));
    RunSeconds(1.0);
    EXPECT_TRUE(routine.Running());
    EXPECT_TRUE(service->CanvasEnabled()) << "the window is on the framework canvas";
    Engine::Network::SetOverride(Engine::Network::Reachability::ReachableViaLocalAreaNetwork);
    RunUntil([&] { return !routine.Running(); }, 3.0);
    EXPECT_FALSE(service->LastInterstitialShown()) << "600 s have not passed";
}

TEST_F(SystemServiceTest, TheLevelButtonsWorkOnlyWhileShown) {
    Boot();
    int next = 0;
    service->OnNextLevelButton = [&next] { ++next; };
    // The action is set but the buttons are still hidden, so neither click may reach it.
    service->ClickNextLevelButton();
    service->ClickPrevLevelButton();
    EXPECT_EQ(next, 0);
    // Showing the buttons also needs the framework canvas, which is checked after one frame.
    service->SetEnableLevelMoveDebug(true);
    RunFrames(1);
    EXPECT_TRUE(service->CanvasEnabled());
    service->ClickNextLevelButton();
    service->ClickPrevLevelButton();  // no action set
    EXPECT_EQ(next, 1);
}

}  // namespace
