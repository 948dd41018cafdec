// A game driven without a window: the program's game (ProgramGame) with the aliens at their
// written pace, init, and the Return that starts play. Shut down when the session ends.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game.h"
#include "render/canvas.h"
#include "session/run/program_game.h"

class Alien;

class PlaySession {
public:
    ProgramGame program;
    Canvas& screen;  // program.screen
    Game& game;      // program.game

    explicit PlaySession(unsigned seed, bool startPlay = true);

    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // The aliens reachable from the first one, in chain order.
    std::vector<Alien*> aliens() const;
    void ticks(int count, float deltaMs);
    // Puts off every alien's next dive roll far beyond any test.
    void holdDives();
    // Ticks until the alien has rolled a dive (at most 200 frames), rolling it every frame.
    // Returns false if it never left its slot.
    bool diveNow(Alien* alien, float deltaMs);
    uint32_t at(int x, int y) const { return screen.pixels[y * screen.pitch + x]; }
};
