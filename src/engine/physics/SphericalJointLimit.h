#pragma once
// Swing and twist limits of a multibody link's spherical joint, measured in a joint frame of the
// designer's choosing rather than in the link's principal-axes frame that Bullet works in: the
// twist turns about the frame's x axis, the swing stays inside an elliptic cone with half-angles
// swing1 about y and swing2 about z. Only a link that has left the allowed range gets a row, one
// for the swing and one for the twist, each pushing back along the direction of the excess.
// Private to the physics sources, like BulletMath.h.

#include <BulletDynamics/Featherstone/btMultiBodyConstraint.h>

#include "engine/core/Math.h"

namespace Engine {

class SphericalJointLimit final : public btMultiBodyConstraint {
public:
    struct Frames {
        Quaternion inLink;    // the joint frame in the link's frame
        Quaternion inParent;  // the same frame at rest, in the parent link's frame
    };
    // Limits in radians either way; π or more leaves that motion free.
    SphericalJointLimit(btMultiBody* body, int link, const Frames& frames, float swing1, float swing2, float twist,
                        float maxImpulse);

    // The joint's rotation off its rest pose split as swing · twist, in the parent's joint frame.
    struct Angles {
        Vector3 swingAxis{0.0f};  // unit, in the y-z plane (zero when there is no swing)
        float swing = 0.0f;       // rad, ≥ 0
        float twist = 0.0f;       // rad, signed about x
    };
    static Angles Decompose(const Quaternion& rotation);
    // The cone's half-angle toward a swing axis in the y-z plane.
    float SwingLimitToward(const Vector3& swingAxis) const;

    void finalizeMultiDof() override;
    int getIslandIdA() const override;
    int getIslandIdB() const override;
    void createConstraintRows(btMultiBodyConstraintArray& rows, btMultiBodyJacobianData& data,
                              const btContactSolverInfo& info) override;
    void debugDraw(btIDebugDraw*) override {}

private:
    int IslandOf(int link) const;
    void AddRow(btMultiBodyConstraintArray& rows, btMultiBodyJacobianData& data, const btContactSolverInfo& info,
                const Vector3& openingDirection, float excess, int dof);

    Frames frames;
    float swing1;
    float swing2;
    float twist;
};

}  // namespace Engine
