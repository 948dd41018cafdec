// WorldRank: the entry the score server made for a game sent, and its board, for the "Game Over"
// screen's world rank (Session::showWorldRank).
#pragma once

#include <string>

#include "session/contract/world_board.h"

struct WorldRank {
    std::string board;
    WorldEntry entry;
};
