// The baseline every drawing of the whole screen is held against: one plain copy of an 800x600
// screen's 1,920,000 bytes. A program registers it with BENCHMARK(BM_Memcpy_Screen).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

inline void BM_Memcpy_Screen(benchmark::State& state) {
    constexpr size_t bytes = size_t{800} * 600 * 4;
    std::vector<uint32_t> source(bytes / 4, 0x123456);
    std::vector<uint32_t> destination(bytes / 4);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
