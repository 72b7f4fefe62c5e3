#pragma once

namespace Engine {

// How AddForce / AddTorque read their argument. Everything added is kept until the next
// Physics::Simulate(dt) and turned into a velocity change there:
//   Force          Δv = f · dt ÷ m        Δω = I⁻¹ τ dt
//   Acceleration   Δv = a · dt            Δω = α · dt       (mass and inertia ignored)
//   Impulse        Δv = j ÷ m             Δω = I⁻¹ L
//   VelocityChange Δv = v                 Δω = ω
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace Engine
