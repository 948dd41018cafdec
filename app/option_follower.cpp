#include "app/option_follower.h"

#include <iostream>

void OptionFollower::follow(Session& session, Display& display, SoundPlayer& sound,
                            PlayerSettings& settings) {
    PlayerOptions& wanted = session.options;
    if (wanted.fullScreen != applied.fullScreen) {
        display.toggleFullScreen();
        // A switch that failed leaves the option as the display is.
        wanted.fullScreen = display.fullScreen;
    } else if (display.fullScreen != applied.fullScreen) {
        wanted.fullScreen = display.fullScreen;
    }
    if (wanted.integerScale != applied.integerScale) display.setIntegerScale(wanted.integerScale);
    if (wanted.smooth != applied.smooth) display.setSmooth(wanted.smooth);
    if (wanted.volume != applied.volume) sound.setVolume(wanted.volume);
    if (wanted.musicVolume != applied.musicVolume) sound.setMusicVolume(wanted.musicVolume);
    applied = wanted;

    const MenuScreen screen = session.menu.screen();
    const bool optionsOpen = screen == MenuScreen::Options || screen == MenuScreen::Controls;
    if (optionsWereOpen && !optionsOpen) {
        settings.keep(lastingChoices(session, false), std::cerr);
    }
    optionsWereOpen = optionsOpen;
}

LastingChoices lastingChoices(const Session& session, bool replaying) {
    return {replaying ? "" : session.difficultyName(), session.muted, session.options,
            session.nameEntered};
}
