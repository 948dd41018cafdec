// How the window fits the display: its first size and the keys that switch full screen.
#pragma once

#include <cstdint>

// The largest whole multiple of the width x height picture that fits a usable display area of
// usableWidth x usableHeight, at most maxScale; 1 when nothing larger fits (or the area is
// unknown). Called once, before the window opens, when no scale was asked for.
int largestFittingScale(int usableWidth, int usableHeight, int width, int height, int maxScale);

// Whether a key press switches between the window and full screen: F11, or Return with an Alt
// key held (modifiers as SDL_GetModState gives them). Such a press does not reach the game.
bool isFullscreenToggle(int32_t scancode, uint16_t modifiers);
