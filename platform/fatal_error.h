// The one way the game gives up: the message on standard error and in a box in front of the game
// window, then exit status 1.
#pragma once

// The window that owns the box, as the video layer's own handle (an SDL_Window), opaque here so
// that the callers of fatalError need not know it. The display registers its window once it
// exists and clears it before the window goes.
void setFatalErrorOwner(void* window);

// Whether fatalError may show its box (it may until told otherwise). A front end that must never
// open a window, such as a headless replay, says no once at its start.
void setFatalErrorBoxAllowed(bool allowed);

// Writes the message to standard error and, when allowed and there is a display, shows it in a
// modal box captioned "ERROR" with one OK button; then ends the process with status 1. Closing
// the box, SIGTERM or SIGINT (Ctrl+C) each end it, and the box goes with it. Never returns.
[[noreturn]] void fatalError(const char* message);
