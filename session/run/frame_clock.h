// FrameClock: the frame time handed to each tick, measured between the starts of two ticks.
#pragma once

#include <cstdint>

class FrameClock {
public:
    // A stall (a dragged window, a debugger stop, a message box) counts as this much at most, so
    // that one long frame does not run out every timer of the game at once.
    static constexpr float maxFrameMs = 100.0f;

    // counterFrequency: counter ticks per second.
    explicit FrameClock(int64_t counterFrequency);

    // Called at the start of every tick with the counter read there. Returns the milliseconds
    // since the start of the previous tick, capped at maxFrameMs; 0 for the first tick.
    float frameMs(int64_t now);

    int64_t frequency;
    int64_t previousStart;  // the counter at the previous tick's start
    bool started;           // false until the first tick
};
