/*
 * Wraps a ProgramGame at arcade pace, initialised and ticked once, with helpers that list the
 * alien chain, step frames, and hold back or force dives.
 */
#include "tests/support/play_session.h"

#include "game/alien.h"
#include "game/keys.h"
#include "session/difficulty.h"

PlaySession::PlaySession(unsigned seed, bool startPlay)
    : program(seed, difficultyPace(Difficulty::Arcade)),
      screen(program.screen),
      game(program.game) {
    game.init();
    game.tick(0.0f);
    if (startPlay) game.keyDown(scancodeReturn);
}

std::vector<Alien*> PlaySession::aliens() const {
    std::vector<Alien*> chain;
    for (Alien* a = game.firstAlien; a != nullptr; a = a->next) chain.push_back(a);
    return chain;
}

void PlaySession::ticks(int count, float deltaMs) {
    for (int i = 0; i < count; ++i) game.tick(deltaMs);
}

void PlaySession::holdDives() {
    // A timer of 1e9 is set so far from zero that no test's ticks run it down.
    for (Alien* a : aliens()) a->diveTimer = 1e9f;
}

bool PlaySession::diveNow(Alien* alien, float deltaMs) {
    // The timer is zeroed before every tick, so the alien rolls each frame until one roll puts it
    // in Arcing. After 200 frames without that, the result is false.
    for (int frame = 0; frame < 200; ++frame) {
        alien->diveTimer = 0.0f;
        game.tick(deltaMs);
        if (alien->state == Arcing) return true;
    }
    return false;
}
