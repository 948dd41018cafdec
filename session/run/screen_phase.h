// ScreenPhase: which of the game's three screens a tick draws, read from the game's public state
// just before the tick (the title until the first Return, play while lives remain, then "Game
// Over" until Return restarts).
#pragma once

#include "game/game.h"
#include "game/player_ship.h"

enum class ScreenPhase { Title, Play, GameOver };

inline ScreenPhase phaseOf(const Game& game) {
    if (!game.started) return ScreenPhase::Title;
    return game.player->lives() > 0 ? ScreenPhase::Play : ScreenPhase::GameOver;
}
