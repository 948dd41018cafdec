/*
 * Maps each difficulty to its name and pace through one table, whose order the static assertions
 * tie to allDifficulties; every lookup scans that table.
 */
#include "session/difficulty.h"

#include <cstring>

namespace {

struct Level {
    Difficulty difficulty;
    const char* name;
    float pace;
};

// Every difficulty, in the order of allDifficulties. The paces were chosen by measurement at 60
// frames a second (tools/pace_table.cpp; the table is in the README).
constexpr Level levels[] = {
    {Difficulty::Easy, "easy", 0.07f},
    {Difficulty::Normal, "normal", 0.15f},
    {Difficulty::Hard, "hard", 0.18f},
    {Difficulty::Arcade, "arcade", 1.0f},
};
static_assert(sizeof levels / sizeof levels[0] == difficultyCount, "a level for each difficulty");

// Evaluated at compile time, so a table whose entries drift out of allDifficulties' order fails to
// build.
constexpr bool levelsFollowTheKeys() {
    for (size_t i = 0; i < difficultyCount; ++i) {
        if (levels[i].difficulty != allDifficulties[i]) return false;
    }
    return true;
}
static_assert(levelsFollowTheKeys(), "levels in the order of allDifficulties");

// A value missing from the table falls back to the default's entry; the recursion ends because the
// default is in the table.
const Level& levelOf(Difficulty difficulty) {
    for (const Level& level : levels) {
        if (level.difficulty == difficulty) return level;
    }
    return levelOf(defaultDifficulty);
}

}  // namespace

const char* difficultyName(Difficulty difficulty) {
    return levelOf(difficulty).name;
}

std::vector<std::string> difficultyNames() {
    std::vector<std::string> names;
    for (const Level& level : levels) names.emplace_back(level.name);
    return names;
}

float difficultyPace(Difficulty difficulty) {
    return levelOf(difficulty).pace;
}

// Matches exactly and case-sensitively, so "Easy" or "easy " is refused.
bool difficultyFromName(const char* name, Difficulty* difficulty) {
    if (name == nullptr) return false;
    for (const Level& level : levels) {
        if (std::strcmp(name, level.name) == 0) {
            *difficulty = level.difficulty;
            return true;
        }
    }
    return false;
}
