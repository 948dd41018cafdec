// The frame loop's event dispatch: drains SDL's queue once a frame and hands each event on as the
// session's input (InputEvent) to whatever takes it (the session, through DesktopKeys, in the
// program; a recorder in the tests).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "app/input/gamepad_router.h"
#include "session/contract/input_event.h"

// The keypad's Enter is passed on as Return, pressed and released, so it does whatever Return
// does.
inline int32_t routedScancode(SDL_Scancode scancode) {
    return scancode == SDL_SCANCODE_KP_ENTER ? SDL_SCANCODE_RETURN : scancode;
}

// Routes every queued event: a key press (with its repeat) and release by scancode, the window
// losing the keyboard's focus, and with gamepads each controller event as the buttons it presses
// and releases; anything else is dropped. The events queued behind a request to close the window
// are still delivered, so that no press or release is lost. Returns true when the window was
// asked to close. Target needs input(const InputEvent&).
template <typename Target>
bool pumpEvents(Target& target, GamepadRouter* gamepads = nullptr) {
    bool closed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                closed = true;
                break;
            case SDL_KEYDOWN:
                target.input(InputEvent::keyDown(routedScancode(event.key.keysym.scancode),
                                                 event.key.repeat != 0));
                break;
            case SDL_KEYUP:
                target.input(InputEvent::keyUp(routedScancode(event.key.keysym.scancode)));
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    target.input(InputEvent::focusLost());
                }
                break;
            default:
                if (gamepads != nullptr) {
                    const GamepadRouter::Routed routed = gamepads->route(event);
                    for (int i = 0; i < routed.count; ++i) {
                        const GamepadRouter::ButtonChange& change = routed.changes[i];
                        target.input(change.down ? InputEvent::padDown(change.button)
                                                 : InputEvent::padUp(change.button));
                    }
                }
                break;
        }
    }
    return closed;
}
