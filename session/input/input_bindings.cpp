/*
 * Maps each input action to one key or pad code, stored in codes at the action's position in
 * InputAction. It supplies keyboard and pad defaults, a lookup from a code back to its action, and
 * a rebinding step that swaps codes so that no code is held by two actions.
 */
#include "session/input/input_bindings.h"

#include "game/keys.h"
#include "session/contract/pad_button.h"

InputBindings InputBindings::keyboardDefaults() {
    return {{scancodeLeft, scancodeRight, scancodeSpace, scancodeReturn, scancodeP}};
}

InputBindings InputBindings::padDefaults() {
    return {{padLeft, padRight, padA, padStart, unbound}};
}

bool InputBindings::actionOf(int32_t code, InputAction* action) const {
    if (code == unbound) return false;
    for (InputAction candidate : allInputActions) {
        if (codeOf(candidate) == code) {
            *action = candidate;
            return true;
        }
    }
    return false;
}

void InputBindings::bind(InputAction action, int32_t code) {
    InputAction other;
    // Swap example with keyboard defaults: bind(Fire, scancodeLeft) finds Left holding the left
    // arrow, hands Left the Space that Fire had, then gives Fire the arrow. Binding unbound never
    // swaps, because actionOf refuses it, so several actions may be unbound at once.
    if (actionOf(code, &other)) codes[static_cast<size_t>(other)] = codeOf(action);
    codes[static_cast<size_t>(action)] = code;
}

bool InputBindings::isReservedKey(int32_t code) {
    return code == scancodeM || code == scancodeF11 || code == scancodePause ||
           code == scancodeEscape;
}

bool InputBindings::operator==(const InputBindings& other) const {
    for (size_t i = 0; i < inputActionCount; ++i) {
        if (codes[i] != other.codes[i]) return false;
    }
    return true;
}
