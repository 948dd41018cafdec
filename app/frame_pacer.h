// FramePacer: keeps the frame loop at no more than 60 passes a second. Every movement of the
// game is a fixed step per frame, so a loop that ran faster would speed the whole game up.
#pragma once

#include <cstdint>

class FramePacer {
public:
    // counterFrequency: counter ticks per second. When presenting already waits for a display
    // of at most 60 Hz, waitForNextFrame does nothing.
    FramePacer(int64_t counterFrequency, bool presentWaitsForDisplay);

    // Called at the end of every pass of the frame loop, with the counter read there. Returns
    // the count to sleep until, or now when no wait is needed.
    int64_t nextFrameStart(int64_t now);

    int64_t framePeriod;  // counter ticks in 1/60 s
    bool presentWaitsForDisplay;
    int64_t scheduled;  // when the next pass may start; 0 before the first pass
};
