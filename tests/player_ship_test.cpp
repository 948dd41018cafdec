// The player's ship: its start, the direction keys and the screen edges, firing one bullet at a
// time, scoring hits and misses, exploding, and coming back while lives remain.
#include "game/player_ship.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/alien.h"
#include "game/bullet.h"
#include "game/explosion.h"
#include "game/formation.h"
#include "game/game.h"
#include "game/keys.h"
#include "platform/random.h"
#include "render/canvas.h"

namespace {

// A background colour unlike the ship's green picture, so a pixel still holding it after a draw
// shows that nothing was drawn there.
constexpr uint32_t fill = 0x00123456u;

// One key event for press: down sends the scancode to keyDown, otherwise to keyUp.
struct Key {
    bool down;
    int32_t scancode;
};

// A ship on an 800x600 screen with a 32x32 picture, owned by a game without aliens.
class PlayerShipTest : public testing::Test {
protected:
    // The screen and picture sizes fix the start: x = 800 / 2 - 32 / 2 = 384 and y = 600 - 32 =
    // 568, so the ship sits centred with its bottom on the screen's edge.
    Canvas screen{800, 600};
    Game game;
    PlayerShip* ship = nullptr;

    // Seeding first makes any random draws, such as the explosion's, come out the same on every
    // run; the green picture is what the draw test looks for.
    void SetUp() override {
        seedRandom(99);
        game.screen = &screen;
        Canvas* picture = new Canvas(32, 32);
        picture->clear(0x0000FF00u);
        ship = new PlayerShip(picture, &screen, &game);
        game.player = ship;
    }
    void TearDown() override { delete ship; }

    // Events go to the ship in the listed order, and the order decides the direction cases.
    void press(const std::vector<Key>& keys) {
        for (const Key& key : keys) {
            if (key.down) {
                ship->keyDown(key.scancode);
            } else {
                ship->keyUp(key.scancode);
            }
        }
    }
};

TEST_F(PlayerShipTest, StartsCentredOnTheBottomEdge) {
    EXPECT_EQ(ship->x, 384.0f);  // 400 - 16
    EXPECT_EQ(ship->y, 568.0f);  // 600 - 32
    EXPECT_EQ(ship->dx, 0.0f);
    EXPECT_EQ(ship->dy, 0.0f);
    EXPECT_EQ(ship->speed, 3.0f);
    EXPECT_EQ(ship->score, 0);
    EXPECT_EQ(ship->lives(), 3);
    EXPECT_FALSE(ship->isDead());
    EXPECT_EQ(ship->bullet, nullptr);
    EXPECT_EQ(ship->explosion, nullptr);
}

// With a 801-wide screen and a 33x31 picture, x = 801 / 2 - 33 / 2 = 400 - 16 = 384 and y = 600 -
// 31 = 569; the bullet leaves from 384 + 33 / 2 = 400.
TEST(PlayerShipOddSizes, HalvesAreTruncatedBeforeTheSubtraction) {
    Canvas screen(801, 600);
    Game game;
    game.screen = &screen;
    Canvas* picture = new Canvas(33, 31);
    picture->clear(0x00FFFFFFu);
    PlayerShip ship(picture, &screen, &game);
    EXPECT_EQ(ship.x, 384.0f);  // 400 - 16
    EXPECT_EQ(ship.y, 569.0f);
    ship.keyUp(scancodeSpace);
    ASSERT_NE(ship.bullet, nullptr);
    EXPECT_EQ(ship.bullet->x, 400.0f);  // 384 + 16
}

// Releasing a direction stops the ship only if it still moves that way.
TEST_F(PlayerShipTest, DirectionKeys) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        float dx;
    };
    // The newest pressed direction wins, a release zeroes dx only while dx still points that way
    // ("right, release left" keeps 1), and keys other than the arrows leave dx alone.
    const Case cases[] = {
        {"left", {{true, scancodeLeft}}, -1.0f},
        {"right", {{true, scancodeRight}}, 1.0f},
        {"left then right", {{true, scancodeLeft}, {true, scancodeRight}}, 1.0f},
        {"left, right, release left",
         {{true, scancodeLeft}, {true, scancodeRight}, {false, scancodeLeft}},
         1.0f},
        {"left, right, release both",
         {{true, scancodeLeft},
          {true, scancodeRight},
          {false, scancodeLeft},
          {false, scancodeRight}},
         0.0f},
        {"left, release left", {{true, scancodeLeft}, {false, scancodeLeft}}, 0.0f},
        {"right, release left", {{true, scancodeRight}, {false, scancodeLeft}}, 1.0f},
        {"other keys",
         {{true, 4}, {true, scancodeSpace}, {true, scancodeReturn}, {false, 4}},
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // dx is reset so no case inherits the direction the previous one left.
        ship->dx = 0.0f;
        press(c.keys);
        EXPECT_EQ(ship->dx, c.dx);
    }
}

// Edges are tested before the step: the ship may end up to one step past an edge, then refuses
// to go further that way but turns back at once.
TEST_F(PlayerShipTest, MovementStopsOnlyAfterPassingAnEdge) {
    struct Case {
        float startX, dx;
        std::vector<float> xs;  // after each update
    };
    // Each update moves x by the speed of 3. Starting at 8 going left: 5, 2, then -1, after which
    // x <= 0 stops it; from 764 going right: 767, 770, then x >= 768 stops it; from 770 it still
    // turns left to 767.
    const Case cases[] = {
        {8.0f, -1.0f, {5.0f, 2.0f, -1.0f, -1.0f}},
        {0.0f, -1.0f, {0.0f}},
        {-1.0f, 1.0f, {2.0f, 5.0f}},
        {764.0f, 1.0f, {767.0f, 770.0f, 770.0f}},  // stops once x >= 800 - 32
        {768.0f, 1.0f, {768.0f}},
        {770.0f, -1.0f, {767.0f}},
        {100.0f, 0.0f, {100.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startX);
        ship->x = c.startX;
        ship->dx = c.dx;
        for (float expected : c.xs) {
            ship->update(16.0f);
            EXPECT_EQ(ship->x, expected);
            // Movement is horizontal only, so y stays on the bottom edge.
            EXPECT_EQ(ship->y, 568.0f);
        }
    }
}

// The bullet leaves from the ship's middle, 384 + 16 = 400, at the ship's y of 568, and travels
// straight up at speed 5.
TEST_F(PlayerShipTest, FiresOnSpaceReleaseOneBulletAtATime) {
    ship->keyDown(scancodeSpace);
    EXPECT_EQ(ship->bullet, nullptr) << "pressing does not fire";
    ship->keyUp(scancodeSpace);
    ASSERT_NE(ship->bullet, nullptr);
    Bullet* bullet = ship->bullet;
    EXPECT_EQ(bullet->x, 400.0f);
    EXPECT_EQ(bullet->y, 568.0f);
    EXPECT_EQ(bullet->dx, 0.0f);
    EXPECT_EQ(bullet->dy, -1.0f);
    EXPECT_EQ(bullet->speed, 5.0f);
    ship->keyUp(scancodeSpace);
    EXPECT_EQ(ship->bullet, bullet) << "a second release while in flight is ignored";
}

TEST_F(PlayerShipTest, AMissScoresTenWhenItLeavesTheTop) {
    ship->keyUp(scancodeSpace);
    // From 568 the bullet steps 5 up: -2 after 114 updates is the first y below -1.
    for (int frame = 1; frame < 114; ++frame) {
        ship->update(16.0f);
        ASSERT_NE(ship->bullet, nullptr) << frame;
        ASSERT_EQ(ship->score, 0);
    }
    ship->update(16.0f);
    EXPECT_EQ(ship->bullet, nullptr);
    EXPECT_EQ(ship->score, 10);
    // Once the missed bullet is gone the ship holds none, so the next release fires.
    ship->keyUp(scancodeSpace);
    EXPECT_NE(ship->bullet, nullptr) << "free to fire again";
}

TEST_F(PlayerShipTest, AHitDestroysTheAlienAndScoresTen) {
    Formation formation;
    Alien* first =
        new Alien(formation.images[Commander], &screen, &formation, nullptr, ship, Commander);
    game.formation = &formation;
    game.firstAlien = first;
    Alien* target = first;  // the bottom row's last alien, slot (500, 300), is hit first
    while (target->next != nullptr) target = target->next;
    ship->x = target->homeX;  // the bullet leaves from x + 16, the alien's middle
    ship->keyUp(scancodeSpace);
    int frames = 0;
    // The cap of 200 updates keeps the loop finite if the bullet never ends.
    while (ship->bullet != nullptr && frames < 200) {
        ship->update(16.0f);
        ++frames;
    }
    EXPECT_EQ(ship->score, 10);
    EXPECT_TRUE(target->isDestroyed());
    // A miss takes 114 updates to leave the top, so fewer than 100 shows the bullet ended at the
    // alien.
    EXPECT_LT(frames, 100) << "the bullet stopped at the alien, not the top";
    for (Alien* a = first; a != nullptr; a = a->next) {
        if (a != target) {
            EXPECT_FALSE(a->isDestroyed());
        }
    }
    // The game's pointers are cleared after the delete so the game refers to no freed alien.
    delete first;
    game.firstAlien = nullptr;
    game.formation = nullptr;
}

// The burst is placed at the ship's top-left corner (123, 568), not its middle.
TEST_F(PlayerShipTest, ExplodeCostsALifeAndBurstsAtTheTopLeftCorner) {
    ship->keyUp(scancodeSpace);
    Bullet* bullet = ship->bullet;
    ship->x = 123.0f;
    ship->explode();
    EXPECT_EQ(ship->lives(), 2);
    EXPECT_TRUE(ship->isDead());
    ASSERT_NE(ship->explosion, nullptr);
    EXPECT_EQ(ship->explosion->x, 123.0f);
    EXPECT_EQ(ship->explosion->y, 568.0f);
    EXPECT_EQ(ship->explosion->countMin, 280.0f);
    EXPECT_EQ(ship->explosion->countMax, 300.0f);
    EXPECT_EQ(ship->explosion->lifeMax, 0.5f);
    EXPECT_TRUE(ship->explosion->spawned);
    EXPECT_EQ(ship->bullet, bullet) << "the bullet in flight flies on";

    // Dead: no shots, no picture, but the burn, the bullet and the movement go on.
    ship->keyUp(scancodeSpace);
    // A release while dead fires nothing, so the old bullet is still the ship's only one.
    ship->update(16.0f);
    ship->update(16.0f);
    ship->keyUp(scancodeSpace);
    EXPECT_EQ(ship->bullet, bullet);
    ship->keyDown(scancodeLeft);
    ship->update(16.0f);
    // 123 - 3 = 120: a dead ship still moves with the held left key.
    EXPECT_EQ(ship->x, 120.0f);
    for (int frame = 0; frame < 60; ++frame) ship->update(16.0f);
    EXPECT_EQ(ship->explosion, nullptr) << "a burnt-out burst is released";
}

// With the ship at x 100 and y 568, pixel (110, 580) lies inside its 32x32 picture; after the
// explosion that pixel keeps the fill while the burst's corner (100, 568) is white.
TEST_F(PlayerShipTest, ADeadShipIsNotDrawnButItsBurstIs) {
    ship->x = 100.0f;
    screen.clear(fill);
    ship->draw();
    EXPECT_EQ(screen.pixels[580 * 800 + 110], 0x0000FF00u);
    ship->explode();
    screen.clear(fill);
    ship->draw();
    EXPECT_EQ(screen.pixels[580 * 800 + 110], fill);
    EXPECT_EQ(screen.pixels[568 * 800 + 100], 0x00FFFFFFu) << "the burst starts at the corner";
}

TEST_F(PlayerShipTest, ReturnRespawnsADeadShipWhileLivesRemain) {
    struct Case {
        const char* name;
        bool dead;
        int32_t lives;
        bool deadAfter;
        float xAfter;
    };
    // Return respawns only a dead ship with lives left: it is recentred to x 384 and no longer
    // dead, while y, dx and the lives count are kept. An alive ship, or a dead one with 0 lives,
    // is left as it was at x 700.
    const Case cases[] = {
        {"alive", false, 3, false, 700.0f},
        {"dead, two lives", true, 2, false, 384.0f},
        {"dead, last life", true, 1, false, 384.0f},
        {"dead, no lives", true, 0, true, 700.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fields are set directly so each case starts from its own state, whatever the previous
        // case left.
        ship->dead = c.dead;
        ship->livesLeft = c.lives;
        ship->x = 700.0f;
        ship->y = 500.0f;
        ship->dx = 1.0f;
        ship->keyDown(scancodeReturn);
        EXPECT_EQ(ship->isDead(), c.deadAfter);
        EXPECT_EQ(ship->x, c.xAfter);
        EXPECT_EQ(ship->y, 500.0f) << "the height is kept";
        EXPECT_EQ(ship->dx, 1.0f) << "a held direction is kept";
        EXPECT_EQ(ship->lives(), c.lives);
    }
}

}  // namespace
