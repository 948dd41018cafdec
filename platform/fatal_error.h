// The one way the game gives up: a box in front of the game window, then exit status 1.
#pragma once

struct SDL_Window;

// The window that owns the box; the frame loop registers it once it exists.
void setFatalErrorOwner(SDL_Window* window);

// Shows the message in a modal box captioned "ERROR" with one OK button (on standard error when
// there is no display to show it on), then ends the process with status 1. Never returns.
[[noreturn]] void fatalError(const char* message);
