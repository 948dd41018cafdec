/*
 * Loads the settings file once at start, lays the command-line options over it for the run, and
 * later writes back only what the player changed. load must run first, because it sets path, kept,
 * saved and run, which the other methods read. After each successful write, keep moves run
 * forward, so the next call compares against what the file then holds.
 */
#include "app/config/player_settings.h"

void PlayerSettings::load(const Options& options, std::ostream& warnings) {
    path = settingsPath();
    // With no home folder the path is empty and kept stays false, so nothing is ever written. A
    // failed load also leaves kept false and saved at the defaults.
    kept = !path.empty() && loadSettings(path, saved, warnings);
    run = options.applyTo(saved);
}

PlayerOptions PlayerSettings::playerOptions() const {
    PlayerOptions options;
    options.classic = run.classic;
    options.volume = run.volume;
    options.musicVolume = run.musicVolume;
    options.fullScreen = run.fullScreen;
    options.integerScale = run.integerScale;
    options.smooth = run.smooth;
    options.fireWhileHeld = run.fireWhileHeld;
    options.sendScores = run.sendScores;
    options.keys = run.keys;
    options.pad = run.pad;
    return options;
}

Settings PlayerSettings::withChoices(const LastingChoices& choices,
                                     const Settings& settings) const {
    // Only what differs from this run is the player's choice: an option given for one run stays
    // out of the file unless the player changed it again.
    const auto keepChanged = [](auto& into, const auto& choice, const auto& runs) {
        // Example: --volume 80 gives run a volume of 80. If the player leaves it at 80, the file
        // keeps its own value; if they set 60, 60 is written.
        if (choice != runs) into = choice;
    };
    const PlayerOptions& chosen = choices.options;
    Settings changed = settings;
    keepChanged(changed.fullScreen, chosen.fullScreen, run.fullScreen);
    // An empty difficulty or player name means none was chosen, so the given settings' value
    // stays.
    if (!choices.difficulty.empty())
        keepChanged(changed.difficulty, choices.difficulty, run.difficulty);
    keepChanged(changed.classic, chosen.classic, run.classic);
    keepChanged(changed.muted, choices.muted, run.muted);
    keepChanged(changed.volume, chosen.volume, run.volume);
    keepChanged(changed.musicVolume, chosen.musicVolume, run.musicVolume);
    keepChanged(changed.integerScale, chosen.integerScale, run.integerScale);
    keepChanged(changed.smooth, chosen.smooth, run.smooth);
    keepChanged(changed.fireWhileHeld, chosen.fireWhileHeld, run.fireWhileHeld);
    keepChanged(changed.sendScores, chosen.sendScores, run.sendScores);
    keepChanged(changed.keys, chosen.keys, run.keys);
    keepChanged(changed.pad, chosen.pad, run.pad);
    if (!choices.playerName.empty())
        keepChanged(changed.playerName, choices.playerName, run.playerName);
    return changed;
}

void PlayerSettings::keep(const LastingChoices& choices, std::ostream& warnings) {
    if (!kept) return;
    const Settings chosen = withChoices(choices, run);
    // Nothing would change in the file, so no write is made.
    if (formatSettings(chosen) == formatSettings(run)) return;
    // run advances only when the write succeeds. A failed write is therefore tried again on the
    // next keep, together with any later changes.
    if (saveSettingChanges(path, run, chosen, warnings)) run = chosen;
}
