// BoardFetcher: fetches the boards the world scores screen asks for from the score server, on a
// thread of its own, so that the frame loop never waits for the network: for each, its best and
// count, and the player's own entry when there is a token. The boards fetched are taken on the
// frame's thread (takeBoards), in the order asked.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/online/send_answer.h"
#include "platform/event.h"
#include "session/contract/world_board.h"
#include "threads/os_thread.h"

class BoardFetcher : public OsThread {
public:
    // Gets one address (with the token as X-Player-Token unless it is empty) and a body of at
    // most maxBytes: the desktop's goes through libcurl (getHttp), the tests' anywhere. Gives up,
    // with no answer, once cancel is set.
    using Fetch = std::function<SendAnswer(const std::string& url, const std::string& token,
                                           size_t maxBytes, const std::atomic<bool>& cancel)>;

    std::string boardsUrl;  // the server's address for boards: .../api/v1/boards/
    std::string tokenPath;  // where the player's token is kept, when it is (read, never made)
    Fetch fetch;

    BoardFetcher(const std::string& serverUrl, std::string tokenPath, Fetch fetch);
    ~BoardFetcher() override;

    // Boards wanted: fetched in this order after those asked before; one already waiting is not
    // asked twice.
    void ask(const std::vector<std::string>& boards);
    // The boards fetched since the last call: Shown, or Offline.
    std::vector<WorldBoard> takeBoards();
    // Ends the thread, giving up a fetch under way at once; the boards not fetched never come.
    void stop();

    // One board, on the caller's thread: its best, then the player's entry. A server that
    // could not be reached is noted in unreachable.
    WorldBoard fetchBoard(const std::string& name, const std::string& token, bool* unreachable);

    void run() override;

private:
    std::atomic<bool> stopping{false};
    Event wakeUp;
    std::mutex lock;  // guards wanted and fetched
    std::vector<std::string> wanted;
    std::vector<WorldBoard> fetched;
};
