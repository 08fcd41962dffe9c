/*
 * Runs the registered benchmarks and turns their results into budget lines. A console reporter
 * prints the usual table while storing run times and counters by benchmark name; afterwards each
 * ratio is looked up in that store, computed, compared with its budget if it has one, and printed
 * before the notes. The lookups therefore have to come after the run, and a ratio whose
 * measurements are not in the store is left out.
 */
#include "bench/BenchReport.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>

namespace bench {

namespace {

// The console table, plus each benchmark's real seconds per iteration and counters kept for the ratios.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal: `make bench | tee` stays readable.
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregates (mean, median) and failed runs stay out of the store, though the base
            // reporter still gets them; the iteration check also keeps the division below from
            // dividing by zero.
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0 || run.error_occurred)
                continue;
            // The accumulated time is in seconds, whatever unit the table shows: 0.5 s over 250
            // iterations stores 0.002. Repetitions share one name, so the last one stands.
            seconds_[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
            for (const auto& [name, counter] : run.counters) {
                counters_[run.benchmark_name() + "#" + name] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const double* seconds(const std::string& name) const { return find(seconds_, name); }
    const double* counter(const std::string& name, const std::string& counter) const {
        return find(counters_, name + "#" + counter);
    }

private:
    static const double* find(const std::map<std::string, double>& map, const std::string& key) {
        const auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    }
    std::map<std::string, double> seconds_;
    std::map<std::string, double> counters_;
};

// The ratio's value, or false when its benchmarks were filtered out of this run.
bool measure(const RecordingReporter& reporter, const Ratio& r, double& value) {
    // A counter is taken as it is, zero included; denominator, reference and higherIsBetter do not
    // change its value.
    if (!r.counter.empty()) {
        const double* measured = reporter.counter(r.numerator, r.counter);
        if (!measured)
            return false;
        value = *measured;
        return true;
    }
    const double* top = reporter.seconds(r.numerator);
    const double* bottom = r.denominator.empty() ? &r.reference : reporter.seconds(r.denominator);
    if (!top || !bottom || *bottom <= 0 || *top <= 0)
        return false;
    // For 0.002 s against a reference of 1/60 s this gives 0.01667 / 0.002 = 8.33 when higher is
    // better, else 0.12.
    value = r.higherIsBetter ? *bottom / *top : *top / *bottom;
    return true;
}

}  // namespace

int runAndReport(int argc, char** argv, const std::vector<Ratio>& ratios,
                 const std::vector<std::string>& notes) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool printedHeader = false;
    for (const Ratio& r : ratios) {
        double value = 0;
        if (!measure(reporter, r, value))
            continue;
        if (!printedHeader) {
            std::printf("\n%-66s %11s %11s\n", "ratio", "measured", "budget");
            printedHeader = true;
        }
        char measured[32];
        std::snprintf(measured, sizeof measured, "%.2f%s", value, r.unit.c_str());
        char budget[32] = "-";
        const char* verdict = "";
        if (r.budget) {
            std::snprintf(budget, sizeof budget, "%s%.2f%s", r.higherIsBetter ? ">= " : "<= ", *r.budget,
                          r.unit.c_str());
            // The unrounded value decides: 1.004 against an upper budget of 1 prints as 1.00 and
            // is still over. The verdict is text only and leaves the exit code at 0.
            const bool ok = r.higherIsBetter ? value >= *r.budget : value <= *r.budget;
            verdict = ok ? "  ok" : (r.higherIsBetter ? "  BELOW BUDGET" : "  OVER BUDGET");
        }
        std::printf("%-66s %11s %11s%s\n", r.label.c_str(), measured, budget, verdict);
    }
    if (!notes.empty())
        std::printf("\n");
    for (const std::string& note : notes)
        std::printf("%s\n", note.c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace bench
