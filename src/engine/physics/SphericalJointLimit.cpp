#include "engine/physics/SphericalJointLimit.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Featherstone/btMultiBody.h>
#include <BulletDynamics/Featherstone/btMultiBodyLinkCollider.h>

#include "engine/physics/BulletMath.h"

namespace Engine {

using BulletMath::FromBt;
using BulletMath::ToBt;

namespace {

// A limit this close to zero would divide the cone by nothing; the solver cannot hold less anyway.
constexpr float SmallestLimit = 1e-3f;
constexpr float FreeLimit = Math::Pi * 0.99f;

Quaternion WorldRotation(const btMultiBody& body, int link) {
    btMatrix3x3 frame;
    frame.setIdentity();
    btQuaternion q;
    body.localFrameToWorld(link, frame).getRotation(q);
    return glm::normalize(FromBt(q));
}

}  // namespace

SphericalJointLimit::SphericalJointLimit(btMultiBody* body, int link, const Frames& frames, float swing1,
                                         float swing2, float twist, float maxImpulse)
    : btMultiBodyConstraint(body, body, link, body->getParent(link), 2, true, MULTIBODY_CONSTRAINT_SPHERICAL_LIMIT),
      frames(frames),
      swing1(std::clamp(swing1, SmallestLimit, Math::Pi)),
      swing2(std::clamp(swing2, SmallestLimit, Math::Pi)),
      twist(std::clamp(twist, 0.0f, Math::Pi)) {
    m_maxAppliedImpulse = maxImpulse;
}

SphericalJointLimit::Angles SphericalJointLimit::Decompose(const Quaternion& rotation) {
    // rotation = swing · twist: the twist keeps w and x, the swing has no x part.
    Quaternion q = glm::normalize(rotation);
    if (q.w < 0.0f) q = -q;
    Angles a;
    const float twistLength = std::sqrt(q.w * q.w + q.x * q.x);
    if (twistLength < 1e-9f) {
        // Swung half a turn: any twist reads the same; take none.
        a.swing = Math::Pi;
        a.swingAxis = glm::normalize(Vector3(0.0f, q.y, q.z));
        return a;
    }
    const Quaternion t(q.w / twistLength, q.x / twistLength, 0.0f, 0.0f);
    a.twist = 2.0f * std::atan2(t.x, t.w);
    const Quaternion s = q * glm::conjugate(t);
    const Vector3 v(0.0f, s.y, s.z);
    const float length = glm::length(v);
    a.swing = 2.0f * std::atan2(length, s.w);  // s.w = |(q.w, q.x)| ≥ 0
    if (length > 0.0f) a.swingAxis = v / length;
    return a;
}

float SphericalJointLimit::SwingLimitToward(const Vector3& swingAxis) const {
    // Polar radius of the ellipse with half-axes swing1 (along y) and swing2 (along z).
    const float y = swingAxis.y / swing1;
    const float z = swingAxis.z / swing2;
    const float r2 = y * y + z * z;
    return r2 > 0.0f ? 1.0f / std::sqrt(r2) : Math::Pi;
}

void SphericalJointLimit::finalizeMultiDof() {
    allocateJacobiansMultiDof();
    m_numDofsFinalized = m_jacSizeBoth;
}

int SphericalJointLimit::IslandOf(int link) const {
    const btMultiBodyLinkCollider* collider =
        link < 0 ? m_bodyA->getBaseCollider() : m_bodyA->getLink(link).m_collider;
    return collider ? collider->getIslandTag() : -1;
}

int SphericalJointLimit::getIslandIdA() const { return IslandOf(m_linkA); }

int SphericalJointLimit::getIslandIdB() const { return IslandOf(m_linkB); }

void SphericalJointLimit::AddRow(btMultiBodyConstraintArray& rows, btMultiBodyJacobianData& data,
                                 const btContactSolverInfo& info, const Vector3& openingDirection, float excess,
                                 int dof) {
    // Like a contact: the link's angular velocity relative to its parent along the normal may
    // only grow, and the excess is the penetration to undo.
    const btVector3 zero(0, 0, 0);
    btMultiBodySolverConstraint& row = rows.expandNonInitializing();
    fillMultiBodyConstraint(row, data, nullptr, nullptr, ToBt(-openingDirection), zero, zero, zero, -excess, info, 0.0f,
                            m_maxAppliedImpulse, true);
    row.m_orgConstraint = this;
    row.m_orgDofIndex = dof;
}

void SphericalJointLimit::createConstraintRows(btMultiBodyConstraintArray& rows, btMultiBodyJacobianData& data,
                                               const btContactSolverInfo& info) {
    if (m_numDofsFinalized != m_jacSizeBoth) finalizeMultiDof();
    const Quaternion jointInWorld = WorldRotation(*m_bodyA, m_linkA) * frames.inLink;
    const Quaternion restInWorld = WorldRotation(*m_bodyA, m_linkB) * frames.inParent;
    const Angles a = Decompose(glm::inverse(restInWorld) * jointInWorld);

    if (std::min(swing1, swing2) < FreeLimit && a.swing > 0.0f) {
        const float excess = a.swing - SwingLimitToward(a.swingAxis);
        // The swing turns about its own axis, seen from the parent's rest frame.
        if (excess > 0.0f) AddRow(rows, data, info, restInWorld * a.swingAxis, excess, 0);
    }
    if (twist < FreeLimit && std::abs(a.twist) > twist) {
        const Vector3 twistAxis = jointInWorld * Vector3(1, 0, 0);
        AddRow(rows, data, info, a.twist > 0.0f ? twistAxis : -twistAxis, std::abs(a.twist) - twist, 1);
    }
}

}  // namespace Engine
