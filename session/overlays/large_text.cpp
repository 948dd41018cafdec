/*
 * Draws the built-in text at a whole multiple of its size. print clears the strip to unset, prints
 * the text into it at its own size, then draws each set strip pixel as a scale x scale square on
 * the target. printCentred only works out the left edge from width.
 */
#include "session/overlays/large_text.h"

#include <cstring>

LargeText::LargeText() : strip(maxCharacters * glyphAdvance, glyphRows) {}

int32_t LargeText::width(const char* text, int32_t scale) {
    size_t length = std::strlen(text);
    // Text past maxCharacters would not fit the strip, so at most that many count: 100 characters
    // at scale 2 give 96 * 6 * 2 = 1152 pixels.
    if (length > static_cast<size_t>(maxCharacters)) length = maxCharacters;
    return static_cast<int32_t>(length) * glyphAdvance * scale;
}

void LargeText::print(Canvas& target, const char* text, int32_t x, int32_t y, uint32_t colour,
                      int32_t scale) {
    // A strip or frame with no pixels, or a scale under 1, draws nothing.
    if (strip.pixels == nullptr || target.pixels == nullptr || scale < 1) return;
    strip.clear(unset);
    strip.print(text, 0, 0, colour);
    const int32_t columns = width(text, 1);
    for (int32_t row = 0; row < glyphRows; ++row) {
        const uint32_t* from = strip.pixels + static_cast<size_t>(row) * strip.pitch;
        for (int32_t column = 0; column < columns; ++column) {
            if (from[column] == unset) continue;
            const int32_t left = x + column * scale, top = y + row * scale;
            target.fillRect(left, top, left + scale - 1, top + scale - 1, from[column]);
        }
    }
}

void LargeText::printCentred(Canvas& target, const char* text, int32_t y, uint32_t colour,
                             int32_t scale) {
    print(target, text, (target.width - width(text, scale)) / 2, y, colour, scale);
}
