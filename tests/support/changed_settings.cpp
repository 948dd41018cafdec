/*
 * Builds one Settings value with its fields overwritten, and compares two Settings field by field
 * with non-fatal gtest expectations. A test can send the first through a file or the command line,
 * read it back, and hand both to the comparer, which reports every mismatch instead of stopping at
 * the first.
 */
#include "tests/support/changed_settings.h"

#include <gtest/gtest.h>

Settings changedSettings() {
    // Starts from a default Settings, so any field not assigned below keeps its default, and a
    // round trip cannot show whether that field was carried.
    Settings settings;
    settings.fullScreen = true;
    settings.scale = 2;
    settings.integerScale = true;
    settings.smooth = true;
    settings.difficulty = "arcade";
    settings.classic = true;
    settings.muted = true;
    settings.volume = 35;
    settings.musicVolume = 20;
    settings.fireWhileHeld = true;
    // Only Fire is rebound on the keyboard and the pad; every other action keeps its default code,
    // which the loop in expectSameSettings still compares.
    settings.keys.bind(InputAction::Fire, changedFireKey);
    settings.pad.bind(InputAction::Fire, changedFireButton);
    settings.playerName = "A Z";
    settings.sendScores = true;
    settings.scoreServer = "https://scores.example.org:8080/";
    return settings;
}

void expectSameSettings(const Settings& actual, const Settings& expected) {
    EXPECT_EQ(actual.fullScreen, expected.fullScreen);
    EXPECT_EQ(actual.scale, expected.scale);
    EXPECT_EQ(actual.integerScale, expected.integerScale);
    EXPECT_EQ(actual.smooth, expected.smooth);
    EXPECT_EQ(actual.difficulty, expected.difficulty);
    EXPECT_EQ(actual.classic, expected.classic);
    EXPECT_EQ(actual.muted, expected.muted);
    EXPECT_EQ(actual.volume, expected.volume);
    EXPECT_EQ(actual.musicVolume, expected.musicVolume);
    EXPECT_EQ(actual.fireWhileHeld, expected.fireWhileHeld);
    // Walks every action rather than only Fire, so a load that drops or swaps any binding fails;
    // the streamed name says which action it was.
    for (InputAction action : allInputActions) {
        EXPECT_EQ(actual.keys.codeOf(action), expected.keys.codeOf(action))
            << "key for " << inputActionName(action);
        EXPECT_EQ(actual.pad.codeOf(action), expected.pad.codeOf(action))
            << "button for " << inputActionName(action);
    }
    EXPECT_EQ(actual.playerName, expected.playerName);
    EXPECT_EQ(actual.sendScores, expected.sendScores);
    EXPECT_EQ(actual.scoreServer, expected.scoreServer);
}
