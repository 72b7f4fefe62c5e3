/*
 * Keeps one OpenAL device and context for the whole process, in a single state object that the
 * functions here share. Open closes the old output, settles the driver choice, and then opens
 * either the system device or a loopback device. The loopback device advances when Sync asks it to
 * render, which happens from a frame service and before operations that depend on the current
 * position. Sources and clips register here so that Close can release their OpenAL objects while
 * the context still exists, and a generation number tells them when the names they hold have
 * expired.
 */
#include "engine/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

// Used both to configure the loopback mixer and to turn seconds into frames, so the two cannot
// drift apart: 0.5 s is 24000 frames.
constexpr int ClockedRate = 48000;

// A non-null device means that a context exists too, since OpenContext sets both or neither. The
// output field keeps its last value after Close, so it has to be read together with device. The
// source and clip pointers are not owned.
struct AudioState {
    bool libraryStarted = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    Audio::Output output = Audio::Output::Device;
    std::string deviceName;
    int generation = 0;
    std::vector<AudioSource*> sources;
    std::vector<AudioClip*> clips;

    // Clocked output.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    double clockBase = 0.0;      // unscaled time at which sample 0 was due
    // Frames mixed since clockBase. The two are reset together, or Sync would compare a position
    // with the wrong origin.
    long long renderedFrames = 0;
    bool capturing = false;
    std::vector<float> capture;
    bool nullDriver = false;  // OpenAL was started without a backend that reaches a speaker
    bool paused = false;      // the application's pause, also for a device opened during it
};

AudioState& State() {
    static AudioState state;
    return state;
}

// OpenAL picks its backend once, on its first call: the null driver must be chosen before that.
// A sound card, or a sound server's socket, means a real device may open.
bool SoundOutputInSight() {
    // The error code overload keeps an unreadable path from throwing; it then counts as absent.
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        const std::filesystem::path dir(run);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
            return true;
    }
    return false;
}

void StartLibrary() {
    AudioState& s = State();
    if (s.libraryStarted) return;
    s.libraryStarted = true;
    // A non-empty value set by the user is left alone, and nullDriver then stays false even if
    // that value names the null driver.
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    if ((!drivers || !*drivers) && !SoundOutputInSight()) {
        setenv("ALSOFT_DRIVERS", "null", 1);
        s.nullDriver = true;
        Log::Info("Audio: no sound card or sound server found; OpenAL uses its null driver");
    }
}

// A loopback context has to be told its sample format, and the final 0 ends the list. With HRTF
// and the output limiter off, captured levels come from the plain mix, without spatial filtering
// or compression.
std::vector<ALCint> LoopbackAttributes() {
    return {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
            ALC_FREQUENCY, ClockedRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
}

// On failure the device remains the caller's to close; on success it passes to the shared state,
// and Close ends it.
bool OpenContext(ALCdevice* device, const ALCint* attributes) {
    AudioState& s = State();
    s.context = alcCreateContext(device, attributes);
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        if (s.context) alcDestroyContext(s.context);
        s.context = nullptr;
        return false;
    }
    s.device = device;
    return true;
}

bool OpenClocked() {
    AudioState& s = State();
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    s.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // The functions are looked up at run time, so each pointer is checked before use. After a
    // failure here device is still null, and Sync does nothing.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !openLoopback || !isSupported || !s.renderSamples) {
        Log::Error("Audio: OpenAL has no loopback device (ALC_SOFT_loopback); sound is off");
        return false;
    }
    ALCdevice* device = openLoopback(nullptr);
    if (!device) {
        Log::Error("Audio: the loopback device did not open; sound is off");
        return false;
    }
    if (!isSupported(device, ClockedRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
        Log::Error("Audio: the loopback device cannot mix mono float samples; sound is off");
        alcCloseDevice(device);
        return false;
    }
    const auto attributes = LoopbackAttributes();
    if (!OpenContext(device, attributes.data())) {
        Log::Error("Audio: no context on the loopback device; sound is off");
        alcCloseDevice(device);
        return false;
    }
    s.output = Audio::Output::Clocked;
    s.deviceName = "Clocked loopback";
    // Starting the count at the present keeps earlier time from being mixed. Opened at 12.5 s, the
    // output owes 24000 frames at 13.0 s.
    s.clockBase = Time::UnscaledTime();
    s.renderedFrames = 0;
    return true;
}

// Stops or restarts the device's mixing where OpenAL can (ALC_SOFT_pause_device).
void ApplyPause(const AudioState& s) {
    if (!s.device || s.output != Audio::Output::Device || !alcIsExtensionPresent(s.device, "ALC_SOFT_pause_device")) return;
    const char* name = s.paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT";
    if (auto call = reinterpret_cast<void(ALC_APIENTRY*)(ALCdevice*)>(alcGetProcAddress(s.device, name))) call(s.device);
}

bool OpenDevice() {
    AudioState& s = State();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    if (!OpenContext(device, nullptr)) {
        alcCloseDevice(device);
        return false;
    }
    s.output = Audio::Output::Device;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    s.deviceName = name ? name : "";
    // A newly opened device starts out mixing, so a pause that began earlier has to be applied
    // again.
    if (s.paused) ApplyPause(s);
    return true;
}

}  // namespace

bool Audio::Open(Output output) {
    Close();
    StartLibrary();
    // The clocked output keeps pace with the frame clock also while no source asks for it.
    static const int syncEntry = Application::AddEngineService(FramePhase::LateServices, "audio sync", [] { Sync(); });
    (void)syncEntry;
    AudioState& s = State();
    // Stays false when the silent fallback takes over, even though IsOpen then returns true.
    bool opened = false;
    if (output == Output::Device) {
        opened = OpenDevice();
        if (opened && s.nullDriver) {
            // A warning, so that it reaches the terminal: whoever asked for sound hears nothing.
            Log::Warning("Audio: no sound card or sound server found; sound plays nowhere");
        } else if (opened) {
            Log::Info("Audio: output on " + s.deviceName);
        } else {
            Log::Warning("Audio: no output device opened; sound plays on a silent output");
            OpenClocked();
        }
    } else {
        opened = OpenClocked();
    }
    // Counts up even when nothing opened, so names from before the call can never match again.
    ++s.generation;
    return opened;
}

// The order matters. Pending frames are mixed while the sources still play, sources go before
// clips because OpenAL refuses to delete a buffer attached to a source, and both go before the
// context that holds them. The loops walk the registries directly, so the release calls must not
// register or unregister anything. A capture not yet taken is discarded.
void Audio::Close() {
    AudioState& s = State();
    if (!s.device) return;
    Sync();
    for (AudioSource* source : s.sources) source->ReleaseSource();
    for (AudioClip* clip : s.clips) clip->ReleaseBuffer();
    alcMakeContextCurrent(nullptr);
    if (s.context) alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    s.deviceName.clear();
    s.renderSamples = nullptr;
    s.capturing = false;
    s.capture.clear();
    ++s.generation;
}

void Audio::SetPaused(bool paused) {
    AudioState& s = State();
    if (s.paused == paused) return;
    // Stored even with no device open or with the clocked output, where ApplyPause returns early;
    // OpenDevice picks it up later.
    s.paused = paused;
    ApplyPause(s);
}

bool Audio::Paused() { return State().paused; }

bool Audio::IsOpen() { return State().device != nullptr; }
Audio::Output Audio::CurrentOutput() { return State().output; }
const std::string& Audio::DeviceName() { return State().deviceName; }

int Audio::SampleRate() {
    AudioState& s = State();
    if (!s.device) return 0;
    if (s.output == Output::Clocked) return ClockedRate;
    ALCint rate = 0;
    alcGetIntegerv(s.device, ALC_FREQUENCY, 1, &rate);
    return rate;
}

bool Audio::EnsureOpen() {
    // The result of Open is ignored because the fallback also counts as open here.
    if (!IsOpen()) Open(Output::Device);
    return IsOpen();
}

int Audio::Generation() { return State().generation; }

void Audio::ResetDevice() {
    AudioState& s = State();
    if (!s.device) return;
    Sync();
    for (AudioSource* source : s.sources)
        if (source->source != 0 && source->generation == s.generation) alSourceStop(source->source);
    auto reset = reinterpret_cast<ALCboolean(ALC_APIENTRY*)(ALCdevice*, const ALCint*)>(
        alcGetProcAddress(s.device, "alcResetDeviceSOFT"));
    if (!reset) {
        Log::Warning("Audio: the output cannot be reset (no ALC_SOFT_HRTF); sources were stopped");
        return;
    }
    const auto attributes = LoopbackAttributes();
    // The loopback device needs its format stated again, while null lets a real device choose its
    // defaults.
    if (!reset(s.device, s.output == Output::Clocked ? attributes.data() : nullptr))
        Log::Warning("Audio: resetting the output failed: " + s.deviceName);
}

void Audio::Sync() {
    AudioState& s = State();
    if (!s.device || s.output != Output::Clocked || !s.renderSamples) return;
    const double now = Time::UnscaledTime();
    if (now < s.clockBase) {  // the clock was reset
        s.clockBase = now;
        s.renderedFrames = 0;
    }
    // The target is computed from the base each time instead of adding rounded steps, so rounding
    // errors do not build up. At 144 frames per second the totals run 333, 667, 1000.
    const long long due = std::llround((now - s.clockBase) * ClockedRate);
    std::vector<float> chunk(4096);
    while (s.renderedFrames < due) {
        // Mono output means one float per frame, so the chunk size is also the frame limit. 10000
        // due frames are mixed as 4096, 4096 and 1808.
        const auto frames = static_cast<ALCsizei>(std::min<long long>(due - s.renderedFrames, static_cast<long long>(chunk.size())));
        s.renderSamples(s.device, chunk.data(), frames);
        if (s.capturing) s.capture.insert(s.capture.end(), chunk.begin(), chunk.begin() + frames);
        s.renderedFrames += frames;
    }
}

void Audio::StartCapture() {
    AudioState& s = State();
    // Mixes what was already due before capturing starts, so that older sound stays out of the
    // capture.
    Sync();
    s.capture.clear();
    s.capturing = s.device && s.output == Output::Clocked;
}

std::vector<float> Audio::TakeCapture() {
    AudioState& s = State();
    // Runs while capturing is still on, so the samples up to the present are included. On a real
    // device, or after Close, the result is empty.
    Sync();
    s.capturing = false;
    return std::exchange(s.capture, {});
}

// Close relies on these lists, so an object has to unregister before it is destroyed, or Close
// would call through a dangling pointer. Unregistering a pointer that is not listed has no effect.
void Audio::Register(AudioSource* source) { State().sources.push_back(source); }
void Audio::Unregister(AudioSource* source) { std::erase(State().sources, source); }
void Audio::Register(AudioClip* clip) { State().clips.push_back(clip); }
void Audio::Unregister(AudioClip* clip) { std::erase(State().clips, clip); }

}  // namespace Engine
