// The daily game's seed: every player's game of one UTC day draws the same random numbers. The
// game and the score server both take it from here, so that the server knows a day's game by its
// seed alone.
#pragma once

#include <cstdint>
#include <string>

// The days from 1970-01-01 to the given date of the proleptic Gregorian calendar (negative
// before); month 1 to 12, day 1 to 31.
int64_t daysFromCivil(int32_t year, int32_t month, int32_t day);

// The date of the day that many days after 1970-01-01: the inverse of daysFromCivil.
void civilFromDays(int64_t daysSinceEpoch, int32_t* year, int32_t* month, int32_t* day);

// The day as its date reads, "2026-12-13": the daily boards are named after it.
std::string dayText(int64_t daysSinceEpoch);

// The seed of the day that many days after 1970-01-01: the day number mixed by the 32-bit
// finaliser of MurmurHash3 (so that neighbouring days draw unrelated sequences), then moved off 0
// and 1: 1 is the seed of every game that is not a daily one.
uint32_t dailySeed(int64_t daysSinceEpoch);

// The same from a date, e.g. dailySeed(2026, 12, 13).
uint32_t dailySeed(int32_t year, int32_t month, int32_t day);
