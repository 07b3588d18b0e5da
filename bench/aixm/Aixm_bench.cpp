// AIXM exports against bare libpq SELECTs of the same rows, each in one run: 10,000 generated
// points; and UXAA's infrastructure with 500 generated obstacles. Run by hand against a database
// made from the schema with the demo data (PGHOST, PGPORT, PGUSER, PGDATABASE as for psql, e.g. one
// made by scripts/db create NAME --demo); each benchmark copies it into a database of its own, adds
// its rows there and drops the copy at the end:
//   build/bench/aixm_bench --benchmark_repetitions=5
// The "ratio" counter is export time over SELECT time; the target is at most 3.
#include "RatioBench.h"

#include "Codec.h"
#include "Library.h"
#include "gevxchg.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The script generates this many points, and the export must report at least this many written or
// the benchmark throws.
constexpr int kPoints = 10000;

// Returns the fallback only when the variable is unset. One set to an empty string counts as set
// and comes back empty.
std::string env(const char* name, const char* fallback = "") {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

// libpq wants PQfinish even for a connection that failed to open, so the pointer owns the handle
// from the moment it is returned.
struct ConnFree { void operator()(PGconn* c) const noexcept { PQfinish(c); } };
using Conn = std::unique_ptr<PGconn, ConnFree>;

// Only the database name is passed. libpq takes host, port and user from the PG* environment
// variables, so this connection reaches the same server as the rest of the run.
Conn connectTo(const std::string& database) {
    const char* keys[] = {"dbname", nullptr};
    const char* values[] = {database.c_str(), nullptr};
    Conn conn(PQconnectdbParams(keys, values, 1));
    // The exception copies the message before unwinding frees the connection that holds it.
    if (PQstatus(conn.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn.get()));
    return conn;
}

// PQexec accepts several statements in one string, runs them as a single implicit transaction and
// stops at the first error, so a generating script applies whole or throws. CREATE DATABASE and
// DROP DATABASE cannot run inside a transaction block and therefore must be sent alone.
void run(PGconn* conn, const std::string& sql) {
    PGresult* result = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    // The text belongs to the result, so it is copied before PQclear releases it.
    const std::string error = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(error);
}

// The same rows the export reads: each point with its navaid equipment and its registered uid.
constexpr const char* kBaselineSql =
    "SELECT S.*, G.uid, DP.*, V.*, N.*, D.*, T.*, M.* FROM significant_point S "
    "LEFT OUTER JOIN \"$global\" G ON G.id = S.id LEFT OUTER JOIN designated_point DP ON DP.id = S.id "
    "LEFT OUTER JOIN vor V ON V.id = S.id LEFT OUTER JOIN ndb N ON N.id = S.id LEFT OUTER JOIN dme D ON D.id = S.id "
    "LEFT OUTER JOIN tacan T ON T.id = S.id LEFT OUTER JOIN mkr M ON M.id = S.id "
    "LEFT OUTER JOIN \"GEO_BORDER\" B ON B.id = S.border WHERE S.valid = 'Y' ORDER BY S.id";

// The order of statements matters. The demo points are first set to valid = 'N', so the later
// inserts, which look for valid = 'Y', pick up the new points alone. The equipment tables are
// emptied beforehand for the same reason: the export and the SELECT should meet generated rows
// only.
std::string generatedPoints() {
    const std::string n = std::to_string(kPoints);
    // The type comes from array position 1 + g % 8: g = 1 takes the second entry, 2, and g = 8 the
    // first, 1. With 10,000 points each of the eight types gets 1,250. Types 1 and 17 give 2,500
    // vor rows, 16 and 17 give 2,500 dme rows, so a point of type 17 has both.
    return "DELETE FROM designated_point; DELETE FROM vor; DELETE FROM ndb; DELETE FROM dme; DELETE FROM tacan; "
           "DELETE FROM mkr; UPDATE significant_point SET valid = 'N';"
           "INSERT INTO significant_point (border, point_type, txt_name, geo_lat, geo_long, val_mag_var, data_wef, "
           "data_til) SELECT NULL, (ARRAY[1, 2, 4, 8, 16, 17, 32, 34])[1 + g % 8], 'Пункт ' || g, 554800 + g % 100, "
           "380500 + g % 100, 11.2, DATE '2020-01-01', DATE '2099-12-31' FROM generate_series(1, " + n + ") g;"
           "INSERT INTO vor (id, code_id, val_freq, val_elev) SELECT id, 'V' || id % 1000, 113.7, 160 "
           "FROM significant_point WHERE valid = 'Y' AND point_type IN (1, 17);"
           "INSERT INTO ndb (id, code_id, val_freq, val_elev) SELECT id, 'N' || id % 1000, 395, 140 "
           "FROM significant_point WHERE valid = 'Y' AND point_type IN (2, 34);"
           "INSERT INTO dme (id, code_id, code_channel) SELECT id, 'D' || id % 1000, '45X' "
           "FROM significant_point WHERE valid = 'Y' AND point_type IN (16, 17);"
           "INSERT INTO tacan (id, code_id, code_channel) SELECT id, 'T' || id % 1000, '34X' "
           "FROM significant_point WHERE valid = 'Y' AND point_type = 4;"
           "INSERT INTO mkr (id, val_freq) SELECT id, 75 FROM significant_point WHERE valid = 'Y' AND point_type = 32;"
           "INSERT INTO designated_point (id, code_id) SELECT id, 'P' || id % 10000 FROM significant_point "
           "WHERE valid = 'Y' AND point_type = 8; ANALYZE";
}

// Serves as the number of obstacles to generate and as the least that the two aerodrome exports
// must write together.
constexpr int kObstacles = 500;

// Obstacles around UXAA, each with one construction state and one vertex.
std::string generatedObstacles() {
    const std::string n = std::to_string(kObstacles);
    // Each INSERT finds its parents through the rows of the one before: obstacles get codes G1 to
    // G500, constr_time selects them by that prefix, and obstacle_vertex joins through
    // constr_time. The catalogue lookups are scalar subqueries and fail if they return more than
    // one row, hence the LIMIT 1 where only the domain is given.
    return "INSERT INTO obstacle (code_id, txt_name, code_type, group_of, mode) SELECT 'G' || g, 'Препятствие ' || g, "
           "(SELECT id FROM \"CATALOG\" WHERE domain = 'CODE_TYPE_OBSTACLE' LIMIT 1), "
           "(SELECT id FROM \"CATALOG\" WHERE domain = 'CODE_YES_NO' AND txt_code = 'N'), 'W' "
           "FROM generate_series(1, " + n + ") g;"
           "INSERT INTO constr_time (obstacle, seqnr, work_hr, val_hgt, uom_elev) SELECT id, 1, DATE '2015-01-01', "
           "40 + id % 100, (SELECT id FROM \"CATALOG\" WHERE domain = 'UOM_ELEV' AND txt_code = 'M') "
           "FROM obstacle WHERE code_id LIKE 'G%';"
           "INSERT INTO obstacle_vertex (obst_constr, seqnr, geo_lat, geo_long, val_elev) SELECT C.id, 1, "
           "554500 + C.id % 50, 375500 + C.id % 50, 200 + C.id % 100 FROM constr_time C JOIN obstacle O "
           "ON O.id = C.obstacle WHERE O.code_id LIKE 'G%'; ANALYZE";
}

// The same rows the obstacle and infrastructure exports read.
constexpr const char* kObstacleBaselineSql =
    "SELECT O.*, G.uid, C.*, V.* FROM obstacle O LEFT OUTER JOIN \"$global\" G ON G.id = O.id "
    "JOIN constr_time C ON C.obstacle = O.id JOIN obstacle_vertex V ON V.obst_constr = C.id "
    "LEFT OUTER JOIN \"GEO_BORDER\" B ON B.id = O.border WHERE O.valid = 'Y' ORDER BY O.id, V.seqnr;"
    "SELECT R.*, D.*, P.* FROM rwy R JOIN ad_hp A ON A.id = R.adhp LEFT OUTER JOIN rwy_direction D ON D.rwy = R.id "
    "LEFT OUTER JOIN rwy_cline_point P ON P.rwydir = D.id WHERE A.code_icao = 'UXAA';"
    "SELECT I.*, L.*, P.* FROM ils I JOIN ad_hp A ON A.id = I.adhp LEFT OUTER JOIN ils_llz L ON L.ils = I.id "
    "LEFT OUTER JOIN ils_gp P ON P.ils = I.id WHERE A.code_icao = 'UXAA';"
    "SELECT T.* FROM twy T JOIN ad_hp A ON A.id = T.adhp WHERE A.code_icao = 'UXAA';"
    "SELECT P.* FROM apron P JOIN ad_hp A ON A.id = P.adhp WHERE A.code_icao = 'UXAA';"
    "SELECT S.* FROM gate_stand S JOIN ad_hp A ON A.id = S.adhp WHERE A.code_icao = 'UXAA';"
    "SELECT U.* FROM unit U JOIN ad_hp A ON A.id = U.adhp WHERE A.code_icao = 'UXAA';"
    "SELECT L.* FROM surface_lgt_sys L JOIN ad_hp A ON A.id = L.adhp WHERE A.code_icao = 'UXAA';"
    "SELECT L.* FROM aero_gnd_lgt L JOIN ad_hp A ON A.id = L.adhp WHERE A.code_icao = 'UXAA'";

constexpr const char* kObstacleExport = "head=\"route,ALL,aixm,10000,20261219\",obstacle=\",\"";
// The aerodrome code here must match the code_icao filters in kObstacleBaselineSql, otherwise the
// two sides of the ratio read different aerodromes.
constexpr const char* kInfrastructureExport =
    "head=\"airport,UXAA,aixm,10000,20261219\",feature=\"rwy,protect,twy,apron,stand,ils,mls,unit,orgauth,light,aerolight\"";

// A copy of the database with generated rows, the AIXM library connected to it, the exports to run
// and the statements that read the same rows.
class GeneratedExport {
public:
    // Filled by position with braces in the benchmarks below, so the order of the fields is part
    // of its use.
    struct Job {
        std::string generate;              // the SQL that adds the rows
        std::string baseline;              // one or more SELECTs
        std::vector<std::string> exports;  // the parameter strings
        int leastExported = 0;             // what the exports must write at least, together
    };

    // The process id in the name keeps parallel runs apart, and the kind separates the two
    // benchmarks of one process. The name goes into SQL unquoted, where PostgreSQL folds it to
    // lower case, but to connectTo exactly as written, so the kind must be lower case.
    GeneratedExport(const std::string& kind, Job job)
        : mName("qorvell_aixm_bench_" + kind + "_" + std::to_string(getpid())), mJob(std::move(job)) {
        // The administrative connection goes to "postgres" because PostgreSQL refuses to copy a
        // template database while other sessions are connected to it.
        Conn admin = connectTo("postgres");
        run(admin.get(), "CREATE DATABASE " + mName + " TEMPLATE " + env("PGDATABASE", "qorvell"));
        mConn = connectTo(mName);
        run(mConn.get(), mJob.generate);
        // The directory and file name are joined without a separator, so QORVELL_HOST_DIR has to
        // end with one.
        mLibrary = win::LoadLibrary(std::string(QORVELL_HOST_DIR) + "gevxchg.dll");
        if (!mLibrary) throw std::runtime_error(win::LastLibraryError());
        // Taking the pointer types from the declarations in gevxchg.h makes a changed signature
        // show up at the calls when this is compiled.
        mConnect = reinterpret_cast<decltype(&aixmConnectAIXM)>(win::GetProcAddress(mLibrary, "aixmConnectAIXM"));
        mExport = reinterpret_cast<decltype(&aixmExportToAIXM)>(win::GetProcAddress(mLibrary, "aixmExportToAIXM"));
        mDisconnect = reinterpret_cast<decltype(&aixmDisconnectAIXM)>(win::GetProcAddress(mLibrary, "aixmDisconnectAIXM"));
        const std::string port = env("PGPORT");
        // An unset PGPORT is passed as 0, and text that is not a number makes std::stoi throw. The
        // temporary strings behind the c_str() pointers live until the call returns.
        mHandle = mConnect(env("PGHOST").c_str(), mName.c_str(), port.empty() ? 0 : std::stoi(port), env("PGUSER").c_str(), "");
        if (!mHandle) throw std::runtime_error("the AIXM library was refused a connection");
        mFile = (std::filesystem::temp_directory_path() / (mName + ".xml")).string();
    }
    // The library is unloaded only after the disconnect, since mDisconnect points into it. Our own
    // connection is closed explicitly before the DROP, because PostgreSQL will not drop a database
    // with sessions open and the member itself would be destroyed only after this body.
    ~GeneratedExport() {
        mDisconnect(mHandle);
        win::FreeLibrary(mLibrary);
        std::filesystem::remove(mFile);
        mConn.reset();
        Conn admin = connectTo("postgres");
        run(admin.get(), "DROP DATABASE IF EXISTS " + mName);
    }

    // Every row of every statement, read to the last byte.
    std::size_t select() const {
        std::size_t bytes = 0;
        // PQexec would hand back only the last result, while a baseline may hold several SELECTs.
        // Sending the text and collecting results one by one counts them all.
        PQsendQuery(mConn.get(), mJob.baseline.c_str());
        // Reading until null is also what frees the connection for the next query.
        while (PGresult* result = PQgetResult(mConn.get())) {
            const int rows = PQntuples(result), columns = PQnfields(result);
            // A NULL column has length 0 and adds nothing to the sum.
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) bytes += std::size_t(PQgetlength(result, r, c));
            PQclear(result);
        }
        return bytes;
    }

    // Runs the parameter strings one after another into the same file and adds up what each
    // reports as exported.
    std::size_t exportAll() const {
        int exported = 0;
        const std::u16string file = win::utf8ToUtf16(mFile);
        for (const std::string& params : mJob.exports) {
            // Counters start from zero for each export, so the sum does not carry an earlier
            // export's figures along.
            TAixmCounters counters{};
            mExport(mHandle, nullptr, file.c_str(), params.c_str(), &counters);
            exported += counters.Exported;
        }
        // An export that wrote too little would look fast, so a shortfall throws instead of
        // yielding a flattering ratio.
        if (exported < mJob.leastExported) throw std::runtime_error("the export wrote " + std::to_string(exported));
        return std::size_t(exported);
    }

private:
    std::string mName, mFile;
    Job mJob;
    Conn mConn;
    HMODULE mLibrary = nullptr;
    decltype(&aixmConnectAIXM) mConnect = nullptr;
    decltype(&aixmExportToAIXM) mExport = nullptr;
    decltype(&aixmDisconnectAIXM) mDisconnect = nullptr;
    // Zero means no connection; the constructor throws when it gets that back.
    AixmHandle mHandle = 0;
};

void BM_AixmExportAgainstSelect(benchmark::State& state) {
    // Being static, the copy is made on the first call and reused by later repetitions, which
    // keeps its creation out of the compared work. It is dropped when the process exits.
    static const GeneratedExport generated("points", {generatedPoints(), kBaselineSql,
                                                      {"head=\"route,ALL,aixm,10000,20261219\",point=\",\""}, kPoints});
    benchsupport::compareInOneRun(
        state, [] { return generated.select(); }, [] { return generated.exportAll(); }, "select_ms", "aixm_ms", 3.0,
        "exporting 10,000 points took more than 3 times a bare SELECT of the same rows");
}

// A fixed count stops the library from raising the number of iterations until its minimum time is
// reached.
BENCHMARK(BM_AixmExportAgainstSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AixmAerodromeExportAgainstSelect(benchmark::State& state) {
    // The minimum of 500 applies to the sum of both exports, not to each.
    static const GeneratedExport generated("aerodrome", {generatedObstacles(), kObstacleBaselineSql,
                                                         {kObstacleExport, kInfrastructureExport}, kObstacles});
    // The limit 3.0 is repeated in words in the message, so a change needs both.
    benchsupport::compareInOneRun(
        state, [] { return generated.select(); }, [] { return generated.exportAll(); }, "select_ms", "aixm_ms", 3.0,
        "exporting UXAA's infrastructure and 500 obstacles took more than 3 times bare SELECTs of the same rows");
}

BENCHMARK(BM_AixmAerodromeExportAgainstSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
