// ClipRect: the part of a rectangle that lies on a canvas (or on an area of one), worked out
// once per drawing call before any pixel is touched. Positions and sizes come in as 64-bit
// values, so that x + width and the like cannot overflow for any 32-bit input; the part drawn
// lies on the canvas and fits in 32 bits, while what was cut off may not.
#pragma once

#include <cstdint>

#include "render/canvas.h"

struct ClipRect {
    int32_t x;       // first column drawn, on the canvas
    int32_t y;       // first row drawn
    int32_t width;   // columns drawn, at least 1
    int32_t height;  // rows drawn, at least 1
    int64_t skipX;   // columns of the rectangle cut off at its left: x minus the rectangle's x
    int64_t skipY;   // rows cut off at its top
};

// Intersects the rectangle of width x height at (x, y) with the area of columns
// left..right - 1 and rows top..bottom - 1. Returns false, leaving clip unset, when nothing is
// left (an empty rectangle or area included).
inline bool clipToArea(int64_t x, int64_t y, int64_t width, int64_t height, int64_t left,
                       int64_t top, int64_t right, int64_t bottom, ClipRect* clip) {
    const int64_t x0 = x > left ? x : left;
    const int64_t y0 = y > top ? y : top;
    const int64_t x1 = x + width < right ? x + width : right;
    const int64_t y1 = y + height < bottom ? y + height : bottom;
    if (x0 >= x1 || y0 >= y1) return false;
    clip->x = static_cast<int32_t>(x0);
    clip->y = static_cast<int32_t>(y0);
    clip->width = static_cast<int32_t>(x1 - x0);
    clip->height = static_cast<int32_t>(y1 - y0);
    clip->skipX = x0 - x;
    clip->skipY = y0 - y;
    return true;
}

// The same against the whole canvas. A canvas without pixels has nothing to draw on.
inline bool clipToCanvas(const Canvas& canvas, int64_t x, int64_t y, int64_t width, int64_t height,
                         ClipRect* clip) {
    if (canvas.pixels == nullptr) return false;
    return clipToArea(x, y, width, height, 0, 0, canvas.width, canvas.height, clip);
}
