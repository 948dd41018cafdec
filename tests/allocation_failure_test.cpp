// Short of memory the game goes on without the object it could not make: a shot, a burst, its
// particles, or the rest of the alien chain; a sprite that cannot make its tables leaks nothing.
// This program's nothrow allocations fail on demand, and so does the n-th ordinary one.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <vector>

#include "game/alien.h"
#include "game/explosion.h"
#include "game/formation.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "platform/random.h"
#include "render/canvas.h"
#include "render/sprite.h"
#include "tests/support/one_alien_world.h"

namespace {
bool nothrowFails = false;
// Ordinary allocations still allowed before one fails; negative: none fails.
std::atomic<long> allocationsBeforeFailure{-1};
// Ordinary allocations not yet released.
std::atomic<long> liveAllocations{0};

// Turns the nothrow allocations off for one scope.
struct OutOfMemory {
    OutOfMemory() { nothrowFails = true; }
    ~OutOfMemory() { nothrowFails = false; }
};
}  // namespace

void* operator new(std::size_t size) {
    if (allocationsBeforeFailure.load() == 0) throw std::bad_alloc();
    if (allocationsBeforeFailure.load() > 0) allocationsBeforeFailure.fetch_sub(1);
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    liveAllocations.fetch_add(1);
    return block;
}

void* operator new[](std::size_t size) {
    return ::operator new(size);
}

// This operator new takes its blocks from malloc, so free is the matching release; the compiler
// cannot tell and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
    if (block == nullptr) return;
    liveAllocations.fetch_sub(1);
    std::free(block);
}
#pragma GCC diagnostic pop

void operator delete[](void* block) noexcept {
    ::operator delete(block);
}

void operator delete(void* block, std::size_t) noexcept {
    ::operator delete(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    ::operator delete(block);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (nothrowFails) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

class AllocationFailureTest : public testing::Test, protected OneAlienWorld {
protected:
    AllocationFailureTest() : OneAlienWorld(5) {}
};

TEST_F(AllocationFailureTest, TheShipGoesOnWithoutItsShotOrItsBurst) {
    {
        OutOfMemory noMemory;
        ship->keyUp(scancodeSpace);
        EXPECT_EQ(ship->bullet, nullptr);
        ship->explode();
    }
    EXPECT_EQ(ship->explosion, nullptr);
    EXPECT_TRUE(ship->isDead());
    EXPECT_EQ(ship->lives(), 2);
    ship->update(16.0f);
    ship->draw();
    ship->keyDown(scancodeReturn);
    EXPECT_FALSE(ship->isDead());
    ship->keyUp(scancodeSpace);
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
        first =
            new Alien(formation.images[Commander], &screen, &formation, nullptr, &ship, Commander);
    }
    EXPECT_EQ(first->next, nullptr);
    first->updateAll(16.0f);
    first->drawAll();
    delete first;
}

// Fails the first, the second, ... allocation of a sprite's construction or of a rebuild of its
// tables, until one succeeds: every failure path releases all it made, the picture included.
TEST(AllocationFailure, ASpriteThatCannotMakeItsTablesReleasesWhatItHolds) {
    constexpr uint32_t frames = 4;
    const long baseline = liveAllocations.load();
    int failures = 0;
    for (long allowed = 0;; ++allowed) {
        Canvas* picture = new Canvas(8, 3);
        picture->clear(0x00FFFFFF);
        allocationsBeforeFailure.store(allowed);
        bool made = false;
        try {
            Sprite sprite(picture, frames);
            made = true;
        } catch (const std::bad_alloc&) {
            ++failures;
        }
        allocationsBeforeFailure.store(-1);
        // No trace scope: its message would count as a live allocation.
        EXPECT_EQ(liveAllocations.load(), baseline) << "left behind after " << allowed;
        if (made) break;
        ASSERT_LT(allowed, 100);
    }
    EXPECT_GE(failures, 2 + static_cast<int>(frames)) << "two lists and a table per frame";

    for (long allowed = 0;; ++allowed) {
        bool rebuilt = false;
        {
            Sprite sprite(new Canvas(8, 3), frames);
            allocationsBeforeFailure.store(allowed);
            try {
                sprite.buildRowStarts();
                rebuilt = true;
            } catch (const std::bad_alloc&) {
                EXPECT_EQ(sprite.rowStarts, nullptr);
            }
            allocationsBeforeFailure.store(-1);
        }
        // No trace scope: its message would count as a live allocation.
        EXPECT_EQ(liveAllocations.load(), baseline) << "left behind after " << allowed;
        if (rebuilt) break;
        ASSERT_LT(allowed, 100);
    }
}

}  // namespace
