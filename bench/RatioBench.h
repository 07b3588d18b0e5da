#pragma once
// Timing a reading against its baseline in the same run: both run in each iteration, so that the
// ratio compares them under the same conditions; a ratio above the limit fails the benchmark.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace benchsupport {

template <class F>
double millisecondsOf(F f, std::size_t& sink) {
    const auto start = std::chrono::steady_clock::now();
    sink += f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// `baseline` and `candidate` answer a count (kept so the work cannot be optimised away).
template <class Baseline, class Candidate>
void compareInOneRun(benchmark::State& state, Baseline baseline, Candidate candidate, const char* baselineName,
                     const char* candidateName, double limit, const std::string& failure) {
    double base = 0, cand = 0;
    std::size_t sink = 0;
    for (auto _ : state) {
        base += millisecondsOf(baseline, sink);
        cand += millisecondsOf(candidate, sink);
    }
    benchmark::DoNotOptimize(sink);
    state.counters[baselineName] = base / double(state.iterations());
    state.counters[candidateName] = cand / double(state.iterations());
    state.counters["ratio"] = cand / base;
    if (cand > limit * base) state.SkipWithError(failure.c_str());
}

} // namespace benchsupport
