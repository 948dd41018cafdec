// The alien chain: forty-six aliens linked in slot order, each drawn in its slot or where it
// flies, hit by the ship's bullet by centre distance, exploding, and released with its bullet and
// burst when it leaves the chain.
#include "game/alien.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/bullet.h"
#include "game/explosion.h"
#include "game/formation.h"
#include "game/game.h"
#include "game/game_event_queue.h"
#include "game/game_event_sink.h"
#include "game/particle.h"
#include "game/player_ship.h"
#include "platform/random.h"
#include "render/canvas.h"

namespace {

constexpr uint32_t fill = 0x00123456u;

// One game's objects, made in the order formation, ship, alien chain, with the ship standing in
// the bottom centre. The ship is down by default so that no alien leaves its slot.
class AlienChainTest : public testing::Test {
protected:
    Canvas screen{800, 600};
    Game game;
    Formation* formation = nullptr;
    PlayerShip* ship = nullptr;
    Alien* first = nullptr;

    void SetUp() override {
        seedRandom(1234);
        game.screen = &screen;
        formation = new Formation();
        formation->events = &game;
        ship = new PlayerShip(new Canvas("assets/ball.png"), &screen, &game);
        ship->dead = true;
        first =
            new Alien(formation->images[Commander], &screen, formation, nullptr, ship, Commander);
        game.formation = formation;
        game.player = ship;
        game.firstAlien = first;
    }

    void TearDown() override {
        delete first;
        delete formation;
        delete ship;
    }

    std::vector<Alien*> chain() const {
        std::vector<Alien*> aliens;
        for (Alien* a = first; a != nullptr; a = a->next) aliens.push_back(a);
        return aliens;
    }

    Canvas* imageFor(AlienKind kind) const { return formation->images[kind]; }

    uint32_t at(int x, int y) const { return screen.pixels[y * screen.pitch + x]; }

    // A picture pixel with colour, found in the middle row of the picture.
    static int visibleColumn(const Canvas* image) {
        const int row = image->height / 2;
        for (int x = 0; x < image->width; ++x) {
            if ((image->pixels[row * image->width + x] & 0xFFFFFFu) != 0) return x;
        }
        return -1;
    }
};

TEST_F(AlienChainTest, BuildsFortySixLinkedAliensInSlotOrder) {
    const std::vector<Alien*> aliens = chain();
    ASSERT_EQ(aliens.size(), 46u);

    // The same draws in the same order: one per alien, in creation order.
    seedRandom(1234);
    Formation plan;  // a fresh cursor walks the slots the chain should sit in
    for (size_t i = 0; i < aliens.size(); ++i) {
        SCOPED_TRACE(i);
        const Alien& a = *aliens[i];
        EXPECT_EQ(a.prev, i == 0 ? nullptr : aliens[i - 1]);
        EXPECT_EQ(a.next, i + 1 == aliens.size() ? nullptr : aliens[i + 1]);
        EXPECT_EQ(a.kind, plan.kind);
        EXPECT_EQ(a.homeX, plan.slotPosition().x);
        EXPECT_EQ(a.homeY, plan.slotPosition().y);
        EXPECT_EQ(a.diveTimer, randomUnit());
        EXPECT_GE(a.diveTimer, 0.0f);
        EXPECT_LE(a.diveTimer, 1.0f);
        EXPECT_EQ(a.image, imageFor(a.kind));
        EXPECT_EQ(a.state, InFormation);
        EXPECT_EQ(a.bullet, nullptr);
        EXPECT_EQ(a.explosion, nullptr);
        EXPECT_EQ(a.player, ship);
        EXPECT_EQ(a.formation, formation);
        plan.nextSlot();
    }
    EXPECT_EQ(formation->row, 5);
    EXPECT_EQ(formation->column, 9);
    EXPECT_EQ(formation->kind, Green);
}

TEST_F(AlienChainTest, DrawsEachAlienInItsSlotWithThePictureOfItsKind) {
    screen.clear(fill);
    first->drawAll();
    for (const Alien* a : chain()) {
        const int column = visibleColumn(a->image);
        ASSERT_GE(column, 0);
        const int row = a->image->height / 2;
        EXPECT_EQ(at(static_cast<int>(a->homeX) + column, static_cast<int>(a->homeY) + row),
                  a->image->pixels[row * a->image->width + column]);
    }
    // Between the commanders and right of the pyramid nothing is drawn.
    EXPECT_EQ(at(275, 55), fill);
    EXPECT_EQ(at(700, 200), fill);
    EXPECT_EQ(at(10, 10), fill);
}

TEST_F(AlienChainTest, OutOfFormationAliensAreDrawnAtTheirFlightPosition) {
    const std::vector<Alien*> aliens = chain();
    Alien* flier = aliens[20];
    flier->state = Returning;
    flier->x = 640.0f;
    flier->y = 450.7f;
    screen.clear(fill);
    first->drawAll();
    const int column = visibleColumn(flier->image);
    const int row = flier->image->height / 2;
    EXPECT_EQ(at(640 + column, 450 + row),
              flier->image->pixels[row * flier->image->width + column]);
    // Its slot (row 3, column 3) is left empty.
    EXPECT_EQ(at(static_cast<int>(flier->homeX) + column, static_cast<int>(flier->homeY) + row),
              fill);
}

TEST_F(AlienChainTest, ExplosionsAreDrawnAboveEveryAlienAndDestroyedAliensAreNot) {
    const std::vector<Alien*> aliens = chain();
    Alien* victim = aliens[3];
    Alien* late = aliens[40];  // drawn after the victim in chain order
    victim->explode();
    ASSERT_NE(victim->explosion, nullptr);
    // Gather every particle onto one visible pixel of the later alien.
    const int column = visibleColumn(late->image);
    const int row = late->image->height / 2;
    const float px = late->homeX + static_cast<float>(column);
    const float py = late->homeY + static_cast<float>(row);
    for (Particle* p = victim->explosion->particles; p != nullptr; p = p->next) {
        p->x = px;
        p->y = py;
    }
    screen.clear(fill);
    first->drawAll();
    EXPECT_EQ(at(static_cast<int>(px), static_cast<int>(py)), 0x00FFFFFFu);
    // The victim's slot shows no alien, only the empty background.
    const int vc = visibleColumn(victim->image);
    const int vr = victim->image->height / 2;
    EXPECT_EQ(at(static_cast<int>(victim->homeX) + vc, static_cast<int>(victim->homeY) + vr), fill);
}

TEST_F(AlienChainTest, ExplodeStartsABurstAtTheTopLeftCornerAndDestroys) {
    struct Case {
        AlienState state;
        bool fromFlight;  // the burst starts at (x, y), else at the home slot
    };
    const Case cases[] = {{InFormation, false}, {Arcing, true}, {Diving, true}, {Returning, false}};
    const std::vector<Alien*> aliens = chain();
    int index = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Alien* a = aliens[index++];
        a->state = c.state;
        a->x = 612.5f;
        a->y = 33.25f;
        a->explode();
        EXPECT_TRUE(a->isDestroyed());
        ASSERT_NE(a->explosion, nullptr);
        EXPECT_TRUE(a->explosion->spawned);
        EXPECT_EQ(a->explosion->x, c.fromFlight ? 612.5f : a->homeX);
        EXPECT_EQ(a->explosion->y, c.fromFlight ? 33.25f : a->homeY);
        EXPECT_EQ(a->explosion->countMin, 280.0f);
        EXPECT_EQ(a->explosion->countMax, 300.0f);
        EXPECT_EQ(a->explosion->speedMin, 0.3f);
        EXPECT_EQ(a->explosion->speedMax, 1.0f);
        EXPECT_EQ(a->explosion->lifeMin, 0.2f);
        EXPECT_EQ(a->explosion->lifeMax, 0.5f);
        EXPECT_EQ(a->explosion->colour, 0xFFFFFFu);
        int particles = 0;
        for (Particle* p = a->explosion->particles; p != nullptr; p = p->next) ++particles;
        EXPECT_GE(particles, 280);
        EXPECT_LE(particles, 300);
    }
}

// Every event it hears, in order.
struct EventLog final : GameEventSink {
    std::vector<GameEvent> heard;
    void raise(GameEvent event) override { heard.push_back(event); }
};

// A chain built without a ship (a tool's or a test's) can be shot at: a hit needs no ship, and its
// event goes to the formation's listener, whether a log or a game with a queue, or to nobody.
TEST(AlienChainWithoutAShip, IsHitWithoutACrashAndTheListenerHearsIt) {
    enum Listener { Nobody, Log, GameQueue };
    for (const Listener listener : {Nobody, Log, GameQueue}) {
        SCOPED_TRACE(listener);
        seedRandom(1234);
        Canvas screen{800, 600};
        Formation formation;
        EventLog log;
        Game game;  // no ship, no chain of its own
        GameEventQueue queue;
        game.events = &queue;
        if (listener == Log) formation.events = &log;
        if (listener == GameQueue) formation.events = &game;
        Alien* first = new Alien(formation.images[Commander], &screen, &formation, nullptr, nullptr,
                                 Commander);
        Alien* target = first->next->next;
        const float bx = target->homeX + static_cast<float>(target->frameWidth / 2) - 1.0f;
        const float by = target->homeY + static_cast<float>(target->frameHeight / 2) - 1.0f;
        EXPECT_TRUE(formation.hitByBullet(bx, by, 1.0f, first));
        EXPECT_TRUE(target->isDestroyed());
        EXPECT_NE(target->explosion, nullptr);
        first->explode();
        EXPECT_TRUE(first->isDestroyed());

        const std::vector<GameEvent> hits = {GameEvent::AlienHit, GameEvent::AlienHit};
        EXPECT_EQ(log.heard, listener == Log ? hits : std::vector<GameEvent>{});
        EXPECT_EQ(std::vector<GameEvent>(queue.begin(), queue.end()),
                  listener == GameQueue ? hits : std::vector<GameEvent>{});
        delete first;
    }
}

TEST_F(AlienChainTest, CurrentPositionFollowsTheState) {
    Alien* a = chain()[10];
    a->x = 1.5f;
    a->y = 2.5f;
    const AlienState states[] = {InFormation, Arcing, Diving, Returning, Destroyed};
    for (AlienState state : states) {
        a->state = state;
        const bool flying = state == Arcing || state == Diving;
        EXPECT_EQ(a->currentPosition().x, flying ? 1.5f : a->homeX) << state;
        EXPECT_EQ(a->currentPosition().y, flying ? 2.5f : a->homeY) << state;
        EXPECT_EQ(a->isDestroyed(), state == Destroyed);
    }
}

// The ship's bullet is a point with a radius of 1: it hits when the alien's centre is closer to
// (x + 1, y + 1) than half the alien's width plus 1.
TEST_F(AlienChainTest, HitByBulletUsesCentreDistanceStrictly) {
    Alien* target = chain()[30];  // row 4, green, nobody overlaps it
    const float halfWidth = static_cast<float>(target->frameWidth / 2);
    const float centreX = target->homeX + halfWidth;
    const float centreY = target->homeY + static_cast<float>(target->frameHeight / 2);
    struct Case {
        const char* name;
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {"centre", centreX - 1.0f, centreY - 1.0f, true},
        {"just inside right", centreX - 1.0f + halfWidth + 0.5f, centreY - 1.0f, true},
        {"exactly at the reach", centreX - 1.0f + halfWidth + 1.0f, centreY - 1.0f, false},
        {"exactly at the reach below", centreX - 1.0f, centreY - 1.0f + halfWidth + 1.0f, false},
        {"far away", 700.0f, 550.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(target->state, InFormation);
        EXPECT_EQ(formation->hitByBullet(c.x, c.y, 1.0f, first), c.hit);
        EXPECT_EQ(target->isDestroyed(), c.hit);
        if (c.hit) {
            delete target->explosion;
            target->explosion = nullptr;
            target->state = InFormation;
        }
    }
    for (const Alien* a : chain()) EXPECT_FALSE(a->isDestroyed());
}

TEST_F(AlienChainTest, HitByBulletDestroysOnlyTheFirstHitInChainOrderAndSkipsDestroyed) {
    const std::vector<Alien*> aliens = chain();
    // Two aliens on the same spot: the earlier one in the chain is hit.
    aliens[12]->homeX = aliens[25]->homeX;
    aliens[12]->homeY = aliens[25]->homeY;
    const float bx = aliens[25]->homeX + static_cast<float>(aliens[25]->frameWidth / 2) - 1.0f;
    const float by = aliens[25]->homeY + static_cast<float>(aliens[25]->frameHeight / 2) - 1.0f;
    EXPECT_TRUE(formation->hitByBullet(bx, by, 1.0f, first));
    EXPECT_TRUE(aliens[12]->isDestroyed());
    EXPECT_FALSE(aliens[25]->isDestroyed());
    // The destroyed one is passed over: the next shot at the spot takes the later alien.
    EXPECT_TRUE(formation->hitByBullet(bx, by, 1.0f, first));
    EXPECT_TRUE(aliens[25]->isDestroyed());
    // Nothing left there.
    EXPECT_FALSE(formation->hitByBullet(bx, by, 1.0f, first));
    int destroyed = 0;
    for (const Alien* a : aliens) destroyed += a->isDestroyed() ? 1 : 0;
    EXPECT_EQ(destroyed, 2);
    // The walk starts at the alien it is given.
    EXPECT_FALSE(formation->hitByBullet(aliens[0]->homeX, aliens[0]->homeY, 1.0f, aliens[1]));
    EXPECT_FALSE(formation->hitByBullet(0.0f, 0.0f, 1.0f, nullptr));
}

TEST_F(AlienChainTest, AReturningAlienIsHitAtItsHomeSlot) {
    Alien* a = chain()[8];
    a->state = Returning;
    a->x = a->homeX;
    a->y = 20.0f;  // drawn far above its slot
    const float centreX = a->homeX + static_cast<float>(a->frameWidth / 2) - 1.0f;
    const float drawnCentreY = a->y + static_cast<float>(a->frameHeight / 2) - 1.0f;
    EXPECT_FALSE(formation->hitByBullet(centreX, drawnCentreY, 1.0f, first));
    const float homeCentreY = a->homeY + static_cast<float>(a->frameHeight / 2) - 1.0f;
    EXPECT_TRUE(formation->hitByBullet(centreX, homeCentreY, 1.0f, first));
    EXPECT_TRUE(a->isDestroyed());
    ASSERT_NE(a->explosion, nullptr);
    EXPECT_EQ(a->explosion->x, a->homeX);
    EXPECT_EQ(a->explosion->y, a->homeY);
}

TEST_F(AlienChainTest, ADivingAlienIsHitWhereItFlies) {
    Alien* a = chain()[2];
    a->state = Diving;
    a->x = 600.0f;
    a->y = 400.0f;
    EXPECT_FALSE(formation->hitByBullet(a->homeX + 15.0f, a->homeY + 15.0f, 1.0f, first));
    EXPECT_TRUE(formation->hitByBullet(615.0f, 415.0f, 1.0f, first));
    EXPECT_EQ(a->explosion->x, 600.0f);
    EXPECT_EQ(a->explosion->y, 400.0f);
}

// Tearing down with bullets and bursts in every corner of the chain: the leak checker and the
// address checker see any alien, bullet, particle or picture released twice or never.
TEST_F(AlienChainTest, TearDownReleasesEverythingOnceAndLeavesThePicturesToTheFormation) {
    const std::vector<Alien*> aliens = chain();
    for (size_t i = 0; i < aliens.size(); i += 5) {
        aliens[i]->state = Diving;
        aliens[i]->fire();
        ASSERT_NE(aliens[i]->bullet, nullptr);
    }
    aliens[0]->explode();
    aliens[45]->explode();
    aliens[20]->explode();
    // The pictures are still whole after the chain is gone.
    delete first;
    first = nullptr;
    EXPECT_GT(formation->images[Green]->width, 0);
    EXPECT_NE(formation->images[Green]->pixels, nullptr);
}

// Runs frames until no explosion burns any more; the ship is down, so no alien leaves its slot.
void burnOut(Alien* first) {
    for (int frame = 0; frame < 200; ++frame) first->updateAll(16.67f);
}

TEST_F(AlienChainTest, AnAlienLeavingTheChainIsReleasedWithItsBullet) {
    std::vector<Alien*> aliens = chain();
    aliens[7]->state = Diving;
    aliens[7]->fire();
    ASSERT_NE(aliens[7]->bullet, nullptr);
    aliens[7]->explode();
    burnOut(first);
    std::vector<Alien*> expected = aliens;
    expected.erase(expected.begin() + 7);
    ASSERT_EQ(chain(), expected);
    EXPECT_EQ(aliens[6]->next, aliens[8]);
    EXPECT_EQ(aliens[8]->prev, aliens[6]);
    // The last alien leaves too; the one before it becomes the end of the chain.
    aliens[45]->explode();
    burnOut(first);
    EXPECT_EQ(aliens[44]->next, nullptr);
    EXPECT_EQ(chain().size(), 44u);
}

// The first alien is the way into the chain for the whole game: after its burst it stays on the
// walk, destroyed and undrawn, and so does every alien that left without a predecessor.
TEST_F(AlienChainTest, AliensWithoutAPredecessorStayOnTheWalkAfterLeaving) {
    std::vector<Alien*> aliens = chain();
    aliens[0]->explode();
    burnOut(first);
    EXPECT_EQ(first->explosion, nullptr);
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_EQ(first->next, aliens[1]);
    EXPECT_EQ(aliens[1]->prev, nullptr);
    // Alien 1 has lost its predecessor, so it stays on the walk too, and so does alien 2 after it.
    aliens[1]->explode();
    burnOut(first);
    aliens[2]->explode();
    burnOut(first);
    EXPECT_EQ(first->next, aliens[1]);
    EXPECT_EQ(aliens[1]->next, aliens[2]);
    EXPECT_EQ(aliens[2]->next, aliens[3]);
    EXPECT_EQ(aliens[3]->prev, nullptr);
    // Alien 4 still has alien 3 before it: it is released and its successor passes to alien 3.
    aliens[4]->explode();
    burnOut(first);
    EXPECT_EQ(aliens[3]->next, aliens[5]);
    EXPECT_EQ(aliens[5]->prev, aliens[3]);
    EXPECT_EQ(chain().size(), 45u);
    // Shots at the spots of the departed hit nothing, and the walk goes on to the live ones.
    EXPECT_FALSE(formation->hitByBullet(first->homeX + 15.0f, first->homeY + 15.0f, 1.0f, first));
    EXPECT_TRUE(
        formation->hitByBullet(aliens[3]->homeX + 15.0f, aliens[3]->homeY + 15.0f, 1.0f, first));
    screen.clear(fill);
    first->drawAll();
}

TEST_F(AlienChainTest, EveryAlienShotDownLeavesNothingBehind) {
    for (Alien* a : chain()) {
        a->explode();
        first->updateAll(16.67f);
    }
    burnOut(first);
    for (const Alien* a : chain()) {
        EXPECT_TRUE(a->isDestroyed());
        EXPECT_EQ(a->explosion, nullptr);
    }
    screen.clear(fill);
    first->drawAll();
    for (int i = 0; i < 800 * 600; ++i) ASSERT_EQ(screen.pixels[i], fill);
}

}  // namespace
