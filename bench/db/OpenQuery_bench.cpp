// Opening a query of 100,000 rows and reading every field, against a bare libpq loop over the
// same statement on the same connection. Run by hand against a server (PGHOST, PGPORT, PGUSER,
// PGDATABASE as for psql):  build/bench/db_bench --benchmark_repetitions=5
// The "ratio" counter of BM_DatasetAgainstLibpq is dataset time over libpq time in one run;
// the target is at most 1.5.
#include "Database.h"
#include "Query.h"

#include "RatioBench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kRows = 100000;
const char* const kSelect = "SELECT id, name, value, day, flag, code FROM bench_rows ORDER BY id";

db::TPSQLDatabase& connection() {
    static std::unique_ptr<db::TPSQLDatabase> database = [] {
        auto d = std::make_unique<db::TPSQLDatabase>();
        if (const char* name = std::getenv("PGDATABASE")) d->setDatabaseName(name);
        d->Open();
        d->execScript(
            "CREATE TEMP TABLE bench_rows AS SELECT g AS id, 'Пункт ' || g AS name, g * 0.25 AS value, "
            "DATE '2020-01-01' + g % 3000 AS day, g % 2 = 0 AS flag, lpad((g % 9999)::text, 4)::char(4) AS code "
            "FROM generate_series(1, " + std::to_string(kRows) + ") g; ANALYZE bench_rows");
        return d;
    }();
    return *database;
}

std::size_t bareLoop() {
    db::PgResult res(PQexec(connection().handle(), kSelect));
    std::size_t bytes = 0;
    const int rows = PQntuples(res.get()), columns = PQnfields(res.get());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const std::string text(PQgetvalue(res.get(), r, c), std::size_t(PQgetlength(res.get(), r, c)));
            bytes += text.size();
        }
    return bytes;
}

std::size_t datasetLoop() {
    db::TPSQLQuery q(&connection());
    q.setSql(kSelect);
    q.Open();
    std::size_t bytes = 0;
    const int columns = q.FieldCount();
    for (; !q.Eof(); q.Next())
        for (int c = 0; c < columns; ++c) bytes += q.Fields(c).AsString().size();
    return bytes;
}

// The table is made before any timing starts.
void BM_BareLibpq(benchmark::State& state) {
    connection();
    for (auto _ : state) benchmark::DoNotOptimize(bareLoop());
}

void BM_Dataset(benchmark::State& state) {
    connection();
    for (auto _ : state) benchmark::DoNotOptimize(datasetLoop());
}

// Both loops in each iteration, so that the ratio compares one run under the same conditions.
void BM_DatasetAgainstLibpq(benchmark::State& state) {
    connection();
    benchsupport::compareInOneRun(state, bareLoop, datasetLoop, "libpq_ms", "dataset_ms", 1.5,
                                  "the dataset took more than 1.5 times the bare libpq loop");
}

BENCHMARK(BM_BareLibpq)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dataset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetAgainstLibpq)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
