#pragma once
// Engine tests with sound: the clocked loopback output (playback follows the virtual clock and
// can be measured) and a temporary asset folder where tests write their own clips.

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/audio/Audio.h"
#include "engine/core/Resources.h"

class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Audio::Open(Engine::Audio::Output::Clocked);
        folder = std::filesystem::temp_directory_path() /
                 ("starcut-audio-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        Engine::Resources::SetRoots({folder.string()});
    }
    void TearDown() override {
        EngineTest::TearDown();  // destroys the sources before the output closes
        Engine::Audio::Close();
        std::filesystem::remove_all(folder);
    }

    // A mono 16-bit WAV of a sine at `frequency` Hz and peak `amplitude`, under the asset folder.
    void WriteTone(const std::string& path, float seconds, float amplitude = 0.5f, float frequency = 440.0f,
                   int rate = 48000) {
        const auto file = folder / (path + ".wav");
        std::filesystem::create_directories(file.parent_path());
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        ASSERT_NE(out, nullptr) << file;
        std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * frequency * i / rate);
        sf_write_float(out, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(out);
    }
    void WriteBytes(const std::string& fileName, const std::string& bytes) {
        const auto file = folder / fileName;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    static float Rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
        to = std::min(to, s.size());
        if (from >= to) return 0.0f;
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
        return static_cast<float>(std::sqrt(sum / double(to - from)));
    }

    std::filesystem::path folder;
};
