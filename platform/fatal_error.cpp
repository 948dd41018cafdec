#include "platform/fatal_error.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {
SDL_Window* owner = nullptr;
}

void setFatalErrorOwner(void* window) {
    owner = static_cast<SDL_Window*>(window);
}

void fatalError(const char* message) {
    if (SDL_ShowSimpleMessageBox(0, "ERROR", message, owner) != 0) {
        std::fprintf(stderr, "%s\n", message);
    }
    std::exit(1);
}
