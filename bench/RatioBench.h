#pragma once
// Timing a reading against its baseline in the same run: both run in each iteration, so that the
// ratio compares them under the same conditions. The counters show both times, the ratio and
// its limit side by side; a ratio above the limit fails the benchmark.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace benchsupport {

template <class F>
double millisecondsOf(F f, std::size_t& sink) {
    const auto start = std::chrono::steady_clock::now();
    sink += f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A failed benchmark shows no counters: its message carries them.
inline void failWithCounters(benchmark::State& state, const std::string& failure) {
    std::string text = failure + " (";
    for (const auto& [name, counter] : state.counters) {
        char value[32];
        std::snprintf(value, sizeof value, "%.3g", counter.value);
        text += (text.back() == '(' ? "" : ", ") + name + " " + value;
    }
    state.SkipWithError((text + ")").c_str());
}

// As compareInOneRun, for work that needs preparing each time: `baseline` and `candidate` time
// their own work (with millisecondsOf) and answer those milliseconds, the preparing left out.
template <class Baseline, class Candidate>
void compareOwnTimings(benchmark::State& state, Baseline baseline, Candidate candidate, const char* baselineName,
                       const char* candidateName, double limit, const std::string& failure) {
    baseline();
    candidate();
    double base = 0, cand = 0;
    for (auto _ : state) {
        base += baseline();
        cand += candidate();
    }
    state.counters[baselineName] = base / double(state.iterations());
    state.counters[candidateName] = cand / double(state.iterations());
    state.counters["ratio"] = cand / base;
    state.counters["limit"] = limit;
    if (cand > limit * base) failWithCounters(state, failure);
}

// `baseline` and `candidate` answer a count (kept so the work cannot be optimised away). Each runs
// once before the timing, so that data built on first use and cold caches count in neither.
template <class Baseline, class Candidate>
void compareInOneRun(benchmark::State& state, Baseline baseline, Candidate candidate, const char* baselineName,
                     const char* candidateName, double limit, const std::string& failure) {
    std::size_t sink = 0;
    compareOwnTimings(
        state, [&] { return millisecondsOf(baseline, sink); }, [&] { return millisecondsOf(candidate, sink); },
        baselineName, candidateName, limit, failure);
    benchmark::DoNotOptimize(sink);
}

} // namespace benchsupport
