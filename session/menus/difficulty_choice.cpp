#include "session/menus/difficulty_choice.h"

#include <cstdio>

#include "game/game.h"
#include "game/keys.h"
#include "render/canvas.h"

namespace {
constexpr uint32_t white = 0xFFFFFF;

// The position of a difficulty key in the list, or -1 for any other key.
int difficultyKeyIndex(int32_t scancode) {
    if (scancode >= scancode1 && scancode <= scancode4) return scancode - scancode1;
    if (scancode >= scancodeKeypad1 && scancode <= scancodeKeypad4) {
        return scancode - scancodeKeypad1;
    }
    return -1;
}
}  // namespace

DifficultyChoice::DifficultyChoice(Game* game, Difficulty initial)
    : game(game), chosen(initial), target(0, 0, nullptr, 0) {
    choose(initial);
}

void DifficultyChoice::choose(Difficulty difficulty) {
    chosen = difficulty;
    game->alienPace = difficultyPace(difficulty);
}

bool DifficultyChoice::keyDown(int32_t scancode) {
    if (game->started) return false;
    const int index = difficultyKeyIndex(scancode);
    if (index < 0 || static_cast<size_t>(index) >= difficultyCount) return false;
    choose(allDifficulties[index]);
    return true;
}

void DifficultyChoice::describe(char* text) const {
    // The title looks the same for both games: the classic game says it is the one that starts.
    std::snprintf(text, lineCapacity, "%sDifficulty: %s   1-4 to change",
                  game->wavesEnabled ? "" : "Classic game   ", difficultyName(chosen));
}

void DifficultyChoice::draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) {
    if (game->started) return;
    target.pixels = pixels;
    target.width = width;
    target.height = height;
    target.pitch = pitch;
    char text[lineCapacity];
    describe(text);
    target.printCentred(text, height / 2 + lineBelowMiddle, white);
}
