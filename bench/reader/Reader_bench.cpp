// ReadPoint of 10,000 generated points against a bare libpq baseline in the same run (see
// GeneratedPoints.h). Run by hand against a database made from the schema (PGHOST, PGPORT, PGUSER,
// PGDATABASE as for psql, e.g. one made by scripts/db create NAME --demo):
//   build/bench/reader_bench --benchmark_repetitions=5
// The "ratio" counter is reader time over baseline time; the target is at most 1.5.
#include "GeneratedPoints.h"
#include "RatioBench.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPoints = 10000;

benchsupport::GeneratedPoints& bench() {
    static benchsupport::GeneratedPoints points(kPoints);
    return points;
}

std::size_t readPoints() {
    TQveDbReader& reader = bench().reader;
    std::size_t sum = 0;
    TNavPoint point;
    for (int id = 1; id <= kPoints; ++id)
        if (reader.ReadPoint(id, point)) sum += std::size_t(point.pointType);
    return sum;
}

void BM_ReadPoint(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(readPoints());
}

void BM_ReaderAgainstLibpq(benchmark::State& state) {
    static const benchsupport::LibpqPointReading baseline(bench());
    benchsupport::compareInOneRun(
        state, [] { return baseline.readAll(kPoints); }, [] { return readPoints(); }, "libpq_ms", "reader_ms", 1.5,
        "ReadPoint took more than 1.5 times the bare libpq reading of the same rows");
}

BENCHMARK(BM_ReadPoint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReaderAgainstLibpq)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
