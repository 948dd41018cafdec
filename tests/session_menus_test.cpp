// The menus as the session carries them out, frame by frame and with no window: the title and
// pause menus, every option, the bindings with their swaps and cancels, what the game and its
// recording receive whatever the bindings, and firing while fire is held.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/bullet.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "records/replay.h"
#include "session/contract/pad_button.h"
#include "session/run/screen_phase.h"
#include "session/session.h"
#include "tests/support/session_probe.h"

namespace {

constexpr int64_t counterFrequency = 60;
constexpr int32_t keyUp = 82;  // SDL's arrows up and down
constexpr int32_t keyDown = 81;
constexpr int32_t keyZ = 29;
constexpr int32_t keyX = 27;

struct MenuSession {
    Session session;
    SessionProbe in{session};
    int64_t counter = 0;

    explicit MenuSession(bool record = false)
        : session(testSetup(record, nullptr, counterFrequency)) {
        frames(1);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) session.step(counter++);
    }
    void tap(int32_t scancode) {
        session.input(InputEvent::keyDown(scancode));
        session.input(InputEvent::keyUp(scancode));
    }
    void taps(std::initializer_list<int32_t> keys) {
        for (int32_t key : keys) tap(key);
    }
    Game& game() { return in.program.game; }
    void startPlay() {
        tap(scancodeReturn);
        frames(30);
        ASSERT_EQ(phaseOf(game()), ScreenPhase::Play);
    }
    // The game's key events recorded so far, as (down, scancode).
    std::vector<std::pair<bool, int32_t>> recordedKeys() const {
        std::vector<std::pair<bool, int32_t>> keys;
        for (const ReplayKeyEvent& event : in.recording.events) {
            keys.emplace_back(event.pressed, event.scancode);
        }
        return keys;
    }
};

TEST(SessionMenusTest, TheTitleMenuStartsOpensAndQuits) {
    {
        MenuSession s;
        EXPECT_EQ(s.in.menu.screen(), MenuScreen::Title);
        s.tap(scancodeReturn);  // "Start" is chosen first: Return starts at once
        EXPECT_TRUE(s.game().started);
        EXPECT_FALSE(s.in.menu.isOpen());
    }
    {
        MenuSession s;
        s.taps({keyDown, scancodeReturn});
        EXPECT_EQ(s.in.menu.screen(), MenuScreen::Options);
        EXPECT_FALSE(s.game().started);
        EXPECT_EQ(s.session.mode(), SessionMode::Menu);
        s.tap(scancodeEscape);
        EXPECT_EQ(s.in.menu.screen(), MenuScreen::Title);
        EXPECT_EQ(s.session.mode(), SessionMode::Title);
        s.frames(1);
        EXPECT_FALSE(s.session.frame().quit) << "Escape in the options goes back";
        s.taps({keyUp, keyUp, scancodeReturn});  // from "options" round to "quit"
        s.frames(1);
        EXPECT_TRUE(s.session.frame().quit);
    }
    {
        MenuSession s;
        s.tap(scancodeEscape);
        s.frames(1);
        EXPECT_TRUE(s.session.frame().quit) << "Escape on the title quits";
    }
}

TEST(SessionMenusTest, PauseOpensThePauseMenuAndItsLinesDoWhatTheySay) {
    MenuSession s;
    s.startPlay();
    s.tap(scancodeP);
    EXPECT_TRUE(s.in.pause.paused);
    EXPECT_EQ(s.in.menu.screen(), MenuScreen::Pause);
    EXPECT_EQ(s.session.mode(), SessionMode::Paused);
    s.tap(scancodeReturn);  // "Resume"
    EXPECT_FALSE(s.in.pause.paused);
    EXPECT_FALSE(s.in.menu.isOpen());

    // P again resumes from the options opened over the pause.
    s.taps({scancodeP, keyDown, scancodeReturn});
    EXPECT_EQ(s.in.menu.screen(), MenuScreen::Options);
    s.tap(scancodeP);
    EXPECT_FALSE(s.in.pause.paused);
    EXPECT_FALSE(s.in.menu.isOpen());

    // The window losing the focus opens it too; "Quit to title" goes back to the title.
    s.session.input(InputEvent::focusLost());
    EXPECT_EQ(s.in.menu.screen(), MenuScreen::Pause);
    s.taps({keyUp, scancodeReturn});
    EXPECT_FALSE(s.in.pause.paused);
    EXPECT_FALSE(s.game().started);
    s.frames(2);
    EXPECT_EQ(s.in.run.shown, ScreenPhase::Title);
    EXPECT_EQ(s.in.menu.screen(), MenuScreen::Title);
    s.startPlay();  // and a new game starts from there
    EXPECT_EQ(s.game().player->score, 0);
}

TEST(SessionMenusTest, QuitToTitleEndsTheRecordingThere) {
    MenuSession s(true);
    s.startPlay();
    s.taps({scancodeP, keyUp, scancodeReturn});
    const size_t recorded = s.in.recording.frames.size();
    s.frames(10);
    EXPECT_TRUE(s.in.run.recordingStopped);
    EXPECT_EQ(s.in.recording.frames.size(), recorded);
}

// Each option line, stepped with Left and Right or chosen with Return.
TEST(SessionMenusTest, EveryOptionChangesWhatItNames) {
    MenuSession s;
    s.taps({keyDown, scancodeReturn});  // options, on "difficulty"
    s.tap(scancodeRight);
    EXPECT_EQ(s.in.difficulty.chosen, Difficulty::Hard);
    EXPECT_EQ(s.game().alienPace, difficultyPace(Difficulty::Hard));
    s.taps({scancodeLeft, scancodeLeft});
    EXPECT_EQ(s.in.difficulty.chosen, Difficulty::Easy);
    s.taps({keyDown, scancodeReturn});
    EXPECT_TRUE(s.in.options.classic);
    EXPECT_FALSE(s.game().wavesEnabled);
    s.tap(scancodeLeft);
    EXPECT_FALSE(s.in.options.classic);
    s.taps({keyDown, scancodeLeft, scancodeLeft, scancodeLeft});
    EXPECT_EQ(s.in.options.volume, 70);
    s.tap(scancodeRight);
    EXPECT_EQ(s.in.options.volume, 80);
    s.taps({keyDown, scancodeLeft});
    EXPECT_EQ(s.in.options.musicVolume, 90);
    for (int i = 0; i < 12; ++i) s.tap(scancodeLeft);
    EXPECT_EQ(s.in.options.musicVolume, 0) << "no lower than 0";
    s.taps({keyDown, scancodeReturn});
    EXPECT_TRUE(s.in.muted());
    s.taps({keyDown, scancodeReturn});
    EXPECT_TRUE(s.in.options.fullScreen);
    s.taps({keyDown, scancodeRight});
    EXPECT_TRUE(s.in.options.integerScale);
    s.taps({keyDown, scancodeLeft});
    EXPECT_TRUE(s.in.options.smooth);
    s.taps({keyDown, scancodeReturn});
    EXPECT_TRUE(s.in.options.fireWhileHeld);
    s.tap(scancodeReturn);
    EXPECT_FALSE(s.in.options.fireWhileHeld);
    EXPECT_FALSE(s.game().started) << "no key reached the game";

    // A game under way keeps its difficulty.
    MenuSession playing;
    playing.startPlay();
    playing.taps({scancodeP, keyDown, scancodeReturn, scancodeRight});
    EXPECT_EQ(playing.in.difficulty.chosen, Difficulty::Normal);
}

// Controls: the chosen line waits for a key; a key bound elsewhere swaps; Escape cancels; reset.
TEST(SessionMenusTest, BindingsSwapCancelAndReset) {
    MenuSession s;
    s.taps({keyDown, scancodeReturn, keyUp, keyUp, scancodeReturn});
    ASSERT_EQ(s.in.menu.screen(), MenuScreen::Controls);
    const InputBindings defaults = InputBindings::keyboardDefaults();

    s.taps({keyDown, keyDown, scancodeReturn});  // "key fire" waits
    EXPECT_TRUE(s.in.menu.awaitingBinding());
    for (const int32_t reserved : {scancodeM, scancodeF11, scancodePause}) {
        s.tap(reserved);  // kept by the program for itself: not taken, the line still waits
        EXPECT_TRUE(s.in.menu.awaitingBinding()) << reserved;
    }
    EXPECT_FALSE(s.in.muted());
    EXPECT_EQ(s.in.options.keys, defaults);
    s.tap(keyZ);
    EXPECT_FALSE(s.in.menu.awaitingBinding());
    EXPECT_EQ(s.in.options.keys.codeOf(InputAction::Fire), keyZ);

    s.tap(scancodeReturn);
    s.tap(scancodeLeft);  // the left arrow is left's: the two swap
    EXPECT_EQ(s.in.options.keys.codeOf(InputAction::Fire), scancodeLeft);
    EXPECT_EQ(s.in.options.keys.codeOf(InputAction::Left), keyZ);

    s.tap(scancodeReturn);
    s.tap(scancodeEscape);  // cancels: nothing changes, the menu stays
    EXPECT_EQ(s.in.options.keys.codeOf(InputAction::Fire), scancodeLeft);
    EXPECT_EQ(s.in.menu.screen(), MenuScreen::Controls);

    // A pad line takes a pad's button, not a key.
    s.taps({keyDown, keyDown, keyDown, keyDown, keyDown, scancodeReturn});  // "pad fire"
    s.tap(keyX);
    EXPECT_TRUE(s.in.menu.awaitingBinding()) << "a key is no pad button";
    s.session.input(InputEvent::padDown(padB));
    s.session.input(InputEvent::padUp(padB));
    EXPECT_EQ(s.in.options.pad.codeOf(InputAction::Fire), padB);
    EXPECT_FALSE(s.in.menu.awaitingBinding()) << "nothing waits any more";

    s.taps({keyDown, keyDown, keyDown, scancodeReturn});  // "reset to defaults"
    EXPECT_EQ(s.in.options.keys, defaults);
    EXPECT_EQ(s.in.options.pad, InputBindings::padDefaults());
}

// Whatever the keys, the game and its recording get the game's own: fire bound to Z reaches it
// as Space; Space, now bound to nothing, reaches it not at all.
TEST(SessionMenusTest, BoundKeysReachTheGameAsItsOwn) {
    MenuSession s(true);
    s.in.options.keys.bind(InputAction::Fire, keyZ);
    s.in.options.keys.bind(InputAction::Left, keyX);
    s.startPlay();
    const size_t before = s.recordedKeys().size();
    s.tap(scancodeSpace);
    s.session.input(InputEvent::keyDown(keyX));
    s.frames(1);
    s.tap(keyZ);
    s.session.input(InputEvent::keyUp(keyX));
    s.frames(1);
    const std::vector<std::pair<bool, int32_t>> expected = {
        {true, scancodeLeft}, {true, scancodeSpace}, {false, scancodeSpace}, {false, scancodeLeft}};
    const std::vector<std::pair<bool, int32_t>> keys = s.recordedKeys();
    const std::vector<std::pair<bool, int32_t>> afterStart(keys.begin() + before, keys.end());
    EXPECT_EQ(afterStart, expected);
    ASSERT_NE(s.game().player->bullet, nullptr) << "Z fired";
}

// Choosing "Start" with fire does not fire a shot with the release.
TEST(SessionMenusTest, AMenuKeysReleaseStaysInTheMenu) {
    MenuSession s(true);
    s.session.input(InputEvent::keyDown(scancodeSpace));  // fire chooses "Start"
    s.frames(30);
    s.session.input(InputEvent::keyUp(scancodeSpace));
    s.frames(1);
    ASSERT_TRUE(s.game().started);
    EXPECT_EQ(s.game().player->bullet, nullptr);
}

// Held fire fires again as soon as the bullet is gone, through key events the recording keeps;
// off, holding fire fires nothing until its release.
TEST(SessionMenusTest, FireWhileHeldFiresAgainOnceTheBulletIsGone) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "fire while held" : "fire on release");
        MenuSession s(true);
        s.in.options.fireWhileHeld = held;
        s.startPlay();
        s.session.input(InputEvent::keyDown(scancodeSpace));
        int shots = 0;
        const Bullet* last = nullptr;
        for (int frame = 0; frame < 240; ++frame) {
            s.frames(1);
            const Bullet* bullet = s.game().player->bullet;
            if (bullet != nullptr && bullet != last) ++shots;
            last = bullet;
        }
        if (held) {
            EXPECT_GE(shots, 2) << "fired again once the first bullet was gone";
        } else {
            EXPECT_EQ(shots, 0);
        }
        // What the recording holds plays back to the same screen.
        s.session.input(InputEvent::keyUp(scancodeSpace));
        s.frames(1);
        const Replay recording = s.in.finishedRecording();
        Session shown(testSetup(false, &recording, counterFrequency));
        for (int64_t counter = 0; !shown.frame().finished; ++counter) shown.step(counter);
        EXPECT_EQ(shown.frame().divergedAt, 0);
    }
}

}  // namespace
