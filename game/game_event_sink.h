// GameEventSink: whatever hears the game's events as they happen. The Game is one, passing them
// on to its queue; the aliens and the ship raise through one without needing each other, so an
// alien chain built without a ship can still be hit.
#pragma once

#include "game/game_event.h"

class GameEventSink {
public:
    virtual void raise(GameEvent event) = 0;

protected:
    // Never released through the sink: whoever hands it out owns it.
    ~GameEventSink() = default;
};
