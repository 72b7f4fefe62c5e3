#pragma once
// Plays one clip picked at random from a list, with a random level, pitch and delay, through the
// running sound manager; by itself each time it becomes enabled, unless `manual`.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Parvo::HyperCasual {

class SoundPlayer final : public Engine::Component {
public:
    std::vector<std::string> clipNames;
    float volumeMin = 0.0f;  // dB
    float volumeMax = 0.0f;  // dB
    float pitchMin = 1.0f;
    float pitchMax = 1.0f;
    float delayMin = 0.0f;   // seconds
    float delayMax = 0.0f;   // seconds
    bool manual = false;

    template <class Archive>
    void Fields(Archive& ar) {
        ar("clipNames", clipNames);
        ar("volumeMin", volumeMin);
        ar("volumeMax", volumeMax);
        ar("pitchMin", pitchMin);
        ar("pitchMax", pitchMax);
        ar("delayMin", delayMin);
        ar("delayMax", delayMax);
        ar("manual", manual);
    }

    void OnEnable() override;
    // The channel index, or SoundManager::NoChannel when nothing played.
    int Play();
};

}  // namespace Parvo::HyperCasual
