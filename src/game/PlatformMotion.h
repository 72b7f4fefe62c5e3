#pragma once
// Moves a kinematic obstacle back and forth: position = start + amplitude · sin(2π · t / period).
// Its obstacle steps it, so it moves only while the level runs.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Rigidbody;
}

class PlatformMotion final : public Engine::Component {
public:
    // Designer settings.
    Engine::Vector3 amplitude{0.0f};  // largest offset from the start position (m)
    float period = 4.0f;              // seconds of one full swing; ≤ 0 or NaN: no motion

    template <class Archive> void Fields(Archive& ar) {
        ar("amplitude", amplitude);
        ar("period", period);
    }

    void ManualFixedUpdate(float deltaTime);

private:
    bool started = false;
    Engine::Vector3 start{0.0f};
    double time = 0.0;
};
