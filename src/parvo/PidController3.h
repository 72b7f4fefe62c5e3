#pragma once
// 3-vector PID controller: the scalar law on each component, with one shared derivative arming.

#include "engine/core/Math.h"
#include "parvo/PidLoop.h"

namespace Parvo {

class PidController3 : public PidLoop<Engine::Vector3> {
public:
    explicit PidController3(PidSettingsPtr settings) : PidLoop(std::move(settings)) {}

    Engine::Vector3 Update(const Engine::Vector3& x, const Engine::Vector3& r, float deltaTime) {
        return Step(r - x, deltaTime).Output();
    }
};

}  // namespace Parvo
