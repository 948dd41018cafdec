#include "app/pause_control.h"

#include <SDL_scancode.h>

#include "app/frame_clock.h"
#include "app/game_run.h"
#include "game/keys.h"

PauseControl::PauseControl() : paused(false), pHeld(false), pauseKeyHeld(false) {}

bool PauseControl::isPauseKey(int32_t scancode) {
    return scancode == SDL_SCANCODE_P || scancode == SDL_SCANCODE_PAUSE;
}

bool PauseControl::keyDown(int32_t scancode, ScreenPhase phase) {
    if (!isPauseKey(scancode)) return paused;
    bool& held = scancode == SDL_SCANCODE_P ? pHeld : pauseKeyHeld;
    // Nothing but a pause key's own release lets it toggle again.
    if (held) return true;
    held = true;
    // A paused game stays on its play screen, as no press reaches it; resuming never depends on
    // the phase, so that a pause can always be left.
    if (paused || phase == ScreenPhase::Play) paused = !paused;
    return true;
}

bool PauseControl::keyUp(int32_t scancode) {
    if (scancode == SDL_SCANCODE_P) pHeld = false;
    if (scancode == SDL_SCANCODE_PAUSE) pauseKeyHeld = false;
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
