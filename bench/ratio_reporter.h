// A console reporter that also keeps each benchmark's time, so that a
// benchmark program can print ratios measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmoric::bench {

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // With repetitions the median is kept, else the single run.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = run.GetAdjustedRealTime();
                medians_.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !medians_.count(name)) {
                times_[name] = run.GetAdjustedRealTime();
            }
        }
    }

    // Prints ours / floor against its goal; nothing when either did not run.
    void PrintRatio(const char* what, const char* ours, const char* floor, double goal) const {
        const auto a = times_.find(ours);
        const auto b = times_.find(floor);
        if (a == times_.end() || b == times_.end()) return;
        const double ratio = a->second / b->second;
        std::printf("%-44s %6.2fx  (goal: within %.2fx) %s\n", what, ratio, goal,
                    ratio <= goal ? "met" : "NOT MET");
    }

private:
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};

}  // namespace velmoric::bench
