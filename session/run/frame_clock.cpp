/*
 * Turns raw counter readings into per-tick frame times, keeping the previous tick's start between
 * calls.
 */
#include "session/run/frame_clock.h"

FrameClock::FrameClock(int64_t counterFrequency)
    : frequency(counterFrequency), previousStart(0), started(false) {}

float FrameClock::frameMs(int64_t now) {
    if (!started) {
        started = true;
        previousStart = now;
        return 0.0f;
    }
    const int64_t elapsed = now - previousStart;
    previousStart = now;
    if (elapsed <= 0 || frequency <= 0) return 0.0f;
    const double ms = static_cast<double>(elapsed) * 1000.0 / static_cast<double>(frequency);
    // At 1,000,000 counter ticks a second, a 250,000-tick gap is 250 ms and returns the 100 ms
    // cap.
    return ms < maxFrameMs ? static_cast<float>(ms) : maxFrameMs;
}
