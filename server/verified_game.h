// VerifiedGame: what the score server measured by playing a recording again; a claimed score
// never reaches it.
#pragma once

#include <cstdint>

#include "session/difficulty.h"

struct VerifiedGame {
    uint32_t seed = 0;
    Difficulty difficulty = Difficulty::Normal;
    bool wavesEnabled = false;
    int32_t score = 0;
    int32_t wave = 0;
    int64_t frames = 0;
    int64_t durationMs = 0;     // the recorded frame times added up
    int64_t secondsPlayed = 0;  // play frames at the game's 60 a second, as the score table keeps
};
