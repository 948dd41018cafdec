// WorldBoardBuilder: a world board put together from the values the page hands in one call at a
// time (page.js fetched and read the server's answers): the board's name, state and count, then
// each of its best entries and the player's own, then the board to show. The values come from the
// network: each is checked again here, and a board with one out of bounds is shown as offline.
#pragma once

#include <cstdint>
#include <string>

#include "session/contract/world_board.h"

class WorldBoardBuilder {
public:
    // The page's numbers for WorldBoard::State.
    static constexpr int32_t offline = 1;
    static constexpr int32_t noServer = 2;
    static constexpr int32_t shown = 3;
    static constexpr size_t maxBoardNameLength = 64;
    static constexpr size_t maxEntryNameLength = 3;
    // Past this (2^53) a number from JavaScript is no longer exact.
    static constexpr double largestExact = 9007199254740992.0;
    static constexpr int32_t largestWave = 1000000;

    void start(const char* name, int32_t state, double count);
    void add(bool mine, double rank, const char* name, double score, int32_t wave);
    // The board as it stands; the builder starts afresh.
    WorldBoard finish();

    // An entry from the page's values; false when one is out of bounds.
    static bool entry(double rank, const char* name, double score, int32_t wave, WorldEntry* out);

private:
    WorldBoard board;
    bool bad = false;
};
