// ScoreEntry: one finished game in the score table.
#pragma once

#include <cstdint>
#include <string>

struct ScoreEntry {
    int64_t score;
    std::string difficulty;  // a short lower-case word, as the program names its difficulties
    std::string finishedAt;  // local date and time the game ended, "YYYY-MM-DDTHH:MM:SS"
    int64_t secondsPlayed;
};
