// ReadPoint of 10,000 generated points against a bare libpq baseline in the same run: the baseline
// prepares the reader's point and GUID statements once and, per id, runs both and takes every
// column. Run by hand against a database made from the schema (PGHOST, PGPORT, PGUSER, PGDATABASE
// as for psql, e.g. one made by scripts/db create NAME --demo):
//   build/bench/reader_bench --benchmark_repetitions=5
// The "ratio" counter is reader time over baseline time; the target is at most 1.5.
#include "uQveReader.h"

#include "Database.h"
#include "SqlParams.h"

#include "RatioBench.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kPoints = 10000;

// The reader's own statement texts, for the baseline.
struct ReaderProbe : TQveDbReader {
    std::string sql(TReaderQuery which) { return db::parseNamedParams(Query(which).SQL()).text; }
};

struct Bench {
    db::TPSQLDatabase database;
    ReaderProbe reader;
};

Bench& bench() {
    static std::unique_ptr<Bench> b = [] {
        auto r = std::make_unique<Bench>();
        if (const char* name = std::getenv("PGDATABASE")) r->database.setDatabaseName(name);
        r->database.Open();
        // Session tables in place of the schema's: points of every navaid type, each with its
        // navaid row and its "$global" row.
        const std::string n = std::to_string(kPoints);
        r->database.execScript(
            "CREATE TEMP TABLE significant_point (LIKE public.significant_point INCLUDING ALL);"
            "CREATE TEMP TABLE vor (LIKE public.vor INCLUDING ALL); CREATE TEMP TABLE ndb (LIKE public.ndb INCLUDING ALL);"
            "CREATE TEMP TABLE dme (LIKE public.dme INCLUDING ALL); CREATE TEMP TABLE tacan (LIKE public.tacan INCLUDING ALL);"
            "CREATE TEMP TABLE mkr (LIKE public.mkr INCLUDING ALL);"
            "CREATE TEMP TABLE \"$global\" (LIKE public.\"$global\" INCLUDING ALL);"
            "INSERT INTO significant_point (id, border, point_type, txt_name, txt_name_alt, geo_lat, geo_long, "
            "val_mag_var, data_wef, data_til) SELECT g, 1, (ARRAY[1, 2, 4, 8, 16, 17, 32, 34])[1 + g % 8], "
            "'Пункт ' || g, 'Point ' || g, 554800 + g % 100, 380500 + g % 100, 11.2, DATE '2020-01-01', "
            "DATE '2099-12-31' FROM generate_series(1, " + n + ") g;"
            "INSERT INTO vor (id, code_id, val_freq, val_elev) SELECT id, 'V' || id % 1000, 113.7, 160 "
            "FROM significant_point WHERE point_type IN (1, 17);"
            "INSERT INTO ndb (id, code_id, val_freq, val_elev) SELECT id, 'N' || id % 1000, 395, 140 "
            "FROM significant_point WHERE point_type IN (2, 34);"
            "INSERT INTO dme (id, code_id, code_channel) SELECT id, 'D' || id % 1000, '45X' "
            "FROM significant_point WHERE point_type IN (16, 17);"
            "INSERT INTO tacan (id, code_id, code_channel) SELECT id, 'T' || id % 1000, '34X' "
            "FROM significant_point WHERE point_type = 4;"
            "INSERT INTO mkr (id, val_freq) SELECT id, 75 FROM significant_point WHERE point_type = 32;"
            "INSERT INTO \"$global\" (id, tablename) SELECT id, 'significant_point' FROM significant_point;"
            "ANALYZE significant_point; ANALYZE vor; ANALYZE ndb; ANALYZE dme; ANALYZE tacan; ANALYZE mkr; "
            "ANALYZE \"$global\"");
        r->reader.SetDatabase(&r->database);
        return r;
    }();
    return *b;
}

class Baseline {
public:
    Baseline() {
        Bench& b = bench();
        mConn = b.database.handle();
        prepare("bench_point", b.reader.sql(rqPoint));
        prepare("bench_guid", b.reader.sql(rqGuid));
    }
    std::size_t readAll() const {
        std::size_t bytes = 0;
        for (int id = 1; id <= kPoints; ++id) bytes += run("bench_point", id) + run("bench_guid", id);
        return bytes;
    }

private:
    void prepare(const char* name, const std::string& sql) {
        db::PgResult res(PQprepare(mConn, name, sql.c_str(), 1, nullptr));
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(mConn));
    }
    std::size_t run(const char* name, int id) const {
        const std::string text = std::to_string(id);
        const char* values[] = {text.c_str()};
        db::PgResult res(PQexecPrepared(mConn, name, 1, values, nullptr, nullptr, 0));
        std::size_t bytes = 0;
        for (int row = 0; row < PQntuples(res.get()); ++row)
            for (int column = 0; column < PQnfields(res.get()); ++column)
                bytes += std::string(PQgetvalue(res.get(), row, column)).size();
        return bytes;
    }
    PGconn* mConn;
};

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
    static const Baseline baseline;
    benchsupport::compareInOneRun(
        state, [] { return baseline.readAll(); }, [] { return readPoints(); }, "libpq_ms", "reader_ms", 1.5,
        "ReadPoint took more than 1.5 times the bare libpq reading of the same rows");
}

BENCHMARK(BM_ReadPoint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReaderAgainstLibpq)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
