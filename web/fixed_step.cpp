/*
 * Turns the display's frame times into whole ticks of 1/60 s, snapping frame times close to whole
 * ticks and carrying the rest in owedMs; nextTickCount numbers the ticks.
 */
#include "web/fixed_step.h"

#include <algorithm>
#include <cmath>

#include "session/run/frame_clock.h"

FixedStep::FixedStep() : owedMs(0.0), lastFrameMs(-1.0), ticks(0) {}

int32_t FixedStep::ticksForFrame(double nowMs) {
    // The first frame runs the first tick, as the desktop's first frame does.
    if (lastFrameMs < 0.0) {
        lastFrameMs = nowMs;
        return 1;
    }
    const double elapsed = std::clamp(nowMs - lastFrameMs, 0.0, double{FrameClock::maxFrameMs});
    lastFrameMs = nowMs;
    // For example, a 17.2 ms frame rounds to 1 tick and is 0.53 ms off, under snapMs, so it runs
    // one tick and leaves owedMs as it was.
    const double wholeTicks = std::round(elapsed / tickMs);
    if (wholeTicks >= 1.0 && std::fabs(elapsed - wholeTicks * tickMs) < snapMs) {
        return static_cast<int32_t>(wholeTicks);
    }
    owedMs += elapsed;
    const double due = std::floor(owedMs / tickMs);
    owedMs -= due * tickMs;
    if (owedMs < 0.0) owedMs = 0.0;
    return static_cast<int32_t>(due);
}

int64_t FixedStep::nextTickCount() {
    return ticks++ * countsPerTick;
}
