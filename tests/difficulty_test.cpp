// The difficulties: names that read back and are listed in the keys' order, paces that rise from
// easy to arcade, arcade at the game's written rates.
#include "session/difficulty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Difficulty, NamesReadBackAndPacesRise) {
    const char* expectedNames[] = {"easy", "normal", "hard", "arcade"};
    ASSERT_EQ(difficultyCount, 4u);
    // The list the command line and the settings file check names against.
    EXPECT_EQ(difficultyNames(), std::vector<std::string>(expectedNames, expectedNames + 4));
    float previousPace = 0.0f;
    for (size_t i = 0; i < difficultyCount; ++i) {
        const Difficulty difficulty = allDifficulties[i];
        EXPECT_STREQ(difficultyName(difficulty), expectedNames[i]);
        Difficulty read = Difficulty::Arcade == difficulty ? Difficulty::Easy : Difficulty::Arcade;
        ASSERT_TRUE(difficultyFromName(expectedNames[i], &read));
        EXPECT_EQ(read, difficulty);
        EXPECT_GT(difficultyPace(difficulty), previousPace) << expectedNames[i];
        previousPace = difficultyPace(difficulty);
    }
    EXPECT_EQ(difficultyPace(Difficulty::Arcade), 1.0f);
    EXPECT_EQ(defaultDifficulty, Difficulty::Normal);
}

TEST(Difficulty, OtherNamesAreRefusedAndLeaveTheChoiceAlone) {
    const char* refused[] = {nullptr, "", "Normal", "normal ", " hard", "hardest", "4", "ea"};
    for (const char* name : refused) {
        Difficulty difficulty = Difficulty::Hard;
        EXPECT_FALSE(difficultyFromName(name, &difficulty)) << (name ? name : "(null)");
        EXPECT_EQ(difficulty, Difficulty::Hard);
    }
}

}  // namespace
