// The benchmarks' report: Google Benchmark's table, then the ratios the budgets are written in, each measured
// in the same run as its reference, and any notes (a line skipped, and why).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Ratio {
    std::string label;
    std::string numerator;    // benchmark names, as printed in the table
    std::string denominator;  // empty: the numerator's seconds per iteration are compared with `reference`
    std::optional<double> budget;  // the largest acceptable value (the smallest when higherIsBetter)
    double reference = 0;          // seconds, when there is no denominator
    bool higherIsBetter = false;
    // When set, the value is this counter of the numerator's run (a benchmark that measures both sides
    // alternately, so a busy machine slows both alike; or a count rather than a time).
    std::string counter;
    // Printed after the value and the budget: "x" for a ratio, empty for a plain count.
    std::string unit = "x";
};

// `name`'s time per iteration against a fixed time: as a share of it, or (higherIsBetter) how many times over
// it fits, e.g. frames against the 1/60 s of real time.
inline Ratio againstSeconds(std::string label, std::string name, double seconds, std::optional<double> budget,
                            bool higherIsBetter) {
    Ratio r;
    r.label = std::move(label);
    r.numerator = std::move(name);
    r.reference = seconds;
    r.budget = budget;
    r.higherIsBetter = higherIsBetter;
    return r;
}

// A counter of `name`'s run, printed as it is (`unit` after it) against an upper budget.
inline Ratio counterLine(std::string label, std::string name, std::string counter,
                         std::optional<double> budget, std::string unit = "x") {
    Ratio r;
    r.label = std::move(label);
    r.numerator = std::move(name);
    r.counter = std::move(counter);
    r.budget = budget;
    r.unit = std::move(unit);
    return r;
}

// Runs the benchmarks registered in this program, prints the table, then each ratio with its budget, then
// the notes. Returns the process exit code (0, or 1 when the command line is bad).
int runAndReport(int argc, char** argv, const std::vector<Ratio>& ratios,
                 const std::vector<std::string>& notes = {});

}  // namespace bench
