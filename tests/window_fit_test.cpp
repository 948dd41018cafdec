// The first window's scale, asked for or not, and the keys that switch full screen.
#include "app/display/window_fit.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(WindowFit, LargestWholeMultipleThatFits) {
    const struct {
        int usableWidth, usableHeight, expected;
    } cases[] = {
        {1024, 768, 1},  {1599, 1200, 1},      {1600, 1199, 1}, {1600, 1200, 2},
        {1920, 1050, 1}, {2560, 1400, 2},      {3840, 2100, 3}, {3840, 2400, 4},
        {7680, 4320, 7}, {100000, 100000, 16}, {0, 0, 1},       {-5, 600, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(largestFittingScale(c.usableWidth, c.usableHeight, 800, 600, 16), c.expected)
            << c.usableWidth << "x" << c.usableHeight;
    }
}

// A scale asked for is kept when its window fits the usable area and lowered to the largest that
// fits when not, never raised; with the area unknown the ask stands.
TEST(WindowFit, FirstWindowNeverLargerThanTheDisplay) {
    const struct {
        int asked, usableWidth, usableHeight, expected;
    } cases[] = {
        {0, 1024, 768, 1},     {16, 1024, 768, 1},       {2, 1024, 768, 1},  {1, 700, 500, 1},
        {2, 1600, 1200, 2},    {3, 1600, 1200, 2},       {3, 1600, 1800, 2}, {2, 3840, 2400, 2},
        {0, 3840, 2400, 4},    {16, 100000, 100000, 16}, {5, 0, 0, 5},       {0, 0, 0, 1},
        {16, 12799, 9600, 15},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstWindowScale(c.asked, c.usableWidth, c.usableHeight, 800, 600, 16),
                  c.expected)
            << c.asked << " on " << c.usableWidth << "x" << c.usableHeight;
    }
}

TEST(WindowFit, F11AndAltReturnSwitchFullScreen) {
    const struct {
        int32_t scancode;
        uint16_t modifiers;
        bool expected;
    } cases[] = {
        {SDL_SCANCODE_F11, KMOD_NONE, true},
        {SDL_SCANCODE_F11, KMOD_LSHIFT, true},
        {SDL_SCANCODE_RETURN, KMOD_LALT, true},
        {SDL_SCANCODE_RETURN, KMOD_RALT | KMOD_NUM, true},
        {SDL_SCANCODE_KP_ENTER, KMOD_LALT, true},
        {SDL_SCANCODE_RETURN, KMOD_NONE, false},
        {SDL_SCANCODE_RETURN, KMOD_LCTRL | KMOD_NUM, false},
        {SDL_SCANCODE_F10, KMOD_NONE, false},
        {SDL_SCANCODE_SPACE, KMOD_LALT, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isFullscreenToggle(c.scancode, c.modifiers), c.expected)
            << c.scancode << " " << c.modifiers;
    }
}

}  // namespace
