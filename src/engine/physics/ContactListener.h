#pragma once

namespace Engine {

class Collider;
struct Contact;

// Implemented by components that want contact and trigger notices. A notice goes to the
// enabled listeners on the touched collider's object and, when different, on the object of the
// body the collider belongs to. Notices are delivered after the solver, inside
// Physics::Simulate; handlers may change the world freely.
class ContactListener {
public:
    virtual ~ContactListener() = default;

    // First step a solid pair touches, then every later step while it touches, then once when
    // it stops touching. Pairs ended because a collider left the world send no exit.
    virtual void OnContactEnter(const Contact& contact) {}
    virtual void OnContactStay(const Contact& contact) {}
    virtual void OnContactExit(const Contact& contact) {}

    // The same for pairs where either collider is a trigger; `other` is the other collider.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
};

}  // namespace Engine
