// PauseControl: whether play is paused, the keys and the loss of the window's focus that pause it,
// and which key events reach the game meanwhile. While paused the game is not ticked, so its state,
// its random numbers and a recording all stand still; the front end goes on presenting the last
// frame and reading events.
#pragma once

#include <cstdint>

#include "session/run/screen_phase.h"

class FrameClock;
class GameRun;

class PauseControl {
public:
    bool paused;
    // The pause keys held down: a key's auto-repeat must not toggle again and again.
    bool pHeld;
    bool pauseKeyHeld;

    PauseControl();

    static bool isPauseKey(int32_t scancode);

    // Sees every key press before the game does, with the screen the game is on now. P and Pause
    // toggle during play (the ship lost and waiting for Return included), never on the title or
    // "Game Over" screens. Returns true when the press is kept from the game: the pause keys
    // always, which mean nothing to it, and every press while paused.
    bool keyDown(int32_t scancode, ScreenPhase phase);
    // The pause's key pressed on the screen the game is on now: pauses during play, resumes
    // whatever the screen.
    void toggle(ScreenPhase phase);
    // Sees every key release before the game does. Returns true when the release is kept from the
    // game: the pause keys', and while paused Space's, as its release fires and a shot would be
    // heard in a paused game. Other releases go through, so that a direction let go while paused
    // does not run the ship on after the pause; the game then stands as if they had come just
    // before the pause, which is where a recording puts them.
    bool keyUp(int32_t scancode);
    // The window lost the keyboard: play pauses; focus coming back does not resume it.
    void focusLost(ScreenPhase phase);

    // One frame of the loop: ticks the run unless paused. The clock is read every frame, paused
    // or not, so that the first tick after a pause gets the time of one frame rather than the
    // whole pause (which the clock would cap, but still count as a long frame).
    void step(GameRun& run, FrameClock& clock, int64_t now) const;
};
