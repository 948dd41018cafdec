// Settings: the player's lasting choices, kept in settings.toml in the game's configuration
// folder. The command line overrides them for one run (see app/config/options.h).
//
// To add a setting: a field here with its default, a row in the table of settingFields
// (app/config/settings.cpp), and the field in both functions of tests/support/changed_settings.cpp.
// Reading, writing and the fuzzer's checks follow the table.
// settings.cpp reads the file, settings_edit.cpp writes changes into the player's own text and
// settings_save.cpp saves under the file's lock.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "session/contract/player_options.h"
#include "session/input/input_bindings.h"

struct Settings {
    bool fullScreen = false;
    // Whole multiple of 800x600 for the first window; 0 picks the largest that fits the display.
    int scale = 0;
    // Keeps the picture to whole multiples of its size, with wider bars.
    bool integerScale = false;
    // Filters the scaled picture instead of repeating its pixels.
    bool smooth = false;
    std::string difficulty = "normal";  // a name of session/difficulty.h
    // The game as first designed (one formation, no waves), its scores ranked apart.
    bool classic = false;
    // Sound: off (M in the game turns it on again, music and effects alike), the effects' volume
    // and the music's, each from 0 to PlayerOptions::volumeLimit.
    bool muted = false;
    int volume = 100;
    int musicVolume = 100;
    // Holding fire fires again as soon as the ship's bullet is gone.
    bool fireWhileHeld = false;
    // The [keys] and [pad] tables: each action's key and pad button, by SDL's names in the file.
    InputBindings keys = InputBindings::keyboardDefaults();
    InputBindings pad = InputBindings::padDefaults();
    // The name last entered on the score table, offered first the next time; empty: none yet.
    std::string playerName;
    // Each finished game goes to scoreServer (http:// or https://; empty: none set), only when
    // the player turned sending on.
    bool sendScores = false;
    std::string scoreServer;
};

// Bounds of the values the settings file and the command line accept.
constexpr int maxScale = 16;
constexpr size_t maxSettingsBytes = 16 * 1024;
constexpr size_t maxServerAddress = 256;

// Whether text is a score server's address as the settings and --score-server take it: empty
// (none), or http:// or https:// and a host, in printable characters without spaces or quotes,
// at most maxServerAddress of them.
bool isServerAddress(const std::string& text);

// $XDG_CONFIG_HOME/zorvane/settings.toml, or ~/.config/zorvane/settings.toml; empty when there
// is no home folder to keep it in.
std::string settingsPath();

// Reads settings from TOML text; fileName names the file in warnings. Keys that are missing keep
// their defaults. When the text is broken in any way (bad syntax, a value of the wrong type or
// out of range, an unknown key, too long, nested too deep), writes one warning naming the file
// and the line to warnings and returns false with settings left at their defaults. In the [keys]
// and [pad] tables a fault is the action's alone (a name SDL does not know, a key or button
// bound to two actions, an unknown action): one warning naming the file and the line, and the
// action keeps its default while the rest of the file applies (returns true).
bool readSettings(const std::string& text, const std::string& fileName, Settings& settings,
                  std::ostream& warnings);

// Loads the settings file at path. A missing file gives the defaults silently and returns true;
// an unreadable or broken one gives the defaults with a warning and returns false, and must then
// be left untouched.
bool loadSettings(const std::string& path, Settings& settings, std::ostream& warnings);

// The TOML text of the settings, every key in the table's order, with a comment on top saying
// what the file is and what each key takes.
std::string formatSettings(const Settings& settings);

// Saves the settings into the file at path, creating its folder: the file is updated as
// updateSettingsText does, or written afresh when missing. A symbolic link at path is followed
// and the file it leads to written atomically, so the link stays. A file that does not read as
// settings is left as it is. Returns false with a warning.
bool saveSettings(const std::string& path, const Settings& settings, std::ostream& warnings);

// Saves into the file at path only what differs between before and after, over the file as it is
// now: read afresh under the file's lock, so that what another copy of the program or a hand edit
// wrote since this run read it stays. Otherwise as saveSettings.
bool saveSettingChanges(const std::string& path, const Settings& before, const Settings& after,
                        std::ostream& warnings);

// The names as a phrase for messages, each between quote marks: with quote "\"", "\"easy\",
// \"normal\" or \"hard\"".
std::string listOfNames(const std::vector<std::string>& names, const char* quote);
