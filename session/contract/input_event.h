// InputEvent: the one route of input from a front end to the session: a key pressed (with
// whether it is the system's repeat of a held key) or released, by SDL's scancode (game/keys.h);
// a pad's button pressed or released, by the pad's own meaning (PadButton), pads merged; the
// window losing the keyboard; the display going in or out of full screen by the front end's own
// doing (F11).
#pragma once

#include <cstdint>

struct InputEvent {
    enum class Kind { KeyDown, KeyUp, PadDown, PadUp, FocusLost, FullScreenSet };

    Kind kind;
    int32_t code;  // the scancode or the button; for FullScreenSet 1 (full screen) or 0
    bool repeat;   // a key's repeat while held

    static InputEvent keyDown(int32_t scancode, bool repeat = false) {
        return {Kind::KeyDown, scancode, repeat};
    }
    static InputEvent keyUp(int32_t scancode) { return {Kind::KeyUp, scancode, false}; }
    static InputEvent padDown(int32_t button) { return {Kind::PadDown, button, false}; }
    static InputEvent padUp(int32_t button) { return {Kind::PadUp, button, false}; }
    static InputEvent focusLost() { return {Kind::FocusLost, 0, false}; }
    static InputEvent fullScreenSet(bool on) { return {Kind::FullScreenSet, on ? 1 : 0, false}; }
};
