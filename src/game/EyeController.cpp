/*
 * Steers a simulated eyeball toward a point with torques and runs the blink cycle of the lid.
 * ManualStart has to come first, since the fixed update does nothing without the controller made
 * there. The blink state is the closing flag plus the current top angle, which UpdateLid advances
 * each frame and the immediate open and close calls overwrite. An eye given a main eye runs no
 * blink of its own and only shows that eye's mesh.
 */
#include "game/EyeController.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"

void EyeController::ManualStart(EyeController* main) {
    mainEye = Engine::Ref<EyeController>(main);
    eyeBallPid = std::make_unique<Parvo::PidControllerRotation>(eyeBallPidSettings, Engine::Math::Identity());
    if (eyeBall) {
        eyeBall->SetMaxAngularVelocity(EyeBallMaxAngularVelocity);
        JoinEyeBall();
    }
    if (!main) {
        // 16-bit indices bound the division from above; below 2 there is no ring to build.
        const int division = std::clamp(eyeLidMeshDivision, EyeLid::MinMeshDivision, EyeLid::MaxMeshDivision);
        if (division != eyeLidMeshDivision) {
            Engine::Log::Warning("EyeController \"" + Owner().Name() + "\": eyeLidMeshDivision " +
                                 std::to_string(eyeLidMeshDivision) + " is outside [" +
                                 std::to_string(EyeLid::MinMeshDivision) + ", " +
                                 std::to_string(EyeLid::MaxMeshDivision) + "]; using " + std::to_string(division));
        }
        eyeLid = std::make_unique<EyeLid>(division, eyeLidMeshFilter.Get());
    }
    eyeLidOpenAngleTopCurrent = eyeLidOpenAngleTop;
    if (iris) initialIrisScale = iris->LocalScale();
}

// A joint already on the eyeball's object is kept. The search for a body starts above the eye, and
// finding the eyeball itself adds no joint, as a body cannot be jointed to itself.
void EyeController::JoinEyeBall() {
    if (eyeBall->Owner().GetComponent<Engine::Joint>()) return;
    Engine::GameObject* above = Owner().Parent();
    Engine::Rigidbody* socket = above ? above->GetComponentInParent<Engine::Rigidbody>() : nullptr;
    if (!socket || socket == eyeBall.Get()) return;
    auto* joint = eyeBall->Owner().AddComponent<Engine::Joint>();
    joint->SetConnectedBody(socket);
}

void EyeController::ManualFixedUpdate(float deltaTime, const Engine::Vector3& target) {
    if (!eyeBall || !eyeBallPid) return;
    const Engine::Transform& eye = GetTransform();
    // The fixed point is in the eye's frame, so its world position is worked out anew each step
    // and follows the head.
    const Engine::Vector3 lookAt = fixedRelativeTarget ? eye.TransformPoint(*fixedRelativeTarget) : target;
    const Engine::Quaternion goal = Engine::Math::LookRotation(lookAt - eyeBall->Position(), eye.Up());
    const Engine::Vector3 torque = eyeBallPid->Update(eyeBall->Rotation(), goal, deltaTime, 1.0f);
    eyeBall->AddTorque(torque, Engine::ForceMode::Acceleration);
}

void EyeController::ManualUpdate(float deltaTime) {
    if (mainEye) {
        // Fetched every frame, so the eyes may start in either order.
        if (eyeLidMeshFilter) eyeLidMeshFilter->SetSharedMesh(mainEye->EyeLidMesh());
        return;
    }
    if (!eyeLid) return;
    UpdateLid(deltaTime);
    // The width is measured from the lower edge: 90 - (-90) = 180 degrees when open, 0 when shut.
    eyeLid->UpdateMesh(eyeLidOpenAngleTopCurrent - eyeLidOpenAngleBottom, eyeLidOpenAngleBottom);
}

void EyeController::UpdateLid(float deltaTime) {
    if (closing) {
        eyeLidOpenAngleTopCurrent -= blinkSpeed * deltaTime;
        if (eyeLidOpenAngleTopCurrent < eyeLidOpenAngleBottom) {
            eyeLidOpenAngleTopCurrent = eyeLidOpenAngleBottom;
            closing = false;  // shut: the lid reopens from the next frame on
        }
    } else if (eyeLidOpenAngleTopCurrent >= eyeLidOpenAngleTop) {
        // A chance per frame, rolled only while fully open: 1 blink per second at a 1/60 s step
        // gives about 0.017.
        if (Engine::Random::Value() < blinkFrequency * deltaTime) closing = true;
    } else {
        // Stopping exactly at the top lets the next frame roll for a blink again.
        eyeLidOpenAngleTopCurrent = std::min(eyeLidOpenAngleTopCurrent + blinkSpeed * deltaTime, eyeLidOpenAngleTop);
    }
}

// Scales from the size stored at start, so repeated calls do not compound; z keeps its starting
// value.
void EyeController::SetIrisScale(float scale) {
    if (!iris) return;
    iris->SetLocalScale(
        Engine::Vector3(initialIrisScale.x * scale, initialIrisScale.y * scale, initialIrisScale.z));
}

void EyeController::OpenImmediately() {
    closing = false;
    eyeLidOpenAngleTopCurrent = eyeLidOpenAngleTop;
}

void EyeController::CloseImmediately() {
    closing = true;
    // One degree above the bottom, so the next closing step passes the edge and clears the flag.
    eyeLidOpenAngleTopCurrent = eyeLidOpenAngleBottom + 1.0f;
}

void EyeController::SetEyeLidOpenAngles(float top, float bottom) {
    eyeLidOpenAngleTop = top;
    eyeLidOpenAngleBottom = bottom;
}

std::shared_ptr<Engine::Mesh> EyeController::EyeLidMesh() const { return eyeLid ? eyeLid->Mesh() : nullptr; }
