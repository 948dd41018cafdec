// Headless replay speed: the golden game of many dives and shots played back frame by frame as
// --replay FILE --headless plays it (tick, checksum every 60 frames, key events), against one
// plain copy of the screen measured in the same run. The closing lines give the speed as a
// multiple of real time, the game running at 60 frames a second (goal: at least 60 times, so
// that an hour of play verifies in a minute), by wall time and by the CPU time of the frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/memcpy_baseline.h"
#include "bench/ratio_reporter.h"
#include "records/replay.h"
#include "session/run/game_run.h"
#include "session/run/program_game.h"
#include "session/run/replay_player.h"

namespace {

constexpr const char* goldenPath = "tests/replays/dives-and-shots.replay";
constexpr double realFrameNs = 1e9 / 60.0;
constexpr double targetMultiple = 60.0;

// One playback from the first frame, as the headless replay sets it up: the recorded seed and
// pace.
struct Playback {
    ProgramGame program;
    GameRun run{&program.game, nullptr};
    ReplayPlayer player;
    explicit Playback(const Replay* replay) : program(replay->seed, replay->pace), player(replay) {}
};

void BM_HeadlessReplayFrame(benchmark::State& state) {
    Replay replay;
    std::string error;
    if (!readReplayFile(goldenPath, &replay, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto playback = std::make_unique<Playback>(&replay);
    if (!playback->program.ready()) {
        state.SkipWithError("cannot allocate the screen");
        return;
    }
    for (auto _ : state) {
        if (playback->player.finished()) {
            state.PauseTiming();
            playback = std::make_unique<Playback>(&replay);
            state.ResumeTiming();
        }
        playback->player.step(playback->run);
        // Nobody listens to the sounds here, as in the headless replay.
        playback->program.events.clear();
        benchmark::DoNotOptimize(playback->program.screen.pixels);
    }
    if (playback->player.divergedAt != 0) state.SkipWithError("the golden replay diverged");
}
BENCHMARK(BM_HeadlessReplayFrame);

BENCHMARK(BM_Memcpy_Screen);

// Keeps the CPU time of each benchmark as well: on a machine shared with other work the wall
// time counts the waits for a core, the CPU time what one frame costs once it has one.
class ReplayReporter : public RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                cpuTimes[name] = run.GetAdjustedCPUTime();
                cpuFromMedian[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !cpuFromMedian[name]) {
                cpuTimes[name] = run.GetAdjustedCPUTime();
            }
        }
        RatioReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpuTimes;
    std::map<std::string, bool> cpuFromMedian;
};

void printMultiple(const char* what, double frameNs) {
    if (frameNs <= 0) return;
    const double multiple = realFrameNs / frameNs;
    std::printf(
        "headless replay by %s: %.1f us a frame, %.0f times real time (goal at least %.0f: "
        "%s)\n",
        what, frameNs / 1000.0, multiple, targetMultiple,
        multiple >= targetMultiple ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ReplayReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios({{"BM_HeadlessReplayFrame", "BM_Memcpy_Screen", 0}});
    std::printf("\n");
    printMultiple("wall time", reporter.times["BM_HeadlessReplayFrame"]);
    printMultiple("CPU time", reporter.cpuTimes["BM_HeadlessReplayFrame"]);
    benchmark::Shutdown();
    return 0;
}
