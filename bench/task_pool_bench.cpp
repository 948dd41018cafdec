// The task pool against OpenMP and against one thread on the same work: one cycle of 512 small
// tasks, each summing 4096 numbers, with two workers; and the cost of an empty cycle against an
// empty OpenMP parallel region. The tasks come in two sizes: floats summed in order (a few
// microseconds each, the intended use) and integers, which the compiler vectorises into tasks
// of well under a microsecond, where the cost of taking each task from the shared stack shows.
// Ratios and targets are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "threads/task_pool.h"

namespace {

constexpr int taskCount = 512;
constexpr int valuesPerTask = 4096;
constexpr int workerCount = 2;
constexpr int tableSize = 1 << 16;  // shared by all tasks; fits the second-level cache

// Sums its own window of the table. Aligned so that two tasks never share a cache line.
template <typename Number>
class alignas(64) SumTask : public Task {
public:
    const Number* values = nullptr;
    Number sum = 0;

    void run() override {
        Number total = 0;
        for (int i = 0; i < valuesPerTask; ++i) total += values[i];
        sum = total;
    }
};

template <typename Number>
class Work {
public:
    Work() : table(tableSize), tasks(taskCount) {
        for (int i = 0; i < tableSize; ++i) table[i] = static_cast<Number>((i * 7919) % 1000);
        for (int i = 0; i < taskCount; ++i) {
            tasks[i].values = table.data() + (i * 97) % (tableSize - valuesPerTask);
        }
    }

    Number total() const {
        Number sum = 0;
        for (const SumTask<Number>& task : tasks) sum += task.sum;
        return sum;
    }

    std::vector<Number> table;
    std::vector<SumTask<Number>> tasks;
};

template <typename Number>
void BM_Cycle_OneThread(benchmark::State& state) {
    Work<Number> work;
    for (auto _ : state) {
        for (SumTask<Number>& task : work.tasks) task.run();
        benchmark::DoNotOptimize(work.total());
    }
    state.SetItemsProcessed(state.iterations() * taskCount);
}

#ifdef _OPENMP
template <typename Number>
void BM_Cycle_OpenMp(benchmark::State& state) {
    Work<Number> work;
    for (auto _ : state) {
#pragma omp parallel for num_threads(workerCount)
        for (int i = 0; i < taskCount; ++i) work.tasks[i].run();
        benchmark::DoNotOptimize(work.total());
    }
    state.SetItemsProcessed(state.iterations() * taskCount);
}
#endif

template <typename Number>
void BM_Cycle_TaskPool(benchmark::State& state) {
    Work<Number> work;
    TaskPool* pool = TaskPool::create(workerCount);
    if (pool == nullptr) {
        state.SkipWithError("no task pool");
        return;
    }
    for (auto _ : state) {
        for (SumTask<Number>& task : work.tasks) pool->add(&task);
        pool->runAll();
        benchmark::DoNotOptimize(work.total());
    }
    TaskPool::destroy();
    state.SetItemsProcessed(state.iterations() * taskCount);
}

#ifdef _OPENMP
void BM_EmptyCycle_OpenMp(benchmark::State& state) {
    for (auto _ : state) {
#pragma omp parallel num_threads(workerCount)
        benchmark::ClobberMemory();
    }
}
#endif

void emptyCycles(benchmark::State& state, uint32_t workers) {
    TaskPool* pool = TaskPool::create(workers);
    if (pool == nullptr) {
        state.SkipWithError("no task pool");
        return;
    }
    for (auto _ : state) pool->runAll();
    TaskPool::destroy();
}

void BM_EmptyCycle_TaskPool(benchmark::State& state) {
    emptyCycles(state, workerCount);
}

// One worker and the controlling thread make two threads, as many as the OpenMP region has.
void BM_EmptyCycle_TaskPoolOneWorker(benchmark::State& state) {
    emptyCycles(state, 1);
}

double smallest(const std::vector<double>& samples) {
    return *std::min_element(samples.begin(), samples.end());
}

// The work runs on other threads, so only wall-clock time means anything. The machines are
// small and shared: each benchmark is repeated, and its median and its best repetition kept.
void configure(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseRealTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.1)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", smallest);
}

BENCHMARK_TEMPLATE(BM_Cycle_OneThread, float)->Apply(configure);
#ifdef _OPENMP
BENCHMARK_TEMPLATE(BM_Cycle_OpenMp, float)->Apply(configure);
#endif
BENCHMARK_TEMPLATE(BM_Cycle_TaskPool, float)->Apply(configure);
BENCHMARK_TEMPLATE(BM_Cycle_OneThread, uint32_t)->Apply(configure);
#ifdef _OPENMP
BENCHMARK_TEMPLATE(BM_Cycle_OpenMp, uint32_t)->Apply(configure);
#endif
BENCHMARK_TEMPLATE(BM_Cycle_TaskPool, uint32_t)->Apply(configure);
#ifdef _OPENMP
BENCHMARK(BM_EmptyCycle_OpenMp)->Apply(configure);
#endif
BENCHMARK(BM_EmptyCycle_TaskPool)->Apply(configure);
BENCHMARK(BM_EmptyCycle_TaskPoolOneWorker)->Apply(configure);

// The console table, plus every benchmark's median and best time for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration) {
                medians[name] = best[name] = run.GetAdjustedRealTime();
            } else if (run.aggregate_name == "median") {
                medians[name] = run.GetAdjustedRealTime();
            } else if (run.aggregate_name == "min") {
                best[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // One line: measured against baseline, by medians and by best repetitions.
    void compare(const char* what, const std::string& measured, const std::string& baseline,
                 double target) const {
        if (!medians.count(measured) || !medians.count(baseline)) return;
        const double byMedian = medians.at(measured) / medians.at(baseline);
        const double byBest = best.at(measured) / best.at(baseline);
        std::printf("%-38s %8.2f / %8.2f us = %5.2f   best %8.2f / %8.2f us = %5.2f", what,
                    medians.at(measured), medians.at(baseline), byMedian, best.at(measured),
                    best.at(baseline), byBest);
        if (target > 0) std::printf("   target %.1f", target);
        std::printf("\n");
    }

private:
    std::map<std::string, double> medians;
    std::map<std::string, double> best;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-38s %-37s %s\n", "ratio (2 workers unless said)", "medians",
                "best repetitions");
    reporter.compare("floats: pool / OpenMP", "BM_Cycle_TaskPool<float>", "BM_Cycle_OpenMp<float>",
                     1.2);
    reporter.compare("floats: pool / one thread", "BM_Cycle_TaskPool<float>",
                     "BM_Cycle_OneThread<float>", 0);
    reporter.compare("floats: OpenMP / one thread", "BM_Cycle_OpenMp<float>",
                     "BM_Cycle_OneThread<float>", 0);
    reporter.compare("integers: pool / OpenMP", "BM_Cycle_TaskPool<uint32_t>",
                     "BM_Cycle_OpenMp<uint32_t>", 1.2);
    reporter.compare("integers: pool / one thread", "BM_Cycle_TaskPool<uint32_t>",
                     "BM_Cycle_OneThread<uint32_t>", 0);
    reporter.compare("empty cycle: pool / OpenMP", "BM_EmptyCycle_TaskPool", "BM_EmptyCycle_OpenMp",
                     2.0);
    reporter.compare("empty cycle, 1 worker: pool / OpenMP", "BM_EmptyCycle_TaskPoolOneWorker",
                     "BM_EmptyCycle_OpenMp", 0);
    benchmark::Shutdown();
    return 0;
}
