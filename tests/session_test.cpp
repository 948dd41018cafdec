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
#include "session/screen_phase.h"
#include "session/session.h"

namespace {

constexpr int64_t counterFrequency = 60;  // the counter steps one frame at a time

// A session and its counter, stepped a frame at a time.
struct SteppedSession {
    Session session;
    int64_t counter = 0;

    explicit SteppedSession(bool record = false, const Replay* shown = nullptr)
        : session(Difficulty::Normal, record, shown, false, counterFrequency) {
        session.recording.programVersion = "test";
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) session.step(counter++);
    }
    void tap(int32_t scancode) {
        session.keyDown(scancode);
        session.keyUp(scancode);
    }
    Game& game() { return session.program.game; }
    // From the title into play, the formation flown in.
    void startPlay() {
        frames(1);
        tap(scancodeReturn);
        frames(30);
        ASSERT_EQ(phaseOf(game()), ScreenPhase::Play);
    }
    std::vector<uint32_t> pixels() const {
        const Canvas& screen = session.program.screen;
        return std::vector<uint32_t>(screen.pixels, screen.pixels + screen.pitch * screen.height);
    }
};

// Input is routed before the tick, so the frame after a press already shows it.
TEST(SessionTest, APressedKeyMovesTheShipOnTheNextFrame) {
    SteppedSession s;
    s.startPlay();
    const float before = s.game().player->x;
    s.session.keyDown(scancodeLeft);
    s.frames(1);
    EXPECT_LT(s.game().player->x, before);
}

TEST(SessionTest, KeysGoWhereTheScreenSendsThem) {
    // On the title screen 1 to 4 choose the difficulty and Return starts.
    {
        SteppedSession s;
        s.frames(1);
        s.tap(scancode1 + 2);
        EXPECT_EQ(s.session.difficulty.chosen, Difficulty::Hard);
        EXPECT_EQ(s.game().alienPace, difficultyPace(Difficulty::Hard));
        s.tap(scancodeP);
        EXPECT_FALSE(s.session.pause.paused) << "no pause on the title";
        s.tap(scancodeReturn);
        EXPECT_TRUE(s.game().started);
    }
    // During play the difficulty keys are the game's alone; P pauses and the game stands still;
    // P again resumes.
    {
        SteppedSession s;
        s.startPlay();
        s.tap(scancode1);
        EXPECT_EQ(s.session.difficulty.chosen, Difficulty::Normal);
        s.tap(scancodeP);
        ASSERT_TRUE(s.session.pause.paused);
        const std::vector<uint32_t> still = s.pixels();
        const uint64_t ticks = s.session.run.frames;
        s.session.keyDown(scancodeLeft);  // kept from the paused game
        s.frames(20);
        EXPECT_TRUE(s.pixels() == still);
        EXPECT_EQ(s.session.run.frames, ticks);
        EXPECT_EQ(s.game().player->dx, 0.0f);
        s.tap(scancodePause);
        EXPECT_FALSE(s.session.pause.paused);
        s.frames(1);
        EXPECT_EQ(s.session.run.frames, ticks + 1);
    }
    // Losing the focus pauses play, not the title.
    {
        SteppedSession s;
        s.frames(1);
        s.session.focusLost();
        EXPECT_FALSE(s.session.pause.paused);
        s.startPlay();
        s.session.focusLost();
        EXPECT_TRUE(s.session.pause.paused);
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
        s.session.playerName = "ANN";
        s.frames(c.framesShown);
        EXPECT_EQ(s.session.nameEntry.active, c.framesShown > 0);
        if (c.framesShown > 0) {
            s.tap(scancodeReturn);
            s.frames(1);
        }
        s.tap(scancodeReturn);
        s.frames(2);
        EXPECT_EQ(phaseOf(s.game()), ScreenPhase::Play) << "restarted";
        ASSERT_EQ(s.session.scores.table.entries.size(), 1u);
        EXPECT_EQ(s.session.scores.table.entries[0].score, 1230);
        EXPECT_EQ(s.session.scores.table.entries[0].name, "ANN");
    }
}

// A game that enters the table asks for a name on "Game Over": the keys name the entry and never
// reach the game (a Return that confirms does not restart), the name confirmed is the one the
// front end keeps and the one offered next time; Escape keeps the name offered. A game that
// does not enter the table asks nothing.
TEST(SessionTest, AGameEnteringTheTableIsNamed) {
    SteppedSession s;
    s.session.playerName = "ANN";
    s.startPlay();
    const auto loseWith = [&s](int64_t score) {
        s.game().player->score = static_cast<int32_t>(score);
        s.game().player->livesLeft = 0;
        s.frames(3);
        ASSERT_EQ(phaseOf(s.game()), ScreenPhase::GameOver);
    };
    loseWith(500);
    ASSERT_TRUE(s.session.nameEntry.active);
    EXPECT_TRUE(s.session.takesEscape());
    EXPECT_EQ(s.session.nameEntry.name, "ANN");
    s.tap(scancodeA + 1);  // B
    s.tap(scancodeUp);     // the cursor is on the second character now: N to O
    s.tap(scancodeRight);
    s.tap(scancodeA + 1);
    s.tap(scancodeReturn);
    s.frames(3);
    EXPECT_EQ(phaseOf(s.game()), ScreenPhase::GameOver) << "the Return that names does not restart";
    EXPECT_FALSE(s.session.nameEntry.active);
    EXPECT_FALSE(s.session.takesEscape());
    EXPECT_EQ(s.session.scores.table.entries[0].name, "BOB");
    EXPECT_EQ(s.session.nameEntered, "BOB");

    s.tap(scancodeReturn);
    s.frames(30);
    loseWith(400);
    ASSERT_TRUE(s.session.nameEntry.active);
    EXPECT_EQ(s.session.nameEntry.name, "BOB") << "the last name is offered";
    s.tap(scancodeA + 25);
    s.tap(scancodeEscape);
    EXPECT_FALSE(s.session.nameEntry.active);
    ASSERT_EQ(s.session.scores.table.entries.size(), 2u);
    EXPECT_EQ(s.session.scores.table.entries[1].name, "BOB");

    // Ten better games fill the table: the next one is not asked for a name.
    for (int i = 0; i < 10; ++i)
        s.session.scores.table.add({900, "normal", "2026-01-01T00:00:00", 1, "X"});
    s.tap(scancodeReturn);
    s.frames(30);
    loseWith(10);
    EXPECT_FALSE(s.session.nameEntry.active);
    EXPECT_EQ(s.session.scores.markedPlace, -1);
}

// After twenty idle seconds on the title the demonstration plays in place of the title, silent
// and unscored; any key brings the title back where it was, and the count starts again; Return
// starts a game at once; the demonstration's end brings the title back too.
TEST(SessionTest, TheTitlePlaysTheDemonstrationWhenIdle) {
    SteppedSession played(true);
    played.startPlay();
    played.session.keyDown(scancodeLeft);
    for (int f = 0; f < 300; ++f) {
        played.frames(1);
        if (f % 20 == 0) played.tap(scancodeSpace);
    }
    const Replay demo = played.session.finishedRecording();

    SteppedSession s;
    s.session.attract.use(demo);
    const int idleFrames = static_cast<int>(AttractMode::idleSeconds * counterFrequency);
    s.frames(idleFrames);  // the first frame starts the count
    EXPECT_FALSE(s.session.attract.showing());
    const std::vector<uint32_t> title = s.pixels();
    const uint64_t titleTicks = s.session.run.frames;
    s.frames(1);
    ASSERT_TRUE(s.session.attract.showing()) << "shown after twenty idle seconds";
    EXPECT_NE(&s.session.screen(), &s.session.program.screen);
    s.frames(200);
    EXPECT_EQ(s.session.program.events.begin(), s.session.program.events.end())
        << "nothing reaches the sound";
    EXPECT_FALSE(s.session.music.cue.playing) << "nor the music";
    const uint16_t hushedAt = s.session.music.cue.serial;
    EXPECT_EQ(s.session.run.frames, titleTicks) << "the title stands still";
    EXPECT_TRUE(s.session.takesEscape());
    EXPECT_EQ(s.session.attract.player->divergedAt, 0u);

    s.tap(scancodeSpace);
    EXPECT_FALSE(s.session.attract.showing()) << "a key brings the title back";
    EXPECT_EQ(&s.session.screen(), &s.session.program.screen);
    EXPECT_EQ(phaseOf(s.game()), ScreenPhase::Title);
    EXPECT_TRUE(s.pixels() == title);
    EXPECT_TRUE(s.session.scores.table.entries.empty()) << "the demonstration is never scored";
    s.frames(1);
    EXPECT_TRUE(s.session.music.cue.playing && s.session.music.cue.song == Song::TitleTheme &&
                s.session.music.cue.serial != hushedAt)
        << "the title theme starts again from its beginning";

    // The count starts again; a key on the title starts it again too.
    s.frames(idleFrames / 2);
    s.tap(scancode1);
    s.frames(idleFrames);
    EXPECT_FALSE(s.session.attract.showing());
    s.frames(1);
    ASSERT_TRUE(s.session.attract.showing());
    // Played to its end, the title comes back.
    while (s.session.attract.showing()) s.frames(1);
    EXPECT_EQ(phaseOf(s.game()), ScreenPhase::Title);
    EXPECT_TRUE(s.session.scores.table.entries.empty());
    s.frames(idleFrames);
    ASSERT_TRUE(s.session.attract.showing());
    s.tap(scancodeReturn);
    EXPECT_FALSE(s.session.attract.showing());
    s.frames(2);
    EXPECT_EQ(phaseOf(s.game()), ScreenPhase::Play) << "Return starts a game at once";
}

// The title's own game goes on after a demonstration exactly as it would have without one: a
// recording made across one replays to the same screen.
TEST(SessionTest, ADemonstrationLeavesTheTitlesGameAsItWas) {
    SteppedSession source(true);
    source.startPlay();
    source.frames(120);
    const Replay demo = source.session.finishedRecording();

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
    with.session.attract.use(demo);
    with.frames(idleFrames + 50);
    ASSERT_TRUE(with.session.attract.showing());
    with.tap(scancodeRight);
    with.tap(scancodeReturn);
    with.frames(300);
    EXPECT_TRUE(with.pixels() == played);
}

TEST(SessionTest, MTogglesMutingOncePerPressOnAnyScreen) {
    SteppedSession s;
    s.session.keyDown(scancodeM);
    EXPECT_TRUE(s.session.muted);
    s.session.keyDown(scancodeM);  // a held key repeats its press
    EXPECT_TRUE(s.session.muted);
    s.session.keyUp(scancodeM);
    s.session.keyDown(scancodeReturn);
    EXPECT_TRUE(s.session.muted);
    s.session.keyDown(scancodeM);
    EXPECT_FALSE(s.session.muted);
}

// A recorded session, shown again by another, ends on the very screen the player saw, with no
// checksum differing; while it is shown the player's keys do not reach it, and P pauses it.
TEST(SessionTest, ARecordedSessionIsShownAgainToTheSameScreen) {
    SteppedSession played(true);
    played.startPlay();
    played.session.keyDown(scancodeLeft);
    for (int f = 0; f < 400; ++f) {
        played.frames(1);
        if (f % 30 == 0) played.tap(scancodeSpace);
        if (f == 200) played.session.keyUp(scancodeLeft);
    }
    const Replay recording = played.session.finishedRecording();
    ASSERT_GE(recording.checksums.size(), 6u);

    SteppedSession shown(false, &recording);
    shown.frames(100);
    shown.tap(scancodeRight);  // the player's keys do not reach a shown game
    shown.tap(scancodeP);
    ASSERT_TRUE(shown.session.pause.paused) << "a shown replay pauses on any screen";
    const size_t pausedAt = shown.session.player.nextFrame;
    shown.frames(10);
    EXPECT_EQ(shown.session.player.nextFrame, pausedAt);
    shown.tap(scancodeP);
    while (!shown.session.finished()) shown.frames(1);
    EXPECT_EQ(shown.session.player.divergedAt, 0u);
    EXPECT_TRUE(shown.pixels() == played.pixels());
}

// The overlays go over a copy of the frame on its way out: the game's own screen is untouched.
// On the title the difficulty line is drawn; while paused the whole frame is dimmed.
TEST(SessionTest, OverlaysDrawOverACopyNeverIntoTheGame) {
    SteppedSession s;
    s.frames(2);
    const std::vector<uint32_t> frame = s.pixels();
    std::vector<uint32_t> copy = frame;
    const Canvas& screen = s.session.program.screen;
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
