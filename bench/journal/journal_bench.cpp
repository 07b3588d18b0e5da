// 10,000 journalled inserts by a logged-in user against the same inserts with the journal triggers
// switched off, in one run; the journal may cost at most three times the plain inserts.
//   build/bench/journal_bench      (with PGHOST, PGPORT, PGUSER of a server)

#include "SchemaDb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kInserts = 10000;
constexpr int kChunk = 500;
constexpr double kMaxRatio = 3.0;

void switchJournal(PGconn* conn, bool on) {
    for (const char* trigger : {"asbv_insert", "asbv_delete", "asbv_update"})
        testsupport::execSql(conn, std::string("SELECT _switch_trigger('airspace_border_vertex', '") + trigger + "', " +
                                       (on ? "true" : "false") + ")");
}

// Seconds for `count` single-row inserts, each its own statement as the entry forms post them.
double timeInserts(PGconn* conn, int first, int count) {
    const char* sql = "INSERT INTO airspace_border_vertex (space, seqnr, code_type, geo_lat, geo_long) "
                      "VALUES (1, $1, 2, 553000, 373000)";
    PGresult* prepared = PQprepare(conn, "vertex", sql, 1, nullptr);
    const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    PQclear(prepared);
    if (!ok) throw std::runtime_error(PQerrorMessage(conn));
    const auto start = std::chrono::steady_clock::now();
    for (int i = first; i < first + count; ++i) {
        const std::string seqnr = std::to_string(i);
        const char* values[] = {seqnr.c_str()};
        PGresult* res = PQexecPrepared(conn, "vertex", 1, values, nullptr, nullptr, 0);
        const bool done = PQresultStatus(res) == PGRES_COMMAND_OK;
        PQclear(res);
        if (!done) throw std::runtime_error(PQerrorMessage(conn));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    testsupport::execSql(conn, "DEALLOCATE vertex");
    return seconds;
}

void BM_JournalOverhead(benchmark::State& state) {
    if (!testsupport::clusterAvailable()) {
        state.SkipWithError("no PGHOST: start a server with scripts/pgcluster");
        return;
    }
    testsupport::ScratchDb db(schematest::schemaTemplate());
    schematest::loginUser(db.conn(), "bench");
    double journalled = 0, plain = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        // Both kinds in alternating chunks, so that a change in the machine's load meets both alike;
        // the median of the chunks' ratios is reported beside the ratio of the totals.
        for (int first = 0; first < kInserts; first += kChunk) {
            switchJournal(db.conn(), false);
            const double p = timeInserts(db.conn(), first, kChunk);
            switchJournal(db.conn(), true);
            const double j = timeInserts(db.conn(), first, kChunk);
            plain += p;
            journalled += j;
            ratios.push_back(j / p);
        }
        state.SetIterationTime(journalled);
    }
    std::sort(ratios.begin(), ratios.end());
    const double ratio = journalled / plain;
    state.counters["journalled_s"] = journalled;
    state.counters["plain_s"] = plain;
    state.counters["ratio"] = ratio;
    state.counters["median_chunk_ratio"] = ratios[ratios.size() / 2];
    if (schematest::value(db.conn(), "SELECT count(*) FROM \"$operation_journal\"") == "0")
        state.SkipWithError("the journalled inserts wrote no journal rows");
    else if (ratio > kMaxRatio)
        state.SkipWithError(("journal overhead " + std::to_string(ratio) + " exceeds 3").c_str());
}
BENCHMARK(BM_JournalOverhead)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
