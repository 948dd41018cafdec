// ScoreEntry: one finished game in the score table.
#pragma once

#include <cstdint>
#include <string>

struct ScoreEntry {
    int64_t score;
    std::string difficulty;  // a short lower-case word, as the program names its difficulties
    std::string finishedAt;  // local date and time the game ended, "YYYY-MM-DDTHH:MM:SS"
    int64_t secondsPlayed;
    // The player's name: up to three of A-Z, 0-9 and space (the 5x5 text's letters and digits);
    // empty for a game kept before names were asked for.
    std::string name;
    // A game of the classic game (one formation, no waves) rather than the arcade game: the two
    // are ranked apart.
    bool classic = false;
    // A daily game's day (days since 1970-01-01, UTC; a daily game is never classic), 0 for any
    // other game: each day's games are ranked on a board of their own.
    int64_t day = 0;
    // A daily game that counts: the day's first finished one, the one sent to a score server;
    // the day's later games are practice.
    bool counted = false;

    bool daily() const { return day != 0; }
    // Ranked on the same board: the same game, and for daily games the same day.
    bool sameBoard(const ScoreEntry& other) const {
        return classic == other.classic && day == other.day;
    }
};
