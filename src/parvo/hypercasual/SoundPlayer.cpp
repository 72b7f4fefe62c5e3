/*
 * Draws clip, volume, pitch and delay independently for every call of Play(). Without a running
 * manager or with an empty list, it returns NoChannel before drawing anything.
 */
#include "parvo/hypercasual/SoundPlayer.h"

#include "engine/core/Random.h"
#include "parvo/hypercasual/SoundManager.h"


namespace Parvo::HyperCasual {

void SoundPlayer::OnEnable() {
    if (!manual) Play();
}

int SoundPlayer::Play() {
    SoundManager* manager = SoundManager::Instance();
    if (!manager || clipNames.empty()) return SoundManager::NoChannel;
    // The integer range has to exclude its upper bound, since size() is not a valid index.
    const std::string& name = clipNames[Engine::Random::Range(0, static_cast<int>(clipNames.size()))];
    const float volume = Engine::Random::Range(volumeMin, volumeMax);
    const float pitch = Engine::Random::Range(pitchMin, pitchMax);
    const float delay = Engine::Random::Range(delayMin, delayMax);
    return manager->PlaySe(name, volume, false, true, pitch, delay, false);
}

}  // namespace Parvo::HyperCasual
