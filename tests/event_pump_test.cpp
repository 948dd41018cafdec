// The frame loop's event dispatch over SDL's real queue (the events subsystem alone, no window):
// routing, closing the window, and a flood of key events within one frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "app/input/event_pump.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "tests/support/key_dice.h"
#include "tests/support/key_events.h"
#include "tests/support/key_recorder.h"
#include "tests/support/play_session.h"

namespace {

// The frame loop hands SDL's scancodes to the game unchanged: the game's numbers must be SDL's.
constexpr bool sameNumber(int game, int sdl) {
    return game == sdl;
}
static_assert(sameNumber(scancodeReturn, SDL_SCANCODE_RETURN) &&
              sameNumber(scancodeEscape, SDL_SCANCODE_ESCAPE) &&
              sameNumber(scancodeSpace, SDL_SCANCODE_SPACE) &&
              sameNumber(scancodeRight, SDL_SCANCODE_RIGHT) &&
              sameNumber(scancodeLeft, SDL_SCANCODE_LEFT) &&
              sameNumber(scancodeKeypadEnter, SDL_SCANCODE_KP_ENTER) &&
              sameNumber(scancodeM, SDL_SCANCODE_M));

using KeyEvent = KeyRecorder::Event;

class EventPumpTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(EventPumpTest, RoutesKeysAndCloseRequests) {
    KeyRecorder recorder;
    EXPECT_FALSE(pumpEvents(recorder));  // an empty queue
    EXPECT_TRUE(recorder.seen.empty());

    // Keys and other events, no close request among them: Escape is a key like any other, whose
    // meaning is the session's.
    ASSERT_TRUE(pushKeyEvent(true, SDL_SCANCODE_LEFT));
    ASSERT_TRUE(pushEventOfType(SDL_MOUSEMOTION));
    ASSERT_TRUE(pushKeyEvent(false, SDL_SCANCODE_LEFT));
    ASSERT_TRUE(pushEventOfType(SDL_WINDOWEVENT));
    ASSERT_TRUE(pushKeyEvent(false, SDL_SCANCODE_ESCAPE));
    ASSERT_TRUE(pushKeyEvent(true, SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(pumpEvents(recorder));
    const std::vector<KeyEvent> plain = {
        {true, SDL_SCANCODE_LEFT},
        {false, SDL_SCANCODE_LEFT},
        {false, SDL_SCANCODE_ESCAPE},
        {true, SDL_SCANCODE_ESCAPE},
    };
    EXPECT_EQ(recorder.seen, plain);

    // A key's repeat is handed on as one.
    recorder.seen.clear();
    recorder.repeats.clear();
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.scancode = SDL_SCANCODE_SPACE;
    repeat.key.repeat = 1;
    ASSERT_EQ(SDL_PushEvent(&repeat), 1);
    EXPECT_FALSE(pumpEvents(recorder));
    ASSERT_EQ(recorder.repeats.size(), 1u);
    EXPECT_TRUE(recorder.repeats[0]);

    // Closing the window: what comes behind the request still arrives.
    recorder.seen.clear();
    ASSERT_TRUE(pushEventOfType(SDL_QUIT));
    ASSERT_TRUE(pushKeyEvent(false, SDL_SCANCODE_SPACE));
    ASSERT_TRUE(pushKeyEvent(true, SDL_SCANCODE_RIGHT));
    EXPECT_TRUE(pumpEvents(recorder));
    const std::vector<KeyEvent> behind = {{false, SDL_SCANCODE_SPACE}, {true, SDL_SCANCODE_RIGHT}};
    EXPECT_EQ(recorder.seen, behind);
    // The queue is drained: the request does not come again.
    EXPECT_FALSE(pumpEvents(recorder));
}

// Ten thousand key events queued in one frame all reach the game, in order, and leave it just as
// the same keys handed to it directly do.
TEST_F(EventPumpTest, AFloodOfKeysInOneFrameArrivesInOrder) {
    constexpr int floodSize = 10000;
    const SDL_Scancode keys[] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE,  SDL_SCANCODE_LEFT,
                                 SDL_SCANCODE_RIGHT,  SDL_SCANCODE_ESCAPE, SDL_SCANCODE_A};
    KeyDice dice(77);
    std::vector<KeyEvent> flood;
    for (int i = 0; i < floodSize; ++i) {
        flood.push_back({dice.roll(2) == 0, keys[dice.roll(6)]});
    }

    // Starts on the game-over screen, so that the first Return restarts.
    constexpr int frames = 30;
    constexpr float frameMs = 16.67f;
    struct ShipState {
        float x, dx;
        int32_t lives, score;
    } pumped{};
    std::vector<uint32_t> pumpedScreen;
    {
        PlaySession session(41);
        session.game.player->livesLeft = 0;
        KeyRecorder recorder;
        recorder.game = &session.game;
        for (const KeyEvent& key : flood) {
            ASSERT_TRUE(pushKeyEvent(key.down, static_cast<SDL_Scancode>(key.scancode)));
        }
        EXPECT_FALSE(pumpEvents(recorder));
        ASSERT_EQ(recorder.seen.size(), flood.size());
        EXPECT_TRUE(recorder.seen == flood);
        EXPECT_FALSE(pumpEvents(recorder));
        session.ticks(frames, frameMs);
        const PlayerShip* ship = session.game.player;
        pumped = {ship->x, ship->dx, ship->lives(), ship->score};
        pumpedScreen.assign(session.screen.pixels, session.screen.pixels + 800 * 600);
    }

    // The same keys, straight into a game with the same seed.
    PlaySession session(41);
    session.game.player->livesLeft = 0;
    for (const KeyEvent& key : flood) {
        if (key.down) {
            session.game.keyDown(key.scancode);
        } else {
            session.game.keyUp(key.scancode);
        }
    }
    session.ticks(frames, frameMs);
    const PlayerShip* ship = session.game.player;
    EXPECT_EQ(ship->lives(), 3);  // restarted
    EXPECT_EQ(session.aliens().size(), 46u);
    EXPECT_EQ(pumped.x, ship->x);
    EXPECT_EQ(pumped.dx, ship->dx);
    EXPECT_EQ(pumped.lives, ship->lives());
    EXPECT_EQ(pumped.score, ship->score);
    EXPECT_TRUE(pumpedScreen ==
                std::vector<uint32_t>(session.screen.pixels, session.screen.pixels + 800 * 600));
}

// The keypad's Enter does whatever Return does, through the same dispatch: it starts a game from
// the title, brings a lost ship back, and restarts after "Game Over"; its release arrives as
// Return's release.
TEST_F(EventPumpTest, TheKeypadEnterIsReturnEverywhere) {
    PlaySession session(43, false);
    KeyRecorder recorder;
    recorder.game = &session.game;
    auto pressEnter = [&] {
        recorder.seen.clear();
        ASSERT_TRUE(pushKeyEvent(true, SDL_SCANCODE_KP_ENTER));
        ASSERT_TRUE(pushKeyEvent(false, SDL_SCANCODE_KP_ENTER));
        EXPECT_FALSE(pumpEvents(recorder));
        const std::vector<KeyEvent> asReturn = {{true, SDL_SCANCODE_RETURN},
                                                {false, SDL_SCANCODE_RETURN}};
        EXPECT_EQ(recorder.seen, asReturn);
    };
    pressEnter();
    ASSERT_TRUE(session.game.started);  // out of the title screen

    session.game.player->explode();
    ASSERT_TRUE(session.game.player->isDead());
    pressEnter();
    EXPECT_FALSE(session.game.player->isDead());  // the ship is back
    EXPECT_EQ(session.game.player->lives(), 2);

    session.game.player->livesLeft = 0;
    pressEnter();
    EXPECT_EQ(session.game.player->lives(), 3);  // a new game
}

// Losing the keyboard's focus is handed on; the window's other events are dropped, and the keys
// around the loss still arrive.
TEST_F(EventPumpTest, TellsWhenTheWindowLosesTheFocus) {
    auto pushWindowEvent = [](SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        return SDL_PushEvent(&event) == 1;
    };
    const struct {
        SDL_WindowEventID event;
        bool lost;
    } cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, true},
        {SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {SDL_WINDOWEVENT_HIDDEN, false},
        {SDL_WINDOWEVENT_LEAVE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        KeyRecorder recorder;
        ASSERT_TRUE(pushKeyEvent(true, SDL_SCANCODE_LEFT));
        ASSERT_TRUE(pushWindowEvent(c.event));
        ASSERT_TRUE(pushKeyEvent(false, SDL_SCANCODE_LEFT));
        EXPECT_FALSE(pumpEvents(recorder));
        EXPECT_EQ(recorder.focusLosses, c.lost ? 1 : 0);
        EXPECT_EQ(recorder.seen.size(), 2u);
    }
}

}  // namespace
