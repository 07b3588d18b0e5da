// Importing 20,000 generated en-route waypoints through the import writer (raw batch, one record
// each, end) against a bare libpq loop inserting the same significant_point and designated_point
// rows in one transaction, in one run; the import may take at most four times the loop.
//   build/bench/arinc_bench      (with PGHOST, PGPORT, PGUSER of a server)

#include "ArincRecords.h"
#include "Database.h"
#include "RatioBench.h"
#include "SchemaDb.h"
#include "uArincToDB.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

constexpr int kPoints = 20000;
constexpr double kMaxRatio = 4.0;

// Five characters, as designated points are named: the prefix and four base-36 digits.
std::string identOf(char prefix, int run, int i) {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string ident(5, prefix);
    for (int n = run * kPoints + i, at = 4; at > 0; --at, n /= 36) ident[std::size_t(at)] = digits[n % 36];
    return ident;
}

void exec(PGconn* conn, const char* sql, std::initializer_list<const char*> values = {}) {
    PGresult* res = PQexecParams(conn, sql, int(values.size()), nullptr, std::data(values), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK || PQresultStatus(res) == PGRES_TUPLES_OK;
    PQclear(res);
    if (!ok) throw std::runtime_error(PQerrorMessage(conn));
}

// The rows alone: each point's significant_point row and its designated_point row.
double bareLoop(PGconn* conn, int run) {
    const auto start = std::chrono::steady_clock::now();
    exec(conn, "BEGIN");
    for (int i = 0; i < kPoints; ++i) {
        const std::string ident = identOf('B', run, i);
        const std::string id = std::to_string(1000000 + run * kPoints + i);
        exec(conn, "INSERT INTO significant_point (id, border, data_wef, point_type, txt_name, geo_lat, geo_long, mode, "
                   "valid) VALUES ($1, 1, '2024-01-25', 8, $2, 553000, 371500, 'W', 'Y')",
             {id.c_str(), ident.c_str()});
        exec(conn, "INSERT INTO designated_point (id, code_id, code_type, valid) VALUES ($1, $2, 471, 'Y')",
             {id.c_str(), ident.c_str()});
    }
    exec(conn, "COMMIT");
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double importRun(db::TPSQLDatabase& database, int run) {
    gev424::TArincObjects batch;
    std::vector<TNavPoint> points;
    for (int i = 0; i < kPoints; ++i) {
        const std::string ident = identOf('A', run, i);
        batch.push_back(arinctest::pointRecord("EA", "ENRT", ident, "UX"));
        points.push_back(arinctest::navPoint(ptDesignated, ident, "UX"));
    }
    const auto start = std::chrono::steady_clock::now();
    TArincImportDB writer;
    writer.OpenDatabase(database, 0, 0);
    writer.PreparePoints(batch);
    for (const TNavPoint& p : points) writer.WritePoint(p);
    writer.EndPoints();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ImportPoints(benchmark::State& state) {
    if (!testsupport::clusterAvailable()) {
        state.SkipWithError("no PGHOST: start a server with scripts/pgcluster");
        return;
    }
    testsupport::ScratchDb scratch(schematest::schemaTemplate());
    testsupport::execSql(scratch.conn(), "INSERT INTO \"GEO_BORDER\" (id, txt_code, txt_name, world_region) "
                                         "VALUES (1, 'UX', 'UX', 'UX')");
    db::TPSQLDatabase database;
    database.setDatabaseName(scratch.name());
    database.Open();
    int runs = 0;
    benchsupport::compareOwnTimings(
        state, [&] { return bareLoop(scratch.conn(), runs++); }, [&] { return importRun(database, runs++); },
        "bare_ms", "import_ms", kMaxRatio, "the import takes more than four times the bare inserts");
    if (schematest::value(scratch.conn(), "SELECT count(*) FROM designated_point WHERE code_id LIKE 'A%'") == "0")
        state.SkipWithError("the import wrote no points");
}
BENCHMARK(BM_ImportPoints)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
