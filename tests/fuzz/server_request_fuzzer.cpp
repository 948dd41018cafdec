// Fuzzes the score server's request handling: the input is split at 0xFF bytes into the method,
// the path, the query's limit and after, the player's name and token, and the body, and handed
// to the service with a store in memory and one verifying worker. Every answer must be a status
// the API knows with a body of JSON (or the page, or a recording).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "platform/fatal_error.h"
#include "server/board_store.h"
#include "server/recording_check.h"
#include "server/score_service.h"
#include "server/sqlite_database.h"
#include "server/verify_queue.h"

namespace {

struct Server {
    BoardStore store;
    VerifyQueue queue;
    ScoreService service;
    int64_t now = 1800000000;

    Server() {
        setFatalErrorBoxAllowed(false);
        findDataFolder();
        prepareVerifying();
        auto database = std::make_unique<SqliteDatabase>();
        if (!database->open(":memory:") || !store.open(std::move(database))) std::abort();
        if (!queue.start(1, 4)) std::abort();
        service.store = &store;
        service.queue = &queue;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Server* server = new Server;
    std::vector<std::string> fields(7);
    size_t field = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && field + 1 < fields.size()) {
            ++field;
        } else {
            fields[field] += static_cast<char>(data[i]);
        }
    }
    ApiRequest request;
    request.method = fields[0];
    request.path = fields[1];
    request.limit = fields[2];
    request.after = fields[3];
    request.playerName = fields[4];
    request.playerToken = fields[5];
    request.body = fields[6];
    request.address = "127.0.0.1";
    // Ten minutes between inputs: fewer than the day's limit a day, so the rate limits never
    // keep the fuzzing from the verifying.
    server->now += 600;
    request.now = server->now;
    const ApiResponse response = server->service.handle(request);
    if (response.status < 200 || response.status > 599) std::abort();
    if (response.contentType == "application/json" && !nlohmann::json::accept(response.body)) {
        std::abort();
    }
    return 0;
}
