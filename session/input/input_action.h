// InputAction: what a key or a pad's button can be bound to. Each action stands for one of the
// game's own keys (or the session's pause key), so that whatever the player binds, the game and
// its recordings see the keys they always have.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/keys.h"

enum class InputAction { Left, Right, Fire, Start, Pause };

constexpr size_t inputActionCount = 5;
constexpr InputAction allInputActions[inputActionCount] = {InputAction::Left, InputAction::Right,
                                                           InputAction::Fire, InputAction::Start,
                                                           InputAction::Pause};

// The action's name in the settings file's [keys] and [pad] tables.
inline const char* inputActionName(InputAction action) {
    switch (action) {
        case InputAction::Left:
            return "left";
        case InputAction::Right:
            return "right";
        case InputAction::Fire:
            return "fire";
        case InputAction::Start:
            return "start";
        case InputAction::Pause:
            return "pause";
    }
    return "";
}

// The key the game (or the pause) knows the action by, whatever the player bound to it.
inline int32_t gameScancodeOf(InputAction action) {
    switch (action) {
        case InputAction::Left:
            return scancodeLeft;
        case InputAction::Right:
            return scancodeRight;
        case InputAction::Fire:
            return scancodeSpace;
        case InputAction::Start:
            return scancodeReturn;
        case InputAction::Pause:
            return scancodeP;
    }
    return scancodeP;
}
