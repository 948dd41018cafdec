/*
 * Draws the pause screen over a finished frame. The constructor prints the word once into
 * wordImage. draw dims the frame, points target at it, blows each set wordImage pixel up to a
 * dotSize square centred on the frame, then prints the hint under it. The placing helpers are
 * static, so they give the same layout for any frame size.
 */
#include "session/overlays/pause_overlay.h"

#include <cstddef>
#include <string>

namespace {

// The built-in text's cell: 6 pixels a character across, 5 rows of dots and a shadow row.
constexpr int32_t textAdvance = 6;
constexpr int32_t textRows = 6;

// Six columns a character: "paused" gives 36 columns, 144 pixels wide at dotSize 4.
constexpr int32_t wordColumns() {
    return textAdvance * static_cast<int32_t>(std::char_traits<char>::length(PauseOverlay::word));
}

}  // namespace

void PauseOverlay::dim(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) {
    uint32_t* row = pixels;
    for (int32_t y = 0; y < height; ++y, row += pitch) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            // Shifting right one bit halves each channel, and the mask clears the bit each byte
            // pushes into the one below. For example, 0xFF806040 becomes 0xFF403020.
            row[x] = (p & 0xFF000000u) | ((p >> 1) & 0x007F7F7Fu);
        }
    }
}

PauseOverlay::PauseOverlay() : target(0, 0, nullptr, 0), wordImage(wordColumns(), textRows) {
    wordImage.clear(wordUnset);
    wordImage.print(word, 0, 0, textColour);
}

int32_t PauseOverlay::wordLeft(int32_t frameWidth) {
    return (frameWidth - wordColumns() * dotSize) / 2;
}

int32_t PauseOverlay::wordTop(int32_t frameHeight) {
    return (frameHeight - textRows * dotSize) / 2;
}

int32_t PauseOverlay::hintTop(int32_t frameHeight) {
    return wordTop(frameHeight) + textRows * dotSize + hintGap;
}

void PauseOverlay::draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    // Dimmed before the word is drawn, so the text keeps its full colour.
    dim(pixels, width, height, pitch);
    target.pixels = pixels;
    target.width = width;
    target.height = height;
    target.pitch = pitch;
    // Each pixel of the small word becomes a square; fillRect clips the squares to the frame.
    const int32_t left = wordLeft(width);
    const int32_t top = wordTop(height);
    for (int32_t y = 0; y < wordImage.height; ++y) {
        const uint32_t* row = wordImage.pixels + static_cast<ptrdiff_t>(y) * wordImage.pitch;
        for (int32_t x = 0; x < wordImage.width; ++x) {
            if (row[x] == wordUnset) continue;
            const int32_t x0 = left + x * dotSize;
            const int32_t y0 = top + y * dotSize;
            target.fillRect(x0, y0, x0 + dotSize - 1, y0 + dotSize - 1, row[x]);
        }
    }
    target.printCentred(hint, hintTop(height), textColour);
}
