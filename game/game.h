// Game: the one object the frame loop drives. It owns everything that lives in a game, picks the
// screen (title, play, game over), draws each frame onto the screen canvas and turns Return into
// starting and restarting.
#pragma once

#include <cstdint>

#include "game/game_event_queue.h"
#include "game/game_event_sink.h"

class Alien;
class Canvas;
class Formation;
class PlayerShip;
class Star;

class Game final : public GameEventSink {
public:
    PlayerShip* player;    // owned, from start
    Star* starfield;       // owned, from init
    Formation* formation;  // owned, from start
    Alien* firstAlien;     // owned, from start
    Canvas* screen;        // the frame loop's screen canvas, not owned
    bool started;
    GameEventQueue* events;  // not owned; null while nobody listens
    // Scales the time the aliens' own timers see (dive rolls, firing, a dive's slowing and
    // steering); 1 runs them at their written rates. Everything else runs on the frame time.
    float alienPace;

    Game();

    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Called once, on the first frame: builds the starfield and loads the background. A second
    // call would lose the first starfield: the caller's duty.
    void init();
    // Called once a frame with the frame time (ms since the previous tick began; 0 on the first
    // tick): runs the timers and draws the whole frame. A time that is not a finite,
    // non-negative number counts as 0.
    void tick(float deltaMs);
    // Called for every key press and release, with SDL scancodes.
    void keyDown(int32_t scancode);
    void keyUp(int32_t scancode);
    // Called once after the frame loop: releases what the game owns. The game is not used again
    // after it (it is not ready for another init or tick): the caller's duty.
    void shutdown();

    // Builds a game in the order formation, ship, alien chain, reading their pictures from disk.
    // Does nothing while a game is running.
    void start();
    // Releases the chain, then the formation with the alien pictures, then the ship, and starts
    // a new game. The starfield lives on.
    void restart();
    // Lives and score along the top edge.
    void drawHud();
    // Tells the listener, if there is one. Nothing the game computes depends on it. The ship and
    // the formation's aliens raise here too.
    void raise(GameEvent event) override {
        if (events != nullptr) events->push(event);
    }

private:
    // Releases the alien chain, the formation and the ship of the current game, in that order.
    void releasePlay();
};
