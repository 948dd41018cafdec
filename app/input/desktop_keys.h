// DesktopKeys: the input target the event pump feeds (see pumpEvents). F11 and Alt+Return switch
// the display between the window and full screen, which the session is told of, and go no
// further; everything else goes to the session.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "app/display/display.h"
#include "app/display/window_fit.h"
#include "session/session.h"

struct DesktopKeys {
    Session& session;
    Display& display;

    void input(const InputEvent& event) {
        if (event.kind == InputEvent::Kind::KeyDown &&
            isFullscreenToggle(event.code, static_cast<uint16_t>(SDL_GetModState()))) {
            if (!event.repeat) display.toggleFullScreen();
            session.input(InputEvent::fullScreenSet(display.fullScreen));
            return;
        }
        session.input(event);
    }
};
