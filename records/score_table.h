// ScoreTable: the ten best games of the arcade game, the ten best of the classic game, and the
// ten best of each day's daily game for the last 30 days, best first, and their text form. The
// file is meant to be read by people as well as by the program:
//
//   zorvane scores 4
//   # score difficulty finished-at seconds-played game "name", best first
//   12340 normal 2026-12-12T19:03:44 183 waves "ANN"
//   9120 normal 2026-12-13T08:30:12 140 daily-2026-12-13 "ANN"
//   2210 hard 2026-12-13T10:12:05 95 classic "BOB"
//   1500 normal 2026-12-13T09:02:55 61 practice-2026-12-13 "ANN"
//
// The first line names the format and its version. Lines starting with '#' and empty lines are
// ignored. Every other line is one game: six fields separated by single spaces, the game fifth
// ("waves" for the arcade game, "classic" for the classic game, "daily-" and the UTC date for the
// daily game that counted that day, "practice-" and the date for the day's later ones), the name
// last between double quotes (it may hold spaces, or be empty). Older tables read and are written
// back as version 4: version 3 has no daily games, version 2 lacks the game (every game is an
// arcade game), and version 1, written before names were kept, the name too. The file ends with a
// newline; anything else (a missing header, a bad field, an eleventh game of one board, daily
// games of more than 30 days, bytes that are not printable ASCII, more than maxFileBytes) makes
// the whole file damaged. A file of a later version is not damaged but unreadable here: see
// newerVersion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/score_entry.h"

class ScoreTable {
public:
    static constexpr size_t capacity = 10;  // games of each board
    // The daily boards of the days this close to the newest one kept are kept.
    static constexpr int64_t dailyDaysKept = 30;
    static constexpr size_t maxFileBytes = 32768;
    static constexpr int64_t maxScore = 2147483647;
    static constexpr int64_t maxSeconds = 999999999;
    static constexpr size_t maxDifficultyLength = 16;
    static constexpr int formatVersion = 4;
    static constexpr size_t nameLength = 3;  // a name entered is this long; a kept one at most

    // Best first, every board together, at most capacity of each.
    std::vector<ScoreEntry> entries;

    // Puts the entry in its place on its board: below every higher score and every equal one
    // already kept. Returns its index in entries, or -1 when it is not among the ten best of its
    // board, or a daily game of a day older than the days kept (the table is then unchanged). A
    // daily game drops the daily games of days no longer kept. The entry must be valid (see
    // isValid).
    int add(const ScoreEntry& entry);
    // The best score kept of the arcade game (of the classic game with classic), 0 for none.
    int64_t best(bool classic = false) const;
    // How many games of the arcade game (the classic game with classic) are kept.
    size_t countOf(bool classic) const;
    // How many games are kept on the entry's board.
    size_t countOn(const ScoreEntry& board) const;
    // Whether a daily game of the day is kept: a day's first finished game is kept, always.
    bool playedOn(int64_t day) const;
    // The day's daily game that counted, or null.
    const ScoreEntry* countedOn(int64_t day) const;

    std::string serialise() const;
    // Replaces this table with the one in text. On damage returns false, leaves the table empty
    // and puts a short reason ("line 3: bad score") in error.
    bool parse(const std::string& text, std::string* error);

    // Whether an entry can be written and read back: scores and seconds within their bounds, a
    // difficulty of 1 to 16 lower-case letters, a real date and time, a name (see isName).
    static bool isValid(const ScoreEntry& entry);
    // Up to nameLength characters, each A-Z, 0-9 or a space.
    static bool isName(const std::string& name);
    static bool isNameCharacter(char c);
    // The format version of a text whose first line names a later version than this program
    // writes ("zorvane scores 7"), or 0 for any other text. Such a table must be left as it is.
    static int newerVersion(const std::string& text);
};
