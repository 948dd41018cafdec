/*
 * Sends outbox games on the sender's own thread. run calls sendOldest again and again, sleeping on
 * the wakeUp event for as long as it says. wake and stop set that event, and stop also sets
 * stopping and joins the thread. The answers for games that leave the outbox wait under
 * answersLock until takeAnswers hands them to the frame loop's thread.
 */
#include "app/online/score_sender.h"

#include <utility>

#include "platform/console.h"

namespace {

// Of the answer's body, as much as a warning line shows.
constexpr size_t reasonLength = 160;

std::string firstLine(const std::string& text) {
    const std::string line = text.substr(0, text.find('\n'));
    return line.size() > reasonLength ? line.substr(0, reasonLength) : line;
}

}  // namespace

ScoreSender::ScoreSender(Outbox outbox, const std::string& serverUrl, std::string token, Send send)
    : outbox(std::move(outbox)),
      gamesUrl(serverUrl + (!serverUrl.empty() && serverUrl.back() == '/' ? "" : "/") +
               "api/v1/games"),
      token(std::move(token)),
      send(std::move(send)) {}

ScoreSender::~ScoreSender() {
    stop();
}

int64_t ScoreSender::sendOldest() {
    // The folder is listed anew on each try, so games added since the last try are seen.
    const std::vector<OutboxEntry> waiting = outbox.waiting();
    if (waiting.empty()) return -1;
    const OutboxEntry& oldest = waiting.front();
    std::string recording;
    std::string error;
    const BoundedRead read = outbox.read(oldest, &recording, &error);
    if (read != BoundedRead::Read) {
        printWarning("%s", error.c_str());
        // One that is gone or too large never will be read, and would hold up every game behind
        // it; one that cannot be read now may be later (a disk that comes back).
        if (read != BoundedRead::Failed) {
            outbox.remove(oldest, &error);
            return 0;
        }
        return retry.afterFailure(0);
    }
    const SendAnswer answer = send(gamesUrl, oldest.name, token, recording, stopping);
    // A try given up for stop leaves the game in the outbox, unremoved.
    if (stopping.load()) return 0;
    if (!answer.settled()) {
        // From RetryWait's start, a first failure with no Retry-After waits 2000 ms and a second
        // waits 4000 ms; a server asking for 10000 ms is waited 10000 ms.
        return retry.afterFailure(answer.retryAfterMs);
    }
    if (answer.final()) {
        printWarning("the score server refused the game %s (%d): %s", oldest.path.c_str(),
                     answer.status, firstLine(answer.body).c_str());
    }
    // A game that cannot be removed stays first and is sent again after the wait.
    if (!outbox.remove(oldest, &error)) {
        printWarning("%s", error.c_str());
        return retry.afterFailure(0);
    }
    retry.afterSuccess();
    const std::lock_guard<std::mutex> hold(answersLock);
    // Refused games are queued too, with their status.
    answers.push_back({oldest.number, answer});
    return 0;
}

void ScoreSender::stop() {
    stopping.store(true);
    wakeUp.set();
    join();
}

std::vector<SentGame> ScoreSender::takeAnswers() {
    const std::lock_guard<std::mutex> hold(answersLock);
    return std::exchange(answers, {});
}

void ScoreSender::run() {
    while (!stopping.load()) {
        const int64_t waitMs = sendOldest();
        if (stopping.load()) break;
        if (waitMs < 0) {
            wakeUp.wait();
        } else if (waitMs > 0) {
            wakeUp.waitFor(static_cast<uint32_t>(waitMs));
        }
    }
}
