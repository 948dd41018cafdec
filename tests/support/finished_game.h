// Recordings of whole games for the score server's tests, made as the program makes them: the
// game started with Return, the ship standing still and firing now and then, brought back with
// Return after every loss, until no ship is left; then a second on "Game Over".
#pragma once

#include <cstdint>
#include <string>

class Replay;

// Plays and records the game; Return starts it at frame startAt and the ship fires first at
// frame firstFire (if it lives that long): two calls with another startAt make two different
// recordings. Returns the recording; score and wave, when not null, keep the score and wave the
// game ended with.
Replay finishedGame(unsigned seed, float pace, bool waves, int32_t firstFire = 200,
                    int32_t* score = nullptr, int32_t* wave = nullptr, int32_t startAt = 10);
