// Fuzzes the score table's reader with arbitrary file contents. A text that reads must hold at
// most ten valid entries of each game and of each day's daily game, best first, and write back to a text that reads as the same
// table; one that does not must leave an empty table and a one-line reason. A later version's
// header is recognised before any reading, as the score file does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "records/score_table.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "score table: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScoreTable table;
    std::string error;
    const bool read = table.parse(text, &error);
    const int newer = ScoreTable::newerVersion(text);
    if (newer != 0 && (newer <= ScoreTable::formatVersion || read)) fail("a later version read");
    if (!read) {
        if (!table.entries.empty()) fail("a refused text left entries behind");
        if (error.empty() || error.find('\n') != std::string::npos) fail("bad error line");
        return 0;
    }
    if (table.countOf(false) > ScoreTable::capacity || table.countOf(true) > ScoreTable::capacity) {
        fail("more than ten entries of one game");
    }
    for (size_t i = 0; i < table.entries.size(); ++i) {
        if (table.countOn(table.entries[i]) > ScoreTable::capacity) {
            fail("more than ten entries of one board");
        }
        if (!ScoreTable::isValid(table.entries[i])) fail("an invalid entry was read");
        if (i > 0 && table.entries[i - 1].score < table.entries[i].score) fail("not best first");
    }
    const std::string written = table.serialise();
    if (written.size() > ScoreTable::maxFileBytes) fail("a table read writes a text too large");
    ScoreTable back;
    if (!back.parse(written, &error)) fail("a table read does not read back");
    if (back.serialise() != written) fail("a table read back writes another text");
    for (size_t i = 0; i < table.entries.size(); ++i) {
        if (back.entries[i].name != table.entries[i].name) fail("a name changed on the way");
        if (!back.entries[i].sameBoard(table.entries[i]) ||
            back.entries[i].counted != table.entries[i].counted) {
            fail("a game changed its board");
        }
    }
    return 0;
}
