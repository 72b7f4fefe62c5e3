/*
 * Checks PID controllers that turn an orientation error into a torque: one for the whole rotation
 * and one each for pitch, yaw and roll. The single-step tests use a proportional gain of 1, so the
 * first torque can be compared with an angle worked out by hand. The closed-loop tests feed the
 * torque into a simulated body and the body's new rotation into the next update, and judge only
 * where it comes to rest. The last test compares log text produced under a global debug level,
 * which its fixture has to reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/EngineFixture.h"
#include "parvo/PidControllerAxis.h"
#include "parvo/PidControllerRotation.h"
#include "parvo/PidDebug.h"

using Engine::Quaternion;
using Engine::Vector3;
using Engine::Math::AngleAxis;
using Engine::Math::Identity;
using Engine::Math::Pi;
using namespace Parvo;

namespace {

std::shared_ptr<PidSettings> Gains(float kp, float ki, float kd) { return std::make_shared<PidSettings>(kp, ki, kd); }

// The tolerance is absolute and holds for each component, so it suits errors around a radian and
// not very small ones.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A unit-inertia rigid body turned by a world-space torque (semi-implicit Euler).
struct SpinningBody {
    Quaternion q = Identity();
    // Angular velocity in world space, in radians per second. It carries over from step to step,
    // so each run needs its own body.
    Vector3 w{0.0f};
    void Step(const Vector3& torque, float dt) {
        w += torque * dt;
        const float angle = glm::length(w) * dt;
        // A body at rest has no axis: normalizing a zero w would divide by zero and fill q with
        // NaN. The increment multiplies from the left because w is in world space, and normalizing
        // the product keeps q at unit length over many steps.
        if (angle > 0.0f) q = glm::normalize(glm::angleAxis(angle, glm::normalize(w)) * q);
    }
};

// Angle in radians between two unit directions.
float AngleBetween(const Vector3& a, const Vector3& b) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN;
    // the clamp prevents that.
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

}  // namespace

// With kp = 1 and no other gain the output is the error itself: rotation axis times angle, from
// the current rotation x to the goal r. A 270 degree turn is shorter the other way, 270 - 360 =
// -90, hence -π/2. From 30 to 50 degrees leaves 20 even with the goal's sign flipped, since q and
// -q are one rotation. In the last case the extra 30 degrees are applied from the left, so they
// stay about world x; seen from the yawed body the same turn would be about z.
TEST(PidRotation, ErrorIsTheShorterRotationVector) {
    const Vector3 axis = glm::normalize(Vector3(1, 2, -0.5f));
    const struct {
        const char* what;
        Quaternion x, r;
        Vector3 error;
    } cases[] = {
        {"goal equals current", AngleAxis(40, axis), AngleAxis(40, axis), Vector3(0)},
        {"quarter turn about y", Identity(), AngleAxis(90, Vector3(0, 1, 0)), Vector3(0, Pi / 2, 0)},
        {"270 degrees is -90", Identity(), AngleAxis(270, axis), axis * (-Pi / 2)},
        {"negated quaternion is the same rotation", AngleAxis(30, axis), -AngleAxis(50, axis), axis * (20 * Pi / 180)},
        {"error is in world space", AngleAxis(90, Vector3(0, 1, 0)),
         AngleAxis(30, Vector3(1, 0, 0)) * AngleAxis(90, Vector3(0, 1, 0)), Vector3(Pi / 6, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PidControllerRotation pid(Gains(1, 0, 0));
        ExpectNear(pid.Update(c.x, c.r, 0.02f, 1.0f), c.error, 2e-5f);
    }
}

TEST(PidRotation, SmallErrorsKeepTheirSize) {
    // Below about 0.5 mrad the cosine of half the angle rounds to 1 in float; the error must not.
    const Vector3 axis = glm::normalize(Vector3(-2, 1, 3));
    // The first three angles lie below the rounding limit and the last above it. For 4e-4 the
    // cosine of half the angle is 1 - 2e-8, closer to 1 than to the next smaller float, so an
    // angle taken from that cosine alone would be 0.
    for (const float angle : {1e-6f, 5e-5f, 4e-4f, 2e-3f}) {
        SCOPED_TRACE(angle);
        PidControllerRotation pid(Gains(1, 0, 0));
        const Vector3 e = pid.Update(Identity(), glm::angleAxis(angle, axis), 0.02f, 1.0f);
        // The tolerance scales with the angle. A fixed 1e-5 would accept an error of zero for the
        // smallest angle.
        EXPECT_NEAR(glm::length(e), angle, angle * 1e-3f);
        // The length alone would also pass for a vector pointing the wrong way.
        EXPECT_GT(glm::dot(e, axis), 0.0f);
    }
}

TEST(PidRotation, NaturalFrameAndUpdateRatio) {
    // The body rests when its rotation is the goal times localToNatural.
    const Quaternion natural = AngleAxis(35, Vector3(1, 1, 0));
    const Quaternion goal = AngleAxis(-70, Vector3(0, 0, 1));
    PidControllerRotation pid(Gains(1, 1, 0), natural);
    ExpectNear(pid.Update(goal * natural, goal, 0.1f, 1.0f), Vector3(0));

    // updateRatio scales the error before the law, and so what the integral collects.
    PidControllerRotation half(Gains(1, 1, 0));
    // The quarter turn of π/2 times the ratio 0.5 gives π/4. Although ki is 1, the sum collected
    // in this step, about 0.039, is not part of this step's output.
    ExpectNear(half.Update(Identity(), AngleAxis(90, Vector3(0, 1, 0)), 0.1f, 0.5f), Vector3(0, Pi / 4, 0));
    // The ratio is already inside π/4. The further 0.5 belongs to the sum, which takes in half of
    // error × dt on a first update: π/4 × 0.5 × 0.1 ≈ 0.0393.
    ExpectNear(half.ErrorSum(), Vector3(0, Pi / 4 * 0.5f * 0.1f, 0));
}

TEST(PidRotation, ClosedLoopTurnsABodyOntoItsGoal) {
    const Quaternion natural = AngleAxis(20, Vector3(0, 0, 1));
    const Quaternion goal = AngleAxis(150, glm::normalize(Vector3(0.3f, 1, -0.7f)));
    // s³ + kd s² + kp s + ki = (s + 1)² (s + 4): settled well within ten seconds.
    PidControllerRotation pid(Gains(9, 4, 6), natural);
    SpinningBody body;
    const float dt = 1.0f / 120.0f;
    // 1200 steps of 1/120 s make the ten seconds. Each update sees the rotation left by the step
    // before, which closes the loop.
    for (int i = 0; i < 1200; ++i) body.Step(pid.Update(body.q, goal, dt, 1.0f), dt);
    const Quaternion rest = goal * natural;
    // Forward alone would leave a roll about it unnoticed, so up is compared as well; together
    // they fix the whole rotation.
    EXPECT_LT(AngleBetween(Engine::Math::Forward(body.q), Engine::Math::Forward(rest)), 2e-3f);
    EXPECT_LT(AngleBetween(Engine::Math::Up(body.q), Engine::Math::Up(rest)), 2e-3f);
}

// At most one full turn is added or subtracted, and both ends, π and -π, stay as they are. An
// input of 10 becomes about 3.72, still beyond π, so callers must stay within 3π of zero to get a
// result in range.
TEST(PidAxisControllers, NormalizeRadianWrapsOnce) {
    const struct {
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {Pi, Pi}, {-Pi, -Pi}, {4.0f, 4.0f - 2 * Pi}, {-4.0f, -4.0f + 2 * Pi}, {10.0f, 10.0f - 2 * Pi}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(PidControllerRotationBase::NormalizeRadian(c.in), c.out) << c.in;
}

TEST(PidAxisControllers, AngleLeverAndTorqueAxis) {
    // kp = 1, so the first output is lever × angle, placed on the controlled axis.
    const Quaternion yawed = AngleAxis(90, Vector3(0, 1, 0));
    const struct {
        const char* what;
        PidAxis kind;
        Quaternion q;
        Vector3 goalDirection;
        // The signs follow from turning forward (z), or up (y) for roll, onto the goal: -π/2 about
        // x takes z to y, π/2 about y takes z to x, and π/2 about z takes y to -x. The yawed body
        // already faces x, so reaching z takes -π/2. A zero direction must give zero torque and
        // not NaN.
        Vector3 torque;
    } cases[] = {
        {"pitch on target", PidAxis::Pitch, Identity(), {0, 0, 1}, {0, 0, 0}},
        {"pitch up", PidAxis::Pitch, Identity(), {0, 1, 0}, {-Pi / 2, 0, 0}},
        {"yaw right", PidAxis::Yaw, Identity(), {1, 0, 0}, {0, Pi / 2, 0}},
        // The lever is the length in the axis plane: a goal half out of that plane pulls with √½.
        {"yaw lever", PidAxis::Yaw, Identity(), {1, 1, 0}, {0, std::sqrt(0.5f) * Pi / 2, 0}},
        {"yaw straight up has no lever", PidAxis::Yaw, Identity(), {0, 1, 0}, {0, 0, 0}},
        {"roll left", PidAxis::Roll, Identity(), {-1, 0, 0}, {0, 0, Pi / 2}},
        {"torque back in world space", PidAxis::Yaw, yawed, {0, 0, 1}, {0, -Pi / 2, 0}},
        {"zero direction", PidAxis::Pitch, Identity(), {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto gains = Gains(1, 0, 0);
        Vector3 torque;
        switch (c.kind) {
            case PidAxis::Pitch: torque = PidControllerPitch(gains).Update(c.q, c.goalDirection, 0.02f); break;
            case PidAxis::Yaw: torque = PidControllerYaw(gains).Update(c.q, c.goalDirection, 0.02f); break;
            case PidAxis::Roll: torque = PidControllerRoll(gains).Update(c.q, c.goalDirection, 0.02f); break;
        }
        ExpectNear(torque, c.torque);
    }

    // A goal exactly opposite: angle ±π with lever 1.
    PidControllerPitch pitch(Gains(1, 0, 0));
    // Half a turn either way reaches the goal, so the sign is left open and only the size is
    // checked.
    EXPECT_FLOAT_EQ(std::abs(pitch.Update(Identity(), Vector3(0, 0, -1), 0.02f).x), Pi);
}

TEST(PidAxisControllers, ClosedLoopAlignsTheControlledAxisInTheNaturalFrame) {
    // The natural frame is tilted against the body (its world rotation is q · localToNatural⁻¹);
    // each controller turns about its own natural axis until the natural forward (roll: up) meets
    // the goal rotation's.
    const Quaternion natural = AngleAxis(25, Vector3(1, 0, 1));
    const Quaternion goal = AngleAxis(10, Vector3(0, 1, 0));
    const struct {
        PidAxis kind;
        Vector3 axis;
        Vector3 aligned;
    } cases[] = {
        {PidAxis::Pitch, {1, 0, 0}, {0, 0, 1}},
        {PidAxis::Yaw, {0, 1, 0}, {0, 0, 1}},
        {PidAxis::Roll, {0, 0, 1}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // With unit inertia and a lever of 1 the loop follows s² + 8s + 16 = (s + 4)², which
        // settles without overshoot and needs no integral.
        const auto gains = Gains(16, 0, 8);
        std::unique_ptr<PidControllerRotationBase> pid;
        switch (c.kind) {
            case PidAxis::Pitch: pid = std::make_unique<PidControllerPitch>(gains, natural); break;
            case PidAxis::Yaw: pid = std::make_unique<PidControllerYaw>(gains, natural); break;
            case PidAxis::Roll: pid = std::make_unique<PidControllerRoll>(gains, natural); break;
        }
        // Start turned 100 degrees about the controlled natural axis away from the goal.
        SpinningBody body;
        // Read from the right: natural, then 100 degrees about the controlled axis, then the goal.
        // Multiplying by the inverse of natural leaves goal times that turn, so the starting error
        // lies wholly on the axis under test.
        body.q = goal * AngleAxis(100, c.axis) * natural;
        const float dt = 1.0f / 120.0f;
        for (int i = 0; i < 1200; ++i) body.Step(pid->Update(body.q, goal, dt), dt);
        // The conjugate is the inverse only for unit quaternions, which Step maintains for the
        // body.
        const Quaternion naturalNow = body.q * glm::conjugate(natural);
        // The direction compared is at right angles to the controlled axis, so any angle left over
        // moves it. The axis itself would look aligned from the start.
        EXPECT_LT(AngleBetween(naturalNow * c.aligned, goal * c.aligned), 2e-3f);
    }
}

class PidDiagnostics : public EngineTest {
protected:
    void TearDown() override {
        // The level is global and would leak into later tests. Resetting it here also covers a
        // failed ASSERT, which leaves the test body early.
        PidDebug::D = 0;
        EngineTest::TearDown();
    }
};

TEST_F(PidDiagnostics, LinesOnlyWhenSwitchedOn) {
    LogRecorder log;
    PidControllerRotation rotation(Gains(1, 0, 0));
    PidControllerPitch pitch(Gains(1, 0, 0));
    rotation.Update(Identity(), Identity(), 0.02f, 1.0f);
    pitch.Update(Identity(), Vector3(0, 1, 0), 0.02f);
    EXPECT_TRUE(log.lines.empty());

    PidDebug::D = 1;
    rotation.Update(Identity(), Identity(), 0.02f, 1.0f);
    pitch.Update(Identity(), Vector3(0, 1, 0), 0.02f);
    const std::string zero = "(0.00, 0.00, 0.00)";
    const std::string identity4 = "(0.0000, 0.0000, 0.0000, 1.0000)";
    // The rotation controller writes two lines and the pitch controller one. This has to be an
    // ASSERT, because the checks below index all three.
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0].first, Engine::LogType::Warning);
    EXPECT_EQ(log.lines[0].second, "Log: 0 0 " + zero + " (0.00000, 0.00000, 0.00000, 1.00000)");
    EXPECT_EQ(log.lines[1].second, "T:" + zero + " E:" + zero + " -> " + zero + "\n\tKP=" + zero + "\tKI=" + zero +
                                       "\tKD=" + zero + "\n\tX=" + identity4 + "\tR=" + identity4 + "\tDQ=" + identity4 +
                                       "\tES=(0.0000, 0.0000, 0.0000)\n\t\tF=(0.00, 0.00, 1.00)\tGF=(0.00, 0.00, 1.00)"
                                       "\n\t\tU=(0.00, 1.00, 0.00)\tGU=(0.00, 1.00, 0.00)\n");
    // Pitch toward straight up: angle −π/2 with lever 1; the integral has collected −π/2 × dt / 2.
    EXPECT_EQ(log.lines[2].second,
              "Pitch: CZ=(0.00, 0.00, 1.00) CY=(0.00, 1.00, 0.00) GZ=(0.00, 1.00, 0.00) F=-1.5707964 M=1 "
              "R=-1.5707964 E=-1.5707964 ES=" + PidDebug::Text(pitch.ErrorSum()));
}
