// The score table: its order, its limits, and its text form read back, including the files a
// person might write by hand.
#include "records/score_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ScoreEntry game(int64_t score, const char* finishedAt = "2026-12-12T19:03:44") {
    return {score, "normal", finishedAt, 90, ""};
}

TEST(ScoreTableTest, KeepsTheTenBestWithEarlierTiesFirst) {
    ScoreTable table;
    EXPECT_EQ(table.best(), 0);
    EXPECT_EQ(table.add(game(100, "2026-01-01T00:00:00")), 0);
    EXPECT_EQ(table.add(game(300)), 0);
    EXPECT_EQ(table.add(game(100, "2026-01-02T00:00:00")), 2);  // below the equal score kept
    for (int i = 0; i < 7; ++i) table.add(game(50 + i));
    ASSERT_EQ(table.entries.size(), 10u);
    EXPECT_EQ(table.best(), 300);
    EXPECT_EQ(table.entries[1].finishedAt, "2026-01-01T00:00:00");
    EXPECT_EQ(table.entries[2].finishedAt, "2026-01-02T00:00:00");
    EXPECT_EQ(table.add(game(50)), -1);  // ties with the last: not in
    EXPECT_EQ(table.entries.back().score, 50);
    EXPECT_EQ(table.add(game(51)), 9);  // pushes the last out
    ASSERT_EQ(table.entries.size(), 10u);
    EXPECT_EQ(table.entries.back().score, 51);
}

// Each game keeps its own ten best in the one table: a classic game never pushes an arcade game
// out, nor the other way round, and each kind's best is its own.
TEST(ScoreTableTest, TheTwoGamesKeepTheirTenBestApart) {
    const auto classic = [](int64_t score) {
        ScoreEntry entry = game(score);
        entry.classic = true;
        return entry;
    };
    ScoreTable table;
    for (int i = 0; i < 10; ++i) table.add(game(100 + i));
    EXPECT_EQ(table.best(true), 0);
    // Below every arcade game, yet first of its kind.
    EXPECT_EQ(table.add(classic(5)), 10);
    for (int i = 0; i < 9; ++i) table.add(classic(500 + i));
    ASSERT_EQ(table.entries.size(), 20u);
    EXPECT_EQ(table.best(false), 109);
    EXPECT_EQ(table.best(true), 508);
    EXPECT_EQ(table.add(classic(5)), -1);  // ties with the classic game's last
    const int place = table.add(classic(101));
    ASSERT_GE(place, 0);
    EXPECT_TRUE(table.entries[static_cast<size_t>(place)].classic);
    EXPECT_EQ(table.countOf(true), 10u);
    EXPECT_EQ(table.countOf(false), 10u);
    EXPECT_EQ(table.entries.back().score, 100);  // the classic 5 went, no arcade game did
    EXPECT_EQ(table.add(game(1)), -1);

    // Written and read back with each game's kind.
    ScoreTable back;
    std::string error;
    ASSERT_TRUE(back.parse(table.serialise(), &error)) << error;
    ASSERT_EQ(back.entries.size(), 20u);
    for (size_t i = 0; i < back.entries.size(); ++i) {
        EXPECT_EQ(back.entries[i].classic, table.entries[i].classic) << i;
        EXPECT_EQ(back.entries[i].score, table.entries[i].score) << i;
    }
    EXPECT_EQ(back.serialise(), table.serialise());
}

// Each day's daily games are a board of their own, apart from the two games' tables: a day keeps
// its ten best, its first finished game is the one that counts, and the days older than the last
// 30 go as a newer day's game comes in.
TEST(ScoreTableTest, DailyGamesKeepABoardADayForThirtyDays) {
    const int64_t day = 20800;  // 2026-12-13
    const auto daily = [](int64_t score, int64_t onDay, bool counted) {
        ScoreEntry entry = game(score);
        entry.day = onDay;
        entry.counted = counted;
        return entry;
    };
    ScoreTable table;
    for (int i = 0; i < 10; ++i) table.add(game(100 + i));
    EXPECT_FALSE(table.playedOn(day));
    EXPECT_GE(table.add(daily(5, day, true)), 0);
    EXPECT_TRUE(table.playedOn(day));
    for (int i = 0; i < 9; ++i) EXPECT_GE(table.add(daily(500 + i, day, false)), 0);
    EXPECT_EQ(table.add(daily(5, day, false)), -1);  // ties with the day's last
    EXPECT_EQ(table.countOf(false), 10u);
    EXPECT_EQ(table.best(false), 109) << "a daily game is not the arcade game's best";
    ScoreEntry board = daily(0, day, false);
    EXPECT_EQ(table.countOn(board), 10u);
    ASSERT_NE(table.countedOn(day), nullptr);
    EXPECT_EQ(table.countedOn(day)->score, 5);
    // Pushed out by a better practice game, the counted game goes; the day stays played.
    EXPECT_GE(table.add(daily(600, day, false)), 0);
    EXPECT_EQ(table.countedOn(day), nullptr);
    EXPECT_TRUE(table.playedOn(day));

    // Read back as written, daily and practice games with their days.
    const std::string text = table.serialise();
    EXPECT_NE(text.find(" practice-2026-12-13 \""), std::string::npos) << text;
    ScoreTable back;
    std::string error;
    ASSERT_TRUE(back.parse(text, &error)) << error;
    EXPECT_EQ(back.serialise(), text);
    EXPECT_EQ(back.countOn(board), 10u);

    // Thirty days are kept: a game of the 30th day after drops the first day's board, and a game
    // of a day already dropped is not kept.
    EXPECT_GE(table.add(daily(1, day + 29, true)), 0);
    EXPECT_TRUE(table.playedOn(day));
    EXPECT_GE(table.add(daily(1, day + 30, true)), 0);
    EXPECT_FALSE(table.playedOn(day));
    EXPECT_EQ(table.add(daily(999, day, true)), -1);
    EXPECT_EQ(table.countOf(false), 10u);
    ASSERT_TRUE(
        back.parse("zorvane scores 4\n"
                   "9 normal 2026-12-13T08:00:00 60 daily-2026-12-13 \"ANN\"\n",
                   &error))
        << error;
    ASSERT_NE(back.countedOn(day), nullptr);
    EXPECT_EQ(back.countedOn(day)->name, "ANN");
}

TEST(ScoreTableTest, TextRoundTripsAndReadsAsDocumented) {
    ScoreTable table;
    table.add({2147483647, "hard", "2024-02-29T23:59:60", 999999999, "A 9"});
    table.add({0, "easy", "1970-01-01T00:00:00", 0, ""});
    const std::string text = table.serialise();
    EXPECT_EQ(text,
              "zorvane scores 4\n"
              "# score difficulty finished-at seconds-played game \"name\", best first\n"
              "2147483647 hard 2024-02-29T23:59:60 999999999 waves \"A 9\"\n"
              "0 easy 1970-01-01T00:00:00 0 waves \"\"\n");
    ScoreTable back;
    std::string error;
    ASSERT_TRUE(back.parse(text, &error)) << error;
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.serialise(), text);

    // Comments, empty lines and another order, as a person may leave them.
    ASSERT_TRUE(
        back.parse("zorvane scores 1\n\n# mine\n5 easy 2026-01-01T00:00:00 3\n"
                   "7 hard 2026-01-01T00:00:01 4\n",
                   &error))
        << error;
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[0].score, 7);
    EXPECT_EQ(back.entries[1].difficulty, "easy");
    ASSERT_TRUE(back.parse("zorvane scores 1\n", &error)) << error;
    EXPECT_TRUE(back.entries.empty());
}

// A table kept before names were asked for reads with empty names and is written back in the
// present form; one of a later version is known as such and read as nothing.
TEST(ScoreTableTest, FirstVersionIsUpgradedAndALaterOneIsRecognised) {
    ScoreTable table;
    std::string error;
    ASSERT_TRUE(
        table.parse("zorvane scores 1\n# old\n5 easy 2026-01-01T00:00:00 3\n"
                    "7 hard 2026-01-01T00:00:01 4\n",
                    &error))
        << error;
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_EQ(table.entries[0].name, "");
    EXPECT_EQ(table.serialise(),
              "zorvane scores 4\n"
              "# score difficulty finished-at seconds-played game \"name\", best first\n"
              "7 hard 2026-01-01T00:00:01 4 waves \"\"\n"
              "5 easy 2026-01-01T00:00:00 3 waves \"\"\n");

    const struct {
        const char* text;
        int newer;
    } versions[] = {
        {"zorvane scores 5\n", 5},  {"zorvane scores 999999999\n", 999999999},
        {"zorvane scores 4\n", 0},  {"zorvane scores 3\n", 0},
        {"zorvane scores 2\n", 0},  {"zorvane scores 1\n", 0},
        {"zorvane scores 05\n", 0}, {"zorvane scores 5", 0},
        {"zorvane scores 5x\n", 0}, {"zorvane scores 1000000000\n", 0},
        {"zorvane score 5\n", 0},   {"", 0},
    };
    for (const auto& v : versions) {
        EXPECT_EQ(ScoreTable::newerVersion(v.text), v.newer) << v.text;
    }
}

TEST(ScoreTableTest, NamesAreThreeLettersDigitsOrSpaces) {
    const struct {
        const char* name;
        bool valid;
    } names[] = {{"", true},      {"A", true},    {"ZZ9", true},  {"   ", true},  {"A B", true},
                 {"ABCD", false}, {"abc", false}, {"A-B", false}, {"A\"B", false}};
    for (const auto& n : names) {
        EXPECT_EQ(ScoreTable::isName(n.name), n.valid) << n.name;
        ScoreEntry entry = game(10);
        entry.name = n.name;
        EXPECT_EQ(ScoreTable::isValid(entry), n.valid) << n.name;
    }
}

// Every kind of damage is refused as a whole, with a reason that says where.
TEST(ScoreTableTest, DamagedTextIsRefused) {
    const std::string head = "zorvane scores 1\n";
    const std::string good = "10 normal 2026-12-12T19:03:44 90\n";
    const std::string named = "zorvane scores 2\n";
    const std::string kinds = "zorvane scores 3\n";
    const std::string classic = "10 normal 2026-12-12T19:03:44 90 classic \"ANN\"\n";
    std::string eleven = head;
    for (int i = 0; i < 11; ++i) eleven += good;
    std::string elevenClassic = kinds;
    for (int i = 0; i < 10; ++i) {
        elevenClassic += "10 normal 2026-12-12T19:03:44 90 waves \"ANN\"\n" + classic;
    }
    elevenClassic += classic;
    const std::string daily = "zorvane scores 4\n";
    std::string elevenOfADay = daily;
    for (int i = 0; i < 11; ++i) {
        elevenOfADay += "10 normal 2026-12-12T19:03:44 90 practice-2026-12-12 \"ANN\"\n";
    }
    std::string thirtyOneDays = daily;
    for (int i = 1; i <= 31; ++i) {
        thirtyOneDays += "10 normal 2026-12-12T19:03:44 90 daily-2026-12-" +
                         std::string(i < 10 ? "0" : "") + std::to_string(i) + " \"ANN\"\n";
    }
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {head + good.substr(0, 20), "cut short"},
        {"zorvane scores x\n" + good, "line 1: not a score table"},
        {"zorvane scores 02\n" + good, "line 1: not a score table"},
        {"zorvane scores 5\n" + good, "line 1: written by a later version"},
        {"Zorvane scores 1\n", "line 1"},
        {std::string("\x89PNG\r\n\x1a\n", 8), "not text"},
        {head + std::string("10 normal\0 x\n", 13), "not text"},
        {head + std::string(ScoreTable::maxFileBytes + 4, '#') + "\n", "too large"},
        {eleven, "line 12: more than ten games"},
        {elevenClassic, "line 22: more than ten games of one board"},
        {head + "10 normal 2026-12-12T19:03:44\n", "line 2: not four fields"},
        {head + "10  normal 2026-12-12T19:03:44 90\n", "line 2: not four fields"},
        {head + "10 normal 2026-12-12T19:03:44 90 \n", "line 2: not four fields"},
        {head + "-10 normal 2026-12-12T19:03:44 90\n", "line 2: bad score"},
        {head + "010 normal 2026-12-12T19:03:44 90\n", "line 2: bad score"},
        {head + "2147483648 normal 2026-12-12T19:03:44 90\n", "line 2: bad score"},
        {head + "99999999999999999999 normal 2026-12-12T19:03:44 90\n", "line 2: bad score"},
        {head + "1e5 normal 2026-12-12T19:03:44 90\n", "line 2: bad score"},
        {head + "10 Normal 2026-12-12T19:03:44 90\n", "line 2: bad difficulty"},
        {head + "10 abcdefghijklmnopq 2026-12-12T19:03:44 90\n", "line 2: bad difficulty"},
        {head + "10 normal 2026-13-12T19:03:44 90\n", "line 2: bad date"},
        {head + "10 normal 2025-02-29T19:03:44 90\n", "line 2: bad date"},
        {head + "10 normal 2026-12-12 19:03:44 90\n", "line 2: not four fields"},
        {head + "10 normal 2026-12-12T24:03:44 90\n", "line 2: bad date"},
        {head + "10 normal 2026-12-12T19:03:44 1000000000\n", "line 2: bad seconds"},
        {head + good + "10 normal 2026-12-12T19:03:44 x\n", "line 3: bad seconds"},
        {head + "10 normal 2026-12-12T19:03:44 90 \"ANN\"\n", "line 2: not four fields"},
        // Version 2: the name, between quotes, ends every line.
        {named + good, "line 2: no name between quotes"},
        {named + "10 normal 2026-12-12T19:03:44 90 \"AB\n", "line 2: no name between quotes"},
        {named + "10 normal 2026-12-12T19:03:44 90 \"\n", "line 2: no name between quotes"},
        {named + "10 normal 2026-12-12T19:03:44 90\"AB\"\n", "line 2: no name between quotes"},
        {named + "\"ANN\"\n", "line 2: no name between quotes"},
        {named + "10 normal 2026-12-12T19:03:44 90 \"ann\"\n", "line 2: bad name"},
        {named + "10 normal 2026-12-12T19:03:44 90 \"ANNA\"\n", "line 2: bad name"},
        {named + "10 normal 2026-12-12T19:03:44 90 \"A\"B\"\n", "line 2: bad name"},
        {named + "10 normal 2026-12-12T19:03:44 \"ANN\"\n", "line 2: not five fields"},
        {named + "10 normal 2026-12-12T19:03:44 90 1 \"ANN\"\n", "line 2: not five fields"},
        {named + "10 normal 2026-12-12T19:03:44 90 classic \"ANN\"\n", "line 2: not five fields"},
        // Version 3: the game before the name.
        {kinds + "10 normal 2026-12-12T19:03:44 90 \"ANN\"\n", "line 2: not six fields"},
        {kinds + "10 normal 2026-12-12T19:03:44 90 Classic \"ANN\"\n", "line 2: bad game"},
        {kinds + "10 normal 2026-12-12T19:03:44 90 arcade \"ANN\"\n", "line 2: bad game"},
        {kinds + "10 normal 2026-12-12T19:03:44 90 waves  \"ANN\"\n", "line 2: not six fields"},
        // Version 4: daily games, of a real day.
        {kinds + "10 normal 2026-12-12T19:03:44 90 daily-2026-12-12 \"ANN\"\n", "line 2: bad game"},
        {daily + "10 normal 2026-12-12T19:03:44 90 daily-2026-02-30 \"ANN\"\n", "line 2: bad game"},
        {daily + "10 normal 2026-12-12T19:03:44 90 daily-1999-12-31 \"ANN\"\n", "line 2: bad game"},
        {daily + "10 normal 2026-12-12T19:03:44 90 daily-2026-12-1 \"ANN\"\n", "line 2: bad game"},
        {daily + "10 normal 2026-12-12T19:03:44 90 daily- \"ANN\"\n", "line 2: bad game"},
        {daily + "10 normal 2026-12-12T19:03:44 90 weekly-2026-12-12 \"ANN\"\n",
         "line 2: bad game"},
        {elevenOfADay, "line 12: more than ten games of one board"},
        {thirtyOneDays, "line 32: daily games of more than 30 days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        ScoreTable table;
        table.add(game(5));
        std::string error;
        EXPECT_FALSE(table.parse(c.text, &error));
        EXPECT_TRUE(table.entries.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
