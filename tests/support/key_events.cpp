/*
 * Builds SDL events in memory and pushes them on SDL's queue. The two-argument key form picks a
 * keycode for the scancode and forwards to the three-argument form.
 */
#include "tests/support/key_events.h"

bool pushKeyEvent(bool down, SDL_Scancode scancode, SDL_Keycode keycode) {
    // Zero-initialised, so every field not set below, such as the modifiers and the window, is
    // zero.
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    // SDL_PushEvent returns 1 when queued, 0 when a filter drops the event, and negative on error;
    // only 1 counts as success.
    return SDL_PushEvent(&event) == 1;
}

bool pushKeyEvent(bool down, SDL_Scancode scancode) {
    // The scancode-derived keycode is the default. The switch replaces it for Escape, Return,
    // Space and the letters: SDL_SCANCODE_C becomes SDLK_a + 2, which is SDLK_c.
    SDL_Keycode keycode = SDL_SCANCODE_TO_KEYCODE(scancode);
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE:
            keycode = SDLK_ESCAPE;
            break;
        case SDL_SCANCODE_RETURN:
            keycode = SDLK_RETURN;
            break;
        case SDL_SCANCODE_SPACE:
            keycode = SDLK_SPACE;
            break;
        default:
            if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
                keycode = SDLK_a + (scancode - SDL_SCANCODE_A);
            }
            break;
    }
    return pushKeyEvent(down, scancode, keycode);
}

bool pushEventOfType(uint32_t type) {
    SDL_Event event{};
    event.type = type;
    return SDL_PushEvent(&event) == 1;
}
