// The score server's API without the network: submissions answered 201, 200, 409, 413, 422, 429
// and 503 as they should be, and the boards, around-me and recordings read back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "records/replay.h"
#include "server/board_day.h"
#include "server/board_store.h"
#include "server/recording_check.h"
#include "server/score_service.h"
#include "server/sqlite_database.h"
#include "server/verify_queue.h"
#include "session/difficulty.h"
#include "session/run/program_game.h"
#include "tests/support/finished_game.h"
#include "tests/support/image_files.h"

namespace {

using nlohmann::json;

// Every request defaults to this time. The daily recordings made in SetUpTestSuite therefore use
// the seed of this time's day, and they land on daily-2026-12-13.
constexpr int64_t noon = 20800 * BoardDay::secondsPerDay + 12 * 3600;  // 2026-12-13 12:00 UTC
// Both tokens are 32 hex digits, so isPlayerToken accepts them. tokenB plays a second player.
constexpr char tokenA[] = "00112233445566778899aabbccddeeff";
constexpr char tokenB[] = "ffeeddccbbaa99887766554433221100";

class ServiceTest : public ::testing::Test {
protected:
    // Whole games are played once for the suite, because finishedGame runs each game to its end.
    // prepareVerifying comes before any game is made or verified.
    static void SetUpTestSuite() {
        prepareVerifying();
        const float normal = difficultyPace(Difficulty::Normal);
        // score receives the score finishedGame reports. The server must measure the same value
        // from the bytes alone.
        finished = finishedGame(ProgramGame::defaultSeed, normal, true, 200, &score).serialise();
        const uint32_t today = BoardDay::ofTime(noon).seed();
        // daily and secondDaily use the same seed of the day but different last arguments, so they
        // are two distinct recordings of one daily game.
        daily = finishedGame(today, normal, true, 200).serialise();
        secondDaily = finishedGame(today, normal, true, 260).serialise();
    }

    // Each test gets a new SQLite file in its own scratch folder, so no entries or rate-limit
    // counts carry over between tests.
    void SetUp() override {
        auto database = std::make_unique<SqliteDatabase>();
        ASSERT_TRUE(database->open(scratch.path("boards.sqlite"))) << database->error;
        ASSERT_TRUE(store.open(std::move(database))) << store.error;
        ASSERT_TRUE(queue.start(2, 8));
        // The service keeps raw pointers. It is declared after store and queue, so it is destroyed
        // before them and never outlives what it points to.
        service.store = &store;
        service.queue = &queue;
    }

    // post sends a game submission the way the HTTP layer hands it over. Name and token arrive as
    // separate fields, and the refusals name them as X-Player-Name and X-Player-Token. The
    // defaults are tokenA, "ACE", loopback and noon.
    ApiResponse post(const std::string& body, const char* token = tokenA, const char* name = "ACE",
                     const char* address = "127.0.0.1", int64_t now = noon) {
        ApiRequest request;
        request.method = "POST";
        request.path = "/api/v1/games";
        request.playerName = name;
        request.playerToken = token;
        request.address = address;
        request.body = body;
        request.now = now;
        return service.handle(request);
    }

    // limit and after pass through as raw text, so tests can send values that do not parse. The
    // defaults send empty strings.
    ApiResponse get(const std::string& path, const std::string& limit = "",
                    const std::string& after = "", const char* token = "") {
        ApiRequest request;
        request.method = "GET";
        request.path = path;
        request.limit = limit;
        request.after = after;
        request.playerToken = token;
        request.now = noon;
        return service.handle(request);
    }

    static std::string finished;
    static std::string daily;
    static std::string secondDaily;
    static int32_t score;

    ScratchFolder scratch;
    BoardStore store;
    VerifyQueue queue;
    ScoreService service;
};

std::string ServiceTest::finished;
std::string ServiceTest::daily;
std::string ServiceTest::secondDaily;
int32_t ServiceTest::score = 0;

// A new recording is answered 201 with its entry. The same bytes sent again under another token,
// name and address get 200 and the identical entry, so a repeat is matched by the recording, not
// by the sender.
TEST_F(ServiceTest, AGameIsRankedOnceWithTheScoreTheServerMeasured) {
    const ApiResponse first = post(finished);
    ASSERT_EQ(first.status, 201) << first.body;
    const json entry = json::parse(first.body);
    EXPECT_EQ(entry["board"], "normal");
    EXPECT_EQ(entry["rank"], 1);
    EXPECT_EQ(entry["score"], score);
    EXPECT_EQ(entry["name"], "ACE");
    // Sent again, by anyone: the same entry, never a second.
    const ApiResponse again = post(finished, tokenB, "BOB", "10.0.0.2");
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(json::parse(again.body), entry);

    const ApiResponse page = get("/api/v1/boards/normal");
    ASSERT_EQ(page.status, 200);
    const json board = json::parse(page.body);
    ASSERT_EQ(board["entries"].size(), 1u);
    // The page shows the entry the submission created, dated by its day, noon 2026-12-13.
    EXPECT_EQ(board["entries"][0]["id"], entry["id"]);
    EXPECT_EQ(board["entries"][0]["date"], "2026-12-13");
    // With a single entry there is no further page, so next is null. count is the number of
    // entries on the board.
    EXPECT_TRUE(board["next"].is_null());
    EXPECT_EQ(board["count"], 1);

    // The id goes into the path as its JSON text. The replay comes back as raw bytes, equal to
    // what was posted.
    const ApiResponse recording = get("/api/v1/games/" + entry["id"].dump() + "/replay");
    ASSERT_EQ(recording.status, 200);
    EXPECT_EQ(recording.contentType, "application/octet-stream");
    EXPECT_EQ(recording.body, finished);

    // around-me finds the entry by the token that sent it. mine is its index in the returned
    // entries, here 0. tokenB has no game on the board, so it gets 404.
    const ApiResponse around = get("/api/v1/boards/normal/around-me", "", "", tokenA);
    ASSERT_EQ(around.status, 200) << around.body;
    EXPECT_EQ(json::parse(around.body)["mine"], 0);
    EXPECT_EQ(json::parse(around.body)["count"], 1);
    EXPECT_EQ(get("/api/v1/boards/normal/around-me", "", "", tokenB).status, 404);
}

// Every case is posted while the array is built, before the loop checks it. The loop checks each
// status and that the error names the cause on one line.
TEST_F(ServiceTest, BadSubmissionsAreRefusedWithOneLine) {
    Replay unfinished;
    std::string error;
    ASSERT_TRUE(unfinished.parse(finished, &error));
    // The recording is cut at frame 600, before its game ends, so it is still a valid recording
    // but unfinished.
    unfinished.truncate(600);
    const struct {
        const char* what;
        ApiResponse response;
        int status;
        const char* reason;
    } cases[] = {
        {"no name", post(finished, tokenA, ""), 400, "X-Player-Name"},
        {"lower-case name", post(finished, tokenA, "ace"), 400, "X-Player-Name"},
        {"short token", post(finished, "0011"), 400, "X-Player-Token"},
        {"too large", post(std::string(maxRecordingBytes + 1, 'Z')), 413, "too large"},
        {"not a recording", post("hello"), 422, "not a recording"},
        {"unfinished", post(unfinished.serialise()), 422, "unfinished"},
        {"tomorrow's daily game", post(daily, tokenA, "ACE", "127.0.0.1", noon - 86400), 422,
         "seed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.response.status, c.status) << c.what << ": " << c.response.body;
        const json body = json::parse(c.response.body);
        // value() yields an empty string if there is no error field, and then the find below fails
        // the check.
        const std::string reason = body.value("error", "");
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos);
    }
    // No refused submission may reach the store, so the normal board stays empty.
    std::vector<BoardEntry> entries;
    ASSERT_TRUE(store.page("normal", 100, nullptr, &entries));
    EXPECT_TRUE(entries.empty());
}

// A token's second daily game is answered 409 and carries the id of the first, which keeps its
// place. Another token's game is added as usual.
TEST_F(ServiceTest, OnlyTheFirstDailyGameOfATokenCounts) {
    const ApiResponse first = post(daily);
    ASSERT_EQ(first.status, 201) << first.body;
    EXPECT_EQ(json::parse(first.body)["board"], "daily-2026-12-13");
    const ApiResponse second = post(secondDaily);
    ASSERT_EQ(second.status, 409) << second.body;
    EXPECT_EQ(json::parse(second.body)["id"], json::parse(first.body)["id"]);
    EXPECT_EQ(post(secondDaily, tokenB).status, 201);
    const json board = json::parse(get("/api/v1/boards/daily-2026-12-13").body);
    EXPECT_EQ(board["entries"].size(), 2u);
}

// Six recordings, each cut to a different length, are refused 422 as unfinished, yet they still
// count toward the limit. The seventh, at noon + 6, gets 429 with retryAfter = noon + 60 - (noon +
// 6) + 1 = 55.
TEST_F(ServiceTest, TheSeventhSubmissionOfAMinuteWaits) {
    Replay base;
    std::string error;
    ASSERT_TRUE(base.parse(finished, &error));
    for (int i = 0; i < 7; ++i) {
        Replay cut = base;
        cut.truncate(60 * (i + 1));  // each its own recording, none finished
        const ApiResponse response = post(cut.serialise(), tokenA, "ACE", "127.0.0.1", noon + i);
        if (i < 6) {
            EXPECT_EQ(response.status, 422) << i << response.body;
        } else {
            EXPECT_EQ(response.status, 429) << response.body;
            EXPECT_EQ(response.retryAfter, 55);
        }
    }
}

// With the queue stopped, the submission cannot be verified, and the service answers 503 with a
// positive retry time instead of waiting.
TEST_F(ServiceTest, AFullQueueAnswersBusy) {
    queue.stop();
    const ApiResponse response = post(finished);
    EXPECT_EQ(response.status, 503) << response.body;
    EXPECT_GT(response.retryAfter, 0);
}

// Limits 0 and 101 are refused, as is an after that is not a cursor. around-me without a token is
// 400, while unknown boards, games and paths are 404.
TEST_F(ServiceTest, PagesFollowTheCursorAndBadRequestsAreNamed) {
    EXPECT_EQ(get("/api/v1/boards/weekly").status, 404);
    EXPECT_EQ(get("/api/v1/boards/easy", "0").status, 400);
    EXPECT_EQ(get("/api/v1/boards/easy", "101").status, 400);
    EXPECT_EQ(get("/api/v1/boards/easy", "", "x").status, 400);
    EXPECT_EQ(get("/api/v1/games/abc/replay").status, 404);
    EXPECT_EQ(get("/api/v1/games/99/replay").status, 404);
    EXPECT_EQ(get("/api/v1/boards/easy/around-me").status, 400);
    EXPECT_EQ(get("/nothing").status, 404);
    const ApiResponse page = get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("/api/v1/boards/"), std::string::npos);
    // One game on normal and one on the daily board. Only the normal game appears on the normal
    // pages.
    ASSERT_EQ(post(finished).status, 201);
    ASSERT_EQ(post(daily).status, 201);
    const json first = json::parse(get("/api/v1/boards/normal", "1").body);
    ASSERT_EQ(first["entries"].size(), 1u);
    // A page filled to its limit gets a cursor even when nothing follows, so the page it leads to
    // here is empty.
    ASSERT_TRUE(first["next"].is_string());
    const json second =
        json::parse(get("/api/v1/boards/normal", "1", first["next"].get<std::string>()).body);
    EXPECT_TRUE(second["entries"].empty());
}

}  // namespace
