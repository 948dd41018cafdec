// The classic game as the session plays it: chosen by the options' line or from the settings, it
// is the game without waves (its own heads-up display, no extra ship, no wave banner over it), its
// recordings say so, its games are kept apart from the arcade game's, and a game under way keeps
// the kind it started as.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "records/replay.h"
#include "render/canvas.h"
#include "session/run/screen_phase.h"
#include "session/session.h"
#include "tests/support/session_probe.h"
#include "tests/support/session_stepper.h"

namespace {

constexpr int32_t keyUp = 82;  // SDL's arrows up and down
constexpr int32_t keyDown = 81;
constexpr int32_t width = 800;
constexpr int32_t height = 600;
constexpr uint32_t white = 0xFFFFFF;
constexpr int32_t gameHudMargin = 2;  // where the game prints its own "Lives: "
constexpr int32_t hudRows = 24;       // the session's display stays above this row
constexpr uint32_t untouched = 0xFF123456;

struct ClassicSession : SessionStepper {
    explicit ClassicSession(bool classic, bool record = false)
        : SessionStepper(setupOf(classic, record)) {
        frames(1);
    }
    static SessionSetup setupOf(bool classic, bool record) {
        SessionSetup setup = testSetup(record);
        setup.options.classic = classic;
        return setup;
    }
    void startPlay() {
        tap(scancodeReturn);
        frames(30);
        ASSERT_EQ(phaseOf(game()), ScreenPhase::Play);
    }
    // The session's overlays over a frame of one colour: how many pixels they change in rows
    // [top, bottom).
    int drawnOver(int32_t top, int32_t bottom) {
        std::vector<uint32_t> frame(static_cast<size_t>(width) * height, untouched);
        session.draw(frame.data(), width, height, width);
        int changed = 0;
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = 0; x < width; ++x) changed += frame[y * width + x] != untouched;
        }
        return changed;
    }
};

// Whether the game's screen shows text in white where print would put it.
bool showsText(const Canvas& screen, const char* text, int32_t x, int32_t y) {
    Canvas expected(width, height);
    expected.clear(0);
    expected.print(text, x, y, white);
    int lit = 0;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            if ((expected.pixels[row * expected.pitch + column] & white) != white) continue;
            ++lit;
            if ((screen.pixels[row * screen.pitch + column] & white) != white) return false;
        }
    }
    return lit > 0;
}

// Side by side: the same start, the arcade game and the classic one.
TEST(ClassicGameTest, TheClassicGameIsTheGameWithoutWaves) {
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic" : "arcade");
        ClassicSession s(classic, true);
        EXPECT_EQ(s.game().wavesEnabled, !classic);
        s.startPlay();
        EXPECT_EQ(s.in.finishedRecording().wavesEnabled, !classic);
        // The game prints its own display; the session draws its own over the arcade game only.
        EXPECT_EQ(showsText(s.in.program.screen, "Lives: ", gameHudMargin, gameHudMargin), classic);
        EXPECT_EQ(showsText(s.in.program.screen, "Score: ", width / 2, gameHudMargin), classic);
        EXPECT_EQ(s.drawnOver(0, hudRows) > 0, !classic);
        // Past the first extra ship's score: the arcade game gives a ship, the classic one none.
        const int32_t lives = s.game().player->lives();
        s.game().player->score = Game::firstExtraLife + 10;
        s.frames(2);
        EXPECT_EQ(s.game().player->lives(), classic ? lives : lives + 1);
        // No banner nor anything else of the session is drawn over the classic game's play.
        if (classic) {
            EXPECT_EQ(s.drawnOver(0, height), 0);
        }
    }
}

// The options' line chooses the game for the next game: on the title at once, with the scores
// shown and kept as that game's; a game under way keeps its kind, and says why.
TEST(ClassicGameTest, TheOptionsLineChoosesTheNextGame) {
    ClassicSession s(false);
    s.tap(keyDown);
    s.tap(scancodeReturn);  // the options, on "difficulty"
    s.frames(1);
    s.tap(keyDown);
    ASSERT_EQ(s.in.menu.chosenItem(), MenuItem::Classic);
    s.tap(scancodeReturn);
    EXPECT_TRUE(s.in.options.classic);
    EXPECT_FALSE(s.game().wavesEnabled);
    EXPECT_TRUE(s.in.scores.classic);
    s.tap(scancodeRight);  // a toggle: Left and Right flip it too
    EXPECT_FALSE(s.in.options.classic);
    EXPECT_TRUE(s.game().wavesEnabled);
    s.tap(scancodeLeft);
    s.tap(scancodeEscape);  // leaving the options keeps the choice
    s.frames(1);
    EXPECT_TRUE(s.session.frame().keep);
    EXPECT_TRUE(s.session.frame().choices.options.classic);

    s.tap(keyUp);  // from "options" to "start"
    s.startPlay();
    ASSERT_FALSE(s.game().wavesEnabled);
    s.tap(scancodeP);
    s.tap(keyDown);
    s.tap(scancodeReturn);  // the options over the pause
    s.tap(keyDown);
    ASSERT_EQ(s.in.menu.chosenItem(), MenuItem::Classic);
    s.tap(scancodeReturn);
    EXPECT_TRUE(s.in.options.classic) << "a game under way keeps its kind";
    EXPECT_FALSE(s.game().wavesEnabled);
    char line[MenuOverlay::lineCapacity];
    s.in.menuOverlay.describe(menuLineOf(MenuItem::Classic), line, sizeof line);
    EXPECT_STREQ(line, "classic: on (change it on the title)");
}

// A finished game goes into its own game's ten best: the classic game's never push the arcade
// game's out, and the other way round.
TEST(ClassicGameTest, EachGamesScoresAreKeptApart) {
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic" : "arcade");
        ClassicSession s(classic);
        for (int i = 0; i < 10; ++i) {
            ScoreEntry better{900, "normal", "2026-12-12T19:03:44", 1, "X", !classic};
            s.in.scores.table.add(better);
        }
        s.startPlay();
        s.game().player->score = 10;
        s.game().player->livesLeft = 0;
        s.frames(3);
        ASSERT_EQ(phaseOf(s.game()), ScreenPhase::GameOver);
        ASSERT_GE(s.in.scores.markedPlace, 0) << "first of its own game's ten";
        const ScoreEntry& kept = s.in.scores.table.entries[s.in.scores.markedPlace];
        EXPECT_EQ(kept.score, 10);
        EXPECT_EQ(kept.classic, classic);
        EXPECT_EQ(s.in.scores.table.countOf(!classic), 10u);
        EXPECT_TRUE(s.in.nameEntry.active) << "its name is asked for";
    }
}

// A recording is shown as it was played, whatever the player's choice.
TEST(ClassicGameTest, ARecordingShownKeepsItsOwnGame) {
    for (const bool waves : {false, true}) {
        Replay replay;
        replay.seed = ProgramGame::defaultSeed;
        replay.pace = 1.0f;
        replay.wavesEnabled = waves;
        SessionSetup setup = testSetup(false, &replay);
        setup.options.classic = waves;  // the other game
        Session session(setup);
        SessionProbe in(session);
        EXPECT_EQ(in.program.game.wavesEnabled, waves);
    }
}

}  // namespace
