// The benchmarks' report: Google Benchmark's table, then the ratios the budgets are written in, each measured
// in the same run as its reference.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Ratio {
    std::string label;
    std::string numerator;    // benchmark names, as printed in the table
    std::string denominator;  // empty: the numerator's seconds per iteration are compared with `reference`
    double budget = 0;        // the largest acceptable ratio; 0 for none
    double reference = 0;     // seconds, when there is no denominator
    bool higherIsBetter = false;
    // When set, the ratio is this counter of the numerator's run (a benchmark that measures both sides
    // alternately, so a busy machine slows both alike).
    std::string counter;
};

// `name`'s time per iteration against a fixed time: as a share of it, or (higherIsBetter) how many times over
// it fits, e.g. frames against the 1/60 s of real time.
inline Ratio againstSeconds(std::string label, std::string name, double seconds, double budget,
                            bool higherIsBetter) {
    Ratio r;
    r.label = std::move(label);
    r.numerator = std::move(name);
    r.reference = seconds;
    r.budget = budget;
    r.higherIsBetter = higherIsBetter;
    return r;
}

// Runs the benchmarks registered in this program, prints the table and then each ratio with its budget.
// Returns the process exit code (0, or 1 when the command line is bad).
int runAndReport(int argc, char** argv, const std::vector<Ratio>& ratios);

}  // namespace bench
