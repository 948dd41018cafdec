/*
 * Converts between Unix seconds, whole UTC day numbers and "YYYY-MM-DD" text, and gives each day's
 * seed; the calendar arithmetic is done by the helpers it calls.
 */
#include "server/board_day.h"

#include "game/daily_seed.h"

namespace {
constexpr int32_t firstYear = 2000;
constexpr int32_t lastYear = 9999;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

BoardDay BoardDay::ofTime(int64_t unixSeconds) {
    BoardDay day;
    // Division rounded toward minus infinity, so a time before the epoch falls on a negative day:
    // -1 gives -1, -86400 gives -1, -86401 gives -2.
    day.daysSinceEpoch = unixSeconds >= 0 ? unixSeconds / secondsPerDay
                                          : -((-unixSeconds + secondsPerDay - 1) / secondsPerDay);
    return day;
}

bool BoardDay::parse(const std::string& text, BoardDay* day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // Every digit position is checked first, so the stoi calls below never see a non-digit and
    // cannot throw.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(text[i])) return false;
    }
    const int32_t year = std::stoi(text.substr(0, 4));
    const int32_t month = std::stoi(text.substr(5, 2));
    const int32_t date = std::stoi(text.substr(8, 2));
    if (year < firstYear || year > lastYear || month < 1 || month > 12 || date < 1) return false;
    const int64_t days = daysFromCivil(year, month, date);
    // A day past the month's end would land in the next month: read back, it differs.
    int32_t y = 0;
    int32_t m = 0;
    int32_t d = 0;
    civilFromDays(days, &y, &m, &d);
    if (y != year || m != month || d != date) return false;
    day->daysSinceEpoch = days;
    return true;
}

std::string BoardDay::text() const {
    return dayText(daysSinceEpoch);
}

uint32_t BoardDay::seed() const {
    return dailySeed(daysSinceEpoch);
}
