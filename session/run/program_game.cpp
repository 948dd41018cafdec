#include "session/run/program_game.h"

#include "platform/random.h"

ProgramGame::ProgramGame(unsigned seed, float alienPace, bool waves)
    : screen(screenWidth, screenHeight), ownPixels(screen.pixels) {
    seedRandom(seed);
    if (ready()) screen.clear(0);
    game.screen = &screen;
    game.alienPace = alienPace;
    game.wavesEnabled = waves;
    // Nothing the game computes depends on its listener: the queue is always there, and whoever
    // plays the sounds drains it (or the session clears it before the next tick).
    game.events = &events;
}

ProgramGame::~ProgramGame() {
    game.shutdown();
    drawInto(nullptr, 0);
}

void ProgramGame::drawInto(uint32_t* pixels, int32_t pitch) {
    if (!ready()) return;
    screen.pixels = pixels != nullptr ? pixels : ownPixels;
    screen.pitch = pixels != nullptr ? pitch : screenWidth;
}
