// ScoreTable: the ten best games, best first, and their text form. The file is meant to be read
// by people as well as by the program:
//
//   zorvane scores 2
//   # score difficulty finished-at seconds-played "name", best first
//   12340 normal 2026-12-12T19:03:44 183 "ANN"
//
// The first line names the format and its version. Lines starting with '#' and empty lines are
// ignored. Every other line is one game: five fields separated by single spaces, the name last
// between double quotes (it may hold spaces, or be empty). A table of version 1, written before
// names were kept, has the first four fields only: it reads with empty names and is written back
// as version 2. The file ends with a newline; anything else (a missing header, a bad field, an
// eleventh game, bytes that are not printable ASCII, more than maxFileBytes) makes the whole file
// damaged. A file of a later version is not damaged but unreadable here: see newerVersion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/score_entry.h"

class ScoreTable {
public:
    static constexpr size_t capacity = 10;
    static constexpr size_t maxFileBytes = 4096;
    static constexpr int64_t maxScore = 2147483647;
    static constexpr int64_t maxSeconds = 999999999;
    static constexpr size_t maxDifficultyLength = 16;
    static constexpr int formatVersion = 2;
    static constexpr size_t nameLength = 3;  // a name entered is this long; a kept one at most

    std::vector<ScoreEntry> entries;  // best first, at most capacity

    // Puts the entry in its place: below every higher score and every equal one already kept.
    // Returns its index, or -1 when it is not among the ten best (the table is then unchanged).
    // The entry must be valid (see isValid).
    int add(const ScoreEntry& entry);
    // The best score kept, 0 for an empty table.
    int64_t best() const;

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
