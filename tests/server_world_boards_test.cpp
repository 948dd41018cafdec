// The desktop's world scores against the real score server on the loopback, in this process:
// games sent with the desktop's libcurl come back as world ranks, and the board fetcher reads
// the server's pages and around-me as boards, the player's entry found by the token; once the
// server is gone, the boards are offline.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/online/board_answers.h"
#include "app/online/board_fetcher.h"
#include "app/online/http_send.h"
#include "app/online/player_token.h"
#include "records/replay.h"
#include "server/board_store.h"
#include "server/http_server.h"
#include "server/recording_check.h"
#include "server/score_service.h"
#include "server/sqlite_database.h"
#include "server/verify_queue.h"
#include "session/difficulty.h"
#include "session/run/program_game.h"
#include "tests/support/finished_game.h"
#include "tests/support/image_files.h"
#include "tests/support/wait_until.h"

namespace {

constexpr char token[] = "00112233445566778899aabbccddeeff";
constexpr char otherToken[] = "ffeeddccbbaa99887766554433221100";

// takeBoards hands over the boards finished so far, so they are gathered over several polls until
// count have come. The test fails if waitUntil gives up first.
std::vector<WorldBoard> collect(BoardFetcher& fetcher, size_t count) {
    std::vector<WorldBoard> boards;
    EXPECT_TRUE(waitUntil([&] {
        for (WorldBoard& board : fetcher.takeBoards()) boards.push_back(board);
        return boards.size() >= count;
    }));
    return boards;
}

TEST(ServerWorldBoardsTest, TheServersAnswersAreReadAsBoardsAndRanks) {
    prepareVerifying();
    startHttp();
    ScratchFolder scratch;
    BoardStore store;
    auto database = std::make_unique<SqliteDatabase>();
    ASSERT_TRUE(database->open(scratch.path("boards.sqlite"))) << database->error;
    ASSERT_TRUE(store.open(std::move(database))) << store.error;
    VerifyQueue queue;
    ASSERT_TRUE(queue.start(2, 8));
    ScoreService service;
    service.store = &store;
    service.queue = &queue;
    HttpServer http;
    http.service = &service;
    std::string error;
    // Port 0 lets the system pick a free port. boundAddress reports the one actually bound, so the
    // URL is built after binding.
    ASSERT_TRUE(http.bind("127.0.0.1:0", &error)) << error;
    ASSERT_TRUE(http.start(&error)) << error;
    const std::string serverUrl = "http://" + http.boundAddress();

    // Two players' games on the normal board, sent as the desktop sends them.
    const float normal = difficultyPace(Difficulty::Normal);
    int32_t mineScore = 0;
    int32_t otherScore = 0;
    const std::string mine =
        finishedGame(ProgramGame::defaultSeed, normal, true, 200, &mineScore).serialise();
    const std::string other =
        finishedGame(ProgramGame::defaultSeed, normal, true, 260, &otherScore, nullptr, 20)
            .serialise();
    // The two games must differ. Otherwise the second post would be the same recording and come
    // back as the first player's entry.
    ASSERT_NE(mine, other);
    std::atomic<bool> cancel{false};
    const std::string gamesUrl = serverUrl + "/api/v1/games";
    std::string board;
    WorldEntry ranked;
    // The game goes over real HTTP the way the desktop sends it. readRankedEntry reads the board
    // and the entry from the answer.
    const SendAnswer sent = sendGameOverHttp(gamesUrl, "ME", token, mine, cancel);
    ASSERT_TRUE(readRankedEntry(sent, &board, &ranked)) << sent.status << " " << sent.body;
    EXPECT_EQ(board, "normal");
    EXPECT_EQ(ranked.rank, 1);
    EXPECT_EQ(ranked.name, "ME");
    EXPECT_EQ(ranked.score, mineScore);
    const SendAnswer otherSent = sendGameOverHttp(gamesUrl, "YOU", otherToken, other, cancel);
    ASSERT_TRUE(readRankedEntry(otherSent, &board, &ranked)) << otherSent.body;
    EXPECT_EQ(ranked.name, "YOU");

    // The fetcher reads the player's token from this file, newline included, and uses it to find
    // that player's entry on each board.
    ASSERT_TRUE(writeBytes(scratch.path(playerTokenFile), std::string(token) + "\n"));
    BoardFetcher fetcher(serverUrl, scratch.path(playerTokenFile), getHttp);
    ASSERT_TRUE(fetcher.start());
    // Boards are fetched in the background and come back in the order asked, normal before hard.
    fetcher.ask({"normal", "hard"});
    std::vector<WorldBoard> boards = collect(fetcher, 2);
    ASSERT_EQ(boards.size(), 2u);
    const WorldBoard& normalBoard = boards[0];
    EXPECT_EQ(normalBoard.name, "normal");
    ASSERT_EQ(normalBoard.state, WorldBoard::State::Shown);
    EXPECT_EQ(normalBoard.count, 2);
    ASSERT_EQ(normalBoard.best.size(), 2u);
    EXPECT_EQ(normalBoard.best[0].rank, 1);
    EXPECT_EQ(normalBoard.best[1].rank, 2);
    EXPECT_GE(normalBoard.best[0].score, normalBoard.best[1].score);
    EXPECT_EQ(normalBoard.mine.name, "ME");
    EXPECT_EQ(normalBoard.mine.score, mineScore);
    // Both games are on one board, so the player's rank depends on which score is higher. A tie
    // ranks the earlier submission, the player's, first.
    EXPECT_EQ(normalBoard.mine.rank, mineScore >= otherScore ? 1 : 2);
    EXPECT_EQ(boards[1].name, "hard");
    EXPECT_EQ(boards[1].state, WorldBoard::State::Shown);
    EXPECT_TRUE(boards[1].best.empty());
    // A board with no games is still Shown, with no best entries. around-me's 404 is read as no
    // entry of the token, so mine.rank stays 0.
    EXPECT_EQ(boards[1].mine.rank, 0) << "404: no game of the token there";

    // A server gone: offline, not a board of nothing.
    http.stop();
    fetcher.ask({"normal"});
    boards = collect(fetcher, 1);
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].state, WorldBoard::State::Offline);
    // The fetcher and the queue are stopped before the store and the service leave scope.
    fetcher.stop();
    queue.stop();
}

}  // namespace
