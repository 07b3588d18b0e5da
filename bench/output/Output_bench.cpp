// Outputting generated points onto a map site as the points page does (ReadPoint, OutputLabel,
// OutputPoint, LinkObjects), against the bare libpq reading of the same ids (GeneratedPoints.h),
// in one run: 10,000 points onto an empty site and the unchanged second run each take at most
// twice the baseline; 100,000 points take at most 11 times 10,000. Run by hand against a database
// made from the schema (PGHOST, PGPORT, PGUSER, PGDATABASE as for psql):
//   build/bench/output_bench --benchmark_repetitions=5
#include "GeneratedPoints.h"
#include "RatioBench.h"
#include "TempChart.h"
#include "uQveOutput.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPoints = 10000, kManyPoints = 100000;

benchsupport::GeneratedPoints& bench() {
    static benchsupport::GeneratedPoints points(kManyPoints);
    return points;
}

const benchsupport::LibpqPointReading& baseline() {
    static const benchsupport::LibpqPointReading reading(bench());
    return reading;
}

// A chart without a file on the program's classifier, with a point output on it.
class Chart {
public:
    Chart() {
        mMap = benchsupport::newTempChart();
        points.AttachMap(mMap, mMap, nullptr);
        if (!points.IsReady()) throw std::runtime_error("the chart is not on the program's classifier");
    }
    ~Chart() {
        points.Release();
        mapCloseMap(mMap);
    }
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    // The points 1 to `count` as the points page outputs them; the number created or updated.
    std::size_t output(int count) {
        TQveDbReader& reader = bench().reader;
        std::size_t written = 0;
        TNavPoint point;
        for (int id = 1; id <= count; ++id) {
            if (!reader.ReadPoint(id, point)) continue;
            const int label = points.OutputLabel(point);
            points.LinkObjects(points.OutputPoint(point, 0), label);
            written += points.OutputState != osUnchanged;
        }
        return written;
    }

    TPointObject points;

private:
    HMAP mMap = nullptr;
};

// Milliseconds of outputting the points 1 to `count` onto a new chart, made and freed untimed.
double outputOntoANewChart(int count, std::size_t& sink) {
    Chart chart;
    return benchsupport::millisecondsOf([&] { return chart.output(count); }, sink);
}

void BM_OutputOntoAnEmptySite(benchmark::State& state) {
    std::size_t sink = 0;
    benchsupport::compareOwnTimings(
        state, [&] { return benchsupport::millisecondsOf([] { return baseline().readAll(kPoints); }, sink); },
        [&] { return outputOntoANewChart(kPoints, sink); }, "libpq_ms", "output_ms", 2,
        "Outputting onto an empty site took more than twice the bare libpq reading");
    benchmark::DoNotOptimize(sink);
}

void BM_UnchangedSecondOutput(benchmark::State& state) {
    Chart chart;
    chart.output(kPoints);
    benchsupport::compareInOneRun(
        state, [] { return baseline().readAll(kPoints); }, [&] { return chart.output(kPoints); }, "libpq_ms",
        "output_ms", 2, "The unchanged second output took more than twice the bare libpq reading");
}

void BM_OutputGrowsLinearly(benchmark::State& state) {
    std::size_t sink = 0;
    benchsupport::compareOwnTimings(
        state, [&] { return outputOntoANewChart(kPoints, sink); },
        [&] { return outputOntoANewChart(kManyPoints, sink); }, "points_10000_ms", "points_100000_ms", 11,
        "Outputting 100,000 points took more than 11 times outputting 10,000");
    benchmark::DoNotOptimize(sink);
}

BENCHMARK(BM_OutputOntoAnEmptySite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnchangedSecondOutput)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OutputGrowsLinearly)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
