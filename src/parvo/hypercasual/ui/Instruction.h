#pragma once
// The swipe hint: a finger that, once per period, eases from `start` to `end` while fading out,
// then jumps back and starts over.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace Parvo::HyperCasual {

class Instruction final : public Engine::Component {
public:
    // Designer settings.
    Engine::Vector2 start{0.0f};  // anchored positions of the finger (canvas units)
    Engine::Vector2 end{0.0f};
    float moveDuration = 1.0f;    // seconds per period
    Engine::Ref<Engine::GameObject> root;  // the object holding the hint
    Engine::Ref<Engine::Image> fingerImage;

    template <class Archive> void Fields(Archive& ar) {
        ar("start", start);
        ar("end", end);
        ar("moveDuration", moveDuration);
        ar("root", root);
        ar("fingerImage", fingerImage);
    }

    void Show();
    void Hide();
    void ManualUpdate(float deltaTime);
    bool Visible() const { return root && root->ActiveInHierarchy(); }

private:
    float time = 0.0f;
};

}  // namespace Parvo::HyperCasual
