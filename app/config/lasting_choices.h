// What the player changes while playing is a lasting choice, kept in the settings file (the
// command line's options last for one run): full screen, the difficulty chosen on the title
// screen (not a shown replay's), muting with M.
#pragma once

#include <iosfwd>
#include <string>

#include "app/config/settings.h"

struct LastingChoices {
    bool fullScreen;
    std::string difficulty;  // empty: none was chosen (a replay was shown)
    bool muted;
};

// The settings file's contents with the choices that differ from this run's settings on top.
// Only what the player changed while playing is changed; the rest stays as the file had it.
Settings withLastingChoices(const Settings& saved, const Settings& run,
                            const LastingChoices& choices);

// Writes the file when something changed; a broken file (settingsKept false) is left as it is.
void keepLastingChoices(const std::string& path, bool settingsKept, const Settings& saved,
                        const Settings& run, const LastingChoices& choices, std::ostream& warnings);
