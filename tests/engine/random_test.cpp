/*
 * Checks the seeded and the system random source, and the integer and float ranges drawn from
 * them. The source is one process-wide state that draws advance, so cases seed it first and the
 * fixture returns it to the system source afterwards; without that, later tests would go on
 * drawing a seeded sequence.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace {

std::vector<uint32_t> draw(int n) {
    std::vector<uint32_t> values;
    for (int i = 0; i < n; ++i)
        values.push_back(engine::random32());
    return values;
}

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { engine::useSystemRandom(); }
};

TEST_F(RandomTest, SameSeedGivesTheSameSequence) {
    for (const uint64_t seed : {uint64_t{0}, uint64_t{1}, uint64_t{42}, uint64_t{1} << 63, UINT64_MAX}) {
        SCOPED_TRACE(seed);
        engine::setRandomSeed(seed);
        const std::vector<uint32_t> first = draw(32);
        engine::setRandomSeed(seed);
        EXPECT_EQ(draw(32), first);
    }
}

TEST_F(RandomTest, SeedsThatDifferOnlyInTheirHighHalfGiveDifferentSequences) {
    engine::setRandomSeed(1);
    const std::vector<uint32_t> low = draw(8);
    // The low 32 bits are the same as for seed 1, so a generator that cut the seed to 32 bits
    // would repeat the first sequence.
    engine::setRandomSeed(1 + (uint64_t{1} << 32));
    EXPECT_NE(draw(8), low);
    engine::setRandomSeed(2);
    EXPECT_NE(draw(8), low);
}

// Recorded runs replay only while a seed keeps giving these numbers.
TEST_F(RandomTest, SeededSequenceIsPinned) {
    engine::setRandomSeed(42);
    const std::vector<uint32_t> values = draw(3);
    engine::setRandomSeed(42);
    EXPECT_EQ(values, draw(3));
    EXPECT_EQ(values, (std::vector<uint32_t>{3548655438u, 2003459968u, 1553277671u}));
}

TEST_F(RandomTest, SystemSourceIsNotTheSeededOne) {
    engine::setRandomSeed(7);
    const std::vector<uint32_t> seeded = draw(8);
    // Seeding again rewinds the sequence, so if the switch below had no effect the next eight
    // draws would equal the seeded ones.
    engine::setRandomSeed(7);
    engine::useSystemRandom();
    EXPECT_NE(draw(8), seeded);
    EXPECT_NE(draw(8), draw(8));
}

TEST_F(RandomTest, RandomIntStaysInItsRangeAndReachesBothEnds) {
    struct Case {
        int low;
        int high;
    };
    const Case cases[] = {{0, 0}, {0, 1}, {-3, 3}, {1, 10}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}};
    engine::setRandomSeed(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int v = engine::randomInt(c.low, c.high);
            ASSERT_GE(v, c.low);
            ASSERT_LE(v, c.high);
            seen.insert(v);
        }
        // Widened before subtracting, since INT_MAX - INT_MIN + 1 is 4294967296 and does not fit
        // an int.
        const int64_t span = static_cast<int64_t>(c.high) - c.low + 1;
        // 4000 draws are plenty to hit up to 16 values, but can never cover the full int range.
        if (span <= 16) {
            EXPECT_EQ(static_cast<int64_t>(seen.size()), span);
        }
    }
    EXPECT_EQ(engine::randomInt(5, 4), 5);  // an empty range gives its lower end
}

TEST_F(RandomTest, RandomInUnitIntervalNeverReachesOne) {
    engine::setRandomSeed(3);
    float smallest = 1.f;
    float largest = 0.f;
    for (int i = 0; i < 20000; ++i) {
        const float v = engine::random01();
        ASSERT_GE(v, 0.f);
        ASSERT_LT(v, 1.f);
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
    // About 200 of the 20000 draws should fall below 0.01, and as many above 0.99.
    EXPECT_LT(smallest, 0.01f);
    EXPECT_GT(largest, 0.99f);
}

}  // namespace
