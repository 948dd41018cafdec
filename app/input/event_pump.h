// The frame loop's event dispatch: drains SDL's queue once a frame and hands each key press and
// release to whatever takes keys (the Game in the program; a recorder in the tests).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "app/input/gamepad_router.h"

// Routes every queued event: a close request asks to quit; a key press is passed on by scancode,
// and Escape, recognised by its key code whatever key carries it, asks to quit as well unless the
// target's menu takes it to go back (escapeGoesBack()); a key
// release is passed on by scancode; the keypad's Enter is passed on as Return, pressed and
// released, so it does whatever Return does; the window losing the keyboard's focus sets
// *focusLost when focusLost is given; with gamepads, controller events become the keys they stand
// for, passed on through padKeyDown and padKeyUp (and Back may ask to quit), each button pressed
// is offered to padButtonDown first (which takes it when a binding waits for one), and a key
// released while a pad still holds it stays held; anything else is dropped. The events queued
// behind a quit request are still delivered, so that no press or release is lost. Returns true when
// the player asked to quit. KeyTarget needs keyDown, keyUp, padKeyDown and padKeyUp (int32_t),
// padButtonDown(int32_t) returning bool and escapeGoesBack() returning bool.
inline int32_t routedScancode(SDL_Scancode scancode) {
    return scancode == SDL_SCANCODE_KP_ENTER ? SDL_SCANCODE_RETURN : scancode;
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
                if (event.key.keysym.sym == SDLK_ESCAPE && !target.escapeGoesBack()) quit = true;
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
                    if (event.type == SDL_CONTROLLERBUTTONDOWN &&
                        target.padButtonDown(event.cbutton.button)) {
                        // The button became a binding; it still moves the router's count of
                        // what the pad holds, so that its release is matched, but goes no further.
                        gamepads->route(event);
                        break;
                    }
                    const GamepadRouter::Routed routed = gamepads->route(event);
                    for (int i = 0; i < routed.count; ++i) {
                        const GamepadRouter::KeyChange& key = routed.keys[i];
                        if (key.down) {
                            target.padKeyDown(key.scancode);
                        } else {
                            target.padKeyUp(key.scancode);
                        }
                    }
                    quit |= routed.quit;
                }
                break;
        }
    }
    return quit;
}
