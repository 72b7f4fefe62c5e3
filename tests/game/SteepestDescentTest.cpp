// The gun direction search: it walks down a bowl, doubling its step while that helps, and a step
// that would not improve leaves the parameters alone and halves the step size.

#include <gtest/gtest.h>

#include "game/SteepestDescent.h"

namespace {

const Engine::Vector3 Delta(0.001f);

TEST(SteepestDescent3, ConvergesOnABowlAndGrowsItsStepWhileImproving) {
    const Engine::Vector3 minimum(0.3f, -0.2f, 0.9f);
    int evaluations = 0;
    const auto bowl = [&](const Engine::Vector3& p) {
        ++evaluations;
        const Engine::Vector3 d = p - minimum;
        return glm::dot(d, d);
    };
    Engine::Vector3 p(0.0f, 0.0f, 1.0f);
    float alpha = 0.01f, error = 0.0f;
    Engine::Vector3 next;
    ASSERT_TRUE(SteepestDescent3::Step(next, alpha, error, bowl, p, alpha, 2.0f, Delta));
    EXPECT_EQ(evaluations, 5);
    EXPECT_FLOAT_EQ(alpha, 0.02f);
    EXPECT_LT(error, bowl(p));
    for (int i = 0; i < 60; ++i) SteepestDescent3::Step(next, alpha, error, bowl, next, alpha, 2.0f, Delta);
    EXPECT_NEAR(glm::length(next - minimum), 0.0f, 2e-3f);
}

TEST(SteepestDescent3, AStepThatDoesNotImproveKeepsTheParametersAndHalvesAlpha) {
    // So large a step overshoots the bowl's minimum and lands higher up the other side.
    const auto bowl = [](const Engine::Vector3& p) { return glm::dot(p, p); };
    const Engine::Vector3 p(1.0f, 0.0f, 0.0f);
    Engine::Vector3 next(7.0f);
    float alpha = 0.0f, error = 0.0f;
    EXPECT_FALSE(SteepestDescent3::Step(next, alpha, error, bowl, p, 5.0f, 2.0f, Delta));
    EXPECT_EQ(next, p);
    EXPECT_FLOAT_EQ(alpha, 2.5f);
    EXPECT_FLOAT_EQ(error, 1.0f);
}

}  // namespace
