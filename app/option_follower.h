// OptionFollower: applies the session's options to the window and the sound each frame, as soon
// as the menus change them. Full screen is shared with F11 and Alt+Return, which switch the
// display directly and tell the session; a switch that fails is told to the session likewise, so
// that the option always says what the display is.
#pragma once

#include "app/display/display.h"
#include "app/sound/sound_player.h"
#include "session/session.h"

class OptionFollower {
public:
    PlayerOptions applied;  // as the window and the sound have them

    explicit OptionFollower(const PlayerOptions& start) : applied(start) {}

    void follow(const PlayerOptions& wanted, Display& display, SoundPlayer& sound,
                Session& session);
};
