#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "parvo/hypercasual/SoundManager.h"

namespace Parvo::HyperCasual {

SoundManager::Channel::Channel(Engine::AudioSource* source) : source(source) {}

std::optional<std::string> SoundManager::Channel::ClipName() const {
    if (!clip) return std::nullopt;
    return clip->Name();
}

float SoundManager::Channel::Time() const { return source ? source->Time() : 0.0f; }
bool SoundManager::Channel::Looping() const { return source && source->Loop(); }

void SoundManager::Channel::RequestPlay(std::shared_ptr<Clip> newClip, float baseVolumeDb, float volumeModifier,
                                        bool loop, float pitch, float startDelay, float fadeDuration,
                                        bool startWithPaused, float silenceDb, bool useNativeAudio) {
    if (!newClip || newClip->Exception()) return;
    StopImmediately();
    baseVolume = std::min(baseVolumeDb, 0.0f);
    volume = baseVolume;
    if (source) {
        source->SetLoop(loop);
        source->SetPitch(pitch);
    }
    clip = std::move(newClip);
    clip->Refer();
    playRequested = true;

    // A fade-in rises from silence to the piece's own level, not to full level.
    if (fadeDuration == 0.0f || !(baseVolume > silenceDb)) {
        fadeSpeed = 0.0f;
        fadedVolume = baseVolumeDb;
    } else {
        fadeSpeed = (baseVolume - silenceDb) / fadeDuration;
        fadedVolume = silenceDb;
    }
    if (source) source->SetVolume(FromDecibel(fadedVolume + volumeModifier));

    delay = startDelay;
    paused = startWithPaused;
    // An immediate play of a loaded clip starts within this call.
    ManualUpdate(0.0f, volumeModifier, silenceDb);

    estimatedEndTime = loop ? std::numeric_limits<double>::infinity()
                            : Engine::Time::UnscaledTime() + static_cast<double>(clip->Length());
}

void SoundManager::Channel::ManualUpdate(float deltaTime, float volumeModifier, float silenceDb) {
    if (paused) return;
    if (playRequested) {
        const float before = delay;
        delay -= deltaTime;
        if (before > 0.0f || clip->Loading()) return;
        playRequested = false;
        if (clip->LoadedClip() && source) {
            source->SetClip(clip->LoadedClip());
            source->Play();
            playing = true;
        }
    }
    if (!playing) return;

    if (fadeSpeed > 0.0f) {
        fadedVolume = std::min(fadedVolume + fadeSpeed * deltaTime, baseVolume);
        if (fadedVolume >= baseVolume) fadeSpeed = 0.0f;
    } else if (fadeSpeed < 0.0f) {
        fadedVolume = std::clamp(fadedVolume + fadeSpeed * deltaTime, silenceDb, 0.0f);
        if (fadedVolume <= silenceDb) {
            StopImmediately();
            return;
        }
    }

    if (!source) {
        StopImmediately();
        return;
    }
    if (source->IsPlaying()) {
        lastTime = source->Time();
        const float effective = fadedVolume + volumeModifier;
        if (effective != volume) {
            volume = effective;
            source->SetVolume(FromDecibel(volume));
        }
        // Seen playing counts as started even at position 0: a clip shorter than a frame may end
        // before its position is ever seen above 0, and must still free the channel.
        actuallyStarted = true;
    } else if (actuallyStarted) {
        if (source->Loop()) {
            // The output was reset under it: resume where it was.
            source->SetTime(lastTime);
            source->Play();
        } else {
            StopImmediately();
        }
    }
}

void SoundManager::Channel::StopImmediately() {
    if (source) source->Stop();
    if (clip) {
        clip->Release();
        clip.reset();
    }
    playRequested = false;
    actuallyStarted = false;
    playing = false;
}

void SoundManager::Channel::Stop(float fadeDuration, float silenceDb) {
    // No time to fade, or nothing to fade down from: a fade could never reach the silence level.
    if (!(fadeDuration > 0.0f) || !(baseVolume > silenceDb)) {
        StopImmediately();
        return;
    }
    fadeSpeed = (silenceDb - baseVolume) / fadeDuration;
}

void SoundManager::Channel::SetPitch(float pitch) {
    if (source) source->SetPitch(pitch);
}

void SoundManager::Channel::SetVolume(float volumeDb) { fadedVolume = volumeDb; }

}  // namespace Parvo::HyperCasual
