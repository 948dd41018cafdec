// The game's events: each raised in the frame it happens, and a listener that changes nothing
// the game computes or draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/alien.h"
#include "game/bullet.h"
#include "game/game.h"
#include "game/game_event_queue.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "platform/random.h"
#include "render/canvas.h"
#include "tests/support/key_dice.h"
#include "tests/support/play_session.h"

namespace {

constexpr float frameMs = 16.67f;
constexpr int eventKinds = static_cast<int>(GameEvent::GameOver) + 1;

using Events = std::vector<GameEvent>;

Events drain(GameEventQueue& queue) {
    Events events(queue.begin(), queue.end());
    queue.clear();
    return events;
}

// A session whose game reports to a queue from the first frame on.
class GameEventTest : public testing::Test {
protected:
    PlaySession session{41, false};
    GameEventQueue queue;

    void SetUp() override { session.game.events = &queue; }
    Events tick() {
        session.game.tick(frameMs);
        return drain(queue);
    }
};

TEST_F(GameEventTest, EachEventComesInTheFrameItHappens) {
    session.game.keyDown(scancodeReturn);
    EXPECT_EQ(drain(queue), Events{GameEvent::GameStarted});
    session.holdDives();
    EXPECT_EQ(tick(), Events{});

    // Space fires on release, and only while no bullet of the ship's is in flight.
    session.game.keyDown(scancodeSpace);
    EXPECT_EQ(drain(queue), Events{});
    session.game.keyUp(scancodeSpace);
    EXPECT_EQ(drain(queue), Events{GameEvent::PlayerFired});
    session.game.keyUp(scancodeSpace);
    EXPECT_EQ(drain(queue), Events{});

    // The bullet put on an alien destroys it in the next tick.
    std::vector<Alien*> aliens = session.aliens();
    Alien* target = aliens[40];
    Bullet* bullet = session.game.player->bullet;
    ASSERT_NE(bullet, nullptr);
    bullet->x = target->homeX + static_cast<float>(target->frameWidth / 2);
    bullet->y = target->homeY + static_cast<float>(target->frameHeight / 2) + 4.0f;
    EXPECT_EQ(tick(), Events{GameEvent::AlienHit});
    EXPECT_TRUE(target->isDestroyed());

    // A dive is told in the frame the alien leaves its slot, and its first shot when it fires.
    Alien* diver = aliens[20];
    Events dive;
    for (int frame = 0; frame < 200 && diver->state == InFormation; ++frame) {
        diver->diveTimer = 0.0f;
        dive = tick();
    }
    ASSERT_EQ(diver->state, Arcing);
    EXPECT_EQ(dive, Events{GameEvent::AlienDived});
    Events fire;
    for (int frame = 0; frame < 300 && diver->bullet == nullptr; ++frame) fire = tick();
    ASSERT_NE(diver->bullet, nullptr);
    EXPECT_EQ(fire, Events{GameEvent::AlienFired});

    // Every lost ship is a hit; the last one is "Game Over" too, right after it.
    const Events lost[] = {
        {GameEvent::ShipHit}, {GameEvent::ShipHit}, {GameEvent::ShipHit, GameEvent::GameOver}};
    for (const Events& expected : lost) {
        session.game.player->explode();
        EXPECT_EQ(drain(queue), expected);
        session.game.player->dead = false;
    }

    // Return after "Game Over" starts the next game.
    tick();
    drain(queue);
    session.game.keyDown(scancodeReturn);
    EXPECT_EQ(drain(queue), Events{GameEvent::GameStarted});
}

TEST(GameEventQueue, KeepsItsCapacityInOrderAndCountsTheRest) {
    GameEventQueue queue;
    for (int32_t i = 0; i < GameEventQueue::capacity + 3; ++i) {
        queue.push(i % 2 == 0 ? GameEvent::AlienFired : GameEvent::AlienDived);
    }
    ASSERT_EQ(queue.count, GameEventQueue::capacity);
    EXPECT_EQ(queue.dropped, 3);
    for (int32_t i = 0; i < queue.count; ++i) {
        EXPECT_EQ(queue.events[i], i % 2 == 0 ? GameEvent::AlienFired : GameEvent::AlienDived);
    }
    queue.clear();
    EXPECT_EQ(queue.begin(), queue.end());
    EXPECT_EQ(queue.dropped, 0);
}

// What one frame of a game leaves behind, for comparing two runs.
struct FrameRecord {
    float shipX;
    int32_t score;
    int32_t lives;
    float alienSum;       // every alien's position, added up in chain order
    uint32_t screenHash;  // every 16th frame, else 0

    bool operator==(const FrameRecord& o) const {
        return shipX == o.shipX && score == o.score && lives == o.lives && alienSum == o.alienSum &&
               screenHash == o.screenHash;
    }
};

uint32_t hashScreen(const Canvas& screen) {
    uint32_t hash = 2166136261u;
    for (int32_t i = 0; i < screen.width * screen.height; ++i) {
        hash = (hash ^ screen.pixels[i]) * 16777619u;
    }
    return hash;
}

// Random keys for many frames of several games: the records of every frame, the next draw of
// the game's generator afterwards, and, when a queue listens, how often each event came.
std::vector<FrameRecord> playRandomly(GameEventQueue* queue, int& nextDraw,
                                      int (&seen)[eventKinds]) {
    constexpr int frames = 1200;
    std::vector<FrameRecord> records;
    PlaySession session(77);
    session.game.events = queue;
    KeyDice dice(5);
    for (int frame = 0; frame < frames; ++frame) {
        switch (dice.roll(24)) {
            case 0:
                session.game.keyDown(scancodeLeft);
                break;
            case 1:
                session.game.keyUp(scancodeLeft);
                break;
            case 2:
                session.game.keyDown(scancodeRight);
                break;
            case 3:
                session.game.keyUp(scancodeRight);
                break;
            case 4:
            case 5:
                session.game.keyUp(scancodeSpace);
                break;
            case 6:
                session.game.keyDown(scancodeReturn);
                break;
            default:
                break;
        }
        session.game.tick(frameMs);
        if (queue != nullptr) {
            for (GameEvent event : *queue) ++seen[static_cast<int>(event)];
            queue->clear();
        }
        const PlayerShip& ship = *session.game.player;
        FrameRecord record{ship.x, ship.score, ship.livesLeft, 0.0f, 0u};
        for (const Alien* a : session.aliens()) {
            record.alienSum += a->currentPosition().x + a->currentPosition().y;
        }
        if (frame % 16 == 0) record.screenHash = hashScreen(session.screen);
        records.push_back(record);
    }
    nextDraw = nextRandom();
    return records;
}

TEST(GameEventListener, ChangesNothingTheGameComputesOrDraws) {
    int unheardDraw = 0;
    int heardDraw = 0;
    int unheard[eventKinds] = {};
    int heard[eventKinds] = {};
    const std::vector<FrameRecord> alone = playRandomly(nullptr, unheardDraw, unheard);
    GameEventQueue queue;
    const std::vector<FrameRecord> listened = playRandomly(&queue, heardDraw, heard);
    ASSERT_EQ(alone.size(), listened.size());
    for (size_t frame = 0; frame < alone.size(); ++frame) {
        ASSERT_TRUE(alone[frame] == listened[frame]) << "the games part at frame " << frame;
    }
    EXPECT_EQ(unheardDraw, heardDraw) << "the random sequence moved";
    // The run is long enough to raise every kind of event.
    for (int kind = 0; kind < eventKinds; ++kind) EXPECT_GT(heard[kind], 0) << "event " << kind;
}

}  // namespace
