// A console reporter that also keeps every repetition's wall and CPU time,
// so that a benchmark program can print, from the same run, ratios of
// medians with their spread. A ratio is only given when both its sides
// were steady: a median of scattered repetitions says little.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace velmoric::bench {

// A benchmark may count CPU time that is not its own thread's (a child
// process's, say) under this counter, in seconds per iteration; it then
// stands for the CPU time of the run.
inline constexpr const char* kCpuCounter = "cpu_seconds";

// The median and the coefficient of variation of a set of times.
struct Spread {
    double median = 0;
    double cv = 0;  // standard deviation over mean; 0 with one sample

    static Spread Of(std::vector<double> values) {
        Spread spread;
        if (values.empty()) return spread;
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        spread.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        if (n < 2) return spread;
        double mean = 0;
        for (const double v : values) mean += v;
        mean /= double(n);
        double squares = 0;
        for (const double v : values) squares += (v - mean) * (v - mean);
        spread.cv = mean > 0 ? std::sqrt(squares / double(n - 1)) / mean : 0;
        return spread;
    }
};

// Above this coefficient of variation a side is too scattered for its median
// to stand for it.
inline constexpr double kSteadyCv = 0.10;

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // The ratios also go to the file that VELMORIC_BENCH_FIGURES names, if
    // any, so that scripts/bench can gather them at the end.
    RatioReporter() {
        if (const char* path = std::getenv("VELMORIC_BENCH_FIGURES"); path && *path) figures_ = std::fopen(path, "a");
    }
    ~RatioReporter() override {
        if (figures_) std::fclose(figures_);
    }
    RatioReporter(const RatioReporter&) = delete;
    RatioReporter& operator=(const RatioReporter&) = delete;

    // Keeps each repetition's times. With repetitions the console shows
    // only their median and coefficient of variation.
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                if (!run.error_occurred && run.iterations > 0) Keep(run);
                if (run.repetitions > 1 && !run.error_occurred) continue;
            } else if (run.aggregate_name != "median" && run.aggregate_name != "cv") {
                continue;
            }
            shown.push_back(run);
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    // Prints ours / floor in wall and in CPU time, each side's median and
    // coefficient of variation, and whether the wall-time ratio meets its
    // goal; a ratio whose sides scatter by more than steadyCv is given as no
    // figure. Nothing when either did not run.
    void PrintRatio(const char* what, const char* ours, const char* floor, double goal,
                    double steadyCv = kSteadyCv) {
        const auto a = samples_.find(ours);
        const auto b = samples_.find(floor);
        if (a == samples_.end() || b == samples_.end()) return;
        Print("%s (goal: within %.2fx)\n", what, goal);
        PrintLine("wall", Spread::Of(a->second.wall), Spread::Of(b->second.wall), goal, steadyCv);
        PrintLine("cpu", Spread::Of(a->second.cpu), Spread::Of(b->second.cpu), 0, steadyCv);
    }

private:
    struct Samples {
        std::vector<double> wall;  // seconds per iteration
        std::vector<double> cpu;
    };

    void Keep(const Run& run) {
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += '/' + run.run_name.args;
        const double iterations = double(run.iterations);
        Samples& samples = samples_[name];
        samples.wall.push_back(run.real_accumulated_time / iterations);
        const auto counter = run.counters.find(kCpuCounter);
        samples.cpu.push_back(counter != run.counters.end() ? counter->second.value
                                                            : run.cpu_accumulated_time / iterations);
    }

    // Prints to the console and to the figures file.
    void Print(const char* format, ...) {
        for (std::FILE* out : {stdout, figures_}) {
            if (!out) continue;
            std::va_list args;
            va_start(args, format);
            std::vfprintf(out, format, args);
            va_end(args);
        }
    }

    // One line of a ratio, with its verdict against goal (0: none).
    void PrintLine(const char* kind, const Spread& a, const Spread& b, double goal, double steadyCv) {
        const std::string times = Time(a.median) + " / " + Time(b.median);
        char spread[64];
        std::snprintf(spread, sizeof spread, "cv %.1f%% / %.1f%%", 100 * a.cv, 100 * b.cv);
        if (a.cv > steadyCv || b.cv > steadyCv || b.median <= 0) {
            Print("  %-4s   no figure: too scattered (%s, above %.0f%%); medians %s\n", kind, spread,
                  100 * steadyCv, times.c_str());
            return;
        }
        const double ratio = a.median / b.median;
        Print("  %-4s %6.2fx  %-24s %s", kind, ratio, times.c_str(), spread);
        if (goal > 0) Print("  %s", ratio <= goal ? "met" : "NOT MET");
        Print("\n");
    }

    static std::string Time(double seconds) {
        char text[32];
        if (seconds >= 1) {
            std::snprintf(text, sizeof text, "%.2f s", seconds);
        } else if (seconds >= 1e-3) {
            std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
        } else {
            std::snprintf(text, sizeof text, "%.1f µs", seconds * 1e6);
        }
        return text;
    }

    std::FILE* figures_ = nullptr;
    std::map<std::string, Samples> samples_;
};

}  // namespace velmoric::bench
