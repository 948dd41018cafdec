// LargeText: the built-in 5x5 text drawn at a whole multiple of its size, each dot (and its
// shadow) a square, for the menus and prompts that must read on a large screen. The text is
// printed once at its own size into a strip of its own, then blown up into the frame, clipped
// at its edges.
#pragma once

#include <cstdint>

#include "render/canvas.h"

class LargeText {
public:
    static constexpr int32_t glyphAdvance = 6;  // the built-in text's cell, at its own size
    static constexpr int32_t glyphRows = 6;     // five rows of dots and the shadow's
    static constexpr int32_t maxCharacters = 96;
    static constexpr uint32_t unset = 0xFF00FF01;  // neither a text's colour nor its shadow

    LargeText();

    LargeText(const LargeText&) = delete;
    LargeText& operator=(const LargeText&) = delete;

    // The text's width at scale, in pixels.
    static int32_t width(const char* text, int32_t scale);
    void print(Canvas& target, const char* text, int32_t x, int32_t y, uint32_t colour,
               int32_t scale);
    void printCentred(Canvas& target, const char* text, int32_t y, uint32_t colour, int32_t scale);

private:
    Canvas strip;
};
