/*
 * Formats numbers as text. groupedText builds the digits from the lowest up, with a comma between
 * groups of three. ordinalText picks a suffix from the last two digits and adds it to the grouped
 * number.
 */
#include "session/overlays/rank_text.h"

std::string groupedText(int64_t number) {
    const bool negative = number < 0;
    // Through unsigned, so that the lowest number has a magnitude too.
    uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    std::string digits;
    int inGroup = 0;
    do {
        // A comma goes in only once three digits are in and another digit follows: 1234 gives 234,
        // then the comma, then 1, so "1,234"; 123 gets none.
        if (inGroup == 3) {
            digits.insert(digits.begin(), ',');
            inGroup = 0;
        }
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++inGroup;
    } while (magnitude > 0);
    return negative ? "-" + digits : digits;
}

std::string ordinalText(int64_t rank) {
    const int64_t lastTwo = (rank < 0 ? -rank : rank) % 100;
    const char* suffix = "th";
    // 11th, 12th and 13th, but 1st, 22nd, 103rd.
    if (lastTwo < 11 || lastTwo > 13) {
        switch (lastTwo % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return groupedText(rank) + suffix;
}
