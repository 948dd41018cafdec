// Monotonic high-resolution counter. The frame loop reads it at each tick to measure the frame time.
#pragma once

#include <cstdint>

// Counter ticks per second; constant for the life of the process.
int64_t counterFrequency();

// Current count of the monotonic counter.
int64_t counterNow();

// Blocks the calling thread until counterNow() has reached the given count.
void sleepUntilCount(int64_t count);
