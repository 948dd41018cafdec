// The browser front end's pieces that need no browser: the fixed 60 Hz step under displays of any
// rate, the keys as the browser names them, the pads' standard layout as the session's buttons,
// which then mean in the page what they mean on the desktop, and the world boards put together from
// the page's values, checked again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/keys.h"
#include "session/contract/pad_button.h"
#include "session/run/frame_clock.h"
#include "session/session.h"
#include "tests/support/session_probe.h"
#include "web/browser_keys.h"
#include "web/fixed_step.h"
#include "web/gamepad_keys.h"
#include "web/world_board_builder.h"

namespace {

struct DisplayCase {
    double hertz;
    double jitterMs;  // each frame comes up to this much early or late
};

// Ten seconds of a display's frames, slightly uneven as real ones are: the game gets 600 ticks
// whatever the rate (a display within the snap of 60 Hz counts as 60 Hz), never more than the
// frame's share at once, each tick 1/60 s long.
TEST(FixedStep, TheGameKeepsItsPaceOnEveryDisplay) {
    const DisplayCase cases[] = {{60.0, 0.4},  {59.94, 0.4}, {75.0, 0.4}, {120.0, 0.4},
                                 {144.0, 0.4}, {240.0, 0.2}, {30.0, 0.4}, {50.0, 0.4}};
    for (const DisplayCase& display : cases) {
        SCOPED_TRACE(display.hertz);
        FixedStep step;
        FrameClock clock(FixedStep::counterFrequency);
        const double frameMs = 1000.0 / display.hertz;
        const int frames = static_cast<int>(std::lround(10.0 * display.hertz));
        const int mostPerFrame = static_cast<int>(std::ceil(60.0 / display.hertz));
        int64_t ticks = 0;
        for (int frame = 0; frame <= frames; ++frame) {
            // Alternately early and late, so the frames still average the display's rate.
            const double jitter = (frame % 2 == 0 ? 1.0 : -1.0) * display.jitterMs;
            const int32_t due = step.ticksForFrame(1000.0 + frame * frameMs + jitter);
            EXPECT_LE(due, mostPerFrame) << "frame " << frame;
            for (int32_t i = 0; i < due; ++i) {
                const float ms = clock.frameMs(step.nextTickCount());
                if (ticks > 0) {
                    EXPECT_FLOAT_EQ(ms, 1000.0f / 60.0f);
                }
                ++ticks;
            }
        }
        EXPECT_NEAR(static_cast<double>(ticks), 601.0, 1.0);
    }
}

// At 60 Hz every frame runs exactly one tick, however uneven within the snap: never none then
// two, which would show as a stutter.
TEST(FixedStep, ASixtyHertzDisplayRunsOneTickEachFrame) {
    FixedStep step;
    EXPECT_EQ(step.ticksForFrame(500.0), 1);  // the first frame
    double now = 500.0;
    for (int frame = 1; frame < 600; ++frame) {
        now += 1000.0 / 60.0 + (frame % 3 - 1) * 0.9;
        EXPECT_EQ(step.ticksForFrame(now), 1) << "frame " << frame;
    }
}

// A tab hidden for a minute, or a stall, counts as FrameClock::maxFrameMs at most, as on the
// desktop; a clock going back runs nothing.
TEST(FixedStep, AStallIsCappedAndTimeGoingBackRunsNothing) {
    FixedStep step;
    step.ticksForFrame(0.0);
    EXPECT_EQ(step.ticksForFrame(60000.0), 6);
    EXPECT_EQ(step.ticksForFrame(59000.0), 0);
    EXPECT_EQ(step.ticksForFrame(59000.0 + 1000.0 / 60.0), 1);
}

TEST(BrowserKeys, TheGameKeysAreNumberedAsOnTheDesktop) {
    const struct {
        const char* code;
        int32_t scancode;
    } cases[] = {
        {"ArrowLeft", scancodeLeft},
        {"ArrowRight", scancodeRight},
        {"Space", scancodeSpace},
        {"Enter", scancodeReturn},
        {"NumpadEnter", scancodeReturn},
        {"KeyP", scancodeP},
        {"KeyM", scancodeM},
        {"Pause", scancodePause},
        {"Digit1", scancode1},
        {"Digit4", scancode4},
        {"Numpad1", scancodeKeypad1},
        {"Numpad4", scancodeKeypad4},
        {"Escape", scancodeEscape},
        {"KeyA", 4},
        {"KeyZ", 29},
        {"ArrowUp", scancodeUp},
        {"ArrowDown", scancodeDown},
        {"Backspace", scancodeBackspace},
        {"Digit0", scancode0},

        // Names the program does not know, and near misses, are the browser's.
        {"", 0},
        {"Key", 0},
        {"KeyAA", 0},
        {"Keya", 0},
        {"F1", 0},
        {"ShiftLeft", 0},
        {"F11", 0},
    };
    for (const auto& key : cases) EXPECT_EQ(browserScancode(key.code), key.scancode) << key.code;
}

TEST(BrowserKeys, EveryKeyTheProgramKnowsHasANameToShow) {
    const struct {
        int32_t scancode;
        const char* name;
    } cases[] = {
        {scancodeA, "A"},         {scancodeZ, "Z"},           {scancode1, "1"},
        {scancode9, "9"},         {scancode0, "0"},           {scancodeLeft, "Left"},
        {scancodeSpace, "Space"}, {scancodeReturn, "Return"}, {scancodeP, "P"},
    };
    for (const auto& key : cases) {
        const char* name = browserKeyName(key.scancode);
        ASSERT_NE(name, nullptr) << key.scancode;
        EXPECT_STREQ(name, key.name);
    }
    EXPECT_EQ(browserKeyName(0), nullptr);
    EXPECT_EQ(browserKeyName(scancodeKeypadEnter), nullptr);
}

// The standard layout's buttons become the session's by their meaning; the stick past its dead
// zone its four directions; pads merged, each change once.
TEST(GamepadKeys, TheStandardLayoutIsTheSessionsButtons) {
    const struct {
        int standard;
        int32_t button;
    } meanings[] = {{0, padA},   {1, padB},     {8, padBack},  {9, padStart},
                    {12, padUp}, {13, padDown}, {14, padLeft}, {15, padRight}};
    for (const auto& m : meanings) {
        bool pressed[GamepadKeys::standardButtons] = {};
        pressed[m.standard] = true;
        EXPECT_EQ(GamepadKeys::buttonsOf(pressed, GamepadKeys::standardButtons, 0.0, 0.0),
                  uint64_t{1} << m.button)
            << m.standard;
    }
    const bool none[GamepadKeys::standardButtons] = {};
    EXPECT_EQ(GamepadKeys::buttonsOf(none, GamepadKeys::standardButtons, -0.2, 0.2), 0u);
    EXPECT_EQ(GamepadKeys::buttonsOf(none, GamepadKeys::standardButtons, -0.3, 0.3),
              (uint64_t{1} << padStickLeft) | (uint64_t{1} << padStickDown));

    GamepadKeys pads;
    pads.poll(uint64_t{1} << padStart);
    ASSERT_EQ(pads.count, 1);
    EXPECT_TRUE(pads.changes[0].down);
    EXPECT_EQ(pads.changes[0].button, padStart);
    pads.poll(uint64_t{1} << padStart);
    EXPECT_EQ(pads.count, 0) << "held: no change";
    pads.poll(0);
    ASSERT_EQ(pads.count, 1);
    EXPECT_FALSE(pads.changes[0].down);
}

// The page's pad path into a session: Start on the title starts, in play it pauses, the D-pad
// moves in the pause menu and A chooses there, as on the desktop.
TEST(GamepadKeys, ThePagesPadMeansWhatTheDesktopsDoes) {
    SessionSetup setup = testSetup();
    setup.capabilities = FrontEndCapabilities{};
    setup.capabilities.bindPadButtons = true;
    Session session(setup);
    SessionProbe in(session);
    int64_t counter = 0;
    GamepadKeys pads;
    const auto hold = [&](uint64_t buttons) {
        pads.poll(buttons);
        for (int i = 0; i < pads.count; ++i) {
            session.input(pads.changes[i].down ? InputEvent::padDown(pads.changes[i].button)
                                               : InputEvent::padUp(pads.changes[i].button));
        }
        session.step(counter++);
    };
    const auto press = [&](int standard) {
        bool pressed[GamepadKeys::standardButtons] = {};
        pressed[standard] = true;
        hold(GamepadKeys::buttonsOf(pressed, GamepadKeys::standardButtons, 0.0, 0.0));
        hold(0);
    };
    session.step(counter++);
    press(9);  // Start
    EXPECT_TRUE(in.program.game.started);
    for (int i = 0; i < 30; ++i) session.step(counter++);
    press(9);
    EXPECT_EQ(session.mode(), SessionMode::Paused);
    press(13);  // the D-pad's down: "options"
    EXPECT_EQ(in.menu.chosen(), 1u);
    press(12);  // up: "resume"
    press(0);   // A chooses it
    EXPECT_EQ(session.mode(), SessionMode::Play);
}

// A board put together from the page's values: a good one as given; the state the page says when
// it has nothing to show; and any value out of bounds (they came from the network) turning the
// whole board offline, with nothing of it kept.
TEST(WorldBoardBuilder, KeepsAGoodBoardAndTurnsABadOneOffline) {
    WorldBoardBuilder builder;
    builder.start("daily-2026-12-13", WorldBoardBuilder::shown, 42.0);
    builder.add(false, 1.0, "ANN", 9007199254740991.0, 12);
    builder.add(false, 2.0, "B C", 0.0, 0);
    builder.add(true, 17.0, "ME", 1230.0, 3);
    const WorldBoard good = builder.finish();
    EXPECT_EQ(good.state, WorldBoard::State::Shown);
    EXPECT_EQ(good.name, "daily-2026-12-13");
    EXPECT_EQ(good.count, 42);
    ASSERT_EQ(good.best.size(), 2u);
    EXPECT_EQ(good.best[0].score, 9007199254740991);
    EXPECT_EQ(good.best[1].name, "B C");
    EXPECT_EQ(good.mine.rank, 17);
    EXPECT_EQ(good.mine.name, "ME");

    builder.start("normal", WorldBoardBuilder::noServer, 0.0);
    const WorldBoard none = builder.finish();
    EXPECT_EQ(none.state, WorldBoard::State::NoServer);
    EXPECT_EQ(none.name, "normal");

    struct BadCase {
        const char* what;
        const char* board;
        int32_t state;
        double count;
        double rank;
        const char* name;
        double score;
        int32_t wave;
        int entries;
    };
    const std::string longName(WorldBoardBuilder::maxBoardNameLength + 1, 'n');
    const BadCase cases[] = {
        {"rank 0", "normal", WorldBoardBuilder::shown, 1.0, 0.0, "A", 1.0, 1, 1},
        {"a fraction", "normal", WorldBoardBuilder::shown, 1.0, 1.5, "A", 1.0, 1, 1},
        {"a negative score", "normal", WorldBoardBuilder::shown, 1.0, 1.0, "A", -1.0, 1, 1},
        {"a score past 2^53", "normal", WorldBoardBuilder::shown, 1.0, 1.0, "A", 1e300, 1, 1},
        {"not a number", "normal", WorldBoardBuilder::shown, 1.0, 1.0, "A", std::nan(""), 1, 1},
        {"a negative wave", "normal", WorldBoardBuilder::shown, 1.0, 1.0, "A", 1.0, -1, 1},
        {"a long name", "normal", WorldBoardBuilder::shown, 1.0, 1.0, "ABCD", 1.0, 1, 1},
        {"an empty name", "normal", WorldBoardBuilder::shown, 1.0, 1.0, "", 1.0, 1, 1},
        {"a control character", "normal", WorldBoardBuilder::shown, 1.0, 1.0, "A\n", 1.0, 1, 1},
        {"no name", "normal", WorldBoardBuilder::shown, 1.0, 1.0, nullptr, 1.0, 1, 1},
        {"a bad count", "normal", WorldBoardBuilder::shown, -1.0, 1.0, "A", 1.0, 1, 1},
        {"too many best", "normal", WorldBoardBuilder::shown, 99.0, 1.0, "A", 1.0, 1,
         static_cast<int>(WorldBoard::bestShown) + 1},
        {"an unknown state", "normal", 7, 1.0, 1.0, "A", 1.0, 1, 0},
        {"entries on no shown board", "normal", WorldBoardBuilder::offline, 1.0, 1.0, "A", 1.0, 1,
         1},
        {"a long board name", longName.c_str(), WorldBoardBuilder::shown, 1.0, 1.0, "A", 1.0, 1, 1},
    };
    for (const BadCase& bad : cases) {
        builder.start(bad.board, bad.state, bad.count);
        for (int i = 0; i < bad.entries; ++i) {
            builder.add(false, bad.rank, bad.name, bad.score, bad.wave);
        }
        const WorldBoard board = builder.finish();
        EXPECT_EQ(board.state, WorldBoard::State::Offline) << bad.what;
        EXPECT_TRUE(board.best.empty()) << bad.what;
        EXPECT_EQ(board.count, 0) << bad.what;
    }
    // The builder starts afresh after a bad board.
    builder.start("hard", WorldBoardBuilder::shown, 0.0);
    EXPECT_EQ(builder.finish().state, WorldBoard::State::Shown);

    WorldEntry entry;
    EXPECT_TRUE(WorldBoardBuilder::entry(3.0, "ZOE", 1500.0, 4, &entry));
    EXPECT_EQ(entry.rank, 3);
    EXPECT_EQ(entry.score, 1500);
    EXPECT_FALSE(
        WorldBoardBuilder::entry(3.0, "ZOE", 1500.0, WorldBoardBuilder::largestWave + 1, &entry));
}

}  // namespace
