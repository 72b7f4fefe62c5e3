/*
 * Common base for the physics tests: helpers create scene objects, a stepping function advances
 * the simulation at a fixed rate, and a recorder component turns contact and trigger callbacks
 * into a list. A test usually builds its scene, attaches recorders, runs some steps, then counts
 * entries by kind or looks at the first and last. The helpers return raw pointers, which tests
 * must not use once the object has been destroyed and freed.
 */
#pragma once
// A fresh physics world per test, with helpers for a floor and simple bodies.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

class PhysicsTest : public EngineTest {
protected:
    // 120 steps make one simulated second, so Run(240) covers two.
    static constexpr float Step = 1.0f / 120.0f;

    static void Run(int steps, float dt = Step) {
        for (int i = 0; i < steps; ++i) Engine::Physics::Simulate(dt);
    }

    // A static 20 × 1 × 20 slab whose top face is at y = 0.
    static Engine::BoxCollider* Floor() {
        // No Rigidbody is added, which is what keeps the slab static.
        auto* floor = Engine::GameObject::Create("Floor");
        floor->GetTransform().SetLocalPosition({0.0f, -0.5f, 0.0f});
        auto* box = floor->AddComponent<Engine::BoxCollider>();
        box->SetSize({20.0f, 1.0f, 20.0f});
        return box;
    }

    static Engine::GameObject* Object(const std::string& name, const Engine::Vector3& position,
                                      Engine::GameObject* parent = nullptr) {
        auto* o = Engine::GameObject::Create(name, parent);
        // Set after parenting and in world space, so a parent's offset or scale does not shift the
        // object: x = 10 under a parent scaled by 2 still ends at 10.
        o->GetTransform().SetPosition(position);
        return o;
    }

    // A dynamic unit box (or of `size`) at `position`.
    static Engine::Rigidbody* Box(const std::string& name, const Engine::Vector3& position, float mass = 1.0f,
                                  const Engine::Vector3& size = Engine::Vector3(1.0f)) {
        auto* o = Object(name, position);
        // The size goes on the collider and the transform's scale stays untouched, so children
        // attached later inherit no scaling.
        o->AddComponent<Engine::BoxCollider>()->SetSize(size);
        auto* body = o->AddComponent<Engine::Rigidbody>();
        body->SetMass(mass);
        return body;
    }

    // Records every notice with the frame's step number.
    struct Recorder final : Engine::Component, Engine::ContactListener {
        struct Entry {
            std::string kind;  // "enter", "stay", "exit", "trigger enter", ...
            std::string other;
            // Left default-constructed for trigger notices, which carry only the other collider.
            Engine::Contact contact;
        };
        std::vector<Entry> entries;
        std::function<void(const Entry&)> onNotice;

        void Add(const char* kind, Engine::Collider& other, const Engine::Contact& contact = {}) {
            entries.push_back({kind, other.Owner().Name(), contact});
            // Runs after the entry is stored, so a handler that throws still leaves its notice
            // recorded. The reference points into the vector and may dangle once another entry is
            // added, so handlers must copy what they want to keep.
            if (onNotice) onNotice(entries.back());
        }
        void OnContactEnter(const Engine::Contact& c) override { Add("enter", *c.other, c); }
        void OnContactStay(const Engine::Contact& c) override { Add("stay", *c.other, c); }
        void OnContactExit(const Engine::Contact& c) override { Add("exit", *c.other, c); }
        void OnTriggerEnter(Engine::Collider& o) override { Add("trigger enter", o); }
        void OnTriggerStay(Engine::Collider& o) override { Add("trigger stay", o); }
        void OnTriggerExit(Engine::Collider& o) override { Add("trigger exit", o); }

        // Matches the whole string: "enter" does not count "trigger enter".
        int Count(const std::string& kind) const {
            int n = 0;
            for (const auto& e : entries) n += e.kind == kind;
            return n;
        }
    };
};
