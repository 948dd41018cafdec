// The player's choices made in the menus on their way into the settings file and back: every
// option lands in its setting and reads back the same, and an option given for one run stays out
// of the file unless the player changed it.
#include "app/config/player_settings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "game/keys.h"
#include "tests/support/changed_settings.h"
#include "tests/support/image_files.h"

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
    expected.scale = Settings().scale;              // no menu changes the first window's scale
    expected.scoreServer = Settings().scoreServer;  // nor the score server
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
    EXPECT_EQ(options.sendScores, choices.options.sendScores);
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

// A copy of the program on the settings file at path, as it starts.
PlayerSettings startedOn(const std::string& path) {
    PlayerSettings copy;
    copy.path = path;
    std::ostringstream warnings;
    copy.kept = loadSettings(path, copy.saved, warnings);
    copy.run = copy.saved;
    EXPECT_EQ(warnings.str(), "");
    return copy;
}

LastingChoices choicesOf(const PlayerSettings& copy) {
    return {copy.run.difficulty, copy.run.muted, copy.playerOptions(), ""};
}

Settings fileAt(const std::string& path) {
    Settings read;
    std::ostringstream warnings;
    EXPECT_TRUE(loadSettings(path, read, warnings)) << warnings.str();
    return read;
}

// Two copies share one file, and the player edits it by hand while both run: each copy writes only
// what it changed, over the file as it is at that moment.
TEST(PlayerSettingsTest, TwoCopiesAndAHandEditKeepEachOthersChanges) {
    ScratchFolder scratch;
    const std::string path = scratch.path("settings.toml");
    ASSERT_TRUE(writeBytes(path, "# mine\nvolume = 100\n"));
    PlayerSettings a = startedOn(path);
    PlayerSettings b = startedOn(path);
    std::ostringstream warnings;

    LastingChoices aChoices = choicesOf(a);
    aChoices.muted = true;
    a.keep(aChoices, warnings);
    EXPECT_TRUE(fileAt(path).muted);

    ASSERT_TRUE(writeBytes(path, readBytes(path) + "player_name = \"ANN\"\n"));  // by hand

    LastingChoices bChoices = choicesOf(b);
    bChoices.options.volume = 90;
    bChoices.options.keys.bind(InputAction::Fire, scancodeZ);
    b.keep(bChoices, warnings);
    Settings file = fileAt(path);
    EXPECT_TRUE(file.muted) << "the other copy's mute stays";
    EXPECT_EQ(file.playerName, "ANN") << "the hand edit stays";
    EXPECT_EQ(file.volume, 90);
    EXPECT_EQ(file.keys.codeOf(InputAction::Fire), scancodeZ);
    EXPECT_EQ(readBytes(path).rfind("# mine\n", 0), 0u) << "the player's comment stays";

    // A copy that puts a choice back as it was at its start writes that back too.
    aChoices.muted = false;
    a.keep(aChoices, warnings);
    file = fileAt(path);
    EXPECT_FALSE(file.muted);
    EXPECT_EQ(file.volume, 90) << "b's volume stays";
    EXPECT_EQ(warnings.str(), "");
}

// Copies saving at the same moment: each change lands, none is written over by another copy's
// stale settings, since each reads the file afresh under its lock.
TEST(PlayerSettingsTest, CopiesSavingAtOnceLoseNoChange) {
    ScratchFolder scratch;
    const std::string path = scratch.path("settings.toml");
    ASSERT_TRUE(writeBytes(path, "volume = 100\n"));
    constexpr int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        std::vector<PlayerSettings> copies(4, startedOn(path));
        std::vector<LastingChoices> choices;
        for (const PlayerSettings& copy : copies) choices.push_back(choicesOf(copy));
        choices[0].options.volume = round % 2 == 0 ? 10 : 20;
        choices[1].options.musicVolume = round % 2 == 0 ? 30 : 40;
        choices[2].options.smooth = round % 2 == 0;
        choices[3].options.fireWhileHeld = round % 2 == 0;
        std::vector<std::thread> threads;
        std::vector<std::ostringstream> warnings(copies.size());
        for (size_t i = 0; i < copies.size(); ++i) {
            threads.emplace_back([&, i] { copies[i].keep(choices[i], warnings[i]); });
        }
        for (std::thread& thread : threads) thread.join();
        const Settings file = fileAt(path);
        EXPECT_EQ(file.volume, choices[0].options.volume) << round;
        EXPECT_EQ(file.musicVolume, choices[1].options.musicVolume) << round;
        EXPECT_EQ(file.smooth, choices[2].options.smooth) << round;
        EXPECT_EQ(file.fireWhileHeld, choices[3].options.fireWhileHeld) << round;
        for (const std::ostringstream& warning : warnings) EXPECT_EQ(warning.str(), "");
    }
}

}  // namespace
