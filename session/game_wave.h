// gameWave: the wave the game is on, from 1, as the screens around play show it (the "Game Over"
// screen, the music's tempo). The one place that asks the game for it.
#pragma once

#include <cstdint>

#include "game/game.h"

// The game plays a single wave so far: every game is on its first.
inline int32_t gameWave(const Game&) {
    return 1;
}
