/*
 * Starts SDL video, refuses a driver that shows no window, and adds gamepads when it can; started
 * tells the destructor that SDL_Quit is owed.
 */
#include "app/display/video_system.h"

#include <SDL.h>

#include <cstdio>

#include "app/display/display_check.h"

VideoSystem::~VideoSystem() {
    if (started) SDL_Quit();
}

bool VideoSystem::start(std::string* error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = std::string("Cannot start SDL video: ") + SDL_GetError();
        // Quit here because started is still false, so the destructor would not call it.
        SDL_Quit();
        return false;
    }
    started = true;
    std::string noDisplay;
    if (!videoDriverShowsWindows(&noDisplay)) {
        *error = "No display: " + noDisplay;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "No gamepads: %s\n", SDL_GetError());
    }
    return true;
}
