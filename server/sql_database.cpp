/*
 * Integer kinds return directly; others parse their text base ten.
 */
#include "server/sql_database.h"

#include <cstdlib>

int64_t SqlDatabase::Value::asInteger() const {
    if (kind == Kind::Integer) return integer;
    return std::strtoll(text.c_str(), nullptr, 10);
}
