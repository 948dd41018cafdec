// The browser front end's pieces that need no browser: the fixed 60 Hz step under displays of any
// rate, and the keys as the browser names them.
#include <gtest/gtest.h>

#include <cmath>

#include "game/keys.h"
#include "session/frame_clock.h"
#include "web/browser_keys.h"
#include "web/fixed_step.h"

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

}  // namespace
