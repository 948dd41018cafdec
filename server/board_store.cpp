/*
 * Keeps the score boards and submission attempts in a SQL database, each public method holding the
 * one mutex for its whole run. Entries rank by score descending, then id ascending; rankOf turns
 * that order into a number by counting the entries ahead, and pages are walked by a "score.id"
 * cursor naming the last entry shown. A failure copies the database's error into error and returns
 * false or Failed. open must come first, as every other call uses the database it sets.
 */
#include "server/board_store.h"

#include <cstdlib>

#include "server/board_day.h"

namespace {

using Value = SqlDatabase::Value;
using Row = SqlDatabase::Row;

constexpr int64_t secondsPerMinute = 60;

// Order matters: entryOf reads these columns by position.
#define ENTRY_COLUMNS "id, board, name, score, wave, seconds, submitted_at"

BoardEntry entryOf(const Row& row) {
    BoardEntry entry;
    entry.id = row[0].asInteger();
    entry.board = row[1].text;
    entry.name = row[2].text;
    entry.score = row[3].asInteger();
    entry.wave = row[4].asInteger();
    entry.seconds = row[5].asInteger();
    // submitted_at is stored as seconds; the entry shows its UTC day.
    entry.date = BoardDay::ofTime(row[6].asInteger()).text();
    return entry;
}

}  // namespace

// Reads "score.id" with both parts plain digits: "1200.57" gives score 1200 and id 57. A sign, a
// second dot, an empty part or more than 40 characters is refused; errno is cleared first so that
// only overflow in these two strtoll calls fails the parse.
bool BoardStore::Cursor::parse(const std::string& text, Cursor* cursor) {
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size() || text.size() > 40) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (i != dot && (text[i] < '0' || text[i] > '9')) return false;
    }
    errno = 0;
    cursor->score = std::strtoll(text.c_str(), nullptr, 10);
    cursor->id = std::strtoll(text.c_str() + dot + 1, nullptr, 10);
    return errno == 0;
}

std::string BoardStore::Cursor::text() const {
    return std::to_string(score) + "." + std::to_string(id);
}

// Keeps the database even when creating the tables fails; error then holds why.
bool BoardStore::open(std::unique_ptr<SqlDatabase> opened) {
    database = std::move(opened);
    if (!database->createTables()) return fail();
    return true;
}

bool BoardStore::fail() {
    error = database->error;
    return false;
}

// Rank is one more than the entries strictly ahead: with scores 500 (id 3), 400 (id 1) and 400 (id
// 7), the last has two ahead and ranks 3.
bool BoardStore::rankOf(const std::string& board, int64_t score, int64_t id, int64_t* rank) {
    std::vector<Row> rows;
    if (!database->run("SELECT COUNT(*) FROM entries WHERE board = ? AND"
                       " (score > ? OR (score = ? AND id < ?))",
                       {Value::of(board), Value::of(score), Value::of(score), Value::of(id)},
                       &rows) ||
        rows.size() != 1) {
        return fail();
    }
    *rank = rows[0][0].asInteger() + 1;
    return true;
}

// Runs the query, keeps only its first row and ranks it with a second query. No row sets found
// false, leaves entry as it was and still returns true.
bool BoardStore::entryWhere(const char* sql, const std::vector<Value>& values, BoardEntry* entry,
                            bool* found) {
    std::vector<Row> rows;
    if (!database->run(sql, values, &rows)) return fail();
    *found = !rows.empty();
    if (!*found) return true;
    *entry = entryOf(rows[0]);
    return rankOf(entry->board, entry->score, entry->id, &entry->rank);
}

bool BoardStore::findRecording(const std::string& recordingHash, BoardEntry* entry, bool* found) {
    std::lock_guard<std::mutex> held(lock);
    return entryWhere("SELECT " ENTRY_COLUMNS " FROM entries WHERE recording_hash = ?",
                      {Value::of(recordingHash)}, entry, found);
}

BoardStore::AddOutcome BoardStore::add(const StoredGame& game, BoardEntry* entry) {
    std::lock_guard<std::mutex> held(lock);
    // Another process may add the same recording or the same day's game at the same moment: the
    // unique keys decide, and the loser reads what the winner wrote.
    bool found = false;
    if (!entryWhere("SELECT " ENTRY_COLUMNS " FROM entries WHERE recording_hash = ?",
                    {Value::of(game.recordingHash)}, entry, &found)) {
        return AddOutcome::Failed;
    }
    // An existing entry for the same recording or day is returned in entry, ranked, with its own
    // outcome instead of Added.
    if (found) return AddOutcome::SameRecording;
    if (!game.dailyKey.empty()) {
        if (!entryWhere("SELECT " ENTRY_COLUMNS " FROM entries WHERE daily_key = ?",
                        {Value::of(game.dailyKey)}, entry, &found)) {
            return AddOutcome::Failed;
        }
        if (found) return AddOutcome::DailyTaken;
    }
    if (!database->beginWriting()) {
        fail();
        return AddOutcome::Failed;
    }
    std::vector<Row> rows;
    const Value dailyKey = game.dailyKey.empty() ? Value{} : Value::of(game.dailyKey);
    const bool inserted = database->run(
        "INSERT INTO entries (board, name, token_hash, score, wave, seconds, frames, duration_ms,"
        " submitted_at, recording_hash, daily_key, recording)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
        {Value::of(game.board), Value::of(game.name), Value::of(game.tokenHash),
         Value::of(game.score), Value::of(game.wave), Value::of(game.seconds),
         Value::of(game.frames), Value::of(game.durationMs), Value::of(game.submittedAt),
         Value::of(game.recordingHash), dailyKey, Value::bytes(game.recording)},
        &rows);
    // uniqueViolated is read before the error is copied and the transaction rolled back, so both
    // describe the insert itself. Only a unique-key clash is then read back as SameRecording or
    // DailyTaken; if neither key turns up, or a read fails, the outcome is Failed.
    if (!inserted || rows.size() != 1) {
        const bool raced = database->uniqueViolated;
        fail();
        database->rollback();
        if (!raced) return AddOutcome::Failed;
        if (entryWhere("SELECT " ENTRY_COLUMNS " FROM entries WHERE recording_hash = ?",
                       {Value::of(game.recordingHash)}, entry, &found) &&
            found) {
            return AddOutcome::SameRecording;
        }
        if (!game.dailyKey.empty() &&
            entryWhere("SELECT " ENTRY_COLUMNS " FROM entries WHERE daily_key = ?",
                       {Value::of(game.dailyKey)}, entry, &found) &&
            found) {
            return AddOutcome::DailyTaken;
        }
        return AddOutcome::Failed;
    }
    if (!database->commit()) {
        fail();
        database->rollback();
        return AddOutcome::Failed;
    }
    // generation counts committed adds only; every other outcome leaves it as it was.
    ++generation;
    // The new entry is filled from the game and the returned id rather than read back.
    entry->id = rows[0][0].asInteger();
    entry->board = game.board;
    entry->name = game.name;
    entry->score = game.score;
    entry->wave = game.wave;
    entry->seconds = game.seconds;
    entry->date = BoardDay::ofTime(game.submittedAt).text();
    // The row is committed by now, so a Failed outcome from ranking does not remove it.
    if (!rankOf(entry->board, entry->score, entry->id, &entry->rank)) return AddOutcome::Failed;
    return AddOutcome::Added;
}

bool BoardStore::page(const std::string& board, int64_t limit, const Cursor* after,
                      std::vector<BoardEntry>* entries) {
    std::lock_guard<std::mutex> held(lock);
    // limit is clamped to 1..maxPageEntries: 0 or a negative asks for one entry.
    if (limit < 1) limit = 1;
    if (limit > maxPageEntries) limit = maxPageEntries;
    std::vector<Row> rows;
    bool ran = false;
    if (after == nullptr) {
        ran = database->run("SELECT " ENTRY_COLUMNS
                            " FROM entries WHERE board = ?"
                            " ORDER BY score DESC, id LIMIT ?",
                            {Value::of(board), Value::of(limit)}, &rows);
    } else {
        // After a cursor the page goes on in the same order, lower scores or the same score with a
        // later id, so on an unchanged board no entry is repeated or skipped between pages.
        ran =
            database->run("SELECT " ENTRY_COLUMNS
                          " FROM entries WHERE board = ? AND"
                          " (score < ? OR (score = ? AND id > ?)) ORDER BY score DESC, id LIMIT ?",
                          {Value::of(board), Value::of(after->score), Value::of(after->score),
                           Value::of(after->id), Value::of(limit)},
                          &rows);
    }
    if (!ran) return fail();
    entries->clear();
    for (const Row& row : rows) entries->push_back(entryOf(row));
    // An empty page needs no rank query. Otherwise only the first entry is ranked; the rest follow
    // it one by one, as the rows come in rank order.
    if (entries->empty()) return true;
    int64_t rank = 0;
    if (!rankOf(board, entries->front().score, entries->front().id, &rank)) return false;
    for (BoardEntry& entry : *entries) entry.rank = rank++;
    return true;
}

bool BoardStore::aroundMe(const std::string& board, const std::string& tokenHash,
                          std::vector<BoardEntry>* entries, size_t* mine, bool* found) {
    std::lock_guard<std::mutex> held(lock);
    BoardEntry best;
    // The player's best entry on the board: highest score, earliest id among equals, found with
    // its rank.
    if (!entryWhere("SELECT " ENTRY_COLUMNS " FROM entries WHERE board = ? AND token_hash = ?"
                    " ORDER BY score DESC, id LIMIT 1",
                    {Value::of(board), Value::of(tokenHash)}, &best, found)) {
        return false;
    }
    entries->clear();
    if (!*found) return true;
    std::vector<Row> above;
    std::vector<Row> below;
    // Both neighbour queries take the nearest entries first, up to aroundMeEach each: above in
    // ascending score with later ids first, below in the board's own order.
    if (!database->run("SELECT " ENTRY_COLUMNS " FROM entries WHERE board = ? AND"
                       " (score > ? OR (score = ? AND id < ?)) ORDER BY score, id DESC LIMIT ?",
                       {Value::of(board), Value::of(best.score), Value::of(best.score),
                        Value::of(best.id), Value::of(aroundMeEach)},
                       &above) ||
        !database->run("SELECT " ENTRY_COLUMNS " FROM entries WHERE board = ? AND"
                       " (score < ? OR (score = ? AND id > ?)) ORDER BY score DESC, id LIMIT ?",
                       {Value::of(board), Value::of(best.score), Value::of(best.score),
                        Value::of(best.id), Value::of(aroundMeEach)},
                       &below)) {
        return fail();
    }
    // above[i] is i + 1 places ahead, so it is pushed in reverse and ranked best.rank - i - 1:
    // with best.rank 10 and three rows, ranks 7, 8 and 9 come first.
    for (size_t i = above.size(); i-- > 0;) {
        entries->push_back(entryOf(above[i]));
        entries->back().rank = best.rank - static_cast<int64_t>(i) - 1;
    }
    *mine = entries->size();
    entries->push_back(best);
    for (size_t i = 0; i < below.size(); ++i) {
        entries->push_back(entryOf(below[i]));
        entries->back().rank = best.rank + static_cast<int64_t>(i) + 1;
    }
    return true;
}

bool BoardStore::count(const std::string& board, int64_t* entries) {
    std::lock_guard<std::mutex> held(lock);
    std::vector<Row> rows;
    if (!database->run("SELECT COUNT(*) FROM entries WHERE board = ?", {Value::of(board)}, &rows) ||
        rows.size() != 1) {
        return fail();
    }
    *entries = rows[0][0].asInteger();
    return true;
}

bool BoardStore::recording(int64_t id, std::string* bytes, bool* found) {
    std::lock_guard<std::mutex> held(lock);
    std::vector<Row> rows;
    if (!database->run("SELECT recording FROM entries WHERE id = ?", {Value::of(id)}, &rows)) {
        return fail();
    }
    *found = !rows.empty();
    // The recording's bytes come back in the value's text.
    if (*found) *bytes = rows[0][0].text;
    return true;
}

// Rate limit for a submission: each key must be under attemptsPerMinute in the last minute and
// attemptsPerDay in the last day. A blocked key returns true with retryAfter above 0 and records
// nothing; otherwise one attempt is recorded per key, all in one write transaction.
bool BoardStore::admit(const std::vector<std::string>& keys, int64_t now, int64_t* retryAfter) {
    std::lock_guard<std::mutex> held(lock);
    // retryAfter is left unset when this fails; it is only meaningful after true.
    if (!database->beginWriting()) return fail();
    *retryAfter = 0;
    for (const std::string& key : keys) {
        struct Window {
            int64_t seconds;
            int64_t allowed;
        };
        for (const Window window : {Window{secondsPerMinute, attemptsPerMinute},
                                    Window{BoardDay::secondsPerDay, attemptsPerDay}}) {
            std::vector<Row> rows;
            if (!database->run("SELECT COUNT(*), MIN(at) FROM attempts WHERE key = ? AND at > ?",
                               {Value::of(key), Value::of(now - window.seconds)}, &rows) ||
                rows.size() != 1) {
                fail();
                database->rollback();
                return false;
            }
            if (rows[0][0].asInteger() >= window.allowed) {
                // The wait ends one second after the oldest counted attempt leaves the window:
                // window 60, oldest at 100, now 130 gives 31, and at 161 only times after 101
                // count. The longest wait over all keys and windows is kept.
                const int64_t wait = rows[0][1].asInteger() + window.seconds - now + 1;
                if (wait > *retryAfter) *retryAfter = wait;
            }
        }
    }
    if (*retryAfter > 0) {
        database->rollback();
        return true;
    }
    // Attempts at or before a day ago are pruned: the day window counts only later ones, so
    // nothing still counted is lost.
    for (const std::string& key : keys) {
        if (!database->run("DELETE FROM attempts WHERE key = ? AND at <= ?",
                           {Value::of(key), Value::of(now - BoardDay::secondsPerDay)}, nullptr) ||
            !database->run("INSERT INTO attempts (key, at) VALUES (?, ?)",
                           {Value::of(key), Value::of(now)}, nullptr)) {
            fail();
            database->rollback();
            return false;
        }
    }
    if (!database->commit()) {
        fail();
        database->rollback();
        return false;
    }
    return true;
}
