/*
 * Caches audio clips by name and loads them asynchronously. The map clips finds an entry by name,
 * while the list rankedClips holds the same objects with the most recently requested first; an
 * entry must be in both or in neither, and its listNode ties the two together. Load() starts a
 * request and returns at once, and ManualUpdate() must then run repeatedly to pick up finished
 * requests and trim the cache. Entries that are referenced or still loading survive trimming, but
 * Dispose() drops everything.
 */
#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "parvo/hypercasual/SoundManager.h"

namespace Parvo::HyperCasual {

SoundManager::Clip::Clip(std::string name, std::shared_ptr<Engine::ResourceRequest> loadRequest, bool useNativeAudio)
    : loadRequest(std::move(loadRequest)), useNativeAudio(useNativeAudio), name(std::move(name)) {}

float SoundManager::Clip::Length() const { return loadedClip ? loadedClip->Length() : 0.0f; }

// A missing asset and an asset of another type both leave loadedClip empty and put the reason in
// exception; the dynamic cast yields null for the wrong type.
void SoundManager::Clip::ManualUpdate() {
    if (!Loading() || !loadRequest || !loadRequest->IsDone()) return;
    const auto& asset = loadRequest->Asset();
    if (!asset) {
        exception = "can't load asset name=" + name;
    } else if (auto audio = std::dynamic_pointer_cast<Engine::AudioClip>(asset)) {
        loadedClip = std::move(audio);
        return;
    } else {
        exception = "asset name=" + name + " is not an AudioClip: " + asset->TypeName();
    }
    Engine::Log::Error("SoundManager: " + *exception);
}

// Only a finished request with an asset has something to unload. A second call does nothing,
// because loadRequest is already empty.
void SoundManager::Clip::Dispose() {
    if (loadRequest && loadRequest->IsDone() && loadRequest->Asset()) Engine::Resources::Unload(loadRequest->Asset());
    loadRequest.reset();
    loadedClip.reset();
}

SoundManager::ClipManager::ClipManager(std::string root, int cacheSize)
    : cacheSize(cacheSize), rootPath(std::move(root)) {
    // "sounds" becomes "sounds/", while an empty root stays empty so that names are used as they
    // are.
    if (!rootPath.empty()) rootPath += "/";
}

SoundManager::ClipManager::~ClipManager() { Dispose(); }

std::shared_ptr<SoundManager::Clip> SoundManager::ClipManager::Load(const std::string& name, bool useNativeAudio) {
    if (auto it = clips.find(name); it != clips.end()) {
        // splice moves the node without copying it, so the stored listNode stays valid.
        rankedClips.splice(rankedClips.begin(), rankedClips, it->second->listNode);
        return it->second;
    }
    auto clip = std::make_shared<Clip>(name, Engine::Resources::LoadAsync(rootPath + name), useNativeAudio);
    clips.emplace(name, clip);
    rankedClips.push_front(clip);
    clip->listNode = rankedClips.begin();
    return clip;
}

void SoundManager::ClipManager::ManualUpdate(float) {
    for (const auto& clip : rankedClips) clip->ManualUpdate();
    // Least recently requested first; referenced or loading clips are passed over.
    for (auto it = rankedClips.end(); it != rankedClips.begin() && Count() > cacheSize;) {
        --it;
        // With cacheSize 2 and the order A, B, C, a referenced C is passed over, B is unloaded,
        // and the loop stops with A and C left.
        if ((*it)->ReferenceCount() < 1 && !(*it)->Loading()) {
            auto clip = *it;
            it = std::next(it);  // stays valid: only the erased node goes
            Unload(clip);
        }
    }
}

// The caller must pass its own shared_ptr, not the one stored in clips or rankedClips, since both
// are erased before Dispose() runs.
void SoundManager::ClipManager::Unload(const std::shared_ptr<Clip>& clip) {
    auto it = clips.find(clip->Name());
    // A clip unloaded earlier may have been replaced by a new one of the same name; its listNode
    // is then stale and must not be erased.
    if (it == clips.end() || it->second != clip) return;
    rankedClips.erase(clip->listNode);
    clips.erase(it);
    clip->Dispose();
}

// Candidates are collected first because Unload() erases from the list being walked.
void SoundManager::ClipManager::UnloadUnused() {
    std::vector<std::shared_ptr<Clip>> unused;
    for (const auto& clip : rankedClips)
        if (!clip->Referenced() && !clip->Loading()) unused.push_back(clip);
    for (const auto& clip : unused) Unload(clip);
}

void SoundManager::ClipManager::TryUnload(const std::string& name) {
    auto it = clips.find(name);
    if (it == clips.end()) return;
    auto clip = it->second;
    // Gives back one reference. A clip that is still loading stays cached and is left to a later
    // ManualUpdate() or UnloadUnused().
    clip->Release();
    if (!clip->Referenced() && !clip->Loading()) Unload(clip);
}

bool SoundManager::ClipManager::IsLoading(const std::string& name) const {
    auto it = clips.find(name);
    return it != clips.end() && it->second->Loading();
}

// 0 can mean an unknown name, a clip still loading or a failed load.
float SoundManager::ClipManager::GetClipLength(const std::string& name) const {
    auto it = clips.find(name);
    return it != clips.end() ? it->second->Length() : 0.0f;
}

void SoundManager::ClipManager::Dispose() {
    for (const auto& clip : rankedClips) clip->Dispose();
    rankedClips.clear();
    clips.clear();
}

std::vector<std::string> SoundManager::ClipManager::RankedNames() const {
    std::vector<std::string> names;
    for (const auto& clip : rankedClips) names.push_back(clip->Name());
    return names;
}

}  // namespace Parvo::HyperCasual
