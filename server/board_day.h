// BoardDay: a UTC calendar day, as the daily boards are named ("daily-2026-12-13") and as the
// boards show when a game was submitted.
#pragma once

#include <cstdint>
#include <string>

class BoardDay {
public:
    static constexpr int64_t secondsPerDay = 86400;
    // A day's game is still taken this long after the day has ended (a game begun late).
    static constexpr int64_t dailyGraceSeconds = 3600;

    int64_t daysSinceEpoch = 0;

    // The UTC day of a time in seconds since 1970-01-01.
    static BoardDay ofTime(int64_t unixSeconds);
    // Reads "YYYY-MM-DD" (a real date from 2000 to 9999); false for anything else.
    static bool parse(const std::string& text, BoardDay* day);

    std::string text() const;  // "YYYY-MM-DD"
    uint32_t seed() const;     // the daily game's seed (game/daily_seed.h)
    // The time by which a game of this day must arrive: the day's end and the grace after it.
    int64_t lastArrival() const { return (daysSinceEpoch + 1) * secondsPerDay + dailyGraceSeconds; }
};
