// Speed of showing a frame: the 800x600 picture presented with SDL's software renderer (on the
// dummy video driver, so no display is needed), in a window of the picture's size and in one of
// a full-HD desktop's size, where it stands 1440x1080 between bars. A frame drawn elsewhere and
// copied in is measured with both ways of scaling, the renderer's and the display's own (nearest
// neighbour straight into the window's pixels); and frames of play as the program shows them:
// drawn by the game straight into the display's memory (the window's own pixels at 1x), each
// handed over by its changed tiles only. The frames of play are those of a golden recording,
// drawn into the memory outside the timing, as the game's tick would. The baseline is one plain
// copy of the window's pixels, in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/config/settings.h"
#include "app/display/display.h"
#include "bench/memcpy_baseline.h"
#include "bench/ratio_reporter.h"
#include "platform/data_folder.h"
#include "records/replay.h"
#include "render/canvas.h"
#include "session/run/game_run.h"
#include "session/run/program_game.h"
#include "session/run/replay_player.h"

namespace {

constexpr int32_t pictureWidth = 800;
constexpr int32_t pictureHeight = 600;

int64_t windowBytes(const benchmark::State& state) {
    return state.range(0) * state.range(1) * 4;
}

// Presents the frame in a window of range(0) x range(1), scaled by the display itself or not.
void present(benchmark::State& state, bool scaledItself) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    Canvas frame(pictureWidth, pictureHeight);
    for (int32_t i = 0; i < pictureWidth * pictureHeight; ++i) {
        frame.pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    }
    {
        Display display;
        Settings settings;
        settings.scale = 1;
        std::string error;
        if (!display.open(pictureWidth, pictureHeight, settings, &error)) {
            state.SkipWithError(error.c_str());
        } else {
            display.chooseScaling(scaledItself);
            SDL_SetWindowSize(display.window, static_cast<int>(state.range(0)),
                              static_cast<int>(state.range(1)));
            display.present(frame);  // the output texture made and its bars drawn
            for (auto _ : state) {
                display.present(frame);
                benchmark::ClobberMemory();
            }
            if (display.scalesItself != scaledItself) state.SkipWithError("scaling changed");
            state.SetBytesProcessed(state.iterations() * windowBytes(state));
        }
        display.close();
    }
    SDL_Quit();
}

constexpr const char* playPath = "tests/replays/dives-and-shots.replay";
constexpr size_t firstPlayFrame = 600;  // ten seconds into the game
constexpr size_t playFrames = 32;

// Consecutive frames of play from the golden recording, each width x height words.
std::vector<std::vector<uint32_t>> framesOfPlay(std::string* error) {
    findDataFolder();
    Replay replay;
    std::vector<std::vector<uint32_t>> frames;
    if (!readReplayFile(playPath, &replay, error)) return frames;
    ProgramGame program(replay.seed, replay.pace, replay.wavesEnabled);
    GameRun run(&program.game, nullptr);
    ReplayPlayer player(&replay);
    while (!player.finished() && frames.size() < playFrames) {
        player.step(run);
        program.events.clear();
        if (player.nextFrame <= firstPlayFrame) continue;
        frames.emplace_back(program.screen.pixels,
                            program.screen.pixels + size_t{pictureWidth} * pictureHeight);
    }
    if (frames.size() < playFrames) *error = "the recording is too short";
    return frames;
}

// Shows frames of play as the program does, in a window of range(0) x range(1).
void presentPlay(benchmark::State& state) {
    std::string error;
    const std::vector<std::vector<uint32_t>> frames = framesOfPlay(&error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        Display display;
        Settings settings;
        settings.scale = 1;
        if (!display.open(pictureWidth, pictureHeight, settings, &error)) {
            state.SkipWithError(error.c_str());
        } else {
            SDL_SetWindowSize(display.window, static_cast<int>(state.range(0)),
                              static_cast<int>(state.range(1)));
            Canvas screen(pictureWidth, pictureHeight, nullptr, 0);
            int64_t handedOver = 0;
            size_t next = 0;
            for (auto _ : state) {
                state.PauseTiming();
                // The game's tick: the next frame drawn into the display's memory.
                screen.pixels = display.framePixels(&screen.pitch);
                const std::vector<uint32_t>& drawn = frames[next++ % frames.size()];
                for (int32_t y = 0; y < pictureHeight; ++y) {
                    std::memcpy(screen.pixels + static_cast<size_t>(y) * screen.pitch,
                                drawn.data() + static_cast<size_t>(y) * pictureWidth,
                                pictureWidth * sizeof(uint32_t));
                }
                state.ResumeTiming();
                display.present(screen);
                handedOver += display.pixelsHandedOver;
                benchmark::ClobberMemory();
            }
            state.counters["handedOver"] = static_cast<double>(handedOver) /
                                           static_cast<double>(state.iterations()) /
                                           (pictureWidth * pictureHeight);
            state.SetBytesProcessed(state.iterations() * windowBytes(state));
        }
        display.close();
    }
    SDL_Quit();
}

void presentScaledByRenderer(benchmark::State& state) {
    present(state, false);
}

void presentScaledItself(benchmark::State& state) {
    present(state, true);
}

void copyWindow(benchmark::State& state) {
    copyBytes(state, static_cast<size_t>(windowBytes(state)));
}

// The machine is shared, so each figure is the median of several runs.
void configure(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({800, 600})
        ->Args({1920, 1080})
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(presentScaledByRenderer)->Apply(configure);
BENCHMARK(presentScaledItself)->Apply(configure);
BENCHMARK(presentPlay)->Apply(configure);
BENCHMARK(copyWindow)->Apply(configure);

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Ratio> ratios = {
        {"presentScaledByRenderer/800/600", "copyWindow/800/600", 0},
        {"presentScaledItself/800/600", "copyWindow/800/600", 2.0},
        {"presentScaledByRenderer/1920/1080", "copyWindow/1920/1080", 0},
        {"presentScaledItself/1920/1080", "copyWindow/1920/1080", 2.0},
        {"presentPlay/800/600", "copyWindow/800/600", 0.5},
        {"presentPlay/1920/1080", "copyWindow/1920/1080", 1.0}};
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(ratios);
    // On a machine shared with other work the wall time counts the waits for a core as well.
    std::printf("\nThe same by CPU time:\n");
    for (const Ratio& ratio : ratios) {
        const double measured = reporter.cpuTimes[ratio.measured];
        const double baseline = reporter.cpuTimes[ratio.baseline];
        if (baseline > 0) {
            std::printf("%-34s / %-22s = %6.3f\n", ratio.measured.c_str(), ratio.baseline.c_str(),
                        measured / baseline);
        }
    }
    benchmark::Shutdown();
    return 0;
}
