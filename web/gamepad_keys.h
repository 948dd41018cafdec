// GamepadKeys: the browser's game controllers as the keys the game knows, as on the desktop: the
// D-pad and the left stick are Left and Right, the south button is Space, Start is Return (or P
// while the game is in play or paused). Pads are read once a frame (the Gamepad API is polled,
// not told) and each change becomes key presses and releases, merged with the keyboard: a key is
// released only when nothing holds it any more.
#pragma once

#include <cstdint>

class GamepadKeys {
public:
    // The stick counts as pushed only beyond this (of 1), so that a stick resting a little off
    // centre does not move the ship.
    static constexpr double stickDeadZone = 0.25;
    static constexpr int maxChanges = 8;

    struct KeyChange {
        bool down;
        int32_t scancode;
    };

    uint32_t padHeld;       // Left, Right and Space as the pads hold them (bits of Held)
    uint32_t keyboardHeld;  // the same as the keyboard holds them
    bool startHeld;
    KeyChange changes[maxChanges];
    int count;

    GamepadKeys();

    // The pads' state this frame (left, right, fire, start as any pad holds them), with whether
    // Start means pause: the key changes it brings are left in changes[0..count).
    void poll(bool left, bool right, bool fire, bool start, bool startPauses);
    // The keyboard's side of the merge: a press is noted; a release reaches the game only when no
    // pad still holds that key.
    void keyboardDown(int32_t scancode);
    bool keyboardUpReaches(int32_t scancode);

private:
    void add(bool down, int32_t scancode);
};
