// GameRun: one frame of the game as the program runs it, the same whether it is played,
// recorded or replayed: init on the first frame, the tick with its frame time, then the key
// events routed to the game. It watches what the game shows (which screen, when a game ends and
// how long it lasted) from the game's public state, and writes the recording when there is one.
#pragma once

#include <cstdint>

#include "session/run/screen_phase.h"

class Game;
class Replay;

class GameRun {
public:
    static constexpr int64_t framesPerSecond = 60;

    Game* game;         // not owned; its screen is set
    Replay* recording;  // not owned; null when nothing is recorded
    // Not owned; the game under way's own recording (one game, from the game's first state) for a
    // score server, beside the run's; null when none is kept. Left off at the format's limits.
    Replay* gameRecording;
    ScreenPhase shown;      // the screen the last tick drew
    bool gameJustEnded;     // the last tick drew the first frame of a "Game Over" screen
    int64_t playFrames;     // play frames drawn in the current (or just ended) game
    uint64_t frames;        // ticks so far
    bool recordingStopped;  // the recording hit the format's limits and ends early

    GameRun(Game* game, Replay* recording);

    void tick(float deltaMs);
    // The game's own keys, as the session routes them; recorded when recording.
    void keyDown(int32_t scancode);
    void keyUp(int32_t scancode);

    // Leaves the game under way for the title screen, as "Quit to title" asks: the game lets go
    // of its play and starfield and builds a new starfield, as on its first frame. A recording
    // cannot hold a game that goes back to the title, so it ends here.
    void backToTitle();

    // Seconds of play in the current (or just ended) game, at the game's fixed frame rate.
    int64_t secondsPlayed() const { return playFrames / framesPerSecond; }

private:
    void record(bool pressed, int32_t scancode);
    void stopRecording(const char* reason);
};
