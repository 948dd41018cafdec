// The boards' store, the same tests on SQLite and on PostgreSQL: order and ties, the cursor,
// around-me, one entry a recording, one daily game a token a day, the recordings kept byte for
// byte, the rate limits. The PostgreSQL cases run when ZORVANE_TEST_POSTGRES names a database
// (tests/scripts/server_postgres_test.sh starts a cluster of its own and sets it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "server/board_store.h"
#include "server/postgres_database.h"
#include "server/sqlite_database.h"
#include "tests/support/image_files.h"

namespace {

// hashOf pads the decimal n with zeros to 64 characters. For example, hashOf(7) is 63 zeros
// followed by 7, so each n gives its own token or recording hash.
std::string hashOf(int n) {
    std::string text = std::to_string(n);
    return std::string(64 - text.size(), '0') + text;
}

// The parameter picks the database behind the store. The PostgreSQL instance is skipped unless
// ZORVANE_TEST_POSTGRES is set.
class StoreTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // SQLite starts empty because each test opens a new file in its own scratch folder. Only
        // the shared PostgreSQL database needs its tables dropped.
        if (std::string(GetParam()) == "sqlite") {
            auto database = std::make_unique<SqliteDatabase>();
            ASSERT_TRUE(database->open(scratch.path("boards.sqlite"))) << database->error;
            ASSERT_TRUE(store.open(std::move(database))) << store.error;
            return;
        }
        const char* address = std::getenv("ZORVANE_TEST_POSTGRES");
        if (address == nullptr) GTEST_SKIP() << "no ZORVANE_TEST_POSTGRES";
        auto database = std::make_unique<PostgresDatabase>();
        ASSERT_TRUE(database->open(address)) << database->error;
        // Each test on empty tables.
        ASSERT_TRUE(database->run("DROP TABLE IF EXISTS entries, attempts", {}, nullptr))
            << database->error;
        ASSERT_TRUE(store.open(std::move(database))) << store.error;
    }

    // Adds a game of the score on the board; n makes its recording and token its own.
    BoardEntry add(const std::string& board, int64_t score, int n, int64_t at = 1000,
                   const std::string& dailyKey = "", int token = -1) {
        // The name repeats every 100 games. The token is the game's own unless token is given, so
        // one player can own several games. 1000000 + n keeps recording hashes apart from token
        // hashes.
        StoredGame game;
        game.board = board;
        game.name = "P" + std::to_string(n % 100);
        game.tokenHash = hashOf(token >= 0 ? token : n);
        game.recordingHash = hashOf(1000000 + n);
        game.dailyKey = dailyKey;
        game.score = score;
        game.wave = 1 + n % 3;
        game.seconds = 60 + n;
        game.submittedAt = at;
        // The length 6 is needed because the literal holds a NUL byte that would otherwise end the
        // string. The NUL and 0xff bytes check that recordings are stored as binary.
        game.recording = std::string("ZORV\0\xff", 6) + std::to_string(n);
        BoardEntry entry;
        // Every helper game must be new. A duplicate recording or daily key would come back as
        // another outcome and fail here.
        EXPECT_EQ(store.add(game, &entry), BoardStore::AddOutcome::Added) << store.error;
        return entry;
    }

    std::vector<int64_t> scoresOf(const std::vector<BoardEntry>& entries) {
        std::vector<int64_t> scores;
        for (const BoardEntry& entry : entries) scores.push_back(entry.score);
        return scores;
    }

    ScratchFolder scratch;
    BoardStore store;
};

// All games share submittedAt 1000, so the tie between games 1 and 3 follows the order they were
// added. That is the same order the score-and-id cursor pages through.
TEST_P(StoreTest, BoardsListBestFirstWithTiesToTheEarlierSubmission) {
    const BoardEntry first = add("normal", 500, 1);
    add("normal", 900, 2);
    const BoardEntry tieLater = add("normal", 500, 3);
    // A game on another board neither shows on the normal page nor shifts its ranks.
    add("hard", 5000, 4);
    add("normal", 100, 5);
    std::vector<BoardEntry> entries;
    ASSERT_TRUE(store.page("normal", 100, nullptr, &entries)) << store.error;
    EXPECT_EQ(scoresOf(entries), (std::vector<int64_t>{900, 500, 500, 100}));
    EXPECT_EQ(entries[1].id, first.id);
    EXPECT_EQ(entries[2].id, tieLater.id);
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].rank, int64_t(i) + 1);
    // add reports the rank the entry had when it was stored. Game 1 was alone then, so it got rank
    // 1, although the page now shows it second.
    EXPECT_EQ(first.rank, 1);     // first on its board when it came
    EXPECT_EQ(tieLater.rank, 3);  // behind the 900 and the earlier 500
    EXPECT_EQ(entries[0].name, "P2");
    // submittedAt 1000 is in the epoch's first day. seconds is 60 + n, which is 62 for game 2.
    EXPECT_EQ(entries[0].date, "1970-01-01");
    EXPECT_EQ(entries[0].seconds, 62);
}

TEST_P(StoreTest, TheCursorPagesThroughTiesWithoutLosingOrRepeatingAnEntry) {
    // 25 games with scores 0, 10, 20, 30 and 40, five of each. Pages of 4 give six full pages and
    // a seventh with one entry, which ends the loop.
    for (int n = 0; n < 25; ++n) add("easy", (n % 5) * 10, n);
    std::vector<int64_t> ids;
    std::vector<int64_t> ranks;
    BoardStore::Cursor cursor;
    const BoardStore::Cursor* after = nullptr;
    for (int pages = 0; pages < 10; ++pages) {
        std::vector<BoardEntry> entries;
        ASSERT_TRUE(store.page("easy", 4, after, &entries)) << store.error;
        for (const BoardEntry& entry : entries) {
            ids.push_back(entry.id);
            ranks.push_back(entry.rank);
        }
        if (entries.size() < 4) break;
        // The next page starts after the last entry's score and id. Writing the cursor to text and
        // parsing it back must keep the id.
        cursor = {entries.back().score, entries.back().id};
        BoardStore::Cursor read;
        ASSERT_TRUE(BoardStore::Cursor::parse(cursor.text(), &read));
        EXPECT_EQ(read.id, cursor.id);
        after = &cursor;
    }
    std::vector<BoardEntry> all;
    ASSERT_TRUE(store.page("easy", 100, nullptr, &all));
    ASSERT_EQ(ids.size(), 25u);
    // The pages joined together must match one page of 100 in order, with ranks continuing across
    // page breaks and no tie lost or repeated.
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(ids[i], all[i].id);
        EXPECT_EQ(ranks[i], int64_t(i) + 1);
    }
    // The refused texts show a cursor is two digit runs around a single dot, with no sign, space
    // or extra part.
    for (const char* bad : {"", ".", "1.", ".1", "a.1", "1.2.3", "-1.2", "1 .2"}) {
        EXPECT_FALSE(BoardStore::Cursor::parse(bad, &cursor)) << bad;
    }
}

TEST_P(StoreTest, AroundMeShowsThePlayersBestWithFiveEachSide) {
    // Scores run 1000, 990 down to 810. Token 7's best is game 7, scoring 930 at rank 8. Its later
    // 10-point game must not be the one shown.
    for (int n = 0; n < 20; ++n) add("arcade", 1000 - n * 10, n);
    add("arcade", 10, 50, 1000, "", 7);  // the player's worse game
    std::vector<BoardEntry> entries;
    size_t mine = 0;
    bool found = false;
    ASSERT_TRUE(store.aroundMe("arcade", hashOf(7), &entries, &mine, &found)) << store.error;
    ASSERT_TRUE(found);
    // Five above and five below rank 8 give ranks 3 to 13, with the player at index 5. Entry i has
    // rank i + 3 and score 1000 - (i + 2) * 10, so index 0 holds 980.
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(mine, 5u);
    EXPECT_EQ(entries[mine].score, 930);
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].rank, int64_t(i) + 3);
        EXPECT_EQ(entries[i].score, 1000 - int64_t(i + 2) * 10);
    }
    // At the top there is nobody above.
    ASSERT_TRUE(store.aroundMe("arcade", hashOf(0), &entries, &mine, &found));
    EXPECT_EQ(mine, 0u);
    EXPECT_EQ(entries.size(), 6u);
    // An unknown token is not an error. The call succeeds and found reports that there is no
    // entry.
    ASSERT_TRUE(store.aroundMe("arcade", hashOf(99), &entries, &mine, &found));
    EXPECT_FALSE(found);
}

// again reuses game 1's recording hash, hashOf(1000001), but with other data. The store returns
// the first entry with its score of 300 and ignores the new 999999.
TEST_P(StoreTest, ARecordingIsOneEntryAndADayOneGameAToken) {
    const BoardEntry entry = add("normal", 300, 1);
    StoredGame again;
    again.board = "normal";
    again.name = "ZZZ";
    again.tokenHash = hashOf(2);
    again.recordingHash = hashOf(1000001);
    again.score = 999999;
    again.recording = "x";
    BoardEntry found;
    EXPECT_EQ(store.add(again, &found), BoardStore::AddOutcome::SameRecording);
    EXPECT_EQ(found.id, entry.id);
    EXPECT_EQ(found.score, 300);

    // The daily key here is the board and the token hash. A second game under the same key, with a
    // different recording, is refused as DailyTaken and points to the first entry.
    const std::string key = "daily-2026-12-13 " + hashOf(3);
    const BoardEntry daily = add("daily-2026-12-13", 50, 3, 1000, key);
    StoredGame second;
    second.board = "daily-2026-12-13";
    second.name = "ABC";
    second.tokenHash = hashOf(3);
    second.recordingHash = hashOf(77);
    second.dailyKey = key;
    second.score = 5000;
    second.recording = "y";
    EXPECT_EQ(store.add(second, &found), BoardStore::AddOutcome::DailyTaken);
    EXPECT_EQ(found.id, daily.id);
    EXPECT_EQ(found.score, 50);
    bool there = false;
    // The refused game's recording is not kept, so its hash is not found. The call itself still
    // succeeds.
    ASSERT_TRUE(store.findRecording(hashOf(77), &found, &there));
    EXPECT_FALSE(there);

    // The stored bytes come back exactly, NUL and 0xff included. An unknown id succeeds with there
    // set to false.
    std::string bytes;
    ASSERT_TRUE(store.recording(entry.id, &bytes, &there)) << store.error;
    ASSERT_TRUE(there);
    EXPECT_EQ(bytes, std::string("ZORV\0\xff", 6) + "1");
    ASSERT_TRUE(store.recording(entry.id + 1000, &bytes, &there));
    EXPECT_FALSE(there);
}

// admit checks each key against its own counts. retryAfter is 0 when the submission may go ahead
// and otherwise gives seconds to wait.
TEST_P(StoreTest, SixSubmissionsAMinuteAndTwoHundredADayPerKey) {
    int64_t retryAfter = -1;
    const std::vector<std::string> keys = {"token a", "address 1"};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(store.admit(keys, 1000 + i, &retryAfter)) << store.error;
        EXPECT_EQ(retryAfter, 0) << i;
    }
    ASSERT_TRUE(store.admit(keys, 1010, &retryAfter));
    // Traced: 1000 + 60 - 1010 + 1 = 51.
    EXPECT_EQ(retryAfter, 51);  // the first of the six leaves the minute at 1060
    // Another token from the same address is held back too; another address is not.
    ASSERT_TRUE(store.admit({"token b", "address 1"}, 1010, &retryAfter));
    EXPECT_GT(retryAfter, 0);
    ASSERT_TRUE(store.admit({"token b", "address 2"}, 1010, &retryAfter));
    EXPECT_EQ(retryAfter, 0);
    ASSERT_TRUE(store.admit(keys, 1061, &retryAfter));
    EXPECT_EQ(retryAfter, 0);

    // A day: 200 spread out, then the 201st waits for the first to be a day old.
    int64_t at = 100000;
    // Spacing of 61 seconds keeps each submission alone in its minute, so only the daily count
    // applies. The 200 take 200 * 61 = 12200 seconds, well within a day.
    for (int i = 0; i < 200; ++i, at += 61) {
        ASSERT_TRUE(store.admit({"token c"}, at, &retryAfter));
        ASSERT_EQ(retryAfter, 0) << i;
    }
    ASSERT_TRUE(store.admit({"token c"}, at, &retryAfter));
    // After the loop, at is 112200, so the wait is 100000 + 86400 - 112200 + 1 = 74201 seconds.
    EXPECT_EQ(retryAfter, 100000 + 86400 - at + 1);
    ASSERT_TRUE(store.admit({"token c"}, 100000 + 86400, &retryAfter));
    EXPECT_EQ(retryAfter, 0);
}

// The parameter text names each instance, so runs show as sqlite and postgresql.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

// A file of 4096 'x' bytes stands where the database should be. Opening it must fail with a
// one-line "Damaged database" error, write nothing to the file and create no other file beside it.
TEST(SqliteStoreTest, AFileThatIsNotADatabaseIsRefusedAndLeftAlone) {
    ScratchFolder scratch;
    const std::string path = scratch.path("boards.sqlite");
    const std::string text = std::string(4096, 'x');
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    SqliteDatabase database;
    EXPECT_FALSE(database.open(path));
    EXPECT_NE(database.error.find("Damaged database"), std::string::npos) << database.error;
    EXPECT_EQ(database.error.find('\n'), std::string::npos);
    // The buffer is twice the file's size, so bytes added by the open attempt would show as a
    // longer read.
    std::string after(8192, '\0');
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    after.resize(std::fread(after.data(), 1, after.size(), file));
    std::fclose(file);
    EXPECT_EQ(after, text);
    EXPECT_EQ(namesIn(scratch.root), std::vector<std::string>{"boards.sqlite"});
}

}  // namespace
