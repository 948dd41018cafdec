// Key presses and releases put on SDL's event queue as a window would put them there. The events
// subsystem must be running (SDL_Init(SDL_INIT_EVENTS) is enough; no display is needed).
#pragma once

#include <SDL.h>

// Queues one key event with the given key code. Returns false when SDL refuses it (a full queue).
bool pushKeyEvent(bool down, SDL_Scancode scancode, SDL_Keycode keycode);

// The same with the key code of a US layout: without a window SDL has no keyboard map to ask.
bool pushKeyEvent(bool down, SDL_Scancode scancode);

// Queues an event that carries nothing but its type (a close request, a mouse move).
bool pushEventOfType(uint32_t type);
