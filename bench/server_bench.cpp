// The score server's costs: verifying a finished game (played again whole, as a submission is)
// as a multiple of real time per core (goal: at least 150 times, so that one core keeps up with
// 150 players finishing games at once), and a whole submission through the API (header checks,
// hashes, rate limits, the verifying queue, the SQLite store's commit) against verifying alone,
// measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/data_folder.h"
#include "records/replay.h"
#include "server/board_store.h"
#include "server/recording_check.h"
#include "server/score_service.h"
#include "server/sqlite_database.h"
#include "server/verify_queue.h"
#include "session/difficulty.h"
#include "session/run/program_game.h"
#include "tests/support/finished_game.h"

namespace {

// Turns the replay's frame count into seconds of play for the multiple that main prints below.
constexpr double framesPerSecond = 60.0;
constexpr double targetMultiple = 150.0;
constexpr int distinctGames = 16;

// Builds the sixteen recordings on the first call and keeps them for the program's life. Main
// calls it before running the benchmarks, so the games are played out untimed. The calls differ
// only in their last argument, which runs from 10 to 25.
const std::vector<std::string>& games() {
    static const std::vector<std::string> made = [] {
        std::vector<std::string> list;
        for (int i = 0; i < distinctGames; ++i) {
            list.push_back(finishedGame(ProgramGame::defaultSeed,
                                        difficultyPace(Difficulty::Normal), true, 200, nullptr,
                                        nullptr, 10 + i)
                               .serialise());
        }
        return list;
    }();
    return made;
}

// Yields 0 when the bytes fail to parse, which makes main print no multiple instead of dividing by
// a length of zero.
int64_t framesOf(const std::string& bytes) {
    Replay replay;
    std::string error;
    return replay.parse(bytes, &error) ? static_cast<int64_t>(replay.frames.size()) : 0;
}

// Verifies the same recording on every pass, reusing one result and one reason. The frame count is
// attached as a counter after the loop, so the report shows how long the timed game was.
void BM_VerifyFinishedGame(benchmark::State& state) {
    const std::string& bytes = games()[0];
    VerifiedGame game;
    std::string reason;
    for (auto _ : state) {
        if (!verifyRecording(bytes, &game, &reason)) state.SkipWithError(reason.c_str());
    }
    state.counters["frames"] = static_cast<double>(framesOf(bytes));
}
// Times reach the reporter in milliseconds, which main divides by 1e3 to get seconds.
BENCHMARK(BM_VerifyFinishedGame)->Unit(benchmark::kMillisecond);

void BM_SubmitFinishedGame(benchmark::State& state) {
    ApiRequest request;
    request.method = "POST";
    request.path = "/api/v1/games";
    request.playerName = "ACE";
    request.playerToken = "00112233445566778899aabbccddeeff";
    request.address = "127.0.0.1";
    request.body = games()[0];
    request.now = 1800000000;
    // Started once, outside the timed loop, and shared by the service that each pass builds.
    VerifyQueue queue;
    if (!queue.start(1, 4)) {
        state.SkipWithError("cannot start the task pool");
        return;
    }
    // Before each pass, the database and its SQLite -wal and -shm side files are removed with
    // timing paused, so every timed submission goes into an empty store.
    const std::string path = "/tmp/zorvane-server-bench.sqlite";
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(path.c_str());
        std::remove((path + "-wal").c_str());
        std::remove((path + "-shm").c_str());
        // The store and service live for one pass. They are destroyed at the end of the loop body
        // while timing runs, so closing the store is counted too.
        BoardStore store;
        auto database = std::make_unique<SqliteDatabase>();
        if (!database->open(path) || !store.open(std::move(database))) {
            state.SkipWithError("cannot open the store");
            break;
        }
        ScoreService service;
        service.store = &store;
        service.queue = &queue;
        // Each pass submits a day (86400 s) later than the pass before, starting at 1800086400.
        // Repeated submissions from the same player and address are therefore spread apart in time
        // instead of arriving at one instant.
        request.now += 86400;
        state.ResumeTiming();
        // Only status 201 counts as accepted; for any other status, the response body becomes the
        // error text.
        const ApiResponse response = service.handle(request);
        if (response.status != 201) state.SkipWithError(response.body.c_str());
    }
    std::remove(path.c_str());
    std::remove((path + "-wal").c_str());
    std::remove((path + "-shm").c_str());
}
BENCHMARK(BM_SubmitFinishedGame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Both run before games() is first called and before any benchmark starts.
    findDataFolder();
    prepareVerifying();
    const int64_t frames = framesOf(games()[0]);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A value of 1.3 here would mean that a whole submission costs 30% more than verifying alone.
    reporter.printRatios({{"BM_SubmitFinishedGame", "BM_VerifyFinishedGame", 0}});
    // Both benchmarks report in milliseconds.
    const struct {
        const char* by;
        double ms;
    } measures[] = {{"CPU time", reporter.cpuTimes["BM_VerifyFinishedGame"]},
                    {"wall time", reporter.times["BM_VerifyFinishedGame"]}};
    // An entry of 0, which std::map's operator[] inserts for a benchmark filtered out of the run,
    // is skipped.
    for (const auto& measure : measures) {
        if (measure.ms <= 0 || frames <= 0) continue;
        // Seconds of play over seconds of work: 3600 frames are 60 s, and verifying them in 200 ms
        // gives 60 / 0.2 = 300, which meets the goal of 150.
        const double multiple = frames / framesPerSecond / (measure.ms / 1e3);
        std::printf(
            "verifying a finished game of %lld frames, by %s: %.0f times real time a "
            "core (goal at least %.0f: %s)\n",
            static_cast<long long>(frames), measure.by, multiple, targetMultiple,
            multiple >= targetMultiple ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
