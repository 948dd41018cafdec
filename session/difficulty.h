// Difficulty: how fast the aliens' timers run (their dive rolls, their firing, the slowing and
// steering of a dive) against the frame time, chosen by the player. Arcade runs them at the
// game's own written rates; the others were chosen by measurement with tools/pace_table.cpp.
#pragma once

#include <cstddef>

enum class Difficulty { Easy, Normal, Hard, Arcade };

constexpr Difficulty defaultDifficulty = Difficulty::Normal;

// In the order of the title screen's keys 1 to 4.
constexpr Difficulty allDifficulties[] = {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard,
                                          Difficulty::Arcade};
constexpr size_t difficultyCount = sizeof allDifficulties / sizeof allDifficulties[0];

// "easy", "normal", "hard" or "arcade".
const char* difficultyName(Difficulty difficulty);

// The factor for Game::alienPace.
float difficultyPace(Difficulty difficulty);

// Reads a name as difficultyName writes it. Returns false, leaving *difficulty alone, for any
// other text (nullptr included).
bool difficultyFromName(const char* name, Difficulty* difficulty);
