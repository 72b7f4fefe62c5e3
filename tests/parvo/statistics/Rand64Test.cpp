#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LogLines.h"
#include "parvo/statistics/Rand64.h"

using Parvo::Statistics::Rand64;

// Reference values from an independent big-integer implementation of the same xorshift step
// and of (x − 1) / 2⁶⁴ rounded to the nearest double.
TEST(Rand64, SequenceForAFixedSeed) {
    Rand64 random(0x0123456789ABCDEFull);
    const std::vector<std::uint64_t> expected = {0x94f684f97ab8feb8ull, 0xee0fd985a276c63bull, 0x0b650fce8171459aull,
                                                 0x472d4b2c739fc288ull, 0x8189c5ae485acb05ull};
    for (const std::uint64_t value : expected) EXPECT_EQ(random.Update(), value);
    EXPECT_EQ(random.x, expected.back());

    Rand64 doubles(12345);
    EXPECT_EQ(doubles.NextDouble(), 0x1.99d4800033390p-16);
    EXPECT_EQ(doubles.NextDouble(), 0x1.8049c813100a0p-2);
    EXPECT_EQ(doubles.NextDouble(), 0x1.a29172d125d70p-1);
    EXPECT_EQ(doubles.x, 15080507211042749935ull);

    Rand64 range(99);  // steps to 3476776026213
    EXPECT_EQ(range.Range(10, 17), 10u + 3476776026213ull % 7);
    Rand64 empty(99);
    EXPECT_EQ(empty.Range(5, 5), 5u + 3476776026213ull);
}

TEST(Rand64, ZeroSeedTakesTheClock) {
    EXPECT_NE(Rand64(0).x, 0u);
    EXPECT_NE(Rand64().x, 0u);
}

// Undoes one xorshift step, so a test can choose the state the generator steps to.
static std::uint64_t StepBack(std::uint64_t y) {
    const auto undoRight = [](std::uint64_t v, int s) {
        std::uint64_t x = v;
        for (int i = 0; i < 64 / s + 1; ++i) x = v ^ (x >> s);
        return x;
    };
    std::uint64_t x = undoRight(y, 4);
    x ^= x << 35;  // x << 70 is zero, so one pass undoes a left shift of 35
    return undoRight(x, 21);
}

TEST(Rand64, NextDoubleStaysBelowOneAtTheTopOfTheRange) {
    for (const std::uint64_t top : {~0ull, ~0ull - 500, 0x8000000000000001ull}) {
        SCOPED_TRACE(top);
        Rand64 random(1);
        random.x = StepBack(top);
        const double value = random.NextDouble();
        EXPECT_EQ(random.x, top);
        EXPECT_LT(value, 1.0);
        if (top != 0x8000000000000001ull) {
            EXPECT_EQ(value, 0x1.fffffffffffffp-1);
        }
    }
    Rand64 bottom(1);
    bottom.x = StepBack(1);
    EXPECT_EQ(bottom.NextDouble(), 0.0);
}

TEST(Rand64, SelfTestLogsMeanAndFilledBuckets) {
    StatisticsTest::LogLines log;
    Rand64 random(42);
    random.Test();
    const std::string line = log.Find("Average: ");
    ASSERT_FALSE(line.empty());
    double average = 0.0;
    int filled = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "Average: %lf filled=%d", &average, &filled), 2);
    EXPECT_NEAR(average, 0.5, 0.005);
    // 100 000 balls in 100 000 bins fill about 1 − 1/e of them.
    EXPECT_NEAR(filled, 63212, 600);
}
