/*
 * Picks the first window's scale from the usable display area, and recognises the keys that switch
 * full screen.
 */
#include "app/display/window_fit.h"

#include <SDL.h>

int largestFittingScale(int usableWidth, int usableHeight, int width, int height, int maxScale) {
    if (width <= 0 || height <= 0) return 1;
    int scale = 1;
    // Grows one step at a time: 320 x 200 in 1920 x 1040 stops at 5, since 6 needs 1200 rows. An
    // area of no size never grows past 1.
    while (scale < maxScale && width * (scale + 1) <= usableWidth &&
           height * (scale + 1) <= usableHeight) {
        ++scale;
    }
    return scale;
}

int firstWindowScale(int asked, int usableWidth, int usableHeight, int width, int height,
                     int maxScale) {
    const int fitting = largestFittingScale(usableWidth, usableHeight, width, height, maxScale);
    if (asked <= 0) return fitting;
    if (usableWidth <= 0 || usableHeight <= 0) return asked;
    return asked < fitting ? asked : fitting;
}

bool isFullscreenToggle(int32_t scancode, uint16_t modifiers) {
    if (scancode == SDL_SCANCODE_F11) return true;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    return alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER);
}
