// Pixel models: plain per-pixel statements of what the vectorised canvas operations compute,
// shared by the unit tests and the drawing fuzzer, which compare the fast code with them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/canvas.h"

// The fuzzer's models need no coverage feedback, which would only slow it down.
#if defined(__clang__)
#define PIXEL_MODEL_UNCOVERED __attribute__((no_sanitize("coverage")))
#else
#define PIXEL_MODEL_UNCOVERED
#endif

// Colour scaling of one word: each channel times factor / 32, wrapping; the top byte becomes 0.
PIXEL_MODEL_UNCOVERED inline uint32_t scaledWordModel(uint32_t word, uint32_t factor) {
    const uint32_t green = (((word & 0x0000FF00u) * factor) >> 5) & 0x0000FF00u;
    const uint32_t redBlue = (((word & 0x00FF00FFu) * factor) >> 5) & 0x00FF00FFu;
    return green + redBlue;
}

// The bilinear resampling exactly as the game's 10-bit fixed-point scheme defines it, one pixel
// at a time, with the source rows addressed by its pitch: fills width x height words of the
// destination, whose rows are pitch words apart.
PIXEL_MODEL_UNCOVERED inline void resampleModel(const Canvas& source, uint32_t* destination,
                                                int32_t width, int32_t height, int32_t pitch) {
    const int32_t sw = source.width;
    const int32_t sh = source.height;
    const int32_t xStep = sw * 1024 / width;
    const int32_t yStep = sh * 1024 / height;
    int32_t fy = 0;
    for (int32_t y = 0; y < height; ++y, fy += yStep) {
        const int32_t row = fy >> 10;
        const uint32_t fracY = static_cast<uint32_t>(fy & 1023);
        const uint32_t invY = 1023 - fracY;
        const ptrdiff_t rowBelow = fy + yStep <= (sh - 1) * 1024 ? source.pitch : 0;
        int32_t fx = 0;
        for (int32_t x = 0; x < width; ++x, fx += xStep) {
            const int32_t column = fx >> 10;
            const uint32_t fracX = static_cast<uint32_t>(fx & 1023);
            const uint32_t invX = 1023 - fracX;
            const ptrdiff_t right = fx + xStep <= (sw - 1) * 1024 ? 1 : 0;
            const uint32_t* p = source.pixels + static_cast<ptrdiff_t>(row) * source.pitch + column;
            const uint32_t p00 = p[0], p10 = p[right], p01 = p[rowBelow], p11 = p[rowBelow + right];
            const uint32_t w00 = (invY * invX) >> 12, w10 = (invY * fracX) >> 12,
                           w01 = (fracY * invX) >> 12, w11 = (fracY * fracX) >> 12;
            uint32_t word = 0;
            for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu}) {
                word += (((p00 & mask) * w00 + (p10 & mask) * w10 + (p01 & mask) * w01 +
                          (p11 & mask) * w11) >>
                         8) &
                        mask;
            }
            destination[static_cast<ptrdiff_t>(y) * pitch + x] = word;
        }
    }
}
