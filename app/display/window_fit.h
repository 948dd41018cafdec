// How the window fits the display: its first size and the keys that switch full screen.
#pragma once

#include <cstdint>

// The largest whole multiple of the width x height picture that fits a usable display area of
// usableWidth x usableHeight, at most maxScale; 1 when nothing larger fits (or the area is
// unknown).
int largestFittingScale(int usableWidth, int usableHeight, int width, int height, int maxScale);

// The scale of the first window, called once before it opens: the scale asked for (by the
// settings or the command line), lowered to the largest that fits the usable display area when
// larger, so that no window starts bigger than the screen; with none asked (0), the largest that
// fits. An area of no size is unknown, and then an asked scale is kept.
int firstWindowScale(int asked, int usableWidth, int usableHeight, int width, int height,
                     int maxScale);

// Whether a key press switches between the window and full screen: F11, or Return with an Alt
// key held (modifiers as SDL_GetModState gives them). Such a press does not reach the game.
bool isFullscreenToggle(int32_t scancode, uint16_t modifiers);
