// The one way the game gives up: a box in front of the game window, then exit status 1.
#pragma once

// The window that owns the box, as the video layer's own handle (an SDL_Window), opaque here so
// that the callers of fatalError need not know it. The display registers its window once it
// exists and clears it before the window goes.
void setFatalErrorOwner(void* window);

// Shows the message in a modal box captioned "ERROR" with one OK button (on standard error when
// there is no display to show it on), then ends the process with status 1. Never returns.
[[noreturn]] void fatalError(const char* message);
