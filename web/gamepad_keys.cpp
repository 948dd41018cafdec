#include "web/gamepad_keys.h"

#include "session/contract/pad_button.h"

// The standard layout: 0 south, 1 east, 2 west, 3 north, 4 and 5 the shoulders, 6 and 7 the
// triggers, 8 back, 9 start, 10 and 11 the sticks pressed, 12 to 15 the D-pad up, down, left and
// right, 16 the guide.
const int32_t GamepadKeys::standardMeaning[GamepadKeys::standardButtons] = {
    padA,  padB,    padX,    padY,     padLeftShoulder,   padRightShoulder,
    -1,    -1,      padBack, padStart, padLeftStickPress, padRightStickPress,
    padUp, padDown, padLeft, padRight, padGuide};

GamepadKeys::GamepadKeys() : held(0), changes{}, count(0) {}

uint64_t GamepadKeys::buttonsOf(const bool* pressed, int buttons, double stickX, double stickY) {
    uint64_t bits = 0;
    for (int i = 0; i < buttons && i < standardButtons; ++i) {
        if (pressed[i] && standardMeaning[i] >= 0) bits |= uint64_t{1} << standardMeaning[i];
    }
    if (stickX < -stickDeadZone) bits |= uint64_t{1} << padStickLeft;
    if (stickX > stickDeadZone) bits |= uint64_t{1} << padStickRight;
    if (stickY < -stickDeadZone) bits |= uint64_t{1} << padStickUp;
    if (stickY > stickDeadZone) bits |= uint64_t{1} << padStickDown;
    return bits;
}

void GamepadKeys::poll(uint64_t now) {
    count = 0;
    for (int32_t button = 0; button < padInputLimit && count < maxChanges; ++button) {
        const uint64_t bit = uint64_t{1} << button;
        if ((held & bit) != (now & bit)) changes[count++] = {(now & bit) != 0, button};
    }
    held = now;
}
