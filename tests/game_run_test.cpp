// The frame as the program runs it: a recorded game played back exactly and a changed one caught
// at the first checksum after the change; the golden replays; what the program watches of the
// game (the screen shown, the end of a game); and the scores kept at the end of a game, whether
// the table can be written or not, drawn over the frame without touching the game's own texts.
#include "session/run/game_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "records/replay.h"
#include "records/score_file.h"
#include "render/canvas.h"
#include "session/difficulty.h"
#include "session/menus/name_entry.h"
#include "session/overlays/score_overlay.h"
#include "session/overlays/title_overlay.h"
#include "session/run/attract_mode.h"
#include "session/run/program_game.h"
#include "session/run/replay_player.h"
#include "session/run/score_keeper.h"
#include "tests/support/image_files.h"

namespace {

constexpr float frameMs = 1000.0f / 60.0f;

// 300 frames: Return at frame 30, then a walk left and shots.
Replay recordScriptedGame() {
    Replay replay;
    replay.programVersion = "test";
    replay.seed = ProgramGame::defaultSeed;
    replay.pace = difficultyPace(Difficulty::Arcade);
    ProgramGame program(replay.seed, replay.pace);
    GameRun run(&program.game, &replay);
    for (int frame = 0; frame < 300; ++frame) {
        run.tick(frameMs);
        if (frame == 30) {
            run.keyDown(scancodeReturn);
            run.keyUp(scancodeReturn);
        }
        if (frame == 100) run.keyDown(scancodeLeft);
        if (frame % 20 == 0) run.keyUp(scancodeSpace);
    }
    return replay;
}

uint64_t playBack(const Replay& replay) {
    ProgramGame program(replay.seed, replay.pace);
    GameRun run(&program.game, nullptr);
    ReplayPlayer player(&replay);
    while (!player.finished() && player.divergedAt == 0) player.step(run);
    return player.divergedAt;
}

TEST(GameRunTest, ARecordingPlaysBackExactlyAndAChangeIsCaughtWhereItShows) {
    const Replay replay = recordScriptedGame();
    ASSERT_EQ(replay.frames.size(), 300u);
    ASSERT_EQ(replay.checksums.size(), 5u);
    EXPECT_EQ(playBack(replay), 0u);

    Replay read;
    std::string error;
    ASSERT_TRUE(read.parse(replay.serialise(), &error)) << error;
    EXPECT_EQ(playBack(read), 0u);

    // Without the Return the game never leaves the title: caught at frame 60.
    Replay noStart = replay;
    noStart.events[replay.frames[30].firstEvent].scancode = scancodeSpace;
    EXPECT_EQ(playBack(noStart), 60u);
    // Another seed plays another game: the stars differ from the first checksum on.
    Replay otherSeed = replay;
    otherSeed.seed = 2;
    EXPECT_EQ(playBack(otherSeed), 60u);
    // A wrong checksum is named by its own frame.
    Replay wrongSum = replay;
    wrongSum.checksums[3] ^= 1;
    EXPECT_EQ(playBack(wrongSum), 240u);
}

TEST(GameRunTest, TheShortGoldenReplayStillPlaysTheSame) {
    EXPECT_EQ(replayHeadless("tests/replays/short-game.replay"), 0);
}

// The demonstration the title shows is a recording like the golden ones: a change to the game
// that moves a pixel of it must record it again.
TEST(GameRunTest, TheShippedDemonstrationStillPlaysTheSame) {
    EXPECT_EQ(replayHeadless(AttractMode::demoPath), 0);
    AttractMode attract;
    ASSERT_TRUE(attract.load());
    EXPECT_GE(attract.demo.frames.size(), 60u * 60u) << "a minute of play at least";
}

// A demonstration damaged in one place (it still reads as a recording) ends where it stops
// matching, with one warning, and is not shown again: the title simply stays.
TEST(GameRunTest, ADemonstrationThatStopsMatchingEndsWithOneWarning) {
    AttractMode attract;
    ASSERT_TRUE(attract.load());
    attract.demo.checksums[2] ^= 1;
    const int64_t frequency = 60;  // a counter tick a frame
    testing::internal::CaptureStderr();
    for (int64_t t = 0; t <= AttractMode::idleSeconds * frequency && !attract.showing(); ++t) {
        attract.step(1, frequency, true);
    }
    ASSERT_TRUE(attract.showing());
    for (int frame = 0; frame < 10 * 60 && attract.showing(); ++frame)
        attract.step(1, frequency, true);
    EXPECT_FALSE(attract.showing()) << "ends at the damaged checksum, frame 180";
    for (int64_t t = 0; t <= 2 * AttractMode::idleSeconds * frequency; ++t) {
        attract.step(1, frequency, true);
    }
    EXPECT_FALSE(attract.showing()) << "never shown again";
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        warning.find("warning: the demonstration game stops matching its recording at frame 180"),
        std::string::npos)
        << warning;
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
}

// A game recorded at any difficulty reads back with its pace.
TEST(GameRunTest, EveryDifficultysPaceIsARecordablePace) {
    for (Difficulty difficulty : allDifficulties) {
        SCOPED_TRACE(difficultyName(difficulty));
        Replay replay;
        replay.programVersion = "test";
        replay.pace = difficultyPace(difficulty);
        Replay read;
        std::string error;
        ASSERT_TRUE(read.parse(replay.serialise(), &error)) << error;
        EXPECT_EQ(read.pace, difficultyPace(difficulty));
    }
}

// The screen each tick draws, the first frame of "Game Over" seen once, and play time counted
// from the start of each game.
TEST(GameRunTest, WatchesTheScreensAndTheEndOfEachGame) {
    ProgramGame program(ProgramGame::defaultSeed, difficultyPace(Difficulty::Arcade));
    GameRun run(&program.game, nullptr);
    run.tick(frameMs);
    EXPECT_EQ(run.shown, ScreenPhase::Title);
    run.keyDown(scancodeReturn);
    for (int i = 0; i < 120; ++i) run.tick(frameMs);
    EXPECT_EQ(run.shown, ScreenPhase::Play);
    EXPECT_EQ(run.secondsPlayed(), 2);
    program.game.player->livesLeft = 0;
    run.tick(frameMs);
    EXPECT_EQ(run.shown, ScreenPhase::GameOver);
    EXPECT_TRUE(run.gameJustEnded);
    run.tick(frameMs);
    EXPECT_FALSE(run.gameJustEnded);
    EXPECT_EQ(run.secondsPlayed(), 2);
    run.keyDown(scancodeReturn);  // restart
    run.tick(frameMs);
    EXPECT_EQ(run.shown, ScreenPhase::Play);
    EXPECT_EQ(run.playFrames, 1);
}

// A recording that would lose an event stops at the last whole frame instead.
TEST(GameRunTest, ARecordingNeverDropsAnEvent) {
    ProgramGame program(ProgramGame::defaultSeed, difficultyPace(Difficulty::Arcade));
    Replay replay;
    replay.programVersion = "test";
    GameRun run(&program.game, &replay);
    for (int i = 0; i < 61; ++i) run.tick(frameMs);
    testing::internal::CaptureStderr();
    for (uint32_t e = 0; e <= Replay::maxEventsPerFrame; ++e) run.keyUp(scancodeSpace);
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("the recording stops at frame 60"), std::string::npos) << warning;
    EXPECT_TRUE(run.recordingStopped);
    EXPECT_EQ(replay.frames.size(), 60u);
    EXPECT_EQ(replay.checksums.size(), 1u);
    EXPECT_TRUE(replay.events.empty());
    run.tick(frameMs);  // goes on without recording
    EXPECT_EQ(replay.frames.size(), 60u);
}

TEST(ScoreKeeperTest, KeepsEachFinishedGameAndMarksIt) {
    ScratchFolder scratch;
    ScoreKeeper scores;
    testing::internal::CaptureStderr();
    scores.open(scratch.path("zorvane"), true);
    scores.gameEnded(120, "normal", 75);
    scores.gameEnded(340, "normal", 95);
    scores.gameEnded(10, "normal", 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(scores.markedPlace, 2);
    EXPECT_EQ(scores.lastScore, 10);
    ScoreTable onDisk;
    std::string warning;
    ASSERT_TRUE(ScoreFile(scratch.path("zorvane")).load(&onDisk, &warning)) << warning;
    ASSERT_EQ(onDisk.entries.size(), 3u);
    EXPECT_EQ(onDisk.entries[0].score, 340);
    EXPECT_EQ(onDisk.entries[0].secondsPlayed, 95);
    EXPECT_TRUE(ScoreTable::isValid(onDisk.entries[0]));

    // The next run starts with the table; a replay's games are shown, never written.
    ScoreKeeper replaying;
    replaying.open(scratch.path("zorvane"), false);
    EXPECT_EQ(replaying.table.best(), 340);
    replaying.gameEnded(999, "normal", 1);
    EXPECT_EQ(replaying.markedPlace, 0);
    ASSERT_TRUE(ScoreFile(scratch.path("zorvane")).load(&onDisk, &warning));
    EXPECT_EQ(onDisk.best(), 340);
}

// A table that cannot be written: one warning for the whole run, the games kept in memory, and
// the file on disk as it was.
TEST(ScoreKeeperTest, AnUnwritableTableWarnsOnceAndPlaysOnInMemory) {
    ScratchFolder scratch;
    ScoreTable old;
    old.add({500, "hard", "2026-01-01T10:00:00", 300, ""});
    writeBytes(scratch.path("scores"), old.serialise());
    // The folder's lock file cannot be made: a folder stands where it would go.
    ASSERT_EQ(mkdir(scratch.path("scores.lock").c_str(), 0700), 0);
    ScoreKeeper scores;
    testing::internal::CaptureStderr();
    scores.open(scratch.root, true);
    scores.gameEnded(700, "normal", 60);
    scores.gameEnded(100, "normal", 60);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warnings.find('\n'), warnings.size() - 1) << warnings;
    EXPECT_NE(warnings.find("warning: "), std::string::npos);
    EXPECT_NE(warnings.find("scores.lock"), std::string::npos) << warnings;
    EXPECT_EQ(scores.table.entries.size(), 3u);
    EXPECT_EQ(scores.table.best(), 700);
    EXPECT_EQ(scores.markedPlace, 2);
    EXPECT_EQ(readBytes(scratch.path("scores")), old.serialise());
}

std::set<std::pair<int, int>> changedPixels(const Canvas& canvas, uint32_t fill) {
    std::set<std::pair<int, int>> changed;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (canvas.pixels[y * canvas.pitch + x] != fill) changed.insert({x, y});
        }
    }
    return changed;
}

// Drawn over a frame with a row pitch wider than the screen: only in the overlay's own rows and
// never into the pitch's padding; the game's texts at y 300 and 320 are never covered.
TEST(ScoreOverlayTest, DrawsOnlyItsOwnLines) {
    constexpr uint32_t fill = 0x12345678;
    constexpr int width = 800, height = 600, pitch = 832;
    std::vector<uint32_t> frame(static_cast<size_t>(pitch) * height, fill);
    Canvas view(pitch, height, frame.data(), pitch);
    ScoreKeeper scores;
    ScoreOverlay overlay;

    NameEntry entry;

    for (int i = 1; i <= 10; ++i) {
        scores.table.add({i * 1000, "normal", "2026-12-12T19:03:44", 61, "ANN"});
    }
    scores.lastScore = 3000;
    scores.markedPlace = 7;
    // A line's last row, its shadow's, from the line's top.
    constexpr int textBottom = LargeText::glyphRows * ScoreOverlay::textScale - 1;
    const struct {
        ScreenPhase phase;
        bool naming;
        int top, bottom;  // rows the text may touch (the shadow reaches a dot below)
    } cases[] = {
        {ScreenPhase::Title, false, 1, 0},  // the title's scores are the TitleOverlay's
        {ScreenPhase::Play, false, 1, 0},
        {ScreenPhase::GameOver, false, ScoreOverlay::finalScoreY,
         ScoreOverlay::tableTopY + 9 * ScoreOverlay::rowHeight + textBottom},
        {ScreenPhase::GameOver, true, ScoreOverlay::finalScoreY,
         ScoreOverlay::helpY + ScoreOverlay::rowHeight + textBottom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.phase));
        std::fill(frame.begin(), frame.end(), fill);
        entry.active = false;
        if (c.naming) entry.begin("BOB");
        overlay.draw(frame.data(), width, height, pitch, c.phase, scores, 1, entry);
        const auto changed = changedPixels(view, fill);
        EXPECT_EQ(changed.empty(), c.top > c.bottom);
        std::set<uint32_t> colours;
        for (const auto& [x, y] : changed) {
            EXPECT_LT(x, width);
            EXPECT_GE(y, c.top);
            EXPECT_LE(y, c.bottom);
            colours.insert(frame[static_cast<size_t>(y) * pitch + x]);
        }
        if (c.phase == ScreenPhase::GameOver) {
            // The marked row alone is in the mark's colour.
            EXPECT_TRUE(colours.count(ScoreOverlay::markColour));
            for (const auto& [x, y] : changed) {
                if (frame[static_cast<size_t>(y) * pitch + x] != ScoreOverlay::markColour) continue;
                if (c.naming && y >= ScoreOverlay::helpY) continue;  // how to name it
                EXPECT_GE(y, ScoreOverlay::tableTopY + 7 * ScoreOverlay::rowHeight);
                EXPECT_LT(y, ScoreOverlay::tableTopY + 8 * ScoreOverlay::rowHeight);
            }
        }
    }
}

// The title's overlay keeps the band from y 300 to 380 free, stays inside the frame's width, and
// shows the large name, five of the ten best games, the keys and the version where they belong.
TEST(TitleOverlayTest, KeepsTheBandFreeAndShowsFiveBest) {
    constexpr uint32_t fill = 0x12345678;
    constexpr int width = 800, height = 600, pitch = 832;
    std::vector<uint32_t> frame(static_cast<size_t>(pitch) * height, fill);
    Canvas view(pitch, height, frame.data(), pitch);
    ScoreTable table;
    for (int i = 1; i <= 10; ++i) table.add({i * 1000, "normal", "2026-12-12T19:03:44", 61, "ANN"});
    TitleOverlay overlay;
    overlay.version = "1.2.3";
    overlay.draw(frame.data(), width, height, pitch, table, "left/right move   space fires");
    std::set<int> rows;
    for (const auto& [x, y] : changedPixels(view, fill)) {
        EXPECT_LT(x, width);
        EXPECT_FALSE(y >= TitleOverlay::bandTop && y <= TitleOverlay::bandBottom) << x << "," << y;
        rows.insert(y);
    }
    // The name's rows, the heading and five games, the keys, the version.
    for (int y : {TitleOverlay::nameY, TitleOverlay::nameY + 39, TitleOverlay::bestTitleY,
                  TitleOverlay::bestTopY + 4 * TitleOverlay::rowHeight, TitleOverlay::keysY,
                  height - TitleOverlay::rowHeight}) {
        EXPECT_TRUE(rows.count(y)) << "nothing drawn in row " << y;
    }
    for (int y = TitleOverlay::bestTopY + 5 * TitleOverlay::rowHeight; y < TitleOverlay::keysY;
         ++y) {
        EXPECT_FALSE(rows.count(y)) << "a sixth game or more in row " << y;
    }
    EXPECT_FALSE(rows.count(TitleOverlay::nameY - 1));
    EXPECT_FALSE(rows.count(TitleOverlay::nameY + 40));
}

// The classic game's best stand apart from the arcade game's: the two side by side, each under
// its heading, five of each, clear of the middle; alone, either stands in the middle.
TEST(TitleOverlayTest, ShowsTheClassicGamesBestApart) {
    static constexpr uint32_t fill = 0x12345678;
    static constexpr int width = 800, height = 600;
    static constexpr int top = TitleOverlay::bestTitleY;
    static constexpr int bottom = TitleOverlay::bestTopY + 5 * TitleOverlay::rowHeight;
    const auto drawn = [](bool arcade, bool classic) {
        ScoreTable table;
        for (int i = 1; i <= 10; ++i) {
            if (arcade) table.add({i * 1000, "normal", "2026-12-12T19:03:44", 61, "ANN", false});
            if (classic) table.add({i * 100, "hard", "2026-12-12T19:03:44", 61, "BOB", true});
        }
        std::vector<uint32_t> frame(static_cast<size_t>(width) * height, fill);
        TitleOverlay overlay;
        overlay.draw(frame.data(), width, height, width, table, "keys");
        std::set<std::pair<int, int>> changed;
        for (int y = top; y < TitleOverlay::keysY; ++y) {
            for (int x = 0; x < width; ++x) {
                if (frame[static_cast<size_t>(y) * width + x] != fill) changed.insert({x, y});
            }
        }
        return changed;
    };
    const auto within = [](const std::set<std::pair<int, int>>& changed, int left, int right) {
        int n = 0;
        for (const auto& [x, y] : changed) {
            EXPECT_LT(y, bottom) << "a sixth game or more";
            n += x >= left && x < right;
        }
        return n;
    };
    const int middle = width / 2, half = TitleOverlay::columnOffset / 2;
    const auto both = drawn(true, true);
    EXPECT_GT(within(both, 0, middle - half), 0);
    EXPECT_GT(within(both, middle + half, width), 0);
    EXPECT_EQ(within(both, middle - half, middle + half), 0) << "the columns keep apart";
    for (const bool classic : {false, true}) {
        const auto alone = drawn(!classic, classic);
        EXPECT_GT(within(alone, middle - half, middle + half), 0);
        EXPECT_EQ(within(alone, 0, middle - 2 * half), 0);
    }
}

}  // namespace
