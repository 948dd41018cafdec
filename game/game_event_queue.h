// GameEventQueue: the events of the current frame, in the order they happened, for a listener
// that drains it once a frame. Fixed capacity, so pushing never allocates; events beyond it in
// one frame are dropped and counted, since a sound more or less is no reason to stall the game.
#pragma once

#include <cstdint>

#include "game/game_event.h"

class GameEventQueue {
public:
    static constexpr int32_t capacity = 64;

    GameEvent events[capacity];
    int32_t count = 0;
    int32_t dropped = 0;  // since the last clear

    void push(GameEvent event) {
        if (count < capacity) {
            events[count++] = event;
        } else {
            ++dropped;
        }
    }
    void clear() {
        count = 0;
        dropped = 0;
    }
    const GameEvent* begin() const { return events; }
    const GameEvent* end() const { return events + count; }
};
