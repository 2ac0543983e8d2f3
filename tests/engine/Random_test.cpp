/*
 * Holds the random generator to exact numbers, so that a seed gives the same sequence in every
 * build. The tests go from the seeded state to the raw draws, then to the floats and integers
 * derived from a draw, and last to saving and restoring the state. Every draw advances the state,
 * so the order of calls within a test is part of what it expects.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::Random;

// Each word is the one before times 1812433253 plus 1, kept to 32 bits: 0 gives 1, and 1 gives
// 1812433254.
TEST(Random, SeedFillsStateWithTheMultiplierChain) {
    Random r(0);
    EXPECT_EQ(r.state(), (engine::RandomState{0u, 1u, 1812433254u, 1900727103u}));
    r.seed(12345);
    EXPECT_EQ(r.state(), (engine::RandomState{12345u, 2003863422u, 878305975u, 684417332u}));
}

TEST(Random, GoldenDraws) {
    Random zero(0);
    for (std::uint32_t expected : {1900725526u, 1900725046u, 559298752u, 107093222u}) EXPECT_EQ(zero.next(), expected);
    Random other(12345);
    for (std::uint32_t expected : {692788716u, 3673367756u, 558115199u, 1391799970u}) EXPECT_EQ(other.next(), expected);
    Random negative(-1);
    EXPECT_EQ(negative.next(), 110471304u);
}

// The divisor is 2^23 - 1, so 1.0 can be reached. For the first draw, 692788716 - 82 * 8388608 =
// 4922860.
TEST(Random, FloatsComeFromTheLow23Bits) {
    Random r(12345);
    // Low 23 bits of the first three draws: 4922860, 7546060, 4467071.
    EXPECT_EQ(r.value(), 4922860 / 8388607.0f);
    EXPECT_EQ(r.value(), 7546060 / 8388607.0f);
    EXPECT_EQ(r.range(2.0f, 4.0f), 2.0f + 2.0f * (4467071 / 8388607.0f));
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random r;
    r.setState({0, 0, 0, 0});  // next() == 0
    EXPECT_EQ(r.value(), 0.0f);
    // The draw above has advanced the state, so it is set again.
    r.setState({0, 0, 0, 0});
    EXPECT_EQ(r.range(-3.0f, 5.0f), -3.0f);
    // With x == 0, next() == w ^ (w >> 19); this w makes it 0x7FFFFF.
    r.setState({0, 0, 0, 0x7FFFF0u});
    // 0x7FFFF0 >> 19 is 15, which fills the four low bits that are zero in w.
    EXPECT_EQ(r.value(), 1.0f);
    r.setState({0, 0, 0, 0x7FFFF0u});
    EXPECT_EQ(r.range(-3.0f, 5.0f), 5.0f);
}

TEST(Random, IntegerRanges) {
    // Seed 0's first step is 1900725526: % 10 == 6.
    struct Case {
        // The offset 6 counts from min towards max: 0 + 6, 10 - 6 and -5 + 6. Equal bounds return
        // that bound.
        int min, max, expected;
    } cases[] = {
        {0, 10, 6},
        {10, 0, 4},
        {-5, 5, 1},
        {7, 7, 7},
    };
    for (const auto& c : cases) {
        // A new generator for each case, so all of them use the same first draw.
        Random r(0);
        EXPECT_EQ(r.range(c.min, c.max), c.expected) << c.min << ".." << c.max;
    }
    // The widest span wraps in unsigned arithmetic and stays in bounds.
    Random wide(0);
    const int lowest = std::numeric_limits<int>::min();
    const int highest = std::numeric_limits<int>::max();
    for (int i = 0; i < 1000; ++i) {
        int v = wide.range(lowest, highest);
        // Only the excluded upper end needs a check, as no int lies below the lowest.
        EXPECT_LT(v, highest);
    }
    Random r(99);
    for (int i = 0; i < 1000; ++i) {
        int v = r.range(3, 6);
        EXPECT_TRUE(v >= 3 && v < 6) << v;
    }
}

TEST(Random, StateRoundTripRepeatsTheSequence) {
    Random r(42);
    r.next();
    auto saved = r.state();
    float a = r.value();
    int b = r.range(0, 100);
    r.setState(saved);
    EXPECT_EQ(r.value(), a);
    EXPECT_EQ(r.range(0, 100), b);
}

}  // namespace
