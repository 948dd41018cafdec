// Speed of showing a frame: the 800x600 picture copied, scaled to the window and presented by
// SDL's software renderer (on the dummy video driver, so no display is needed), in a window of
// the picture's size and in one of a full-HD desktop's size, where it stands 1440x1080 between
// bars. Both ways of scaling are measured: the renderer's, and the display's own (nearest
// neighbour into a texture of the window's size, copied one to one). The baseline is one plain
// copy of the window's pixels, in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/display/display.h"
#include "app/config/settings.h"
#include "bench/memcpy_baseline.h"
#include "bench/ratio_reporter.h"
#include "render/canvas.h"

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
BENCHMARK(copyWindow)->Apply(configure);

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Ratio> ratios = {
        {"presentScaledByRenderer/800/600", "copyWindow/800/600", 0},
        {"presentScaledItself/800/600", "copyWindow/800/600", 2.0},
        {"presentScaledByRenderer/1920/1080", "copyWindow/1920/1080", 0},
        {"presentScaledItself/1920/1080", "copyWindow/1920/1080", 2.0}};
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
