#include "app/input/gamepad_router.h"

#include <SDL.h>

#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"

namespace {

// The inputs a pad holds down, one bit each, and the key each one holds.
enum Input : uint32_t {
    dpadLeft = 1u << 0,
    dpadRight = 1u << 1,
    stickLeft = 1u << 2,
    stickRight = 1u << 3,
    southButton = 1u << 4,
    dpadUp = 1u << 5,  // Up and Down step a name's characters on the score table
    dpadDown = 1u << 6,
};

int32_t keyOf(uint32_t input) {
    switch (input) {
        case dpadLeft:
        case stickLeft:
            return scancodeLeft;
        case dpadRight:
        case stickRight:
            return scancodeRight;
        case dpadUp:
            return scancodeUp;
        case dpadDown:
            return scancodeDown;
        default:
            return scancodeSpace;
    }
}

// The inputs of a pad that hold the key, and the keyboard's bit for it (the keyboard holds the
// shared keys as the bits of the D-pad and the south button).
uint32_t inputsHolding(int32_t scancode) {
    switch (scancode) {
        case scancodeLeft:
            return dpadLeft | stickLeft;
        case scancodeRight:
            return dpadRight | stickRight;
        case scancodeSpace:
            return southButton;
        case scancodeUp:
            return dpadUp;
        case scancodeDown:
            return dpadDown;
        default:
            return 0;
    }
}

uint32_t keyboardBit(int32_t scancode) {
    switch (scancode) {
        case scancodeLeft:
            return dpadLeft;
        case scancodeRight:
            return dpadRight;
        case scancodeSpace:
            return southButton;
        case scancodeUp:
            return dpadUp;
        case scancodeDown:
            return dpadDown;
        default:
            return 0;
    }
}

uint32_t buttonInput(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return dpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return dpadRight;
        case SDL_CONTROLLER_BUTTON_A:
            return southButton;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return dpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return dpadDown;
        default:
            return 0;
    }
}

uint32_t stickInput(int value) {
    if (value < -GamepadRouter::stickDeadZone) return stickLeft;
    if (value > GamepadRouter::stickDeadZone) return stickRight;
    return 0;
}

void add(GamepadRouter::Routed& routed, bool down, int32_t scancode) {
    SDL_assert(routed.count < GamepadRouter::maxKeysPerEvent);
    routed.keys[routed.count++] = {down, scancode};
}

bool shipAliveInPlay(const Game& game) {
    return game.started && game.player->lives() > 0 && !game.player->isDead();
}

}  // namespace

GamepadRouter::GamepadRouter(const Game* game) : game(game), paused(nullptr), keyboardHeld(0) {}

GamepadRouter::Routed GamepadRouter::route(const SDL_Event& event) {
    Routed routed{};
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            remove(event.cdevice.which, routed);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = find(event.cbutton.which);
            if (pad == nullptr) break;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            if (const uint32_t input = buttonInput(event.cbutton.button)) {
                if (down) {
                    press(*pad, input, routed);
                } else {
                    release(*pad, input, routed);
                }
            } else if (down && event.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                pressStart(routed);
            } else if (down && event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
                routed.quit = !game->started;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = find(event.caxis.which);
            if (pad == nullptr || event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) break;
            const uint32_t was = pad->held & (stickLeft | stickRight);
            const uint32_t now = stickInput(event.caxis.value);
            if (now == was) break;
            if (was != 0) release(*pad, was, routed);
            if (now != 0) press(*pad, now, routed);
            break;
        }
        default:
            break;
    }
    return routed;
}

void GamepadRouter::keyboardDown(int32_t scancode) {
    keyboardHeld |= keyboardBit(scancode);
}

bool GamepadRouter::keyboardUpReaches(int32_t scancode) {
    keyboardHeld &= ~keyboardBit(scancode);
    return !heldElsewhere(scancode);
}

void GamepadRouter::closeAll() {
    for (Pad& pad : pads) SDL_GameControllerClose(pad.controller);
    pads.clear();
}

void GamepadRouter::open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    // A pad that cannot be opened (gone again already) is simply not played with.
    if (controller == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // Opening a pad twice only counts one more reference to it; that one goes back at once.
    if (find(id) != nullptr) {
        SDL_GameControllerClose(controller);
        return;
    }
    pads.push_back({controller, id, 0});
}

void GamepadRouter::remove(SDL_JoystickID id, Routed& routed) {
    Pad* pad = find(id);
    if (pad == nullptr) return;
    // SDL lets go of a vanishing pad's inputs first, but whatever is still held is let go here, so
    // that the ship never runs on after its pad is gone.
    for (uint32_t input = dpadLeft; input <= southButton; input <<= 1) {
        if ((pad->held & input) != 0) release(*pad, input, routed);
    }
    SDL_GameControllerClose(pad->controller);
    pads.erase(pads.begin() + (pad - pads.data()));
}

void GamepadRouter::press(Pad& pad, uint32_t input, Routed& routed) {
    if ((pad.held & input) != 0) return;
    pad.held |= input;
    // Like a second key on the keyboard, a press reaches the game even when another input holds
    // the same key: the last direction pressed is the one the ship takes.
    add(routed, true, keyOf(input));
}

void GamepadRouter::release(Pad& pad, uint32_t input, Routed& routed) {
    if ((pad.held & input) == 0) return;
    pad.held &= ~input;
    const int32_t key = keyOf(input);
    if (!heldElsewhere(key)) add(routed, false, key);
}

// Start pauses where pausing means something to the player, the ship alive in play, and resumes
// whatever paused the game (a lost ship's pause included). Everywhere else it is Return, which
// starts, brings the ship back and restarts.
void GamepadRouter::pressStart(Routed& routed) const {
    const bool pauseKey = (paused != nullptr && *paused) || shipAliveInPlay(*game);
    const int32_t key =
        pauseKey ? static_cast<int32_t>(SDL_SCANCODE_P) : static_cast<int32_t>(scancodeReturn);
    add(routed, true, key);
    add(routed, false, key);
}

bool GamepadRouter::heldElsewhere(int32_t scancode) const {
    if ((keyboardHeld & keyboardBit(scancode)) != 0) return true;
    const uint32_t holding = inputsHolding(scancode);
    for (const Pad& pad : pads) {
        if ((pad.held & holding) != 0) return true;
    }
    return false;
}

GamepadRouter::Pad* GamepadRouter::find(SDL_JoystickID id) {
    for (Pad& pad : pads) {
        if (pad.id == id) return &pad;
    }
    return nullptr;
}
