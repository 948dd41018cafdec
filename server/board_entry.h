// BoardEntry: one ranked game as the boards show it.
#pragma once

#include <cstdint>
#include <string>

struct BoardEntry {
    int64_t id = 0;  // rises with every submission: the earlier of two equal scores ranks first
    std::string board;
    int64_t rank = 0;  // from 1
    std::string name;
    int64_t score = 0;
    int64_t wave = 0;
    int64_t seconds = 0;  // seconds played
    std::string date;     // the UTC day it was submitted, YYYY-MM-DD
};
