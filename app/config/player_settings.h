// PlayerSettings: the settings file as one run uses it: read at the start, with the command
// line's options on top for this run, and the player's lasting choices written back. What the
// player changes while playing is a lasting choice (the options last for one run): full screen,
// the difficulty chosen on the title screen (not a shown replay's), muting with M, and whatever
// the options and controls menus change.
#pragma once

#include <iosfwd>
#include <string>

#include "app/config/options.h"
#include "app/config/settings.h"
#include "session/contract/lasting_choices.h"
#include "session/contract/player_options.h"

class PlayerSettings {
public:
    std::string path;   // empty when there is no home folder to keep the file in
    Settings saved;     // as the file holds them (the defaults when it is missing or broken)
    bool kept = false;  // the file may be written: it is missing or was read without a fault
    // This run's: the file's, with the options given on top, and then the choices as last kept.
    Settings run;

    // Reads the file; a broken one is reported to warnings and left as it is.
    void load(const Options& options, std::ostream& warnings);

    // The session's options as this run's settings set them.
    PlayerOptions playerOptions() const;
    // The file's settings (as read at the start) with the choices that differ from this run's
    // on top.
    Settings withChoices(const LastingChoices& choices) const {
        return withChoices(choices, saved);
    }
    // settings with the choices that differ from this run's on top.
    Settings withChoices(const LastingChoices& choices, const Settings& settings) const;
    // Writes into the file the choices changed since the last time, and nothing else, over the
    // file as it is then (another copy of the program may share it); a broken file is never
    // written.
    void keep(const LastingChoices& choices, std::ostream& warnings);
};
