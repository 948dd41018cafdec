// FrameOverlay: something drawn over the finished frame on its way to the window (the scores, a
// pause screen), never into the game's own screen. Display::present lets each one draw in turn.
#pragma once

#include <cstdint>

class FrameOverlay {
public:
    virtual ~FrameOverlay() = default;
    // Draws over width x height pixels (0xAARRGGBB), pixel (x, y) at pixels[y * pitch + x].
    virtual void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) = 0;
};
