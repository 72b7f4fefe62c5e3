// Contact and trigger bookkeeping: pairs read from Bullet's manifolds after the solver, then
// notices delivered from a list, so handlers may change the world freely.

#include <algorithm>
#include <exception>
#include <typeinfo>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/ArticulatedBody.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

using BulletMath::FromBt;

namespace {

enum class Phase { Enter, Stay, Exit };

struct Notice {
    std::uint64_t key = 0;
    Phase phase = Phase::Enter;
    bool trigger = false;
    Ref<Collider> a, b;
    Ref<PhysicsBody> aBody, bBody;
    std::vector<Contact::Point> points;  // normals toward a
    Vector3 relativeVelocity{0.0f};      // b minus a
};

// Whether components of this dynamic type are listeners: a failing cross-cast is slow, and most
// components on a touched object (transforms, colliders, bodies) are not listeners.
bool IsListenerType(const Component& component) {
    static std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info& type = typeid(component);
    // By address first: one program has one type_info per type, and comparing them by value
    // compares their names.
    for (const auto& [t, listener] : known)
        if (t == &type) return listener;
    for (const auto& [t, listener] : known)
        if (*t == type) return listener;
    const bool listener = dynamic_cast<const ContactListener*>(&component) != nullptr;
    known.emplace_back(&type, listener);
    return listener;
}

// The listener components of `object`, as handles: a handler may destroy any of them.
void AppendListeners(GameObject* object, std::vector<Ref<Component>>& out) {
    if (!object) return;
    for (const auto& c : object->Components())
        if (IsListenerType(*c)) out.emplace_back(c.get());
}

// Calls `call` on a listener, guarding the step against its failures.
template <class Call>
void CallGuarded(Component& listener, Call&& call) {
    try {
        call(*dynamic_cast<ContactListener*>(&listener));
    } catch (const std::exception& e) {
        Log::Exception(std::string("contact handler on ") + listener.Owner().Name() + ": " + e.what());
    } catch (...) {
        Log::Exception("contact handler on " + listener.Owner().Name() + ": unknown exception");
    }
}

bool HasListeners(const GameObject* object) {
    if (!object) return false;
    for (const auto& c : object->Components())
        if (IsListenerType(*c)) return true;
    return false;
}

// Whether anything hears notices about this collider (its object or its body's object).
bool Heard(const Collider* collider, const PhysicsBody* body) {
    return collider && (HasListeners(collider->GetGameObject()) || (body && HasListeners(body->GetGameObject())));
}

bool Live(const Ref<Collider>& c) { return c && c->IsActiveAndEnabled(); }

}  // namespace

void PhysicsWorld::ForgetPairs(const Collider& collider) {
    std::erase_if(pairs, [&](const auto& entry) {
        return entry.second.a.Target() == &collider || entry.second.b.Target() == &collider;
    });
}

Vector3 PhysicsWorld::StepPointVelocity(const Collider* collider, const Vector3& point) const {
    const PhysicsBody* body = collider ? collider->body : nullptr;
    if (!body || !body->IsSimulated()) return Vector3(0.0f);
    const Transform& t = body->GetTransform();
    const Vector3 com = t.Position() + t.Rotation() * body->comFrame.position;
    return body->stepVelocity + glm::cross(body->stepAngularVelocity, point - com);
}

void PhysicsWorld::GatherPairs() {
    for (auto& [key, pair] : pairs) {
        pair.touched = false;
        pair.points.clear();
    }
    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* objectA = manifold->getBody0();
        const btCollisionObject* objectB = manifold->getBody1();
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            Collider* ca = ColliderOf(objectA, p.m_index0);
            Collider* cb = ColliderOf(objectB, p.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const bool trigger = ca->isTrigger || cb->isTrigger;
            if (p.getDistance() > (trigger ? 0.0f : Physics::ContactOffset)) continue;
            // Bullet's normal points from B toward A; store it toward the lower id.
            Vector3 normal = Math::Normalize(FromBt(p.m_normalWorldOnB));
            if (ca->id > cb->id) {
                std::swap(ca, cb);
                normal = -normal;
            }
            const std::uint64_t key = (std::uint64_t(ca->id) << 32) | cb->id;
            PairState& pair = pairs[key];
            if (!pair.a) {
                pair.a = Ref<Collider>(ca);
                pair.b = Ref<Collider>(cb);
            }
            if (!pair.touched) {
                if (pair.aBody.Target() != ca->body) pair.aBody = Ref<PhysicsBody>(ca->body);
                if (pair.bBody.Target() != cb->body) pair.bBody = Ref<PhysicsBody>(cb->body);
                pair.trigger = trigger;
                pair.touched = true;
            }
            const Vector3 point = (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
            pair.points.push_back({point, normal, p.getDistance()});
        }
    }
}

void PhysicsWorld::Deliver() {
    // Build the whole list first: handlers may add or remove colliders and end pairs.
    std::vector<Notice> notices;
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairState& pair = it->second;
        if (!pair.touched && !pair.active) {
            it = pairs.erase(it);
            continue;
        }
        const Phase phase = !pair.touched ? Phase::Exit : pair.active ? Phase::Stay : Phase::Enter;
        pair.active = pair.touched;
        // Pairs nobody listens to are only tracked.
        if (!Heard(pair.a.Get(), pair.aBody.Get()) && !Heard(pair.b.Get(), pair.bBody.Get())) {
            it = pair.touched ? std::next(it) : pairs.erase(it);
            continue;
        }
        Notice n;
        n.key = it->first;
        n.phase = phase;
        n.trigger = pair.trigger;
        n.a = pair.a;
        n.b = pair.b;
        n.aBody = pair.aBody;
        n.bBody = pair.bBody;
        n.points = std::move(pair.points);  // refilled by the next step's gathering
        if (!n.points.empty() && !n.trigger) {
            const Vector3 at = n.points.front().point;
            n.relativeVelocity = StepPointVelocity(pair.b.Get(), at) - StepPointVelocity(pair.a.Get(), at);
        }
        notices.push_back(std::move(n));
        it = pair.touched ? std::next(it) : pairs.erase(it);
    }
    std::sort(notices.begin(), notices.end(), [](const Notice& x, const Notice& y) { return x.key < y.key; });

    delivering = true;
    std::vector<Ref<Component>> listeners;
    for (const Notice& n : notices) {
        // Each side in turn: the receiver's own object, then its body's object.
        for (int side = 0; side < 2; ++side) {
            // Notices for colliders destroyed or switched off earlier in this delivery are dropped.
            if (!Live(n.a) || !Live(n.b)) break;
            const Ref<Collider>& self = side == 0 ? n.a : n.b;
            const Ref<Collider>& other = side == 0 ? n.b : n.a;
            const Ref<PhysicsBody>& selfBody = side == 0 ? n.aBody : n.bBody;
            const Ref<PhysicsBody>& otherBody = side == 0 ? n.bBody : n.aBody;
            listeners.clear();
            GameObject* own = self->GetGameObject();
            GameObject* bodyObject = selfBody ? selfBody->GetGameObject() : nullptr;
            AppendListeners(own, listeners);
            if (bodyObject != own) AppendListeners(bodyObject, listeners);
            if (listeners.empty()) continue;
            Contact contact;
            if (!n.trigger) {
                contact.collider = self;
                contact.other = other;
                contact.otherBody = Ref<Rigidbody>(otherBody ? otherBody->rigid : nullptr);
                contact.otherArticulatedBody = Ref<ArticulatedBody>(otherBody ? otherBody->link : nullptr);
                contact.points = n.points;
                contact.relativeVelocity = side == 0 ? n.relativeVelocity : -n.relativeVelocity;
                if (side == 1)
                    for (Contact::Point& p : contact.points) p.normal = -p.normal;
            }
            for (const Ref<Component>& ref : listeners) {
                Component* listener = ref.Get();
                if (!listener || !listener->IsActiveAndEnabled() || !Live(self) || !Live(other)) continue;
                CallGuarded(*listener, [&](ContactListener& l) {
                    if (n.trigger) {
                        Collider& o = *other.Get();
                        if (n.phase == Phase::Enter) l.OnTriggerEnter(o);
                        else if (n.phase == Phase::Stay) l.OnTriggerStay(o);
                        else l.OnTriggerExit(o);
                    } else {
                        if (n.phase == Phase::Enter) l.OnContactEnter(contact);
                        else if (n.phase == Phase::Stay) l.OnContactStay(contact);
                        else l.OnContactExit(contact);
                    }
                });
            }
        }
    }
    delivering = false;
}

}  // namespace Engine
