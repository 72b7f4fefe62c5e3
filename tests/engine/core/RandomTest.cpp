/*
 * Checks that a seed fixes the generator's output and that an integer range leaves out its upper
 * bound. The generator's state is static and shared, so each test seeds it before drawing.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"

using Engine::Random;

namespace {

std::vector<float> Draw(std::uint64_t seed, int count) {
    Random::InitState(seed);
    std::vector<float> values;
    // Seeding and drawing happen in one call, so comparing two draws does not depend on which the
    // compiler evaluates first.
    for (int i = 0; i < count; ++i) values.push_back(Random::Value());
    return values;
}

}  // namespace

TEST(Random, ASeedRepeatsItsSequence) {
    EXPECT_EQ(Draw(42, 16), Draw(42, 16));
    EXPECT_NE(Draw(42, 16), Draw(43, 16));
    EXPECT_NE(Draw(0, 16), Draw(1, 16));
    for (const float v : Draw(7, 1000)) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
}

TEST(Random, IntegerRangeExcludesItsEnd) {
    const struct { int min, maxExclusive; std::set<int> values; } cases[] = {
        {0, 3, {0, 1, 2}},
        {-2, 1, {-2, -1, 0}},
        {5, 6, {5}},
        {5, 5, {5}},  // empty: min
        {5, 2, {5}},
    };
    Random::InitState(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " … " << c.maxExclusive);
        std::set<int> seen;
        // With at most three possible values, 600 draws leave practically no chance of missing
        // one, so the sets can be compared exactly.
        for (int i = 0; i < 600; ++i) seen.insert(Random::Range(c.min, c.maxExclusive));
        EXPECT_EQ(seen, c.values);
    }
}
