/*
 * Moves an object along a sine path around the position it had on its first step, giving a rigid
 * body both the position and the matching velocity.
 */
#include "game/PlatformMotion.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

void PlatformMotion::ManualFixedUpdate(float deltaTime) {
    if (!(period > 0.0f)) return;  // also false for NaN
    Engine::Transform& transform = GetTransform();
    if (!started) {
        start = transform.Position();
        started = true;
    }
    time += deltaTime;
    const double omega = 2.0 * Engine::Math::Pi / period;
    const Engine::Vector3 position = start + amplitude * static_cast<float>(std::sin(omega * time));
    // The time derivative of the position: amplitude 2 and period 4 give a top speed of about 3.14
    // while passing the start.
    const Engine::Vector3 velocity = amplitude * static_cast<float>(omega * std::cos(omega * time));
    if (auto* body = Owner().GetComponent<Engine::Rigidbody>()) {
        body->SetPosition(position);
        body->SetVelocity(velocity);
    } else {
        transform.SetPosition(position);
    }
}
