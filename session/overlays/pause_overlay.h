// PauseOverlay: what a paused game shows over its last frame as the frame goes to the window,
// never into the game's own screen: the frame dimmed to half its brightness, "PAUSED" in the
// built-in 5x5 text drawn large in the middle, and under it how to go on, at the text's own size.
#pragma once

#include <cstdint>

#include "render/canvas.h"
#include "session/overlays/frame_overlay.h"

class PauseOverlay : public FrameOverlay {
public:
    static constexpr const char* word = "paused";
    static constexpr const char* hint = "press p to resume";
    // Each dot (and shadow dot) of the word is a square this many pixels a side.
    static constexpr int32_t dotSize = 4;
    // The hint's top, this far below the word's bottom.
    static constexpr int32_t hintGap = 10;
    static constexpr uint32_t textColour = 0xFFFFFF;

    Canvas target;  // wraps the frame being drawn on; carries the built-in text
    // The word at the text's own size, with its shadow row; wordUnset where neither is drawn.
    Canvas wordImage;
    static constexpr uint32_t wordUnset = 0xFF00FF01;  // neither the text's colour nor its shadow

    PauseOverlay();

    PauseOverlay(const PauseOverlay&) = delete;
    PauseOverlay& operator=(const PauseOverlay&) = delete;

    // The word's top-left corner and the hint's top on a frame of the given size: the word is
    // centred both ways, the hint centred across.
    static int32_t wordLeft(int32_t frameWidth);
    static int32_t wordTop(int32_t frameHeight);
    static int32_t hintTop(int32_t frameHeight);

    // Halves each colour channel of width x height pixels; the top byte is kept, as the
    // texture's pixels carry it. The menus over the frame dim it the same way.
    static void dim(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch);
    // Dims width x height pixels (rows pitch words apart) and draws the texts over them.
    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) override;
};
