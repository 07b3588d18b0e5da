// The AIXM export of 10,000 generated points against a bare libpq SELECT of the same rows, in one
// run. Run by hand against a database made from the schema (PGHOST, PGPORT, PGUSER, PGDATABASE as
// for psql, e.g. one made by scripts/db create NAME --demo); the benchmark copies it into a
// database of its own, adds the points there and drops the copy at the end:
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

namespace {

constexpr int kPoints = 10000;

std::string env(const char* name, const char* fallback = "") {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

struct ConnFree { void operator()(PGconn* c) const noexcept { PQfinish(c); } };
using Conn = std::unique_ptr<PGconn, ConnFree>;

Conn connectTo(const std::string& database) {
    const char* keys[] = {"dbname", nullptr};
    const char* values[] = {database.c_str(), nullptr};
    Conn conn(PQconnectdbParams(keys, values, 1));
    if (PQstatus(conn.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn.get()));
    return conn;
}

void run(PGconn* conn, const std::string& sql) {
    PGresult* result = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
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

class GeneratedExport {
public:
    GeneratedExport() : mName("qorvell_aixm_bench_" + std::to_string(getpid())) {
        Conn admin = connectTo("postgres");
        run(admin.get(), "CREATE DATABASE " + mName + " TEMPLATE " + env("PGDATABASE", "qorvell"));
        mConn = connectTo(mName);
        const std::string n = std::to_string(kPoints);
        run(mConn.get(),
            "DELETE FROM designated_point; DELETE FROM vor; DELETE FROM ndb; DELETE FROM dme; DELETE FROM tacan; "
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
            "WHERE valid = 'Y' AND point_type = 8; ANALYZE");
        mLibrary = win::LoadLibrary(std::string(QORVELL_HOST_DIR) + "gevxchg.dll");
        if (!mLibrary) throw std::runtime_error(win::LastLibraryError());
        mConnect = reinterpret_cast<decltype(&aixmConnectAIXM)>(win::GetProcAddress(mLibrary, "aixmConnectAIXM"));
        mExport = reinterpret_cast<decltype(&aixmExportToAIXM)>(win::GetProcAddress(mLibrary, "aixmExportToAIXM"));
        mDisconnect = reinterpret_cast<decltype(&aixmDisconnectAIXM)>(win::GetProcAddress(mLibrary, "aixmDisconnectAIXM"));
        const std::string port = env("PGPORT");
        mHandle = mConnect(env("PGHOST").c_str(), mName.c_str(), port.empty() ? 0 : std::stoi(port), env("PGUSER").c_str(), "");
        if (!mHandle) throw std::runtime_error("the AIXM library was refused a connection");
        mFile = (std::filesystem::temp_directory_path() / (mName + ".xml")).string();
    }
    ~GeneratedExport() {
        mDisconnect(mHandle);
        win::FreeLibrary(mLibrary);
        std::filesystem::remove(mFile);
        mConn.reset();
        Conn admin = connectTo("postgres");
        run(admin.get(), "DROP DATABASE IF EXISTS " + mName);
    }

    std::size_t select() const {
        PGresult* result = PQexec(mConn.get(), kBaselineSql);
        std::size_t bytes = 0;
        const int rows = PQntuples(result), columns = PQnfields(result);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) bytes += std::size_t(PQgetlength(result, r, c));
        PQclear(result);
        return bytes;
    }

    std::size_t exportPoints() const {
        TAixmCounters counters{};
        const std::u16string file = win::utf8ToUtf16(mFile);
        mExport(mHandle, nullptr, file.c_str(), "head=\"route,ALL,aixm,10000,20261219\",point=\",\"", &counters);
        if (counters.Exported != kPoints) throw std::runtime_error("the export wrote " + std::to_string(counters.Exported));
        return std::size_t(counters.Exported);
    }

private:
    std::string mName, mFile;
    Conn mConn;
    HMODULE mLibrary = nullptr;
    decltype(&aixmConnectAIXM) mConnect = nullptr;
    decltype(&aixmExportToAIXM) mExport = nullptr;
    decltype(&aixmDisconnectAIXM) mDisconnect = nullptr;
    AixmHandle mHandle = 0;
};

void BM_AixmExportAgainstSelect(benchmark::State& state) {
    static const GeneratedExport generated;
    benchsupport::compareInOneRun(
        state, [] { return generated.select(); }, [] { return generated.exportPoints(); }, "select_ms", "aixm_ms", 3.0,
        "exporting 10,000 points took more than 3 times a bare SELECT of the same rows");
}

BENCHMARK(BM_AixmExportAgainstSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
