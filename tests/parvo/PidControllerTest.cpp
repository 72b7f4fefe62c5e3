#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "parvo/PidController1.h"
#include "parvo/PidController3.h"

using Engine::Vector3;
using Parvo::PidController1;
using Parvo::PidController3;
using Parvo::PidSettings;
using Parvo::PidState;

namespace {

std::shared_ptr<PidSettings> Gains(float kp, float ki, float kd) { return std::make_shared<PidSettings>(kp, ki, kd); }

// Feeds a constant error sequence (goal − current) and collects the outputs.
std::vector<float> Outputs(PidController1& pid, const std::vector<float>& errors, float dt) {
    std::vector<float> out;
    for (float e : errors) out.push_back(pid.Update(0.0f, e, dt));
    return out;
}

}  // namespace

TEST(PidLaw, TermsArriveInOrder) {
    const struct {
        const char* what;
        float kp, ki, kd;
        std::vector<float> errors;
        float dt;
        std::vector<float> expected;
        float eSumAfter;
    } cases[] = {
        // First update: the integral is still zero and the derivative is skipped.
        {"first update is proportional only", 2, 3, 5, {1}, 0.5f, {2}, 0.25f},
        // The integral term lags one update behind the trapezoidal sum.
        {"integral sequence", 0, 1, 0, {1, 1, 1, 1}, 1, {0, 0.5f, 1.5f, 2.5f}, 3.5f},
        {"derivative from the second update", 0, 0, 2, {1, 3, 2}, 0.5f, {0, 8, -4}, 2.5f},
        // A zero step keeps the sum and drops the derivative.
        {"zero step", 1, 1, 1, {1, 2, 4}, 0, {1, 2, 4}, 0},
        {"negative step", 0, 0, 1, {1, 2}, -1, {0, 0}, -2},
        {"sign follows goal minus current", -1, 0, 0, {3}, 1, {-3}, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PidController1 pid(Gains(c.kp, c.ki, c.kd));
        const std::vector<float> out = Outputs(pid, c.errors, c.dt);
        ASSERT_EQ(out.size(), c.expected.size());
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << "update " << i;
        EXPECT_FLOAT_EQ(pid.ErrorSum(), c.eSumAfter);
        EXPECT_FLOAT_EQ(pid.PrevError(), c.errors.back());
    }
}

// Velocity-controlled plant x' = u under proportional control: the discrete response is
// x_n = r (1 − (1 − kp dt)^n) exactly.
TEST(PidLoop, ProportionalOnIntegratorMatchesTheDiscreteClosedForm) {
    const float kp = 3.0f, dt = 0.02f, r = 2.0f;
    PidController1 pid(Gains(kp, 0, 0));
    float x = 0.0f;
    for (int n = 1; n <= 200; ++n) {
        x += pid.Update(x, r, dt) * dt;
        const double expected = r * (1.0 - std::pow(1.0 - kp * dt, n));
        ASSERT_NEAR(x, expected, 1e-5) << "step " << n;
    }
}

// Same plant under PI control: x'' + kp x' + ki x = ki r with x(0) = 0, x'(0) = kp r.
// kp = ki = 2 gives x(t) = r (1 − e^−t cos t + e^−t sin t).
TEST(PidLoop, ProportionalIntegralOnIntegratorFollowsTheAnalyticResponse) {
    const float dt = 1e-3f, r = 1.5f;
    PidController1 pid(Gains(2, 2, 0));
    float x = 0.0f;
    double worst = 0.0;
    for (int n = 1; n <= 6000; ++n) {
        x += pid.Update(x, r, dt) * dt;
        const double t = n * dt;
        const double expected = r * (1.0 - std::exp(-t) * std::cos(t) + std::exp(-t) * std::sin(t));
        worst = std::max(worst, std::abs(x - expected));
    }
    EXPECT_LT(worst, 5e-3);
    EXPECT_NEAR(x, r, 5e-3);  // no steady-state error with an integral term
}

// Force-controlled unit mass x'' = u under PD control, each axis independently, critically damped
// (kp = 4, kd = 4): x(t) = r (1 − e^−2t (1 + 2t)). The skipped first derivative avoids a kick.
TEST(PidLoop, ProportionalDerivativeOnMassFollowsTheAnalyticResponsePerAxis) {
    const float dt = 1e-3f;
    const Vector3 r(1.0f, -2.0f, 0.5f);
    PidController3 pid(Gains(4, 0, 4));
    Vector3 x(0.0f), v(0.0f);
    double worst = 0.0;
    for (int n = 1; n <= 4000; ++n) {
        v += pid.Update(x, r, dt) * dt;
        x += v * dt;
        const double t = n * dt;
        const double shape = 1.0 - std::exp(-2.0 * t) * (1.0 + 2.0 * t);
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(x[k] - r[k] * shape));
    }
    EXPECT_LT(worst, 1e-2);
}

TEST(PidLoop, SharedSettingsRetuneEveryHolderFromTheNextUpdate) {
    auto gains = Gains(1, 0, 0);
    PidController1 a(gains);
    PidController3 b(gains);
    EXPECT_FLOAT_EQ(a.Update(0, 1, 0.1f), 1.0f);
    EXPECT_FLOAT_EQ(b.Update(Vector3(0), Vector3(1, 0, 0), 0.1f).x, 1.0f);
    gains->kp = 4.0f;
    EXPECT_FLOAT_EQ(a.Update(0, 1, 0.1f), 4.0f);
    EXPECT_FLOAT_EQ(b.Update(Vector3(0), Vector3(1, 0, 0), 0.1f).x, 4.0f);

    // Swapping the record keeps the state.
    const PidState<float> before = a.State();
    a.SetSettings(Gains(0, 1, 0));
    EXPECT_EQ(a.State(), before);
    EXPECT_FLOAT_EQ(a.Update(0, 1, 0.1f), before.eSum);
}

TEST(PidLoop, RestoreResumesExactlyAndResetStartsOver) {
    const std::vector<float> errors = {0.3f, -1.2f, 2.5f, 0.7f, -0.4f, 1.9f};
    PidController1 pid(Gains(1.5f, 0.8f, 0.25f));
    for (int i = 0; i < 3; ++i) pid.Update(0.0f, errors[i], 0.05f);
    const PidState<float> snapshot = pid.State();
    EXPECT_EQ(snapshot.prevE, pid.PrevError());
    EXPECT_EQ(snapshot.eSum, pid.ErrorSum());

    std::vector<float> first, again;
    for (int i = 3; i < 6; ++i) first.push_back(pid.Update(0.0f, errors[i], 0.05f));
    pid.Restore(snapshot);
    for (int i = 3; i < 6; ++i) again.push_back(pid.Update(0.0f, errors[i], 0.05f));
    EXPECT_EQ(first, again);

    // Restore leaves a fresh controller unarmed: its first update has no derivative term.
    PidController1 fresh(Gains(1.5f, 0.8f, 0.25f));
    fresh.Restore(snapshot);
    EXPECT_FALSE(fresh.Started());
    EXPECT_FLOAT_EQ(fresh.Update(0.0f, 5.0f, 0.05f), 1.5f * 5.0f + 0.8f * snapshot.eSum);

    // Reset clears both fields and disarms the derivative.
    pid.Reset();
    EXPECT_EQ(pid.State(), PidState<float>());
    EXPECT_FALSE(pid.Started());
    EXPECT_FLOAT_EQ(pid.Update(0.0f, 2.0f, 0.05f), 3.0f);
}

TEST(PidLoop, VectorControllerSharesOneArmingAcrossComponents) {
    // Components are independent, but the derivative is armed for all of them by the first update.
    PidController3 pid(Gains(0, 0, 1));
    EXPECT_EQ(pid.Update(Vector3(0), Vector3(1, 2, 3), 1.0f), Vector3(0));
    EXPECT_EQ(pid.Update(Vector3(0), Vector3(2, 2, 1), 1.0f), Vector3(1, 0, -2));
    EXPECT_EQ(pid.ErrorSum(), Vector3(2.0f, 3.0f, 3.5f));
}
