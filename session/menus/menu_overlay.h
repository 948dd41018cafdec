// MenuOverlay: the open menu drawn over the finished frame in the built-in 5x5 text at twice its
// size, never into the game's own screen. The title menu stands in the title screen's band under
// "Press start" and the pause menu under the pause screen's hint, both over the frame as it is;
// the options, controls and scores screens dim the frame, hide what lies under their lines with a
// panel, and list their lines down the middle under their heading. The chosen line is drawn in the
// mark colour between "* " and " *".
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/canvas.h"
#include "session/contract/world_board.h"
#include "session/menus/menu_model.h"
#include "session/overlays/frame_overlay.h"
#include "session/overlays/large_text.h"

class MenuOverlay : public FrameOverlay {
public:
    static constexpr int32_t textScale = 2;        // the lines' letters, twice the text's size
    static constexpr int32_t glyphAdvance = 6;     // the built-in text's cell, at its own size
    static constexpr int32_t titleMenuTop = 324;   // the title's band is y 300 to 380
    static constexpr int32_t pauseMenuTop = 346;   // under the pause screen's hint
    static constexpr int32_t bandLineHeight = 14;  // the title's and the pause's menus
    static constexpr int32_t headingTop = 150;
    static constexpr int32_t listTop = 184;
    static constexpr int32_t lineHeight = 20;  // a listed screen's
    static constexpr int32_t helpBelowList = 12;
    static constexpr int32_t lineCapacity = 96;
    // The panel under a listed screen's lines hides the screen it opens over.
    static constexpr int32_t panelMargin = 14;
    static constexpr int32_t panelLeft = 40;
    static constexpr uint32_t panelColour = 0xFF101828;
    static constexpr uint32_t panelEdgeColour = 0xFF5060A0;
    static constexpr uint32_t textColour = 0xFFFFFF;
    static constexpr uint32_t markColour = 0xFFE040;
    static constexpr uint32_t dimColour = 0xA0A8C0;
    // The world scores screen's two boards stand in columns this far left and right of the middle.
    static constexpr int32_t worldColumnOffset = 180;

    const MenuModel* model;  // not owned
    MenuValues values;
    Canvas target;  // wraps the frame being drawn on; carries the built-in text
    LargeText large;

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
    // The rows of the panel a listed screen draws (top and bottom inclusive) for lines lines.
    static int32_t panelTop();
    int32_t panelBottom(MenuScreen screen) const;

    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) override;

    // The world scores screen's board in a column centred at centreX, from top.
    void drawWorldBoard(const WorldBoard& board, const char* heading, int32_t centreX, int32_t top);

private:
    void drawScores(int32_t top);
};
