/*
 * Plays sound effects on a pool of channels and music on a pair that takes turns, with clips from
 * one shared cache. ManualStart builds the channels and the cache; before it, and after Dispose,
 * play requests have no effect. A play call picks a channel, gets the clip from the cache and
 * hands it over with its volume and delay; ManualUpdate then advances loads, master fade and
 * channels, in that order. nextBgmChannelIndex is the music channel to be used next, so the
 * current piece belongs to the other one.
 */
#include "parvo/hypercasual/SoundManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"


namespace Parvo::HyperCasual {

namespace {

Engine::Ref<SoundManager>& RunningInstance() {
    static Engine::Ref<SoundManager> instance;
    return instance;
}

}  // namespace

SoundManager::SoundManager() = default;
SoundManager::~SoundManager() { Dispose(); }

SoundManager* SoundManager::Instance() { return RunningInstance().Get(); }

void SoundManager::ManualStart() {
    // A repeated start has to release the old channels first: seChannels is only appended to below
    // and would otherwise grow.
    Dispose();
    const auto makeChannel = [this](const std::string& name) {
        auto* object = Engine::GameObject::Create(name, &Owner());
        return std::make_unique<Channel>(object->AddComponent<Engine::AudioSource>());
    };
    bgmChannels[0] = makeChannel("BgmChannel0");
    bgmChannels[1] = makeChannel("BgmChannel1");
    // The channel count, root path and cache size are read only during this call, so later changes
    // to them wait for the next start.
    for (int i = 0; i < seChannelCount; ++i) seChannels.push_back(makeChannel("SeChannel" + std::to_string(i)));
    clipManager = std::make_unique<ClipManager>(assetRootPath, clipCacheSize);
    RunningInstance() = this;
}

void SoundManager::ManualUpdate(float deltaTime) {
    if (!clipManager) return;
    // Loads are polled before the channels step, so a clip that finishes loading in this frame can
    // also start in it.
    clipManager->ManualUpdate(deltaTime);

    // The duration stays set after the fade has ended, so the target is written again at each
    // update until SetMasterVolume clears it. Fading from 0 to -80 dB over 2 s, 0.5 s in gives t =
    // 0.25 and -20 dB.
    if (masterVolumeFadeDuration > 0.0f) {
        masterVolumeFadeTimer += deltaTime;
        const float t = std::clamp(masterVolumeFadeTimer / masterVolumeFadeDuration, 0.0f, 1.0f);
        masterVolume = masterVolumeFadeStart + (masterVolumeFadeTarget - masterVolumeFadeStart) * t;
    }

    for (auto& channel : seChannels) channel->ManualUpdate(deltaTime, masterVolume + seVolume, silenceDb);
    for (auto& channel : bgmChannels) channel->ManualUpdate(deltaTime, masterVolume + bgmVolume, silenceDb);

    // Reserved music starts once the previous piece has ended.
    if (bgmReserved && !bgmChannels[nextBgmChannelIndex]->Busy()) {
        // The index was flipped when the music was reserved: it now points at the old piece's
        // channel, and the other one holds the paused new piece, which starts at the next channel
        // update.
        bgmChannels[1 - nextBgmChannelIndex]->EndPause();
        bgmReserved = false;
    }
}

// Prefers the first channel already busy with this clip (only with stopSame), then the first idle
// one, then the busy one expected to end soonest, which is cut off. With all four busy and end
// times 4.0, ∞, 2.5 and 3.0, channel 2 is taken. If all of them loop, none can be taken and the
// result is NoChannel.
int SoundManager::PlaySe(const std::string& name, float volume, bool loop, bool stopSame, float pitch, float delay,
                         bool useNativeAudio) {
    if (!clipManager) return NoChannel;
    int sameIndex = -1, idleIndex = -1, soonestIndex = -1;
    double soonestEnd = std::numeric_limits<double>::infinity();  // never a looping channel
    for (int i = 0; i < static_cast<int>(seChannels.size()); ++i) {
        Channel& channel = *seChannels[i];
        if (channel.Busy()) {
            if (stopSame && channel.ClipName() == name) {
                channel.StopImmediately();
                sameIndex = i;
                break;
            }
            if (channel.EstimatedEndTime() < soonestEnd) {
                soonestEnd = channel.EstimatedEndTime();
                soonestIndex = i;
            }
        } else if (idleIndex < 0) {
            // The scan goes on after an idle channel is found, since a later one may hold the same
            // clip for stopSame.
            idleIndex = i;
        }
    }
    const int index = sameIndex >= 0 ? sameIndex : idleIndex >= 0 ? idleIndex : soonestIndex;
    if (index < 0) return NoChannel;
    auto clip = clipManager->Load(name, useNativeAudio);
    seChannels[index]->RequestPlay(std::move(clip), volume, seVolume + masterVolume, loop, pitch, delay, 0.0f, false,
                                   silenceDb, useNativeAudio);
    return index;
}

int SoundManager::PlaySeIfLouder(const std::string& name, float volume, float pitch, bool useNativeAudio) {
    if (!clipManager) return NoChannel;
    bool idleFound = false;
    int keptIndex = -1;
    float lowestVolume = 0.0f;
    for (int i = 0; i < static_cast<int>(seChannels.size()); ++i) {
        const Channel& channel = *seChannels[i];
        if (!channel.Busy()) {
            idleFound = true;
            break;
        }
        if (channel.ClipName() == name && (keptIndex < 0 || channel.Volume() < lowestVolume)) {
            keptIndex = i;
            lowestVolume = channel.Volume();
        }
    }
    // With no idle channel, the quietest copy of this clip gives way only to a strictly louder
    // request. With master -6, effects 0 and volume -10 the request stands at -16 dB: a copy at
    // -20 is replaced, one at -12 is not.
    if (!idleFound && (keptIndex < 0 || !(lowestVolume < masterVolume + seVolume + volume))) return NoChannel;

    std::optional<std::string> stoppedName;
    if (keptIndex >= 0) {
        stoppedName = seChannels[keptIndex]->ClipName();
        // Stopping the copy makes its channel idle, so PlaySe finds a place without cutting off
        // another sound.
        seChannels[keptIndex]->StopImmediately();
    }
    const int index = PlaySe(name, volume, false, false, pitch, 0.0f, useNativeAudio);
    if (stoppedName && !stoppedName->empty() && *stoppedName != name)
        Engine::Log::Info(fmt::format(" Play Overrite {}{} -> {}{} stopped={}", name, keptIndex, index, volume, *stoppedName));
    return index;
}

void SoundManager::PlayBgm(const std::string& name, float volume, bool loop, float fadeOutDuration,
                           float fadeInDuration, float overlapDuration, bool ignoreSame) {
    PlayBgmInternal(name, volume, loop, fadeOutDuration, fadeInDuration, overlapDuration, ignoreSame);
}

void SoundManager::ReserveBgm(const std::string& name, float volume, bool loop, float fadeInDuration, bool ignoreSame) {
    PlayBgmInternal(name, volume, loop, 0.0f, fadeInDuration, OverlapDurationUntilEnd, ignoreSame);
}

// The empty name stops or fades the current piece and flips the index without requesting a new
// one.
void SoundManager::StopBgm(float fadeDuration) { PlayBgmInternal("", 0.0f, false, fadeDuration, 0.0f, 0.0f, false); }

void SoundManager::PlayBgmInternal(const std::string& name, float volume, bool loop, float fadeOutDuration,
                                   float fadeInDuration, float overlapDuration, bool ignoreSame) {
    if (!clipManager) return;
    Channel& current = *bgmChannels[1 - nextBgmChannelIndex];
    if (ignoreSame && current.ClipName() == name) return;

    // The marker is minus infinity and must become 0 before the delay is computed below, or the
    // new piece would wait forever. The current piece plays on, and the new one is requested
    // paused.
    if (overlapDuration == OverlapDurationUntilEnd) {
        bgmReserved = true;
        overlapDuration = 0.0f;
        fadeOutDuration = 0.0f;
    } else {
        bgmReserved = false;
        if (current.Busy()) {
            current.Stop(fadeOutDuration, silenceDb);
        } else {
            // With nothing to fade out there is nothing to wait for or overlap. A negative overlap
            // still counts as a gap: -1 gives a delay of 1 s.
            fadeOutDuration = 0.0f;
            overlapDuration = std::min(overlapDuration, 0.0f);
        }
    }

    if (!name.empty()) {
        auto clip = clipManager->Load(name, false);
        // The delay lets the new piece begin before the old one has faded out: a fade-out of 2 s
        // with an overlap of 0.5 s starts it after 1.5 s.
        bgmChannels[nextBgmChannelIndex]->RequestPlay(std::move(clip), volume, bgmVolume + masterVolume, loop, 1.0f,
                                                      fadeOutDuration - overlapDuration, fadeInDuration, bgmReserved,
                                                      silenceDb, false);
    }
    nextBgmChannelIndex = 1 - nextBgmChannelIndex;
}

// Null for an index out of range, NoChannel included, so callers may pass on the result of a
// refused PlaySe.
SoundManager::Channel* SoundManager::SeAt(int index) {
    return index >= 0 && index < static_cast<int>(seChannels.size()) ? seChannels[index].get() : nullptr;
}

void SoundManager::StopSe(int channelIndex, float fadeDuration) {
    if (Channel* channel = SeAt(channelIndex)) channel->Stop(fadeDuration, silenceDb);
}

// Affects each channel holding the clip, not just the first; an idle channel has no clip name and
// matches nothing.
void SoundManager::StopSe(const std::string& name, float fadeDuration) {
    for (auto& channel : seChannels)
        if (channel->ClipName() == name) channel->Stop(fadeDuration, silenceDb);
}

void SoundManager::StopAllLoopSe() {
    for (auto& channel : seChannels)
        if (channel->Looping()) channel->StopImmediately();
}

void SoundManager::StopAllSe() {
    for (auto& channel : seChannels) channel->StopImmediately();
}

// Only the music gets the 0.5 s fade; sound effects are cut off in both cases.
void SoundManager::StopAll(bool immediately) {
    StopBgm(immediately ? 0.0f : 0.5f);
    StopAllSe();
}

void SoundManager::SetSePitch(int channelIndex, float pitch) {
    if (Channel* channel = SeAt(channelIndex)) channel->SetPitch(pitch);
}

// Replaces the channel's level before the master and effect volumes are added; it is applied at
// the next ManualUpdate.
void SoundManager::SetSeVolume(int channelIndex, float volume) {
    if (Channel* channel = SeAt(channelIndex)) channel->SetVolume(volume);
}

void SoundManager::FadeMasterVolume(float targetVolume, float duration) {
    // Starting from the present level lets a new fade take over from a running one without a jump.
    masterVolumeFadeStart = masterVolume;
    masterVolumeFadeTarget = targetVolume;
    masterVolumeFadeTimer = 0.0f;
    masterVolumeFadeDuration = std::max(duration, 0.0f);
    // A fade without duration is a jump; the per-frame fade only runs for a positive one.
    if (masterVolumeFadeDuration == 0.0f) masterVolume = targetVolume;
}

void SoundManager::SetMasterVolume(float value) {
    masterVolume = value;
    // Ends a running fade, which would otherwise overwrite the value at the next ManualUpdate.
    masterVolumeFadeDuration = 0.0f;
}

// Checks both channels, since during a cross-fade the old piece sounds on the other one. A piece
// still delayed, paused or loading does not count.
bool SoundManager::BgmPlaying() const {
    return (bgmChannels[0] && bgmChannels[0]->Playing()) || (bgmChannels[1] && bgmChannels[1]->Playing());
}

bool SoundManager::BgmLooping() const {
    const auto& current = bgmChannels[1 - nextBgmChannelIndex];
    return current && current->Playing() && current->Looping();
}

// The index flips at the request, so a reserved or delayed piece is named here before it is heard.
std::optional<std::string> SoundManager::BgmName() const {
    const auto& current = bgmChannels[1 - nextBgmChannelIndex];
    return current ? current->ClipName() : std::nullopt;
}

bool SoundManager::IsClipLoading(const std::string& name) const { return clipManager && clipManager->IsLoading(name); }

bool SoundManager::IsAnyClipLoading(const std::vector<std::string>& names) const {
    return std::any_of(names.begin(), names.end(), [this](const std::string& n) { return IsClipLoading(n); });
}

void SoundManager::Preload(const std::vector<std::string>& names, bool useNativeAudio) {
    for (const auto& name : names) Preload(name, useNativeAudio);
}

// No channel refers to a preloaded clip yet, so it may be evicted again while the cache is over
// its size.
void SoundManager::Preload(const std::string& name, bool useNativeAudio) {
    if (clipManager) clipManager->Load(name, useNativeAudio);
}

void SoundManager::UnloadUnused() {
    if (clipManager) clipManager->UnloadUnused();
}

void SoundManager::ResetAudioDevice() { Engine::Audio::ResetDevice(); }

// A value of 0.5 gives about -6 dB. The lowest float for 0 is finite, and FromDecibel turns it
// back into 0.
float SoundManager::ToDecibel(float value) {
    return value > 0.0f ? 20.0f * std::log10(value) : -std::numeric_limits<float>::max();
}

float SoundManager::FromDecibel(float decibel) { return std::pow(10.0f, decibel / 20.0f); }

// Channels stop before the cache is disposed, so they release their clips first. Repeated calls
// are harmless, as everything released is also cleared or null.
void SoundManager::Dispose() {
    for (auto& channel : seChannels) channel->StopImmediately();
    for (auto& channel : bgmChannels)
        if (channel) channel->StopImmediately();
    seChannels.clear();
    bgmChannels[0].reset();
    bgmChannels[1].reset();
    if (clipManager) clipManager->Dispose();
    clipManager.reset();
    bgmReserved = false;
}

void SoundManager::OnDestroy() {
    Dispose();
    // Leaves the entry alone when another manager has registered itself since.
    if (RunningInstance().Get() == this || !RunningInstance()) RunningInstance() = nullptr;
}

const SoundManager::Channel& SoundManager::SeChannel(int index) const {
    assert(index >= 0 && index < static_cast<int>(seChannels.size()));
    return *seChannels[index];
}

// Needs a started manager: the pointer is null before ManualStart and after Dispose, which also
// ends the life of a returned reference.
const SoundManager::Channel& SoundManager::BgmChannel(int index) const {
    assert(index == 0 || index == 1);
    return *bgmChannels[index];
}

}  // namespace Parvo::HyperCasual
