// The game from the first Return on: the play screen with its heads-up display, the game-over
// screen, the routing of keys and restarting. Long random play is in soak_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/alien.h"
#include "game/bullet.h"
#include "game/formation.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "game/star.h"
#include "render/canvas.h"
#include "tests/support/play_session.h"

namespace {

// About one frame at 60 frames a second (1000 / 60 ≈ 16.67 ms); every test ticks with it unless it
// is testing odd frame times.
constexpr float frameMs = 16.67f;

// True when every dot and shadow of the text, printed at (x, y), is on the screen: the text is
// drawn after everything else, so its pixels are exact.
bool showsText(const Canvas& screen, const char* text, int x, int y) {
    // A marker colour: a reference pixel that still holds it after printing is one the text left
    // alone, so only the text's dots and shadows are compared. A text that drew this exact colour
    // would have those pixels skipped.
    constexpr uint32_t untouched = 0x00ABCDEFu;
    Canvas reference(screen.width, screen.height);
    reference.clear(untouched);
    reference.print(text, x, y, 0xFFFFFFu);
    int compared = 0;
    for (int i = 0; i < reference.width * reference.height; ++i) {
        if (reference.pixels[i] == untouched) continue;
        ++compared;
        if (screen.pixels[i] != reference.pixels[i]) return false;
    }
    // Requiring at least one compared pixel makes an empty text, or one printed wholly off the
    // screen, count as not shown rather than trivially shown.
    return compared > 0;
}

TEST(GamePlayTest, ReturnOnTheTitleStartsAGameWithTheHud) {
    PlaySession session(31, false);
    EXPECT_TRUE(showsText(session.screen, "Press start", 375, 300));
    // Kept so that the check after starting can show that the title's starfield is reused, not
    // rebuilt.
    Star* starfield = session.game.starfield;
    session.game.keyDown(scancodeReturn);
    ASSERT_TRUE(session.game.started);
    ASSERT_NE(session.game.player, nullptr);
    ASSERT_NE(session.game.formation, nullptr);
    EXPECT_EQ(session.aliens().size(), 46u);
    EXPECT_EQ(session.game.firstAlien->formation, session.game.formation);
    EXPECT_EQ(session.game.firstAlien->player, session.game.player);
    EXPECT_EQ(session.game.player->game, &session.game);
    EXPECT_EQ(session.game.starfield, starfield);
    // The heads-up display is checked only after a tick, which draws the play screen.
    session.game.tick(frameMs);
    EXPECT_FALSE(showsText(session.screen, "Press start", 375, 300));
    // Labels sit at x 2 and 400, and their numbers at x 50 and 450, all on row 2.
    EXPECT_TRUE(showsText(session.screen, "Lives: ", 2, 2));
    EXPECT_TRUE(showsText(session.screen, "3", 50, 2));
    EXPECT_TRUE(showsText(session.screen, "Score: ", 400, 2));
    EXPECT_TRUE(showsText(session.screen, "0", 450, 2));
    // A second start while playing changes nothing.
    Alien* first = session.game.firstAlien;
    session.game.start();
    EXPECT_EQ(session.game.firstAlien, first);
}

TEST(GamePlayTest, HudPrintsDecimalNumbersWithTheirSign) {
    struct Case {
        int32_t lives, score;
        const char* livesText;
        const char* scoreText;
    };
    // INT32_MIN has no positive counterpart in int32_t, so its text proves that the sign and
    // digits come out without negating the value first; 12 checks two-digit lives, and -120 checks
    // a negative score.
    const Case cases[] = {
        {3, 0, "3", "0"},
        {2, 10, "2", "10"},
        {1, 1234567890, "1", "1234567890"},
        {12, -120, "12", "-120"},
        {3, INT32_MIN, "3", "-2147483648"},
    };
    PlaySession session(32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scoreText);
        session.game.player->livesLeft = c.lives;
        session.game.player->score = c.score;
        // The values are set directly on the ship, so a tick is needed to redraw them.
        session.game.tick(frameMs);
        EXPECT_TRUE(showsText(session.screen, c.livesText, 50, 2));
        EXPECT_TRUE(showsText(session.screen, c.scoreText, 450, 2));
    }
}

TEST(GamePlayTest, KeysReachTheShipDuringPlay) {
    PlaySession session(33);
    PlayerShip* ship = session.game.player;
    session.game.keyDown(scancodeLeft);
    EXPECT_EQ(ship->dx, -1.0f);
    // Pressing Right while Left is still held, then releasing Left, must leave +1: the released
    // key does not stop the ship.
    session.game.keyDown(scancodeRight);
    session.game.keyUp(scancodeLeft);
    EXPECT_EQ(ship->dx, 1.0f);
    session.game.keyUp(scancodeRight);
    EXPECT_EQ(ship->dx, 0.0f);
    session.game.keyDown(scancodeSpace);
    EXPECT_EQ(ship->bullet, nullptr);
    session.game.keyUp(scancodeSpace);
    EXPECT_NE(ship->bullet, nullptr);
    // Return while the ship is alive and lives remain is only the ship's (which ignores it).
    Alien* first = session.game.firstAlien;
    session.game.keyDown(scancodeReturn);
    EXPECT_EQ(session.game.firstAlien, first);
    EXPECT_EQ(session.game.player, ship);
}

TEST(GamePlayTest, TheShipIsDrawnOverTheAliens) {
    PlaySession session(34);
    session.holdDives();
    PlayerShip* ship = session.game.player;
    Alien* alien = session.aliens()[30];
    // Returning and a far-off home keep the alien flying over the ship without a collision or a
    // snap back into its slot.
    alien->state = Returning;  // flies without hit tests
    alien->homeY = 1000.0f;    // and does not snap home
    session.game.tick(frameMs);
    alien->x = ship->x;
    alien->y = ship->y - 5.0f;  // lands on the ship in the next frame
    alien->homeX = ship->x - session.game.formation->direction.x;
    session.game.tick(frameMs);
    // These asserts guard the setup: if the alien had not ended exactly on the ship, the pixel
    // check below would prove nothing about drawing order.
    ASSERT_EQ(alien->x, ship->x);
    ASSERT_EQ(alien->y, ship->y);
    const Canvas* picture = ship->image;
    int checked = 0;
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            const uint32_t word = picture->pixels[y * picture->width + x];
            // Pixels whose colour bits are zero are the picture's empty parts and are skipped.
            // Every other ship pixel must appear unchanged on screen, which holds only if the ship
            // was drawn after the alien.
            if ((word & 0xFFFFFFu) == 0) continue;
            ++checked;
            ASSERT_EQ(session.at(static_cast<int>(ship->x) + x, static_cast<int>(ship->y) + y),
                      word);
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(GamePlayTest, GameOverFreezesThePlayAndReturnRestarts) {
    PlaySession session(35);
    PlayerShip* ship = session.game.player;
    ship->score = 70;
    // Three explosions use up the three lives. Each one is ticked first, and Return respawns the
    // ship while lives remain.
    for (int life = 0; life < 3; ++life) {
        ship->explode();
        session.game.tick(frameMs);
        if (ship->lives() > 0) session.game.keyDown(scancodeReturn);  // respawn
    }
    ASSERT_EQ(ship->lives(), 0);
    // A tick after the last life is needed to draw the game-over screen.
    session.game.tick(frameMs);
    EXPECT_TRUE(showsText(session.screen, "Game Over", 375, 320));
    EXPECT_TRUE(showsText(session.screen, "Press enter to restart", 340, 300));
    EXPECT_FALSE(showsText(session.screen, "Lives: ", 2, 2));

    // Frozen: nothing moves, but keys still reach the ship.
    const std::vector<Alien*> aliens = session.aliens();
    // Taken before Left is held, so the ten ticks below can show that neither the formation nor
    // the ship moves while the ship's dx still follows the keys.
    const float homeX = aliens[0]->homeX;
    const float shipX = ship->x;
    session.game.keyDown(scancodeLeft);
    session.ticks(10, frameMs);
    EXPECT_EQ(aliens[0]->homeX, homeX);
    EXPECT_EQ(ship->x, shipX);
    EXPECT_EQ(ship->dx, -1.0f);
    session.game.keyUp(scancodeLeft);
    EXPECT_EQ(ship->dx, 0.0f);

    Star* starfield = session.game.starfield;
    // The restart must build a fresh ship and formation in their starting state: the first alien's
    // home is at x 200 and the formation moves right. The starfield is kept.
    session.game.keyDown(scancodeReturn);
    ASSERT_TRUE(session.game.started);
    PlayerShip* fresh = session.game.player;
    EXPECT_EQ(fresh->lives(), 3);
    EXPECT_EQ(fresh->score, 0);
    EXPECT_FALSE(fresh->isDead());
    EXPECT_EQ(session.game.starfield, starfield);
    const std::vector<Alien*> chain = session.aliens();
    ASSERT_EQ(chain.size(), 46u);
    EXPECT_EQ(chain[0]->homeX, 200.0f);
    EXPECT_EQ(chain[0]->player, fresh);
    EXPECT_EQ(chain[0]->formation, session.game.formation);
    EXPECT_EQ(session.game.formation->direction.x, 1.0f);
    session.game.tick(frameMs);
    EXPECT_TRUE(showsText(session.screen, "3", 50, 2));
    EXPECT_TRUE(showsText(session.screen, "0", 450, 2));
    EXPECT_FALSE(showsText(session.screen, "Game Over", 375, 320));
}

TEST(GamePlayTest, OnlyReturnRestartsFromGameOver) {
    PlaySession session(36);
    session.game.player->livesLeft = 0;
    PlayerShip* ship = session.game.player;
    // Keypad Enter is included so that only the main Return key counts.
    for (int scancode :
         {scancodeSpace, scancodeLeft, scancodeRight, scancodeEscape, scancodeKeypadEnter}) {
        session.game.keyDown(scancode);
        session.game.keyUp(scancode);
    }
    session.game.tick(frameMs);
    EXPECT_EQ(session.game.player, ship);
    EXPECT_EQ(ship->lives(), 0);
    EXPECT_TRUE(showsText(session.screen, "Game Over", 375, 320));
    session.game.keyDown(scancodeReturn);
    EXPECT_EQ(session.game.player->lives(), 3);
}

// One number per frame: a 64-bit FNV-1a hash of the screen.
uint64_t screenHash(const Canvas& screen) {
    // These are the 64-bit FNV offset basis and prime. Each 32-bit pixel is folded in as one unit,
    // not byte by byte.
    uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < screen.width * screen.height; ++i) {
        hash = (hash ^ screen.pixels[i]) * 1099511628211ull;
    }
    return hash;
}

// A game with a burst of the ship and of an alien under way, ticked with `odd` every third frame;
// the screen of every frame.
std::vector<uint64_t> playWithOddFrameTimes(float odd) {
    PlaySession session(37);
    session.game.tick(frameMs);
    // Bursts are under way so that their time-driven animation reaches the screen and shows any
    // effect of an odd frame time.
    session.game.player->explode();
    session.aliens()[20]->explode();
    std::vector<uint64_t> frames;
    for (int frame = 0; frame < 150; ++frame) {
        // The odd time replaces frames 1, 4, 7, …, which is 50 of the 150 frames.
        session.game.tick(frame % 3 == 1 ? odd : frameMs);
        frames.push_back(screenHash(session.screen));
    }
    return frames;
}

TEST(GamePlayTest, AFrameTimeThatIsNotAFiniteNonNegativeNumberCountsAsZero) {
    const std::vector<uint64_t> zero = playWithOddFrameTimes(0.0f);
    // The odd times are NaN, both infinities, a negative frame, the most negative float and the
    // negative float nearest zero; each run must match the zero run frame for frame.
    const float odd[] = {
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), -frameMs,
        -std::numeric_limits<float>::max(),      -std::numeric_limits<float>::denorm_min()};
    for (float delta : odd) {
        SCOPED_TRACE(delta);
        const std::vector<uint64_t> frames = playWithOddFrameTimes(delta);
        ASSERT_EQ(frames.size(), zero.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            // ASSERT stops at the first differing frame and names it, instead of reporting every
            // later frame as well.
            ASSERT_EQ(frames[i], zero[i]) << "frame " << i;
        }
    }
}

}  // namespace
