// SqliteDatabase: the boards in one SQLite file, the embedded default for a single server.
#pragma once

#include <map>
#include <string>

#include "server/sql_database.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteDatabase final : public SqlDatabase {
public:
    // Opens (or creates) the file. False with a one-line error when it cannot be opened or is not
    // a database; nothing is written to a file that is not one.
    bool open(const std::string& path);
    ~SqliteDatabase() override;

    bool run(const char* sql, const std::vector<Value>& values, std::vector<Row>* rows) override;
    bool createTables() override;
    bool beginWriting() override;

private:
    sqlite3* database = nullptr;
    std::map<const char*, sqlite3_stmt*> prepared;  // by the statement's text, which is static
};
