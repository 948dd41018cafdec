// OptionFollower: applies the session's options to the window and the sound each frame, as soon
// as the menus change them, and keeps them in the settings file when the player leaves the
// options. Full screen is shared with F11 and Alt+Return, which switch the display directly: the
// session's option then follows the display.
#pragma once

#include "app/config/player_settings.h"
#include "app/display/display.h"
#include "app/sound/sound_player.h"
#include "session/session.h"

class OptionFollower {
public:
    PlayerOptions applied;  // as the window and the sound have them
    bool optionsWereOpen = false;

    explicit OptionFollower(const PlayerOptions& start) : applied(start) {}

    // Applies what changed since the last frame; writes the settings file when the options menu
    // has just been left.
    void follow(Session& session, Display& display, SoundPlayer& sound, PlayerSettings& settings);
};

// The choices to keep in the settings file as the session has them now.
LastingChoices lastingChoices(const Session& session, bool replaying);
