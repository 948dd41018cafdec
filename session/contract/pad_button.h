// PadButton: a pad's buttons by what they are on the pad, numbered as SDL numbers a game
// controller's (SDL_GameControllerButton), which a front end without SDL maps its own onto; the
// left stick pushed past its dead zone counts as four buttons of its own. The session gives them
// their meaning on each screen (Session::input).
#pragma once

#include <cstdint>

enum PadButton : int32_t {
    padA = 0,  // the south button
    padB = 1,  // the east button
    padX = 2,
    padY = 3,
    padBack = 4,
    padGuide = 5,
    padStart = 6,
    padLeftStickPress = 7,
    padRightStickPress = 8,
    padLeftShoulder = 9,
    padRightShoulder = 10,
    padUp = 11,
    padDown = 12,
    padLeft = 13,
    padRight = 14,
    padButtonLimit = 32,  // the pad's own buttons are below this
    padStickLeft = 32,    // the left stick pushed past its dead zone, each way
    padStickRight = 33,
    padStickUp = 34,
    padStickDown = 35,
    padInputLimit = 36,
};
