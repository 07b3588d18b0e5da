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

// Also the stride between runs: run r uses the numbers from r * 20,000 up to the next multiple,
// which keeps identifiers of different runs apart.
constexpr int kPoints = 20000;
constexpr double kMaxRatio = 4.0;

// Five characters, as designated points are named: the prefix and four base-36 digits.
std::string identOf(char prefix, int run, int i) {
    // Digits are filled from the right and position 0 keeps the prefix. Run 1 with i = 0 gives n =
    // 20,000, whose remainders 20, 15, 15 and 0 make "A0FFK" for prefix A. Four digits hold
    // 1,679,616 values, enough for 83 full runs before names repeat.
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string ident(5, prefix);
    for (int n = run * kPoints + i, at = 4; at > 0; --at, n /= 36) ident[std::size_t(at)] = digits[n % 36];
    return ident;
}

// PQexecParams takes one statement per call. Parameters travel as null-terminated text and the
// server infers their types.
void exec(PGconn* conn, const char* sql, std::initializer_list<const char*> values = {}) {
    PGresult* res = PQexecParams(conn, sql, int(values.size()), nullptr, std::data(values), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK || PQresultStatus(res) == PGRES_TUPLES_OK;
    PQclear(res);
    // The message is read from the connection, which still holds it after the result is cleared.
    if (!ok) throw std::runtime_error(PQerrorMessage(conn));
}

// The rows alone: each point's significant_point row and its designated_point row.
double bareLoop(PGconn* conn, int run) {
    // The clock covers BEGIN through COMMIT, so the cost of making the rows durable is counted
    // too.
    const auto start = std::chrono::steady_clock::now();
    exec(conn, "BEGIN");
    for (int i = 0; i < kPoints; ++i) {
        const std::string ident = identOf('B', run, i);
        // Both rows of a point share this id. Run 1 with i = 5 gives 1020005, so a later run does
        // not collide with an earlier one.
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

// Builds the records and the points in the same order with the same names before the clock starts,
// so only the writer's work is timed. The writer is then used in a fixed sequence: open, prepare
// with the whole batch, one WritePoint per point, end.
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
    // The elapsed time is computed before the locals are destroyed, so tearing down the writer and
    // the input is not measured.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A database of the schema with region UX and what `setup` adds, and the writer's connection to it.
template <class Work>
void onScratchDatabase(benchmark::State& state, const std::string& setup, Work work) {
    // Without a server the benchmark is reported as skipped, and work is not called.
    if (!testsupport::clusterAvailable()) {
        state.SkipWithError("no PGHOST: start a server with scripts/pgcluster");
        return;
    }
    // Declared before the database object, so it is destroyed after it.
    testsupport::ScratchDb scratch(schematest::schemaTemplate());
    // The region gets id 1 because the bare inserts refer to border 1. The setup text is appended
    // directly to this statement, so one that isn't empty must begin with a semicolon.
    testsupport::execSql(scratch.conn(), "INSERT INTO \"GEO_BORDER\" (id, txt_code, txt_name, world_region) "
                                         "VALUES (1, 'UX', 'UX', 'UX')" + setup);
    db::TPSQLDatabase database;
    database.setDatabaseName(scratch.name());
    database.Open();
    work(scratch, database);
}

void BM_ImportPoints(benchmark::State& state) {
    onScratchDatabase(state, {}, [&](testsupport::ScratchDb& scratch, db::TPSQLDatabase& database) {
        // Both lambdas advance the same counter, so no two timings share a run number and so
        // neither ids nor names repeat.
        int runs = 0;
        benchsupport::compareOwnTimings(
            state, [&] { return bareLoop(scratch.conn(), runs++); }, [&] { return importRun(database, runs++); },
            "bare_ms", "import_ms", kMaxRatio, "the import takes more than four times the bare inserts");
        // Only imported names start with A; the bare loop's start with B and cannot satisfy this
        // check.
        if (schematest::value(scratch.conn(), "SELECT count(*) FROM designated_point WHERE code_id LIKE 'A%'") == "0")
            state.SkipWithError("the import wrote no points");
    });
}
BENCHMARK(BM_ImportPoints)->Iterations(1)->Unit(benchmark::kMillisecond);

// Airways: 1,000 of ten fixes each through the route import against a bare libpq loop inserting the
// same en_route_rte and rte_seg rows in one transaction; at most four times the loop as well.
constexpr int kAirways = 1000;
constexpr int kFixes = 10;
// The setup creates exactly F0 to F1999, the full range fixName can return.
constexpr int kFixPoints = 2000;

// Airway 3, fix 2 gives 21 + 26 = 47, so "F47". Fixes of one airway lie at most 117 apart, well
// under 2,000, so an airway does not repeat a point, while different airways share them.
std::string fixName(int airway, int fix) { return "F" + std::to_string((airway * 7 + fix * 13) % kFixPoints); }

// The rows alone: each airway's en_route_rte row and one rte_seg row per fix with its point.
double bareAirways(PGconn* conn, int run) {
    const auto start = std::chrono::steady_clock::now();
    exec(conn, "BEGIN");
    for (int a = 0; a < kAirways; ++a) {
        const std::string route = std::to_string(2000000 + run * kAirways + a);
        const std::string desig = "B" + std::to_string(run * kAirways + a);
        exec(conn, "INSERT INTO en_route_rte (id, txt_desig, data_wef, txt_loc_desig, val_upper_m, val_lower_m, mode, "
                   "valid) VALUES ($1, $2, '2024-01-25', 'UX', 7500, 0, 'W', 'Y')",
             {route.c_str(), desig.c_str()});
        for (int f = 0; f < kFixes; ++f) {
            const std::string seqnr = std::to_string(f + 1);
            const std::string point = fixName(a, f);
            // The point's id is looked up by its code within the insert. A code without a match
            // would insert no row and raise no error, so the fixes must exist beforehand.
            exec(conn, "INSERT INTO rte_seg (route, seqnr, point, val_len, val_wid, val_dist_ver_upper, valid) "
                       "SELECT $1, $2, G.id, 18.52, 9260, 245, 'Y' FROM designated_point G WHERE G.code_id = $3",
                 {route.c_str(), seqnr.c_str(), point.c_str()});
        }
    }
    exec(conn, "COMMIT");
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Prepares 1,000 airways of ten segments outside the timed part, then passes them to the writer
// one airway at a time between BeginRoutes and EndRoutes.
double importAirways(db::TPSQLDatabase& database, int run) {
    std::vector<std::vector<TEnrouteSegment>> airways(kAirways);
    for (int a = 0; a < kAirways; ++a) {
        for (int f = 0; f < kFixes; ++f) {
            TEnrouteSegment s{};
            arinctest::put(s.designator, "A" + std::to_string(run * kAirways + a));
            arinctest::put(s.start.ident, fixName(a, f));
            arinctest::put(s.start.region, "UX");
            arinctest::put(s.regionCode, "UX");
            arinctest::put(s.limits.upperText, "FL245");
            // Five nautical miles are 5 * 1852 = 9260 metres, the val_wid of the bare loop.
            s.widthNm = 5;
            s.lengthKm = 18.52;
            s.track = s.reverseTrack = -1;
            s.used = 1;
            airways[std::size_t(a)].push_back(s);
        }
        // A second pass is needed because a segment's end is the start of the next one, which does
        // not exist while the first pass fills it. The last segment has no successor and keeps its
        // zeroed end.
        for (int f = 0; f + 1 < kFixes; ++f) airways[std::size_t(a)][std::size_t(f)].end = airways[std::size_t(a)][std::size_t(f + 1)].start;
    }
    const auto start = std::chrono::steady_clock::now();
    TArincImportDB writer;
    writer.OpenDatabase(database, 0, 0);
    writer.BeginRoutes();
    for (auto& airway : airways) writer.WriteRoutes(airway);
    writer.EndRoutes();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ImportAirways(benchmark::State& state) {
    // Starts with a semicolon because onScratchDatabase appends it to its own INSERT. Each fix has
    // the same id in both tables, from 3000000 up, away from the route ids that start at 2000000.
    const std::string fixes = "; INSERT INTO significant_point (id, border, point_type, txt_name, geo_lat, geo_long, valid) "
                              "SELECT 3000000 + n, 1, 8, 'F' || n, 553000, 371500, 'Y' FROM generate_series(0, " +
                              std::to_string(kFixPoints - 1) + ") n; "
                              "INSERT INTO designated_point (id, code_id, valid) SELECT 3000000 + n, 'F' || n, 'Y' "
                              "FROM generate_series(0, " + std::to_string(kFixPoints - 1) + ") n";
    onScratchDatabase(state, fixes, [&](testsupport::ScratchDb& scratch, db::TPSQLDatabase& database) {
        int runs = 0;
        benchsupport::compareOwnTimings(
            state, [&] { return bareAirways(scratch.conn(), runs++); }, [&] { return importAirways(database, runs++); },
            "bare_ms", "import_ms", kMaxRatio, "the import takes more than four times the bare inserts");
        // Requiring a point means that segments written without their fixes resolved do not count
        // as a successful import.
        if (schematest::value(scratch.conn(), "SELECT count(*) FROM rte_seg S JOIN en_route_rte R ON R.id = S.route "
                                              "WHERE R.txt_desig LIKE 'A%' AND S.point IS NOT NULL") == "0")
            state.SkipWithError("the import wrote no segments");
    });
}
BENCHMARK(BM_ImportAirways)->Iterations(1)->Unit(benchmark::kMillisecond);


} // namespace

BENCHMARK_MAIN();
