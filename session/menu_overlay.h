// MenuOverlay: the open menu drawn over the finished frame in the built-in 5x5 text at its own
// size, never into the game's own screen. The title menu stands in the title screen's band under
// "Press start" and the pause menu under the pause screen's hint, both over the frame as it is;
// the options, controls and scores screens dim the frame first and list their lines down the
// middle under their heading. The chosen line is drawn in the mark colour between "* " and " *".
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/canvas.h"
#include "session/frame_overlay.h"
#include "session/menu_model.h"

class MenuOverlay : public FrameOverlay {
public:
    static constexpr int32_t titleMenuTop = 340;  // the title's band is y 300 to 380
    static constexpr int32_t pauseMenuTop = 346;  // under the pause screen's hint
    static constexpr int32_t headingTop = 180;
    static constexpr int32_t listTop = 204;
    static constexpr int32_t lineHeight = 10;
    static constexpr int32_t helpBelowList = 16;
    static constexpr int32_t lineCapacity = 96;
    static constexpr int32_t glyphAdvance = 6;  // the built-in text's cell, at its own size
    static constexpr int32_t textScale = 1;     // the lines' letters are this many times it
    static constexpr uint32_t textColour = 0xFFFFFF;
    static constexpr uint32_t markColour = 0xFFE040;

    const MenuModel* model;  // not owned
    MenuValues values;
    Canvas target;  // wraps the frame being drawn on; carries the built-in text

    MenuOverlay();

    MenuOverlay(const MenuOverlay&) = delete;
    MenuOverlay& operator=(const MenuOverlay&) = delete;

    // The line's text without its mark: "volume: 70", "key fire: Space".
    void describe(const MenuLine& line, char* text, size_t capacity) const;
    // The name of a key (or, with pad, a pad button) as the menus show it, into buffer when it
    // has to be made up.
    const char* nameOf(int32_t code, bool pad, char* buffer, size_t capacity) const;
    // The keys of play in one line, as they are bound now: "left/right move   space fires ...".
    void describeKeys(char* text, size_t capacity) const;
    // The top of each line of the screen as drawn.
    static int32_t lineTop(MenuScreen screen, size_t line);

    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) override;

private:
    void drawScores(int32_t top);
};
