#include "web/fixed_step.h"

#include <algorithm>

#include "session/frame_clock.h"

FixedStep::FixedStep() : owedMs(0.0), lastFrameMs(-1.0), ticks(0) {}

int32_t FixedStep::ticksForFrame(double nowMs) {
    // The first frame runs the first tick, as the desktop's first frame does.
    if (lastFrameMs < 0.0) {
        lastFrameMs = nowMs;
        return 1;
    }
    const double elapsed = std::clamp(nowMs - lastFrameMs, 0.0, double{FrameClock::maxFrameMs});
    lastFrameMs = nowMs;
    owedMs += elapsed;
    int32_t due = 0;
    while (owedMs >= tickMs - slackMs) {
        owedMs -= tickMs;
        ++due;
    }
    return due;
}

int64_t FixedStep::nextTickCount() {
    return ticks++ * countsPerTick;
}
