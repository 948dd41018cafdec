// The frame loop's pace: never more than 60 passes a second when presenting does not wait.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t frequency = 6000;  // 100 ticks a frame

TEST(FramePacer, HoldsTheLoopToSixtyPassesASecond) {
    FramePacer pacer(frequency, false);
    ASSERT_EQ(pacer.framePeriod, 100);
    EXPECT_EQ(pacer.nextFrameStart(1000), 1100);  // the first pass sets the schedule
    EXPECT_EQ(pacer.nextFrameStart(1110), 1200);  // a short pass waits for the schedule
    EXPECT_EQ(pacer.nextFrameStart(1250), 1300);  // a late pass does not lose the beat
    EXPECT_EQ(pacer.nextFrameStart(1310), 1400);
}

TEST(FramePacer, StartsAfreshAfterAStall) {
    FramePacer pacer(frequency, false);
    pacer.nextFrameStart(1000);
    EXPECT_EQ(pacer.nextFrameStart(5000), 5100);  // no burst of frames to catch up
    EXPECT_EQ(pacer.nextFrameStart(5120), 5200);
}

TEST(FramePacer, LeavesThePaceToADisplayThatWaits) {
    FramePacer pacer(frequency, true);
    EXPECT_EQ(pacer.nextFrameStart(1000), 1000);
    EXPECT_EQ(pacer.nextFrameStart(1010), 1010);
}

}  // namespace
