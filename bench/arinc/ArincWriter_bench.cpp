// WritePoint and AddArincRecord for 10,000 generated points against a bare libpq loop that runs
// the same statements (the point's aerodrome, then its row by section) and reads every column, in
// one run. Run by hand against a database made from the schema (PGHOST, PGPORT, PGUSER,
// PGDATABASE as for psql, e.g. one made by scripts/db create NAME --demo):
//   build/bench/arinc_writer_bench --benchmark_repetitions=5
// The "ratio" counter is writer time over baseline time; the target is at most 2.
#include "GeneratedPoints.h"
#include "RatioBench.h"
#include "uDBtoArinc.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPoints = 10000;
constexpr int kTypes[] = {1, 2, 4, 8, 16, 17, 32, 34};   // as GeneratedPoints gives them, by id % 8

int typeOf(int id) { return kTypes[id % 8]; }

struct Fixture {
    Fixture() : points(kPoints) {
        // Generated points belong to no aerodrome and have no waypoint rows of the schema's.
        points.database.execScript("CREATE TEMP TABLE ad_hp_point (LIKE public.ad_hp_point INCLUDING ALL);"
                                   "CREATE TEMP TABLE designated_point (LIKE public.designated_point INCLUDING ALL);"
                                   "ANALYZE ad_hp_point; ANALYZE designated_point");
        writer.OpenDatabase(&points.database, nullptr);
    }
    benchsupport::GeneratedPoints points;
    TArincPostgre writer;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

std::size_t writePoints() {
    std::vector<std::string> lines;
    TArincObject group;
    for (int id = 1; id <= kPoints; ++id) {
        fixture().writer.WritePoint(id, typeOf(id), group);
        AddArincRecord(group.records[0], lines);
    }
    return lines.size();
}

class LibpqPointRecords {
public:
    LibpqPointRecords() : mConn(fixture().points.database.handle()) {
        prepare("arinc_aerodrome", arincsql::kPointAerodrome);
        prepare("arinc_vhf", arincsql::kVhfNavaid);
        prepare("arinc_ndb", arincsql::kNdb);
        prepare("arinc_waypoint", arincsql::kWaypoint);
    }
    std::size_t readAll() const {
        std::size_t bytes = 0;
        for (int id = 1; id <= kPoints; ++id) {
            bytes += run("arinc_aerodrome", id);
            switch (typeOf(id)) {
            case 1: case 4: case 16: case 17: bytes += run("arinc_vhf", id); break;
            case 2: case 34: bytes += run("arinc_ndb", id); break;
            case 8: bytes += run("arinc_waypoint", id); break;
            default: break;
            }
        }
        return bytes;
    }

private:
    void prepare(const char* name, const char* sql) {
        db::PgResult res(PQprepare(mConn, name, db::parseNamedParams(sql).text.c_str(), 1, nullptr));
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(mConn));
    }
    std::size_t run(const char* name, int id) const { return benchsupport::runPreparedById(mConn, name, id); }
    PGconn* mConn;
};

void BM_WritePoint(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(writePoints());
}

void BM_WriterAgainstLibpq(benchmark::State& state) {
    static const LibpqPointRecords baseline;
    benchsupport::compareInOneRun(
        state, [] { return baseline.readAll(); }, [] { return writePoints(); }, "libpq_ms", "writer_ms", 2.0,
        "WritePoint with AddArincRecord took more than 2 times the bare libpq run of the same statements");
}

BENCHMARK(BM_WritePoint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriterAgainstLibpq)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
