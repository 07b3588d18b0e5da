// Building procedure flight paths: the 20-leg STAR of the flight-path tests (InitProcedure and 20
// AddLeg), reported as legs per second. One procedure of 200 legs (the 20 repeated) takes at most
// 1.5 times as long as ten procedures of 20, so that a leg costs the same however many come before
// it. Run by hand:
//   build/bench/procedures_bench --benchmark_repetitions=5
#include "RatioBench.h"
#include "TempChart.h"
#include "TwentyLegProcedure.h"
#include "uQveOutput.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

constexpr int kRepeats = 10;

// A chart with a route object on it.
class Chart {
public:
    Chart() {
        mMap = benchsupport::newTempChart();
        route.AttachMap(mMap, mMap, nullptr);
        if (!route.IsReady()) throw std::runtime_error("the chart is not on the program's classifier");
    }
    ~Chart() {
        route.Release();
        mapCloseMap(mMap);
    }
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    // Builds one procedure of the legs; the number of legs that failed.
    std::size_t build(const std::vector<TProcLeg>& legs) {
        route.InitProcedure(mAerodrome, mHeader);
        std::size_t failed = 0;
        for (const TProcLeg& leg : legs) failed += route.AddLeg(leg) != 0;
        return failed;
    }

    TAdRouteObject route;

private:
    HMAP mMap = nullptr;
    const TAdHpRec mAerodrome = twentylegs::aerodrome();
    const TProcHeader mHeader = twentylegs::header();
};

void BM_BuildTwentyLegProcedure(benchmark::State& state) {
    Chart chart;
    const std::vector<TProcLeg> twenty = twentylegs::legs();
    std::vector<TProcLeg> many;
    for (int i = 0; i < kRepeats; ++i) many.insert(many.end(), twenty.begin(), twenty.end());
    if (chart.build(twenty) != 0) {
        state.SkipWithError("a leg of the 20-leg procedure did not build");
        return;
    }
    benchsupport::compareInOneRun(
        state,
        [&] {
            std::size_t failed = 0;
            for (int i = 0; i < kRepeats; ++i) failed += chart.build(twenty);
            return failed;
        },
        [&] { return chart.build(many); }, "procedures_20_ms", "procedure_200_ms", 1.5,
        "One procedure of 200 legs took more than 1.5 times ten procedures of 20");
    const double twentyMs = state.counters["procedures_20_ms"];
    if (twentyMs > 0) state.counters["legs_per_second"] = kRepeats * twenty.size() / (twentyMs / 1000);
}

BENCHMARK(BM_BuildTwentyLegProcedure)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
