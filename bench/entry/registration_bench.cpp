// Importing a file of 10,000 registrations against a bare libpq loop that runs the same look-ups
// (aircraft, existing registration) and inserts in one transaction, in one run; the import may take
// at most twice the loop.
//   build/bench/registration_bench      (with PGHOST, PGPORT, PGUSER of a server)

#include "AcftRegFile.h"
#include "Database.h"
#include "Query.h"
#include "RatioBench.h"
#include "RegionCache.h"
#include "SchemaDb.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 10000;
constexpr double kMaxRatio = 2.0;

// The numbers run from RA-0 to RA-9999 with no repeats, so on an emptied table each line leads to
// one insert and none to the skip for an existing registration.
std::vector<std::string> fileLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) lines.push_back("ZV;RA-" + std::to_string(i) + ";A320;05.06.2021");
    return lines;
}

// Takes over the result and frees it on both paths. The error text is read from the connection,
// which keeps its own copy after PQclear.
void check(PGconn* conn, PGresult* res, ExecStatusType wanted) {
    const bool ok = PQresultStatus(res) == wanted;
    PQclear(res);
    if (!ok) throw std::runtime_error(PQerrorMessage(conn));
}

// Returns an empty string when the query gives no row, which is how bareImport tells a free
// registration number from a taken one. Frees the result on each path.
std::string firstValue(PGconn* conn, PGresult* res) {
    if (PQresultStatus(res) != PGRES_TUPLES_OK) {
        PQclear(res);
        throw std::runtime_error(PQerrorMessage(conn));
    }
    // Copied into a string first, because the pointer from PQgetvalue belongs to the result and
    // dies with PQclear.
    std::string value = PQntuples(res) ? PQgetvalue(res, 0, 0) : "";
    PQclear(res);
    return value;
}

// The same work by hand: per line the aircraft and the registration looked up, then the insert.
std::size_t bareImport(PGconn* conn, const std::vector<std::string>& lines) {
    check(conn, PQprepare(conn, "acft", "SELECT id FROM aircraft WHERE code_icao=$1 AND valid<>'N'", 1, nullptr),
          PGRES_COMMAND_OK);
    check(conn, PQprepare(conn, "find", "SELECT id FROM aircraft_register WHERE border=$1 and register_nr=$2", 2,
                          nullptr),
          PGRES_COMMAND_OK);
    check(conn, PQprepare(conn, "add", "INSERT INTO aircraft_register (id, acft, border, register_nr, register_data) "
                                       "VALUES (nextval('s_catalog'), $1, $2, $3, $4)", 4, nullptr),
          PGRES_COMMAND_OK);
    // One transaction around all lines, so the cost of a commit is paid once and not per row.
    check(conn, PQexec(conn, "BEGIN"), PGRES_COMMAND_OK);
    std::size_t added = 0;
    for (const std::string& line : lines) {
        const TRegLine parsed = ParseRegistrationLine(line);
        const char* code[] = {parsed.Reg.Aircraft.c_str()};
        const std::string acft = firstValue(conn, PQexecPrepared(conn, "acft", 1, code, nullptr, nullptr, 0));
        // "1" is the id that BM_RegistrationImport gives region ZV; the loop does no region
        // look-up of its own.
        const char* key[] = {"1", parsed.Reg.Number.c_str()};
        if (!firstValue(conn, PQexecPrepared(conn, "find", 2, key, nullptr, nullptr, 0)).empty()) continue;
        // The date is 05.06.2021 of the generated lines, day first, written out in ISO form. It
        // must change together with fileLines.
        const char* row[] = {acft.c_str(), "1", parsed.Reg.Number.c_str(), "2021-06-05"};
        check(conn, PQexecPrepared(conn, "add", 4, row, nullptr, nullptr, 0), PGRES_COMMAND_OK);
        ++added;
    }
    check(conn, PQexec(conn, "COMMIT"), PGRES_COMMAND_OK);
    // Prepared statements outlive the transaction. The next iteration prepares the same three
    // names on this connection and would fail if they still existed.
    check(conn, PQexec(conn, "DEALLOCATE ALL"), PGRES_COMMAND_OK);
    return added;
}

void BM_RegistrationImport(benchmark::State& state) {
    if (!testsupport::clusterAvailable()) {
        state.SkipWithError("no PGHOST: start a server with scripts/pgcluster");
        return;
    }
    testsupport::ScratchDb scratch(schematest::schemaTemplate());
    // Id 1 and code ZV must match the key used in bareImport and the first field of the generated
    // lines.
    testsupport::execSql(scratch.conn(), "INSERT INTO \"GEO_BORDER\" (id, txt_code, txt_name, world_region) "
                                         "VALUES (1, 'ZV', 'Зоревия', 'UX')");
    testsupport::execSql(scratch.conn(), "INSERT INTO aircraft (code_icao, model_name) VALUES ('A320', 'Airbus A320')");
    db::TPSQLDatabase database;
    database.setDatabaseName(scratch.name());
    database.Open();
    db::TPSQLQuery regions(&database);
    // Runs after the region row is inserted and before any timing.
    LoadRegionCache(regions);
    const std::vector<std::string> lines = fileLines();
    // Called before each side, outside the timed part. Without it the second side would find all
    // the numbers already registered and insert nothing.
    const auto fresh = [&] { testsupport::execSql(scratch.conn(), "DELETE FROM aircraft_register"); };
    benchsupport::compareOwnTimings(
        state,
        [&] {
            fresh();
            std::size_t sink = 0;
            return benchsupport::millisecondsOf([&] { return bareImport(scratch.conn(), lines); }, sink);
        },
        [&] {
            fresh();
            std::size_t sink = 0;
            return benchsupport::millisecondsOf(
                [&] { return std::size_t(ImportRegistrations(database, lines).Added); }, sink);
        },
        "libpq_ms", "import_ms", kMaxRatio, "the import takes more than twice the bare loop");
}

BENCHMARK(BM_RegistrationImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
