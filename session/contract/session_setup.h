// SessionSetup: what a front end tells the session when it makes it.
#pragma once

#include <cstdint>
#include <string>

#include "session/contract/front_end_capabilities.h"
#include "session/contract/player_options.h"
#include "session/difficulty.h"

class Replay;

struct SessionSetup {
    Difficulty difficulty = defaultDifficulty;  // the title's first choice
    // The games played go into one recording of the run; each game's own, for a score server,
    // is then not kept (see Session::beginGameRecording).
    bool record = false;
    const Replay* shown = nullptr;  // not owned; a recorded game shown in place of play
    bool muted = false;
    int64_t counterFrequency = 1;  // ticks a second of the counter step() is given
    FrontEndCapabilities capabilities;
    PlayerOptions options;   // from the settings
    std::string playerName;  // the name offered first on the score table
    std::string version;     // the program's, on the title and in recordings
    // The front end's names of keys and buttons for the menus; without them the numbers show.
    const char* (*keyName)(int32_t code) = nullptr;
    const char* (*buttonName)(int32_t code) = nullptr;
    // Today's day (days since 1970-01-01, UTC), read when a daily game starts; null: the clock's.
    int64_t (*today)() = nullptr;
};
