// The way a finished game goes to the score server: kept in the outbox first, atomically and in
// the order played; sent in that order; removed once the server has it or refused it for good,
// kept through network errors, 429 and 5xx with growing waits; the player's token made once; and
// the desktop's following of the player's choice.
#include "app/online/score_sender.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/config/settings.h"
#include "app/online/http_send.h"
#include "app/online/player_token.h"
#include "app/online/score_sending.h"
#include "platform/atomic_file.h"
#include "records/replay.h"
#include "session/contract/session_frame.h"
#include "tests/support/image_files.h"
#include "tests/support/loopback_server.h"
#include "tests/support/wait_until.h"

namespace {

// A server the test plays: answers in the order given, and notes what it was sent.
struct FakeServer {
    std::vector<SendAnswer> answers;
    std::vector<std::string> got;  // name + ":" + recording, in the order sent

    ScoreSender::Send send() {
        return [this](const std::string& url, const std::string& name, const std::string& token,
                      const std::string& recording, const std::atomic<bool>&) {
            EXPECT_EQ(url, "http://127.0.0.1:8570/api/v1/games");
            EXPECT_TRUE(isPlayerToken(token));
            got.push_back(name + ":" + recording);
            SendAnswer answer = answers.at(got.size() - 1);
            return answer;
        };
    }
};

SendAnswer answered(int status, int64_t retryAfterMs = 0) {
    SendAnswer answer;
    answer.status = status;
    answer.body = status == 422 ? "the checksum of frame 59 differs" : "{}";
    answer.retryAfterMs = retryAfterMs;
    return answer;
}

TEST(OutboxTest, KeepsGamesInTheOrderPlayedAndIgnoresOtherFiles) {
    ScratchFolder scratch;
    Outbox outbox(scratch.path("outbox"));
    std::string error;
    ASSERT_TRUE(outbox.add("ANN", "first", &error)) << error;
    ASSERT_TRUE(outbox.add("B Z", "second", &error)) << error;
    ASSERT_TRUE(writeBytes(scratch.path("outbox/notes.txt"), "not a game"));
    ASSERT_TRUE(writeBytes(scratch.path("outbox/000000000009-lower.replay"), "bad name"));
    std::vector<OutboxEntry> waiting = outbox.waiting();
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].name, "ANN");
    EXPECT_EQ(waiting[1].name, "B Z");
    std::string recording;
    EXPECT_EQ(outbox.read(waiting[1], &recording, &error), BoundedRead::Read);
    EXPECT_EQ(recording, "second");

    // Removing the oldest keeps the numbers growing: a game added now goes last.
    ASSERT_TRUE(outbox.remove(waiting[0], &error));
    ASSERT_TRUE(outbox.add("CAT", "third", &error));
    waiting = outbox.waiting();
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[1].name, "CAT");
    EXPECT_GT(waiting[1].number, waiting[0].number);

    // Names outside the table's set and a recording larger than any are refused.
    EXPECT_FALSE(outbox.add("", "x", &error));
    EXPECT_FALSE(outbox.add("abc", "x", &error));
    EXPECT_FALSE(outbox.add("A/B", "x", &error));
    EXPECT_FALSE(outbox.add("ANN", std::string(Outbox::maxRecordingBytes + 1, 'x'), &error));
    EXPECT_EQ(outbox.waiting().size(), 2u);
}

// A write that fails half-way (a full disk) leaves no game behind that could be sent half.
TEST(OutboxTest, AFailedWriteLeavesNothingToSend) {
    ScratchFolder scratch;
    Outbox outbox(scratch.path("outbox"));
    std::string error;
    injectAtomicWriteFailure(AtomicWriteStep::Write, ENOSPC);
    EXPECT_FALSE(outbox.add("ANN", "a recording", &error));
    injectAtomicWriteFailure(AtomicWriteStep::None, 0);
    EXPECT_NE(error.find("outbox"), std::string::npos) << error;
    EXPECT_TRUE(outbox.waiting().empty());
}

// Each answer and what becomes of the game: sent in order, removed on 2xx and on a refusal for
// good (one warning), kept on 429, 5xx and no answer at all, with waits that grow to a bound.
TEST(ScoreSenderTest, RemovesSettledGamesAndKeepsTheRestWithGrowingWaits) {
    ScratchFolder scratch;
    FakeServer server;
    server.answers = {SendAnswer(),  answered(503), answered(429, 30000),
                      answered(201), answered(422), answered(200)};
    Outbox outbox(scratch.path("outbox"));
    std::string error;
    ASSERT_TRUE(outbox.add("ANN", "one", &error));
    ASSERT_TRUE(outbox.add("BOB", "two", &error));
    ASSERT_TRUE(outbox.add("CY", "three", &error));
    ScoreSender sender(outbox, "http://127.0.0.1:8570", std::string(32, 'a'), server.send());

    EXPECT_EQ(sender.sendOldest(), RetryWait::firstMs) << "no answer: kept";
    EXPECT_EQ(sender.sendOldest(), 2 * RetryWait::firstMs) << "503: kept, a longer wait";
    EXPECT_EQ(sender.sendOldest(), 30000) << "429: kept, as long as the server asked";
    EXPECT_EQ(outbox.waiting().size(), 3u);
    EXPECT_EQ(sender.sendOldest(), 0) << "201: removed, the next at once";
    testing::internal::CaptureStderr();
    EXPECT_EQ(sender.sendOldest(), 0) << "422: refused for good, removed";
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("refused the game"), std::string::npos) << warning;
    EXPECT_NE(warning.find("the checksum of frame 59 differs"), std::string::npos) << warning;
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
    EXPECT_EQ(sender.sendOldest(), 0);
    EXPECT_EQ(sender.sendOldest(), -1) << "nothing left";
    const std::vector<std::string> expected = {"ANN:one", "ANN:one", "ANN:one",
                                               "ANN:one", "BOB:two", "CY:three"};
    EXPECT_EQ(server.got, expected);
    const std::vector<SentGame> answers = sender.takeAnswers();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].answer.status, 201);
    EXPECT_EQ(answers[1].answer.status, 422);
    EXPECT_TRUE(sender.takeAnswers().empty());
}

TEST(ScoreSenderTest, WaitsGrowToTheirBoundAndStartOverAfterASuccess) {
    RetryWait wait;
    int64_t last = 0;
    for (int i = 0; i < 20; ++i) {
        const int64_t now = wait.afterFailure(0);
        EXPECT_GE(now, last);
        EXPECT_LE(now, RetryWait::longestMs);
        last = now;
    }
    EXPECT_EQ(last, RetryWait::longestMs);
    EXPECT_EQ(wait.afterFailure(24 * 3600 * 1000), RetryWait::longestMs) << "a day's wish, bounded";
    wait.afterSuccess();
    EXPECT_EQ(wait.afterFailure(0), RetryWait::firstMs);
}

// On its thread: a game added is sent without the caller waiting; stopping gives up a try that
// hangs (a server that never answers) at once, and the game stays for the next start.
TEST(ScoreSenderTest, ItsThreadSendsAndStopsWithoutWaitingForTheServer) {
    ScratchFolder scratch;
    Outbox outbox(scratch.path("outbox"));
    std::string error;
    ASSERT_TRUE(outbox.add("ANN", "one", &error));
    std::atomic<int> tries{0};
    ScoreSender sender(outbox, "http://127.0.0.1:8570", std::string(32, 'a'),
                       [&tries](const std::string&, const std::string&, const std::string&,
                                const std::string&, const std::atomic<bool>& cancel) {
                           tries.fetch_add(1);
                           while (!cancel.load()) OsThread::sleep(1);  // never answers
                           return SendAnswer();
                       });
    ASSERT_TRUE(sender.start());
    while (tries.load() == 0) OsThread::sleep(1);
    sender.stop();
    EXPECT_EQ(tries.load(), 1);
    EXPECT_EQ(outbox.waiting().size(), 1u) << "kept for the next start";
}

TEST(HttpSendTest, PostsTheGameAndReadsTheAnswer) {
    startHttp();
    LoopbackServer server(
        "HTTP/1.1 429 Too Many Requests\r\nRetry-After: 7\r\nContent-Length: 2\r\n\r\n{}",
        "RECORDING");
    std::atomic<bool> cancel{false};
    const SendAnswer answer = sendGameOverHttp(server.url("/api/v1/games"), "A Z",
                                               std::string(32, 'b'), "RECORDING", cancel);
    EXPECT_EQ(answer.status, 429) << answer.error;
    EXPECT_EQ(answer.retryAfterMs, 7000);
    EXPECT_EQ(answer.body, "{}");
    server.finish();
    EXPECT_EQ(server.request.rfind("POST /api/v1/games HTTP/1.1\r\n", 0), 0u) << server.request;
    EXPECT_NE(server.request.find("X-Player-Name: A Z\r\n"), std::string::npos);
    EXPECT_NE(server.request.find("X-Player-Token: " + std::string(32, 'b')), std::string::npos);
}

// A server that takes the game and never answers holds the sender only until it is told to stop.
TEST(HttpSendTest, AServerThatNeverAnswersIsGivenUpOnCancel) {
    startHttp();
    LoopbackServer server("", "RECORDING");
    std::atomic<bool> cancel{false};
    std::thread canceller([&cancel] {
        OsThread::sleep(300);
        cancel.store(true);
    });
    const SendAnswer answer = sendGameOverHttp(server.url("/api/v1/games"), "ANN",
                                               std::string(32, 'b'), "RECORDING", cancel);
    canceller.join();
    EXPECT_EQ(answer.status, 0);
    EXPECT_FALSE(answer.error.empty());
    EXPECT_FALSE(answer.settled()) << "kept for later";
}

TEST(PlayerTokenTest, MadeOnceKeptPrivateAndRemadeWhenDamaged) {
    ScratchFolder scratch;
    const std::string path = scratch.path("zorvane/player-token");
    std::string token, again, warning, error;
    ASSERT_TRUE(loadOrMakePlayerToken(path, &token, &warning, &error)) << error;
    EXPECT_TRUE(isPlayerToken(token)) << token;
    ASSERT_TRUE(loadOrMakePlayerToken(path, &again, &warning, &error)) << error;
    EXPECT_EQ(again, token) << "made once";
    EXPECT_EQ(warning, "");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ScratchFolder other;
    std::string elsewhere;
    ASSERT_TRUE(loadOrMakePlayerToken(other.path("player-token"), &elsewhere, &warning, &error));
    EXPECT_NE(elsewhere, token) << "random, not fixed";

    for (const char* damaged :
         {"", "xyz", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdef0"}) {
        SCOPED_TRACE(damaged);
        ASSERT_TRUE(writeBytes(path, damaged));
        warning.clear();
        ASSERT_TRUE(loadOrMakePlayerToken(path, &again, &warning, &error)) << error;
        EXPECT_TRUE(isPlayerToken(again));
        EXPECT_NE(warning.find("damaged"), std::string::npos);
    }
}

}  // namespace

// The desktop's wiring between the frames and the sender: nothing is kept, made or sent before
// the player turns sending on with a server set; turned on, the token is made once and the
// games a run before left are sent; a finished game goes into the outbox and out; turned off,
// the sender stops and a finished game is not kept.
TEST(ScoreSendingTest, FollowsThePlayersChoiceAndKeepsFinishedGames) {
    ScratchFolder scratch;
    std::mutex lock;
    std::vector<std::string> sent;
    const auto follower = [&](bool withServer) {
        auto sending = std::make_unique<ScoreSending>();
        sending->send = [&](const std::string&, const std::string& name, const std::string&,
                            const std::string& recording, const std::atomic<bool>&) {
            const std::lock_guard<std::mutex> hold(lock);
            sent.push_back(name + ":" + std::to_string(recording.size()));
            return answered(201);
        };
        Settings settings;
        settings.scoreServer = withServer ? "http://127.0.0.1:8570" : "";
        sending->start(settings, scratch.path("data"));
        return sending;
    };
    const auto sentCount = [&] {
        const std::lock_guard<std::mutex> hold(lock);
        return sent.size();
    };
    Replay game;
    game.addFrame(16.0f);
    SessionFrame frame;
    frame.finishedGame = &game;
    frame.finishedGameName = "ANN";
    const std::string token = scratch.path("data/player_token");
    Outbox outbox(scratch.path("data/outbox"));

    // Off: the game is neither kept nor sent, and no token is made.
    std::unique_ptr<ScoreSending> sending = follower(true);
    sending->follow(frame);
    EXPECT_EQ(sending->sender, nullptr);
    EXPECT_TRUE(outbox.waiting().empty());
    EXPECT_NE(access(token.c_str(), F_OK), 0);

    // On with no server set: the token is made, and nothing is kept.
    std::unique_ptr<ScoreSending> serverless = follower(false);
    frame.choices.options.sendScores = true;
    serverless->follow(frame);
    EXPECT_EQ(access(token.c_str(), F_OK), 0);
    EXPECT_EQ(serverless->sender, nullptr);
    EXPECT_TRUE(outbox.waiting().empty());
    const std::string made = readBytes(token);

    // On with a server: the game goes into the outbox and out to the server, under its name;
    // the token is the one made before.
    sending->follow(frame);
    ASSERT_NE(sending->sender, nullptr);
    EXPECT_EQ(sending->sender->token + "\n", made);
    ASSERT_TRUE(waitUntil([&] { return sentCount() == 1; }));
    EXPECT_EQ(sent[0], "ANN:" + std::to_string(game.serialise().size()));
    ASSERT_TRUE(waitUntil([&] { return outbox.waiting().empty(); }));

    // Off again: the sender stops, and a game finished now is not kept.
    frame.choices.options.sendScores = false;
    sending->follow(frame);
    EXPECT_EQ(sending->sender, nullptr);
    EXPECT_TRUE(outbox.waiting().empty());

    // A game left in the outbox by a run that ended is sent when a run starts with sending on.
    std::string error;
    ASSERT_TRUE(outbox.add("BEN", "left over", &error)) << error;
    sending.reset();
    Settings on;
    on.sendScores = true;
    on.scoreServer = "http://127.0.0.1:8570";
    ScoreSending next;
    next.send = [&](const std::string&, const std::string& name, const std::string&,
                    const std::string&, const std::atomic<bool>&) {
        const std::lock_guard<std::mutex> hold(lock);
        sent.push_back(name);
        return answered(201);
    };
    next.start(on, scratch.path("data"));
    ASSERT_TRUE(waitUntil([&] { return sentCount() == 2; }));
    EXPECT_EQ(sent[1], "BEN");
}
