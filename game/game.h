// Game: the one object the session drives. It owns everything that lives in a game, picks the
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
    Canvas* screen;        // the screen canvas it draws on, not owned
    bool started;
    GameEventQueue* events;  // not owned; null while nobody listens
    // Scales the time the aliens' own timers see (dive rolls, firing, a dive's slowing and
    // steering); 1 runs them at their written rates. Everything else runs on the frame time.
    // With waves it is the first wave's pace, and each wave runs a step quicker (wavePace).
    float alienPace;

    // Waves and extra ships. Off, the first formation is the only one and the game is exactly the
    // one the golden replays pin. On, a cleared formation is followed, after a pause with a
    // banner, by a new one flying in at a quicker pace, a bonus is paid for each wave cleared,
    // ships are won at score thresholds, and the heads-up display is left to the session.
    bool wavesEnabled;
    int32_t wave;           // from 1; raised as soon as a wave is cleared
    float waveBreakMs;      // > 0 from a wave cleared to the next one's arrival, counting down
    int32_t waveBonus;      // paid for the wave last cleared
    int32_t nextExtraLife;  // the score that wins the next ship

    // A wave cleared pays this times its number.
    static constexpr int32_t waveBonusPoints = 1000;
    // The pause between a wave's last explosion and the next formation.
    static constexpr float waveBreakLengthMs = 2000.0f;
    // Each wave runs the aliens' timers this share of the first wave's pace quicker, up to
    // maxWavePaceFactor times it and never past their written rates (pace 1).
    static constexpr float wavePaceStep = 0.05f;
    static constexpr float maxWavePaceFactor = 1.4f;
    // A ship is won at firstExtraLife points, then every extraLifeEvery more; no more than
    // maxLives are held.
    static constexpr int32_t firstExtraLife = 2000;
    static constexpr int32_t extraLifeEvery = 5000;
    static constexpr int32_t maxLives = 5;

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
    // Called once after the last tick: releases what the game owns. The game is not used again
    // after it (it is not ready for another init or tick): the caller's duty.
    void shutdown();

    // Builds a game in the order formation, ship, alien chain, reading their pictures from disk.
    // Does nothing while a game is running.
    void start();
    // Releases the chain, then the formation with the alien pictures, then the ship, and starts
    // a new game. The starfield lives on.
    void restart();
    // Lives and score along the top edge (with waves the session draws its own).
    void drawHud();
    // The pace of the aliens' timers in the current wave: alienPace without waves.
    float wavePace() const;
    // With waves: true once every alien of the formation is destroyed and its burst burnt out.
    bool formationCleared() const;
    // Tells the listener, if there is one. Nothing the game computes depends on it. The ship and
    // the formation's aliens raise here too.
    void raise(GameEvent event) override {
        if (events != nullptr) events->push(event);
    }

private:
    // With waves, after the frame's steps: wins ships, notices a cleared formation, counts the
    // break down and brings the next formation in.
    void stepWaves(float deltaMs);
    // Replaces the formation with a new one whose aliens drop into their slots from above the top
    // edge; the ship's bullet in flight is used up.
    void bringNextWave();
    // Releases the alien chain, the formation and the ship of the current game, in that order.
    void releasePlay();
};
