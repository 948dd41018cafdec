// A console reporter that also keeps every benchmark's time per iteration, so that a program
// can print how its operations compare with the baselines measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "name / baseline" for each pair whose two benchmarks ran.
    void printRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
        std::printf("\n%-44s %-32s %8s\n", "benchmark", "against", "ratio");
        for (const auto& pair : pairs) {
            auto measured = times.find(pair.first);
            auto baseline = times.find(pair.second);
            if (measured == times.end() || baseline == times.end()) continue;
            std::printf("%-44s %-32s %8.3f\n", pair.first.c_str(), pair.second.c_str(),
                        measured->second / baseline->second);
        }
    }

    std::map<std::string, double> times;
};

// The main of a benchmark program that ends with its table of ratios.
inline int runWithRatios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(pairs);
    benchmark::Shutdown();
    return 0;
}
