/*
 * Maps calendar dates to day numbers and back, and each day number to a 32-bit seed. The two date
 * conversions are exact inverses over the int64 range they share, and dayText and the date
 * overload of dailySeed are built on them. The seed depends only on the day number, so any two
 * callers that agree on the date agree on the seed.
 */
#include "game/daily_seed.h"

#include <cstdio>

namespace {
// Seeds below this are kept for games that are not daily ones.
constexpr uint32_t firstDailySeed = 2;
}  // namespace

int64_t daysFromCivil(int32_t year, int32_t month, int32_t day) {
    // Howard Hinnant's days_from_civil: years counted from March, so that the leap day ends one.
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    // Floor division for negative years: y = -1 gives (-1 - 399) / 400 = -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    // Months counted from March: January becomes index 10, giving (153 * 10 + 2) / 5 = 306 days.
    // Traced for 1970-01-01: y = 1969, era 4, yearOfEra 369, dayOfEra 135080, and 4 * 146097 +
    // 135080 - 719468 = 0.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int64_t daysSinceEpoch, int32_t* year, int32_t* month, int32_t* day) {
    // Howard Hinnant's civil_from_days.
    const int64_t days = daysSinceEpoch + 719468;
    // The same floor division as in daysFromCivil, over eras of 146097 days.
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

std::string dayText(int64_t daysSinceEpoch) {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    civilFromDays(daysSinceEpoch, &year, &month, &day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(year),
                  static_cast<int>(month), static_cast<int>(day));
    return text;
}

uint32_t dailySeed(int64_t daysSinceEpoch) {
    // Only the low 32 bits of the day number are kept, so day -1 mixes as 0xFFFFFFFF.
    uint32_t h = static_cast<uint32_t>(static_cast<uint64_t>(daysSinceEpoch));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    // Mixed values 0 and 1 become 2 and 3, so those two seeds can each come from two different
    // days.
    return h < firstDailySeed ? h + firstDailySeed : h;
}

uint32_t dailySeed(int32_t year, int32_t month, int32_t day) {
    return dailySeed(daysFromCivil(year, month, day));
}
