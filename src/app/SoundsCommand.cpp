/*
 * Plays sound clips one after another through the sound manager and prints a table with the length
 * and loudness of each. Without --play the output is the clocked one and the sound is captured and
 * measured; with --play it goes to the audio device and the level columns hold a dash. Each clip
 * is loaded, checked and played to its end before the next begins. A clip that is missing or does
 * not load gets its own line and is counted, and the rest still run.
 */
#include "app/SoundsCommand.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "app/CommandLine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "parvo/hypercasual/SoundManager.h"

using Parvo::HyperCasual::SoundManager;

namespace {

// Minus infinity stands for no signal, which is also what Measure returns when nothing was
// captured.
struct Level {
    float peakDb = -std::numeric_limits<float>::infinity();
    float rmsDb = -std::numeric_limits<float>::infinity();
};

// The peak is the largest absolute sample and the RMS is the root of the mean square. Samples 1,
// 0, 0, 0 give a peak of 1 and an RMS of 0.5, the root of 1/4. The squares are summed in double so
// that a long clip does not lose precision.
Level Measure(const std::vector<float>& samples) {
    Level level;
    if (samples.empty()) return level;
    double sum = 0.0;
    float peak = 0.0f;
    for (float s : samples) {
        sum += double(s) * s;
        peak = std::max(peak, std::abs(s));
    }
    level.peakDb = SoundManager::ToDecibel(peak);
    level.rmsDb = SoundManager::ToDecibel(static_cast<float>(std::sqrt(sum / double(samples.size()))));
    return level;
}

// Both forms are at least seven characters wide, which keeps the columns in line.
std::string Db(float db) { return db < -200.0f ? "   -inf" : fmt::format("{:7.1f}", db); }

// Frames until `done` holds, bounded in real time (clips load on a worker).
template <class Done>
bool RunUntil(SoundManager& manager, Done done, double realSeconds) {
    // The limit follows the steady clock and not the engine's time, so the loop ends even if the
    // awaited condition never comes true.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Engine::Application::RunFrame();
        // The manager is updated by hand after each frame, with the step capped so that one slow
        // frame cannot push it far ahead.
        manager.ManualUpdate(std::min(Engine::Time::UnscaledDeltaTime(), Engine::Time::MaximumDeltaTime()));
    }
    return true;
}

// A clip is named without its extension; "Hit.wav" names the clip "Hit" as well.
std::string ClipName(const std::string& arg) {
    // The extension is compared in lower case, so "Hit.WAV" also becomes "Hit", while a name with
    // another ending, such as "Hit.v2", stays whole.
    std::string extension = std::filesystem::path(arg).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".wav" ? arg.substr(0, arg.size() - extension.size()) : arg;
}

// What went wrong with a clip that did not load, from the lines logged while it loaded; the
// sound manager's own line only says that it failed.
std::string LoadFailure(const std::vector<std::string>& logged) {
    // Prefers the first line that does not come from the sound manager, then the first line of any
    // kind, then a fixed text.
    for (const std::string& line : logged)
        if (!line.starts_with("SoundManager:")) return line;
    return logged.empty() ? "the clip did not load" : logged.front();
}

}  // namespace

int SoundsCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool play = false;
    std::vector<std::string> names;
    for (const std::string& arg : args) {
        if (arg == "--play") {
            play = true;
        } else if (arg.starts_with("--")) {
            err << "starcut sounds: unknown option " << arg << "\n";
            return CommandLine::ExitUsage;
        } else {
            names.push_back(ClipName(arg));
        }
    }
    auto* object = Engine::GameObject::Create("SoundManager");
    auto* manager = object->AddComponent<SoundManager>();
    const std::string root = manager->assetRootPath;
    // With no names on the command line, everything in the clip folder is played.
    if (names.empty())
        for (const std::string& path : Engine::Resources::ListFolder(root))
            names.push_back(std::filesystem::path(path).filename().string());
    if (names.empty()) {
        err << "starcut sounds: no clips in " << root << "/ (the build writes them to build/assets/Sounds)\n";
        Engine::Destroy(object);
        return CommandLine::ExitProblems;
    }

    Engine::Audio::Open(play ? Engine::Audio::Output::Device : Engine::Audio::Output::Clocked);
    if (play) Engine::Application::SetClock(std::make_unique<Engine::RealClock>());
    if (play) out << "Output: " << Engine::Audio::DeviceName() << "\n";
    manager->ManualStart();

    int problems = 0;
    out << fmt::format("{:>7}  {:>7}  {:>7}  {}\n", "seconds", "peak dB", "rms dB", "clip");
    for (const std::string& name : names) {
        if (!Engine::Resources::Exists(root + "/" + name)) {
            out << fmt::format("{:>7}  {:>7}  {:>7}  {} (no such clip: {}/{}.wav not found; 'starcut sounds' lists "
                               "them all)\n", "-", "-", "-", name, root, name);
            ++problems;
            continue;
        }
        std::vector<std::string> logged;
        // The listener writes to a vector that lives for one pass of the loop, so it has to be
        // removed before that pass ends. Ordinary log lines are left out, since only the others
        // can explain a failure.
        const int listener = Engine::Log::AddListener([&logged](const std::string& message, const std::string&,
                                                                 Engine::LogType type) {
            if (type != Engine::LogType::Log) logged.push_back(message);
        });
        manager->Preload(name);
        RunUntil(*manager, [&] { return !manager->IsClipLoading(name); }, 10.0);
        Engine::Log::RemoveListener(listener);
        const float length = manager->Clips()->GetClipLength(name);
        // The wait above may also end by its ten-second limit, so the length, not the result of
        // the wait, decides whether the clip is usable.
        if (length <= 0.0f) {
            out << fmt::format("{:>7}  {:>7}  {:>7}  {} (cannot load: {})\n", "-", "-", "-", name, LoadFailure(logged));
            ++problems;
            continue;
        }
        // Started just before the clip plays and taken right after its channel falls silent, so
        // each measurement covers one clip.
        if (!play) Engine::Audio::StartCapture();
        const int channel = manager->PlaySe(name, 0.0f, false, true);
        // The limit is the clip's length plus five real seconds, so a channel that stays busy
        // cannot hold up the remaining clips.
        RunUntil(*manager, [&] { return !manager->SeChannel(channel).Busy(); }, length + 5.0);
        const Level level = play ? Level{} : Measure(Engine::Audio::TakeCapture());
        out << fmt::format("{:7.3f}  {}  {}  {}\n", length, play ? "      -" : Db(level.peakDb),
                           play ? "      -" : Db(level.rmsDb), name);
    }
    Engine::Destroy(object);
    Engine::Application::RunFrame();
    Engine::Audio::Close();
    // A single clip with a problem is enough for the failing exit code.
    return problems ? CommandLine::ExitProblems : CommandLine::ExitOk;
}
