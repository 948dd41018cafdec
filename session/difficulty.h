// Difficulty: how fast the aliens' timers run (their dive rolls, their firing, the slowing and
// steering of a dive) against the frame time, chosen by the player. Arcade runs them at the
// game's own written rates; the others were chosen by measurement with tools/pace_table.cpp.
//
// Each difficulty's name and pace are written once, in the table of session/difficulty.cpp; the
// title screen's keys, the command line and the settings file all take them from there.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class Difficulty { Easy, Normal, Hard, Arcade };

constexpr Difficulty defaultDifficulty = Difficulty::Normal;

// In the order of the title screen's keys 1 to 4.
constexpr Difficulty allDifficulties[] = {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard,
                                          Difficulty::Arcade};
constexpr size_t difficultyCount = sizeof allDifficulties / sizeof allDifficulties[0];

// "easy", "normal", "hard" or "arcade".
const char* difficultyName(Difficulty difficulty);

// Every difficulty's name in the order of allDifficulties: what the command line and the
// settings file accept.
std::vector<std::string> difficultyNames();

// The factor for Game::alienPace.
float difficultyPace(Difficulty difficulty);

// Reads a name as difficultyName writes it. Returns false, leaving *difficulty alone, for any
// other text (nullptr included).
bool difficultyFromName(const char* name, Difficulty* difficulty);
