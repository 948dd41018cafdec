// WorldBoard: one board of the score server as the world scores screen shows it: its ten best and
// the player's own entry with its rank, or why there is nothing to show. The front end fetches it
// in the background when the session asks (SessionFrame's boardsWanted) and hands it back
// (Session::showBoard); the session never waits for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WorldEntry {
    int64_t rank = 0;  // 1 for the best; 0: no entry
    std::string name;
    int64_t score = 0;
    int32_t wave = 0;
};

struct WorldBoard {
    enum class State {
        Loading,   // asked for, no answer yet
        Offline,   // the server could not be reached, or its answer was not a board
        NoServer,  // no score server is set
        Shown,     // best, mine and count hold the board
    };

    static constexpr size_t bestShown = 10;

    std::string name;  // the server's: "normal", "daily-2026-12-13"
    State state = State::Loading;
    std::vector<WorldEntry> best;  // best first, at most bestShown
    WorldEntry mine;               // the player's best there (by the player's token), rank 0: none
    int64_t count = 0;             // the entries on the board
};
