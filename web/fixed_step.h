// FixedStep: how many ticks of 1/60 s a frame of the page's display runs, whatever the display's
// rate: the time since the last frame is added up and paid out in whole ticks, so that a 120 Hz
// or 144 Hz display runs some frames without a tick and the game keeps its pace. A frame's time
// counts as FrameClock::maxFrameMs at most, as on the desktop, so that a tab brought back after
// a minute does not run a minute of the game at once. The ticks are given counter values one
// tick apart, which the session's FrameClock turns into frame times of exactly 1/60 s.
#pragma once

#include <cstdint>

class FixedStep {
public:
    static constexpr int32_t ticksPerSecond = 60;
    // Counter units of one tick; the session's clock runs at ticksPerSecond times this.
    static constexpr int64_t countsPerTick = 1000;
    static constexpr int64_t counterFrequency = ticksPerSecond * countsPerTick;
    static constexpr double tickMs = 1000.0 / ticksPerSecond;
    // A 60 Hz display's frames come a little early or late: a frame time within this much of a
    // whole number of ticks counts as exactly that, so that the frames of such a display run one
    // tick each, rather than now none and then two (a stutter).
    static constexpr double snapMs = 1.0;

    double owedMs;       // time not yet paid out in ticks; may run a little below 0
    double lastFrameMs;  // the display's clock at the previous frame, < 0 before the first
    int64_t ticks;       // ticks paid out so far

    FixedStep();

    // The ticks to run for a frame drawn at nowMs (the display's clock, in milliseconds).
    int32_t ticksForFrame(double nowMs);
    // The counter value to hand the session's step for the next tick; call once a tick.
    int64_t nextTickCount();
};
