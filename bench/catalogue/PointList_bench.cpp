// The points list of 20,000 rows read unfiltered and read through the region and date filter of
// the data module, in one run. Run by hand against a server (PGHOST, PGPORT, PGUSER, PGDATABASE
// as for psql):  build/bench/catalogue_bench --benchmark_repetitions=5
// The "ratio" counter is filtered time over unfiltered time; the target is at most 2.
#include "uDataModule.h"

#include <QApplication>

#include "RatioBench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kRows = 20000;

TDM& dataModule() {
    static std::unique_ptr<TDM> dm = [] {
        auto d = std::make_unique<TDM>();
        if (const char* name = std::getenv("PGDATABASE")) d->DB.setDatabaseName(name);
        d->DB.Open();
        // A session table of the list's columns in place of the schema's: half the points in
        // region 1, a tenth of them out of date, a few deleted.
        d->DB.execScript(
            "CREATE TEMP TABLE significant_point AS SELECT g AS id, 'W'::char(1) AS mode, DATE '2020-01-01' AS data_wef, "
            "CASE WHEN g % 10 = 0 THEN DATE '2021-01-01' ELSE DATE '2099-12-31' END AS data_til, 1 + g % 2 AS border, "
            "1 + g % 5 AS point_type, ('Пункт ' || g)::varchar(64) AS txt_name, 554800.0 + g % 100 AS geo_lat, "
            "380500.0 + g % 100 AS geo_long, 1 AS code_datum, ('Point ' || g)::varchar(64) AS txt_name_alt, "
            "(CASE WHEN g % 97 = 0 THEN 'N' ELSE 'Y' END)::char(1) AS valid FROM generate_series(1, " +
            std::to_string(kRows) + ") g; ANALYZE significant_point");
        d->WorkDate = db::encodeDate(2025, 6, 15);
        d->PointFilter.Regions = {1};
        return d;
    }();
    return *dm;
}

std::size_t readList(bool filtered) {
    db::TPSQLQuery& list = dataModule().O_SIGN_PT;
    list.Close();
    list.setFiltered(filtered);
    list.Open();
    std::size_t bytes = 0;
    for (; !list.Eof(); list.Next())
        for (const char* column : {"id", "txt_name", "geo_lat", "geo_long"}) bytes += list.FieldByName(column).AsString().size();
    return bytes;
}

// The session table and the data module are made before any timing starts.
void BM_Unfiltered(benchmark::State& state) {
    dataModule();
    for (auto _ : state) benchmark::DoNotOptimize(readList(false));
}

void BM_ByRegionAndDate(benchmark::State& state) {
    dataModule();
    for (auto _ : state) benchmark::DoNotOptimize(readList(true));
}

void BM_FilteredAgainstUnfiltered(benchmark::State& state) {
    dataModule();
    benchsupport::compareInOneRun(
        state, [] { return readList(false); }, [] { return readList(true); }, "unfiltered_ms", "filtered_ms", 2.0,
        "filtering took more than 2 times reading the list unfiltered");
}

BENCHMARK(BM_Unfiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByRegionAndDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredAgainstUnfiltered)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    // The data module owns menus: it needs the application object, on no display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
