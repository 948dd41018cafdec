#include "web/gamepad_keys.h"

#include "game/keys.h"

namespace {

enum Held : uint32_t { HeldLeft = 1, HeldRight = 2, HeldFire = 4 };

struct HeldKey {
    uint32_t bit;
    int32_t scancode;
};
constexpr HeldKey heldKeys[] = {
    {HeldLeft, scancodeLeft}, {HeldRight, scancodeRight}, {HeldFire, scancodeSpace}};

uint32_t bitOf(int32_t scancode) {
    for (const HeldKey& key : heldKeys) {
        if (key.scancode == scancode) return key.bit;
    }
    return 0;
}

}  // namespace

GamepadKeys::GamepadKeys() : padHeld(0), keyboardHeld(0), startHeld(false), changes{}, count(0) {}

void GamepadKeys::add(bool down, int32_t scancode) {
    if (count < maxChanges) changes[count++] = {down, scancode};
}

void GamepadKeys::poll(bool left, bool right, bool fire, bool start, bool startPauses) {
    count = 0;
    const uint32_t held = (left ? HeldLeft : 0) | (right ? HeldRight : 0) | (fire ? HeldFire : 0);
    for (const HeldKey& key : heldKeys) {
        const bool was = (padHeld & key.bit) != 0, is = (held & key.bit) != 0;
        if (is && !was) add(true, key.scancode);
        if (was && !is && (keyboardHeld & key.bit) == 0) add(false, key.scancode);
    }
    padHeld = held;
    if (start && !startHeld) {
        const int32_t key = startPauses ? scancodeP : scancodeReturn;
        add(true, key);
        add(false, key);
    }
    startHeld = start;
}

void GamepadKeys::keyboardDown(int32_t scancode) {
    keyboardHeld |= bitOf(scancode);
}

bool GamepadKeys::keyboardUpReaches(int32_t scancode) {
    const uint32_t bit = bitOf(scancode);
    keyboardHeld &= ~bit;
    return (padHeld & bit) == 0;
}
