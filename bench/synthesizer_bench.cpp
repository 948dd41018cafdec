// The synthesiser's start-up work: every effect rendered at 48 kHz, as the program does once
// before the first frame, against a plain copy of the same samples measured in the same run.
// The closing table gives the render's wall time against its goal of 10 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/effect_sheet.h"
#include "audio/render_effect.h"
#include "bench/ratio_reporter.h"

namespace {

constexpr int32_t deviceRate = 48000;
constexpr double startUpGoalMs = 10.0;

int64_t allEffectBytes() {
    int64_t bytes = 0;
    for (int e = 0; e < soundEffectCount; ++e) {
        bytes += effectSampleCount(effectSheet(static_cast<SoundEffect>(e)), deviceRate) *
                 static_cast<int64_t>(sizeof(int16_t));
    }
    return bytes;
}

void BM_RenderAllEffects(benchmark::State& state) {
    for (auto _ : state) {
        for (int e = 0; e < soundEffectCount; ++e) {
            std::vector<int16_t> samples =
                renderEffect(effectSheet(static_cast<SoundEffect>(e)), deviceRate);
            benchmark::DoNotOptimize(samples.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * allEffectBytes());
}
BENCHMARK(BM_RenderAllEffects)->Unit(benchmark::kMicrosecond);

// The same bytes copied into fresh buffers: what having the samples ready would cost.
void BM_CopyAllEffects(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(allEffectBytes());
    std::vector<int16_t> source(bytes / sizeof(int16_t), 1234);
    for (auto _ : state) {
        std::vector<int16_t> copy(source.size());
        std::memcpy(copy.data(), source.data(), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CopyAllEffects)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios({{"BM_RenderAllEffects", "BM_CopyAllEffects", 0}});
    const auto render = reporter.times.find("BM_RenderAllEffects");
    if (render != reporter.times.end()) {
        const double ms = render->second / 1000.0;  // reported in microseconds
        std::printf("\nevery effect at %d Hz: %.2f ms (goal under %.0f ms: %s)\n", deviceRate, ms,
                    startUpGoalMs, ms < startUpGoalMs ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
