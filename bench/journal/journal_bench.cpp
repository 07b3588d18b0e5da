// Costs of the server-side journal, each against its baseline in the same run:
//  - journalled inserts, updates and deletes by a logged-in user against the same statements with the
//    journal triggers switched off (limit 2);
//  - the inserts of 8 logged-in sessions at once against those of one session: the throughput of the
//    8 is at least 5 times that of the one (on a machine of 8 cores or more);
//  - undo and redo of a step of 10,000 rows (inserts, updates, deletes) against the step's own
//    statements (limit 3 each).
//   build/bench/journal_bench      (with PGHOST, PGPORT, PGUSER of a server)

#include "RatioBench.h"
#include "SchemaDb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr int kStatements = 10000;
constexpr int kChunk = 500;
constexpr double kMaxJournalRatio = 2.0;
constexpr int kSessions = 8;
constexpr int kSessionInserts = 1000;
constexpr double kMinSessionsRatio = 5.0;
constexpr int kStepRows = 10000;
constexpr double kMaxStepRatio = 3.0;

enum Operation { opInsert, opUpdate, opDelete };
const char* const kOperationNames[] = {"insert", "update", "delete"};

// The statement of each operation on the vertices of airspace 1, by the vertex's seqnr ($1).
const char* statementOf(Operation op) {
    switch (op) {
    case opInsert:
        return "INSERT INTO airspace_border_vertex (space, seqnr, code_type, geo_lat, geo_long) "
               "VALUES (1, $1, 2, 553000, 373000)";
    case opUpdate: return "UPDATE airspace_border_vertex SET geo_lat = geo_lat + 1 WHERE seqnr = $1";
    case opDelete: return "DELETE FROM airspace_border_vertex WHERE seqnr = $1";
    }
    return "";
}

void switchJournal(PGconn* conn, bool on) {
    for (const char* trigger : {"asbv_insert", "asbv_delete", "asbv_update"})
        testsupport::execSql(conn, std::string("SELECT _switch_trigger('airspace_border_vertex', '") + trigger + "', " +
                                       (on ? "true" : "false") + ")");
}

// Vertices first .. first + count - 1, made without the journal, for updates and deletes to work on.
void makeVertices(PGconn* conn, int first, int count) {
    testsupport::execSql(conn, "CREATE INDEX IF NOT EXISTS bench_vertex_seqnr ON airspace_border_vertex (seqnr)");
    switchJournal(conn, false);
    testsupport::execSql(conn, "INSERT INTO airspace_border_vertex (space, seqnr, code_type, geo_lat, geo_long) "
                               "SELECT 1, s, 2, 553000, 373000 FROM generate_series(" + std::to_string(first) + ", " +
                               std::to_string(first + count - 1) + ") s");
    testsupport::execSql(conn, "ANALYZE airspace_border_vertex");
    switchJournal(conn, true);
}

// `count` single-row statements on seqnr first, first + 1 ..., each its own statement as the entry
// forms post them; answers the seconds they took.
double timeStatements(PGconn* conn, Operation op, int first, int count) {
    PGresult* prepared = PQprepare(conn, "journal_step", statementOf(op), 1, nullptr);
    const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    PQclear(prepared);
    if (!ok) throw std::runtime_error(PQerrorMessage(conn));
    const auto start = std::chrono::steady_clock::now();
    for (int i = first; i < first + count; ++i) {
        const std::string seqnr = std::to_string(i);
        const char* values[] = {seqnr.c_str()};
        PGresult* res = PQexecPrepared(conn, "journal_step", 1, values, nullptr, nullptr, 0);
        const bool done = PQresultStatus(res) == PGRES_COMMAND_OK && std::string(PQcmdTuples(res)) == "1";
        PQclear(res);
        if (!done) throw std::runtime_error(std::string("statement failed: ") + PQerrorMessage(conn));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    testsupport::execSql(conn, "DEALLOCATE journal_step");
    return seconds;
}

double secondsOf(PGconn* conn, const std::string& sql) {
    const auto start = std::chrono::steady_clock::now();
    testsupport::execSql(conn, sql);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(benchmark::State& state, double ratio, double limit, bool holds, const std::string& what) {
    state.counters["ratio"] = ratio;
    state.counters["limit"] = limit;
    if (!holds) benchsupport::failWithCounters(state, what);
}

bool clusterOrSkip(benchmark::State& state) {
    if (testsupport::clusterAvailable()) return true;
    state.SkipWithError("no PGHOST: start a server with scripts/pgcluster");
    return false;
}

// Journalled statements against the same statements with the journal triggers off, in alternating
// chunks so that a change in the machine's load meets both alike; the median of the chunks' ratios
// is reported beside the ratio of the totals.
void BM_JournalOverhead(benchmark::State& state) {
    if (!clusterOrSkip(state)) return;
    const auto op = Operation(state.range(0));
    state.SetLabel(kOperationNames[op]);
    testsupport::ScratchDb db(schematest::schemaTemplate());
    schematest::loginUser(db.conn(), "bench");
    if (op != opInsert) makeVertices(db.conn(), 0, 2 * kStatements);  // deletes take two halves
    double journalled = 0, plain = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        // Inserts and updates go over the same vertices twice; deletes take two halves.
        for (int first = 0; first < kStatements; first += kChunk) {
            switchJournal(db.conn(), false);
            const double p = timeStatements(db.conn(), op, op == opInsert ? first + kStatements : first, kChunk);
            switchJournal(db.conn(), true);
            const double j = timeStatements(db.conn(), op, op == opDelete ? first + kStatements : first, kChunk);
            plain += p;
            journalled += j;
            ratios.push_back(j / p);
        }
        state.SetIterationTime(journalled);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["journalled_s"] = journalled;
    state.counters["plain_s"] = plain;
    state.counters["median_chunk_ratio"] = ratios[ratios.size() / 2];
    if (schematest::value(db.conn(), "SELECT count(*) FROM \"$operation_journal\" WHERE operation IN ('C','U','D')") !=
        std::to_string(kStatements))
        state.SkipWithError("the journalled statements did not write one journal row each");
    else
        report(state, journalled / plain, kMaxJournalRatio, journalled <= kMaxJournalRatio * plain, "journal overhead");
}
BENCHMARK(BM_JournalOverhead)->DenseRange(opInsert, opDelete)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One session's journalled inserts against 8 sessions' at once, each session logged in as a user of
// its own; ratio: the throughput of the 8 over that of the one.
void BM_ConcurrentSessions(benchmark::State& state) {
    if (!clusterOrSkip(state)) return;
    testsupport::ScratchDb db(schematest::schemaTemplate());
    std::vector<testsupport::PgConn> sessions;
    for (int i = 0; i < kSessions; ++i) {
        sessions.push_back(testsupport::connectTo(db.name()));
        schematest::loginUser(sessions.back().get(), "bench" + std::to_string(i));
    }
    int next = 0;
    double one = 0, eight = 0;
    for (auto _ : state) {
        one += timeStatements(sessions[0].get(), opInsert, next, kSessionInserts);
        next += kSessionInserts;
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int i = 0; i < kSessions; ++i)
            threads.emplace_back([&, i, first = next + i * kSessionInserts] {
                timeStatements(sessions[std::size_t(i)].get(), opInsert, first, kSessionInserts);
            });
        for (auto& t : threads) t.join();
        eight += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        next += kSessions * kSessionInserts;
        state.SetIterationTime(eight);
    }
    const double speedup = kSessions * one / eight;
    state.counters["one_session_s"] = one;
    state.counters["eight_sessions_s"] = eight;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    report(state, speedup, kMinSessionsRatio, speedup >= kMinSessionsRatio, "8 sessions' throughput over one's (at least)");
}
BENCHMARK(BM_ConcurrentSessions)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A step of 10,000 single-row statements in one transaction, then its undo and its redo; ratio: the
// slower of undo and redo over the step.
void BM_UndoRedoStep(benchmark::State& state) {
    if (!clusterOrSkip(state)) return;
    const auto op = Operation(state.range(0));
    state.SetLabel(kOperationNames[op]);
    testsupport::ScratchDb db(schematest::schemaTemplate());
    const std::string sub = schematest::loginUser(db.conn(), "bench");
    if (op != opInsert) makeVertices(db.conn(), 0, kStepRows);
    double step = 0, undo = 0, redo = 0;
    for (auto _ : state) {
        testsupport::execSql(db.conn(), "BEGIN");
        step += timeStatements(db.conn(), op, 0, kStepRows);
        step += secondsOf(db.conn(), "COMMIT");
        undo += secondsOf(db.conn(), "SELECT undo(" + sub + ")");
        redo += secondsOf(db.conn(), "SELECT redo(" + sub + ")");
        state.SetIterationTime(step + undo + redo);
    }
    state.counters["step_s"] = step;
    state.counters["undo_s"] = undo;
    state.counters["redo_s"] = redo;
    state.counters["undo_ratio"] = undo / step;
    state.counters["redo_ratio"] = redo / step;
    const double slower = std::max(undo, redo);
    report(state, slower / step, kMaxStepRatio, slower <= kMaxStepRatio * step, "undo or redo of a step");
}
BENCHMARK(BM_UndoRedoStep)->DenseRange(opInsert, opDelete)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
