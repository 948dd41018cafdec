// ProgramGame: the game as the program plays it, built one way for the window, the headless
// replay, the tests, the benchmarks and the tools: an 800x600 screen the game draws on, the
// generator seeded, the aliens' pace and the game's flags set and the game's events going to a
// queue of its own.
#pragma once

#include <cstdint>

#include "game/game.h"
#include "game/game_event_queue.h"
#include "render/canvas.h"

class ProgramGame {
public:
    static constexpr int32_t screenWidth = 800;
    static constexpr int32_t screenHeight = 600;
    // The game has always played the sequence of seed 1; a recording carries the seed it used.
    static constexpr unsigned defaultSeed = 1;

    Canvas screen;  // 0 x 0 when it could not be allocated: see ready()
    GameEventQueue events;
    Game game;

    // Seeds the generator and readies the game on a black screen, with waves and extra ships when
    // waves is set (as the program plays new games; a recording says how it was played). The
    // game is initialised by its first tick (GameRun); it is shut down here.
    ProgramGame(unsigned seed, float alienPace, bool waves = false);
    ~ProgramGame();

    ProgramGame(const ProgramGame&) = delete;
    ProgramGame& operator=(const ProgramGame&) = delete;

    // False when the screen could not be allocated; nothing may then tick the game.
    bool ready() const { return screen.pixels != nullptr; }

    // The game draws its frames into the caller's pixels (screenWidth x screenHeight, rows pitch
    // words apart, such as a window's own) from the next tick on, or back into the screen's own
    // with null. The caller's stay the caller's, and must hold the game's last frame.
    void drawInto(uint32_t* pixels, int32_t pitch);

private:
    uint32_t* ownPixels;  // the screen's own buffer, freed with it
};
