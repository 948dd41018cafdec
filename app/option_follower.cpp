/*
 * Compares the wanted options with the display and with the last applied options, calling each
 * setter only on a change.
 */
#include "app/option_follower.h"

void OptionFollower::follow(const PlayerOptions& wanted, Display& display, SoundPlayer& sound,
                            Session& session) {
    // Full screen is checked against the display itself, not applied, so a switch already made by
    // F11 causes no second toggle.
    if (wanted.fullScreen != display.fullScreen) {
        display.toggleFullScreen();
        // A switch that failed leaves the option as the display is.
        if (display.fullScreen != wanted.fullScreen) {
            session.input(InputEvent::fullScreenSet(display.fullScreen));
        }
    }
    if (wanted.integerScale != applied.integerScale) display.setIntegerScale(wanted.integerScale);
    if (wanted.smooth != applied.smooth) display.setSmooth(wanted.smooth);
    if (wanted.volume != applied.volume) sound.setVolume(wanted.volume);
    if (wanted.musicVolume != applied.musicVolume) sound.setMusicVolume(wanted.musicVolume);
    applied = wanted;
}
