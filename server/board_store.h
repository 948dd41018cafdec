// BoardStore: the boards kept in a database (SQLite or PostgreSQL, the same statements on both),
// safe to call from several threads: one lock around each call.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/board_entry.h"
#include "server/sql_database.h"
#include "server/stored_game.h"

class BoardStore {
public:
    static constexpr int64_t maxPageEntries = 100;
    static constexpr int64_t aroundMeEach = 5;  // entries shown above and below the player's
    // Submissions a key (a token's hash, an address) may make a minute and a day: a player
    // finishes a game a minute at most; a day's 200 is hours of the shortest games.
    static constexpr int64_t defaultPerMinute = 6;
    static constexpr int64_t defaultPerDay = 200;

    enum class AddOutcome { Added, SameRecording, DailyTaken, Failed };

    // Where a page starts: after the entry of this score and id (the cursor "score.id").
    struct Cursor {
        int64_t score = 0;
        int64_t id = 0;
        static bool parse(const std::string& text, Cursor* cursor);
        std::string text() const;
    };

    std::string error;  // the last failure's line
    // Rises with every entry this process adds, so that a page kept since is known stale.
    std::atomic<uint64_t> generation{0};
    int64_t attemptsPerMinute = defaultPerMinute;
    int64_t attemptsPerDay = defaultPerDay;

    // Takes the database and creates its tables when they are missing.
    bool open(std::unique_ptr<SqlDatabase> database);

    // The entry made from this recording, if there is one (found true).
    bool findRecording(const std::string& recordingHash, BoardEntry* entry, bool* found);
    // Adds the game in one transaction. Returns SameRecording with the entry already made from
    // the same recording, DailyTaken with the daily entry the token already has that day.
    AddOutcome add(const StoredGame& game, BoardEntry* entry);
    // Up to limit entries best first, after the cursor when one is given.
    bool page(const std::string& board, int64_t limit, const Cursor* after,
              std::vector<BoardEntry>* entries);
    // The token's best entry with up to aroundMeEach entries on each side; mine is its index in
    // entries. found false when the token has no entry on the board.
    bool aroundMe(const std::string& board, const std::string& tokenHash,
                  std::vector<BoardEntry>* entries, size_t* mine, bool* found);
    bool recording(int64_t id, std::string* bytes, bool* found);
    // The entries on the board.
    bool count(const std::string& board, int64_t* entries);
    // Counts a submission against each key's limits at time now. When a key is past one, counts
    // nothing and sets retryAfter to the seconds until it may submit again (0 when admitted).
    // False only when the store failed.
    bool admit(const std::vector<std::string>& keys, int64_t now, int64_t* retryAfter);

private:
    std::unique_ptr<SqlDatabase> database;
    std::mutex lock;

    bool fail();
    bool rankOf(const std::string& board, int64_t score, int64_t id, int64_t* rank);
    bool entryWhere(const char* sql, const std::vector<SqlDatabase::Value>& values,
                    BoardEntry* entry, bool* found);
};
