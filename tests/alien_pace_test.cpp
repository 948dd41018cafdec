// The aliens' pace: their dive rolls, firing and the slowing and steering of a dive run on the
// frame time scaled by the pace; their explosions, and everything outside the aliens, do not.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/alien.h"
#include "game/bullet.h"
#include "game/formation.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "platform/random.h"
#include "render/canvas.h"
#include "tests/support/one_alien_world.h"
#include "tests/support/play_session.h"

namespace {

// One game's aliens and a ship that stands in the bottom centre and never stays down, built from
// one seed.
struct Chain : OneAlienWorld {
    explicit Chain(unsigned seed) : OneAlienWorld(seed) {}

    // Every field of every alien that a timer drives, and its bullet's place, bit for bit.
    std::vector<float> snapshot() const {
        std::vector<float> values;
        for (const Alien* a = first; a != nullptr; a = a->next) {
            const float fields[] = {static_cast<float>(a->state),
                                    a->x,
                                    a->y,
                                    a->homeX,
                                    a->velocityX,
                                    a->diveSpeed,
                                    a->fireTimer,
                                    a->diveTimer,
                                    a->bullet != nullptr ? a->bullet->y : -1.0f};
            values.insert(values.end(), fields, fields + sizeof fields / sizeof fields[0]);
        }
        return values;
    }

    // A frame of the aliens, after which the ship is up again whatever hit it.
    void frame(float deltaMs, float pace) {
        first->updateAll(deltaMs, pace);
        ship->dead = false;
        ship->livesLeft = 3;
    }
};

// The aliens' snapshots, frame by frame, of a chain played alone (the chains share the one
// random sequence, so each plays from its seed to the end before the next).
std::vector<std::vector<float>> play(float deltaMs, float pace, int frames) {
    Chain chain(77);
    std::vector<std::vector<float>> snapshots;
    for (int frame = 0; frame < frames; ++frame) {
        chain.frame(deltaMs, pace);
        snapshots.push_back(chain.snapshot());
    }
    return snapshots;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A quarter pace at 16 ms a frame plays exactly as the written rates at 4 ms a frame: the same
// dives, steering, slowing and shots, the same random draws, bit for bit. The written rates at
// 16 ms play differently.
TEST(AlienPaceTest, PaceScalesTheDivesAndTheFiring) {
    constexpr int frames = 3000;
    const std::vector<std::vector<float>> quarterPace = play(16.0f, 0.25f, frames);
    const std::vector<std::vector<float>> shortFrames = play(4.0f, 1.0f, frames);
    const std::vector<std::vector<float>> fullPace = play(16.0f, 1.0f, frames);
    constexpr size_t fieldsPerAlien = 9;
    constexpr size_t stateField = 0, yField = 2, bulletField = 8;
    int framesDiving = 0, shots = 0;
    bool fullPaceDiffers = false;
    for (int frame = 0; frame < frames; ++frame) {
        const std::vector<float>& expected = shortFrames[frame];
        ASSERT_TRUE(sameBits(quarterPace[frame], expected)) << "frame " << frame;
        fullPaceDiffers |= !sameBits(fullPace[frame], expected);
        for (size_t a = 0; a + fieldsPerAlien <= expected.size(); a += fieldsPerAlien) {
            if (expected[a + stateField] == static_cast<float>(Diving)) ++framesDiving;
            if (expected[a + bulletField] == expected[a + yField]) ++shots;  // fired this frame
        }
    }
    EXPECT_GT(framesDiving, 100);
    EXPECT_GT(shots, 3);
    EXPECT_TRUE(fullPaceDiffers);
}

// An alien's explosion burns for its own time in frame time, whatever the pace.
TEST(AlienPaceTest, ExplosionsKeepTheFrameTime) {
    struct Run {
        float deltaMs;
        float pace;
    };
    const Run runs[] = {{16.0f, 1.0f}, {16.0f, 0.25f}, {16.0f, 0.0f}, {4.0f, 1.0f}};
    int burnFrames[4] = {};
    for (int r = 0; r < 4; ++r) {
        Chain chain(5);
        Alien* doomed = chain.first->next;
        for (int i = 0; i < 9; ++i) doomed = doomed->next;
        doomed->explode();
        int frames = 0;
        bool inChain = true;
        while (inChain && frames < 2000) {
            chain.frame(runs[r].deltaMs, runs[r].pace);
            ++frames;
            inChain = false;
            for (const Alien* a = chain.first; a != nullptr; a = a->next) inChain |= a == doomed;
        }
        burnFrames[r] = frames;
    }
    EXPECT_LT(burnFrames[0], 2000);
    EXPECT_EQ(burnFrames[1], burnFrames[0]);
    EXPECT_EQ(burnFrames[2], burnFrames[0]);
    EXPECT_GT(burnFrames[3], burnFrames[0] * 3);
}

// The game hands its pace to the aliens: at pace 0 none ever leaves its slot, while at the
// default pace of 1 they dive; and the default is 1.
TEST(AlienPaceTest, TheGameHandsItsPaceToTheAliens) {
    EXPECT_EQ(Game().alienPace, 1.0f);
    for (float pace : {0.0f, 1.0f}) {
        PlaySession session(19);
        session.game.alienPace = pace;
        int framesOut = 0;
        for (int frame = 0; frame < 600; ++frame) {
            session.game.tick(16.67f);
            if (session.game.player->isDead()) session.game.keyDown(scancodeReturn);
            for (const Alien* a : session.aliens()) framesOut += a->state != InFormation;
        }
        if (pace == 0.0f) {
            EXPECT_EQ(framesOut, 0);
        } else {
            EXPECT_GT(framesOut, 100);
        }
    }
}

}  // namespace
