// Loading a coordinate file of 10,000 points into an airspace's polyline (reading the text, parsing
// the pairs, writing the vertices in one transaction) against a bare libpq loop inserting the same
// rows in one transaction, in one run; the load may take at most twice the loop.
//   build/bench/coordinates_bench      (with PGHOST, PGPORT, PGUSER of a server)

#include "CoordList.h"
#include "Database.h"
#include "InputSpaces.h"
#include "RatioBench.h"
#include "SchemaDb.h"
#include "uQveUtils.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int kPoints = 10000;
constexpr double kMaxRatio = 2.0;

// One pair a line, each point a second of arc apart.
std::string fileText() {
    std::string text;
    char line[40];
    for (int i = 0; i < kPoints; ++i) {
        std::snprintf(line, sizeof line, "N55%02d%02dE037%02d%02d\r\n", i / 60 % 60, i % 60, i / 60 % 60, i % 60);
        text += line;
    }
    return text;
}

void check(PGconn* conn, PGresult* res) {
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    PQclear(res);
    if (!ok) throw std::runtime_error(PQerrorMessage(conn));
}

// The same rows by hand, from points already parsed.
std::size_t bareInsert(PGconn* conn, const std::string& space, const T3dArray& points) {
    check(conn, PQprepare(conn, "vertex", "INSERT INTO airspace_border_vertex (space,seqnr,code_type, geo_lat, geo_long) "
                                          "VALUES($1, $2, NULL, $3, $4)", 4, nullptr));
    check(conn, PQexec(conn, "BEGIN"));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string seqnr = std::to_string(i + 1), lat = std::to_string(RadiansToDms(points[i].x)),
                          lng = std::to_string(RadiansToDms(points[i].y));
        const char* row[] = {space.c_str(), seqnr.c_str(), lat.c_str(), lng.c_str()};
        check(conn, PQexecPrepared(conn, "vertex", 4, row, nullptr, nullptr, 0));
    }
    check(conn, PQexec(conn, "COMMIT"));
    check(conn, PQexec(conn, "DEALLOCATE ALL"));
    return points.size();
}

void BM_CoordinateFile(benchmark::State& state) {
    if (!testsupport::clusterAvailable()) {
        state.SkipWithError("no PGHOST: start a server with scripts/pgcluster");
        return;
    }
    testsupport::ScratchDb scratch(schematest::schemaTemplate());
    testsupport::execSql(scratch.conn(), "INSERT INTO airspace (id, txt_name) VALUES (1, 'Зона')");
    db::TPSQLDatabase database;
    database.setDatabaseName(scratch.name());
    database.Open();
    const std::string text = fileText();
    const T3dArray parsed = ParseCoordList(text);
    if (parsed.size() != std::size_t(kPoints)) {
        state.SkipWithError("the file's pairs were not all read");
        return;
    }
    const auto fresh = [&] { testsupport::execSql(scratch.conn(), "DELETE FROM airspace_border_vertex"); };
    benchsupport::compareOwnTimings(
        state,
        [&] {
            fresh();
            std::size_t sink = 0;
            return benchsupport::millisecondsOf([&] { return bareInsert(scratch.conn(), "1", parsed); }, sink);
        },
        [&] {
            fresh();
            std::size_t sink = 0;
            return benchsupport::millisecondsOf(
                [&] {
                    const T3dArray points = ParseCoordList(CoordFileText(text));
                    return std::size_t(ReplaceSpaceVertices(database, {1, TSpaceGeometry::Polyline, {}, -1}, points, nullptr));
                },
                sink);
        },
        "libpq_ms", "load_ms", kMaxRatio, "the file load takes more than twice the bare loop");
}

BENCHMARK(BM_CoordinateFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
