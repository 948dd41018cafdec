// DesktopKeys: the key target the event pump feeds (see pumpEvents). F11 and Alt+Return switch
// the display between the window and full screen and go no further; every other key, and every
// pad's key and button, goes to the session.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "app/display/display.h"
#include "app/display/window_fit.h"
#include "session/session.h"

struct DesktopKeys {
    Session& session;
    Display& display;

    void keyDown(int32_t scancode) {
        if (isFullscreenToggle(scancode, static_cast<uint16_t>(SDL_GetModState()))) {
            display.toggleFullScreen();
            return;
        }
        session.keyDown(scancode);
    }
    bool takesEscape() const { return session.takesEscape(); }
    void keyUp(int32_t scancode) {
        if (scancode != SDL_SCANCODE_F11) session.keyUp(scancode);
    }
    void padKeyDown(int32_t scancode) { session.padKeyDown(scancode); }
    void padKeyUp(int32_t scancode) { session.padKeyUp(scancode); }
    bool padButtonDown(int32_t button) { return session.padButtonDown(button); }
    bool escapeGoesBack() const { return session.escapeGoesBack(); }
};
