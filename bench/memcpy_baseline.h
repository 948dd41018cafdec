// The baseline every drawing of the whole screen is held against: one plain copy of an 800x600
// screen's 1,920,000 bytes. A program registers it with BENCHMARK(BM_Memcpy_Screen); copyBytes
// makes a baseline of another size.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Copies `bytes` bytes from one buffer to another, again and again: the plainest way to move
// that much memory.
inline void copyBytes(benchmark::State& state, size_t bytes) {
    std::vector<uint32_t> source(bytes / 4, 0x123456);
    std::vector<uint32_t> destination(bytes / 4);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

inline void BM_Memcpy_Screen(benchmark::State& state) {
    copyBytes(state, size_t{800} * 600 * 4);
}
