#include "session/run/pause_control.h"

#include "game/keys.h"
#include "session/run/frame_clock.h"
#include "session/run/game_run.h"

PauseControl::PauseControl() : paused(false), pHeld(false), pauseKeyHeld(false) {}

bool PauseControl::isPauseKey(int32_t scancode) {
    return scancode == scancodeP || scancode == scancodePause;
}

bool PauseControl::keyDown(int32_t scancode, ScreenPhase phase) {
    if (!isPauseKey(scancode)) return paused;
    bool& held = scancode == scancodeP ? pHeld : pauseKeyHeld;
    // Nothing but a pause key's own release lets it toggle again.
    if (held) return true;
    held = true;
    // A paused game stays on its play screen, as no press reaches it; resuming never depends on
    // the phase, so that a pause can always be left.
    toggle(phase);
    return true;
}

void PauseControl::toggle(ScreenPhase phase) {
    if (paused || phase == ScreenPhase::Play) paused = !paused;
}

bool PauseControl::keyUp(int32_t scancode) {
    if (scancode == scancodeP) pHeld = false;
    if (scancode == scancodePause) pauseKeyHeld = false;
    if (isPauseKey(scancode)) return true;
    return paused && scancode == scancodeSpace;
}

void PauseControl::focusLost(ScreenPhase phase) {
    if (phase == ScreenPhase::Play) paused = true;
}

void PauseControl::step(GameRun& run, FrameClock& clock, int64_t now) const {
    const float frameMs = clock.frameMs(now);
    if (!paused) run.tick(frameMs);
}
