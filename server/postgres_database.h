// PostgresDatabase: the boards in PostgreSQL, the store for several server processes (on several
// machines) behind one address. The statements are the SQLite store's, their ? numbered here.
#pragma once

#include <map>
#include <string>

#include "server/sql_database.h"

struct pg_conn;

class PostgresDatabase final : public SqlDatabase {
public:
    // Connects to a postgresql:// address. False with a one-line error when it cannot.
    bool open(const std::string& address);
    ~PostgresDatabase() override;

    bool run(const char* sql, const std::vector<Value>& values, std::vector<Row>* rows) override;
    bool createTables() override;
    bool beginWriting() override;

private:
    pg_conn* connection = nullptr;
    std::map<const char*, std::string> prepared;  // statement text (static) to its name
};
