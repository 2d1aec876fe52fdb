#pragma once
// Runs the Google Benchmark cases of a program and prints, for each declared pair, the ratio of
// our code's time to its baseline's time, measured in the same run:
//   <name>: <ratio> (target <= <value>)
// The program fails when a ratio is above its target or cannot be measured. Run with
// --benchmark_repetitions (and random interleaving) the fastest repetition of each counts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    std::string name;      // printed name of the ratio
    std::string ours;      // benchmark name of our code
    std::string baseline;  // benchmark name of the baseline
    double target;         // the ratio must stay at or below this
    // Optional text printed after the target, from the two times in seconds.
    std::function<std::string(double ours, double baseline)> note = {};
};

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            // Seconds, so that benchmarks shown in different units compare. Of repeated runs
            // the fastest counts: a busy machine only ever slows a run down.
            double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            auto [it, fresh] = times.emplace(r.benchmark_name(), seconds);
            if (!fresh) it->second = std::min(it->second, seconds);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // seconds per iteration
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
        double ratio = a->second / b->second;
        std::string note = r.note ? "; " + r.note(a->second, b->second) : std::string();
        std::printf("%s: %.2f (target <= %g)%s\n", r.name.c_str(), ratio, r.target, note.c_str());
        if (std::round(ratio * 100.0) / 100.0 > r.target) ++missing;  // judged as printed
    }
    std::fflush(stdout);
    return missing == 0 ? 0 : 1;
}

}  // namespace bench
