/*
 * Plays generated tones through the sound manager and checks channel choice, volumes in decibels,
 * fades, music changes, reservations, the clip cache and recovery after an output reset. A test
 * writes its sound files, calls Start, usually preloads the clips so that loading does not disturb
 * the timing, and then advances frame by frame. Requests such as PlaySe and PlayBgm pick a
 * channel, while fades, delayed starts and cache clean-up progress in ManualUpdate. Volumes add up
 * in decibels, and -80 serves as silence.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/AudioFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "parvo/hypercasual/SoundManager.h"
#include "parvo/hypercasual/SoundPlayer.h"

using namespace Engine;
using Parvo::HyperCasual::SoundManager;
using Parvo::HyperCasual::SoundPlayer;

namespace {

// The frame counts in the tests take 60 frames as one second.
constexpr float Frame = 1.0f / 60.0f;

class SoundManagerTest : public AudioTest {
protected:
    // The manager is created but not started, so a test can still write files and choose the cache
    // size first.
    void SetUp() override {
        AudioTest::SetUp();
        manager = GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        manager->assetRootPath = "Sounds";
    }

    // The cache size is set before ManualStart, so it is in place before any clip is requested.
    void Start(int cacheSize = 32) {
        manager->clipCacheSize = cacheSize;
        manager->ManualStart();
    }

    // One frame as the system service runs it: the engine's frame, then the manager's step.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The engine's frame must come first, since it sets the delta time that the manager's
            // update is given.
            Application::RunFrame();
            manager->ManualUpdate(Time::UnscaledDeltaTime());
        }
    }
    // Rounding matters because a quotient such as 0.35 / Frame can land just below 21, and a plain
    // cast would then lose a frame.
    void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / Frame))); }

    // Clip files are read on a worker: frames go on until the cache has them (bounded in real time).
    void WaitLoaded(const std::vector<std::string>& names) {
        // The deadline is in real time because the worker does not follow the frame count. The
        // loop runs at least one frame, and the short sleep lets the worker get on. A failing
        // ASSERT leaves only this helper, not the test that called it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        } while (manager->IsAnyClipLoading(names) && std::chrono::steady_clock::now() < deadline);
        ASSERT_FALSE(manager->IsAnyClipLoading(names));
    }
    void Preloaded(const std::vector<std::string>& names) {
        manager->Preload(names);
        WaitLoaded(names);
    }

    SoundManager* manager = nullptr;
};

}  // namespace

TEST_F(SoundManagerTest, StartMakesNamedChannelsAndTheInstanceEndsWithTheManager) {
    // There is no instance until ManualStart has run, and destroying the manager's object clears
    // it at once, with no frame in between.
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    Start();
    EXPECT_EQ(SoundManager::Instance(), manager);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < manager->Owner().ChildCount(); ++i) {
        GameObject* child = manager->Owner().GetChild(i);
        EXPECT_NE(child->GetComponent<AudioSource>(), nullptr);
        names.push_back(child->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BgmChannel0", "BgmChannel1", "SeChannel0", "SeChannel1", "SeChannel2",
                                               "SeChannel3"}));
    Destroy(&manager->Owner());
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST(SoundManagerDecibels, ConvertBothWays) {
    // Zero and negative gains have no logarithm to use, so they map to the lowest finite float.
    // Otherwise the scale is 20 * log10(gain), which makes 0.1 equal to -20 dB.
    EXPECT_EQ(SoundManager::ToDecibel(0.0f), -3.4028235e38f);
    EXPECT_EQ(SoundManager::ToDecibel(-1.0f), -3.4028235e38f);
    EXPECT_FLOAT_EQ(SoundManager::ToDecibel(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(SoundManager::ToDecibel(0.1f), -20.0f);
    EXPECT_FLOAT_EQ(SoundManager::FromDecibel(-20.0f), 0.1f);
    EXPECT_FLOAT_EQ(SoundManager::FromDecibel(0.0f), 1.0f);
}

TEST_F(SoundManagerTest, PlaySeTakesTheIdleChannelThenTheOneEndingSoonestButNeverALoop) {
    // The shortest tone sits on channel 1, so choosing by remaining time gives another answer than
    // choosing the first or the last channel.
    const float lengths[] = {0.8f, 0.4f, 0.9f, 0.6f};
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        names.push_back("Tone" + std::to_string(i));
        WriteTone("Sounds/" + names.back(), lengths[i]);
    }
    WriteTone("Sounds/Fifth", 0.3f);
    Start();
    Preloaded({names[0], names[1], names[2], names[3], "Fifth"});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(manager->PlaySe(names[i]), i);  // idle channels in order
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(manager->SeChannel(i).Playing());
    // After 0.1 s the tones have about 0.7, 0.3, 0.8 and 0.5 s left.
    Step(6);
    EXPECT_EQ(manager->PlaySe("Fifth"), 1);  // Tone1 ends first
    EXPECT_EQ(manager->SeChannel(1).ClipName(), "Fifth");

    // stopSame restarts the clip on its own channel, even with another channel idle.
    manager->StopSe(3, 0.0f);
    EXPECT_FALSE(manager->SeChannel(3).Busy());
    Step();
    const float before = manager->SeChannel(2).Time();
    EXPECT_GT(before, 0.05f);
    // The arguments after the name are the volume, the loop flag and stopSame. The smaller play
    // time afterwards shows that the clip began again.
    EXPECT_EQ(manager->PlaySe(names[2], 0.0f, false, true), 2);
    EXPECT_LT(manager->SeChannel(2).Time(), before);

    // Four looping channels leave nothing to take.
    manager->StopAllSe();
    // A loop has no end to wait for, so its channel is never taken over. With all four looping,
    // the fifth request gets NoChannel.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(manager->PlaySe(names[i], 0.0f, true), i);
    EXPECT_EQ(manager->PlaySe("Fifth"), SoundManager::NoChannel);
    manager->StopAllLoopSe();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(manager->SeChannel(i).Busy());
}

TEST_F(SoundManagerTest, PlaySeIfLouderReplacesOnlyAQuieterCopyOfTheClip) {
    for (const char* name : {"Hit", "A", "B", "C"}) WriteTone(std::string("Sounds/") + name, 2.0f);
    Start();
    Preloaded({"Hit", "A", "B", "C"});
    // This level is added to the volume of each effect: a request for -15 dB sounds at -20.
    manager->SetSeVolume(-5.0f);
    // An idle channel: always plays, however quiet.
    EXPECT_EQ(manager->PlaySeIfLouder("Hit", -60.0f), 0);
    manager->StopAllSe();

    const struct { float asked; int expected; } cases[] = {{-5.0f, 2}, {-25.0f, SoundManager::NoChannel}, {-15.0f, SoundManager::NoChannel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        manager->StopAllSe();
        // Four sounds fill all channels, so the request for Hit cannot fall back on an idle one
        // and has to be weighed against the copy on channel 2.
        manager->PlaySe("A");
        manager->PlaySe("B");
        manager->PlaySe("Hit", -15.0f);  // effective −20 dB on channel 2
        manager->PlaySe("C");
        Step();
        ASSERT_FLOAT_EQ(manager->SeChannel(2).Volume(), -20.0f);
        // Asked −5 dB is effective −10 dB: louder, so it replaces; −25 (−30) and −15 (equal) do not.
        EXPECT_EQ(manager->PlaySeIfLouder("Hit", c.asked), c.expected);
        if (c.expected >= 0) {
            EXPECT_EQ(manager->SeChannel(2).ClipName(), "Hit");
            // BaseVolume is the level that was asked for, without the effects volume; Volume is
            // the sum.
            EXPECT_FLOAT_EQ(manager->SeChannel(2).BaseVolume(), c.asked);
        }
    }
}

TEST_F(SoundManagerTest, AClipRequestedWhileLoadingStartsOnTheFirstUpdateAfterItsLoad) {
    WriteTone("Sounds/Late", 0.5f);
    Start();
    EXPECT_EQ(manager->PlaySe("Late"), 0);
    const SoundManager::Channel& channel = manager->SeChannel(0);
    // A channel is reserved as soon as the request is made: it is busy, though nothing sounds
    // until the file has been read.
    EXPECT_TRUE(channel.Busy());
    EXPECT_FALSE(channel.Playing());
    const auto clip = channel.GetClip();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The load completes within a Step, whose manager update follows the engine's frame, so the
    // channel must already be playing when the loop ends.
    while (!clip->LoadedClip() && std::chrono::steady_clock::now() < deadline) {
        EXPECT_FALSE(channel.Playing());
        Step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(clip->LoadedClip());
    EXPECT_TRUE(channel.Playing());
    // The one reference belongs to the channel; the handle held by this test is not counted.
    EXPECT_EQ(clip->ReferenceCount(), 1);
}

TEST_F(SoundManagerTest, AFadeOutReachesSilenceOnTimeAndTheMixFollowsIt) {
    WriteTone("Sounds/Long", 4.0f, 0.5f);
    Start();
    Preloaded({"Long"});
    ASSERT_EQ(manager->PlaySe("Long", -6.0f), 0);
    const SoundManager::Channel& channel = manager->SeChannel(0);
    Step();
    EXPECT_FLOAT_EQ(channel.Volume(), -6.0f);

    const int rate = Audio::SampleRate();
    const int perFrame = rate / 60;
    manager->StopSe(0, 2.0f);  // −6 → −80 dB at 37 dB/s
    Audio::StartCapture();
    // The capture begins after the fade was requested, so sample block n is heard at the volume
    // set by update n, which is applied[n - 1].
    std::vector<float> applied;  // volume set at each update, heard during the next frame
    for (int frame = 0; frame < 114; ++frame) {
        Step();
        applied.push_back(channel.Volume());
    }
    EXPECT_TRUE(channel.Busy());  // 1.9 s
    const auto mixed = Audio::TakeCapture();
    for (int frame : {10, 40, 70}) {
        SCOPED_TRACE(frame);
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354, before the channel's
        // gain. In frame 10 the level is -6 - 37 * 10 / 60, about -12.2 dB, which leaves roughly
        // 0.087.
        const float expected = 0.5f / std::sqrt(2.0f) * SoundManager::FromDecibel(applied[frame - 1]);
        EXPECT_NEAR(Rms(mixed, frame * perFrame, (frame + 1) * perFrame), expected, expected * 0.05f);
        EXPECT_NEAR(applied[frame - 1], -6.0f - 37.0f * frame / 60.0f, 0.05f);
    }
    // Once the fade has run its 2 s, the channel gives up both its busy state and its clip.
    Step(9);  // 2.05 s
    EXPECT_FALSE(channel.Busy());
    EXPECT_FALSE(channel.GetClip());

    // No time to fade stops at once.
    manager->PlaySe("Long", -6.0f);
    manager->StopSe("Long", 0.0f);
    EXPECT_FALSE(channel.Busy());
}

TEST_F(SoundManagerTest, MusicFadesOutWhileTheNextPieceFadesInWithTheOverlap) {
    WriteTone("Sounds/First", 5.0f);
    WriteTone("Sounds/Second", 5.0f);
    Start();
    Preloaded({"First", "Second"});
    // After the name come the volume, the loop flag, the fade-out of the old piece, the fade-in,
    // the overlap of the two and whether a request for the current piece is ignored.
    manager->PlayBgm("First", 0.0f, true, 1.0f, 0.0f, 0.0f, false);
    EXPECT_TRUE(manager->BgmChannel(0).Playing());  // nothing to fade out: at once
    EXPECT_EQ(manager->BgmName(), "First");
    EXPECT_TRUE(manager->BgmLooping());
    Step(30);

    manager->PlayBgm("First", 0.0f, true, 1.0f, 0.0f, 0.0f, true);  // the same piece: ignored
    // The ignored request has not used up a channel: the other one is still next.
    EXPECT_EQ(manager->NextBgmChannelIndex(), 1);
    // From this call the first piece fades out until 1.0 s, and the second starts at 0.75 s and
    // reaches its level at 1.25 s. BgmName already reports the new piece while it is still waiting
    // to start.
    manager->PlayBgm("Second", -10.0f, true, 1.0f, 0.5f, 0.25f, true);
    EXPECT_EQ(manager->BgmName(), "Second");
    const auto& first = manager->BgmChannel(0);
    const auto& second = manager->BgmChannel(1);
    StepSeconds(0.5f);
    EXPECT_TRUE(first.Playing());
    EXPECT_FALSE(second.Playing());  // waits fade-out − overlap = 0.75 s
    StepSeconds(0.35f);  // 0.85 s: both sound
    EXPECT_TRUE(first.Playing());
    EXPECT_TRUE(second.Playing());
    EXPECT_LT(second.Volume(), -40.0f);  // fading in from silence
    StepSeconds(0.25f);  // 1.1 s: the old piece is gone
    EXPECT_FALSE(first.Busy());
    EXPECT_TRUE(second.Playing());
    StepSeconds(0.5f);  // fade-in over 0.5 s from 0.75 s
    EXPECT_FLOAT_EQ(second.Volume(), -10.0f);  // the piece's own level, not full level
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(second.Volume(), -10.0f);  // and it stays there

    // The name is gone at once, although the sound still needs its 0.5 s to fade.
    manager->StopBgm(0.5f);
    EXPECT_FALSE(manager->BgmName());
    StepSeconds(0.6f);
    EXPECT_FALSE(manager->BgmPlaying());
}

TEST_F(SoundManagerTest, ReservedMusicStartsWhenTheCurrentPieceEnds) {
    WriteTone("Sounds/Intro", 0.5f);
    WriteTone("Sounds/Theme", 2.0f);
    Start();
    Preloaded({"Intro", "Theme"});
    manager->PlayBgm("Intro", 0.0f, false, 0.0f, 0.0f, 0.0f, false);
    // The reserved piece takes the other music channel and is held there paused until the current
    // one has ended.
    manager->ReserveBgm("Theme", 0.0f, true, 0.0f, false);
    // These names stand for channels 0 and 1, not for pieces: further down, the channel called
    // theme plays Intro.
    const auto& intro = manager->BgmChannel(0);
    const auto& theme = manager->BgmChannel(1);
    EXPECT_TRUE(theme.Busy());
    EXPECT_TRUE(theme.Paused());
    StepSeconds(0.4f);
    EXPECT_TRUE(intro.Playing());
    EXPECT_FALSE(theme.Playing());
    StepSeconds(0.15f);
    EXPECT_FALSE(intro.Busy());
    Step();  // unpaused in the update that saw the intro end, started in the next
    EXPECT_TRUE(theme.Playing());
    EXPECT_EQ(manager->BgmName(), "Theme");

    // A piece that is not reserved replaces a reservation: the reserved one is dropped.
    manager->ReserveBgm("Intro", 0.0f, false, 0.0f, false);
    EXPECT_TRUE(intro.Paused());
    // The reservation on channel 0 is dropped, and with no fade-out the new piece takes over
    // channel 1 straight away. It does not loop, so it is over after its 0.5 s.
    manager->PlayBgm("Intro", 0.0f, false, 0.0f, 0.0f, 0.0f, false);
    EXPECT_FALSE(intro.Busy());
    EXPECT_TRUE(theme.Playing());
    EXPECT_EQ(theme.ClipName(), "Intro");
    StepSeconds(0.6f);
    EXPECT_FALSE(manager->BgmPlaying());
}

TEST_F(SoundManagerTest, TheCacheEvictsTheLeastRecentlyRequestedUnreferencedClips) {
    for (const char* name : {"C1", "C2", "C3", "C4"}) WriteTone(std::string("Sounds/") + name, 2.0f);
    // With room for two clips, the third one forces a choice. RankedNames lists the latest request
    // first.
    Start(2);
    Preloaded({"C1"});
    ASSERT_EQ(manager->PlaySe("C1"), 0);  // held by a channel
    Preloaded({"C2"});
    Preloaded({"C3"});
    // C1 is the least recent but referenced: passed over; C2 goes.
    EXPECT_EQ(manager->Clips()->RankedNames(), (std::vector<std::string>{"C3", "C1"}));

    // The tone lasts 2 s; the extra 0.1 s lets the channel notice the end and drop its reference,
    // which makes C1 evictable.
    StepSeconds(2.1f);  // C1 has ended: released
    EXPECT_FALSE(manager->SeChannel(0).Busy());
    // This leaves C1 as the least recently requested clip, so loading C4 pushes it out.
    manager->Preload("C3");  // a cache hit moves to the front only
    Preloaded({"C4"});
    EXPECT_EQ(manager->Clips()->RankedNames(), (std::vector<std::string>{"C4", "C3"}));

    manager->UnloadUnused();
    EXPECT_EQ(manager->Clips()->Count(), 0);

    // A loading clip is never evicted, even over the size: the requests cannot complete before
    // the engine's next frame.
    manager->Preload(std::vector<std::string>{"C1", "C2", "C3"});
    // The manager is updated directly because Step would run an engine frame and could let the
    // loads finish. Once they have finished, the cache shrinks back to two.
    manager->ManualUpdate(Frame);
    EXPECT_EQ(manager->Clips()->Count(), 3);
    WaitLoaded({"C1", "C2", "C3"});
    EXPECT_EQ(manager->Clips()->Count(), 2);
}

TEST_F(SoundManagerTest, ClipsThatAreMissingOrNotSoundAreLoggedOnceAndNeverPlay) {
    LogRecorder log;
    WriteBytes("Sounds/Words.txt", "not a sound");
    // The header looks like a WAV file but no valid sound follows, so the file is found and then
    // fails to decode.
    WriteBytes("Sounds/Broken.wav", "RIFF????WAVEjunk");
    Start();
    for (const char* name : {"Nope", "Words", "Broken"}) manager->PlaySe(name);
    // A failed load also counts as no longer loading, so this wait ends for all three names.
    WaitLoaded({"Nope", "Words", "Broken"});
    EXPECT_TRUE(log.Contains(LogType::Error, "SoundManager: can't load asset name=Nope"));
    EXPECT_TRUE(log.Contains(LogType::Error, "SoundManager: asset name=Words is not an AudioClip: TextAsset"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Broken.wav: not a sound file"));
    EXPECT_TRUE(log.Contains(LogType::Error, "SoundManager: can't load asset name=Broken"));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(manager->SeChannel(i).Busy());

    // The failure is remembered: asking for the same name again adds no log line.
    const std::size_t lines = log.lines.size();
    EXPECT_EQ(manager->PlaySe("Nope"), 0);  // a channel is chosen, but the request is ignored
    Step(3);
    EXPECT_FALSE(manager->SeChannel(0).Busy());
    EXPECT_EQ(log.lines.size(), lines);
}

TEST_F(SoundManagerTest, MasterFadeHoldsItsTargetUntilTheVolumeIsSet) {
    WriteTone("Sounds/Loop", 1.0f);
    Start();
    Preloaded({"Loop"});
    manager->PlaySe("Loop", 0.0f, true);
    // The fade runs from 0 to -80 dB in 0.5 s, which puts it at -40 after 0.25 s. The effect
    // loops, so it cannot end by itself during the test.
    manager->FadeMasterVolume(-80.0f, 0.5f);
    StepSeconds(0.25f);
    EXPECT_NEAR(manager->MasterVolume(), -40.0f, 0.01f);
    EXPECT_NEAR(manager->SeChannel(0).Volume(), -40.0f, 0.01f);  // the fade steps before the channels
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(manager->MasterVolume(), -80.0f);
    EXPECT_TRUE(manager->SeChannel(0).Playing());  // silent, not stopped
    manager->SetMasterVolume(-3.0f);
    Step();
    EXPECT_FLOAT_EQ(manager->MasterVolume(), -3.0f);
    EXPECT_FLOAT_EQ(manager->SeChannel(0).Volume(), -3.0f);
    // The new level can be read without another update.
    manager->FadeMasterVolume(-9.0f, 0.0f);  // no duration: a jump
    EXPECT_FLOAT_EQ(manager->MasterVolume(), -9.0f);
}

TEST_F(SoundManagerTest, LoopingChannelsResumeWhereTheyWereAfterTheOutputIsReset) {
    WriteTone("Sounds/Music", 3.0f);
    WriteTone("Sounds/Shot", 3.0f);
    Start();
    Preloaded({"Music", "Shot"});
    manager->PlayBgm("Music", 0.0f, true, 0.0f, 0.0f, 0.0f, false);
    // Only 1 s of this 3 s sound has played, so without the reset its channel would still be busy.
    manager->PlaySe("Shot");
    StepSeconds(1.0f);
    const float position = manager->BgmChannel(0).Time();
    EXPECT_NEAR(position, 1.0f, 0.02f);
    manager->ResetAudioDevice();
    Step();
    EXPECT_TRUE(manager->BgmChannel(0).Playing());
    // The tolerance is slightly more than one frame, which covers the Step since the position was
    // read.
    EXPECT_NEAR(manager->BgmChannel(0).Time(), position, 0.02f);
    EXPECT_FALSE(manager->SeChannel(0).Busy());  // a one-shot counts as ended
}

TEST_F(SoundManagerTest, SoundPlayerPlaysARandomClipWhenEnabled) {
    for (const char* name : {"P1", "P2"}) WriteTone(std::string("Sounds/") + name, 1.0f);
    Start();
    Preloaded({"P1", "P2"});
    auto* object = GameObject::Create("Player");
    // The object is switched off before the player is added, so the clip names and ranges are in
    // place when switching it on triggers the sound.
    object->SetActive(false);
    auto* player = object->AddComponent<SoundPlayer>();
    player->clipNames = {"P1", "P2"};
    player->volumeMin = -12.0f;
    player->volumeMax = -6.0f;
    player->pitchMin = 0.9f;
    player->pitchMax = 1.1f;
    object->SetActive(true);
    const auto& channel = manager->SeChannel(0);
    ASSERT_TRUE(channel.Playing());
    // Clip and volume are drawn at random, so the checks accept either clip and the whole range.
    EXPECT_TRUE(channel.ClipName() == "P1" || channel.ClipName() == "P2");
    EXPECT_GE(channel.BaseVolume(), -12.0f);
    EXPECT_LE(channel.BaseVolume(), -6.0f);

    // In manual mode enabling stays silent and only Play makes a sound. Channel 0 was taken by the
    // first play, so an unwanted second one is looked for on channel 1.
    player->manual = true;
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_FALSE(manager->SeChannel(1).Busy());
    EXPECT_NE(player->Play(), SoundManager::NoChannel);
    Destroy(&manager->Owner());
    EXPECT_EQ(player->Play(), SoundManager::NoChannel);  // without a manager nothing plays
}
