// GameEvent: what the game tells a listener, at the moment it happens.
#pragma once

#include <cstdint>

enum class GameEvent : uint8_t {
    PlayerFired,  // a bullet leaves the ship
    AlienHit,     // the player's bullet destroys an alien
    AlienDived,   // an alien leaves the formation for its dive
    AlienFired,   // a diving alien launches a bullet
    ShipHit,      // an alien or its bullet reaches the ship
    GameStarted,  // a game begins, from the title screen or after "Game Over"
    GameOver,     // the last ship is lost
    WaveCleared,  // with waves: the last alien's burst has burnt out; the banner shows
    WaveStarted,  // with waves: the next formation starts flying in
    ExtraLife,    // with waves: a ship is won at a score threshold
};
