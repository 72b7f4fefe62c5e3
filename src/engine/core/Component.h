#pragma once
// Base of everything attached to a game object. Designer data lives in public fields listed by a
// `Fields` function; run-time state is private and starts fresh in every copy.
//
// Most components are stepped by their owner (ManualStart / ManualUpdate / ManualFixedUpdate).
// The few the engine calls declare which hooks they want with SetHooks in their constructor.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class Transform;
class Coroutine;
class RoutineHandle;

namespace Hook {
enum : std::uint32_t {
    None = 0,
    Start = 1u << 0,        // once, before the first frame step after creation
    FrameStep = 1u << 1,    // every frame, after the physics steps
    PhysicsStep = 1u << 2,  // while the accumulated frame time covers the fixed step
};
}

class Component : public Object {
public:
    ~Component() override;

    GameObject& Owner() const { return *gameObject; }
    GameObject* GetGameObject() const { return gameObject; }
    Transform& GetTransform() const;

    // Independent of the object's activity; a disabled component is still found by searches.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on an active object in the world.
    bool IsActiveAndEnabled() const;

    std::uint32_t Hooks() const { return hooks; }

    // Runs `routine` until its first wait, then once per frame as its waits allow. The routine
    // ends when this component is destroyed.
    RoutineHandle StartCoroutine(Coroutine routine);
    void StopAllCoroutines();

    // Engine hooks. OnEnable and OnDisable follow IsActiveAndEnabled() of live (non-template)
    // components, including creation and destruction.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnFrameStep() {}
    virtual void OnPhysicsStep() {}
    virtual void OnDestroy() {}

protected:
    Component() = default;
    void SetHooks(std::uint32_t mask) { hooks = mask; }

private:
    friend class GameObject;
    friend class World;
    friend class TemplateBuilder;

    GameObject* gameObject = nullptr;
    std::uint32_t hooks = Hook::None;
    bool enabled = true;  // designer field of every component ("enabled" in templates)
    bool started = false;
    bool effectiveEnabled = false;  // last state announced through OnEnable / OnDisable
};

}  // namespace Engine
