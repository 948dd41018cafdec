// Speed of the canvas-to-canvas operations on the game's 800x600 screen, each against a baseline
// run in the same program: SDL's own stretcher and additive blitter, and memcpy. The ratios are
// printed after the table.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/ratio_reporter.h"
#include "render/canvas.h"

namespace {

constexpr int32_t screenWidth = 800;
constexpr int32_t screenHeight = 600;
// Every benchmark reports this many bytes per iteration, resampling included, so the rates compare
// whole screens written.
constexpr int64_t screenBytes = int64_t{screenWidth} * screenHeight * 4;

void fillRandom(Canvas* canvas, unsigned seed) {
    std::mt19937 random(seed);
    // Covers the full pitch-wide rows, padding included, and forces alpha to opaque so additive
    // blends work on full-alpha pixels.
    const size_t count = static_cast<size_t>(canvas->pitch) * canvas->height;
    for (size_t i = 0; i < count; ++i) canvas->pixels[i] = random() | 0xFF000000u;
}

// SDL's view of a canvas's pixels, sharing the buffer.
SDL_Surface* surfaceOver(Canvas* canvas) {
    // The pitch is counted in pixels, so it is multiplied by 4 for SDL's bytes; ARGB8888 places
    // the forced alpha in the top byte.
    return SDL_CreateRGBSurfaceWithFormatFrom(canvas->pixels, canvas->width, canvas->height, 32,
                                              canvas->pitch * 4, SDL_PIXELFORMAT_ARGB8888);
}

// The pictures the benchmarks work on, built once.
struct Pictures {
    // Half the screen each way, so resample() stretches it two times in both directions.
    Canvas small{400, 300};
    Canvas source{screenWidth, screenHeight};
    Canvas destination{screenWidth, screenHeight};
    SDL_Surface* smallSurface;
    SDL_Surface* sourceSurface;
    SDL_Surface* destinationSurface;

    Pictures() {
        fillRandom(&small, 1);
        fillRandom(&source, 2);
        fillRandom(&destination, 3);
        smallSurface = surfaceOver(&small);
        sourceSurface = surfaceOver(&source);
        destinationSurface = surfaceOver(&destination);
    }
    // The destructor body runs before the members are destroyed, so the surfaces are freed before
    // the canvases whose pixels they view.
    ~Pictures() {
        SDL_FreeSurface(smallSurface);
        SDL_FreeSurface(sourceSurface);
        SDL_FreeSurface(destinationSurface);
    }
};

Pictures& pictures() {
    // Built on the first call, before any timed loop starts, and shared by every benchmark; each
    // one writes over whatever the previous benchmark left in destination.
    static Pictures shared;
    return shared;
}

void finish(benchmark::State& state, Canvas* written) {
    state.SetBytesProcessed(state.iterations() * screenBytes);
    // Keeps the written pixels in use, so the work of the loop cannot be dropped.
    benchmark::DoNotOptimize(written->pixels[0]);
}

void resampleCanvas(benchmark::State& state) {
    Pictures& p = pictures();
    for (auto _ : state) {
        p.destination.resample(&p.small);
        // Forces each iteration's writes to memory, so repeated identical calls are not merged.
        benchmark::ClobberMemory();
    }
    finish(state, &p.destination);
}

void resampleSdl(benchmark::State& state) {
    Pictures& p = pictures();
    for (auto _ : state) {
        // A nonzero return means failure: the run is skipped with SDL's message and the loop is
        // left.
        if (SDL_SoftStretchLinear(p.smallSurface, nullptr, p.destinationSurface, nullptr) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        benchmark::ClobberMemory();
    }
    finish(state, &p.destination);
}

void addCopyCanvas(benchmark::State& state) {
    Pictures& p = pictures();
    for (auto _ : state) {
        p.source.addCopyTo(&p.destination, 0, 0);
        benchmark::ClobberMemory();
    }
    finish(state, &p.destination);
}

void addBlitSdl(benchmark::State& state) {
    Pictures& p = pictures();
    SDL_SetSurfaceBlendMode(p.sourceSurface, SDL_BLENDMODE_ADD);
    for (auto _ : state) {
        if (SDL_BlitSurface(p.sourceSurface, nullptr, p.destinationSurface, nullptr) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        benchmark::ClobberMemory();
    }
    SDL_SetSurfaceBlendMode(p.sourceSurface, SDL_BLENDMODE_NONE);
    finish(state, &p.destination);
}

void copyCanvas(benchmark::State& state) {
    Pictures& p = pictures();
    for (auto _ : state) {
        p.source.copyTo(&p.destination, 0, 0);
        benchmark::ClobberMemory();
    }
    finish(state, &p.destination);
}

void copyRowsMemcpy(benchmark::State& state) {
    Pictures& p = pictures();
    // Steps each canvas by its own pitch, as a row-by-row copy must, whereas copyMemcpy moves the
    // pixels as a single block.
    const size_t rowBytes = static_cast<size_t>(screenWidth) * 4;
    for (auto _ : state) {
        const uint32_t* from = p.source.pixels;
        uint32_t* to = p.destination.pixels;
        for (int32_t row = 0; row < screenHeight; ++row) {
            std::memcpy(to, from, rowBytes);
            from += p.source.pitch;
            to += p.destination.pitch;
        }
        benchmark::ClobberMemory();
    }
    finish(state, &p.destination);
}

void scaleColourCanvas(benchmark::State& state) {
    Pictures& p = pictures();
    // The two registered arguments below give 24 and 1000.
    const uint32_t factor = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        p.destination.scaleColour(factor);
        benchmark::ClobberMemory();
    }
    finish(state, &p.destination);
}

void copyMemcpy(benchmark::State& state) {
    Pictures& p = pictures();
    for (auto _ : state) {
        std::memcpy(p.destination.pixels, p.source.pixels, static_cast<size_t>(screenBytes));
        benchmark::ClobberMemory();
    }
    finish(state, &p.destination);
}

// The machine is shared, so each figure is the median of several runs, in processor time.
void configure(benchmark::internal::Benchmark* benchmark) {
    // Five repetitions with aggregates only: the table shows summary rows rather than each
    // individual run.
    benchmark->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(resampleCanvas)->Apply(configure);
BENCHMARK(resampleSdl)->Apply(configure);
BENCHMARK(addCopyCanvas)->Apply(configure);
BENCHMARK(addBlitSdl)->Apply(configure);
BENCHMARK(copyCanvas)->Apply(configure);
BENCHMARK(copyRowsMemcpy)->Apply(configure);
// A factor that dims and one that wraps.
BENCHMARK(scaleColourCanvas)->Arg(24)->Arg(1000)->Apply(configure);
BENCHMARK(copyMemcpy)->Apply(configure);

}  // namespace

int main(int argc, char** argv) {
    // Benchmark names follow the library's scheme, so the scaleColourCanvas runs are named with
    // their argument after a slash.
    return runWithRatios(argc, argv,
                         {{"resampleCanvas", "resampleSdl", 0.8},
                          {"addCopyCanvas", "addBlitSdl", 0.1},
                          {"copyCanvas", "copyRowsMemcpy", 1.1},
                          {"scaleColourCanvas/24", "copyMemcpy", 2.0},
                          {"scaleColourCanvas/1000", "copyMemcpy", 2.0}});
}
