// The player's choices made in the menus on their way into the settings file and back: every
// option lands in its setting and reads back the same, and an option given for one run stays out
// of the file unless the player changed it.
#include "app/config/player_settings.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/changed_settings.h"

namespace {

// Every option the menus change, changed: a run with every setting changed, as the menus hand
// it back.
LastingChoices everyChoiceChanged() {
    PlayerSettings changedRun;
    changedRun.run = changedSettings();
    const Settings& changed = changedRun.run;
    return {changed.difficulty, changed.muted, changedRun.playerOptions(), changed.playerName};
}

TEST(PlayerSettingsTest, EveryChoiceGoesIntoTheFileAndReadsBack) {
    PlayerSettings file;  // a file at its defaults, run as it is
    const LastingChoices choices = everyChoiceChanged();
    const Settings written = file.withChoices(choices);
    Settings read;
    std::ostringstream warnings;
    ASSERT_TRUE(readSettings(formatSettings(written), "settings.toml", read, warnings));
    EXPECT_EQ(warnings.str(), "");
    Settings expected = changedSettings();
    expected.scale = Settings().scale;  // no menu changes the first window's scale
    expectSameSettings(read, expected);

    // The next run starts with the same options.
    PlayerSettings next;
    next.run = read;
    const PlayerOptions options = next.playerOptions();
    EXPECT_EQ(options.volume, choices.options.volume);
    EXPECT_EQ(options.musicVolume, choices.options.musicVolume);
    EXPECT_EQ(options.fullScreen, choices.options.fullScreen);
    EXPECT_EQ(options.integerScale, choices.options.integerScale);
    EXPECT_EQ(options.smooth, choices.options.smooth);
    EXPECT_EQ(options.fireWhileHeld, choices.options.fireWhileHeld);
    EXPECT_EQ(options.keys, choices.options.keys);
    EXPECT_EQ(options.pad, choices.options.pad);
}

// --volume 30 for one run: the file keeps its own volume unless the menu changed it again.
TEST(PlayerSettingsTest, AnOptionForOneRunStaysOutOfTheFile) {
    PlayerSettings file;
    file.run.volume = 30;
    LastingChoices choices{"normal", false, file.playerOptions(), ""};
    EXPECT_EQ(file.withChoices(choices).volume, 100);
    choices.options.volume = 40;
    EXPECT_EQ(file.withChoices(choices).volume, 40);
    choices.difficulty = "";  // a replay was shown: its difficulty is not the player's
    file.run.difficulty = "hard";
    EXPECT_EQ(file.withChoices(choices).difficulty, "normal");
}

}  // namespace
