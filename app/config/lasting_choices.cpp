/*
 * Folds the player's in-game choices into the file's settings, taking only those that differ from
 * this run's, and rewrites the file only when its formatted text would change.
 */
#include "app/config/lasting_choices.h"

Settings withLastingChoices(const Settings& saved, const Settings& run,
                            const LastingChoices& choices) {
    Settings kept = saved;
    if (choices.fullScreen != run.fullscreen) kept.fullscreen = choices.fullScreen;
    // An empty difficulty means a replay was shown, so the file's difficulty stays as it was.
    if (!choices.difficulty.empty() && choices.difficulty != run.difficulty) {
        kept.difficulty = choices.difficulty;
    }
    if (choices.muted != run.muted) kept.muted = choices.muted;
    return kept;
}

void keepLastingChoices(const std::string& path, bool settingsKept, const Settings& saved,
                        const Settings& run, const LastingChoices& choices,
                        std::ostream& warnings) {
    if (!settingsKept) return;
    const Settings kept = withLastingChoices(saved, run, choices);
    if (formatSettings(kept) != formatSettings(saved)) saveSettings(path, kept, warnings);
}
