/*
 * Checks values the page hands in one call at a time and assembles a WorldBoard from them. start
 * resets the board and the shared bad flag, each add stores a best entry or the player's own, and
 * finish hands the board over. Any failed check sets bad, so finish returns the board as offline
 * and emptied, then clears the flag.
 */
#include "web/world_board_builder.h"

#include <cstring>
#include <utility>

namespace {

// Whole numbers from low up to 2^53 only; 3.5 fails because the int64 cast gives 3, and NaN fails
// the comparisons before the cast.
bool whole(double value, double low) {
    return value >= low && value <= WorldBoardBuilder::largestExact &&
           value == static_cast<double>(static_cast<int64_t>(value));
}

// A name of the board's or an entry's: printable ASCII, at most maxLength bytes.
bool plainName(const char* name, size_t maxLength) {
    if (name == nullptr) return false;
    // Reading at most maxLength+1 bytes stops early on a long name yet still sees it as too long.
    const size_t length = strnlen(name, maxLength + 1);
    if (length == 0 || length > maxLength) return false;
    for (size_t i = 0; i < length; ++i) {
        if (name[i] < ' ' || name[i] > '~') return false;
    }
    return true;
}

}  // namespace

bool WorldBoardBuilder::entry(double rank, const char* name, double score, int32_t wave,
                              WorldEntry* out) {
    if (!whole(rank, 1.0) || !whole(score, 0.0) || wave < 0 || wave > largestWave ||
        !plainName(name, maxEntryNameLength)) {
        return false;
    }
    out->rank = static_cast<int64_t>(rank);
    out->name = name;
    out->score = static_cast<int64_t>(score);
    out->wave = wave;
    return true;
}

void WorldBoardBuilder::start(const char* name, int32_t state, double count) {
    board = WorldBoard();
    bad = !plainName(name, maxBoardNameLength);
    if (!bad) board.name = name;
    switch (state) {
        case offline:
            board.state = WorldBoard::State::Offline;
            break;
        case noServer:
            board.state = WorldBoard::State::NoServer;
            break;
        case shown:
            board.state = WorldBoard::State::Shown;
            // Only a shown board takes a count; any other state keeps the default.
            bad = bad || !whole(count, 0.0);
            if (!bad) board.count = static_cast<int64_t>(count);
            break;
        default:
            bad = true;
    }
}

void WorldBoardBuilder::add(bool mine, double rank, const char* name, double score, int32_t wave) {
    if (board.state != WorldBoard::State::Shown) {
        bad = true;
        return;
    }
    WorldEntry read;
    if (!entry(rank, name, score, wave, &read) ||
        (!mine && board.best.size() >= WorldBoard::bestShown)) {
        bad = true;
        return;
    }
    if (mine) {
        board.mine = read;
    } else {
        board.best.push_back(read);
    }
}

WorldBoard WorldBoardBuilder::finish() {
    // The builder is left with a fresh board.
    WorldBoard done = std::exchange(board, WorldBoard());
    if (bad) {
        done.state = WorldBoard::State::Offline;
        done.best.clear();
        done.mine = WorldEntry();
        done.count = 0;
    }
    bad = false;
    return done;
}
