// The desktop's side of making the session: what it can do (everything), the settings' options
// and difficulty, the name offered first (the last one entered, or else the first letters of the
// login name), and SDL's names of keys and buttons for the menus.
#pragma once

#include "app/config/options.h"
#include "app/config/player_settings.h"
#include "session/contract/session_setup.h"

SessionSetup desktopSetup(const Options& options, const PlayerSettings& settings,
                          const Replay* shown);
