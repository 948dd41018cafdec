// PlayerOptions: the choices the options and controls menus change whose effect lies with the
// front end (the sound's volumes, the window), with the session's routing of input (the
// bindings, firing while fire is held) or with the game the session starts (the classic game). The
// front end gives them from its settings when it makes the session, applies them as each
// SessionFrame has them and keeps them with the other lasting choices (muting and the difficulty,
// which the session keeps itself).
#pragma once

#include <cstdint>

#include "session/input/input_bindings.h"

struct PlayerOptions {
    static constexpr int32_t volumeLimit = 100;  // volumes run from 0 to this
    static constexpr int32_t volumeStep = 10;    // one press of Left or Right

    // The game as first designed: one formation, no waves, no extra ships, the game's own
    // heads-up display; its scores are ranked apart.
    bool classic = false;
    int32_t volume = volumeLimit;
    int32_t musicVolume = volumeLimit;
    bool fullScreen = false;
    bool integerScale = false;
    bool smooth = false;
    // Holding fire fires again as soon as the ship's bullet is gone, rather than only on release.
    bool fireWhileHeld = false;
    // Each finished game goes to the score server: the player's opt-in, off until turned on.
    bool sendScores = false;
    InputBindings keys = InputBindings::keyboardDefaults();
    InputBindings pad = InputBindings::padDefaults();
};
