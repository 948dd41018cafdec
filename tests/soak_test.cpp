// Long and repeated play through the frame loop's event dispatch and the session, as the program
// plays: random keys over many frames and games, a thousand restarts that must not grow the
// process, and one short scripted game from the first Return to Escape (small enough to run
// under valgrind too).
//
// ZORVANE_SOAK_FRAMES and ZORVANE_SOAK_RESTARTS lengthen the first two (see the README).
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/input/event_pump.h"
#include "game/alien.h"
#include "game/game.h"
#include "game/player_ship.h"
#include "session/difficulty.h"
#include "session/session.h"
#include "tests/support/key_dice.h"
#include "tests/support/key_events.h"
#include "tests/support/session_probe.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVANE_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

constexpr float frameMs = 16.67f;
// The session's clock counts microseconds here.
constexpr int64_t counterFrequency = 1000000;

// A positive count from the environment, or the fallback when the variable is not set. A value
// that is set but is no positive number fails the test rather than quietly running the default.
int countFromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value <= 0 || value > 100000000) {
        ADD_FAILURE() << name << "=" << text << " is not a positive count";
        return fallback;
    }
    return static_cast<int>(value);
}

// The process's resident set in bytes, from the kernel's page counts; 0 if unreadable.
long long residentBytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return 0;
    long long totalPages = 0;
    long long residentPages = 0;
    const int read = std::fscanf(file, "%lld %lld", &totalPages, &residentPages);
    std::fclose(file);
    if (read != 2) return 0;
    return residentPages * sysconf(_SC_PAGESIZE);
}

// The program's session, its first frame stepped, at the arcade pace: the aliens at their
// written rates end games often enough for a soak. Its keys go through SDL's queue and the frame
// loop's dispatch, and its frames come from a counter moved on by hand, as in the program.
struct PlayedSession {
    Session session{arcadeSetup()};
    SessionProbe in{session};
    Game& game = in.program.game;
    int64_t now = 0;

    PlayedSession() { step(0.0f); }

    // One frame of the program's loop deltaMs after the last: the step, then the events drained
    // as the sound player drains them. The clock caps a long stall as it does in the program.
    void step(float deltaMs) {
        now += std::llround(static_cast<double>(deltaMs) * counterFrequency / 1000.0);
        session.step(now);
        in.program.events.clear();
    }
    // Queues the key and dispatches the queue to the session; true when the player has asked to
    // quit.
    bool press(bool down, SDL_Scancode key) {
        EXPECT_TRUE(pushKeyEvent(down, key));
        return pumpEvents(session) || session.frame().quit;
    }
    static SessionSetup arcadeSetup() {
        SessionSetup setup = testSetup(false, nullptr, counterFrequency);
        setup.difficulty = Difficulty::Arcade;
        return setup;
    }
    bool tap(SDL_Scancode key) {
        const bool quitOnDown = press(true, key);
        return press(false, key) || quitOnDown;
    }
    size_t aliens() const {
        size_t count = 0;
        for (const Alien* a = game.firstAlien; a != nullptr; a = a->next) ++count;
        return count;
    }
};

class SoakTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
};

// Random keys (now and then a burst of them) and frame times, through many lost games and
// restarts; the sanitizers see any fault and the leak checker anything left behind.
TEST_F(SoakTest, LongRunOfRandomPlay) {
    const int frames = countFromEnvironment("ZORVANE_SOAK_FRAMES", 20000);
    PlayedSession play;
    ASSERT_FALSE(play.tap(SDL_SCANCODE_RETURN));
    KeyDice dice(2024);
    const SDL_Scancode keys[] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE,  SDL_SCANCODE_LEFT,
                                 SDL_SCANCODE_RIGHT,  SDL_SCANCODE_ESCAPE, SDL_SCANCODE_A};
    int gameOvers = 0;
    int restarts = 0;
    int bulletsUsed = 0;
    int departures = 0;  // aliens released after leaving the chain
    bool over = false;
    for (int frame = 0; frame < frames; ++frame) {
        if (dice.roll(4) == 0) {
            const int count = dice.roll(50) == 0 ? 1 + static_cast<int>(dice.roll(40)) : 1;
            for (int i = 0; i < count; ++i) {
                ASSERT_TRUE(pushKeyEvent(dice.roll(2) == 0, keys[dice.roll(6)]));
            }
            // Escape asks to end the program; the run plays on so that its key is tried too.
            EXPECT_FALSE(pumpEvents(play.session));
        }
        // Variable frame times, a zero now and then, a long stall rarely (capped by the clock).
        const uint32_t kind = dice.roll(200);
        float deltaMs = 10.0f + static_cast<float>(dice.roll(15));
        if (kind < 10) deltaMs = 0.0f;
        if (kind == 10) deltaMs = 250.0f + static_cast<float>(dice.roll(1000));
        const int scoreBefore = play.game.player->score;
        const size_t chainBefore = play.aliens();
        play.step(deltaMs);
        const PlayerShip* ship = play.game.player;
        if (over) {
            // Only a restart brings lives back after the last one is lost.
            if (ship->lives() > 0) {
                ++restarts;
                over = false;
                ASSERT_EQ(ship->lives(), 3);
                ASSERT_EQ(play.aliens(), 46u);
            }
        } else {
            if (ship->score > scoreBefore) ++bulletsUsed;
            departures += static_cast<int>(chainBefore - play.aliens());
            if (ship->lives() <= 0) {
                ++gameOvers;
                over = true;
            }
        }
        ASSERT_LE(play.aliens(), 46u);
    }
    // A game lasts a few hundred frames: expect far fewer game overs than that.
    const int expectedGameOvers = std::max(1, frames / 4000);
    EXPECT_GE(gameOvers, expectedGameOvers);
    EXPECT_GE(restarts, gameOvers - 1);
    EXPECT_GT(bulletsUsed, 0);
    EXPECT_GT(departures, 0);
    EXPECT_TRUE(play.session.frame().quit) << "Escape asked to quit";
    std::printf("frames %d: game overs %d, restarts %d, bullets used %d, aliens released %d\n",
                frames, gameOvers, restarts, bulletsUsed, departures);
}

// Every restart frees one game and loads another (five pictures, the formation, the chain):
// after a warm-up the process must not grow with the number of restarts.
TEST_F(SoakTest, RestartsKeepTheProcessFromGrowing) {
    const int restarts = countFromEnvironment("ZORVANE_SOAK_RESTARTS", 1000);
    constexpr int warmUp = 30;
    PlayedSession play;
    ASSERT_FALSE(play.tap(SDL_SCANCODE_RETURN));
    // Each loss leaves an explosion behind; the last one ends the game; Return starts anew.
    auto loseAndRestart = [&play] {
        for (int life = 0; life < 3; ++life) {
            play.game.player->explode();
            play.step(frameMs);
            if (play.game.player->lives() > 0) play.tap(SDL_SCANCODE_RETURN);
        }
        play.step(frameMs);
        play.tap(SDL_SCANCODE_RETURN);
        play.step(frameMs);
    };
    for (int i = 0; i < warmUp; ++i) loseAndRestart();
    const long long before = residentBytes();
    for (int i = 0; i < restarts; ++i) {
        loseAndRestart();
        ASSERT_EQ(play.game.player->lives(), 3);
        ASSERT_EQ(play.aliens(), 46u);
    }
    const long long after = residentBytes();
    std::printf("%d restarts: resident %lld KiB before, %lld KiB after\n", restarts, before / 1024,
                after / 1024);
#ifdef ZORVANE_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer holds freed memory back, so resident memory says "
                    "nothing here; the restarts ran for the leak checker";
#else
    constexpr long long allowedGrowth = 512 * 1024;
    ASSERT_GT(before, 0) << "cannot read /proc/self/statm";
    EXPECT_LE(after - before, allowedGrowth);
#endif
}

// A whole short game by keys alone: Return starts, the ship moves and fires until the aliens
// have taken its three lives (Return bringing it back each time), Return keeps the name the
// score is entered under and Return restarts, a little more play, and Escape ends it. Small enough
// for valgrind.
TEST_F(SoakTest, ScriptedGameFromStartToQuit) {
    constexpr int maxFrames = 4000;
    PlayedSession play;
    Game& game = play.game;
    ASSERT_FALSE(play.tap(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(game.started);

    int frame = 0;
    int respawns = 0;
    bool movingLeft = true;
    ASSERT_FALSE(play.press(true, SDL_SCANCODE_LEFT));
    while (game.player->lives() > 0 && frame < maxFrames) {
        ++frame;
        play.step(frameMs);
        const PlayerShip* ship = game.player;
        if (ship->isDead() && ship->lives() > 0) {
            ASSERT_FALSE(play.tap(SDL_SCANCODE_RETURN));
            ++respawns;
        }
        if (frame % 20 == 0) {
            ASSERT_FALSE(play.tap(SDL_SCANCODE_SPACE));
        }
        if (frame % 90 == 0) {
            // Turn round: release one arrow, hold the other.
            const SDL_Scancode from = movingLeft ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
            const SDL_Scancode to = movingLeft ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
            ASSERT_FALSE(play.press(false, from));
            ASSERT_FALSE(play.press(true, to));
            movingLeft = !movingLeft;
        }
    }
    ASSERT_EQ(game.player->lives(), 0) << "no game over in " << maxFrames << " frames";
    EXPECT_EQ(respawns, 2);
    EXPECT_GT(game.player->score, 0);
    for (int i = 0; i < 30; ++i) play.step(frameMs);  // the game-over screen

    // The game enters the empty table: the first Return keeps the name offered, the next restarts.
    ASSERT_TRUE(play.in.nameEntry.active);
    ASSERT_FALSE(play.tap(SDL_SCANCODE_RETURN));
    ASSERT_FALSE(play.in.nameEntry.active);
    ASSERT_FALSE(play.tap(SDL_SCANCODE_RETURN));
    EXPECT_EQ(game.player->lives(), 3);
    EXPECT_EQ(game.player->score, 0);
    EXPECT_EQ(play.aliens(), 46u);
    for (int i = 0; i < 60; ++i) {
        play.step(frameMs);
        if (i % 20 == 0) {
            ASSERT_FALSE(play.tap(SDL_SCANCODE_SPACE));
        }
    }
    EXPECT_TRUE(play.tap(SDL_SCANCODE_ESCAPE));
    std::printf("game over after %d frames; quit after a restart and 60 more\n", frame);
    // The session's end shuts the game down, as the program does after its loop.
}

}  // namespace
