// SessionStepper: a session as the session tests drive it, with its counter stepped a frame at a
// time and keys tapped (pressed and let go) between frames; fixtures add their own steps.
#pragma once

#include <cstdint>

#include "session/session.h"
#include "tests/support/session_probe.h"

struct SessionStepper {
    Session session;
    SessionProbe in{session};
    int64_t counter = 0;

    explicit SessionStepper(const SessionSetup& setup) : session(setup) {}
    void frames(int count) {
        for (int i = 0; i < count; ++i) session.step(counter++);
    }
    void tap(int32_t scancode) {
        session.input(InputEvent::keyDown(scancode));
        session.input(InputEvent::keyUp(scancode));
    }
    Game& game() { return in.program.game; }
};
