// Monotonic high-resolution counter. The frame loop reads it at each tick to measure the frame
// time.
#pragma once

#include <cstdint>
#include <string>

// Counter ticks per second; constant for the life of the process.
int64_t counterFrequency();

// Current count of the monotonic counter.
int64_t counterNow();

// Blocks the calling thread until counterNow() has reached the given count.
void sleepUntilCount(int64_t count);

// The local wall-clock time now, written by strftime's format (a short one: the text is at most
// 63 characters). Scores are dated and damaged files named by it.
std::string localTimeNow(const char* format);

// The days from 1970-01-01 to today in UTC: the daily game changes at midnight UTC, everywhere.
int64_t utcDaysSinceEpoch();
