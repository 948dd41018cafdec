// The score server's verifying: recordings of finished games are ranked with the score the game
// itself reaches; a recording changed in any way that changes the game, or outside the limits, is
// refused with its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "records/replay.h"
#include "server/recording_check.h"
#include "session/difficulty.h"
#include "session/run/program_game.h"
#include "tests/support/finished_game.h"

namespace {

class VerifyTest : public ::testing::Test {
protected:
    // One finished game for the suite: default seed, Normal pace, waves on. finishedGame reports
    // its score and wave for comparison with what verification measures.
    static void SetUpTestSuite() {
        prepareVerifying();
        normal = difficultyPace(Difficulty::Normal);
        game = finishedGame(ProgramGame::defaultSeed, normal, true, 200, &score, &wave);
    }

    // The first frame at or after `from` with a key event of the ship (not the first Return).
    static size_t frameWithEvent(const Replay& replay, size_t from) {
        for (size_t f = from; f < replay.frames.size(); ++f) {
            if (replay.frames[f].eventCount > 0) return f;
        }
        return replay.frames.size();
    }

    // Each use expects a refusal. The reason is returned so the caller can look for the expected
    // phrase in it.
    static std::string refusal(const std::string& bytes) {
        VerifiedGame verified;
        std::string reason;
        EXPECT_FALSE(verifyRecording(bytes, &verified, &reason));
        return reason;
    }

    static float normal;
    static Replay game;
    static int32_t score;
    static int32_t wave;
};

float VerifyTest::normal = 0.0f;
Replay VerifyTest::game;
int32_t VerifyTest::score = 0;
int32_t VerifyTest::wave = 0;

// Verification replays the bytes and reports the game's score, wave, difficulty, waves setting and
// seed. It also counts frames at a nominal 60 a second, so 3600 frames would be 60000 ms, within 1
// ms.
TEST_F(VerifyTest, AFinishedGameIsMeasuredAsItWasPlayed) {
    ASSERT_GT(score, 0);
    VerifiedGame verified;
    std::string reason;
    ASSERT_TRUE(verifyRecording(game.serialise(), &verified, &reason)) << reason;
    EXPECT_EQ(verified.score, score);
    EXPECT_EQ(verified.wave, wave);
    EXPECT_EQ(verified.difficulty, Difficulty::Normal);
    EXPECT_TRUE(verified.wavesEnabled);
    EXPECT_EQ(verified.seed, ProgramGame::defaultSeed);
    EXPECT_EQ(verified.frames, static_cast<int64_t>(game.frames.size()));
    EXPECT_NEAR(static_cast<double>(verified.durationMs), game.frames.size() * 1000.0 / 60.0, 1.0);
    EXPECT_GT(verified.secondsPlayed, 0);
    EXPECT_LT(verified.secondsPlayed, verified.durationMs / 1000 + 1);
}

TEST_F(VerifyTest, EveryDifficultysPaceIsKnownAndNoOther) {
    // Difficulty is read back from the pace alone. Each difficulty's own pace maps to it, and the
    // neighbouring float toward 2.0 is already an unknown pace, so no tolerance is allowed.
    for (Difficulty difficulty : allDifficulties) {
        Replay replay = game;
        replay.pace = difficultyPace(difficulty);
        RecordingHeader header;
        Difficulty read = Difficulty::Easy;
        std::string reason;
        ASSERT_TRUE(checkRecordingHeader(replay.serialise(), &header, &read, &reason)) << reason;
        EXPECT_EQ(read, difficulty);
        EXPECT_EQ(header.frameCount, game.frames.size());
        replay.pace = std::nextafter(replay.pace, 2.0f);
        EXPECT_FALSE(checkRecordingHeader(replay.serialise(), &header, &read, &reason));
        EXPECT_NE(reason.find("unknown pace"), std::string::npos) << reason;
    }
}

// Whole, each golden recording is refused: the first two as unfinished, the other two because they
// hold more than one game. Cut shortly after the first "Game Over", the last two verify as Arcade
// without waves, reaching wave 1 and scoring 40 and 0.
TEST_F(VerifyTest, TheGoldenRecordingsAreRefusedWholeAndRankedCutAtTheirFirstGameOver) {
    const struct {
        const char* file;
        const char* reason;
        size_t firstGameOverCut;  // 0: none; else a little after the first "Game Over"
        int32_t score;
    } golden[] = {
        {"tests/replays/short-game.replay", "unfinished", 0, 0},
        {"tests/replays/wave-cleared.replay", "unfinished", 0, 0},
        // The ship is brought back at once after each "Game Over" (frame 275, restarted at 330).
        {"tests/replays/dives-and-shots.replay", "games: one a recording", 300, 40},
        // Standing still: "Game Over" at frame 501, restarted at 1101, lost again.
        {"tests/replays/game-over-restart.replay", "holds 2 games", 1080, 0},
    };
    for (const auto& recording : golden) {
        Replay replay;
        std::string error;
        ASSERT_TRUE(readReplayFile(recording.file, &replay, &error)) << error;
        const std::string reason = refusal(replay.serialise());
        EXPECT_NE(reason.find(recording.reason), std::string::npos)
            << recording.file << ": " << reason;
        // A cut of 0 marks recordings with no game over to cut at, so only their whole-file
        // refusal is checked.
        if (recording.firstGameOverCut == 0) continue;
        replay.truncate(recording.firstGameOverCut);
        VerifiedGame verified;
        ASSERT_TRUE(verifyRecording(replay.serialise(), &verified, &error))
            << recording.file << ": " << error;
        EXPECT_EQ(verified.difficulty, Difficulty::Arcade);
        EXPECT_FALSE(verified.wavesEnabled);
        EXPECT_EQ(verified.score, recording.score) << recording.file;
        EXPECT_EQ(verified.wave, 1);
    }
}

TEST_F(VerifyTest, AGameWithoutWavesIsRankedToo) {
    int32_t expected = 0;
    const Replay played = finishedGame(ProgramGame::defaultSeed, difficultyPace(Difficulty::Arcade),
                                       false, 150, &expected);
    VerifiedGame verified;
    std::string reason;
    ASSERT_TRUE(verifyRecording(played.serialise(), &verified, &reason)) << reason;
    EXPECT_EQ(verified.difficulty, Difficulty::Arcade);
    EXPECT_FALSE(verified.wavesEnabled);
    EXPECT_EQ(verified.score, expected);
}

TEST_F(VerifyTest, ARecordingChangedOrOutsideTheLimitsIsRefusedWithItsReason) {
    // This is the first ship event from frame 200 on. The cases below need at least 120 frames
    // after it.
    const size_t firstFire = frameWithEvent(game, 200);
    ASSERT_LT(firstFire + 120, game.frames.size());
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::vector<Case> cases;

    Replay moved = game;
    // The fire's events go one frame later: the frame before carries them after its tick.
    ASSERT_GT(moved.frames[firstFire].eventCount, 0u);
    moved.frames[firstFire + 1].firstEvent = moved.frames[firstFire].firstEvent;
    moved.frames[firstFire + 1].eventCount += moved.frames[firstFire].eventCount;
    moved.frames[firstFire].eventCount = 0;
    cases.push_back({"one key event moved", moved.serialise(), "checksum differs"});

    Replay slower = game;
    // One frame made 1 ms longer changes the simulation, so the checksums recorded with the game
    // no longer match.
    slower.frames[firstFire].deltaMs += 1.0f;
    cases.push_back({"one frame time changed", slower.serialise(), "checksum differs"});

    Replay flipped = game;
    // The refusal names the frame of the checksum that failed: 240 for index 3.
    flipped.checksums[3] ^= 1u;
    cases.push_back({"a checksum flipped", flipped.serialise(), "checksum differs at frame 240"});

    const std::string whole = game.serialise();
    // Dropping the last 7 bytes leaves a file that no longer parses.
    cases.push_back({"cut short", whole.substr(0, whole.size() - 7), "bad recording"});
    // The header is rewritten with openEndedFrames in place of the frame count, and the rest of
    // the bytes stay as they were. This reads as a recording whose writer never closed it. It
    // works because both headers have the same length.
    cases.push_back(
        {"cut short while recording",
         game.serialiseHeader(Replay::openEndedFrames) +
             whole.substr(game.serialiseHeader(static_cast<uint32_t>(game.frames.size())).size()),
         "never finished"});

    Replay unfinished = game;
    // The cut goes to firstFire + 60 rounded down to a multiple of 60. For example, firstFire 215
    // gives 215 + 60 - 35 = 240, while the game is still going.
    unfinished.truncate(firstFire + 60 - (firstFire % 60));
    cases.push_back({"unfinished", unfinished.serialise(), "unfinished"});

    Replay unknownPace = game;
    unknownPace.pace = 0.5f;
    cases.push_back({"unknown pace", unknownPace.serialise(), "unknown pace"});

    // One empty frame more than maxVerifiedFrames. The checksum count is set to match the frames,
    // so only the length can fail, and the reason shows that this is 216001 frames.
    Replay tooLong;
    tooLong.programVersion = "test";
    tooLong.pace = normal;
    for (uint32_t f = 0; f <= maxVerifiedFrames; ++f) tooLong.addFrame(0.0f);
    tooLong.checksums.assign(tooLong.frames.size() / Replay::checksumInterval, 0);
    cases.push_back({"too long", tooLong.serialise(), "too long: 216001 frames"});

    // Size is refused before any parsing, so filler bytes are enough.
    cases.push_back({"too large", std::string(maxRecordingBytes + 1, 'Z'), "too large"});
    cases.push_back({"not a recording", "GIF89a", "not a recording"});
    // Empty input and a GIF header both fail the recording check.
    cases.push_back({"empty", "", "not a recording"});

    // Each reason must contain its phrase and fit on one line.
    for (const Case& c : cases) {
        const std::string reason = refusal(c.bytes);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << c.name;
    }
}

// Four threads verify two different recordings alternately. Each score must equal the one measured
// alone, so any state shared between verifications would show as a wrong score.
TEST_F(VerifyTest, GamesVerifiedOnSeveralThreadsAtOnceMeasureAsAlone) {
    const std::string bytes = game.serialise();
    const Replay other = finishedGame(ProgramGame::defaultSeed, normal, true, 333);
    const std::string otherBytes = other.serialise();
    VerifiedGame alone;
    std::string reason;
    ASSERT_TRUE(verifyRecording(otherBytes, &alone, &reason)) << reason;
    constexpr int threads = 4;
    std::vector<VerifiedGame> results(threads);
    std::vector<std::string> reasons(threads);
    // Each thread writes only its own slot. vector<char> is used because vector<bool> packs flags
    // into shared bits, and concurrent writes to neighbouring slots would race.
    std::vector<char> ok(threads, 0);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            ok[t] = verifyRecording(t % 2 == 0 ? bytes : otherBytes, &results[t], &reasons[t]);
        });
    }
    for (std::thread& thread : running) thread.join();
    for (int t = 0; t < threads; ++t) {
        ASSERT_TRUE(ok[t]) << reasons[t];
        EXPECT_EQ(results[t].score, t % 2 == 0 ? score : alone.score);
    }
}

}  // namespace
