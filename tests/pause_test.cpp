// Pausing play: which keys pause and resume on which screen and which reach the game meanwhile;
// the loss of the window's focus; a paused run that stands still bit for bit and, resumed, plays
// on and records exactly as a run that never paused; and the overlay drawn over the frame.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "platform/random.h"
#include "records/replay.h"
#include "render/canvas.h"
#include "session/overlays/pause_overlay.h"
#include "session/run/frame_clock.h"
#include "session/run/game_run.h"
#include "session/run/pause_control.h"
#include "session/run/replay_player.h"
#include "session/run/screen_phase.h"
#include "session/session.h"
#include "tests/support/session_probe.h"

namespace {

constexpr int32_t keyP = SDL_SCANCODE_P;
constexpr int32_t keyPause = SDL_SCANCODE_PAUSE;
constexpr int32_t keyDown = SDL_SCANCODE_DOWN;  // moves in the pause menu

TEST(PauseControlTest, KeysToggleOnlyDuringPlayAndPausedGamesGetNoPresses) {
    const struct {
        ScreenPhase phase;
        bool pausedBefore;
        bool down;  // false: a release
        int32_t scancode;
        bool pausedAfter;
        bool keptFromGame;
    } cases[] = {
        // The pause keys toggle during play and never reach the game.
        {ScreenPhase::Play, false, true, keyP, true, true},
        {ScreenPhase::Play, false, true, keyPause, true, true},
        {ScreenPhase::Play, true, true, keyP, false, true},
        {ScreenPhase::Play, true, true, keyPause, false, true},
        {ScreenPhase::Play, true, false, keyP, true, true},
        {ScreenPhase::Play, false, false, keyPause, false, true},
        // Not on the title or "Game Over" screens.
        {ScreenPhase::Title, false, true, keyP, false, true},
        {ScreenPhase::Title, false, true, keyPause, false, true},
        {ScreenPhase::GameOver, false, true, keyP, false, true},
        {ScreenPhase::GameOver, false, true, keyPause, false, true},
        // A pause always ends with the key, whatever the phase reads.
        {ScreenPhase::GameOver, true, true, keyP, false, true},
        // Play as usual while running.
        {ScreenPhase::Play, false, true, scancodeLeft, false, false},
        {ScreenPhase::Play, false, false, scancodeSpace, false, false},
        {ScreenPhase::Title, false, true, scancodeReturn, false, false},
        // While paused no press reaches the game, Return (which brings a lost ship back) included.
        {ScreenPhase::Play, true, true, scancodeLeft, true, true},
        {ScreenPhase::Play, true, true, scancodeReturn, true, true},
        {ScreenPhase::Play, true, true, scancodeSpace, true, true},
        {ScreenPhase::Play, true, true, scancodeM, true, true},
        // Releases do, but Space's, which would fire.
        {ScreenPhase::Play, true, false, scancodeLeft, true, false},
        {ScreenPhase::Play, true, false, scancodeRight, true, false},
        {ScreenPhase::Play, true, false, scancodeReturn, true, false},
        {ScreenPhase::Play, true, false, scancodeSpace, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "phase " << static_cast<int>(c.phase) << ", paused " << c.pausedBefore
                     << ", " << (c.down ? "press " : "release ") << c.scancode);
        PauseControl pause;
        pause.paused = c.pausedBefore;
        const bool kept = c.down ? pause.keyDown(c.scancode, c.phase) : pause.keyUp(c.scancode);
        EXPECT_EQ(kept, c.keptFromGame);
        EXPECT_EQ(pause.paused, c.pausedAfter);
    }
}

// A held key repeats its press; only a press after a release toggles again. P and Pause are
// separate keys.
TEST(PauseControlTest, AHeldPauseKeyTogglesOnce) {
    PauseControl pause;
    const struct {
        bool down;
        int32_t scancode;
        bool pausedAfter;
    } steps[] = {
        {true, keyP, true},      {true, keyP, true},      {true, keyP, true},
        {true, keyPause, false}, {true, keyPause, false}, {false, keyP, false},
        {true, keyP, true},      {false, keyPause, true}, {true, keyPause, false},
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        if (s.down) {
            pause.keyDown(s.scancode, ScreenPhase::Play);
        } else {
            pause.keyUp(s.scancode);
        }
        EXPECT_EQ(pause.paused, s.pausedAfter);
    }
}

TEST(PauseControlTest, LosingTheFocusPausesPlayOnly) {
    const struct {
        ScreenPhase phase;
        bool pausedBefore;
        bool pausedAfter;
    } cases[] = {
        {ScreenPhase::Title, false, false},
        {ScreenPhase::Play, false, true},
        {ScreenPhase::Play, true, true},  // a second loss does not resume
        {ScreenPhase::GameOver, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.phase));
        PauseControl pause;
        pause.paused = c.pausedBefore;
        pause.focusLost(c.phase);
        EXPECT_EQ(pause.paused, c.pausedAfter);
    }
}

// A session as the program runs it, recorded, at the normal pace (so that the ship lives to
// fire), with its frames timed by a counter that steps one frame at a time.
struct PausableRun {
    static constexpr int64_t counterFrequency = 60000;
    static constexpr int64_t countsPerFrame = 1000;  // 60 frames a second

    Session session{testSetup(true, nullptr, counterFrequency)};
    SessionProbe in{session};
    Game& game = in.program.game;
    Replay& recording = in.recording;
    GameRun& run = in.run;
    PauseControl& pause = in.pause;
    int64_t counter = 0;

    void frame() {
        session.step(counter);
        counter += countsPerFrame;
    }
    void press(int32_t scancode) { session.input(InputEvent::keyDown(scancode)); }
    void release(int32_t scancode) { session.input(InputEvent::keyUp(scancode)); }
    std::vector<uint32_t> pixels() const {
        const Canvas& screen = in.program.screen;
        return std::vector<uint32_t>(screen.pixels, screen.pixels + 800 * 600);
    }
};

// Played once with a pause of 120 frames in the middle, while which the held Left is let go and
// other keys are pressed, and once straight through with only what the pause lets reach the game:
// the two games, their screens, their recordings and the random numbers that follow are the same,
// and the paused game stood still throughout.
TEST(PauseRunTest, APausedRunStandsStillAndResumesAsIfNeverPaused) {
    constexpr int pauseAt = 150;
    constexpr int pausedFrames = 120;
    constexpr int framesAfter = 150;
    auto beforePause = [](PausableRun& r) {
        for (int f = 0; f < pauseAt; ++f) {
            r.frame();
            if (f == 30) {
                r.press(scancodeReturn);
                r.release(scancodeReturn);
            }
            if (f == 90) r.press(scancodeLeft);
            if (f % 25 == 0) r.release(scancodeSpace);
        }
    };
    auto afterPause = [](PausableRun& r) {
        for (int f = 0; f < framesAfter; ++f) {
            r.frame();
            if (f % 25 == 10) r.release(scancodeSpace);
            if (f == 80) r.press(scancodeRight);
        }
    };

    PausableRun paused;
    beforePause(paused);
    ASSERT_EQ(phaseOf(paused.game), ScreenPhase::Play);
    const PlayerShip& ship = *paused.game.player;
    ASSERT_EQ(ship.dx, -1.0f);
    paused.press(keyP);
    paused.release(keyP);
    ASSERT_TRUE(paused.pause.paused);
    const std::vector<uint32_t> still = paused.pixels();
    const float stillX = ship.x;
    const int32_t stillScore = ship.score;
    const size_t recordedFrames = paused.recording.frames.size();
    const size_t recordedEvents = paused.recording.events.size();
    for (int f = 0; f < pausedFrames; ++f) {
        paused.frame();
        if (f == 10) paused.release(scancodeLeft);   // reaches the game
        if (f == 20) paused.release(scancodeSpace);  // would fire: kept back
        if (f == 30) paused.press(scancodeRight);    // the pause menu's, and so is its release
        if (f == 40) paused.release(scancodeRight);
        if (f == 50) paused.press(keyDown);  // moves in the pause menu, kept back
    }
    EXPECT_TRUE(paused.pixels() == still);
    EXPECT_EQ(ship.x, stillX);
    EXPECT_EQ(ship.dx, 0.0f);
    EXPECT_EQ(ship.score, stillScore);
    EXPECT_EQ(paused.recording.frames.size(), recordedFrames);
    EXPECT_EQ(paused.recording.events.size(), recordedEvents + 1);  // Left's release let through
    paused.press(keyP);
    paused.release(keyP);
    ASSERT_FALSE(paused.pause.paused);
    // The ship does not run on with the key let go during the pause.
    for (int f = 0; f < 10; ++f) paused.frame();
    EXPECT_EQ(ship.x, stillX);
    // The first tick after the pause was timed as one frame, not as the whole pause.
    EXPECT_FLOAT_EQ(paused.recording.frames[recordedFrames].deltaMs, 1000.0f / 60.0f);
    afterPause(paused);

    // The generator is shared: its next draws are taken before the second run seeds it again.
    std::vector<int> drawsPaused, drawsStraight;
    for (int i = 0; i < 8; ++i) drawsPaused.push_back(nextRandom());

    PausableRun straight;
    beforePause(straight);
    straight.release(scancodeLeft);
    for (int f = 0; f < 10; ++f) straight.frame();
    afterPause(straight);
    for (int i = 0; i < 8; ++i) drawsStraight.push_back(nextRandom());

    EXPECT_EQ(drawsPaused, drawsStraight);
    EXPECT_EQ(paused.run.frames, straight.run.frames);
    EXPECT_EQ(paused.run.playFrames, straight.run.playFrames);
    EXPECT_EQ(paused.game.player->x, straight.game.player->x);
    EXPECT_EQ(paused.game.player->score, straight.game.player->score);
    EXPECT_EQ(paused.game.player->lives(), straight.game.player->lives());
    EXPECT_TRUE(paused.pixels() == straight.pixels());
    EXPECT_TRUE(paused.recording.serialise() == straight.recording.serialise());

    // The recording with the pause in it plays back to the very screen the paused run ended on.
    Replay read;
    std::string error;
    ASSERT_TRUE(read.parse(paused.recording.serialise(), &error)) << error;
    ASSERT_GE(read.checksums.size(), 5u);
    Session shown(testSetup(false, &read, 1));
    while (!shown.frame().finished) shown.step(0);
    EXPECT_EQ(shown.frame().divergedAt, 0);
    const Canvas& screen = *shown.frame().screen;
    EXPECT_TRUE(std::vector<uint32_t>(screen.pixels, screen.pixels + 800 * 600) == paused.pixels());
}

// The built-in text's dots of the word, top row first, as the player reads them.
const char* const wordGlyphs[6][5] = {
    {"oooo:", "o:::o", "oooo:", "o::::", "o::::"},  // p
    {":ooo:", "o:::o", "ooooo", "o:::o", "o:::o"},  // a
    {"o:::o", "o:::o", "o:::o", "o:::o", ":oooo"},  // u
    {":oooo", "o::::", ":ooo:", "::::o", "oooo:"},  // s
    {"ooooo", "o::::", "oooo:", "o::::", "ooooo"},  // e
    {"oooo:", "o:::o", "o:::o", "o:::o", "oooo:"},  // d
};

uint32_t halved(uint32_t p) {
    return (p & 0xFF000000u) | (((p >> 16 & 0xFFu) / 2) << 16) | (((p >> 8 & 0xFFu) / 2) << 8) |
           ((p & 0xFFu) / 2);
}

// A frame with a pitch wider than its width and guard rows above and below, filled with a
// different value at every pixel (top byte included).
struct GuardedFrame {
    int32_t width, height, pitch;
    std::vector<uint32_t> words;
    GuardedFrame(int32_t width, int32_t height)
        : width(width),
          height(height),
          pitch(width + 7),
          words(static_cast<size_t>(pitch) * (height + 2)) {
        for (size_t i = 0; i < words.size(); ++i) {
            words[i] = static_cast<uint32_t>(i * 2654435761u) | 0x80000000u;
        }
    }
    uint32_t* frame() { return words.data() + pitch; }
    bool inside(size_t i) const {
        const int64_t row = static_cast<int64_t>(i) / pitch - 1;
        const int64_t column = static_cast<int64_t>(i) % pitch;
        return row >= 0 && row < height && column < width;
    }
};

// What the word looks like at (x, y) of the frame, given its top-left corner: the text's colour
// on a dot, black (the shadow) under one, else nothing of the word (-1).
int64_t wordPixel(int32_t x, int32_t y, int32_t left, int32_t top) {
    const int32_t size = PauseOverlay::dotSize;
    if (x < left || y < top || x >= left + 36 * size || y >= top + 6 * size) return -1;
    const int32_t column = (x - left) / size, row = (y - top) / size;
    const int32_t letter = column / 6, k = column % 6;
    if (k == 5) return -1;
    auto dot = [&](int32_t r) { return r >= 0 && r < 5 && wordGlyphs[letter][r][k] == 'o'; };
    if (dot(row)) return PauseOverlay::textColour;
    if (dot(row - 1)) return 0;
    return -1;
}

// Every pixel of the frame is dimmed to half, but for the large word (checked dot by dot where
// the frame holds it) and the hint's line; nothing outside the frame is touched. Frames smaller
// than the word clip it.
TEST(PauseOverlayTest, DimsTheFrameAndDrawsTheWordInTheMiddle) {
    const struct { int32_t width, height; } sizes[] = {{800, 600}, {101, 17}, {1, 1}};
    PauseOverlay overlay;
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        GuardedFrame frame(s.width, s.height);
        const std::vector<uint32_t> before = frame.words;
        overlay.draw(frame.frame(), s.width, s.height, frame.pitch);
        const int32_t left = PauseOverlay::wordLeft(s.width);
        const int32_t top = PauseOverlay::wordTop(s.height);
        const int32_t hintTop = PauseOverlay::hintTop(s.height);
        int wordDots = 0, hintDots = 0, hintLeft = s.width, hintRight = -1;
        for (size_t i = 0; i < frame.words.size(); ++i) {
            if (!frame.inside(i)) {
                ASSERT_EQ(frame.words[i], before[i]) << "outside the frame, word " << i;
                continue;
            }
            const int32_t x = static_cast<int32_t>(i % frame.pitch);
            const int32_t y = static_cast<int32_t>(i / frame.pitch) - 1;
            const uint32_t seen = frame.words[i];
            const int64_t word = wordPixel(x, y, left, top);
            if (word >= 0) {
                ASSERT_EQ(seen, static_cast<uint32_t>(word)) << x << ", " << y;
                wordDots += word != 0;
            } else if (y >= hintTop && y < hintTop + 6 && seen != halved(before[i])) {
                ASSERT_TRUE(seen == PauseOverlay::textColour || seen == 0) << x << ", " << y;
                if (seen == PauseOverlay::textColour) {
                    ++hintDots;
                    hintLeft = std::min(hintLeft, x);
                    hintRight = std::max(hintRight, x);
                }
            } else {
                ASSERT_EQ(seen, halved(before[i])) << x << ", " << y;
            }
        }
        if (s.width == 800) {
            int dots = 0;
            for (const auto& glyph : wordGlyphs) {
                for (const char* row : glyph)
                    dots += static_cast<int>(std::count(row, row + 5, 'o'));
            }
            EXPECT_EQ(wordDots, dots * PauseOverlay::dotSize * PauseOverlay::dotSize);
            EXPECT_EQ(top, 288);
            EXPECT_GT(hintDots, 50);
            // Centred across: as much room on either side, to the cell's blank column.
            EXPECT_LE(std::abs(hintLeft - (s.width - 1 - hintRight)), 2);
        }
    }
}

}  // namespace
