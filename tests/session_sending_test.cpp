// The session's finished games for a score server, through its contract: with sending scores on,
// one recording a finished game, handed out in one frame once the game is named (at once where
// the table asks no name) under that name, each playing back alone as the one game it was;
// none while sending is off, for the demonstration, for a shown recording, for a game left for
// the title, or while the run is recorded whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/daily_seed.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "records/replay.h"
#include "session/run/game_run.h"
#include "session/run/program_game.h"
#include "session/run/replay_player.h"
#include "session/session.h"
#include "tests/support/finished_game.h"
#include "tests/support/session_probe.h"

namespace {

// Frames a game is given at most to end: the ship firing and brought back ends it far sooner.
constexpr int maxGameFrames = 60 * 60 * 20;
constexpr int fireEvery = 45;
constexpr int returnEvery = 120;

struct Handed {
    Replay game;
    std::string name;
    int64_t atStep;
};

// A desktop-like front end that keeps every finished game the frames hand out.
struct Sender {
    Session session;
    SessionProbe in{session};
    int64_t counter = 0;
    std::vector<Handed> handed;

    explicit Sender(const SessionSetup& setup) : session(setup) { frames(1); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            const SessionFrame& frame = session.step(counter++);
            if (frame.finishedGame != nullptr) {
                handed.push_back({*frame.finishedGame, frame.finishedGameName, counter});
            }
        }
    }
    void tap(int32_t key) {
        session.input(InputEvent::keyDown(key));
        session.input(InputEvent::keyUp(key));
    }
    // Starts a game from the title or from "Game Over" and plays it to its end as a player who
    // stands still would: firing now and then, the ship brought back after each loss.
    void playOneGame() {
        tap(scancodeReturn);
        for (int frame = 1; frame < maxGameFrames; ++frame) {
            frames(1);
            const SessionMode mode = session.mode();
            // The tick after the one that lost the last ship keeps the score.
            if (mode == SessionMode::Naming || mode == SessionMode::GameOver) {
                frames(1);
                return;
            }
            if (frame % returnEvery == 0) tap(scancodeReturn);
            if (frame % fireEvery == 0) tap(scancodeSpace);
        }
        FAIL() << "the game did not end";
    }
    // "Daily challenge" on the title menu: start, options, high scores, then it.
    void chooseDaily() {
        for (int i = 0; i < 3; ++i) tap(scancodeDown);
        tap(scancodeReturn);
    }
    void typeName(const char* name) {
        for (const char* c = name; *c != '\0'; ++c) tap(scancodeA + (*c - 'A'));
        tap(scancodeReturn);
    }
};

SessionSetup sendingSetup(bool record = false, const Replay* shown = nullptr) {
    SessionSetup setup = testSetup(record, shown);
    setup.options.sendScores = true;
    setup.playerName = "OLD";
    return setup;
}

// What a score server finds in a recording played again from its start.
struct PlayedBack {
    int games = 0;
    bool over = false;
    uint64_t divergedAt = 0;
    int32_t score = -1;
};

PlayedBack playBack(const Replay& recorded) {
    // Through the file's bytes, as the outbox keeps it and the server reads it.
    Replay replay;
    std::string error;
    EXPECT_TRUE(replay.parse(recorded.serialise(), &error)) << error;
    ProgramGame program(replay.seed, replay.pace, replay.wavesEnabled);
    GameRun run(&program.game, nullptr);
    ReplayPlayer player(&replay);
    PlayedBack back;
    while (!player.finished() && player.divergedAt == 0) {
        player.step(run);
        program.events.clear();
        if (run.shown == ScreenPhase::Play && run.playFrames == 1) ++back.games;
    }
    back.divergedAt = player.divergedAt;
    back.over = phaseOf(program.game) == ScreenPhase::GameOver;
    if (program.game.player != nullptr) back.score = program.game.player->score;
    return back;
}

TEST(SessionSendingTest, EachGameIsHandedOutOnceNamedAndPlaysBackAlone) {
    Sender s(sendingSetup());
    s.frames(30);
    s.playOneGame();
    ASSERT_EQ(s.session.mode(), SessionMode::Naming);
    const int32_t firstScore = s.in.program.game.player->score;
    s.frames(90);
    EXPECT_TRUE(s.handed.empty()) << "handed out before the name was given";
    s.typeName("ZOE");
    s.frames(1);
    ASSERT_EQ(s.handed.size(), 1u);
    EXPECT_EQ(s.handed[0].name, "ZOE");
    EXPECT_EQ(s.handed[0].atStep, s.counter) << "in the frame right after the name";
    s.frames(10);
    EXPECT_EQ(s.handed.size(), 1u) << "handed out more than once";

    // Return on "Game Over" restarts: the second game is recorded from the game's first state
    // too, and named the same way. Its score enters the table only if it beats one: either way
    // it goes out under the name the player would keep.
    s.playOneGame();
    const int32_t secondScore = s.in.program.game.player->score;
    const bool named = s.session.mode() == SessionMode::Naming;
    if (named) s.typeName("AL");
    s.frames(2);
    ASSERT_EQ(s.handed.size(), 2u);
    EXPECT_EQ(s.handed[1].name, named ? "ALE" : "ZOE");

    const int32_t scores[] = {firstScore, secondScore};
    for (size_t i = 0; i < s.handed.size(); ++i) {
        SCOPED_TRACE(i);
        const Replay& game = s.handed[i].game;
        EXPECT_EQ(game.seed, ProgramGame::defaultSeed);
        EXPECT_EQ(game.pace, s.in.program.game.alienPace);
        EXPECT_EQ(game.programVersion, "test");
        const PlayedBack back = playBack(game);
        EXPECT_EQ(back.divergedAt, 0u);
        EXPECT_EQ(back.games, 1);
        EXPECT_TRUE(back.over);
        EXPECT_EQ(back.score, scores[i]);
    }
}

TEST(SessionSendingTest, AGameTheTableAsksNoNameForGoesOutAtOnceUnderTheLastName) {
    Sender s(sendingSetup());
    for (int i = 0; i < 10; ++i) s.in.scores.table.add({900000, "normal", "", 1, "X"});
    s.frames(30);
    s.playOneGame();
    ASSERT_EQ(s.session.mode(), SessionMode::GameOver);
    s.frames(1);
    ASSERT_EQ(s.handed.size(), 1u);
    EXPECT_EQ(s.handed[0].name, "OLD");
    EXPECT_EQ(playBack(s.handed[0].game).games, 1);

    // Escape on the name's prompt keeps the name offered, and the game goes under it.
    Sender escaped(sendingSetup());
    escaped.frames(30);
    escaped.playOneGame();
    ASSERT_EQ(escaped.session.mode(), SessionMode::Naming);
    escaped.tap(scancodeEscape);
    escaped.frames(1);
    ASSERT_EQ(escaped.handed.size(), 1u);
    EXPECT_EQ(escaped.handed[0].name, "OLD");
}

// Each case: a session that must hand out no game, and what is done in it.
TEST(SessionSendingTest, NoGameIsHandedOutWhereNoneIsTheScoresToSend) {
    const Replay shown = finishedGame(ProgramGame::defaultSeed, 1.0f, true);
    struct Case {
        const char* name;
        SessionSetup setup;
        void (*act)(Sender&);
    };
    SessionSetup off = sendingSetup();
    off.options.sendScores = false;
    SessionSetup cannot = sendingSetup();
    cannot.capabilities.sendScores = false;
    const auto playAndName = [](Sender& s) {
        s.frames(30);
        s.playOneGame();
        s.typeName("ABC");
        s.frames(5);
    };
    const Case cases[] = {
        {"sending off", off, playAndName},
        {"a front end that cannot send", cannot, playAndName},
        {"the run recorded whole", sendingSetup(true), playAndName},
        {"a shown recording", sendingSetup(false, &shown),
         [](Sender& s) {
             while (!s.session.frame().finished) s.frames(1);
             s.frames(5);
         }},
        {"the demonstration", sendingSetup(),
         [](Sender& s) {
             s.session.loadDemonstration();
             for (int i = 0; i < 60 * 60 && !s.in.attract.showing(); ++i) s.frames(1);
             ASSERT_TRUE(s.in.attract.showing());
             for (int i = 0; i < 60 * 60 && s.in.attract.showing(); ++i) s.frames(1);
         }},
        {"a game left for the title", sendingSetup(),
         [](Sender& s) {
             s.frames(30);
             s.tap(scancodeReturn);
             s.frames(120);
             s.tap(scancodeP);
             s.tap(scancodeDown);
             s.tap(scancodeDown);
             s.tap(scancodeReturn);  // "quit to title"
             s.frames(5);
             ASSERT_EQ(s.session.mode(), SessionMode::Title);
             s.frames(60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sender s(c.setup);
        c.act(s);
        EXPECT_TRUE(s.handed.empty());
        EXPECT_EQ(s.in.run.gameRecording, nullptr);
    }
}

// With sending off the game is never set back to its first state: the run of a session
// recorded whole plays back frame for frame over two games, as before.
TEST(SessionSendingTest, WithSendingOffTwoGamesPlayBackAsOneRun) {
    SessionSetup setup = sendingSetup(true);
    setup.options.sendScores = false;
    Sender s(setup);
    s.frames(30);
    s.playOneGame();
    s.typeName("ABC");
    s.frames(30);
    s.playOneGame();
    s.frames(30);
    const PlayedBack back = playBack(s.in.finishedRecording());
    EXPECT_EQ(back.divergedAt, 0u);
    EXPECT_EQ(back.games, 2);
}

constexpr int64_t today = 20800;  // 2026-12-13

int64_t fixedToday() {
    return today;
}

// The daily challenge is the day's game for everyone: the day's seed, the usual pace, waves on,
// whatever the title had chosen. The day's first finished game counts: it is kept as the day's
// and goes to the server; the later ones are practice, kept on the day's board and never sent.
// Back on the title, the next game is the one chosen there again.
TEST(SessionSendingTest, TheDailyGameIsTheDaysAndOnlyItsFirstFinishedGameCounts) {
    SessionSetup setup = sendingSetup();
    setup.today = fixedToday;
    setup.difficulty = Difficulty::Hard;
    setup.options.classic = true;
    Sender s(setup);
    s.frames(30);
    s.chooseDaily();
    ASSERT_EQ(s.in.dailyDay, today);
    s.frames(1);
    ASSERT_EQ(s.session.mode(), SessionMode::Play);
    EXPECT_EQ(s.in.program.game.alienPace, difficultyPace(Difficulty::Normal));
    EXPECT_TRUE(s.in.program.game.wavesEnabled);
    // Played on from here as from "Game Over": Return brings the ship back.
    for (int frame = 0; frame < 60 * 60 * 20 && s.session.mode() == SessionMode::Play; ++frame) {
        s.frames(1);
        if (frame % returnEvery == 0) s.tap(scancodeReturn);
    }
    s.frames(1);
    ASSERT_EQ(s.session.mode(), SessionMode::Naming);
    const int32_t score = s.in.program.game.player->score;
    s.typeName("DAY");
    s.frames(1);
    ASSERT_EQ(s.handed.size(), 1u);
    const Replay& sent = s.handed[0].game;
    EXPECT_EQ(sent.seed, dailySeed(2026, 12, 13));
    EXPECT_EQ(sent.pace, difficultyPace(Difficulty::Normal));
    EXPECT_TRUE(sent.wavesEnabled);
    const PlayedBack back = playBack(sent);
    EXPECT_EQ(back.divergedAt, 0u);
    EXPECT_EQ(back.games, 1);
    EXPECT_EQ(back.score, score);
    const ScoreEntry* counted = s.in.scores.table.countedOn(today);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->score, score);
    EXPECT_EQ(counted->name, "DAY");
    EXPECT_FALSE(counted->classic);
    EXPECT_EQ(s.in.scores.table.countOf(true) + s.in.scores.table.countOf(false), 0u)
        << "a daily game went into the usual tables";
    char line[96];
    s.in.menuOverlay.describe(menuLineOf(MenuItem::DailyChallenge), line, sizeof line);
    EXPECT_EQ(std::string(line), "daily challenge: " + std::to_string(score));
    // Its world rank, once the server has ranked it, on its "Game Over" and on the daily's line.
    s.session.showWorldRank("daily-2026-12-13", {57, "DAY", score + 1, 1});
    EXPECT_EQ(s.in.gameRank.rank, 0) << "the rank of another game";
    s.session.showWorldRank("daily-2026-12-13", {57, "DAY", score, 1});
    EXPECT_EQ(s.in.gameRank.rank, 57);
    s.in.menuOverlay.describe(menuLineOf(MenuItem::DailyChallenge), line, sizeof line);
    EXPECT_EQ(std::string(line), "daily challenge: " + std::to_string(score) + ", 57th");

    // Again from "Game Over": the same day's game from its first state, for practice.
    s.playOneGame();
    EXPECT_EQ(s.in.gameRank.rank, 0) << "the last game's rank stayed";
    if (s.session.mode() == SessionMode::Naming) s.typeName("PRA");
    s.frames(2);
    EXPECT_EQ(s.handed.size(), 1u) << "a practice game was sent";
    EXPECT_FALSE(s.in.scores.lastEntry.counted);
    EXPECT_EQ(s.in.scores.lastEntry.day, today);
    ASSERT_NE(s.in.scores.table.countedOn(today), nullptr);
    EXPECT_EQ(s.in.scores.table.countedOn(today)->name, "DAY");

    // Quit to the title from the pause: the title's choice is the next game again.
    s.tap(scancodeReturn);
    s.frames(5);
    ASSERT_EQ(s.session.mode(), SessionMode::Play);
    s.tap(scancodeP);
    s.frames(1);
    s.tap(scancodeDown);
    s.tap(scancodeDown);
    s.tap(scancodeReturn);  // "quit to title"
    s.frames(2);
    ASSERT_EQ(s.session.mode(), SessionMode::Title);
    EXPECT_EQ(s.in.dailyDay, 0);
    EXPECT_EQ(s.in.program.game.alienPace, difficultyPace(Difficulty::Hard));
    EXPECT_FALSE(s.in.program.game.wavesEnabled);
    EXPECT_EQ(s.in.scores.day, 0);
}

// With sending off, the daily game is still the day's own: the same seed, the same first moves.
TEST(SessionSendingTest, TheDailyGameIsTheSameWithSendingOff) {
    uint64_t checksums[2] = {0, 0};
    for (int sending = 0; sending < 2; ++sending) {
        SessionSetup setup = sendingSetup();
        setup.today = fixedToday;
        setup.options.sendScores = sending != 0;
        Sender s(setup);
        s.frames(17 + 40 * sending);  // at another moment of the title each time
        s.chooseDaily();
        for (int frame = 0; frame < 300; ++frame) {
            s.frames(1);
            if (frame % fireEvery == 0) s.tap(scancodeSpace);
        }
        const Canvas& screen = *s.session.frame().screen;
        uint64_t sum = 0;
        for (int32_t y = 0; y < screen.height; ++y) {
            for (int32_t x = 0; x < screen.width; ++x) {
                sum = sum * 1000003u + screen.pixels[y * screen.pitch + x];
            }
        }
        checksums[sending] = sum;
    }
    EXPECT_EQ(checksums[0], checksums[1]);
}

}  // namespace
