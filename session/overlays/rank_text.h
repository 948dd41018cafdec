// How ranks and counts read on the screens: "1st", "22nd", "123rd"; "4,560".
#pragma once

#include <cstdint>
#include <string>

// The rank with its English ordinal suffix, its digits grouped: "1st", "12th", "1,003rd".
std::string ordinalText(int64_t rank);
// The number with its digits grouped in threes by commas: "4,560".
std::string groupedText(int64_t number);
