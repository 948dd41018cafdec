// The frame loop's event dispatch: drains SDL's queue once a frame and hands each key press and
// release to whatever takes keys (the Game in the program; a recorder in the tests).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "app/input/gamepad_router.h"

// Routes every queued event: a close request asks to quit; a key press is passed on by scancode,
// and Escape, recognised by its key code whatever key carries it, asks to quit as well (unless
// the target takes it for itself then, see escapeTaken); a key
// release is passed on by scancode; the keypad's Enter is passed on as Return, pressed and
// released, so it does whatever Return does; the window losing the keyboard's focus sets
// *focusLost when focusLost is given; with gamepads, controller events become the keys they stand
// for (and Back may ask to quit), and a key released while a pad still holds it stays held;
// anything else is dropped. The events queued behind a quit request are still delivered, so that
// no press or release is lost. Returns true when the player asked to quit. KeyTarget needs
// keyDown(int32_t) and keyUp(int32_t).
inline int32_t routedScancode(SDL_Scancode scancode) {
    return scancode == SDL_SCANCODE_KP_ENTER ? SDL_SCANCODE_RETURN : scancode;
}

// Whether the target takes Escape for itself now rather than quitting: asked of a target that has
// takesEscape(), never of one that has not.
template <typename KeyTarget>
auto escapeTaken(const KeyTarget& target, int) -> decltype(target.takesEscape()) {
    return target.takesEscape();
}
template <typename KeyTarget>
bool escapeTaken(const KeyTarget&, long) {
    return false;
}

template <typename KeyTarget>
bool pumpEvents(KeyTarget& target, bool* focusLost = nullptr, GamepadRouter* gamepads = nullptr) {
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_ESCAPE && !escapeTaken(target, 0)) quit = true;
                if (gamepads != nullptr) gamepads->keyboardDown(event.key.keysym.scancode);
                target.keyDown(routedScancode(event.key.keysym.scancode));
                break;
            case SDL_KEYUP:
                if (gamepads == nullptr || gamepads->keyboardUpReaches(event.key.keysym.scancode)) {
                    target.keyUp(routedScancode(event.key.keysym.scancode));
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focusLost != nullptr) {
                    *focusLost = true;
                }
                break;
            default:
                if (gamepads != nullptr) {
                    const GamepadRouter::Routed routed = gamepads->route(event);
                    for (int i = 0; i < routed.count; ++i) {
                        const GamepadRouter::KeyChange& key = routed.keys[i];
                        if (key.down) {
                            target.keyDown(key.scancode);
                        } else {
                            target.keyUp(key.scancode);
                        }
                    }
                    quit |= routed.quit;
                }
                break;
        }
    }
    return quit;
}
