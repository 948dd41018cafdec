// ScoreSender: sends the outbox's games to the score server in the order they were played, on a
// thread of its own, so that the frame loop never waits for the network. A game leaves the outbox
// once the server has it (2xx) or refused it for good (4xx but 429, named in one warning line);
// on a network error, 429 or 5xx it stays, and the sender tries again later with growing waits.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/online/outbox.h"
#include "app/online/retry_wait.h"
#include "app/online/send_answer.h"
#include "platform/event.h"
#include "threads/os_thread.h"

// A game sent and what the server said of it, for the screens that show a world rank.
struct SentGame {
    uint64_t number;
    SendAnswer answer;
};

class ScoreSender : public OsThread {
public:
    // Sends one game: the desktop's goes through libcurl (sendGameOverHttp), the tests' anywhere.
    // Gives up, with no answer, once cancel is set.
    using Send = std::function<SendAnswer(const std::string& url, const std::string& name,
                                          const std::string& token, const std::string& recording,
                                          const std::atomic<bool>& cancel)>;

    Outbox outbox;
    std::string gamesUrl;  // the server's address for games: .../api/v1/games
    std::string token;
    Send send;
    RetryWait retry;

    ScoreSender(Outbox outbox, const std::string& serverUrl, std::string token, Send send);
    ~ScoreSender() override;

    // One try at the oldest waiting game. Returns how long to wait before the next try: 0 for
    // at once, -1 when nothing is waiting.
    int64_t sendOldest();
    // A game was added to the outbox: try now.
    void wake() { wakeUp.set(); }
    // Ends the thread, giving up a try under way; the outbox keeps what is not yet sent.
    void stop();
    // The answers that came since the last call.
    std::vector<SentGame> takeAnswers();

    void run() override;

private:
    std::atomic<bool> stopping{false};
    Event wakeUp;
    std::mutex answersLock;
    std::vector<SentGame> answers;
};
