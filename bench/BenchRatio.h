#pragma once
// Runs the Google Benchmark cases of a program and prints, for each declared pair, the ratio of
// our code's time to its baseline's time, measured in the same run:
//   <name>: <ratio> (target <= <value>)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    std::string name;      // printed name of the ratio
    std::string ours;      // benchmark name of our code
    std::string baseline;  // benchmark name of the baseline
    double target;         // the ratio must stay at or below this
};

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            double perIter = r.GetAdjustedRealTime();
            times[r.benchmark_name()] = perIter;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int missing = 0;
    for (const Ratio& r : ratios) {
        auto a = reporter.times.find(r.ours);
        auto b = reporter.times.find(r.baseline);
        if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0.0) {
            std::printf("%s: not measured (target <= %g)\n", r.name.c_str(), r.target);
            ++missing;
            continue;
        }
        std::printf("%s: %.2f (target <= %g)\n", r.name.c_str(), a->second / b->second, r.target);
    }
    std::fflush(stdout);
    return missing == 0 ? 0 : 1;
}

}  // namespace bench
