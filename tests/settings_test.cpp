// The settings file: what it reads, how it refuses a broken file, and how it is saved.
#include "app/config/settings.h"
#include "app/config/settings_edit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/config/setting_field.h"
#include "game/keys.h"
#include "session/contract/pad_button.h"
#include "tests/support/changed_settings.h"
#include "tests/support/image_files.h"

namespace {

// Each case is read into settings that already hold the changed fixture, so a key the text leaves
// out must come back at its default rather than keep the value it had before.
TEST(Settings, ReadsEveryKeyAndKeepsDefaultsForMissingOnes) {
    struct Case {
        const char* text;
        Settings expected;
    };
    // The expected settings are the defaults with only the keys the text names changed.
    Settings scaleOnly;
    scaleOnly.scale = 16;
    Settings silent;
    silent.volume = 0;
    Settings smoothEasy;
    smoothEasy.smooth = true;
    smoothEasy.difficulty = "easy";
    // An empty file and one with only a comment give the defaults. Carriage-return line ends, a
    // trailing comment and a single-quoted string are accepted. The long text names every key and
    // both tables, so it must read as the whole changed fixture. A volume of 0 is a value and not
    // a missing key.
    const Case cases[] = {
        {"", Settings()},
        {"# nothing but a comment\n\n", Settings()},
        {"scale = 16\n", scaleOnly},
        {"filter = \"smooth\"  # soft\r\ndifficulty = 'easy'\r\n", smoothEasy},
        {"fullscreen = true\nscale = 2\ninteger_scale = true\nfilter = \"smooth\"\n"
         "difficulty = \"arcade\"\nclassic = true\nmuted = true\nvolume = 35\nmusic_volume = 20\n"
         "fire_while_held = true\nplayer_name = \"A Z\"\nsend_scores = true\n"
         "score_server = \"https://scores.example.org:8080/\"\n[keys]\nfire = \"Z\"\n[pad]\n"
         "fire = \"b\"\n",
         changedSettings()},
        {"volume = 0\n", silent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings settings = changedSettings();
        std::ostringstream warnings;
        // The second argument is the name put in warnings. A good file returns true and writes no
        // warning at all.
        EXPECT_TRUE(readSettings(c.text, "settings.toml", settings, warnings));
        EXPECT_EQ(warnings.str(), "");
        expectSameSettings(settings, c.expected);
    }
}

// A broken file gives one warning line naming the file and the line at fault, and every setting
// at its default, even those the file got right.
TEST(Settings, RefusesABrokenFileWithTheLineAtFault) {
    // The text is a std::string so that it can hold an embedded NUL and texts built to a bound.
    // The where field is the start the warning must have after "warning: ": file, line and, for
    // some, the message.
    struct Case {
        std::string text;
        const char* where;
    };
    const Case cases[] = {
        {"fullscreen = true\nscale = \n", "s.toml:2: "},
        {"fullscreen = yes\n", "s.toml:1: "},
        {"fullscreen = true\n\nscale = 17\n", "s.toml:3: "},
        {"scale = -1\n", "s.toml:1: "},
        {"scale = 2.0\n", "s.toml:1: "},
        {"scale = 99999999999999999999999\n", "s.toml:1: "},
        {"fullscreen = true\nfilter = \"blurry\"\n", "s.toml:2: "},
        {"difficulty = 3\n", "s.toml:1: "},
        {"difficulty = \"Hard\"\n", "s.toml:1: "},
        {"muted = 1\n", "s.toml:1: "},
        {"muted = \"yes\"\n", "s.toml:1: "},
        {"volume = 101\n", "s.toml:1: "},
        {"fullscreen = true\nvolume = -1\n", "s.toml:2: "},
        {"volume = 50.0\n", "s.toml:1: "},
        {"music_volume = 101\n", "s.toml:1: "},
        {"music_volume = true\n", "s.toml:1: "},
        {"player_name = \"ABCD\"\n", "s.toml:1: 'player_name' must be up to three"},
        {"player_name = \"abc\"\n", "s.toml:1: "},
        {"player_name = 12\n", "s.toml:1: "},
        {"send_scores = 1\n", "s.toml:1: 'send_scores' must be true or false"},
        {"score_server = \"ftp://scores\"\n", "s.toml:1: 'score_server' must be the score"},
        {"score_server = \"http://\"\n", "s.toml:1: 'score_server' must be the score"},
        {"score_server = \"http://a b\"\n", "s.toml:1: 'score_server' must be the score"},
        {"score_server = 'http://\"x'\n", "s.toml:1: 'score_server' must be the score"},
        {"score_server = \"https://" + std::string(maxServerAddress, 'x') + "\"\n",
         "s.toml:1: 'score_server' must be the score"},
        {"fullscreen = true\nfulscreen = true\n", "s.toml:2: "},
        {"fullscreen = true\nfullscreen = false\n", "s.toml:2: "},
        {"[display]\nscale = 2\n", "s.toml:1: "},
        {"scale = 2\nx = " + std::string(100, '[') + "\n", "s.toml:2: "},
        {std::string(maxSettingsBytes + 1, '#'), "s.toml:1: "},
        {std::string("scale = 2\0\n", 11), "s.toml:1: "},
        {"filter = \"\xff\xfe\"\n", "s.toml:1: "},
        {"scale = 1\n'\xa2'", "s.toml:2: "},
        {"a = ['''''\n", "s.toml:1: "},
        {"filter = \"\"\"smooth\"\"\"\n", "s.toml:1: "},
        {"filter = \"nea\x01rest\"\n", "s.toml:1: "},
    };
    for (const Case& c : cases) {
        // Only the first 60 characters are traced, because some texts run to maxSettingsBytes.
        SCOPED_TRACE(c.text.substr(0, 60));
        Settings settings = changedSettings();
        std::ostringstream warnings;
        EXPECT_FALSE(readSettings(c.text, "s.toml", settings, warnings));
        const std::string warning = warnings.str();
        // rfind(prefix, 0) == 0 is a starts-with check, so the warning must open with the file and
        // the faulty line.
        EXPECT_EQ(warning.rfind(std::string("warning: ") + c.where, 0), 0u) << warning;
        // Exactly one newline means the whole refusal is a single line.
        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
        EXPECT_NE(warning.find("default settings"), std::string::npos) << warning;
        // Even the keys before the faulty line are dropped: "fullscreen = true\nscale = \n" leaves
        // fullscreen at its default too.
        expectSameSettings(settings, Settings());
    }
}

// formatSettings writes a full text, and reading it back must give the settings it came from.
TEST(Settings, SavedSettingsReadBackTheSame) {
    for (const Settings& original : {Settings(), changedSettings()}) {
        // The read starts from whichever of the two differs from the original, because only the
        // changed fixture has fullScreen set. A field the reader skips therefore shows up as a
        // mismatch.
        Settings read = original.fullScreen ? Settings() : changedSettings();
        std::ostringstream warnings;
        EXPECT_TRUE(readSettings(formatSettings(original), "x", read, warnings)) << warnings.str();
        expectSameSettings(read, original);
    }
}

TEST(Settings, LivesInTheConfigurationFolder) {
    // Both values are copied into strings before any setenv, because a later setenv may overwrite
    // the string getenv returned.
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string keptXdg = savedXdg ? savedXdg : "";
    const char* savedHome = std::getenv("HOME");
    const std::string keptHome = savedHome ? savedHome : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "/srv/config", 1);
    // An absolute XDG_CONFIG_HOME is used as the base folder. A relative one is ignored and
    // HOME/.config is used instead. With neither variable set, the path is empty.
    EXPECT_EQ(settingsPath(), "/srv/config/zorvane/settings.toml");
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(settingsPath(), "/home/player/.config/zorvane/settings.toml");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settingsPath(), "/home/player/.config/zorvane/settings.toml");
    unsetenv("HOME");
    EXPECT_EQ(settingsPath(), "");
    // Both variables are unset by now, so only those that were set before need restoring.
    if (savedXdg) setenv("XDG_CONFIG_HOME", keptXdg.c_str(), 1);
    if (savedHome) setenv("HOME", keptHome.c_str(), 1);
}

// A missing file is not a fault: the load returns true, writes no warning and resets to defaults.
TEST(Settings, MissingFileGivesDefaultsQuietlyAndSavingCreatesIt) {
    ScratchFolder scratch;
    const std::string path = scratch.path("deep/er/zorvane/settings.toml");
    Settings settings = changedSettings();
    std::ostringstream warnings;
    EXPECT_TRUE(loadSettings(path, settings, warnings));
    EXPECT_EQ(warnings.str(), "");
    expectSameSettings(settings, Settings());

    // The path lies three folders deep inside the scratch folder, so saving must create each
    // folder on the way.
    ASSERT_TRUE(saveSettings(path, changedSettings(), warnings)) << warnings.str();
    // The same stream serves the save and both loads, so the last check shows that none of them
    // warned.
    EXPECT_TRUE(loadSettings(path, settings, warnings));
    expectSameSettings(settings, changedSettings());
    EXPECT_EQ(warnings.str(), "");
}

TEST(Settings, BrokenOrUnreadableFileIsReportedAndLeftUntouched) {
    ScratchFolder scratch;
    const std::string broken = scratch.path("broken.toml");
    const std::string text = "scale = 2\nfullscreen = maybe\n";
    ASSERT_TRUE(writeBytes(broken, text));
    Settings settings = changedSettings();
    std::ostringstream warnings;
    EXPECT_FALSE(loadSettings(broken, settings, warnings));
    EXPECT_EQ(warnings.str().rfind("warning: " + broken + ":2: ", 0), 0u) << warnings.str();
    expectSameSettings(settings, Settings());
    // The load never rewrites the file: its bytes are still exactly those written.
    EXPECT_EQ(readBytes(broken), text);

    // A folder where the file should be cannot be read as one.
    const std::string folder = scratch.path("folder.toml");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::ostringstream folderWarnings;
    EXPECT_FALSE(loadSettings(folder, settings, folderWarnings));
    EXPECT_EQ(folderWarnings.str().rfind("warning: " + folder + ":1: ", 0), 0u)
        << folderWarnings.str();
}

// The tests' fixture changes every setting of the table, so that a round trip through it
// carries each one.
TEST(Settings, TheChangedFixtureChangesEverySetting) {
    // For every field in the table, its text under the changed fixture must differ from its text
    // under the defaults. Otherwise the round trips above could not show that the field is
    // carried.
    for (const SettingField& field : settingFields()) {
        EXPECT_NE(settingText(field, changedSettings()), settingText(field, Settings()))
            << field.key;
    }
}

// Saving edits the player's text: only the values that changed change, in place; comments, the
// order of the keys, their spelling and spacing stay; a missing key is added at the end unless
// it holds the default.
TEST(Settings, UpdatingKeepsThePlayersTextAroundTheChangedValues) {
    Settings hardLoud;
    hardLoud.difficulty = "hard";
    hardLoud.volume = 90;
    // hexScale equals what the first case's text reads to (0x2 is 2, smooth, easy). Since nothing
    // differs, that text must come back byte for byte, hex spelling and quoted key included.
    Settings hexScale;
    hexScale.scale = 2;
    hexScale.difficulty = "easy";
    hexScale.smooth = true;
    // Spacing, comments and blank lines here must survive edits around them.
    const std::string commented =
        "# mine\nvolume = 40   # quiet at night\n\n# the window\nscale=2\nfullscreen = false\n";
    // In the second case, volume 40 becomes 35 with its comment spacing kept, and scale=2 stays
    // because the fixture's scale is 2. The missing keys follow in table order, then [keys] and
    // [pad], each after a blank line. In the last case, the text is already exactly
    // maxSettingsBytes long ("#", max−2 dashes, "\n"), so adding two lines would pass the bound.
    const struct {
        const char* name;
        std::string text;
        Settings settings;
        std::string expected;
    } cases[] = {
        {"nothing changed, strange spellings kept",
         "scale = 0x2 # hex\r\n\"filter\" = 'smooth'\ndifficulty='easy'", hexScale,
         "scale = 0x2 # hex\r\n\"filter\" = 'smooth'\ndifficulty='easy'"},
        {"values replaced in place, comments and order kept", commented, changedSettings(),
         "# mine\nvolume = 35   # quiet at night\n\n# the window\nscale=2\nfullscreen = true\n"
         "integer_scale = true\nfilter = \"smooth\"\ndifficulty = \"arcade\"\nclassic = true\n"
         "muted = true\nmusic_volume = 20\nfire_while_held = true\nplayer_name = \"A Z\"\n"
         "send_scores = true\nscore_server = \"https://scores.example.org:8080/\"\n\n[keys]\n"
         "fire = \"Z\"\n\n[pad]\nfire = \"b\"\n"},
        {"back to the defaults: present keys rewritten, none added", commented, Settings(),
         "# mine\nvolume = 100   # quiet at night\n\n# the window\nscale=0\nfullscreen = false\n"},
        {"changes of other lengths on neighbouring lines",
         "difficulty = \"normal\" # d\nvolume = 5 # v\n", hardLoud,
         "difficulty = \"hard\" # d\nvolume = 90 # v\n"},
        {"added after a last line with no line end", "# only a comment", hardLoud,
         "# only a comment\ndifficulty = \"hard\"\nvolume = 90\n"},
        {"added with the file's own line ends", "muted = false\r\n", hardLoud,
         "muted = false\r\ndifficulty = \"hard\"\r\nvolume = 90\r\n"},
        {"an empty file gets what differs from the defaults", "", hardLoud,
         "difficulty = \"hard\"\nvolume = 90\n"},
        // What would grow past the bound is written afresh: the settings matter more.
        {"grown too long", "#" + std::string(maxSettingsBytes - 2, '-') + "\n", hardLoud,
         formatSettings(hardLoud)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sentinel shows whether the update wrote its output.
        std::string updated = "untouched";
        ASSERT_TRUE(updateSettingsText(c.text, c.settings, &updated));
        EXPECT_EQ(updated, c.expected);
        Settings read;
        std::ostringstream warnings;
        // Every updated text must also read back to the settings it was made from.
        EXPECT_TRUE(readSettings(updated, "u", read, warnings)) << warnings.str();
        expectSameSettings(read, c.settings);
    }
    std::string updated = "untouched";
    // A text that does not read makes the update return false and write nothing, so the caller has
    // nothing to save over a broken file.
    EXPECT_FALSE(updateSettingsText("scale = 2\nvolume = loud\n", Settings(), &updated));
    EXPECT_EQ(updated, "untouched");
}

// In the [keys] and [pad] tables a fault is its action's alone: one warning naming the file and
// the line, that action at its default, and the rest of the file applied.
TEST(Settings, ABindingAtFaultKeepsItsDefaultAndTheRestApplies) {
    // These are raw codes, matched against what codeOf returns.
    constexpr int32_t keyA = 4;
    constexpr int32_t keyZ = 29;
    constexpr int32_t buttonX = 2;
    struct Case {
        const char* text;
        const char* warning;  // the warning's start, empty for none
        InputAction action;   // the action to check, and its key (or button) then
        bool pad;
        int32_t code;
    };
    const Case cases[] = {
        {"[keys]\nfire = \"Z\"\n", "", InputAction::Fire, false, keyZ},
        {"[keys]\nfire = \"z\"\n", "", InputAction::Fire, false, keyZ},
        {"[keys]\nfire = \"No such key\"\nleft = \"A\"\n", "warning: s.toml:3: no key",
         InputAction::Left, false, keyA},
        {"[keys]\nfire = \"No such key\"\n", "warning: s.toml:3: no key", InputAction::Fire, false,
         scancodeSpace},
        {"[keys]\nleft = \"Z\"\nfire = \"Z\"\n", "warning: s.toml:4: 'fire' is bound",
         InputAction::Fire, false, scancodeSpace},
        {"[keys]\nfire = \"Z\"\nleft = \"Z\"\n", "warning: s.toml:4: 'left' is bound",
         InputAction::Fire, false, keyZ},
        {"[keys]\nleft = \"Space\"\n", "warning: s.toml:3: 'left' is bound", InputAction::Left,
         false, scancodeLeft},
        {"[keys]\nleft = \"Space\"\nfire = \"Left\"\n", "", InputAction::Left, false,
         scancodeSpace},
        // The keys the program keeps for itself: M mutes, F11 switches the screen, Pause pauses,
        // Escape goes back; bound to an action they would do both.
        {"[keys]\nfire = \"Escape\"\n", "warning: s.toml:3: 'fire' cannot be Escape",
         InputAction::Fire, false, scancodeSpace},
        {"[keys]\nfire = \"M\"\n", "warning: s.toml:3: 'fire' cannot be M", InputAction::Fire,
         false, scancodeSpace},
        {"[keys]\nleft = \"F11\"\n", "warning: s.toml:3: 'left' cannot be F11", InputAction::Left,
         false, scancodeLeft},
        {"[keys]\npause = \"Pause\"\nfire = \"Z\"\n", "warning: s.toml:3: 'pause' cannot be Pause",
         InputAction::Fire, false, keyZ},
        {"[keys]\nfire = 3\n", "warning: s.toml:3: no key", InputAction::Fire, false,
         scancodeSpace},
        {"[keys]\njump = \"J\"\nfire = \"Z\"\n", "warning: s.toml:3: unknown action",
         InputAction::Fire, false, keyZ},
        {"[pad]\nfire = \"x\"\n", "", InputAction::Fire, true, buttonX},
        {"[pad]\npause = \"x\"\n", "", InputAction::Pause, true, buttonX},
        {"[pad]\nfire = \"start\"\n", "warning: s.toml:3: 'fire' is bound", InputAction::Fire, true,
         padA},
        {"[pad]\nfire = \"Space\"\n", "warning: s.toml:3: no pad button", InputAction::Fire, true,
         padA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The extra line proves that the rest of the file still applies, and it moves each binding
        // down one line.
        const std::string text = std::string("volume = 50\n") + c.text;
        Settings settings;
        std::ostringstream warnings;
        // A binding at fault warns but does not fail the read.
        ASSERT_TRUE(readSettings(text, "s.toml", settings, warnings));
        EXPECT_EQ(settings.volume, 50) << "the rest of the file applies";
        const InputBindings& bindings = c.pad ? settings.pad : settings.keys;
        EXPECT_EQ(bindings.codeOf(c.action), c.code);
        if (*c.warning == '\0') {
            EXPECT_EQ(warnings.str(), "");
        } else {
            const std::string warning = warnings.str();
            EXPECT_EQ(warning.rfind(c.warning, 0), 0u) << warning;
            EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
        }
    }
    // A table that is no table is a broken file.
    Settings settings;
    std::ostringstream warnings;
    // A key where the table should be is a broken file, unlike a fault inside a table: the earlier
    // volume is dropped back to its default of 100.
    EXPECT_FALSE(readSettings("volume = 50\nkeys = 5\n", "s.toml", settings, warnings));
    EXPECT_EQ(settings.volume, 100);
    EXPECT_EQ(warnings.str().rfind("warning: s.toml:2: 'keys' must be a table", 0), 0u)
        << warnings.str();
}

// Updating edits the tables in place too: a changed binding where it stands, a new one under its
// table's header or in a table added at the end, settings outside the tables above the first.
TEST(Settings, UpdatingKeepsTheTablesInPlace) {
    Settings zx;
    zx.keys.bind(InputAction::Fire, 27);  // X
    zx.volume = 50;
    Settings leftA;
    leftA.keys.bind(InputAction::Fire, 29);  // Z
    leftA.keys.bind(InputAction::Left, 4);   // A
    leftA.volume = 50;
    Settings padB;
    padB.pad.bind(InputAction::Fire, 1);
    // In the second case, volume is added above the first table and left is added right under the
    // [keys] header, before the existing line. A missing table goes at the end after a blank line.
    // A binding whose name can't be read is kept as the player wrote it.
    const struct {
        const char* name;
        std::string text;
        Settings settings;
        std::string expected;
    } cases[] = {
        {"a binding replaced", "volume = 40\n[keys] # mine\nfire = \"Z\"\n", zx,
         "volume = 50\n[keys] # mine\nfire = \"X\"\n"},
        {"a binding added under its header, a setting above the table", "[keys]\nfire = \"Z\"\n",
         leftA, "volume = 50\n[keys]\nleft = \"A\"\nfire = \"Z\"\n"},
        {"a table added at the end", "volume = 100\n", padB,
         "volume = 100\n\n[pad]\nfire = \"b\"\n"},
        {"a name at fault left as it is", "[keys]\nfire = \"Nope\"\n", Settings(),
         "[keys]\nfire = \"Nope\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string updated = "untouched";
        ASSERT_TRUE(updateSettingsText(c.text, c.settings, &updated));
        EXPECT_EQ(updated, c.expected);
        Settings read;
        std::ostringstream warnings;
        // This holds for the unreadable name too, because a binding fault only warns.
        EXPECT_TRUE(readSettings(updated, "u", read, warnings));
        expectSameSettings(read, c.settings);
    }
}

// A settings file that is a symbolic link (to a file kept with the player's other dotfiles, say)
// stays a link: the file it leads to is written, through any number of links, relative or
// absolute, and created when the link leads nowhere yet.
TEST(Settings, SavingWritesThroughASymbolicLinkAndKeepsIt) {
    ScratchFolder scratch;
    ASSERT_EQ(mkdir(scratch.path("dotfiles").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(scratch.path("config").c_str(), 0700), 0);
    const std::string target = scratch.path("dotfiles/settings.toml");
    const std::string link = scratch.path("config/settings.toml");
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // path, what it points to
        bool targetExists;
    } cases[] = {
        {"relative", {{link, "../dotfiles/settings.toml"}}, true},
        {"absolute", {{link, target}}, true},
        {"a chain", {{link, "middle.toml"}, {scratch.path("config/middle.toml"), target}}, true},
        {"to a file not there yet", {{link, target}}, false},
    };
    // The cases share one target and one link path, so each case removes and rebuilds them. That
    // keeps the "not there yet" case truly missing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(target.c_str());
        for (const auto& [path, pointsTo] : c.links) {
            unlink(path.c_str());
            ASSERT_EQ(symlink(pointsTo.c_str(), path.c_str()), 0);
        }
        if (c.targetExists) {
            ASSERT_TRUE(writeBytes(target, "# kept\nvolume = 10\n"));
        }
        std::ostringstream warnings;
        // The save goes through the outermost link, and for the chain it passes a second one.
        ASSERT_TRUE(saveSettings(link, changedSettings(), warnings)) << warnings.str();
        EXPECT_EQ(warnings.str(), "");
        for (const auto& [path, pointsTo] : c.links) {
            struct stat info;
            ASSERT_EQ(lstat(path.c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << path;
            // The buffer is zeroed and readlink is given one byte less, because readlink does not
            // end its result with a NUL.
            char buffer[256] = {};
            ASSERT_GT(readlink(path.c_str(), buffer, sizeof buffer - 1), 0);
            EXPECT_EQ(buffer, pointsTo);
        }
        Settings read;
        EXPECT_TRUE(loadSettings(target, read, warnings)) << warnings.str();
        expectSameSettings(read, changedSettings());
        // An existing target is edited in place, so "# kept" stays first and volume goes from 10
        // to 35. A target that did not exist is written afresh, and the check is only that it
        // starts with "# ".
        EXPECT_EQ(readBytes(target).rfind(c.targetExists ? "# kept\nvolume = 35\n" : "# ", 0), 0u)
            << readBytes(target);
    }

    // Links that go round in a circle lead to no file: nothing is written.
    const std::string loop = scratch.path("config/loop.toml");
    // The link points at itself, so it leads to no file.
    ASSERT_EQ(symlink("loop.toml", loop.c_str()), 0);
    std::ostringstream warnings;
    EXPECT_FALSE(saveSettings(loop, changedSettings(), warnings));
    EXPECT_EQ(warnings.str().rfind("warning: cannot save the settings: ", 0), 0u) << warnings.str();
}

// A file the player broke is theirs to mend: saving leaves it byte for byte, behind a link too.
TEST(Settings, SavingNeverOverwritesABrokenFile) {
    ScratchFolder scratch;
    const std::string broken = scratch.path("settings.toml");
    const std::string link = scratch.path("link.toml");
    const std::string text = "# tuned by hand\nscale = 2\nfullscreen = maybe\n";
    ASSERT_TRUE(writeBytes(broken, text));
    ASSERT_EQ(symlink("settings.toml", link.c_str()), 0);
    // The save is tried through the file itself and through a relative link to it.
    for (const std::string& path : {broken, link}) {
        SCOPED_TRACE(path);
        std::ostringstream warnings;
        EXPECT_FALSE(saveSettings(path, changedSettings(), warnings));
        const std::string warning = warnings.str();
        // Through the link, the warning names the file the link leads to, not the link itself.
        EXPECT_EQ(warning.rfind("warning: cannot save the settings: " + broken, 0), 0u) << warning;
        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
        EXPECT_EQ(readBytes(broken), text);
    }
}

}  // namespace
