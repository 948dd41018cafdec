// The session as a front end drives it, frame by frame and with no window: how soon a key shows,
// where each key goes on each screen, muting, a recorded session shown again to the same screen,
// and the overlays drawn over the finished frame and never into it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "records/replay.h"
#include "session/contract/pad_button.h"
#include "session/run/screen_phase.h"
#include "session/session.h"
#include "tests/support/session_probe.h"
#include "tests/support/session_stepper.h"

namespace {

constexpr int64_t counterFrequency = 60;  // the counter steps one frame at a time

// A session and its counter, stepped a frame at a time.
struct SteppedSession : SessionStepper {
    explicit SteppedSession(bool record = false, const Replay* shown = nullptr)
        : SessionStepper(testSetup(record, shown, counterFrequency)) {}
    // From the title into play, the formation flown in.
    void startPlay() {
        frames(1);
        tap(scancodeReturn);
        frames(30);
        ASSERT_EQ(phaseOf(game()), ScreenPhase::Play);
    }
    std::vector<uint32_t> pixels() const {
        const Canvas& screen = in.program.screen;
        return std::vector<uint32_t>(screen.pixels, screen.pixels + screen.pitch * screen.height);
    }
};

// Input is routed before the tick, so the frame after a press already shows it.
TEST(SessionTest, APressedKeyMovesTheShipOnTheNextFrame) {
    SteppedSession s;
    s.startPlay();
    const float before = s.game().player->x;
    s.session.input(InputEvent::keyDown(scancodeLeft));
    s.frames(1);
    EXPECT_LT(s.game().player->x, before);
}

TEST(SessionTest, KeysGoWhereTheScreenSendsThem) {
    // On the title screen 1 to 4 choose the difficulty and Return starts.
    {
        SteppedSession s;
        s.frames(1);
        s.tap(scancode1 + 2);
        EXPECT_EQ(s.in.difficulty.chosen, Difficulty::Hard);
        EXPECT_EQ(s.game().alienPace, difficultyPace(Difficulty::Hard));
        s.tap(scancodeP);
        EXPECT_FALSE(s.in.pause.paused) << "no pause on the title";
        s.tap(scancodeReturn);
        EXPECT_TRUE(s.game().started);
    }
    // During play the difficulty keys are the game's alone; P pauses and the game stands still;
    // P again resumes.
    {
        SteppedSession s;
        s.startPlay();
        s.tap(scancode1);
        EXPECT_EQ(s.in.difficulty.chosen, Difficulty::Normal);
        s.tap(scancodeP);
        ASSERT_TRUE(s.in.pause.paused);
        const std::vector<uint32_t> still = s.pixels();
        const uint64_t ticks = s.in.run.frames;
        s.session.input(InputEvent::keyDown(scancodeLeft));  // kept from the paused game
        s.frames(20);
        EXPECT_TRUE(s.pixels() == still);
        EXPECT_EQ(s.in.run.frames, ticks);
        EXPECT_EQ(s.game().player->dx, 0.0f);
        s.tap(scancodePause);
        EXPECT_FALSE(s.in.pause.paused);
        s.frames(1);
        EXPECT_EQ(s.in.run.frames, ticks + 1);
    }
    // Losing the focus pauses play, not the title.
    {
        SteppedSession s;
        s.frames(1);
        s.session.input(InputEvent::focusLost());
        EXPECT_FALSE(s.in.pause.paused);
        s.startPlay();
        s.session.input(InputEvent::focusLost());
        EXPECT_TRUE(s.in.pause.paused);
    }
    // Keys before the first tick find no game to take them.
    {
        SteppedSession s;
        s.tap(scancodeReturn);
        s.frames(1);
        EXPECT_FALSE(s.game().started);
    }
}

// Every game that ends is kept, the one restarted by a Return pressed in the very frame it was
// lost included. A game shown its "Game Over" asks for a name first, which the first Return
// confirms; the one restarted at once is kept under the name offered.
TEST(SessionTest, EveryFinishedGameReachesTheScoreTable) {
    const struct {
        const char* name;
        int framesShown;  // ticks of "Game Over" before Return
    } cases[] = {{"shown", 30}, {"shown once", 1}, {"restarted before shown", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SteppedSession s;
        s.startPlay();
        s.game().player->score = 1230;
        s.game().player->livesLeft = 0;  // as the tick that loses the last ship leaves it
        s.in.playerName = "ANN";
        s.frames(c.framesShown);
        EXPECT_EQ(s.in.nameEntry.active, c.framesShown > 0);
        if (c.framesShown > 0) {
            s.tap(scancodeReturn);
            s.frames(1);
        }
        s.tap(scancodeReturn);
        s.frames(2);
        EXPECT_EQ(phaseOf(s.game()), ScreenPhase::Play) << "restarted";
        ASSERT_EQ(s.in.scores.table.entries.size(), 1u);
        EXPECT_EQ(s.in.scores.table.entries[0].score, 1230);
        EXPECT_EQ(s.in.scores.table.entries[0].name, "ANN");
    }
}

// A game that enters the table asks for a name on "Game Over": the keys name the entry and never
// reach the game (a Return that confirms does not restart), the name confirmed is the one the
// front end keeps and the one offered next time; Escape keeps the name offered. A game that
// does not enter the table asks nothing.
TEST(SessionTest, AGameEnteringTheTableIsNamed) {
    SteppedSession s;
    s.in.playerName = "ANN";
    s.startPlay();
    const auto loseWith = [&s](int64_t score) {
        s.game().player->score = static_cast<int32_t>(score);
        s.game().player->livesLeft = 0;
        s.frames(3);
        ASSERT_EQ(phaseOf(s.game()), ScreenPhase::GameOver);
    };
    loseWith(500);
    ASSERT_TRUE(s.in.nameEntry.active);
    EXPECT_EQ(s.session.mode(), SessionMode::Naming);
    EXPECT_EQ(s.in.nameEntry.name, "ANN");
    s.tap(scancodeA + 1);  // B
    s.tap(scancodeUp);     // the cursor is on the second character now: N to O
    s.tap(scancodeRight);
    s.tap(scancodeA + 1);
    s.tap(scancodeReturn);
    s.frames(3);
    EXPECT_EQ(phaseOf(s.game()), ScreenPhase::GameOver) << "the Return that names does not restart";
    EXPECT_FALSE(s.in.nameEntry.active);
    EXPECT_EQ(s.session.mode(), SessionMode::GameOver);
    EXPECT_EQ(s.in.scores.table.entries[0].name, "BOB");
    EXPECT_EQ(s.in.nameEntered(), "BOB");

    s.tap(scancodeReturn);
    s.frames(30);
    loseWith(400);
    ASSERT_TRUE(s.in.nameEntry.active);
    EXPECT_EQ(s.in.nameEntry.name, "BOB") << "the last name is offered";
    s.tap(scancodeA + 25);
    s.tap(scancodeEscape);
    EXPECT_FALSE(s.in.nameEntry.active);
    ASSERT_EQ(s.in.scores.table.entries.size(), 2u);
    EXPECT_EQ(s.in.scores.table.entries[1].name, "BOB");

    // Ten better games fill the table: the next one is not asked for a name.
    for (int i = 0; i < 10; ++i)
        s.in.scores.table.add({900, "normal", "2026-01-01T00:00:00", 1, "X"});
    s.tap(scancodeReturn);
    s.frames(30);
    loseWith(10);
    EXPECT_FALSE(s.in.nameEntry.active);
    EXPECT_EQ(s.in.scores.markedPlace, -1);
}

// After twenty idle seconds on the title the demonstration plays in place of the title, silent
// and unscored; any key brings the title back where it was, and the count starts again; Return
// starts a game at once; the demonstration's end brings the title back too.
TEST(SessionTest, TheTitlePlaysTheDemonstrationWhenIdle) {
    SteppedSession played(true);
    played.startPlay();
    played.session.input(InputEvent::keyDown(scancodeLeft));
    for (int f = 0; f < 300; ++f) {
        played.frames(1);
        if (f % 20 == 0) played.tap(scancodeSpace);
    }
    const Replay demo = played.in.finishedRecording();

    SteppedSession s;
    s.in.attract.use(demo);
    const int idleFrames = static_cast<int>(AttractMode::idleSeconds * counterFrequency);
    s.frames(idleFrames);  // the first frame starts the count
    EXPECT_FALSE(s.in.attract.showing());
    const std::vector<uint32_t> title = s.pixels();
    const uint64_t titleTicks = s.in.run.frames;
    s.frames(1);
    ASSERT_TRUE(s.in.attract.showing()) << "shown after twenty idle seconds";
    EXPECT_NE(&*s.session.frame().screen, &s.in.program.screen);
    s.frames(200);
    EXPECT_EQ(s.in.program.events.begin(), s.in.program.events.end())
        << "nothing reaches the sound";
    EXPECT_FALSE(s.in.music.cue.playing) << "nor the music";
    const uint16_t hushedAt = s.in.music.cue.serial;
    EXPECT_EQ(s.in.run.frames, titleTicks) << "the title stands still";
    EXPECT_EQ(s.session.mode(), SessionMode::Demonstration);
    EXPECT_EQ(s.in.attract.player->divergedAt, 0u);

    s.tap(scancodeSpace);
    EXPECT_FALSE(s.in.attract.showing()) << "a key brings the title back";
    EXPECT_EQ(&*s.session.frame().screen, &s.in.program.screen);
    EXPECT_EQ(phaseOf(s.game()), ScreenPhase::Title);
    EXPECT_TRUE(s.pixels() == title);
    EXPECT_TRUE(s.in.scores.table.entries.empty()) << "the demonstration is never scored";
    s.frames(1);
    EXPECT_TRUE(s.in.music.cue.playing && s.in.music.cue.song == Song::TitleTheme &&
                s.in.music.cue.serial != hushedAt)
        << "the title theme starts again from its beginning";

    // The count starts again; a key on the title starts it again too.
    s.frames(idleFrames / 2);
    s.tap(scancode1);
    s.frames(idleFrames);
    EXPECT_FALSE(s.in.attract.showing());
    s.frames(1);
    ASSERT_TRUE(s.in.attract.showing());
    // Played to its end, the title comes back.
    while (s.in.attract.showing()) s.frames(1);
    EXPECT_EQ(phaseOf(s.game()), ScreenPhase::Title);
    EXPECT_TRUE(s.in.scores.table.entries.empty());
    s.frames(idleFrames);
    ASSERT_TRUE(s.in.attract.showing());
    s.tap(scancodeReturn);
    EXPECT_FALSE(s.in.attract.showing());
    s.frames(2);
    EXPECT_EQ(phaseOf(s.game()), ScreenPhase::Play) << "Return starts a game at once";
}

// The title's own game goes on after a demonstration exactly as it would have without one: a
// recording made across one replays to the same screen.
TEST(SessionTest, ADemonstrationLeavesTheTitlesGameAsItWas) {
    SteppedSession source(true);
    source.startPlay();
    source.frames(120);
    const Replay demo = source.in.finishedRecording();

    // One after the other: the random sequence is the whole program's.
    const int idleFrames = static_cast<int>(AttractMode::idleSeconds * counterFrequency);
    std::vector<uint32_t> played;
    {
        SteppedSession without;
        without.frames(idleFrames);
        without.tap(scancodeReturn);
        without.frames(300);
        played = without.pixels();
    }
    SteppedSession with;
    with.in.attract.use(demo);
    with.frames(idleFrames + 50);
    ASSERT_TRUE(with.in.attract.showing());
    with.tap(scancodeRight);
    with.tap(scancodeReturn);
    with.frames(300);
    EXPECT_TRUE(with.pixels() == played);
}

TEST(SessionTest, MTogglesMutingOncePerPressOnAnyScreen) {
    SteppedSession s;
    s.session.input(InputEvent::keyDown(scancodeM));
    EXPECT_TRUE(s.in.muted());
    s.session.input(InputEvent::keyDown(scancodeM));  // a held key repeats its press
    EXPECT_TRUE(s.in.muted());
    s.session.input(InputEvent::keyUp(scancodeM));
    s.session.input(InputEvent::keyDown(scancodeReturn));
    EXPECT_TRUE(s.in.muted());
    s.session.input(InputEvent::keyDown(scancodeM));
    EXPECT_FALSE(s.in.muted());
}

// A recorded session, shown again by another, ends on the very screen the player saw, with no
// checksum differing; while it is shown the player's keys do not reach it, and P pauses it.
TEST(SessionTest, ARecordedSessionIsShownAgainToTheSameScreen) {
    SteppedSession played(true);
    played.startPlay();
    played.session.input(InputEvent::keyDown(scancodeLeft));
    for (int f = 0; f < 400; ++f) {
        played.frames(1);
        if (f % 30 == 0) played.tap(scancodeSpace);
        if (f == 200) played.session.input(InputEvent::keyUp(scancodeLeft));
    }
    const Replay recording = played.in.finishedRecording();
    ASSERT_GE(recording.checksums.size(), 6u);

    SteppedSession shown(false, &recording);
    shown.frames(100);
    shown.tap(scancodeRight);  // the player's keys do not reach a shown game
    shown.tap(scancodeP);
    ASSERT_TRUE(shown.in.pause.paused) << "a shown replay pauses on any screen";
    const size_t pausedAt = shown.in.player.nextFrame;
    shown.frames(10);
    EXPECT_EQ(shown.in.player.nextFrame, pausedAt);
    shown.tap(scancodeP);
    while (!shown.session.frame().finished) shown.frames(1);
    EXPECT_EQ(shown.in.player.divergedAt, 0u);
    EXPECT_TRUE(shown.pixels() == played.pixels());
}

// The overlays go over a copy of the frame on its way out: the game's own screen is untouched.
// On the title the difficulty line is drawn; while paused the whole frame is dimmed.
TEST(SessionTest, OverlaysDrawOverACopyNeverIntoTheGame) {
    SteppedSession s;
    s.frames(2);
    const std::vector<uint32_t> frame = s.pixels();
    std::vector<uint32_t> copy = frame;
    const Canvas& screen = s.in.program.screen;
    s.session.draw(copy.data(), screen.width, screen.height, screen.pitch);
    EXPECT_TRUE(s.pixels() == frame);
    EXPECT_FALSE(copy == frame) << "the difficulty line is drawn on the title";

    s.tap(scancodeReturn);
    s.frames(30);
    s.tap(scancodeP);
    const std::vector<uint32_t> paused = s.pixels();
    copy = paused;
    s.session.draw(copy.data(), screen.width, screen.height, screen.pitch);
    EXPECT_TRUE(s.pixels() == paused);
    // A corner far from the texts is dimmed to half.
    EXPECT_EQ(copy[0] & 0x00FFFFFFu, (paused[0] >> 1) & 0x007F7F7Fu);
}

}  // namespace
