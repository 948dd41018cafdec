// The score server's rules that need no database: the daily seed, the days, the names, tokens and
// board names it takes, and which board a game's seed belongs to at a given time.
#include <gtest/gtest.h>

#include <string>

#include "game/daily_seed.h"
#include "server/board_day.h"
#include "server/score_service.h"
#include "session/run/program_game.h"

namespace {

// One board day in seconds. Times below are written as a day number times this plus seconds into
// that day, so 20800 * day is the first second of 2026-12-13.
constexpr int64_t day = BoardDay::secondsPerDay;

TEST(DailySeedTest, IsPinnedForKnownDaysAndNeverTheUsualSeed) {
    // Pinned: the game and the server must agree on these forever.
    EXPECT_EQ(daysFromCivil(1970, 1, 1), 0);
    // daysFromCivil counts whole days from 1970-01-01, so day 0 is the epoch itself and later
    // dates give positive counts.
    EXPECT_EQ(daysFromCivil(2000, 3, 1), 11017);
    EXPECT_EQ(daysFromCivil(2026, 12, 13), 20800);
    EXPECT_EQ(dailySeed(2026, 12, 13), 596112648u);
    EXPECT_EQ(dailySeed(2027, 1, 1), 1864744591u);
    EXPECT_EQ(dailySeed(2028, 2, 29), 705212060u);
    EXPECT_EQ(dailySeed(0), 2u);  // day 0 mixes to 0, moved off the seeds kept
    // previous starts at 0, which no seed can equal because each is at least 2. The first
    // comparison therefore always passes.
    uint32_t previous = 0;
    // 40000 consecutive days, about 109 years from the epoch. Only neighbouring days are checked
    // to differ, not all seeds against each other.
    for (int64_t d = 0; d < 40000; ++d) {
        const uint32_t seed = dailySeed(d);
        EXPECT_GE(seed, 2u);
        EXPECT_NE(seed, previous);
        previous = seed;
    }
}

// parse takes only a zero-padded YYYY-MM-DD that names a real date. 2028 is a leap year, so its
// February 29 parses, while 2027's is refused.
TEST(BoardDayTest, ReadsAndWritesRealDatesOnly) {
    BoardDay read;
    ASSERT_TRUE(BoardDay::parse("2028-02-29", &read));
    EXPECT_EQ(read.text(), "2028-02-29");
    EXPECT_EQ(read.seed(), dailySeed(2028, 2, 29));
    // One refusal per rule: a non-leap Feb 29, months 13 and 0, April 31, a real date before 2000,
    // an unpadded month, a trailing space, no dashes, empty text and a letter in the day.
    for (const char* bad : {"2027-02-29", "2026-13-01", "2026-00-10", "2026-04-31", "1999-12-31",
                            "2026-1-01", "2026-01-1 ", "20260101", "", "2026-01-0a"}) {
        EXPECT_FALSE(BoardDay::parse(bad, &read)) << bad;
    }
    // ofTime floors a Unix time to its UTC day. The last second of day 20800 (20800 * day + day -
    // 1) is still 2026-12-13, and the next second is 2026-12-14.
    EXPECT_EQ(BoardDay::ofTime(0).text(), "1970-01-01");
    EXPECT_EQ(BoardDay::ofTime(20800 * day + day - 1).text(), "2026-12-13");
    EXPECT_EQ(BoardDay::ofTime(20801 * day).text(), "2026-12-14");
}

TEST(ServiceRulesTest, NamesTokensAndBoards) {
    // The accepted names are one to three capitals, digits or inner spaces. The refused ones cover
    // empty, only spaces, lower case, four characters, punctuation, a two-byte UTF-8 letter and a
    // newline.
    for (const char* name : {"A", "AB", "ZZ9", "A B", "0"}) {
        EXPECT_TRUE(ScoreService::isPlayerName(name)) << name;
    }
    for (const char* name : {"", "   ", "abc", "ABCD", "A-B", "\xc3\x84", "A\n"}) {
        EXPECT_FALSE(ScoreService::isPlayerName(name)) << name;
    }
    // A token is exactly 32 hexadecimal digits, in either case. 31 or 33 digits, or a "g", is
    // refused.
    EXPECT_TRUE(ScoreService::isPlayerToken("0123456789abcdefABCDEF0123456789"));
    for (const char* token :
         {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
          "0123456789abcdef0123456789abcdeg"}) {
        EXPECT_FALSE(ScoreService::isPlayerToken(token)) << token;
    }
    // The fixed boards are lower case only. A daily board is "daily-" plus a date that parses, so
    // 2026-02-30 and a trailing "x" fail, and so does a path-like name.
    for (const char* board : {"easy", "normal", "hard", "arcade", "daily-2026-12-13"}) {
        EXPECT_TRUE(ScoreService::isBoardName(board)) << board;
    }
    for (const char* board :
         {"", "Easy", "daily-", "daily-2026-02-30", "daily-2026-12-13x", "weekly", "../easy"}) {
        EXPECT_FALSE(ScoreService::isBoardName(board)) << board;
    }
}

TEST(ServiceRulesTest, ADailyGameCountsOnItsDayAndAnHourAfter) {
    const int64_t start = 20800 * day;  // 2026-12-13 00:00 UTC
    const uint32_t today = dailySeed(20800);
    const uint32_t yesterday = dailySeed(20799);
    // now is a Unix time in seconds. A null board means boardFor must refuse and give a reason.
    struct Case {
        uint32_t seed;
        Difficulty difficulty;
        bool waves;
        int64_t now;
        const char* board;  // nullptr: refused
    } cases[] = {
        {ProgramGame::defaultSeed, Difficulty::Hard, true, start, "hard"},
        {ProgramGame::defaultSeed, Difficulty::Easy, false, start, "easy"},
        {today, Difficulty::Normal, true, start + 5, "daily-2026-12-13"},
        {today, Difficulty::Normal, true, start + day - 1, "daily-2026-12-13"},
        {today, Difficulty::Normal, true, start + day + 3599, "daily-2026-12-13"},
        {today, Difficulty::Normal, true, start + day + 3600, nullptr},
        {yesterday, Difficulty::Normal, true, start + 3599, "daily-2026-12-12"},
        {yesterday, Difficulty::Normal, true, start + 3600, nullptr},
        {today, Difficulty::Normal, true, start - 1, nullptr},  // tomorrow's seed
        {today, Difficulty::Hard, true, start, nullptr},
        {today, Difficulty::Normal, false, start, nullptr},
        {12345, Difficulty::Normal, true, start, nullptr},
    };
    // Traced cases: today's seed still counts at start + day + 3599, the last second of the hour
    // after its day, and is refused one second later. Yesterday's seed ends the same way at start
    // + 3599. A daily seed is refused before its day begins, at any difficulty other than Normal,
    // and without waves. An unknown seed such as 12345 is refused too.
    for (const Case& c : cases) {
        std::string board;
        std::string reason;
        const bool ranked =
            ScoreService::boardFor(c.seed, c.difficulty, c.waves, c.now, &board, &reason);
        EXPECT_EQ(ranked, c.board != nullptr) << c.seed << " at " << c.now << ": " << reason;
        // The board is compared only for games that were ranked. A refusal leaves it unchecked.
        if (ranked && c.board != nullptr) {
            EXPECT_EQ(board, c.board);
        }
        // Every refusal must carry a reason, since the service reports it to the player.
        if (!ranked) {
            EXPECT_FALSE(reason.empty());
        }
    }
}

}  // namespace
