// The frame time handed to each tick: from the start of one tick to the start of the next,
// 0 for the first tick, a stall capped.
#include "session/run/frame_clock.h"

#include <gtest/gtest.h>

#include "app/frame_pacer.h"

namespace {

// A fake counter advanced by hand, in nanoseconds as on Linux.
constexpr int64_t nanoFrequency = 1000000000;

int64_t msToCount(double ms) {
    return static_cast<int64_t>(ms * 1e6);
}

// The frame loop over a fake clock: each pass ticks (0.35 ms of work, as the game takes on a
// fast machine), presents, then sleeps until the pacer's next start. The frame time is the whole
// pass, not the tick's own work.
TEST(FrameClock, SixtyPassesASecondGiveTheFrameTime) {
    FrameClock clock(nanoFrequency);
    FramePacer pacer(nanoFrequency, false);
    int64_t now = msToCount(5000.0);
    EXPECT_EQ(clock.frameMs(now), 0.0f);  // the first tick
    for (int pass = 0; pass < 120; ++pass) {
        now += msToCount(0.35);  // the tick
        now += msToCount(0.5);   // showing the canvas and the events
        now = pacer.nextFrameStart(now);
        const float ms = clock.frameMs(now);
        if (pass == 0) continue;  // the pacer sets its schedule on the first pass
        EXPECT_NEAR(ms, 1000.0 / 60.0, 0.01) << "pass " << pass;
    }
}

TEST(FrameClock, MeasuresFromTickStartToTickStartAndCapsAStall) {
    struct Case {
        int64_t frequency;
        double gapMs;
        float expectedMs;
    };
    const Case cases[] = {
        {nanoFrequency, 1000.0 / 60.0, 16.6667f},
        {nanoFrequency, 1000.0 / 30.0, 33.3333f},
        {nanoFrequency, 99.5, 99.5f},
        {nanoFrequency, 100.0, FrameClock::maxFrameMs},
        {nanoFrequency, 2000.0, FrameClock::maxFrameMs},  // a stall
        {nanoFrequency, 3.6e6, FrameClock::maxFrameMs},   // an hour in a debugger
        {10000000, 1000.0 / 60.0, 16.6667f},              // a 10 MHz counter
        {1000, 17.0, 17.0f},                              // a millisecond counter
    };
    for (const Case& c : cases) {
        FrameClock clock(c.frequency);
        const int64_t start = 123456;
        const int64_t gap =
            static_cast<int64_t>(c.gapMs * static_cast<double>(c.frequency) / 1000.0);
        EXPECT_EQ(clock.frameMs(start), 0.0f);
        EXPECT_NEAR(clock.frameMs(start + gap), c.expectedMs, 0.001f)
            << "frequency " << c.frequency << ", gap " << c.gapMs << " ms";
        // After the stall the next frame is measured afresh, not from the first tick.
        EXPECT_NEAR(clock.frameMs(start + gap + c.frequency / 50), 20.0f, 0.001f);
    }
}

TEST(FrameClock, ACounterThatDoesNotAdvanceGivesNoTime) {
    FrameClock clock(nanoFrequency);
    EXPECT_EQ(clock.frameMs(1000), 0.0f);
    EXPECT_EQ(clock.frameMs(1000), 0.0f);
    EXPECT_EQ(clock.frameMs(900), 0.0f);  // never negative
    EXPECT_NEAR(clock.frameMs(900 + msToCount(16.0)), 16.0f, 0.001f);
}

}  // namespace
