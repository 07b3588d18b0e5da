// The whole AD 2 document (page 99) of an aerodrome with two runways (four directions with
// centre-line points, declared distances, stopways and light systems) and 50 obstacles (25 of the
// aerodrome, 25 of a runway direction, each in two states of three vertices), from LoadTemplate to
// SaveDocument, against a bare libpq baseline in the same run: the baseline sends the statements
// the page sent (recorded from one run of the page, with their parameters), reads every field of
// every row and writes the template's bytes to a file. Run by hand against a database with the
// demo data (PGHOST, PGPORT, PGUSER, PGDATABASE as for psql, e.g. one made by
// scripts/db create NAME --demo); the aerodrome is added in a transaction that is never committed:
//   build/bench/aip_bench --benchmark_repetitions=5
// The "ratio" counter is page time over baseline time; the target is at most 3.
#include "uAipPages.h"

#include "Database.h"
#include "Query.h"

#include "RatioBench.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One statement as the dataset layer sent it.
struct SentStatement {
    std::string sql;
    // Empty when the call passed no types; the replay then passes a null pointer again.
    std::vector<Oid> types;
    // An entry without a value is an SQL null, which is not the same as an empty string.
    std::vector<std::optional<std::string>> values;
    // Tells the replay which libpq call to use, so that the baseline sends a statement the way the
    // page sent it.
    bool prepared = false;
};

// The texts of prepared statements are kept at all times, but sent grows only while recording is
// on: a statement may be prepared long before the recorded run executes it.
struct Recorder {
    bool recording = false;
    std::map<std::string, std::pair<std::string, std::vector<Oid>>> prepared;   // name -> text, types
    std::vector<SentStatement> sent;
};
// One recorder serves the three libpq functions below and the baseline. As a local static it
// exists from the first call on, however early that comes.
Recorder& recorder() {
    static Recorder r;
    return r;
}

// The strings are copied because the caller's pointers need to last only for the duration of the
// call, while the recording is replayed much later.
std::vector<std::optional<std::string>> valuesOf(int count, const char* const* values) {
    std::vector<std::optional<std::string>> out;
    for (int i = 0; i < count; ++i) out.push_back(values[i] ? std::optional<std::string>(values[i]) : std::nullopt);
    return out;
}

template <class F>
F next(const char* name) {
    // RTLD_NEXT skips the definition in this program and finds the following one in load order,
    // that of libpq. An ordinary call by name would come back to the function here and never end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The dataset layer's calls into libpq pass through here, so that a run of the page can be
// recorded; each forwards to libpq unchanged.
extern "C" PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                                  const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                                  int resultFormat) {
    // Looked up on the first call only, so later calls pay little for the detour.
    static const auto real = next<decltype(&PQexecParams)>("PQexecParams");
    // Without types the range starts and ends at the null pointer and gives an empty list; nothing
    // is read through it.
    if (recorder().recording)
        recorder().sent.push_back({command, std::vector<Oid>(paramTypes, paramTypes + (paramTypes ? nParams : 0)),
                                   valuesOf(nParams, paramValues), false});
    return real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

extern "C" PGresult* PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams,
                               const Oid* paramTypes) {
    static const auto real = next<decltype(&PQprepare)>("PQprepare");
    // Stored whether or not recording is on. A name prepared again replaces its earlier text, so
    // the map holds what the name last stood for.
    recorder().prepared[stmtName] = {query, std::vector<Oid>(paramTypes, paramTypes + (paramTypes ? nParams : 0))};
    return real(conn, stmtName, query, nParams, paramTypes);
}

extern "C" PGresult* PQexecPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                                    const int* paramLengths, const int* paramFormats, int resultFormat) {
    static const auto real = next<decltype(&PQexecPrepared)>("PQexecPrepared");
    if (recorder().recording) {
        // Only the name arrives here, so text and types come from the matching PQprepare. at()
        // throws for a name that did not pass through it.
        const auto& [sql, types] = recorder().prepared.at(stmtName);
        // The text is recorded instead of the name, because the baseline prepares the statement
        // again under a name of its own.
        recorder().sent.push_back({sql, types, valuesOf(nParams, paramValues), true});
    }
    return real(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}

namespace {

// The aerodrome of the benchmark, in the demo database's code lists.
const char* const kAerodrome = R"SQL(
CREATE FUNCTION pg_temp.code(list text, code text) RETURNS integer LANGUAGE sql STABLE AS $$
    SELECT id FROM "CATALOG" WHERE trim(domain) = list AND trim(txt_code) = code AND valid <> 'N';
$$;
DO $$
DECLARE
    m integer := pg_temp.code('UOM_DIST_HORZ', 'M');
    e integer := pg_temp.code('UOM_ELEV', 'M');
    ad integer; r integer; d integer; l integer; o integer; s integer;
BEGIN
    INSERT INTO ad_hp (code_id, code_icao, txt_name, txt_name_alt, geo_lat, geo_long, val_elev, mode, valid)
        VALUES ('UXBN', 'UXBN', 'Бенчмарк', 'Benchmark', 555000, 380000, 150, 'W', 'Y') RETURNING id INTO ad;
    FOR i IN 1..2 LOOP
        INSERT INTO rwy (adhp, txt_desig, val_len_strip, val_wid_strip, uom_dim_strip, code_composition,
                         val_len_nominal, val_wid_nominal, mode)
            VALUES (ad, i || 'L/' || i || 'R', 3100, 60, m, pg_temp.code('CODE_COMPOSITION_SFC', 'CONC'), 3000, 45, 'W')
            RETURNING id INTO r;
        INSERT INTO rwy_geometry (rwy, seqnr, code_strength, txt_descr_strength)
            VALUES (r, 1, pg_temp.code('CODE_STRENGTH_SFC', 'PCN'), 'PCN 60/R/B/X/T');
        INSERT INTO rwy_cline_point (rwy, seqnr, geo_lat, geo_long, horz_dist, val_elev, uom_elev)
            VALUES (r, 2, 555000 + i, 380000, 1500, 151, e);
        FOR j IN 1..2 LOOP
            INSERT INTO rwy_direction (rwy, txt_desig, val_true_brg, val_mag_brg)
                VALUES (r, i || '-' || j, 90 + 180 * (j - 1), 79 + 180 * (j - 1)) RETURNING id INTO d;
            INSERT INTO rwy_cline_point (rwy, seqnr, rwydir, geo_lat, geo_long, horz_dist, val_elev, uom_elev)
                VALUES (r, 2 * j - 1, d, 555000 + i, 375000 + 9000 * (j - 1), 1500 * (2 - j), 150 + j, e);
            INSERT INTO rwy_direction_decl_dist (adhp, rwydir, code_type, val_dist, uom_dist, txt_rmk)
                SELECT ad, d, pg_temp.code('CODE_TYPE_DECL_DIST_RWY', t), 2900, m, 'днём'
                FROM unnest(ARRAY['TORA', 'TODA', 'ASDA', 'LDA']) t;
            INSERT INTO swy (adhp, rwydir, val_len, val_wid, uom_dim) VALUES (ad, d, 100, 45, m);
            INSERT INTO surface_lgt_sys (adhp, locate, code_psn_fato_rwy, txt_descr)
                VALUES (ad, d, pg_temp.code('CODE_PSN_RWY', 'EDGE'), 'огни ВПП') RETURNING id INTO l;
            INSERT INTO surface_lgt_group (light_sys, no_length, val_len_spacing, code_colour, code_intst)
                VALUES (l, 50, 60, pg_temp.code('CODE_COLOUR', 'W'), pg_temp.code('CODE_INTST_LGT', 'LIH'));
        END LOOP;
    END LOOP;
    FOR k IN 1..50 LOOP
        INSERT INTO obstacle (code_id, txt_name, code_type, mark_pattern, code_status, mark_first_color, txt_rmk)
            VALUES ('UXB' || k, 'Препятствие ' || k, pg_temp.code('CODE_TYPE_OBSTACLE', 'MAST'),
                    pg_temp.code('CODE_OBSTACLE_PATTERN', 'STRIPES'), pg_temp.code('CODE_CONSTR_STATUS', 'COMPLETED'),
                    pg_temp.code('CODE_COLOUR_MARKED', 'RED'), 'светоограждение')
            RETURNING id INTO o;
        FOR st IN 1..2 LOOP
            INSERT INTO constr_time (obstacle, seqnr, work_hr, val_hgt, uom_elev)
                VALUES (o, st, date '2015-01-01' + 365 * st, 100 + st, e) RETURNING id INTO s;
            INSERT INTO obstacle_vertex (obst_constr, seqnr, geo_lat, geo_long)
                SELECT s, v, 554700 + k, 373000 + v FROM generate_series(1, 3) v;
        END LOOP;
        IF k <= 25 THEN
            INSERT INTO obstacle_in (object, obstacle) VALUES (ad, o);
        ELSE
            INSERT INTO obstacle_dir (obstacle, rwydir) VALUES (o, d);
        END IF;
    END LOOP;
END $$;
)SQL";

// The database is declared first and so destroyed last, after the query and the page object that
// were given its address.
struct Bench {
    db::TPSQLDatabase database;
    db::TPSQLQuery aerodrome;
    TAirportAIP aip;
    fs::path folder;
};

// Built on first use and shared by both benchmarks, so the aerodrome is inserted once per process.
Bench& bench() {
    static std::unique_ptr<Bench> b = [] {
        auto r = std::make_unique<Bench>();
        if (const char* name = std::getenv("PGDATABASE")) r->database.setDatabaseName(name);
        r->database.Open();
        // The script leaves the transaction open, so its rows are visible on this connection only.
        // Whatever is to read the aerodrome, the baseline included, has to use this database
        // object.
        r->database.execScript(std::string("BEGIN;") + kAerodrome);
        r->folder = fs::temp_directory_path() / "aip-bench";
        fs::create_directories(r->folder);
        r->aip.SetDirectory(0, QORVELL_TEMPLATES);
        r->aip.SetDirectory(1, r->folder.string());
        r->aip.SetDatabase(&r->database);
        // A fixed date keeps the publication date the same from run to run.
        r->aip.SetPublicationDate(db::encodeDate(2026, 3, 1));
        // Each page is saved under the same name, so from the second one on there may be a file to
        // replace.
        r->aip.ReplaceWithoutAsking = true;
        r->aerodrome.setDatabase(&r->database);
        r->aerodrome.setSql("SELECT * FROM ad_hp WHERE code_icao = 'UXBN'");
        // Opened after the script, because the row it selects does not exist before. It stays open
        // and is handed to every FillDocument call.
        r->aerodrome.Open();
        return r;
    }();
    return *b;
}

// One complete page, from template to saved file. The number of lines is returned only to give the
// benchmark a value that depends on the work.
std::size_t makePage() {
    Bench& b = bench();
    // The page tag is checked only if the template loaded. Either failure throws with the page
    // object's own message, so a broken page is not timed as a fast one.
    if (!b.aip.LoadTemplate("AD2_99_D") || !b.aip.CheckPageTag(0)) throw std::runtime_error(b.aip.LastError);
    b.aip.FillDocument(&b.aerodrome);
    b.aip.SaveDocument(nullptr, "UXBN_AD2");
    return b.aip.TemplateLines.size();
}

// The statements of one page, sent again through bare libpq.
class Baseline {
public:
    // Makes one page with the recorder on and keeps what it sent. The list is cleared first, so
    // nothing from an earlier recording is replayed.
    Baseline() {
        recorder().sent.clear();
        recorder().recording = true;
        makePage();
        // Switched off before the baseline sends anything itself; its own statements pass through
        // the same functions and would be added to the list.
        recorder().recording = false;
        mStatements = recorder().sent;
        // The page's own connection, since no other one can see the uncommitted aerodrome.
        mConn = bench().database.handle();
        // What the page prepared once, the baseline prepares once too.
        for (auto& s : mStatements) {
            if (!s.prepared) continue;
            // A text already in the map keeps its name and is not prepared again. The number is
            // taken before the insertion, so three different texts get bench_1, bench_2 and
            // bench_3.
            auto [at, added] = mPrepared.emplace(s.sql, "bench_" + std::to_string(mPrepared.size() + 1));
            if (added) {
                // With a null type list the server works out the parameter types itself, as it did
                // for the page.
                db::PgResult res(PQprepare(mConn, at->second.c_str(), s.sql.c_str(), int(s.types.size()),
                                           s.types.empty() ? nullptr : s.types.data()));
                if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(mConn));
            }
        }
    }
    // Replays the statements in the order they were sent, repeats included, and adds up the bytes
    // so that the reading has a result.
    std::size_t run() const {
        std::size_t bytes = 0;
        for (const auto& s : mStatements) {
            std::vector<const char*> values;
            // These pointers refer to strings held in mStatements, which outlive the call; a null
            // pointer sends an SQL null.
            for (const auto& v : s.values) values.push_back(v ? v->c_str() : nullptr);
            // The lookup by text succeeds for each prepared statement, because the constructor
            // gave every such text a name. The final 0 asks for results as text.
            db::PgResult res(s.prepared ? PQexecPrepared(mConn, mPrepared.at(s.sql).c_str(), int(values.size()),
                                                         values.data(), nullptr, nullptr, 0)
                                        : PQexecParams(mConn, s.sql.c_str(), int(values.size()),
                                                       s.types.empty() ? nullptr : s.types.data(), values.data(),
                                                       nullptr, nullptr, 0));
            // A statement that returns no rows answers PGRES_COMMAND_OK, so both results are
            // accepted. Anything else stops the run, as a failed statement would make the baseline
            // look too fast.
            if (PQresultStatus(res.get()) != PGRES_TUPLES_OK && PQresultStatus(res.get()) != PGRES_COMMAND_OK)
                throw std::runtime_error(PQerrorMessage(mConn));
            for (int row = 0; row < PQntuples(res.get()); ++row)
                for (int column = 0; column < PQnfields(res.get()); ++column)
                    bytes += std::string(PQgetvalue(res.get(), row, column)).size();
        }
        // The template is read anew in each run, which puts the file reading into the baseline's
        // time as well. Binary mode keeps its bytes as they are.
        std::ifstream in(fs::path(QORVELL_TEMPLATES) / "AD2_99_D.rtf", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The unnamed stream closes at the end of this statement, so flushing the file falls
        // inside the measured time.
        std::ofstream(bench().folder / "baseline.rtf", std::ios::binary) << text;
        return bytes + text.size();
    }
    std::size_t statements() const { return mStatements.size(); }

private:
    // Every execution has its own entry, so a statement sent fifty times with different values is
    // replayed fifty times.
    std::vector<SentStatement> mStatements;
    std::map<std::string, std::string> mPrepared;   // text -> name
    // Borrowed from the shared Bench, which owns the connection; it is not closed here.
    PGconn* mConn = nullptr;
};

// Shows the time of the page by itself, with no baseline and no limit that could fail it.
void BM_WholeDocument(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(makePage());
}

void BM_WholeDocumentAgainstLibpq(benchmark::State& state) {
    // Recorded once per process, so further repetitions replay the same list. Being static also
    // lets the lambdas below use it without a capture.
    static const Baseline baseline;
    // Counts executions, not different texts, so it shows how many round trips a page makes.
    state.counters["statements"] = double(baseline.statements());
    // The limit applies to the summed times of all iterations. With 10 ms for the baseline, a page
    // of 25 ms has a ratio of 2.5 and passes, while one of 31 ms has 3.1 and fails.
    benchsupport::compareInOneRun(
        state, [] { return baseline.run(); }, [] { return makePage(); }, "libpq_ms", "page_ms", 3.0,
        "The whole AD 2 document took more than 3 times the bare libpq run of its statements");
}

// The iteration count is fixed at five, so the library does not choose one by running time and
// each repetition does the same amount of work.
BENCHMARK(BM_WholeDocument)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WholeDocumentAgainstLibpq)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
