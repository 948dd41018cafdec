// The aliens' flight through whole game frames: sway, dives along the arc, the dive itself with
// its shots, the return from the top, and the blows against the ship.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/alien.h"
#include "game/bullet.h"
#include "game/explosion.h"
#include "game/formation.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "platform/random.h"
#include "render/canvas.h"
#include "tests/support/play_session.h"

namespace {

constexpr float frameMs = 16.67f;

// Chain indices of a few slots.
constexpr int rowThreeColumnThree = 20;  // home (200, 200): left half
constexpr int rowThreeColumnNine = 25;   // home (500, 200): right half
constexpr int rowFourColumnZero = 26;
constexpr int lastAlien = 45;  // row 5, column 9

bool inChain(const PlaySession& session, const Alien* alien) {
    for (const Alien* a : session.aliens()) {
        if (a == alien) return true;
    }
    return false;
}

// Both halves circle a centre 40 pixels left of the slot, five degrees a frame: the left half
// from 360 degrees down over the top to 80 pixels left of its slot, the right half from 180
// degrees (80 pixels left) up and back to its slot. The 37th frame leaves the arc and dives, aimed
// from the home slot at a point 200 pixels beside the ship, on the side the alien swung out from.
TEST(AlienFlightTest, EachHalfLoopsAroundACentreLeftOfItsSlotThenDives) {
    struct Case {
        const char* name;
        unsigned seed;
        int index;
        float startAngle;
        float direction;
        float startLeft;  // the slot minus x at the first arc frame, roughly
        float endAngle;   // after 36 arc frames
        float endLeft;    // the slot minus x there
        float tolerance;  // of the end position: 0 where it is exact
        float aimBeside;  // the aim's x minus the ship's
    };
    const Case cases[] = {
        {"left half", 11, rowThreeColumnThree, 360.0f, -1.0f, 0.0f, 180.0f, 80.0f, 0.0f, 200.0f},
        {"right half", 12, rowThreeColumnNine, 180.0f, 1.0f, 80.0f, 360.0f, 0.0f, 1e-4f, -200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaySession session(c.seed);
        session.holdDives();
        Alien* alien = session.aliens()[c.index];
        ASSERT_TRUE(session.diveNow(alien, frameMs));
        EXPECT_EQ(alien->arcAngle, c.startAngle);
        EXPECT_EQ(alien->arcDirection, c.direction);
        EXPECT_EQ(alien->x, alien->homeX);
        EXPECT_EQ(alien->y, alien->homeY);

        session.game.tick(frameMs);  // the first arc frame fixes the centre
        const float slotX = alien->homeX;
        const float slotY = alien->homeY;
        EXPECT_EQ(alien->arcCentreX, slotX - 40.0f) << "both halves circle left of the slot";
        EXPECT_EQ(alien->arcCentreY, slotY);
        EXPECT_EQ(alien->arcAngle, c.startAngle + 5.0f * c.direction);
        EXPECT_NEAR(alien->x, slotX - c.startLeft, 0.2f);
        EXPECT_LT(alien->y, slotY) << "the first step lies just above the centre";
        for (int frame = 2; frame <= 36; ++frame) {
            session.game.tick(frameMs);
            ASSERT_EQ(alien->state, Arcing) << frame;
            if (frame == 18) {  // 270 degrees: the top of the loop
                EXPECT_NEAR(alien->x, slotX - 40.0f, 1e-4f);
                EXPECT_NEAR(alien->y, slotY - 40.0f, 1e-4f);
            }
        }
        EXPECT_EQ(alien->arcAngle, c.endAngle);
        EXPECT_NEAR(alien->x, slotX - c.endLeft, c.tolerance);
        EXPECT_NEAR(alien->y, slotY, c.tolerance);

        session.game.tick(frameMs);
        EXPECT_EQ(alien->state, Diving);
        EXPECT_EQ(alien->arcAngle, c.endAngle + 5.0f * c.direction);
        const PlayerShip* ship = session.game.player;
        const float towardX = ship->x + c.aimBeside - alien->homeX;
        const float towardY = ship->y - alien->homeY;
        const float length = std::sqrt(towardX * towardX + towardY * towardY);
        EXPECT_FLOAT_EQ(alien->velocityX, towardX / length);
        EXPECT_FLOAT_EQ(alien->velocityY, towardY / length);
        EXPECT_EQ(alien->diveSpeed, 5.0f);
        EXPECT_EQ(alien->fireTimer, 0.3f);
    }
}

// With dives held back, the last alien (column 9) reaches the right edge after 269 frames and the
// first alien of column 0 the left edge at frame 588; each turn shows one frame later.
TEST(AlienFlightTest, FormationTurnsOneFrameAfterAnAlienInFormationReachesAnEdge) {
    PlaySession session(13);
    session.holdDives();
    std::vector<Alien*> aliens = session.aliens();
    const Formation* formation = session.game.formation;
    std::vector<float> slotRows;
    for (const Alien* a : aliens) slotRows.push_back(a->homeY);

    session.ticks(268, frameMs);
    EXPECT_EQ(aliens[lastAlien]->homeX, 768.0f);
    EXPECT_EQ(formation->requestedDirection.x, 1.0f);
    session.game.tick(frameMs);  // 269: column 9 stands at 769, 769 + 32 > 800
    EXPECT_EQ(aliens[lastAlien]->homeX, 769.0f);
    EXPECT_EQ(aliens[rowFourColumnZero]->homeX, 319.0f)
        << "aliens after the one at the edge still move the old way in that frame";
    EXPECT_EQ(formation->requestedDirection.x, -1.0f);
    EXPECT_EQ(formation->direction.x, 1.0f);
    session.game.tick(frameMs);  // 270: handed over
    EXPECT_EQ(formation->direction.x, -1.0f);
    EXPECT_EQ(aliens[lastAlien]->homeX, 768.0f);
    EXPECT_EQ(aliens[0]->homeX, 468.0f);

    session.ticks(317, frameMs);  // 587
    EXPECT_EQ(aliens[rowFourColumnZero]->homeX, 1.0f);
    EXPECT_EQ(formation->requestedDirection.x, -1.0f);
    session.game.tick(frameMs);  // 588: exactly 0 counts as the edge
    EXPECT_EQ(aliens[rowFourColumnZero]->homeX, 0.0f);
    EXPECT_EQ(formation->requestedDirection.x, 1.0f);
    EXPECT_EQ(formation->direction.x, -1.0f);
    session.game.tick(frameMs);
    EXPECT_EQ(aliens[rowFourColumnZero]->homeX, 1.0f);
    EXPECT_EQ(formation->direction.x, 1.0f);
    for (size_t i = 0; i < aliens.size(); ++i) EXPECT_EQ(aliens[i]->homeY, slotRows[i]) << i;
}

TEST(AlienFlightTest, AliensOutOfFormationNeverTurnIt) {
    PlaySession session(14);
    session.holdDives();
    std::vector<Alien*> aliens = session.aliens();
    // Column 9 is away, far above the screen: column 8 (home x 450) now meets the edge first.
    for (int index : {25, 35, 45}) {
        aliens[index]->state = Returning;
        aliens[index]->y = -1e6f;
    }
    session.ticks(300, frameMs);
    EXPECT_EQ(session.game.formation->direction.x, 1.0f);
    EXPECT_GT(aliens[lastAlien]->homeX + 32.0f, 800.0f) << "a home slot out of formation passed";
    session.ticks(19, frameMs);  // 319: column 8 at 769
    EXPECT_EQ(aliens[44]->homeX, 769.0f);
    EXPECT_EQ(session.game.formation->requestedDirection.x, -1.0f);
    session.game.tick(frameMs);
    EXPECT_EQ(session.game.formation->direction.x, -1.0f);
}

// Ticks a forced dive of the alien up to its dive phase.
void arcOut(PlaySession& session, Alien* alien) {
    ASSERT_TRUE(session.diveNow(alien, frameMs));
    for (int frame = 0; frame < 37; ++frame) session.game.tick(frameMs);
    ASSERT_EQ(alien->state, Diving);
}

TEST(AlienFlightTest, DiveSlowsSteersOnlySidewaysFiresAndReturnsFromTheTop) {
    PlaySession session(15);
    session.holdDives();
    Alien* alien = session.aliens()[rowThreeColumnThree];
    arcOut(session, alien);
    const float velocityY = alien->velocityY;
    float lastSpeed = alien->diveSpeed;
    int frame = 0;
    int firstShot = 0;
    float lastY = alien->y;
    while (alien->state == Diving && frame < 2000) {
        lastY = alien->y;
        session.game.tick(frameMs);
        ++frame;
        ASSERT_NE(alien->state, Destroyed);
        ASSERT_EQ(alien->velocityY, velocityY) << "only the horizontal course is steered";
        if (alien->state == Diving) {
            if (lastSpeed > 5.0f * 0.33333334f) {
                ASSERT_FLOAT_EQ(alien->diveSpeed, lastSpeed - frameMs * 0.001f * 3.0f);
            } else {
                ASSERT_EQ(alien->diveSpeed, lastSpeed) << "no slowing below a third";
            }
        }
        lastSpeed = alien->diveSpeed;
        if (firstShot == 0 && alien->bullet != nullptr) firstShot = frame;
    }
    // 0.3 s at 16.67 ms a frame: the 18th dive frame fires.
    EXPECT_EQ(firstShot, 18);
    EXPECT_GT(lastSpeed, 5.0f / 3.0f - 0.06f);
    ASSERT_EQ(alien->state, Returning);
    EXPECT_LE(lastY, 900.0f);
    EXPECT_EQ(alien->y, -32.0f);
    EXPECT_EQ(alien->x, alien->homeX);

    // Down 5 pixels a frame from just above the top edge, then back into the slot.
    int returning = 0;
    while (alien->state == Returning && returning < 1000) {
        const float before = alien->y;
        session.game.tick(frameMs);
        ++returning;
        if (alien->state == Returning) {
            ASSERT_EQ(alien->y, before + 5.0f);
            ASSERT_EQ(alien->x, alien->homeX);
        }
    }
    EXPECT_EQ(alien->state, InFormation);
    EXPECT_EQ(returning, static_cast<int>(std::ceil((alien->homeY + 32.0f) / 5.0f)));
    EXPECT_GE(alien->y, alien->homeY);
}

TEST(AlienFlightTest, TheFireTimerWaitsWhileABulletIsInFlight) {
    PlaySession session(16);
    session.holdDives();
    Alien* alien = session.aliens()[rowThreeColumnThree];
    arcOut(session, alien);
    int frame = 0;
    while (alien->bullet == nullptr && frame < 100) {
        session.game.tick(frameMs);
        ++frame;
    }
    ASSERT_NE(alien->bullet, nullptr);
    const Bullet* bullet = alien->bullet;
    EXPECT_EQ(bullet->speed, 4.0f);
    EXPECT_EQ(bullet->dy, 1.0f);
    EXPECT_EQ(bullet->x, alien->x + 16.0f);
    EXPECT_EQ(bullet->y, alien->y);
    while (alien->bullet != nullptr && alien->state == Diving) {
        session.game.tick(frameMs);
        if (alien->bullet != nullptr) {
            ASSERT_EQ(alien->fireTimer, 0.3f);
        }
    }
}

TEST(AlienFlightTest, ASecondDiveCirclesTheCentreOfTheFirst) {
    PlaySession session(17);
    session.holdDives();
    Alien* alien = session.aliens()[rowThreeColumnThree];
    arcOut(session, alien);
    const float centreX = alien->arcCentreX;
    const float centreY = alien->arcCentreY;
    while (alien->state != InFormation) session.game.tick(frameMs);
    EXPECT_NE(alien->homeX - 40.0f, centreX) << "the formation has swayed on";
    session.game.keyDown(scancodeReturn);  // the first dive's shots may have downed the ship
    ASSERT_TRUE(session.diveNow(alien, frameMs));
    session.game.tick(frameMs);
    EXPECT_EQ(alien->arcCentreX, centreX);
    EXPECT_EQ(alien->arcCentreY, centreY);
    const float dx = alien->x - centreX;
    const float dy = alien->y - centreY;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 40.0f, 1e-3f);
}

TEST(AlienFlightTest, ZeroFrameTimeStopsTheTimersButNotTheMovement) {
    PlaySession session(18);
    Alien* diver = session.aliens()[rowThreeColumnThree];
    Alien* arcer = session.aliens()[rowThreeColumnNine];
    session.holdDives();
    arcOut(session, diver);
    ASSERT_TRUE(session.diveNow(arcer, frameMs));
    std::vector<float> diveTimers;
    for (Alien* a : session.aliens()) {
        a->diveTimer = 0.01f;  // would roll on the next timed frame
        diveTimers.push_back(a->diveTimer);
    }
    diver->diveTimer = 0.01f;
    const float fireTimer = diver->fireTimer;
    const float diveSpeed = diver->diveSpeed;
    const float velocityX = diver->velocityX;
    const float homeX = diver->homeX;
    const float diverY = diver->y;
    const float arcAngle = arcer->arcAngle;

    session.ticks(20, 0.0f);
    EXPECT_EQ(diver->fireTimer, fireTimer);
    EXPECT_EQ(diver->diveSpeed, diveSpeed);
    EXPECT_EQ(diver->velocityX, velocityX);
    EXPECT_EQ(diver->bullet, nullptr) << "no shot without time";
    EXPECT_GT(diver->y, diverY);
    EXPECT_EQ(std::fabs(diver->homeX - homeX), 20.0f);
    EXPECT_EQ(arcer->arcAngle, arcAngle + 100.0f);
    std::vector<Alien*> aliens = session.aliens();
    for (size_t i = 0; i < aliens.size(); ++i) {
        EXPECT_EQ(aliens[i]->diveTimer, diveTimers[i]) << i;
        if (aliens[i] != diver && aliens[i] != arcer) {
            EXPECT_EQ(aliens[i]->state, InFormation);
        }
    }
}

// An alien put straight onto the ship: the ram costs one life and the alien vanishes without a
// burst, staying in the chain for the rest of the game.
TEST(AlienFlightTest, ARamCostsOneLifeAndLeavesTheAlienDestroyedWithoutABurst) {
    for (bool withBullet : {false, true}) {
        SCOPED_TRACE(withBullet ? "bullet on the ship as well" : "ram only");
        PlaySession session(19);
        session.holdDives();
        PlayerShip* ship = session.game.player;
        Alien* alien = session.aliens()[30];
        alien->state = Diving;
        alien->x = ship->x;
        alien->y = ship->y - 10.0f;
        alien->velocityX = 0.0f;
        alien->velocityY = 1.0f;
        alien->diveSpeed = 5.0f;
        alien->fireTimer = 10.0f;
        if (withBullet) {
            alien->fire();
            ASSERT_NE(alien->bullet, nullptr);
            alien->bullet->x = ship->x + 16.0f;
            alien->bullet->y = ship->y + 16.0f - 4.0f;  // on the ship's centre after its step
        }
        session.game.tick(frameMs);
        EXPECT_EQ(ship->lives(), 2);
        EXPECT_TRUE(ship->isDead());
        EXPECT_NE(ship->explosion, nullptr);
        EXPECT_TRUE(alien->isDestroyed());
        EXPECT_EQ(alien->explosion, nullptr);
        EXPECT_EQ(alien->bullet != nullptr, withBullet) << "the bullet test was not made";
        session.ticks(300, frameMs);
        EXPECT_TRUE(inChain(session, alien));
        EXPECT_TRUE(alien->isDestroyed());
        EXPECT_EQ(ship->lives(), 2);
    }
}

// Ship at (384, 568) with a 32x32 picture: its centre is (400, 584); the reach of an alien or its
// bullet is 16 + 16.
TEST(AlienFlightTest, CollisionReachIsTheSumOfTheHalfWidths) {
    struct Case {
        const char* name;
        float alienX, alienY;    // top-left corner: centre is 16 further
        float bulletX, bulletY;  // the bullet's own position, uncorrected
        bool shipDead;
        int livesAfter;
        bool alienDestroyed, bulletLeft;
    };
    const Case cases[] = {
        {"ram, centres together", 384.0f, 568.0f, 0.0f, 0.0f, false, 2, true, true},
        {"ram, just inside", 384.0f + 31.5f, 568.0f, 0.0f, 0.0f, false, 2, true, true},
        {"no ram at exactly the reach", 384.0f + 32.0f, 568.0f, 0.0f, 0.0f, false, 3, false, true},
        {"bullet just inside", 100.0f, 100.0f, 400.0f, 584.0f - 31.5f, false, 2, false, false},
        {"bullet at exactly the reach", 100.0f, 100.0f, 432.0f, 584.0f, false, 3, false, true},
        {"dead ship: nothing tested", 384.0f, 568.0f, 400.0f, 584.0f, true, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaySession session(20);
        PlayerShip* ship = session.game.player;
        ship->dead = c.shipDead;
        Alien* alien = session.aliens()[30];
        alien->state = Diving;
        alien->x = c.alienX;
        alien->y = c.alienY;
        alien->fire();
        alien->bullet->x = c.bulletX;
        alien->bullet->y = c.bulletY;
        alien->checkPlayerCollision();
        EXPECT_EQ(ship->lives(), c.livesAfter);
        EXPECT_EQ(alien->isDestroyed(), c.alienDestroyed);
        EXPECT_EQ(alien->bullet != nullptr, c.bulletLeft);
    }
}

TEST(AlienFlightTest, WantsToDiveSpacingTest) {
    struct Case {
        const char* name;
        int index;
        float prevOffset, nextOffset;  // homeY of the neighbours relative to the alien's
        bool dropPrev;
        bool timerRuns;
    };
    const Case cases[] = {
        {"same row both sides", 12, 0.0f, 0.0f, false, true},
        {"predecessor one row up", 8, -50.0f, 0.0f, false, true},
        {"predecessor two rows up, successor in the row", 12, -100.0f, 0.0f, false, true},
        {"predecessor two rows up, successor half a row off", 12, -100.0f, 25.0f, false, false},
        {"predecessor two rows up, successor just inside", 12, -100.0f, 24.9f, false, true},
        {"no predecessor", 12, 0.0f, 0.0f, true, false},
        {"commander, predecessor two rows up", 1, -100.0f, 50.0f, false, true},
        {"last alien, predecessor two rows up", 45, -100.0f, 0.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaySession session(21);
        Alien* alien = session.aliens()[c.index];
        if (c.dropPrev) {
            alien->prev = nullptr;
        } else {
            alien->prev->homeY = alien->homeY + c.prevOffset;
        }
        if (alien->next != nullptr) alien->next->homeY = alien->homeY + c.nextOffset;
        alien->diveTimer = 1.0f;
        EXPECT_FALSE(alien->wantsToDive(100.0f));
        EXPECT_FLOAT_EQ(alien->diveTimer, c.timerRuns ? 0.9f : 1.0f);
        if (c.dropPrev) alien->prev = session.aliens()[c.index - 1];
    }
}

TEST(AlienFlightTest, WantsToDiveRollsOnceEveryTwoSecondsWhileTheShipIsUp) {
    PlaySession session(22);
    Alien* alien = session.aliens()[12];
    PlayerShip* ship = session.game.player;

    ship->dead = true;
    alien->diveTimer = 0.05f;
    seedRandom(500);
    EXPECT_FALSE(alien->wantsToDive(100.0f));
    EXPECT_FLOAT_EQ(alien->diveTimer, -0.05f) << "waits at or below 0 while the ship is down";
    const int untouched = nextRandom();

    ship->dead = false;
    for (unsigned seed = 500; seed < 540; ++seed) {
        seedRandom(seed);
        if (seed == 500) {
            EXPECT_EQ(nextRandom(), untouched) << "no roll was drawn while the ship was down";
            seedRandom(seed);
        }
        const bool expected = randomUnit() * 20.0f > 15.0f;
        seedRandom(seed);
        alien->diveTimer = -0.05f;
        EXPECT_EQ(alien->wantsToDive(16.0f), expected) << seed;
        EXPECT_EQ(alien->diveTimer, 2.0f);
    }
}

TEST(AlienFlightTest, DivesWaitForTheShipAndRollOnTheFirstFrameItIsBack) {
    PlaySession session(23);
    PlayerShip* ship = session.game.player;
    ship->explode();
    // Two seconds of frames: every timer runs out, no alien leaves, no hit is tested.
    session.ticks(130, frameMs);
    for (const Alien* a : session.aliens()) {
        EXPECT_EQ(a->state, InFormation);
        EXPECT_LE(a->diveTimer, 0.0f);
    }
    session.game.keyDown(scancodeReturn);
    ASSERT_FALSE(ship->isDead());
    session.game.tick(frameMs);
    int rolled = 0;
    for (const Alien* a : session.aliens()) {
        if (a->diveTimer == 2.0f) ++rolled;
    }
    EXPECT_EQ(rolled, 46) << "every alien rolled once";
}

}  // namespace
