// GamepadKeys: the browser's game controllers as the session's pad buttons (PadButton), as the
// desktop reports them: the standard layout's buttons by their meaning, the left stick past its
// dead zone as the stick's four directions. Pads are read once a frame (the Gamepad API is
// polled, not told), merged (a button is held while any pad holds it), and each change becomes a
// press or a release; what they mean on each screen is the session's to say.
#pragma once

#include <cstdint>

class GamepadKeys {
public:
    // The stick counts as pushed only beyond this (of 1), so that a stick resting a little off
    // centre does not move the ship.
    static constexpr double stickDeadZone = 0.25;
    static constexpr int maxChanges = 64;
    // The standard layout's buttons in its own order, each as a PadButton (-1: none).
    static constexpr int standardButtons = 17;
    static const int32_t standardMeaning[standardButtons];

    struct ButtonChange {
        bool down;
        int32_t button;
    };

    uint64_t held;  // the pads' buttons held at the last poll, bits by PadButton
    ButtonChange changes[maxChanges];
    int count;

    GamepadKeys();

    // Every pad's standard button i (pressed) and its left stick (x, y from -1 to 1), merged by
    // the caller into now with add(); poll() then leaves the changes in changes[0..count).
    static uint64_t buttonsOf(const bool* pressed, int buttons, double stickX, double stickY);
    void poll(uint64_t now);
};
