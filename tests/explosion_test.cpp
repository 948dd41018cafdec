// Explosions: the random draws of a burst and of its particles, the particle count, each
// particle burning out and being unlinked in the game's float steps, and drawing live particles.
#include "game/explosion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/particle.h"
#include "game/units.h"
#include "platform/random.h"
#include "render/canvas.h"

namespace {

// A background word that neither white nor the red 0x00FF0000 used by the hand-built lists equals,
// so any pixel still holding it was never drawn.
constexpr uint32_t fill = 0x00123456u;

// Indexes by pitch rather than width, because a canvas row in the buffer may be longer than its
// visible width.
uint32_t at(const Canvas& canvas, int x, int y) {
    return canvas.pixels[y * canvas.pitch + x];
}

// Follows next pointers from the head, so the vector keeps list order and is empty when the
// explosion has no particles; tests compare it with expected order, count and links.
std::vector<Particle*> listOf(const Explosion& explosion) {
    std::vector<Particle*> nodes;
    for (Particle* p = explosion.particles; p != nullptr; p = p->next) nodes.push_back(p);
    return nodes;
}

// The burst of the ship and the aliens: 280 to 300 white particles.
TEST(ExplosionTest, BurstDrawsCountThenHeadingLifeSpeedPerParticle) {
    Canvas screen(800, 600);
    seedRandom(2024);
    // The expected values come from replaying the same generator from the same seed: first one
    // draw for the count, rounded, so a draw of 0.5 gives 290 particles.
    const float count = std::round(280.0f + randomUnit() * 20.0f);
    struct Expected {
        float angle, life, speed;
    };
    std::vector<Expected> expected;
    // Three draws per particle in the order heading, life, speed; the comparison below holds only
    // if the explosion draws them in exactly that order.
    for (int i = 0; i < static_cast<int>(count); ++i) {
        const float angle = 0.0f + randomUnit() * 360.0f;
        const float life = 0.2f + randomUnit() * (0.5f - 0.2f);
        const float speed = 0.3f + randomUnit() * (1.0f - 0.3f);
        expected.push_back({angle, life, speed});
    }
    // The draw that follows all of the replay's draws: matching it after createBurst shows the
    // burst used one draw for the count and three per particle, no more and no fewer.
    const int nextDraw = nextRandom();

    // Reseeding makes createBurst see the very sequence the replay consumed.
    seedRandom(2024);
    const std::unique_ptr<Explosion> burst(Explosion::createBurst(&screen, 123.5f, 45.25f));
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->spawned);
    EXPECT_FALSE(burst->finished);
    EXPECT_EQ(nextRandom(), nextDraw) << "spawn made a different number of draws";

    const std::vector<Particle*> nodes = listOf(*burst);
    // Checked before indexing expected, so a wrong count stops the test instead of reading past
    // the vector.
    ASSERT_EQ(nodes.size(), expected.size());
    ASSERT_GE(nodes.size(), 280u);
    ASSERT_LE(nodes.size(), 300u);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Particle& p = *nodes[i];
        ASSERT_EQ(p.angle, expected[i].angle) << i;
        ASSERT_EQ(p.life, expected[i].life) << i;
        ASSERT_EQ(p.speed, expected[i].speed) << i;
        // Every particle starts at the burst's origin; only heading, life and speed differ.
        ASSERT_EQ(p.x, 123.5f);
        ASSERT_EQ(p.y, 45.25f);
        ASSERT_EQ(p.colour, 0xFFFFFFu);
        ASSERT_EQ(p.screen, &screen);
        // Head has no prev and tail no next, and each link points at its list neighbour, so
        // particles are appended at the tail in draw order.
        ASSERT_EQ(p.prev, i == 0 ? nullptr : nodes[i - 1]);
        ASSERT_EQ(p.next, i + 1 == nodes.size() ? nullptr : nodes[i + 1]);
        ASSERT_GE(p.angle, 0.0f);
        ASSERT_LE(p.angle, 360.0f);
        ASSERT_GE(p.life, 0.2f);
        ASSERT_LE(p.life, 0.5f);
        ASSERT_GE(p.speed, 0.3f);
        ASSERT_LE(p.speed, 1.0f);
    }
}

// With the constructor's ranges, forty seeds must each give 3 to 5 particles with speed and life
// in 0.1 to 1 and heading in 0 to 360.
TEST(ExplosionTest, DefaultRangesGiveThreeToFiveParticles) {
    Canvas screen(64, 64);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        seedRandom(seed);
        Explosion explosion(&screen);
        explosion.spawn();
        const std::vector<Particle*> nodes = listOf(explosion);
        ASSERT_GE(nodes.size(), 3u) << seed;
        ASSERT_LE(nodes.size(), 5u) << seed;
        for (const Particle* p : nodes) {
            ASSERT_GE(p->speed, 0.1f);
            ASSERT_LE(p->speed, 1.0f);
            ASSERT_GE(p->angle, 0.0f);
            ASSERT_LE(p->angle, 360.0f);
            ASSERT_GE(p->life, 0.1f);
            ASSERT_LE(p->life, 1.0f);
        }
    }
}

TEST(ExplosionTest, CountIsRoundedHalfAwayFromZeroAndAtLeastOne) {
    struct Case {
        float count;
        size_t particles;
    };
    // Minimum and maximum are set equal, so the count is that value whatever is drawn: 2.5 rounds
    // up to 3, 2.49 down to 2, and 0.4, 0 and -7 all give the floor of one particle.
    const Case cases[] = {{2.5f, 3}, {2.49f, 2}, {1.0f, 1}, {0.4f, 1}, {0.0f, 1}, {-7.0f, 1}};
    Canvas screen(64, 64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Explosion explosion(&screen);
        explosion.countMin = c.count;
        explosion.countMax = c.count;
        explosion.spawn();
        EXPECT_EQ(listOf(explosion).size(), c.particles);
    }
}

// Before spawn, update and draw must do nothing: no list, no finish, no pixel written and no
// random draw.
TEST(ExplosionTest, NothingHappensBeforeSpawn) {
    Canvas screen(64, 64);
    screen.clear(fill);
    seedRandom(5);
    Explosion explosion(&screen);
    explosion.update(16.0f);
    explosion.draw();
    EXPECT_EQ(explosion.particles, nullptr);
    EXPECT_FALSE(explosion.finished);
    EXPECT_FALSE(explosion.spawned);
    for (int i = 0; i < 64 * 64; ++i) ASSERT_EQ(screen.pixels[i], fill);
    // If update had drawn a number after the reseed, nextRandom would return a later value than
    // the first draw of seed 5.
    seedRandom(5);
    const int first = nextRandom();
    seedRandom(5);
    explosion.update(16.0f);
    EXPECT_EQ(nextRandom(), first) << "no random draw before spawn";
}

// Spawn is ignored once spawned is set: the head and the count stay those of the first burst.
TEST(ExplosionTest, SecondSpawnKeepsTheFirstBurst) {
    Canvas screen(64, 64);
    Explosion explosion(&screen);
    explosion.spawn();
    Particle* first = explosion.particles;
    const size_t size = listOf(explosion).size();
    explosion.spawn();
    EXPECT_EQ(explosion.particles, first);
    EXPECT_EQ(listOf(explosion).size(), size);
}

// Every particle's lifetime is counted down on its own, in the same float steps as the game, to
// find the update after which the last one has burnt out.
TEST(ExplosionTest, FinishesInTheUpdateAfterWhichEveryParticleHasBurntOut) {
    const float deltaMs = 16.67f;
    // Frame time converted to seconds once, so the replay below subtracts the same float step the
    // explosion does and rounds the same way.
    const float seconds = deltaMs * secondsPerMillisecond;
    Canvas screen(800, 600);
    for (unsigned seed : {3u, 77u, 4096u}) {
        SCOPED_TRACE(seed);
        seedRandom(seed);
        const std::unique_ptr<Explosion> burst(Explosion::createBurst(&screen, 400.0f, 300.0f));
        ASSERT_NE(burst, nullptr);
        Explosion& explosion = *burst;
        int lastDeath = 0;
        for (const Particle* p : listOf(explosion)) {
            float life = p->life;
            int frames = 0;
            // Counts steps until life is negative; a life of exactly 0 still counts as alive. A
            // life of 0.2 needs 12 steps, since 11 steps take off about 0.1834 and 12 about 0.2000
            // plus a little.
            while (!(life < 0.0f)) {
                life = life - seconds;
                ++frames;
            }
            if (frames > lastDeath) lastDeath = frames;
        }
        // Burst lives are at least 0.2 s, about 12 steps, so this holds and guards that the loop
        // below really runs.
        ASSERT_GT(lastDeath, 10);
        // Before the step that kills the longest-lived particle, the list must stay non-empty and
        // unfinished.
        for (int frame = 1; frame < lastDeath; ++frame) {
            explosion.update(deltaMs);
            ASSERT_FALSE(explosion.finished) << frame;
            ASSERT_NE(explosion.particles, nullptr);
        }
        // The lastDeath-th update removes the last particle, empties the list and sets finished.
        explosion.update(deltaMs);
        EXPECT_TRUE(explosion.finished);
        EXPECT_EQ(explosion.particles, nullptr);
        explosion.update(deltaMs);  // a finished explosion stays quiet
        explosion.draw();
        EXPECT_TRUE(explosion.finished);
    }
}

// A list built by hand: lives after one update of 0 ms are those set here.
struct HandList {
    // Declared before the explosion because members are built in declaration order and the
    // explosion takes the canvas's address.
    Canvas screen{64, 64};
    Explosion explosion{&screen};
    std::vector<Particle*> nodes;

    // Links the particles in the given order, 8 pixels apart from x = 4, heading 0 at speed 1 in
    // red; setting spawned lets update and draw work on this list without spawn adding particles.
    explicit HandList(std::initializer_list<float> lives) {
        Particle* tail = nullptr;
        float x = 4.0f;
        for (float life : lives) {
            // Allocated here and handed to the explosion's list through the links below.
            Particle* p = new Particle(&screen);
            p->life = life;
            p->angle = 0.0f;
            p->speed = 1.0f;
            p->x = x;
            p->y = 10.0f;
            p->colour = 0x00FF0000u;
            x += 8.0f;
            if (tail == nullptr) {
                explosion.particles = p;
            } else {
                tail->next = p;
                p->prev = tail;
            }
            tail = p;
            nodes.push_back(p);
        }
        explosion.spawned = true;
    }
};

TEST(ExplosionTest, UpdateMovesEveryNodeOnceAndRemovesDeadOnesAfterTheFirst) {
    // After one 0 ms update the negative lives -0.1, -0.2 and -0.3 are unlinked, while the dead
    // head (-0.5), the live 0.25 and the zero life stay: survivors are nodes 0, 1 and 4.
    HandList list({-0.5f, 0.25f, -0.1f, -0.2f, 0.0f, -0.3f});
    std::vector<Particle*> survivors = {list.nodes[0], list.nodes[1], list.nodes[4]};
    list.explosion.update(0.0f);
    const std::vector<Particle*> nodes = listOf(list.explosion);
    ASSERT_EQ(nodes, survivors);
    EXPECT_EQ(nodes[0]->prev, nullptr);
    EXPECT_EQ(nodes[1]->prev, nodes[0]);
    EXPECT_EQ(nodes[2]->prev, nodes[1]);
    EXPECT_EQ(nodes[2]->next, nullptr);
    // Heading 0 moves one pixel along +x per update, the dead first node included.
    EXPECT_EQ(nodes[0]->x, 5.0f);
    // Each node started 8 pixels after the last, so node 1 moves from 12 to 13 and node 4 from 36
    // to 37.
    EXPECT_EQ(nodes[1]->x, 13.0f);
    EXPECT_EQ(nodes[2]->x, 37.0f);
    EXPECT_EQ(nodes[2]->y, 10.0f);
    EXPECT_FALSE(list.explosion.finished) << "the first node is dead but not alone";
    // Life exactly 0 is neither removed nor drawn.
    EXPECT_EQ(nodes[2]->life, 0.0f);
}

TEST(ExplosionTest, DrawsLiveParticlesAsTwoByTwoSquares) {
    // Only positive lives are drawn: node 1 at (12, 10) and node 3; the dead head and the zero
    // life leave the canvas untouched.
    HandList list({-0.5f, 0.25f, 0.0f, 0.5f});
    list.nodes[3]->x = 62.5f;  // right column at 63.5: still on the 64-wide canvas
    // Row 40.9 gives rows 40 and 41, so positions are truncated, not rounded, before the square is
    // drawn.
    list.nodes[3]->y = 40.9f;
    list.screen.clear(fill);
    list.explosion.draw();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Node 1 sits at (12, 10), so its square covers columns 12 to 13 and rows 10 to 11.
            const bool second = x >= 12 && x <= 13 && y >= 10 && y <= 11;
            const bool fourth = x >= 62 && x <= 63 && y >= 40 && y <= 41;
            ASSERT_EQ(at(list.screen, x, y), second || fourth ? 0x00FF0000u : fill)
                << x << "," << y;
        }
    }
}

// Two updates, 0 ms then 100 ms, each move a particle by its speed whatever the time: heading 90
// adds 2 to y, 180 takes 2 from x, 270 at speed 0.5 takes 1 from y; life drops only by the 0.1 s
// of the second update.
TEST(ExplosionTest, ParticlesStepAlongTheirHeadingWhateverTheFrameTime) {
    HandList list({1.0f, 1.0f, 1.0f});
    list.nodes[0]->angle = 90.0f;  // down the screen
    list.nodes[1]->angle = 180.0f;
    list.nodes[2]->angle = 270.0f;
    list.nodes[2]->speed = 0.5f;
    list.explosion.update(0.0f);
    list.explosion.update(100.0f);
    EXPECT_NEAR(list.nodes[0]->x, 4.0f, 1e-5f);
    EXPECT_NEAR(list.nodes[0]->y, 12.0f, 1e-5f);
    EXPECT_NEAR(list.nodes[1]->x, 10.0f, 1e-5f);
    EXPECT_NEAR(list.nodes[1]->y, 10.0f, 1e-5f);
    EXPECT_NEAR(list.nodes[2]->x, 20.0f, 1e-5f);
    EXPECT_NEAR(list.nodes[2]->y, 9.0f, 1e-5f);
    EXPECT_FLOAT_EQ(list.nodes[0]->life, 0.9f);
}

TEST(ExplosionTest, UnlinkJoinsTheNeighboursAndKeepsTheNodesLinks) {
    HandList list({1.0f, 1.0f, 1.0f});
    Particle* middle = list.nodes[1];
    // The unlinked node keeps its own prev and next, and is then deleted here since it no longer
    // belongs to the explosion's list.
    middle->unlink();
    EXPECT_EQ(list.nodes[0]->next, list.nodes[2]);
    EXPECT_EQ(list.nodes[2]->prev, list.nodes[0]);
    EXPECT_EQ(middle->prev, list.nodes[0]);
    EXPECT_EQ(middle->next, list.nodes[2]);
    delete middle;
}

TEST(ExplosionTest, ReleasesAnUnfinishedBurst) {
    Canvas screen(800, 600);
    // Lives of at least 0.2 s outlast one 16 ms update, so the explosion is deleted with particles
    // still linked.
    Explosion* explosion = Explosion::createBurst(&screen, 10.0f, 10.0f);
    ASSERT_NE(explosion, nullptr);
    explosion->update(16.0f);
    delete explosion;  // the leak checker sees any particle left behind
}

}  // namespace
