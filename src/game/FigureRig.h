#pragma once
// The ten named body parts of a humanoid figure, under the names its template gives them. The
// enemy's parts are EnemyParts and the player's are rigid bodies; both read, list and report
// them the same way.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

template <class Part>
class FigureRig {
public:
    static constexpr std::size_t SlotCount = 10;
    // Template member names, in slot order: hips first, then the head, legs and arms.
    static constexpr std::array<const char*, SlotCount> SlotNames = {
        "hips", "head", "upperLegL", "upperLegR", "lowerLegL", "lowerLegR", "upperArmL", "upperArmR",
        "lowerArmL", "lowerArmR"};

    Engine::Ref<Part> hips, head, upperLegL, upperLegR, lowerLegL, lowerLegR, upperArmL, upperArmR, lowerArmL,
        lowerArmR;

    template <class Archive> void RigFields(Archive& ar) {
        const auto slots = Slots();
        for (std::size_t i = 0; i < SlotCount; ++i) ar(SlotNames[i], *slots[i]);
    }

    // The slots in SlotNames order.
    std::array<Engine::Ref<Part>*, SlotCount> Slots() {
        return {&hips, &head, &upperLegL, &upperLegR, &lowerLegL, &lowerLegR, &upperArmL, &upperArmR, &lowerArmL,
                &lowerArmR};
    }
    std::array<const Engine::Ref<Part>*, SlotCount> Slots() const {
        return {&hips, &head, &upperLegL, &upperLegR, &lowerLegL, &lowerLegR, &upperArmL, &upperArmR, &lowerArmL,
                &lowerArmR};
    }

    // The world centre of mass of each part present, in slot order.
    void CollectRigPoints(std::vector<Engine::Vector3>& points) const {
        for (const Engine::Ref<Part>* slot : Slots())
            if (*slot) points.push_back((*slot)->WorldCenterOfMass());
    }

    // The names of the slots left empty, comma-separated ("" when every part is there).
    std::string MissingParts() const {
        std::string missing;
        const auto slots = Slots();
        for (std::size_t i = 0; i < SlotCount; ++i)
            if (!*slots[i]) missing += std::string(missing.empty() ? "" : ", ") + SlotNames[i];
        return missing;
    }
};
