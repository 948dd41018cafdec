/*
 * Fetches boards on a thread of its own: ask() adds names to wanted under the lock and sets
 * wakeUp, run() copies wanted, fetches each name in turn, then moves it from wanted to fetched,
 * and takeBoards() swaps fetched out for the frame's thread. The lock guards wanted and fetched,
 * never a fetch itself. stop() sets stopping, which also serves as every fetch's cancel flag,
 * wakes the thread and joins it.
 */
#include "app/online/board_fetcher.h"

#include <algorithm>
#include <utility>

#include "app/online/board_answers.h"
#include "app/online/player_token.h"

namespace {

WorldBoard offline(const std::string& name) {
    WorldBoard board;
    board.name = name;
    board.state = WorldBoard::State::Offline;
    return board;
}

}  // namespace

BoardFetcher::BoardFetcher(const std::string& serverUrl, std::string tokenPath, Fetch fetch)
    : boardsUrl(serverUrl + (!serverUrl.empty() && serverUrl.back() == '/' ? "" : "/") +
                "api/v1/boards/"),
      tokenPath(std::move(tokenPath)),
      fetch(std::move(fetch)) {}

BoardFetcher::~BoardFetcher() {
    stop();
}

void BoardFetcher::ask(const std::vector<std::string>& boards) {
    {
        const std::lock_guard<std::mutex> hold(lock);
        for (const std::string& board : boards) {
            if (std::find(wanted.begin(), wanted.end(), board) == wanted.end()) {
                wanted.push_back(board);
            }
        }
    }
    // Set after the lock is released, so a run() waiting on an empty batch wakes to find the new
    // names.
    wakeUp.set();
}

std::vector<WorldBoard> BoardFetcher::takeBoards() {
    const std::lock_guard<std::mutex> hold(lock);
    return std::exchange(fetched, {});
}

void BoardFetcher::stop() {
    // Set before waking, so that the woken loop sees it and returns, and a fetch under way, which
    // was handed stopping as its cancel flag, gives up.
    stopping.store(true);
    wakeUp.set();
    join();
}

WorldBoard BoardFetcher::fetchBoard(const std::string& name, const std::string& token,
                                    bool* unreachable) {
    // A name that is not the server's never goes into an address.
    if (!isBoardName(name)) return offline(name);
    const std::string boardUrl = boardsUrl + name;
    const SendAnswer best = fetch(boardUrl + "?limit=" + std::to_string(WorldBoard::bestShown),
                                  std::string(), maxBoardAnswerBytes, stopping);
    // Status 0 means the transfer never ended with an answer.
    if (best.status == 0) {
        *unreachable = true;
        return offline(name);
    }
    if (token.empty()) return readBoardAnswers(name, best, nullptr);
    const SendAnswer mine = fetch(boardUrl + "/around-me", token, maxBoardAnswerBytes, stopping);
    // The board still goes to readBoardAnswers, where a status of 0 is neither 200 nor 404, so the
    // board comes back Offline.
    if (mine.status == 0) *unreachable = true;
    return readBoardAnswers(name, best, &mine);
}

void BoardFetcher::run() {
    while (!stopping.load()) {
        std::vector<std::string> batch;
        {
            const std::lock_guard<std::mutex> hold(lock);
            // A copy, so that fetching runs without the lock; the names stay in wanted until
            // fetched, so ask() during a fetch does not queue them again.
            batch = wanted;
        }
        if (batch.empty()) {
            wakeUp.wait();
            continue;
        }
        // Read afresh for each screen's boards: sending turned on since makes one.
        std::string token;
        if (tokenPath.empty() || !readPlayerToken(tokenPath, &token)) token.clear();
        // A server that could not be reached for one board is not waited for again for the
        // others asked with it: they are all Offline at once.
        bool unreachable = false;
        for (const std::string& name : batch) {
            const WorldBoard board =
                unreachable ? offline(name) : fetchBoard(name, token, &unreachable);
            // A board fetched while stopping may be a cancelled fetch, so it is dropped rather
            // than published.
            if (stopping.load()) return;
            const std::lock_guard<std::mutex> hold(lock);
            // Only this loop erases from wanted, so each name of the batch is still there to be
            // found.
            wanted.erase(std::find(wanted.begin(), wanted.end(), name));
            fetched.push_back(board);
        }
    }
}
