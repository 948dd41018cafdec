/*
 * Answers the score server's HTTP API. handle routes by method and path: POST on the games path
 * goes to submit, and a GET goes to the HTML board page, a board's page or around-me view, or a
 * game's stored recording. submit checks the player headers and the recording header, returns the
 * stored entry when the same recording's hash is known, and picks the board from the seed. It then
 * rate-limits by token hash and address, has the verify queue replay the game, and stores it.
 * boardPage keeps rendered pages in pages, reused while the store's generation is unchanged and
 * for pageKeptMs.
 */
#include "server/score_service.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "records/score_table.h"
#include "server/board_day.h"
#include "server/board_page.h"
#include "server/board_store.h"
#include "server/recording_check.h"
#include "server/sha256.h"
#include "server/stored_game.h"
#include "server/verify_queue.h"
#include "session/run/program_game.h"

namespace {

using nlohmann::json;

constexpr char gamesPath[] = "/api/v1/games";
constexpr char boardsPrefix[] = "/api/v1/boards/";
constexpr char gamesPrefix[] = "/api/v1/games/";
constexpr char aroundMeSuffix[] = "/around-me";
constexpr char replaySuffix[] = "/replay";
constexpr char dailyPrefix[] = "daily-";
// Entries on a page when the request gives no limit.
constexpr int64_t defaultPageEntries = 100;
// Eighteen digits always fit an int64_t, so atoll in replay stays in range.
constexpr size_t maxIdDigits = 18;

bool startsWith(const std::string& text, const char* prefix) {
    // compare clamps its length to the text, so a text shorter than the prefix simply does not
    // match.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool endsWith(const std::string& text, const char* suffix) {
    const size_t length = std::char_traits<char>::length(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// Compact JSON with no indentation, followed by a newline.
ApiResponse answer(int status, const json& body) {
    ApiResponse response;
    response.status = status;
    // Names are of A-Z, 0-9 and space, every other text is ours: no invalid UTF-8 can reach here,
    // but a replacement never throws.
    response.body = body.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    return response;
}

ApiResponse problem(int status, const std::string& reason) {
    return answer(status, json{{"error", reason}});
}

// The fields of one entry as listings and submit answers show it.
json entryJson(const BoardEntry& entry) {
    return json{{"id", entry.id},           {"board", entry.board}, {"rank", entry.rank},
                {"name", entry.name},       {"score", entry.score}, {"wave", entry.wave},
                {"seconds", entry.seconds}, {"date", entry.date}};
}

ApiResponse storeFailed() {
    return problem(500, "the boards cannot be read or written just now");
}

}  // namespace

bool ScoreService::isPlayerName(const std::string& name) {
    // Beyond ScoreTable's own check, a name of only spaces is refused.
    return !name.empty() && ScoreTable::isName(name) &&
           name.find_first_not_of(' ') != std::string::npos;
}

bool ScoreService::isPlayerToken(const std::string& token) {
    // Exactly tokenDigits hex digits in either case; the case is folded later, before hashing.
    if (token.size() != tokenDigits) return false;
    for (char c : token) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

bool ScoreService::isBoardName(const std::string& board) {
    // The fixed boards carry difficulty names; any other board must be "daily-" followed by a day
    // text that BoardDay::parse accepts.
    for (Difficulty difficulty : allDifficulties) {
        if (board == difficultyName(difficulty)) return true;
    }
    BoardDay day;
    return startsWith(board, dailyPrefix) &&
           BoardDay::parse(board.substr(std::char_traits<char>::length(dailyPrefix)), &day);
}

bool ScoreService::boardFor(uint32_t seed, Difficulty difficulty, bool waves, int64_t now,
                            std::string* board, std::string* reason) {
    // The usual seed ranks on its difficulty's board, whatever the waves setting.
    if (seed == ProgramGame::defaultSeed) {
        *board = difficultyName(difficulty);
        return true;
    }
    // A daily game: today's seed, or yesterday's within the grace after yesterday's end.
    const BoardDay today = BoardDay::ofTime(now);
    // Tries today, then yesterday. A seed matching neither, or matching a day whose lastArrival
    // has passed, is refused.
    for (BoardDay day : {today, BoardDay{today.daysSinceEpoch - 1}}) {
        if (day.seed() != seed || now >= day.lastArrival()) continue;
        if (difficulty != Difficulty::Normal || !waves) {
            *reason = "a daily game is played on normal with waves";
            return false;
        }
        *board = dailyPrefix + day.text();
        return true;
    }
    *reason =
        "seed " + std::to_string(seed) + " is neither the usual one nor a daily game's of now";
    return false;
}

ApiResponse ScoreService::handle(const ApiRequest& request) {
    const std::string& path = request.path;
    const bool get = request.method == "GET" || request.method == "HEAD";
    // The games path is matched before the GET test, so a wrong method there is told that POST is
    // needed.
    if (path == gamesPath) {
        if (request.method != "POST") return problem(405, "send a recording with POST");
        return submit(request);
    }
    if (!get) return problem(405, "only GET here");
    if (path == "/") {
        ApiResponse page;
        page.contentType = "text/html; charset=utf-8";
        page.body = boardPageHtml();
        return page;
    }
    if (startsWith(path, boardsPrefix)) {
        std::string board = path.substr(std::char_traits<char>::length(boardsPrefix));
        // For a path ending in /around-me the suffix is cut off before the board name is checked.
        const bool around = endsWith(board, aroundMeSuffix);
        if (around) board.resize(board.size() - std::char_traits<char>::length(aroundMeSuffix));
        if (!isBoardName(board)) return problem(404, "no such board");
        return around ? aroundMe(board, request) : boardPage(board, request);
    }
    if (startsWith(path, gamesPrefix) && endsWith(path, replaySuffix)) {
        const size_t start = std::char_traits<char>::length(gamesPrefix);
        const size_t end = path.size() - std::char_traits<char>::length(replaySuffix);
        // For "/api/v1/games/replay" the prefix and suffix share a slash: end 13 falls before
        // start 14, so the path is refused rather than cut with a wrapped length.
        if (end <= start) return problem(404, "no such game");
        return replay(path.substr(start, end - start));
    }
    return problem(404, "nothing here");
}

ApiResponse ScoreService::submit(const ApiRequest& request) {
    if (!isPlayerName(request.playerName)) {
        return problem(400, "X-Player-Name must be 1 to 3 of A-Z, 0-9 and space");
    }
    if (!isPlayerToken(request.playerToken)) {
        return problem(400, "X-Player-Token must be 32 hex digits");
    }
    std::string reason;
    RecordingHeader header;
    Difficulty difficulty = Difficulty::Normal;
    // Checked here as well so that an oversized body gets 413 instead of the header check's 422.
    if (request.body.size() > maxRecordingBytes) {
        return problem(
            413, "recording too large: at most " + std::to_string(maxRecordingBytes) + " bytes");
    }
    if (!checkRecordingHeader(request.body, &header, &difficulty, &reason)) {
        return problem(422, reason);
    }
    // A recording is known by the hash of its content. An identical body sent again gets its
    // stored entry with 200 before the board, the rate limit or verifying are looked at.
    const std::string recordingHash = sha256Hex(request.body);
    BoardEntry entry;
    bool found = false;
    if (!store->findRecording(recordingHash, &entry, &found)) return storeFailed();
    if (found) return answer(200, entryJson(entry));
    std::string board;
    if (!boardFor(header.seed, difficulty, header.wavesEnabled, request.now, &board, &reason)) {
        return problem(422, reason);
    }
    // Tokens in lower case, so that one token is one player however it is written.
    std::string token = request.playerToken;
    // Folding to lower case lets the same token written in either case hash the same.
    for (char& c : token) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string tokenHash = sha256Hex(token);
    int64_t retryAfter = 0;
    // Both the token hash and the client address are limited. False means the store failed, and a
    // positive retryAfter means the submission is refused for now.
    if (!store->admit({"token " + tokenHash, "address " + request.address}, request.now,
                      &retryAfter)) {
        return storeFailed();
    }
    if (retryAfter > 0) {
        ApiResponse response = problem(429, "too many submissions: try again later");
        response.retryAfter = retryAfter;
        return response;
    }
    VerifiedGame game;
    // Verifying goes through the queue. Full means there is no room now, and the client is told
    // when to retry.
    switch (queue->verify(request.body, &game, &reason)) {
        case VerifyQueue::Outcome::Full: {
            ApiResponse response = problem(503, "the server is busy verifying: try again soon");
            response.retryAfter = retryWhenFullSeconds;
            return response;
        }
        case VerifyQueue::Outcome::Refused:
            return problem(422, reason);
        case VerifyQueue::Outcome::Verified:
            break;
    }
    StoredGame stored;
    stored.board = board;
    stored.name = request.playerName;
    stored.tokenHash = tokenHash;
    stored.recordingHash = recordingHash;
    // Only daily boards get a key made of the board and the token hash, so one token can hold one
    // entry per daily board. A second game comes back as DailyTaken and is answered with the kept
    // entry.
    if (startsWith(board, dailyPrefix)) stored.dailyKey = board + " " + tokenHash;
    stored.score = game.score;
    stored.wave = game.wave;
    stored.seconds = game.secondsPlayed;
    stored.frames = game.frames;
    stored.durationMs = game.durationMs;
    stored.submittedAt = request.now;
    stored.recording = request.body;
    switch (store->add(stored, &entry)) {
        case BoardStore::AddOutcome::Added:
            return answer(201, entryJson(entry));
        // Answered like a recording found earlier, with 200 and the stored entry.
        case BoardStore::AddOutcome::SameRecording:
            return answer(200, entryJson(entry));
        case BoardStore::AddOutcome::DailyTaken: {
            json body = entryJson(entry);
            body["error"] = "only the first daily game of a day counts: this is it";
            return answer(409, body);
        }
        case BoardStore::AddOutcome::Failed:
            break;
    }
    return storeFailed();
}

ApiResponse ScoreService::boardPage(const std::string& board, const ApiRequest& request) {
    int64_t limit = defaultPageEntries;
    if (!request.limit.empty()) {
        // At most three digits keeps atoll in range, and the value must then lie from 1 to
        // maxPageEntries.
        if (request.limit.size() > 3 ||
            request.limit.find_first_not_of("0123456789") != std::string::npos) {
            return problem(400, "limit must be a number from 1 to 100");
        }
        limit = std::atoll(request.limit.c_str());
        if (limit < 1 || limit > BoardStore::maxPageEntries) {
            return problem(400, "limit must be a number from 1 to 100");
        }
    }
    BoardStore::Cursor cursor;
    if (!request.after.empty() && !BoardStore::Cursor::parse(request.after, &cursor)) {
        return problem(400, "after must be a cursor a page gave");
    }
    // The page most read is the same for every reader: it is kept, not read again each time.
    const std::string key = board + " " + std::to_string(limit) + " " + request.after;
    // The generation is read before the store is, so a write during the read leaves the kept page
    // with an older generation, and it is not served after that write.
    const uint64_t generation = store->generation.load();
    // A steady clock keeps page ages unaffected by changes to the wall clock.
    const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    {
        std::lock_guard<std::mutex> held(pagesLock);
        const auto kept = pages.find(key);
        if (kept != pages.end() && kept->second.generation == generation &&
            nowMs - kept->second.readAtMs < pageKeptMs) {
            return kept->second.response;
        }
    }
    std::vector<BoardEntry> entries;
    int64_t count = 0;
    if (!store->page(board, limit, request.after.empty() ? nullptr : &cursor, &entries) ||
        !store->count(board, &count)) {
        return storeFailed();
    }
    json list = json::array();
    for (const BoardEntry& entry : entries) list.push_back(entryJson(entry));
    json body{{"board", board}, {"entries", list}, {"next", nullptr}, {"count", count}};
    // A full page gets a next cursor from its last entry's score and id, and a shorter page is the
    // last. A full page that happens to be the last still gives a cursor, and that cursor leads to
    // an empty page.
    if (static_cast<int64_t>(entries.size()) == limit) {
        body["next"] = BoardStore::Cursor{entries.back().score, entries.back().id}.text();
    }
    ApiResponse response = answer(200, body);
    std::lock_guard<std::mutex> held(pagesLock);
    // When the map reaches maxPagesKept it is emptied whole, which bounds its size.
    if (pages.size() >= maxPagesKept) pages.clear();
    pages[key] = KeptPage{generation, nowMs, response};
    return response;
}

ApiResponse ScoreService::aroundMe(const std::string& board, const ApiRequest& request) {
    if (!isPlayerToken(request.playerToken)) {
        return problem(400, "X-Player-Token must be 32 hex digits");
    }
    std::string token = request.playerToken;
    // Folded to lower case like in submit so that the hash matches the stored token hash.
    for (char& c : token) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<BoardEntry> entries;
    size_t mine = 0;
    bool found = false;
    int64_t count = 0;
    if (!store->aroundMe(board, sha256Hex(token), &entries, &mine, &found) ||
        !store->count(board, &count)) {
        return storeFailed();
    }
    // 404 when this token has no entry on this board.
    if (!found) return problem(404, "no game of this token on the board");
    json list = json::array();
    for (const BoardEntry& entry : entries) list.push_back(entryJson(entry));
    return answer(200, json{{"board", board}, {"entries", list}, {"mine", mine}, {"count", count}});
}

ApiResponse ScoreService::replay(const std::string& id) {
    // Only digits, at most 18 of them. handle never passes an empty id, since it refuses a path
    // where end is not after start.
    if (id.size() > maxIdDigits || id.find_first_not_of("0123456789") != std::string::npos) {
        return problem(404, "no such game");
    }
    std::string bytes;
    bool found = false;
    if (!store->recording(std::atoll(id.c_str()), &bytes, &found)) return storeFailed();
    if (!found) return problem(404, "no such game");
    ApiResponse response;
    // The recording is sent as its raw bytes.
    response.contentType = "application/octet-stream";
    response.body = std::move(bytes);
    return response;
}
