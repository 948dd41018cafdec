// LastingChoices: what the player chose that outlives the run, for the front end to keep (the
// settings file, the browser's storage): the difficulty chosen on the title, muting, the options
// and bindings, the name last entered on the score table.
#pragma once

#include <string>

#include "session/contract/player_options.h"

struct LastingChoices {
    std::string difficulty;  // empty: none was chosen (a replay was shown)
    bool muted = false;
    PlayerOptions options;
    std::string playerName;  // the name last entered on the score table; empty: none was
};
