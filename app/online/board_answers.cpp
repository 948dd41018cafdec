#include "app/online/board_answers.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "records/score_table.h"

namespace {

using json = nlohmann::json;

constexpr int statusOk = 200;
constexpr int statusCreated = 201;
constexpr int statusNotFound = 404;

// The body of a 200 of at most maxBoardAnswerBytes as JSON; a discarded value when it is not.
json parseBody(const SendAnswer& answer) {
    if (answer.body.size() > maxBoardAnswerBytes) return json(json::value_t::discarded);
    return json::parse(answer.body, nullptr, false);
}

// An integer within [low, high]; a float, a string or a number out of bounds is not one.
bool readInteger(const json& object, const char* key, int64_t low, int64_t high, int64_t* value) {
    const auto found = object.find(key);
    if (found == object.end()) return false;
    if (found->is_number_unsigned()) {
        const uint64_t number = found->get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        *value = static_cast<int64_t>(number);
    } else if (found->is_number_integer()) {
        *value = found->get<int64_t>();
    } else {
        return false;
    }
    return *value >= low && *value <= high;
}

bool readEntry(const json& object, WorldEntry* entry) {
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    int64_t wave = 0;
    if (!object.is_object() || !readInteger(object, "rank", 1, most, &entry->rank) ||
        !readInteger(object, "score", 0, most, &entry->score) ||
        !readInteger(object, "wave", 0, std::numeric_limits<int32_t>::max(), &wave)) {
        return false;
    }
    entry->wave = static_cast<int32_t>(wave);
    const auto name = object.find("name");
    if (name == object.end() || !name->is_string()) return false;
    entry->name = name->get<std::string>();
    // The screen draws it with the score table's letters.
    return !entry->name.empty() && ScoreTable::isName(entry->name);
}

// The answer's "board", which must be the one asked for (a page of another is no answer).
bool isOfBoard(const json& body, const std::string& name) {
    const auto board = body.find("board");
    return board != body.end() && board->is_string() && board->get<std::string>() == name;
}

// The answer for the best: up to bestShown entries, best first (ranks growing), and the count.
bool readBest(const SendAnswer& answer, WorldBoard* board) {
    if (answer.status != statusOk) return false;
    const json body = parseBody(answer);
    if (!body.is_object() || !isOfBoard(body, board->name)) return false;
    const auto entries = body.find("entries");
    if (entries == body.end() || !entries->is_array()) return false;
    int64_t lastRank = 0;
    for (const json& item : *entries) {
        // A server that sent more than asked: the screen shows the first it asked for.
        if (board->best.size() == WorldBoard::bestShown) break;
        WorldEntry entry;
        if (!readEntry(item, &entry) || entry.rank <= lastRank) return false;
        lastRank = entry.rank;
        board->best.push_back(entry);
    }
    return readInteger(body, "count", static_cast<int64_t>(board->best.size()),
                       std::numeric_limits<int64_t>::max(), &board->count) &&
           board->count >= lastRank;
}

// The answer for the player's own entry: entries[mine] of the answer, or none on a 404.
bool readMine(const SendAnswer& answer, WorldBoard* board) {
    if (answer.status == statusNotFound) return true;
    if (answer.status != statusOk) return false;
    const json body = parseBody(answer);
    if (!body.is_object() || !isOfBoard(body, board->name)) return false;
    const auto entries = body.find("entries");
    int64_t mine = 0;
    if (entries == body.end() || !entries->is_array() || entries->empty() ||
        !readInteger(body, "mine", 0, static_cast<int64_t>(entries->size()) - 1, &mine)) {
        return false;
    }
    return readEntry((*entries)[static_cast<size_t>(mine)], &board->mine);
}

}  // namespace

bool isBoardName(const std::string& name) {
    if (name.empty() || name.size() > maxBoardNameLength) return false;
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

WorldBoard readBoardAnswers(const std::string& name, const SendAnswer& best,
                            const SendAnswer* aroundMe) {
    WorldBoard board;
    board.name = name;
    if (!readBest(best, &board) || (aroundMe != nullptr && !readMine(*aroundMe, &board))) {
        WorldBoard offline;
        offline.name = name;
        offline.state = WorldBoard::State::Offline;
        return offline;
    }
    board.state = WorldBoard::State::Shown;
    return board;
}

bool readRankedEntry(const SendAnswer& answer, std::string* board, WorldEntry* entry) {
    if (answer.status != statusOk && answer.status != statusCreated) return false;
    const json body = parseBody(answer);
    if (!body.is_object()) return false;
    const auto name = body.find("board");
    if (name == body.end() || !name->is_string() || !isBoardName(name->get<std::string>())) {
        return false;
    }
    WorldEntry read;
    if (!readEntry(body, &read)) return false;
    *board = name->get<std::string>();
    *entry = read;
    return true;
}
