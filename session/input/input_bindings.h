// InputBindings: which key (or pad button) each action is bound to, by the front end's number for
// it (SDL's scancodes for keys, the pad's buttons as PadButton numbers them), with the swap that
// keeps every code bound to one action at most. An action may be unbound (unbound), as a pad's
// pause is by default: the pad's start button pauses during play.
#pragma once

#include <cstddef>
#include <cstdint>

#include "session/input/input_action.h"

class InputBindings {
public:
    static constexpr int32_t unbound = -1;

    int32_t codes[inputActionCount];

    // Today's keys: the arrows, Space, Return and P.
    static InputBindings keyboardDefaults();
    // The D-pad's left and right, the south button (A) to fire, Start to start; no pause button.
    static InputBindings padDefaults();

    int32_t codeOf(InputAction action) const { return codes[static_cast<size_t>(action)]; }
    // The action the code is bound to; false when none is.
    bool actionOf(int32_t code, InputAction* action) const;
    // Binds code to action; an action that had the code takes action's old one in exchange.
    void bind(InputAction action, int32_t code);
    // Keys the program keeps for itself whatever the bindings (M mutes, F11 goes full screen,
    // Pause pauses, Escape goes back and quits): no action may be bound to one.
    static bool isReservedKey(int32_t code);
    bool operator==(const InputBindings& other) const;
    bool operator!=(const InputBindings& other) const { return !(*this == other); }
};
