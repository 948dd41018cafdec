#include "server/board_day.h"

#include <cstdio>

#include "game/daily_seed.h"

namespace {
constexpr int32_t firstYear = 2000;
constexpr int32_t lastYear = 9999;

// Howard Hinnant's civil_from_days, the inverse of daysFromCivil.
void civilFromDays(int64_t days, int32_t* year, int32_t* month, int32_t* day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    *day = static_cast<int32_t>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    *month = static_cast<int32_t>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    *year = static_cast<int32_t>(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

BoardDay BoardDay::ofTime(int64_t unixSeconds) {
    BoardDay day;
    day.daysSinceEpoch = unixSeconds >= 0 ? unixSeconds / secondsPerDay
                                          : -((-unixSeconds + secondsPerDay - 1) / secondsPerDay);
    return day;
}

bool BoardDay::parse(const std::string& text, BoardDay* day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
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
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    civilFromDays(daysSinceEpoch, &year, &month, &day);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

uint32_t BoardDay::seed() const {
    return dailySeed(daysSinceEpoch);
}
