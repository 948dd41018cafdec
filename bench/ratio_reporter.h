// A console reporter that also keeps every benchmark's time per iteration, so that a program
// can print how its operations compare with the baselines measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// One line of the table printed after the run: measured / baseline, and the most the ratio may
// be (0 for no target).
struct Ratio {
    std::string measured;
    std::string baseline;
    double target;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps the median of a benchmark's repetitions where it has them, else its one run. Names
    // are the function's, with its arguments ("scaleColourCanvas/24").
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[name] = run.GetAdjustedRealTime();
                cpuTimes[name] = run.GetAdjustedCPUTime();
                fromMedian[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !fromMedian[name]) {
                times[name] = run.GetAdjustedRealTime();
                cpuTimes[name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios(const std::vector<Ratio>& ratios) const {
        std::printf("\nRatios of wall time per iteration against baselines of this run:\n");
        for (const Ratio& ratio : ratios) {
            const auto measured = times.find(ratio.measured);
            const auto baseline = times.find(ratio.baseline);
            if (measured == times.end() || baseline == times.end() || baseline->second <= 0) {
                continue;
            }
            const double value = measured->second / baseline->second;
            std::printf("%-30s / %-30s = %6.3f", ratio.measured.c_str(), ratio.baseline.c_str(),
                        value);
            if (ratio.target > 0) {
                std::printf("  (target at most %.2f: %s)", ratio.target,
                            value <= ratio.target ? "met" : "MISSED");
            }
            std::printf("\n");
        }
    }

    std::map<std::string, double> times;  // in the benchmark's own time unit
    // CPU time, likewise: on a machine shared with other work, wall time also counts the waits.
    std::map<std::string, double> cpuTimes;
    std::map<std::string, bool> fromMedian;
};

// The main of a benchmark program that ends with its table of ratios.
inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(ratios);
    benchmark::Shutdown();
    return 0;
}
