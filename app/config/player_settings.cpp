#include "app/config/player_settings.h"

void PlayerSettings::load(const Options& options, std::ostream& warnings) {
    path = settingsPath();
    kept = !path.empty() && loadSettings(path, saved, warnings);
    run = options.applyTo(saved);
}

Settings PlayerSettings::withChoices(const LastingChoices& choices) const {
    Settings changed = saved;
    if (choices.fullScreen != run.fullscreen) changed.fullscreen = choices.fullScreen;
    if (!choices.difficulty.empty() && choices.difficulty != run.difficulty) {
        changed.difficulty = choices.difficulty;
    }
    if (choices.muted != run.muted) changed.muted = choices.muted;
    if (!choices.playerName.empty()) changed.playerName = choices.playerName;
    return changed;
}

void PlayerSettings::keep(const LastingChoices& choices, std::ostream& warnings) const {
    if (!kept) return;
    const Settings changed = withChoices(choices);
    if (formatSettings(changed) != formatSettings(saved)) saveSettings(path, changed, warnings);
}
