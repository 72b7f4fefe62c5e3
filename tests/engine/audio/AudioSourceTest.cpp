#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/audio/AudioFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

using namespace Engine;

namespace {

// Frequency from the count of rising zero crossings.
float MeasuredFrequency(const std::vector<float>& s, std::size_t from, std::size_t to, int rate) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++crossings;
    return crossings * float(rate) / float(to - from);
}

// A 16-bit mono wave file at 8 kHz whose header gives `declaredFrames` frames of data, of which
// the file holds `frames`.
std::string WaveFile(std::uint32_t declaredFrames, std::uint32_t frames) {
    std::string bytes;
    const auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xff); };
    const auto u16 = [&](std::uint16_t v) { bytes += char(v & 0xff); bytes += char(v >> 8); };
    bytes += "RIFF";
    u32(36 + declaredFrames * 2);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    bytes += "data";
    u32(declaredFrames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) u16(std::uint16_t(i * 300));
    return bytes;
}

}  // namespace

TEST_F(AudioTest, LoopbackMixesThePlayedClipAtTheSourceGain) {
    WriteTone("Tone", 0.5f, 0.5f, 440.0f);
    const auto clip = Resources::Load<AudioClip>("Tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Tone");
    EXPECT_NEAR(clip->Length(), 0.5f, 1e-4f);

    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(clip);
    const int rate = Audio::SampleRate();
    const struct { float volume; } cases[] = {{1.0f}, {0.5f}, {0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        source->SetVolume(c.volume);
        Audio::StartCapture();
        RunFrames(6);  // silence before the play
        source->Play();
        RunFrames(60);  // a second: the half-second clip and silence after it
        const auto mixed = Audio::TakeCapture();
        const std::size_t start = 6 * rate / 60;
        ASSERT_GE(mixed.size(), start + rate);
        EXPECT_LT(Rms(mixed, 0, start), 1e-6f);
        // A sine of peak a has an RMS of a/√2.
        EXPECT_NEAR(Rms(mixed, start + rate / 20, start + rate * 9 / 20), 0.5f * c.volume / std::sqrt(2.0f), 0.01f * c.volume);
        EXPECT_NEAR(MeasuredFrequency(mixed, start, start + rate * 2 / 5, rate), 440.0f, 5.0f);
        EXPECT_LT(Rms(mixed, start + rate * 11 / 20), 1e-6f);  // ended
        EXPECT_FALSE(source->IsPlaying());
    }
}

TEST_F(AudioTest, PlaybackFollowsTheFrameClock) {
    WriteTone("Tone", 0.5f);
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(Resources::Load<AudioClip>("Tone"));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());  // at once, not a frame later
    RunFrames(12);
    EXPECT_NEAR(source->Time(), 0.2f, 0.002f);

    // Paused, the position stands still; unpaused, it goes on.
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    RunFrames(12);
    EXPECT_NEAR(source->Time(), 0.2f, 0.002f);
    source->UnPause();
    RunFrames(6);
    EXPECT_NEAR(source->Time(), 0.3f, 0.002f);

    // A one-shot ends by itself; a position set while stopped is where the next play starts.
    RunFrames(20);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    source->SetTime(0.4f);
    source->Play();
    RunFrames(3);
    EXPECT_NEAR(source->Time(), 0.45f, 0.002f);
    RunFrames(3);
    EXPECT_FALSE(source->IsPlaying());

    // Looping wraps around and keeps playing.
    source->SetLoop(true);
    source->Play();
    RunFrames(42);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.2f, 0.002f);
}

TEST_F(AudioTest, PitchSpeedsPlaybackUpAndIsClamped) {
    WriteTone("Tone", 0.5f, 0.5f, 300.0f);
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(Resources::Load<AudioClip>("Tone"));
    source->SetPitch(2.0f);
    const int rate = Audio::SampleRate();
    Audio::StartCapture();
    source->Play();
    RunFrames(12);
    EXPECT_TRUE(source->IsPlaying());
    RunFrames(6);  // 0.3 s at double speed covers the 0.5 s clip
    EXPECT_FALSE(source->IsPlaying());
    const auto mixed = Audio::TakeCapture();
    EXPECT_NEAR(MeasuredFrequency(mixed, rate / 50, rate / 5, rate), 600.0f, 8.0f);

    source->SetPitch(100.0f);
    EXPECT_EQ(source->Pitch(), AudioSource::MaxPitch);
    source->SetPitch(0.0f);
    EXPECT_EQ(source->Pitch(), AudioSource::MinPitch);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->Volume(), 0.0f);
}

TEST_F(AudioTest, ResettingTheOutputStopsEverySource) {
    WriteTone("Tone", 0.5f);
    const auto clip = Resources::Load<AudioClip>("Tone");
    auto* a = GameObject::Create("A")->AddComponent<AudioSource>();
    auto* b = GameObject::Create("B")->AddComponent<AudioSource>();
    for (auto* s : {a, b}) {
        s->SetClip(clip);
        s->SetLoop(true);
        s->Play();
    }
    RunFrames(2);
    Audio::ResetDevice();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    a->Play();  // the output works on after the reset
    RunFrames(2);
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(AudioTest, FilesThatAreNotSoundLoadAsNothingWithALogLine) {
    LogRecorder log;
    WriteBytes("Broken.wav", "this is not a wave file");
    WriteBytes("Empty.wav", "");
    EXPECT_FALSE(Resources::Load<AudioClip>("Broken"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Empty"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Missing"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Broken.wav: not a sound file"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Empty.wav"));
}

// A file cut short plays what it holds, and says so; a whole one says nothing.
TEST_F(AudioTest, AWaveFileCutShortPlaysWhatItHoldsWithAWarning) {
    LogRecorder log;
    WriteBytes("Short.wav", WaveFile(8000, 100));
    WriteBytes("Whole.wav", WaveFile(100, 100));
    const auto shortClip = Resources::Load<AudioClip>("Short");
    const auto wholeClip = Resources::Load<AudioClip>("Whole");
    ASSERT_TRUE(shortClip);
    ASSERT_TRUE(wholeClip);
    EXPECT_EQ(shortClip->Frames(), 100u);
    EXPECT_EQ(wholeClip->Frames(), 100u);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Short.wav: cut short, its sound data holds 200 of the 16000 bytes"));
    EXPECT_FALSE(log.Contains(LogType::Warning, "Whole.wav"));
}

TEST_F(AudioTest, AClosedOutputIsNotFatalAndSourcesReattach) {
    WriteTone("Tone", 0.5f);
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(Resources::Load<AudioClip>("Tone"));
    source->SetLoop(true);
    source->Play();
    Audio::Close();
    EXPECT_FALSE(source->IsPlaying());
    // The default output: a sound card, OpenAL's null driver, or the silent fallback. Never fatal.
    Audio::Open(Audio::Output::Device);
    ASSERT_TRUE(Audio::IsOpen());
    EXPECT_FALSE(Audio::DeviceName().empty());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->Loop());
}

// The application's pause (the window lost the focus) holds the device's playback where it is.
TEST_F(AudioTest, ThePauseHoldsTheDevicesPlaybackAndTheResumeGoesOn) {
    WriteTone("Tone", 3.0f);
    Audio::Open(Audio::Output::Device);
    if (Audio::CurrentOutput() != Audio::Output::Device) GTEST_SKIP() << "no output device";
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(Resources::Load<AudioClip>("Tone"));
    source->Play();
    const auto wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    wait(150);
    Audio::SetPaused(true);
    wait(50);  // the mix under way ends
    const float held = source->Time();
    wait(400);
    EXPECT_NEAR(source->Time(), held, 0.05f);
    EXPECT_TRUE(source->IsPlaying());
    Audio::SetPaused(false);
    wait(300);
    EXPECT_GT(source->Time(), held + 0.1f);
    source->Stop();
}
