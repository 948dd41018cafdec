// The game before the first Return: the title screen over the tiled background and the stars.
#include "game/game.h"

#include <gtest/gtest.h>

#include "game/keys.h"
#include "game/star.h"
#include "platform/random.h"
#include "render/canvas.h"

namespace {

class TitleScreen : public ::testing::Test {
protected:
    TitleScreen() : screen(800, 600), tile("assets/background.png") {
        seedRandom(1);
        screen.clear(0);
        game.screen = &screen;
        game.init();
    }
    ~TitleScreen() override { game.shutdown(); }

    uint32_t at(int x, int y) const { return screen.pixels[y * 800 + x]; }
    uint32_t tileAt(int x, int y) const {
        return tile.pixels[(y % tile.height) * tile.pitch + x % tile.width];
    }

    Canvas screen;
    Canvas tile;
    Game game;
};

TEST_F(TitleScreen, TilesTheBackgroundAndPrintsThePrompt) {
    game.tick(0.0f);
    // Away from the prompt and the stars every pixel is the tile's.
    int fromTile = 0;
    for (Star* star = game.starfield; star != nullptr; star = star->next) {
        star->visible = false;
        star->twinkleTimer = 100.0f;
    }
    game.tick(16.0f);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const bool inPrompt = x >= 375 && x < 375 + 66 && y >= 300 && y <= 305;
            if (!inPrompt && at(x, y) == tileAt(x, y)) ++fromTile;
        }
    }
    EXPECT_EQ(fromTile, 800 * 600 - 66 * 6);
    // "Press start": the top row of 'p' is four dots, its shadow falls on the row below.
    for (int x = 375; x < 379; ++x) EXPECT_EQ(at(x, 300), 0xFFFFFFu);
    EXPECT_EQ(at(379, 300), tileAt(379, 300));
    EXPECT_EQ(at(376, 301), 0u);
}

TEST_F(TitleScreen, KeysOtherThanReturnAreIgnoredBeforeAGame) {
    for (int scancode :
         {scancodeEscape, scancodeSpace, scancodeRight, scancodeLeft, scancodeKeypadEnter}) {
        game.keyDown(scancode);
        game.keyUp(scancode);
    }
    game.keyUp(scancodeReturn);
    game.tick(16.0f);
    EXPECT_FALSE(game.started);
    EXPECT_EQ(game.player, nullptr);
    EXPECT_EQ(game.formation, nullptr);
    EXPECT_EQ(game.firstAlien, nullptr);
}

TEST_F(TitleScreen, ShutdownWithoutAGameReleasesOnlyTheStarfield) {
    game.shutdown();
    EXPECT_EQ(game.starfield, nullptr);
    EXPECT_EQ(game.player, nullptr);
}

}  // namespace
