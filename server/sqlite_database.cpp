/*
 * Keeps the boards in one SQLite file behind SqlDatabase. open rejects a file that is not an
 * intact database before switching it to write-ahead logging, and createTables lays the schema
 * down. run prepares each statement text once, caches it by pointer, and rebinds and steps it on
 * later calls, handing back every column as text or bytes.
 */
#include "server/sqlite_database.h"

#include <sqlite3.h>

namespace {
// How long a statement waits for another process's lock before it fails.
constexpr int busyTimeoutMs = 5000;

// The unique recording_hash and daily_key columns make a repeated recording or a duplicate daily
// key fail with uniqueViolated set.
constexpr const char* schema[] = {
    "CREATE TABLE IF NOT EXISTS entries (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " board TEXT NOT NULL, name TEXT NOT NULL, token_hash TEXT NOT NULL,"
    " score BIGINT NOT NULL, wave BIGINT NOT NULL, seconds BIGINT NOT NULL,"
    " frames BIGINT NOT NULL, duration_ms BIGINT NOT NULL, submitted_at BIGINT NOT NULL,"
    " recording_hash TEXT NOT NULL UNIQUE, daily_key TEXT UNIQUE, recording BLOB NOT NULL)",
    "CREATE INDEX IF NOT EXISTS entries_order ON entries (board, score DESC, id)",
    "CREATE INDEX IF NOT EXISTS entries_token ON entries (board, token_hash, score DESC, id)",
    "CREATE TABLE IF NOT EXISTS attempts (key TEXT NOT NULL, at BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS attempts_key ON attempts (key, at)",
};
}  // namespace

bool SqliteDatabase::open(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        error = "Cannot open the database " + path + ": " +
                (database ? sqlite3_errmsg(database) : "out of memory");
        return false;
    }
    // A statement that meets another connection's lock retries for up to five seconds before
    // failing with SQLITE_BUSY.
    sqlite3_busy_timeout(database, busyTimeoutMs);
    // Reading the schema fails on a file that is not a database, before anything is written.
    std::vector<Row> rows;
    if (!run("PRAGMA schema_version", {}, &rows) || !run("PRAGMA quick_check", {}, &rows)) {
        error = "Damaged database " + path + ": " + error;
        return false;
    }
    if (rows.size() < 2 || rows.back().empty() || rows.back()[0].text != "ok") {
        error = "Damaged database " + path + ": the integrity check failed";
        return false;
    }
    // A write-ahead log: readers go on while a submission is written, and a commit is on disk
    // (synchronous FULL) before its answer goes out.
    if (!run("PRAGMA journal_mode=WAL", {}, nullptr) ||
        !run("PRAGMA synchronous=FULL", {}, nullptr)) {
        error = "Cannot use the database " + path + ": " + error;
        return false;
    }
    return true;
}

// Cached statements are finalized first, since sqlite3_close refuses to close a connection that
// still has any.
SqliteDatabase::~SqliteDatabase() {
    for (auto& statement : prepared) sqlite3_finalize(statement.second);
    sqlite3_close(database);
}

bool SqliteDatabase::run(const char* sql, const std::vector<Value>& values,
                         std::vector<Row>* rows) {
    uniqueViolated = false;
    // operator[] adds a null slot the first time a pointer is seen, so equal texts at two
    // addresses are prepared twice; a failed prepare erases the slot so that a later call tries
    // again.
    sqlite3_stmt*& statement = prepared[sql];
    if (statement == nullptr &&
        sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(database);
        prepared.erase(sql);
        return false;
    }
    // A cached statement may still hold the last call's state and values; reset and clear start it
    // fresh, with unbound placeholders NULL.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (size_t i = 0; i < values.size(); ++i) {
        const Value& value = values[i];
        const int index = static_cast<int>(i) + 1;
        switch (value.kind) {
            case Kind::Null:
                sqlite3_bind_null(statement, index);
                break;
            case Kind::Integer:
                sqlite3_bind_int64(statement, index, value.integer);
                break;
            case Kind::Text:
                // SQLITE_STATIC tells SQLite to read the caller's buffer without copying it; every
                // step happens within this call, while values is alive.
                sqlite3_bind_text(statement, index, value.text.data(),
                                  static_cast<int>(value.text.size()), SQLITE_STATIC);
                break;
            case Kind::Bytes:
                sqlite3_bind_blob(statement, index, value.text.data(),
                                  static_cast<int>(value.text.size()), SQLITE_STATIC);
                break;
        }
    }
    for (;;) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            error = sqlite3_errmsg(database);
            // The extended code separates a UNIQUE refusal, such as a repeated recording_hash,
            // from other failures.
            uniqueViolated = sqlite3_extended_errcode(database) == SQLITE_CONSTRAINT_UNIQUE;
            sqlite3_reset(statement);
            return false;
        }
        if (rows == nullptr) continue;
        Row row;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            Value value;
            const int type = sqlite3_column_type(statement, c);
            if (type == SQLITE_BLOB) {
                value.kind = Kind::Bytes;
                const void* data = sqlite3_column_blob(statement, c);
                value.text.assign(static_cast<const char*>(data),
                                  static_cast<size_t>(sqlite3_column_bytes(statement, c)));
            } else if (type != SQLITE_NULL) {
                value.kind = Kind::Text;
                const unsigned char* text = sqlite3_column_text(statement, c);
                value.text.assign(reinterpret_cast<const char*>(text),
                                  static_cast<size_t>(sqlite3_column_bytes(statement, c)));
            }
            row.push_back(std::move(value));
        }
        rows->push_back(std::move(row));
    }
    sqlite3_reset(statement);
    return true;
}

bool SqliteDatabase::createTables() {
    for (const char* statement : schema) {
        if (!run(statement, {}, nullptr)) return false;
    }
    return true;
}

bool SqliteDatabase::beginWriting() {
    // IMMEDIATE takes the write lock at the start, so a competing writer waits here under the busy
    // timeout instead of failing after it has already read.
    return run("BEGIN IMMEDIATE", {}, nullptr);
}
