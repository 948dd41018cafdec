// ScoreService: the score server's API, apart from the HTTP that carries it, so that the tests
// and the fuzzer drive it directly.
//   POST /api/v1/games                      a recording; X-Player-Name, X-Player-Token
//   GET  /api/v1/boards/{board}?limit=N&after=CURSOR
//   GET  /api/v1/boards/{board}/around-me   X-Player-Token
//   GET  /api/v1/games/{id}/replay
//   GET  /                                  the boards' page
// A submission is checked in order of cost: the headers, the size, the recording's header, the
// same recording sent before (answered with its entry), the board its seed belongs to, the rate
// limits, then the game played again on the verifying queue, and only then stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "server/api_request.h"
#include "server/api_response.h"
#include "session/difficulty.h"

class BoardStore;
class VerifyQueue;

class ScoreService {
public:
    static constexpr size_t tokenDigits = 32;
    static constexpr int64_t retryWhenFullSeconds = 5;
    // A board's page is read again after this long, or at once after this process added an
    // entry: other processes on the same PostgreSQL show up within the second.
    static constexpr int64_t pageKeptMs = 1000;
    static constexpr size_t maxPagesKept = 1024;

    BoardStore* store = nullptr;   // not owned
    VerifyQueue* queue = nullptr;  // not owned

    ApiResponse handle(const ApiRequest& request);

    // 1 to 3 characters of the score table's set; a token of 32 hex digits.
    static bool isPlayerName(const std::string& name);
    static bool isPlayerToken(const std::string& token);
    // easy, normal, hard, arcade or daily-YYYY-MM-DD of a real date.
    static bool isBoardName(const std::string& board);
    // The board a game of this seed, difficulty and flags played at time now belongs to, or
    // false with a reason: seed 1 plays the difficulties' boards; a daily seed, at normal's pace
    // with waves, the board of its day, until that day's end and the grace after it.
    static bool boardFor(uint32_t seed, Difficulty difficulty, bool waves, int64_t now,
                         std::string* board, std::string* reason);

private:
    struct KeptPage {
        uint64_t generation;
        int64_t readAtMs;
        ApiResponse response;
    };
    std::mutex pagesLock;
    std::map<std::string, KeptPage> pages;  // by board, limit and cursor

    ApiResponse submit(const ApiRequest& request);
    ApiResponse boardPage(const std::string& board, const ApiRequest& request);
    ApiResponse aroundMe(const std::string& board, const ApiRequest& request);
    ApiResponse replay(const std::string& id);
};
