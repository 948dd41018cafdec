// Recordings of whole games for the score server's tests, made as the program makes them: the
// game started with Return, the ship standing still and firing now and then, brought back with
// Return after every loss, until no ship is left; then a second on "Game Over".
#pragma once

#include <cstdint>
#include <string>

class Replay;

// Plays and records the game; firstFire (in frames) varies the game, so that two calls with other
// values make two different recordings. Returns the recording; played keeps the score and wave
// the game ended with when not null.
Replay finishedGame(unsigned seed, float pace, bool waves, int32_t firstFire = 200,
                    int32_t* score = nullptr, int32_t* wave = nullptr);
