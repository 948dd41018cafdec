// GamepadRouter: turns game controllers into the keys the game already knows, for the key target
// the keyboard feeds. The D-pad and the left stick are Left and Right, the D-pad's Up and Down are
// Up and Down (which choose a name's characters on the score table), the south button is Space,
// Start is Return (or P, which pauses and resumes, while the ship is alive in play or the game is
// paused) and Back quits on the title screen. It opens controllers as they are plugged in and
// closes them as they go, and it merges them with the keyboard: a key is released only when nothing
// holds it any more. It owns the open controllers.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

class Game;

class GamepadRouter {
public:
    // The stick counts as pushed only beyond this (of 32767), so that a stick resting a little off
    // centre does not move the ship; back inside it the direction is released.
    static constexpr int stickDeadZone = 8000;
    // One event changes at most this many keys: a stick swung across releases one direction and
    // presses the other; a pad pulled out lets go of Left, Right and Space at once.
    static constexpr int maxKeysPerEvent = 3;

    struct KeyChange {
        bool down;
        int32_t scancode;
    };
    // What one event asks of the key target, in order, and whether it asks to quit.
    struct Routed {
        KeyChange keys[maxKeysPerEvent];
        int count;
        bool quit;
    };
    // An open controller and the inputs it holds (bits of the private Input).
    struct Pad {
        SDL_GameController* controller;  // owned
        SDL_JoystickID id;
        uint32_t held;
    };

    const Game* game;       // not owned; read at each press of Start or Back
    const bool* paused;     // not owned; the program's pause, null where nothing pauses
    std::vector<Pad> pads;  // the open controllers
    uint32_t keyboardHeld;  // Left, Right and Space as the keyboard holds them, as Input bits

    explicit GamepadRouter(const Game* game);
    // Closes what is still open; call closeAll() first when SDL is shut down before.
    ~GamepadRouter() { closeAll(); }

    GamepadRouter(const GamepadRouter&) = delete;
    GamepadRouter& operator=(const GamepadRouter&) = delete;

    // A controller plugged in, pulled out, a button or the left stick: the keys it presses and
    // releases. Any other event changes nothing.
    Routed route(const SDL_Event& event);
    // The keyboard's side of the merge: every key press reaches the target; a release of Left,
    // Right or Space only when no pad still holds that key (returns whether it reaches it).
    void keyboardDown(int32_t scancode);
    bool keyboardUpReaches(int32_t scancode);
    // Closes every open controller, once; before SDL_Quit.
    void closeAll();

private:
    void open(int deviceIndex);
    void remove(SDL_JoystickID id, Routed& routed);
    void press(Pad& pad, uint32_t input, Routed& routed);
    void release(Pad& pad, uint32_t input, Routed& routed);
    void pressStart(Routed& routed) const;
    bool heldElsewhere(int32_t scancode) const;
    Pad* find(SDL_JoystickID id);
};
