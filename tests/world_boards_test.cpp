// The world boards as the desktop fetches them: the server's answers read into boards (or found
// unsound), the fetcher's thread giving them back in order, offline at once when the server is
// gone, and ending at once while a fetch hangs; libcurl's GET bounded and cancelled; the ranks of
// the games sent; and the desktop's wiring with no server set.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/config/settings.h"
#include "app/online/board_answers.h"
#include "app/online/board_fetcher.h"
#include "app/online/http_send.h"
#include "app/online/player_token.h"
#include "app/online/score_sending.h"
#include "app/online/world_scores.h"
#include "platform/user_folders.h"
#include "session/contract/session_frame.h"
#include "tests/support/image_files.h"
#include "tests/support/loopback_server.h"
#include "tests/support/wait_until.h"
#include "tests/support/watchdog.h"

namespace {

using State = WorldBoard::State;

// The tests compare this exact text with what reaches the fake server and the request header, so
// it only has to match itself wherever it is written to a token file.
constexpr char token[] = "00112233445566778899aabbccddeeff";
// Every test that uses this address supplies its own fetch or send, so nothing connects to it; it
// serves as the base the fetcher builds addresses from and boardsServer matches them against.
constexpr char server[] = "http://127.0.0.1:8570";
// Each Watchdog in a test that makes a fetch hang gets this bound, so a stop that fails to end the
// fetch cannot block the run.
constexpr int hangLimitSeconds = 20;

// Only status and body are set; every other field keeps its default. In the case table, status -1
// marks a player's entry never asked, and a bare SendAnswer() stands for a server never reached.
SendAnswer answer(int status, const std::string& body) {
    SendAnswer made;
    made.status = status;
    made.body = body;
    return made;
}

// Score and wave go in as raw JSON text, so a case can put a quoted string, a fraction or a number
// too large there. The id is rank + 100, so entry(4, "ANN", "2500", "2") gives id 104 at rank 4.
std::string entry(int64_t rank, const std::string& name, const std::string& score = "1000",
                  const std::string& wave = "3") {
    return R"({"id":)" + std::to_string(rank + 100) + R"(,"board":"normal","rank":)" +
           std::to_string(rank) + R"(,"name":")" + name + R"(","score":)" + score + R"(,"wave":)" +
           wave + R"(,"seconds":61,"date":"2026-12-13T12:00:00Z"})";
}

// A page as the server writes it: entries of ranks 1 to n, scores falling.
std::string page(int n, const std::string& count, const std::string& board = "normal") {
    // Entries are joined with commas, and none comes before the first, so page(0, ...) gives an
    // empty list that is still valid JSON.
    std::string entries;
    // Names run P1 to P9 and then P0, because of rank % 10, so each stays two characters. Scores
    // are 10000 - rank * 10, so rank 1 scores 9990 and rank 3 scores 9970.
    for (int rank = 1; rank <= n; ++rank) {
        entries += (rank > 1 ? "," : "") +
                   entry(rank, "P" + std::to_string(rank % 10), std::to_string(10000 - rank * 10));
    }
    std::string body = R"({"board":")" + board + R"(","entries":[)" + entries + "]";
    // An empty count leaves out both "next" and "count", which gives the "count missing" case;
    // passing "\"42\"" gives a count written as text.
    if (!count.empty()) body += R"(,"next":null,"count":)" + count;
    return body + "}\n";
}

// The player's entry, entries[1] of three around it.
std::string aroundMe(const std::string& mine = "1") {
    // The mine index points into the three entries; the default 1 picks ME at rank 7. Passing "3"
    // points past the list, "-1" is negative and "\"1\"" is text.
    return R"({"board":"normal","entries":[)" + entry(6, "ABC") + "," + entry(7, "ME", "900", "2") +
           "," + entry(8, "XYZ") + R"(],"mine":)" + mine + R"(,"count":42})";
}

// This is the baseline answer for a board's best: three entries and a count of 42, which most
// cases pair with a failing second answer.
SendAnswer sound() {
    return answer(200, page(3, "42"));
}

// Each pair of answers and the board the screen gets: a sound board, with and without the
// player's entry; every way an answer can fail to be one is Offline, never a board half read.
TEST(BoardAnswersTest, EachAnswerGivesItsBoardOrOffline) {
    // A "padding" field of maxBoardAnswerBytes characters goes in just after the opening brace,
    // and its trailing comma keeps the JSON valid, so the body passes the bound only by its size.
    const std::string padded =
        page(3, "42").insert(1, R"("padding":")" + std::string(maxBoardAnswerBytes, 'x') + R"(",)");
    // Where a case expects Offline, mineRank and count are 0. Where a board is Shown with no
    // player's entry, mineRank is also 0.
    const struct {
        const char* what;
        SendAnswer best;
        SendAnswer mine;  // status -1: no token, not asked
        State state;
        size_t bestSize;
        int64_t mineRank;
        int64_t count;
    } cases[] = {
        {"a sound board and the player's entry", sound(), answer(200, aroundMe()), State::Shown, 3,
         7, 42},
        {"no game of the token there (404)", sound(), answer(404, R"({"error":"none"})"),
         State::Shown, 3, 0, 42},
        {"no token", sound(), answer(-1, ""), State::Shown, 3, 0, 42},
        {"an empty board", answer(200, page(0, "0")), answer(404, "{}"), State::Shown, 0, 0, 0},
        {"more than asked: the first ten", answer(200, page(12, "12")), answer(404, ""),
         State::Shown, 10, 0, 12},
        {"the server not reached", SendAnswer(), answer(-1, ""), State::Offline, 0, 0, 0},
        {"the player's entry not reached", sound(), SendAnswer(), State::Offline, 0, 0, 0},
        {"a broken server", answer(500, R"({"error":"x"})"), answer(-1, ""), State::Offline, 0, 0,
         0},
        {"a broken server for the entry", sound(), answer(503, "{}"), State::Offline, 0, 0, 0},
        {"garbage", answer(200, "<html>gateway</html>"), answer(-1, ""), State::Offline, 0, 0, 0},
        {"cut short", answer(200, page(3, "42").substr(0, 80)), answer(-1, ""), State::Offline, 0,
         0, 0},
        {"an array", answer(200, "[1,2,3]"), answer(-1, ""), State::Offline, 0, 0, 0},
        {"too large", answer(200, padded), answer(-1, ""), State::Offline, 0, 0, 0},
        {"the count missing", answer(200, page(3, "")), answer(-1, ""), State::Offline, 0, 0, 0},
        {"a count as text", answer(200, page(3, "\"42\"")), answer(-1, ""), State::Offline, 0, 0,
         0},
        {"a count below the ranks shown", answer(200, page(3, "2")), answer(-1, ""), State::Offline,
         0, 0, 0},
        {"another board's page", answer(200, page(3, "42", "hard")), answer(-1, ""), State::Offline,
         0, 0, 0},
        {"entries not a list", answer(200, R"({"board":"normal","entries":{"rank":1},"count":1})"),
         answer(-1, ""), State::Offline, 0, 0, 0},
        {"a score as text",
         answer(200,
                R"({"board":"normal","entries":[)" + entry(1, "A", "\"100\"") + R"(],"count":1})"),
         answer(-1, ""), State::Offline, 0, 0, 0},
        {"a fractional score",
         answer(200,
                R"({"board":"normal","entries":[)" + entry(1, "A", "10.5") + R"(],"count":1})"),
         answer(-1, ""), State::Offline, 0, 0, 0},
        {"a negative score",
         answer(200, R"({"board":"normal","entries":[)" + entry(1, "A", "-5") + R"(],"count":1})"),
         answer(-1, ""), State::Offline, 0, 0, 0},
        {"a score past 64 bits",
         answer(200, R"({"board":"normal","entries":[)" + entry(1, "A", "18446744073709551615") +
                         R"(],"count":1})"),
         answer(-1, ""), State::Offline, 0, 0, 0},
        {"a wave past 32 bits",
         answer(200, R"({"board":"normal","entries":[)" + entry(1, "A", "5", "4294967296") +
                         R"(],"count":1})"),
         answer(-1, ""), State::Offline, 0, 0, 0},
        {"a name the table cannot show",
         answer(200, R"({"board":"normal","entries":[)" + entry(1, "a<b") + R"(],"count":1})"),
         answer(-1, ""), State::Offline, 0, 0, 0},
        {"a name too long",
         answer(200, R"({"board":"normal","entries":[)" + entry(1, "ABCD") + R"(],"count":1})"),
         answer(-1, ""), State::Offline, 0, 0, 0},
        {"ranks not growing",
         answer(200, R"({"board":"normal","entries":[)" + entry(2, "A") + "," + entry(1, "B") +
                         R"(],"count":2})"),
         answer(-1, ""), State::Offline, 0, 0, 0},
        {"a rank of 0",
         answer(200, R"({"board":"normal","entries":[)" + entry(0, "A") + R"(],"count":1})"),
         answer(-1, ""), State::Offline, 0, 0, 0},
        {"the player's entry past the list", sound(), answer(200, aroundMe("3")), State::Offline, 0,
         0, 0},
        {"the player's entry negative", sound(), answer(200, aroundMe("-1")), State::Offline, 0, 0,
         0},
        {"the player's entry as text", sound(), answer(200, aroundMe("\"1\"")), State::Offline, 0,
         0, 0},
        {"the player's entry garbage", sound(), answer(200, "not json"), State::Offline, 0, 0, 0},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        const WorldBoard board =
            readBoardAnswers("normal", item.best, item.mine.status < 0 ? nullptr : &item.mine);
        // The name asked for is kept even when the board is Offline, so the screen can still place
        // it.
        EXPECT_EQ(board.name, "normal");
        EXPECT_EQ(board.state, item.state);
        EXPECT_EQ(board.best.size(), item.bestSize);
        EXPECT_EQ(board.mine.rank, item.mineRank);
        EXPECT_EQ(board.count, item.count);
    }

    // The table above checks only sizes and states, so these calls read the fields. P1 comes from
    // rank 1 % 10, and 9990 is 10000 - 1 * 10.
    const WorldBoard shown = readBoardAnswers("normal", sound(), nullptr);
    ASSERT_EQ(shown.best.size(), 3u);
    EXPECT_EQ(shown.best[0].rank, 1);
    EXPECT_EQ(shown.best[0].name, "P1");
    EXPECT_EQ(shown.best[0].score, 9990);
    EXPECT_EQ(shown.best[2].score, 9970);
    EXPECT_EQ(shown.best[2].wave, 3);
    const SendAnswer mine = answer(200, aroundMe());
    // With mine passed, the player's entry is entries[1] of aroundMe: ME with score 900 and wave
    // 2.
    const WorldBoard withMine = readBoardAnswers("normal", sound(), &mine);
    EXPECT_EQ(withMine.mine.name, "ME");
    EXPECT_EQ(withMine.mine.score, 900);
    EXPECT_EQ(withMine.mine.wave, 2);
}

// The server's answer for a game sent: its entry on a 201 or a 200 (sent before), nothing else.
TEST(BoardAnswersTest, TheEntryOfAGameSent) {
    const struct {
        const char* what;
        SendAnswer sent;
        bool read;
    } cases[] = {
        {"ranked (201)", answer(201, entry(4, "ANN", "2500", "2")), true},
        {"ranked before (200)", answer(200, entry(4, "ANN", "2500", "2")), true},
        {"the daily game that counts (409)", answer(409, entry(4, "ANN", "2500", "2")), false},
        {"refused (422)", answer(422, R"({"error":"the checksum of frame 59 differs"})"), false},
        {"no answer", SendAnswer(), false},
        {"garbage", answer(201, "OK"), false},
        {"no board", answer(201, R"({"rank":1,"name":"A","score":5,"wave":1})"), false},
        {"a board no address holds",
         answer(201, R"({"board":"../x","rank":1,"name":"A","score":5,"wave":1})"), false},
        {"a rank as text",
         answer(201, R"({"board":"normal","rank":"1","name":"A","score":5,"wave":1})"), false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        // The out-parameter starts with a marker, so a failed read can be shown to leave it
        // unwritten.
        std::string board = "untouched";
        WorldEntry read;
        EXPECT_EQ(readRankedEntry(item.sent, &board, &read), item.read);
        if (!item.read) {
            EXPECT_EQ(board, "untouched");
            continue;
        }
        EXPECT_EQ(board, "normal");
        EXPECT_EQ(read.rank, 4);
        EXPECT_EQ(read.name, "ANN");
        EXPECT_EQ(read.score, 2500);
        EXPECT_EQ(read.wave, 2);
    }
}

// A server the test plays: answers by address, and notes each address and token asked.
struct FakeBoards {
    // The fetch runs on the fetcher's thread while the test reads seen() on its own, so asked is
    // only touched under this lock.
    std::mutex lock;
    // With no token the record ends in a bare space, which is how the expected lists tell a GET
    // sent without a token.
    std::vector<std::string> asked;  // url + " " + token
    // This must be set before the fetcher starts. It is called outside the lock, so a slow answer
    // does not block seen().
    std::function<SendAnswer(const std::string& url)> answers;

    // The lambda captures this, so the FakeBoards must outlive any fetcher it is handed to. It
    // ignores cancel and answers at once.
    BoardFetcher::Fetch fetch() {
        return [this](const std::string& url, const std::string& withToken, size_t maxBytes,
                      const std::atomic<bool>&) {
            // Every fetch must ask for the boards' size bound, not some other limit.
            EXPECT_EQ(maxBytes, maxBoardAnswerBytes);
            {
                const std::lock_guard<std::mutex> hold(lock);
                asked.push_back(url + " " + withToken);
            }
            return answers(url);
        };
    }
    // A copy is returned under the lock, so the test compares a snapshot rather than a vector
    // still being written.
    std::vector<std::string> seen() {
        const std::lock_guard<std::mutex> hold(lock);
        return asked;
    }
};

// Every board the server has, with the player's entry on "normal" alone.
SendAnswer boardsServer(const std::string& url) {
    // Only these exact addresses answer. "hard" has one entry but no player's entry (404), so it
    // is Shown with mine.rank 0. Any other address gets a 404, which is how the daily board in
    // WorldScoresTest comes back Offline.
    const std::string prefix = std::string(server) + "/api/v1/boards/";
    if (url == prefix + "normal?limit=10") return answer(200, page(3, "42"));
    if (url == prefix + "hard?limit=10") return answer(200, page(1, "1", "hard"));
    if (url == prefix + "normal/around-me") return answer(200, aroundMe());
    if (url == prefix + "hard/around-me") return answer(404, R"({"error":"none"})");
    return answer(404, R"({"error":"no such board"})");
}

// takeBoards is polled until at least count boards have come, and everything taken is kept.
// Callers then assert the exact size, which catches both a short wait and extra boards.
std::vector<WorldBoard> collect(BoardFetcher& fetcher, size_t count) {
    std::vector<WorldBoard> boards;
    EXPECT_TRUE(waitUntil([&] {
        for (WorldBoard& board : fetcher.takeBoards()) boards.push_back(board);
        return boards.size() >= count;
    }));
    return boards;
}

// On its thread: the boards come back in the order asked, each fetched with the limit and, with
// a token kept, the player's entry; a board asked again while it waits is fetched once.
TEST(BoardFetcherTest, GivesBackTheBoardsInTheOrderAsked) {
    ScratchFolder scratch;
    // The file ends in a newline, yet the expected addresses carry the token without it, so the
    // fetcher must trim what it reads.
    ASSERT_TRUE(writeBytes(scratch.path(playerTokenFile), std::string(token) + "\n"));
    FakeBoards fake;
    fake.answers = boardsServer;
    // The base is given with a trailing slash, yet the expected addresses hold a single slash, so
    // joining must not double it.
    BoardFetcher fetcher(std::string(server) + "/", scratch.path(playerTokenFile), fake.fetch());
    ASSERT_TRUE(fetcher.start());
    // "normal" is asked twice while it waits, but only two boards come back and it is fetched
    // once.
    fetcher.ask({"normal", "hard", "normal"});
    const std::vector<WorldBoard> boards = collect(fetcher, 2);
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].name, "normal");
    EXPECT_EQ(boards[0].state, State::Shown);
    EXPECT_EQ(boards[0].count, 42);
    EXPECT_EQ(boards[0].mine.rank, 7);
    EXPECT_EQ(boards[1].name, "hard");
    EXPECT_EQ(boards[1].state, State::Shown);
    EXPECT_EQ(boards[1].best.size(), 1u);
    EXPECT_EQ(boards[1].mine.rank, 0) << "404: no entry of the player's";
    const std::string prefix = std::string(server) + "/api/v1/boards/";
    // The best list is fetched with an empty token; only the around-me address carries the token.
    // Each board's two fetches come before the next board's.
    const std::vector<std::string> expected = {
        prefix + "normal?limit=10 ", prefix + "normal/around-me " + token,
        prefix + "hard?limit=10 ", prefix + "hard/around-me " + token};
    EXPECT_EQ(fake.seen(), expected);
    fetcher.stop();
    // After stop no board is left to take.
    EXPECT_TRUE(fetcher.takeBoards().empty());
}

// No token kept (sending never turned on) or a damaged one: the boards without the player's
// entry, and no token sent.
TEST(BoardFetcherTest, WithoutATokenAsksNoEntry) {
    ScratchFolder scratch;
    // The first pass writes nothing, so no file exists yet; the second writes "damaged" to the
    // same path. The order matters, because the file stays once written.
    for (const char* kept : {"", "damaged"}) {
        SCOPED_TRACE(kept[0] == '\0' ? "no file" : kept);
        if (kept[0] != '\0') {
            ASSERT_TRUE(writeBytes(scratch.path(playerTokenFile), kept));
        }
        FakeBoards fake;
        fake.answers = boardsServer;
        BoardFetcher fetcher(server, scratch.path(playerTokenFile), fake.fetch());
        ASSERT_TRUE(fetcher.start());
        fetcher.ask({"normal"});
        const std::vector<WorldBoard> boards = collect(fetcher, 1);
        ASSERT_EQ(boards.size(), 1u);
        EXPECT_EQ(boards[0].state, State::Shown);
        EXPECT_EQ(boards[0].mine.rank, 0);
        // Only the list is fetched, with an empty token; no around-me address is asked.
        const std::vector<std::string> expected = {std::string(server) +
                                                   "/api/v1/boards/normal?limit=10 "};
        EXPECT_EQ(fake.seen(), expected);
    }
}

// A server that cannot be reached is tried once for the boards asked together: all come back
// Offline, in order, without waiting for it again; a later screen tries again. A name that is
// no board's never reaches an address.
TEST(BoardFetcherTest, OfflineWhenTheServerCannotBeReached) {
    FakeBoards fake;
    std::atomic<bool> reachable{false};
    fake.answers = [&reachable](const std::string& url) {
        return reachable.load() ? boardsServer(url) : SendAnswer();
    };
    // An empty token path means no player's entry is ever fetched here.
    BoardFetcher fetcher(server, "", fake.fetch());
    ASSERT_TRUE(fetcher.start());
    fetcher.ask({"../../admin", "normal", "hard", "easy"});
    std::vector<WorldBoard> boards = collect(fetcher, 4);
    ASSERT_EQ(boards.size(), 4u);
    const char* names[] = {"../../admin", "normal", "hard", "easy"};
    for (size_t i = 0; i < boards.size(); ++i) {
        EXPECT_EQ(boards[i].name, names[i]);
        EXPECT_EQ(boards[i].state, State::Offline);
    }
    // Four boards with a single fetch: once the server is not reached, the rest of that ask comes
    // back Offline without another try.
    EXPECT_EQ(fake.seen().size(), 1u) << "the server tried once";

    // The next ask fetches again, so being Offline is not kept past the ask that found it.
    reachable.store(true);
    fetcher.ask({"normal"});
    boards = collect(fetcher, 1);
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].state, State::Shown);
}

// A server that never answers holds the fetcher's thread only: stopping it (the program's end)
// gives the fetch up at once, and its board never comes.
TEST(BoardFetcherTest, StopsAtOnceWhileAFetchHangs) {
    const Watchdog watchdog(hangLimitSeconds);
    // This counts fetches that have started, which shows that "hard" is never begun.
    std::atomic<int> fetches{0};
    BoardFetcher fetcher(server, "",
                         [&fetches](const std::string&, const std::string&, size_t,
                                    const std::atomic<bool>& cancel) {
                             fetches.fetch_add(1);
                             while (!cancel.load()) OsThread::sleep(1);  // never answers
                             return SendAnswer();
                         });
    ASSERT_TRUE(fetcher.start());
    fetcher.ask({"normal", "hard"});
    // The fetch for "normal" is hanging; "hard" waits behind it.
    ASSERT_TRUE(waitUntil([&] { return fetches.load() == 1; }));
    EXPECT_TRUE(fetcher.takeBoards().empty()) << "the caller never waits";
    fetcher.stop();
    // Still one: stop ended the hanging fetch, and the queued "hard" was never fetched after it.
    EXPECT_EQ(fetches.load(), 1);
    EXPECT_TRUE(fetcher.takeBoards().empty());
}

// The desktop's wiring: with no server set every board asked comes back NoServer on the same
// frame, and no thread starts; with one, the boards come back from the fetcher, the token read
// from the data folder; the program's end gives up a fetch that hangs.
TEST(WorldScoresTest, FetchesWhatTheFramesAskFor) {
    const Watchdog watchdog(hangLimitSeconds);
    ScratchFolder scratch;
    std::string error;
    ASSERT_TRUE(makeFolders(scratch.path("data"), &error)) << error;
    // Written with no newline; unlike the fetcher test, the token is found through the data folder
    // passed to start.
    ASSERT_TRUE(writeBytes(scratch.path("data/" + std::string(playerTokenFile)), token));
    SessionFrame frame;
    frame.boardsWanted = {"normal", "daily-2026-12-13"};

    WorldScores serverless;
    // Default Settings are used here as the case with no server set.
    serverless.start(Settings(), scratch.path("data"));
    serverless.follow(frame);
    // Without a server, follow answers every board itself on the same frame and no fetcher is
    // made.
    EXPECT_EQ(serverless.fetcher, nullptr);
    std::vector<WorldBoard> boards = serverless.takeBoards();
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].name, "normal");
    EXPECT_EQ(boards[0].state, State::NoServer);
    EXPECT_EQ(boards[1].name, "daily-2026-12-13");
    EXPECT_EQ(boards[1].state, State::NoServer);
    // Each board is handed back once; a second take finds nothing.
    EXPECT_TRUE(serverless.takeBoards().empty());

    Settings withServer;
    withServer.scoreServer = server;
    FakeBoards fake;
    fake.answers = boardsServer;
    WorldScores scores;
    // The fetch is replaced before start so the fetcher made later uses the fake.
    scores.fetch = fake.fetch();
    scores.start(withServer, scratch.path("data"));
    SessionFrame quiet;
    // A frame that wants no boards leaves the fetcher unmade.
    scores.follow(quiet);
    EXPECT_EQ(scores.fetcher, nullptr) << "started with the first board asked";
    scores.follow(frame);
    ASSERT_NE(scores.fetcher, nullptr);
    boards.clear();
    ASSERT_TRUE(waitUntil([&] {
        for (WorldBoard& board : scores.takeBoards()) boards.push_back(board);
        return boards.size() == 2;
    }));
    EXPECT_EQ(boards[0].state, State::Shown);
    EXPECT_EQ(boards[0].mine.rank, 7);
    // The daily name is not an address boardsServer knows, so its 404 makes it Offline.
    EXPECT_EQ(boards[1].state, State::Offline) << "the server has no such board";
    // The second address fetched is normal's around-me, carrying the token read from the data
    // folder.
    EXPECT_EQ(fake.seen().at(1), std::string(server) + "/api/v1/boards/normal/around-me " + token);

    WorldScores hanging;
    hanging.fetch = [](const std::string&, const std::string&, size_t,
                       const std::atomic<bool>& cancel) {
        while (!cancel.load()) OsThread::sleep(1);
        return SendAnswer();
    };
    hanging.start(withServer, scratch.path("data"));
    hanging.follow(frame);
    EXPECT_TRUE(hanging.takeBoards().empty());
    // stop must cancel the hanging fetch and drop the fetcher, or this test would hang until the
    // watchdog.
    hanging.stop();
    EXPECT_EQ(hanging.fetcher, nullptr);
}

// The sender's answers become the world ranks the "Game Over" screen shows: an entry ranked,
// nothing for a game refused.
TEST(ScoreSendingTest, TheGamesRankedComeBackAsWorldRanks) {
    ScratchFolder scratch;
    std::atomic<int> sent{0};
    ScoreSending sending;
    sending.send = [&sent](const std::string&, const std::string&, const std::string&,
                           const std::string& recording, const std::atomic<bool>&) {
        sent.fetch_add(1);
        return recording == "refused" ? answer(422, R"({"error":"not a recording"})")
                                      : answer(201, entry(12, "ANN", "4200", "5"));
    };
    Settings on;
    on.sendScores = true;
    on.scoreServer = server;
    // Before start there is no sender, and taking ranks is still allowed and gives nothing.
    EXPECT_TRUE(sending.takeWorldRanks().empty()) << "no sender yet";
    sending.start(on, scratch.path("data"));
    ASSERT_NE(sending.sender, nullptr);
    std::string error;
    ASSERT_TRUE(sending.sender->outbox.add("BOB", "refused", &error)) << error;
    ASSERT_TRUE(sending.sender->outbox.add("ANN", "ranked", &error)) << error;
    // wake makes the sender work through both games now rather than waiting.
    sending.sender->wake();
    // Both sends are counted before any rank is read, so the refused game has been answered too.
    ASSERT_TRUE(waitUntil([&] { return sent.load() == 2; }));
    std::vector<WorldRank> ranks;
    ASSERT_TRUE(waitUntil([&] {
        for (WorldRank& rank : sending.takeWorldRanks()) ranks.push_back(rank);
        return !ranks.empty();
    }));
    // One rank for two games sent: the 422 yields nothing.
    ASSERT_EQ(ranks.size(), 1u);
    // The board comes from the entry's own "board" field, which entry() writes as "normal".
    EXPECT_EQ(ranks[0].board, "normal");
    EXPECT_EQ(ranks[0].entry.rank, 12);
    EXPECT_EQ(ranks[0].entry.name, "ANN");
    EXPECT_EQ(ranks[0].entry.score, 4200);
    EXPECT_TRUE(sending.takeWorldRanks().empty());
}

// libcurl's GET: the address and the token as the server reads them, the status and body back;
// a body past its bound is no answer; a server that never answers is given up on cancel.
TEST(HttpGetTest, ReadsTheAnswerWithinItsBounds) {
    const Watchdog watchdog(hangLimitSeconds);
    // libcurl is set up once before any getHttp.
    startHttp();
    // The first three requests share this flag unset; only the silent server's block sets it.
    std::atomic<bool> cancel{false};
    {
        LoopbackServer loopback("HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\n{}");
        const SendAnswer got = getHttp(loopback.url("/api/v1/boards/normal/around-me"), token,
                                       maxBoardAnswerBytes, cancel);
        EXPECT_EQ(got.status, 404) << got.error;
        EXPECT_EQ(got.body, "{}");
        // finish is called before request is read, so the whole request has arrived.
        loopback.finish();
        // rfind at position 0 returns 0 only when the request starts with this line.
        EXPECT_EQ(loopback.request.rfind("GET /api/v1/boards/normal/around-me HTTP/1.1\r\n", 0), 0u)
            << loopback.request;
        EXPECT_NE(loopback.request.find("X-Player-Token: " + std::string(token) + "\r\n"),
                  std::string::npos);
    }
    {
        LoopbackServer loopback("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
        const SendAnswer got = getHttp(loopback.url("/api/v1/boards/normal?limit=10"), "",
                                       maxBoardAnswerBytes, cancel);
        loopback.finish();
        EXPECT_EQ(loopback.request.find("X-Player-Token"), std::string::npos) << "no token";
        EXPECT_EQ(got.status, 200);
    }
    {
        const std::string large(100, 'x');
        LoopbackServer loopback("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + large);
        // A body of 100 bytes against a bound of 99 is given up: status 0 and an empty body, with
        // the reason in error.
        const SendAnswer got = getHttp(loopback.url("/"), "", 99, cancel);
        loopback.finish();
        EXPECT_EQ(got.status, 0);
        EXPECT_TRUE(got.body.empty());
        EXPECT_NE(got.error.find("longer than 99 bytes"), std::string::npos) << got.error;
    }
    {
        LoopbackServer silent("");
        // This thread sets cancel after a short sleep, while getHttp waits on a server that never
        // answers.
        std::thread canceller([&cancel] {
            OsThread::sleep(200);
            cancel.store(true);
        });
        const SendAnswer got = getHttp(silent.url("/"), "", maxBoardAnswerBytes, cancel);
        // The thread is joined before the checks, so it cannot outlive cancel, which it holds by
        // reference.
        canceller.join();
        EXPECT_EQ(got.status, 0);
        EXPECT_FALSE(got.error.empty());
    }
}

}  // namespace
