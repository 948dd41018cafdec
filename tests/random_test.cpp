// The game's random numbers: the same 15-bit sequence wherever it runs.
#include "platform/random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, FollowsThePortableSampleSequence) {
    seedRandom(1);
    EXPECT_EQ(nextRandom(), 16838);
    EXPECT_EQ(nextRandom(), 5758);
    EXPECT_EQ(nextRandom(), 10113);
    seedRandom(1);
    EXPECT_EQ(nextRandom(), 16838);  // seeding starts the sequence again
}

TEST(Random, StaysInFifteenBitsAndScalesIntoTheUnitRange) {
    seedRandom(12345);
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int draw = nextRandom();
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 32767);
        if (draw > highest) highest = draw;
    }
    EXPECT_GT(highest, 32700);
    for (int i = 0; i < 100000; ++i) {
        const float unit = randomUnit();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
}

}  // namespace
