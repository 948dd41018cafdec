// ScoreTable: the ten best games of the arcade game and the ten best of the classic game, best
// first, and their text form. The file is meant to be read by people as well as by the program:
//
//   zorvane scores 3
//   # score difficulty finished-at seconds-played game "name", best first
//   12340 normal 2026-12-12T19:03:44 183 waves "ANN"
//   2210 hard 2026-12-13T10:12:05 95 classic "BOB"
//
// The first line names the format and its version. Lines starting with '#' and empty lines are
// ignored. Every other line is one game: six fields separated by single spaces, the game
// ("waves" for the arcade game, "classic" for the classic game) fifth, the name last between double quotes (it may hold spaces, or be
// empty). Older tables read and are written back as version 3: version 2 lacks the game (every
// game is an arcade game), and version 1, written before names were kept, the name too. The file
// ends with a newline; anything else (a missing header, a bad field, an eleventh game of either
// kind, bytes that are not printable ASCII, more than maxFileBytes) makes the whole file damaged.
// A file of a later version is not damaged but unreadable here: see newerVersion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/score_entry.h"

class ScoreTable {
public:
    static constexpr size_t capacity = 10;  // games of each kind
    static constexpr size_t maxFileBytes = 4096;
    static constexpr int64_t maxScore = 2147483647;
    static constexpr int64_t maxSeconds = 999999999;
    static constexpr size_t maxDifficultyLength = 16;
    static constexpr int formatVersion = 3;
    static constexpr size_t nameLength = 3;  // a name entered is this long; a kept one at most

    // Best first, the two kinds together, at most capacity of each.
    std::vector<ScoreEntry> entries;

    // Puts the entry in its place: below every higher score and every equal one already kept.
    // Returns its index in entries, or -1 when it is not among the ten best of its kind (the
    // table is then unchanged). The entry must be valid (see isValid).
    int add(const ScoreEntry& entry);
    // The best score kept of the arcade game (of the classic game with classic), 0 for none.
    int64_t best(bool classic = false) const;
    // How many games of the kind are kept.
    size_t countOf(bool classic) const;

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
