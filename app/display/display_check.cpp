#include "app/display/display_check.h"

#include <SDL.h>

#include <cstring>

namespace {

// Drivers that draw into memory, or nowhere at all.
const char* const hiddenDrivers[] = {"offscreen", "dummy", "evdev"};

bool isHidden(const char* driver) {
    for (const char* hidden : hiddenDrivers) {
        if (SDL_strcasecmp(driver, hidden) == 0) return true;
    }
    return false;
}

// SDL_VIDEODRIVER may name one driver or several separated by commas.
bool requestedByName(const char* driver) {
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (requested == nullptr) return false;
    const size_t length = std::strlen(driver);
    for (const char* start = requested;;) {
        const char* end = std::strchr(start, ',');
        const size_t span = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
        if (span == length && SDL_strncasecmp(start, driver, length) == 0) return true;
        if (end == nullptr) return false;
        start = end + 1;
    }
}

bool environmentNamesADisplay() {
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

bool videoDriverShowsWindows(std::string* reason) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && requestedByName(driver)) return true;
    if (driver != nullptr && !isHidden(driver) && environmentNamesADisplay()) return true;

    // The error left by the fallback is the last driver's; asking the usual display driver again
    // gives the reason a player can act on.
    const std::string chosen = driver != nullptr ? driver : "no";
    SDL_VideoQuit();
    const char* tried = SDL_getenv("WAYLAND_DISPLAY") != nullptr ? "wayland" : "x11";
    if (SDL_VideoInit(tried) != 0) {
        *reason = SDL_GetError();
    } else {
        SDL_VideoQuit();
        *reason = "SDL chose the " + chosen + " video driver, which shows nothing";
    }
    if (!environmentNamesADisplay()) *reason += " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
}
