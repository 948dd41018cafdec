// Whether the video driver SDL settled on shows anything. Left to choose without a display, SDL
// falls back to a driver that draws into memory only, and the program would run unseen for ever.
#pragma once

#include <string>

// Call after SDL_Init(SDL_INIT_VIDEO). True when the driver shows windows, or when a headless
// driver ("dummy", "offscreen") was asked for by name through SDL_VIDEODRIVER, as tests may do.
// Otherwise false, with SDL's reason why no real display could be opened in *reason; video is then
// shut down.
bool videoDriverShowsWindows(std::string* reason);
