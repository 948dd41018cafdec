// MenuValues: where the menus' lines read the values they show besides their names.
#pragma once

#include <cstdint>

class ScoreKeeper;
struct PlayerOptions;

// Pointers not owned.
struct MenuValues {
    const PlayerOptions* options = nullptr;
    const bool* muted = nullptr;
    const char* const* difficulty = nullptr;  // the chosen difficulty's name
    const bool* difficultyFixed = nullptr;    // a game is under way: it keeps its difficulty
    const ScoreKeeper* scores = nullptr;
    // The front end's names of keys and buttons; without them the numbers are shown.
    const char* (*keyName)(int32_t code) = nullptr;
    const char* (*buttonName)(int32_t code) = nullptr;
};
