#pragma once
// Sound effects and music on a fixed set of channels, each an engine audio source, with a cache of
// clips loaded asynchronously by name and evicted least-recently-used. Every volume is in decibels:
// 0 dB is full level; the silence level counts as off. The system service steps it every frame.

#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class AudioClip;
class AudioSource;
class ResourceRequest;
}  // namespace Engine

namespace Parvo::HyperCasual {

class SoundManager final : public Engine::Component {
public:
    class Clip;
    class Channel;
    class ClipManager;

    // Returned by PlaySe and PlaySeIfLouder when nothing was played.
    static constexpr int NoChannel = -2147483647;
    // As an overlap, makes the new music wait until the current piece ends.
    static constexpr float OverlapDurationUntilEnd = -std::numeric_limits<float>::infinity();

    // Designer settings (scene data).
    int seChannelCount = 4;
    float masterVolume = 0.0f;          // dB, added to every channel
    float bgmVolume = 0.0f;             // dB, added to the music channels
    float seVolume = 0.0f;              // dB, added to the sound-effect channels
    std::string assetRootPath = "Sounds";  // resource folder of the clips
    float silenceDb = -80.0f;           // dB: fades end here, fade-ins start here
    int clipCacheSize = 32;             // cached clips above which unreferenced ones are evicted

    template <class Archive>
    void Fields(Archive& ar) {
        ar("seChannelCount", seChannelCount);
        ar("masterVolume", masterVolume);
        ar("bgmVolume", bgmVolume);
        ar("seVolume", seVolume);
        ar("assetRootPath", assetRootPath);
        ar("silenceDb", silenceDb);
        ar("clipCacheSize", clipCacheSize);
    }

    SoundManager();
    ~SoundManager() override;

    // The running manager: set by ManualStart, cleared when the manager is destroyed.
    static SoundManager* Instance();

    void ManualStart();
    // `deltaTime`: unscaled, capped frame time (seconds).
    void ManualUpdate(float deltaTime);

    int PlaySe(const std::string& name, float volume = 0.0f, bool loop = false, bool stopSame = false,
               float pitch = 1.0f, float delay = 0.0f, bool useNativeAudio = false);
    // Plays unless the same clip already sounds at least as loud on every busy channel.
    int PlaySeIfLouder(const std::string& name, float volume, float pitch = 1.0f, bool useNativeAudio = false);

    void PlayBgm(const std::string& name, float volume, bool loop, float fadeOutDuration, float fadeInDuration,
                 float overlapDuration, bool ignoreSame);
    // Queues music to start when the current piece ends.
    void ReserveBgm(const std::string& name, float volume, bool loop, float fadeInDuration, bool ignoreSame);
    void StopBgm(float fadeDuration);

    void StopSe(int channelIndex, float fadeDuration);
    void StopSe(const std::string& name, float fadeDuration);
    void StopAllLoopSe();
    void StopAllSe();
    void StopAll(bool immediately);
    // Out-of-range indices are ignored.
    void SetSePitch(int channelIndex, float pitch);
    void SetSeVolume(int channelIndex, float volume);

    // Linear fade of the master volume (dB) over `duration` seconds; it holds the target until
    // the master volume is set or another fade starts.
    void FadeMasterVolume(float targetVolume, float duration);
    float MasterVolume() const { return masterVolume; }
    void SetMasterVolume(float value);
    float SeVolume() const { return seVolume; }
    void SetSeVolume(float value) { seVolume = value; }
    float BgmVolume() const { return bgmVolume; }
    void SetBgmVolume(float value) { bgmVolume = value; }

    float SilenceThresholdDb() const { return silenceDb; }
    bool BgmPlaying() const;
    bool BgmLooping() const;
    // The current music clip's name, none when no music is set.
    std::optional<std::string> BgmName() const;

    bool IsClipLoading(const std::string& name) const;
    bool IsAnyClipLoading(const std::vector<std::string>& names) const;
    void Preload(const std::vector<std::string>& names, bool useNativeAudio = false);
    void Preload(const std::string& name, bool useNativeAudio = false);
    void UnloadUnused();
    // Restarts the audio output (after advertisements); looping channels resume where they were.
    void ResetAudioDevice();

    // 20·log10(value), or the lowest float for value ≤ 0.
    static float ToDecibel(float value);
    static float FromDecibel(float decibel);

    // Releases every channel and clip; also done when the manager is destroyed.
    void Dispose();
    void OnDestroy() override;

    // Inspection (debug views and tests).
    int SeChannelCount() const { return static_cast<int>(seChannels.size()); }
    const Channel& SeChannel(int index) const;
    const Channel& BgmChannel(int index) const;
    int NextBgmChannelIndex() const { return nextBgmChannelIndex; }
    const ClipManager* Clips() const { return clipManager.get(); }

private:
    void PlayBgmInternal(const std::string& name, float volume, bool loop, float fadeOutDuration,
                         float fadeInDuration, float overlapDuration, bool ignoreSame);
    Channel* SeAt(int index);

    // Run-time state.
    std::vector<std::unique_ptr<Channel>> seChannels;
    std::unique_ptr<Channel> bgmChannels[2];
    int nextBgmChannelIndex = 0;
    std::unique_ptr<ClipManager> clipManager;
    bool bgmReserved = false;
    float masterVolumeFadeStart = 0.0f;
    float masterVolumeFadeDuration = 0.0f;
    float masterVolumeFadeTarget = 0.0f;
    float masterVolumeFadeTimer = 0.0f;
};

// A clip in the cache: loading, loaded, or failed.
class SoundManager::Clip {
public:
    Clip(std::string name, std::shared_ptr<Engine::ResourceRequest> loadRequest, bool useNativeAudio);

    const std::string& Name() const { return name; }
    // The load failure, none while loading or once loaded.
    const std::optional<std::string>& Exception() const { return exception; }
    const std::shared_ptr<Engine::AudioClip>& LoadedClip() const { return loadedClip; }
    bool UseNativeAudio() const { return useNativeAudio; }
    // Seconds; 0 until loaded.
    float Length() const;
    bool Loading() const { return !loadedClip && !exception; }
    bool Referenced() const { return referenceCount > 0; }
    int ReferenceCount() const { return referenceCount; }
    void Refer() { ++referenceCount; }
    void Release() { --referenceCount; }

    // Completes the load once the resource request is done; a failure is kept and logged.
    void ManualUpdate();
    // Unloads the loaded asset and drops the request.
    void Dispose();

private:
    friend class ClipManager;
    int referenceCount = 0;
    std::shared_ptr<Engine::ResourceRequest> loadRequest;
    bool useNativeAudio = false;  // recorded only
    std::string name;
    std::optional<std::string> exception;
    std::list<std::shared_ptr<Clip>>::iterator listNode;
    std::shared_ptr<Engine::AudioClip> loadedClip;
};

// One engine audio source with a requested volume, an optional fade and a start delay.
class SoundManager::Channel {
public:
    explicit Channel(Engine::AudioSource* source);

    bool Playing() const { return playing; }
    const std::shared_ptr<Clip>& GetClip() const { return clip; }
    // The requested volume (dB, at most 0).
    float BaseVolume() const { return baseVolume; }
    // The volume last applied (dB): fade and modifier included.
    float Volume() const { return volume; }
    // On the unscaled engine clock (seconds); +∞ for a looping clip.
    double EstimatedEndTime() const { return estimatedEndTime; }
    bool Busy() const { return playRequested || playing; }
    std::optional<std::string> ClipName() const;
    float Time() const;
    bool Looping() const;
    bool Paused() const { return paused; }

    void RequestPlay(std::shared_ptr<Clip> clip, float baseVolume, float volumeModifier, bool loop, float pitch,
                     float delay, float fadeDuration, bool startWithPaused, float silenceDb, bool useNativeAudio);
    void ManualUpdate(float deltaTime, float volumeModifier, float silenceDb);
    void StopImmediately();
    // Fades down to the silence level, then stops.
    void Stop(float fadeDuration, float silenceDb);
    void SetPitch(float pitch);
    void SetVolume(float volume);
    void EndPause() { paused = false; }

private:
    std::shared_ptr<Clip> clip;
    float baseVolume = 0.0f;
    float volume = 0.0f;
    double estimatedEndTime = 0.0;
    Engine::Ref<Engine::AudioSource> source;
    bool playing = false;
    bool playRequested = false;
    bool actuallyStarted = false;
    float delay = 0.0f;
    float fadeSpeed = 0.0f;  // dB per second; 0 = no fade
    float fadedVolume = 0.0f;  // dB, before the modifier
    bool paused = false;
    float lastTime = 0.0f;   // last known play position (s)
};

// The clip cache: clips by name and a recency list, most recently requested first.
class SoundManager::ClipManager {
public:
    // "/" is appended to a non-empty root path.
    ClipManager(std::string rootPath, int cacheSize);
    ~ClipManager();

    // A cached clip moves to the front; a new one starts loading.
    std::shared_ptr<Clip> Load(const std::string& name, bool useNativeAudio);
    // Polls the loads, then evicts unreferenced, loaded clips from the back while over size.
    void ManualUpdate(float deltaTime);
    void Unload(const std::shared_ptr<Clip>& clip);
    void UnloadUnused();
    void TryUnload(const std::string& name);
    bool IsLoading(const std::string& name) const;
    float GetClipLength(const std::string& name) const;
    void Dispose();
    int Count() const { return static_cast<int>(clips.size()); }
    // Names from the most to the least recently requested.
    std::vector<std::string> RankedNames() const;

private:
    std::unordered_map<std::string, std::shared_ptr<Clip>> clips;
    std::list<std::shared_ptr<Clip>> rankedClips;
    int cacheSize = 32;
    std::string rootPath;
};

}  // namespace Parvo::HyperCasual
