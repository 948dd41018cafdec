/*
 * Runs the SQL store's statements against PostgreSQL through libpq. open connects and silences
 * server notices. run turns each statement's ? marks into $1, $2, ..., prepares it once under a
 * generated name kept in prepared, and then binds values as text or binary. It converts result
 * cells back into Values, decoding bytea's hex text into bytes, and on failure leaves a one-line
 * message in error and flags unique-key violations in uniqueViolated. createTables builds the
 * schema in one transaction under an advisory lock, while beginWriting only opens a transaction
 * that the caller ends.
 */
#include "server/postgres_database.h"

#include <libpq-fe.h>

namespace {

// The type number of bytea, whose text form comes back as \x and hex digits.
constexpr Oid byteaType = 17;
// Several servers may start at once on one database: the tables are created under this lock.
constexpr char schemaLock[] = "SELECT pg_advisory_xact_lock(7068521)";

// Run in this order inside createTables' transaction, and IF NOT EXISTS lets every server run them
// on each start. The UNIQUE columns recording_hash and daily_key are where an insert can fail with
// the unique-violation code that run reports.
constexpr const char* schema[] = {
    "CREATE TABLE IF NOT EXISTS entries (id BIGSERIAL PRIMARY KEY,"
    " board TEXT NOT NULL, name TEXT NOT NULL, token_hash TEXT NOT NULL,"
    " score BIGINT NOT NULL, wave BIGINT NOT NULL, seconds BIGINT NOT NULL,"
    " frames BIGINT NOT NULL, duration_ms BIGINT NOT NULL, submitted_at BIGINT NOT NULL,"
    " recording_hash TEXT NOT NULL UNIQUE, daily_key TEXT UNIQUE, recording BYTEA NOT NULL)",
    "CREATE INDEX IF NOT EXISTS entries_order ON entries (board, score DESC, id)",
    "CREATE INDEX IF NOT EXISTS entries_token ON entries (board, token_hash, score DESC, id)",
    "CREATE TABLE IF NOT EXISTS attempts (key TEXT NOT NULL, at BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS attempts_key ON attempts (key, at)",
};

// Maps one hex digit to its value, so 'b' and 'B' both give 11; any other character counts as 0.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Fits a libpq message on one log line: trailing newlines and spaces are cut and inner newlines
// become spaces, so "ERROR: x\nDETAIL: y\n" becomes "ERROR: x DETAIL: y". A null message gives an
// empty line.
std::string oneLine(const char* message) {
    std::string line = message != nullptr ? message : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    for (char& c : line) {
        if (c == '\n') c = ' ';
    }
    return line;
}

}  // namespace

bool PostgresDatabase::open(const std::string& address) {
    // PQconnectdb returns a connection object even when connecting fails, so its status is checked
    // as well; it returns null only when it has no memory. The object is kept either way and freed
    // by the destructor.
    connection = PQconnectdb(address.c_str());
    if (connection == nullptr || PQstatus(connection) != CONNECTION_OK) {
        error = "Cannot connect to the database: " +
                oneLine(connection != nullptr ? PQerrorMessage(connection) : "out of memory");
        return false;
    }
    // The server's notices ("relation already exists, skipping") are not for the log.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return true;
}

PostgresDatabase::~PostgresDatabase() {
    // PQfinish accepts a null connection, so this also holds when open was never called.
    PQfinish(connection);
}

bool PostgresDatabase::run(const char* sql, const std::vector<Value>& values,
                           std::vector<Row>* rows) {
    // Cleared on every call so that it describes only this call's failure.
    uniqueViolated = false;
    // The cache is keyed by the pointer, not the text. The same statement must reach here as the
    // same lasting string, or its text is prepared again under a new name.
    auto known = prepared.find(sql);
    if (known == prepared.end()) {
        // ? becomes $1, $2, ...: no statement here has a ? inside a quoted text.
        std::string numbered;
        int count = 0;
        for (const char* c = sql; *c != '\0'; ++c) {
            if (*c == '?') {
                numbered += "$" + std::to_string(++count);
            } else {
                numbered += *c;
            }
        }
        // Names follow the cache size, s0, s1, ..., and the cache only grows, so each prepared
        // statement gets a name not yet used on this connection.
        const std::string name = "s" + std::to_string(prepared.size());
        PGresult* result = PQprepare(connection, name.c_str(), numbered.c_str(), 0, nullptr);
        const bool made = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!made) error = oneLine(PQresultErrorMessage(result));
        PQclear(result);
        // A failed prepare is not cached, so the next call with this statement tries again.
        if (!made) return false;
        known = prepared.emplace(sql, name).first;
    }
    std::vector<const char*> texts(values.size(), nullptr);
    std::vector<int> lengths(values.size(), 0);
    std::vector<int> formats(values.size(), 0);
    // Integers are sent as decimal text, and these strings must live until PQexecPrepared has read
    // them.
    std::vector<std::string> numbers(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const Value& value = values[i];
        switch (value.kind) {
            // A null pointer sends SQL NULL.
            case Kind::Null:
                break;
            case Kind::Integer:
                numbers[i] = std::to_string(value.integer);
                texts[i] = numbers[i].c_str();
                break;
            case Kind::Text:
                // Text parameters go in text format: libpq reads them up to the terminating zero
                // and ignores their length.
                texts[i] = value.text.c_str();
                break;
            case Kind::Bytes:
                texts[i] = value.text.data();
                lengths[i] = static_cast<int>(value.text.size());
                // Bytes go in binary format with an explicit length, so zero bytes inside them
                // survive.
                formats[i] = 1;
                break;
        }
    }
    // The last argument asks for results in text format, which is why bytea is decoded from hex
    // below.
    PGresult* result =
        PQexecPrepared(connection, known->second.c_str(), static_cast<int>(values.size()),
                       texts.data(), lengths.data(), formats.data(), 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        error = oneLine(PQresultErrorMessage(result));
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        // 23505 is PostgreSQL's unique_violation, for example an insert of a recording_hash
        // already stored, so callers can tell it apart from other failures.
        uniqueViolated = state != nullptr && std::string(state) == "23505";
        PQclear(result);
        return false;
    }
    if (rows != nullptr) {
        const int rowCount = PQntuples(result);
        const int columns = PQnfields(result);
        for (int r = 0; r < rowCount; ++r) {
            Row row;
            for (int c = 0; c < columns; ++c) {
                Value value;
                if (!PQgetisnull(result, r, c)) {
                    const char* text = PQgetvalue(result, r, c);
                    const size_t length = static_cast<size_t>(PQgetlength(result, r, c));
                    // Bytea arrives in hex form: "\x0aff" decodes to the two bytes 0x0a and 0xff.
                    // Every other column, and bytea without the \x prefix, is kept as its text.
                    if (PQftype(result, c) == byteaType && length >= 2 && text[0] == '\\' &&
                        text[1] == 'x') {
                        value.kind = Kind::Bytes;
                        value.text.reserve((length - 2) / 2);
                        // Takes two digits at a time; an odd last digit is dropped.
                        for (size_t i = 2; i + 1 < length; i += 2) {
                            value.text +=
                                static_cast<char>(hexValue(text[i]) << 4 | hexValue(text[i + 1]));
                        }
                    } else {
                        value.kind = Kind::Text;
                        value.text.assign(text, length);
                    }
                }
                // A NULL cell stays a default Value.
                row.push_back(std::move(value));
            }
            rows->push_back(std::move(row));
        }
    }
    PQclear(result);
    return true;
}

bool PostgresDatabase::createTables() {
    // createTables runs its own transaction: any failure after BEGIN rolls back so the connection
    // is not left inside a failed transaction.
    if (!run("BEGIN", {}, nullptr)) return false;
    // pg_advisory_xact_lock holds until the transaction ends, so a second server starting at once
    // waits here until the first has committed the tables.
    if (!run(schemaLock, {}, nullptr)) {
        rollback();
        return false;
    }
    for (const char* statement : schema) {
        if (!run(statement, {}, nullptr)) {
            rollback();
            return false;
        }
    }
    return commit();
}

bool PostgresDatabase::beginWriting() {
    // Only BEGIN is run here; the writes and the commit or rollback that end the transaction come
    // from the caller.
    return run("BEGIN", {}, nullptr);
}
