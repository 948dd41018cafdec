// DifficultyChoice: the difficulty chosen for the next game. On the title screen the keys 1 to 4
// (main row or keypad) choose the difficulty, which sets the game's alien pace, and one line under
// "Press start" shows the choice, drawn over the game's finished frame on its way to the window,
// never into the game's own screen. It sees every key pressed but takes none away from the game.
#pragma once

#include <cstdint>

#include "render/canvas.h"
#include "session/difficulty.h"
#include "session/overlays/frame_overlay.h"

class Game;

class DifficultyChoice : public FrameOverlay {
public:
    // The line stands centred, this far below the middle of the screen, where the game prints
    // "Press start".
    static constexpr int32_t lineBelowMiddle = 12;
    static constexpr int lineCapacity = 64;

    Game* game;  // not owned
    Difficulty chosen;
    Canvas target;  // wraps the frame being drawn on; carries the built-in text

    // Sets the game's pace from the initial choice.
    DifficultyChoice(Game* game, Difficulty initial);

    void choose(Difficulty difficulty);
    // A key pressed (SDL scancode). Returns true when it chose a difficulty: only 1 to 4, and
    // only while the title screen shows.
    bool keyDown(int32_t scancode);
    // The line, e.g. "Difficulty: normal   1-4 to change" (led by "Classic game" when the game
    // has no waves), into text of lineCapacity bytes.
    void describe(char* text) const;
    // Prints the line over the frame while the title screen shows; nothing during play.
    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) override;
};
