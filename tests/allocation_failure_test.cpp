// Short of memory the game goes on without the object it could not make: a shot, a burst, its
// particles, or the rest of the alien chain. This program's nothrow allocations fail on demand.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <vector>

#include "game/alien.h"
#include "game/explosion.h"
#include "game/formation.h"
#include "game/game.h"
#include "game/player_ship.h"
#include "platform/random.h"
#include "render/canvas.h"

namespace {
bool nothrowFails = false;

// Turns the nothrow allocations off for one scope.
struct OutOfMemory {
    OutOfMemory() { nothrowFails = true; }
    ~OutOfMemory() { nothrowFails = false; }
};
}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (nothrowFails) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

class AllocationFailureTest : public testing::Test {
protected:
    Canvas screen{800, 600};
    Game game;
    Formation* formation = nullptr;
    PlayerShip* ship = nullptr;
    Alien* first = nullptr;

    void SetUp() override {
        seedRandom(5);
        game.screen = &screen;
        formation = new Formation();
        ship = new PlayerShip(new Canvas("assets/ball.png"), &screen, &game);
        first = new Alien(formation->commanderImage, &screen, formation, nullptr, ship, Commander);
        game.formation = formation;
        game.player = ship;
        game.firstAlien = first;
    }
    void TearDown() override {
        delete first;
        delete formation;
        delete ship;
    }
};

TEST_F(AllocationFailureTest, TheShipGoesOnWithoutItsShotOrItsBurst) {
    {
        OutOfMemory noMemory;
        ship->keyUp(44);
        EXPECT_EQ(ship->bullet, nullptr);
        ship->explode();
    }
    EXPECT_EQ(ship->explosion, nullptr);
    EXPECT_TRUE(ship->isDead());
    EXPECT_EQ(ship->lives(), 2);
    ship->update(16.0f);
    ship->draw();
    ship->keyDown(40);
    EXPECT_FALSE(ship->isDead());
    ship->keyUp(44);
    EXPECT_NE(ship->bullet, nullptr) << "with memory back, it fires again";
}

TEST_F(AllocationFailureTest, AnAlienGoesOnWithoutItsShotAndIsDestroyedWithoutABurst) {
    Alien* alien = first->next->next;
    alien->state = Diving;
    {
        OutOfMemory noMemory;
        alien->fire();
        EXPECT_EQ(alien->bullet, nullptr);
        EXPECT_TRUE(formation->hitByBullet(alien->x + 15.0f, alien->y + 15.0f, 1.0f, first));
    }
    EXPECT_TRUE(alien->isDestroyed());
    EXPECT_EQ(alien->explosion, nullptr);
    for (int frame = 0; frame < 100; ++frame) first->updateAll(16.0f);
    first->drawAll();
    EXPECT_EQ(first->next->next, alien) << "without a burst it stays in the chain";
}

TEST(AllocationFailure, ABurstWithoutParticlesIsFinishedAtOnce) {
    Canvas screen(64, 64);
    Explosion explosion(&screen);
    {
        OutOfMemory noMemory;
        explosion.spawn();
    }
    EXPECT_EQ(explosion.particles, nullptr);
    EXPECT_TRUE(explosion.finished);
    explosion.update(16.0f);
    explosion.draw();
}

TEST(AllocationFailure, TheChainEndsWhereAnAlienCannotBeMade) {
    Canvas screen(800, 600);
    Game game;
    game.screen = &screen;
    Formation formation;
    PlayerShip ship(new Canvas("assets/ball.png"), &screen, &game);
    Alien* first = nullptr;
    {
        OutOfMemory noMemory;
        first = new Alien(formation.commanderImage, &screen, &formation, nullptr, &ship, Commander);
    }
    EXPECT_EQ(first->next, nullptr);
    first->updateAll(16.0f);
    first->drawAll();
    delete first;
}

}  // namespace
