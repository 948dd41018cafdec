// The title screen's difficulty: keys 1 to 4 choose it and set the game's pace, and one line
// under "Press start" shows it.
#include "session/menus/difficulty_choice.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "game/game.h"
#include "render/canvas.h"
#include "tests/support/play_session.h"

namespace {

TEST(DifficultyChoice, KeysOneToFourChooseOnTheTitleScreenOnly) {
    struct Case {
        int32_t scancode;
        Difficulty expected;
    };
    // From hard, so that every key shows a change or its absence.
    const Case cases[] = {
        {SDL_SCANCODE_1, Difficulty::Easy},    {SDL_SCANCODE_2, Difficulty::Normal},
        {SDL_SCANCODE_3, Difficulty::Hard},    {SDL_SCANCODE_4, Difficulty::Arcade},
        {SDL_SCANCODE_KP_1, Difficulty::Easy}, {SDL_SCANCODE_KP_4, Difficulty::Arcade},
        {SDL_SCANCODE_5, Difficulty::Hard},    {SDL_SCANCODE_0, Difficulty::Hard},
        {SDL_SCANCODE_KP_5, Difficulty::Hard}, {SDL_SCANCODE_SPACE, Difficulty::Hard},
        {SDL_SCANCODE_E, Difficulty::Hard},    {-1, Difficulty::Hard},
    };
    PlaySession session(3, false);
    for (const Case& c : cases) {
        DifficultyChoice menu(&session.game, Difficulty::Hard);
        EXPECT_EQ(session.game.alienPace, difficultyPace(Difficulty::Hard));
        EXPECT_EQ(menu.keyDown(c.scancode),
                  c.expected != Difficulty::Hard || c.scancode == SDL_SCANCODE_3);
        EXPECT_EQ(menu.chosen, c.expected) << "scancode " << c.scancode;
        EXPECT_EQ(session.game.alienPace, difficultyPace(c.expected)) << "scancode " << c.scancode;
        EXPECT_FALSE(session.game.started);
    }
    // Once a game has started the keys are the game's alone.
    DifficultyChoice menu(&session.game, Difficulty::Easy);
    session.game.keyDown(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(session.game.started);
    EXPECT_FALSE(menu.keyDown(SDL_SCANCODE_4));
    EXPECT_EQ(menu.chosen, Difficulty::Easy);
    EXPECT_EQ(session.game.alienPace, difficultyPace(Difficulty::Easy));
}

// The line is drawn over whatever the frame holds: exactly the text's dots and shadows, centred
// under "Press start", and not one pixel more; during play nothing at all.
TEST(DifficultyChoice, TheLineStandsUnderPressStartOnTheTitleScreenOnly) {
    constexpr uint32_t fill = 0x00345678u;
    PlaySession session(4, false);
    Canvas& screen = session.screen;
    for (Difficulty difficulty : allDifficulties) {
        DifficultyChoice menu(&session.game, difficulty);
        char text[DifficultyChoice::lineCapacity];
        menu.describe(text);
        EXPECT_NE(std::strstr(text, difficultyName(difficulty)), nullptr) << text;

        Canvas expected(screen.width, screen.height);
        expected.clear(fill);
        const int32_t width = static_cast<int32_t>(std::strlen(text)) * 6;
        const int32_t left = (screen.width - width) / 2;
        const int32_t top = screen.height / 2 + 12;
        expected.print(text, left, top, 0xFFFFFFu);

        screen.clear(fill);
        menu.draw(screen.pixels, screen.width, screen.height, screen.pitch);
        int changed = 0;
        for (int32_t y = 0; y < screen.height; ++y) {
            for (int32_t x = 0; x < screen.width; ++x) {
                const uint32_t got = session.at(x, y);
                ASSERT_EQ(got, expected.pixels[y * expected.pitch + x]) << x << ", " << y;
                if (got != fill) {
                    ++changed;
                    EXPECT_TRUE(x >= left && x < left + width && y >= top && y <= top + 5);
                }
            }
        }
        EXPECT_GT(changed, 100);
    }
    DifficultyChoice menu(&session.game, Difficulty::Normal);
    session.game.keyDown(SDL_SCANCODE_RETURN);
    screen.clear(fill);
    menu.draw(screen.pixels, screen.width, screen.height, screen.pitch);
    for (int32_t i = 0; i < screen.width * screen.height; ++i) ASSERT_EQ(screen.pixels[i], fill);
}

// The title looks the same for both games: the line names the classic game (no waves) first.
TEST(DifficultyChoice, TheLineNamesTheClassicGame) {
    Game game;
    DifficultyChoice menu(&game, Difficulty::Hard);
    char text[DifficultyChoice::lineCapacity];
    for (const bool waves : {true, false}) {
        game.wavesEnabled = waves;
        menu.describe(text);
        EXPECT_STREQ(text, waves ? "Difficulty: hard   1-4 to change"
                                 : "Classic game   Difficulty: hard   1-4 to change");
    }
}

}  // namespace
