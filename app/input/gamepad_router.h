// GamepadRouter: game controllers as the session's pad buttons (PadButton, SDL's own numbers),
// the left stick past its dead zone as the stick's four directions. It opens controllers as they
// are plugged in and closes them as they go, letting go of what a pad pulled out held, and it
// merges the pads: a button is reported pressed when the first pad presses it and released when
// the last lets go. What a button means on each screen is the session's to say. It owns the open
// controllers.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

class GamepadRouter {
public:
    // The stick counts as pushed only beyond this (of 32767), so that a stick resting a little off
    // centre does not move the ship; back inside it the direction is released.
    static constexpr int stickDeadZone = 8000;
    // One event changes at most this many buttons: a stick swung across releases one direction
    // and presses the other; a pad pulled out lets go of everything it held.
    static constexpr int maxChangesPerEvent = 40;

    struct ButtonChange {
        bool down;
        int32_t button;  // a PadButton
    };
    // What one event asks of the session, in order.
    struct Routed {
        ButtonChange changes[maxChangesPerEvent];
        int count;
    };
    // An open controller and the buttons it holds (bits by PadButton).
    struct Pad {
        SDL_GameController* controller;  // owned
        SDL_JoystickID id;
        uint64_t held;
    };

    std::vector<Pad> pads;  // the open controllers

    GamepadRouter() = default;
    // Closes what is still open; call closeAll() first when SDL is shut down before.
    ~GamepadRouter() { closeAll(); }

    GamepadRouter(const GamepadRouter&) = delete;
    GamepadRouter& operator=(const GamepadRouter&) = delete;

    // A controller plugged in, pulled out, a button or the left stick: the buttons it presses and
    // releases. Any other event changes nothing.
    Routed route(const SDL_Event& event);
    // Closes every open controller, once; before SDL_Quit.
    void closeAll();

private:
    void open(int deviceIndex);
    void remove(SDL_JoystickID id, Routed& routed);
    void press(Pad& pad, int32_t button, Routed& routed);
    void release(Pad& pad, int32_t button, Routed& routed);
    // The stick's two directions on one axis, from its new value.
    void stick(Pad& pad, int value, int32_t less, int32_t more, Routed& routed);
    bool heldByAny(int32_t button) const;
    Pad* find(SDL_JoystickID id);
};
