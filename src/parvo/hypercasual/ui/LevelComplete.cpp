/*
 * Moves scale and alpha a fraction of the remaining way at each step. There is no timer: the
 * values stored in the images are the whole animation state, so Show must set the starting values
 * and ManualUpdate goes on from what it finds. Steps do nothing while the main image is disabled.
 */
#include "parvo/hypercasual/ui/LevelComplete.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Parvo::HyperCasual {
namespace {

void SetUniformScale(Engine::Image& image, float s) { image.GetTransform().SetLocalScale({s, s, 1.0f}); }
float UniformScale(const Engine::Image& image) { return image.GetTransform().LocalScale().x; }

}  // namespace

LevelComplete::LevelComplete() { SetHooks(Engine::Hook::Start | Engine::Hook::FrameStep); }

void LevelComplete::Show() {
    Engine::Image* m = main.Get();
    Engine::Image* b = back.Get();
    if (m) {
        m->SetEnabled(true);
        m->color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    if (b) b->color = {1.0f, 1.0f, 1.0f, 1.0f};
    if (animationEnabled) {
        if (m) SetUniformScale(*m, 0.0f);
        if (b) {
            SetUniformScale(*b, 0.0f);
            b->SetEnabled(true);
        }
    } else {
        if (b) b->SetEnabled(false);
        // An earlier animated run may have left the scale below full size.
        if (m) SetUniformScale(*m, 1.0f);
    }
}

void LevelComplete::Hide() {
    if (Engine::Image* m = main.Get()) m->SetEnabled(false);
    if (Engine::Image* b = back.Get()) b->SetEnabled(false);
}

void LevelComplete::OnFrameStep() {
    if (autoUpdate) ManualUpdate(Engine::Time::DeltaTime());
}

void LevelComplete::ManualUpdate(float deltaTime) {
    Engine::Image* m = main.Get();
    if (!m || !m->Enabled() || !animationEnabled) return;
    const float s = UniformScale(*m);
    // The exponential makes the result independent of the frame rate: at speed 16, a step of 1/60
    // s covers about 23% of the gap, and two half steps cover the same.
    SetUniformScale(*m, s + (1.0f - s) * (1.0f - std::exp(-mainScaleSpeed * deltaTime)));
    if (Engine::Image* b = back.Get()) {
        const float scale = UniformScale(*b);
        SetUniformScale(*b, scale + (backMaxScale - scale) * (1.0f - std::exp(-backScaleSpeed * deltaTime)));
        const float a = b->color.a;
        // Equals a · exp(−speed · deltaTime), so alpha nears zero without going below it.
        b->color = {1.0f, 1.0f, 1.0f, a - a * (1.0f - std::exp(-backAlphaDecaySpeed * deltaTime))};
    }
}

}  // namespace Parvo::HyperCasual
