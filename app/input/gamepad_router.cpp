/*
 * Turns SDL controller events into the session's pad presses and releases, treating all open pads
 * as one. Each Pad keeps a bit for every input it holds. press and release change those bits, and
 * report a change only when the first pad presses an input or the last one lets it go, so two pads
 * never double a press. The left stick's motion becomes direction inputs through stick, and
 * removing a pad releases whatever it still held. route gathers the changes of one event into a
 * Routed for the caller to pass on.
 */
#include "app/input/gamepad_router.h"

#include <SDL.h>

#include "session/contract/pad_button.h"

namespace {

constexpr bool same(int session, int sdl) {
    return session == sdl;
}
// The session's pad codes equal SDL's button numbers, so an event's button is used as it comes.
// padInputLimit of at most 64 keeps every input's bit inside the 64-bit masks that bitOf makes.
static_assert(same(padA, SDL_CONTROLLER_BUTTON_A) && same(padB, SDL_CONTROLLER_BUTTON_B) &&
                  same(padBack, SDL_CONTROLLER_BUTTON_BACK) &&
                  same(padStart, SDL_CONTROLLER_BUTTON_START) &&
                  same(padUp, SDL_CONTROLLER_BUTTON_DPAD_UP) &&
                  same(padDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN) &&
                  same(padLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT) &&
                  same(padRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) &&
                  SDL_CONTROLLER_BUTTON_MAX <= static_cast<int>(padButtonLimit) &&
                  padInputLimit <= 64,
              "the session's pad buttons are SDL's");

uint64_t bitOf(int32_t button) {
    return uint64_t{1} << button;
}

void add(GamepadRouter::Routed& routed, bool down, int32_t button) {
    // Past maxChangesPerEvent a change is dropped; SDL_assert reports it when assertions are on.
    SDL_assert(routed.count < GamepadRouter::maxChangesPerEvent);
    if (routed.count < GamepadRouter::maxChangesPerEvent)
        routed.changes[routed.count++] = {down, button};
}

}  // namespace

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
            const int32_t button = event.cbutton.button;
            // Events from pads not opened here, and buttons beyond the session's range, are
            // dropped.
            if (pad == nullptr || button >= padButtonLimit) break;
            if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                press(*pad, button, routed);
            } else {
                release(*pad, button, routed);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = find(event.caxis.which);
            if (pad == nullptr) break;
            // SDL's y grows downwards.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                stick(*pad, event.caxis.value, padStickLeft, padStickRight, routed);
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                stick(*pad, event.caxis.value, padStickUp, padStickDown, routed);
            }
            break;
        }
        default:
            break;
    }
    return routed;
}

void GamepadRouter::stick(Pad& pad, int value, int32_t less, int32_t more, Routed& routed) {
    // Past the dead zone on either side, that direction is pressed; within it, now is -1 and
    // neither is.
    const int32_t now = value < -stickDeadZone ? less : value > stickDeadZone ? more : -1;
    for (int32_t direction : {less, more}) {
        // The other direction goes first, so a stick swung straight from left to right gives a
        // release of left before the press of right.
        if (direction != now) release(pad, direction, routed);
    }
    if (now >= 0) press(pad, now, routed);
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
    for (int32_t button = 0; button < padInputLimit; ++button) release(*pad, button, routed);
    SDL_GameControllerClose(pad->controller);
    // The index is taken from the pointer before erasing, and pad is not used after that.
    pads.erase(pads.begin() + (pad - pads.data()));
}

void GamepadRouter::press(Pad& pad, int32_t button, Routed& routed) {
    if ((pad.held & bitOf(button)) != 0) return;
    // Asked before this pad's bit is set, so the press is passed on only when no pad held the
    // input already.
    const bool heldBefore = heldByAny(button);
    pad.held |= bitOf(button);
    if (!heldBefore) add(routed, true, button);
}

void GamepadRouter::release(Pad& pad, int32_t button, Routed& routed) {
    if ((pad.held & bitOf(button)) == 0) return;
    pad.held &= ~bitOf(button);
    // Passed on only when the last pad holding the input lets go: with two pads holding A, the
    // first release routes nothing.
    if (!heldByAny(button)) add(routed, false, button);
}

bool GamepadRouter::heldByAny(int32_t button) const {
    for (const Pad& pad : pads) {
        if ((pad.held & bitOf(button)) != 0) return true;
    }
    return false;
}

GamepadRouter::Pad* GamepadRouter::find(SDL_JoystickID id) {
    for (Pad& pad : pads) {
        if (pad.id == id) return &pad;
    }
    return nullptr;
}
