// SqlDatabase: the little the boards need of a database, so that one set of statements runs on
// SQLite and on PostgreSQL. Every statement is prepared once and its values bound, never written
// into its text. Statements are written with ? for each value; a store that numbers its
// placeholders does so itself. Not safe for several threads at once: its owner holds a lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SqlDatabase {
public:
    enum class Kind { Null, Integer, Text, Bytes };
    // A value bound to a statement or read from a row. A row's values come as text (Bytes for
    // binary columns); asInteger reads the text.
    struct Value {
        Kind kind = Kind::Null;
        int64_t integer = 0;
        std::string text;  // the text, or the bytes

        static Value of(int64_t number) { return {Kind::Integer, number, {}}; }
        static Value of(std::string words) { return {Kind::Text, 0, std::move(words)}; }
        static Value bytes(std::string data) { return {Kind::Bytes, 0, std::move(data)}; }
        int64_t asInteger() const;
    };
    using Row = std::vector<Value>;

    // Set by a failed run: one line, and whether a unique key refused the row.
    std::string error;
    bool uniqueViolated = false;

    virtual ~SqlDatabase() = default;

    // Runs one statement; its rows (if any) are appended to rows when it is not null. Returns
    // false with error set on failure.
    virtual bool run(const char* sql, const std::vector<Value>& values, std::vector<Row>* rows) = 0;
    // Creates the tables if they are not there yet (each store's own column types).
    virtual bool createTables() = 0;
    // A transaction that will write: taken at once, so that two writers never deadlock.
    virtual bool beginWriting() = 0;
    bool commit() { return run("COMMIT", {}, nullptr); }
    void rollback() { run("ROLLBACK", {}, nullptr); }
};
