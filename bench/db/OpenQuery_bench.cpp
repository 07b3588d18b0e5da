// The dataset layer against bare libpq on the same connection, each pair in one run. Run by hand
// against a server (PGHOST, PGPORT, PGUSER, PGDATABASE as for psql):
//   build/bench/db_bench --benchmark_repetitions=5
// Each pair reports its "ratio" beside its "limit":
// - opening a query of 100,000 rows and reading every field: at most 1.5 times libpq;
// - posting 10,000 new rows through a table: at most 1.5 times libpq's INSERT ... RETURNING;
// - reading a list of 20,000 rows with two lookup columns: at most 3 times the list without them,
//   each lookup column costing no more than the list's own columns (a scan of the lookup rows per
//   row made it 200 times).
#include "Database.h"
#include "Query.h"
#include "Table.h"

#include "RatioBench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr int kRows = 100000, kPosts = 10000, kListRows = 20000;
const char* const kSelect = "SELECT id, name, value, day, flag, code FROM bench_rows ORDER BY id";

db::TPSQLDatabase& connection() {
    static std::unique_ptr<db::TPSQLDatabase> database = [] {
        auto d = std::make_unique<db::TPSQLDatabase>();
        if (const char* name = std::getenv("PGDATABASE")) d->setDatabaseName(name);
        d->Open();
        d->execScript(
            "CREATE TEMP TABLE bench_rows AS SELECT g AS id, 'Пункт ' || g AS name, g * 0.25 AS value, "
            "DATE '2020-01-01' + g % 3000 AS day, g % 2 = 0 AS flag, lpad((g % 9999)::text, 4)::char(4) AS code "
            "FROM generate_series(1, " + std::to_string(kRows) + ") g; ANALYZE bench_rows;"
            "CREATE TEMP TABLE bench_post (id serial PRIMARY KEY, name varchar(64), value numeric, day date);"
            // A list whose rows name a kind (200 of them) and a region (5,000) by id.
            "CREATE TEMP TABLE bench_kind AS SELECT g AS id, 'Вид ' || g AS txt_name FROM generate_series(1, 200) g;"
            "CREATE TEMP TABLE bench_region AS SELECT g AS id, 'Район ' || g AS txt_name FROM generate_series(1, 5000) g;"
            "CREATE TEMP TABLE bench_list AS SELECT g AS id, 'Пункт ' || g AS txt_name, 1 + g % 200 AS kind, "
            "1 + g * 7 % 5000 AS region FROM generate_series(1, " + std::to_string(kListRows) + ") g; ANALYZE bench_list");
        return d;
    }();
    return *database;
}

std::size_t bareLoop() {
    db::PgResult res(PQexec(connection().handle(), kSelect));
    std::size_t bytes = 0;
    const int rows = PQntuples(res.get()), columns = PQnfields(res.get());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const std::string text(PQgetvalue(res.get(), r, c), std::size_t(PQgetlength(res.get(), r, c)));
            bytes += text.size();
        }
    return bytes;
}

// Opens the dataset and reads every field of every row, as a grid shows them.
std::size_t readEveryField(db::TDataSet& dataset) {
    dataset.Open();
    std::size_t bytes = 0;
    const int columns = dataset.FieldCount();
    for (; !dataset.Eof(); dataset.Next())
        for (int c = 0; c < columns; ++c) bytes += dataset.Fields(c).AsString().size();
    return bytes;
}

std::size_t datasetLoop() {
    db::TPSQLQuery q(&connection());
    q.setSql(kSelect);
    return readEveryField(q);
}

// Each posting loop starts from an empty table; the emptying is timed in both alike.
void emptyPostTable() { connection().execScript("TRUNCATE bench_post"); }

std::string postName(int row) { return "Пункт " + std::to_string(row); }
std::string postValue(int row) { return std::to_string(row) + ".25"; }
std::string postDay(int row) {
    const int day = 10 + row % 19;   // two digits, as the date texts need
    return "2024-01-" + std::to_string(day);
}

std::size_t bareInserts() {
    emptyPostTable();
    std::size_t ids = 0;
    for (int row = 1; row <= kPosts; ++row) {
        const std::string name = postName(row), value = postValue(row), day = postDay(row);
        const char* values[] = {name.c_str(), value.c_str(), day.c_str()};
        db::PgResult res(PQexecParams(connection().handle(),
                                      "INSERT INTO bench_post (name, value, day) VALUES ($1, $2, $3) RETURNING id, name, value, day",
                                      3, nullptr, values, nullptr, nullptr, 0));
        if (PQresultStatus(res.get()) != PGRES_TUPLES_OK) throw std::runtime_error(PQresultErrorMessage(res.get()));
        ids += std::size_t(PQntuples(res.get()));
    }
    return ids;
}

std::size_t datasetPosts() {
    emptyPostTable();
    db::TPSQLTable table;
    table.setDatabase(&connection());
    table.setTableName("bench_post");
    table.Open();
    for (int row = 1; row <= kPosts; ++row) {
        table.Append();
        table.FieldByName("name").setAsString(postName(row));
        table.FieldByName("value").setAsString(postValue(row));
        table.FieldByName("day").setAsString(postDay(row));
        table.Post();
    }
    return std::size_t(table.RecordCount());
}

// The lookup datasets stay open, as the data module keeps its lookup lists.
struct LookupLists {
    db::TPSQLQuery kinds{&connection()}, regions{&connection()};
    LookupLists() {
        kinds.setSql("SELECT id, txt_name FROM bench_kind");
        regions.setSql("SELECT id, txt_name FROM bench_region");
        kinds.Open();
        regions.Open();
    }
};

LookupLists& lookupLists() {
    static LookupLists lists;
    return lists;
}

std::size_t readList(bool withLookups) {
    db::TPSQLQuery list(&connection());
    list.setSql("SELECT id, txt_name, kind, region FROM bench_list ORDER BY id");
    for (const char* name : {"id", "txt_name", "kind", "region"}) list.addField(name);
    if (withLookups) {
        const std::pair<const char*, db::TDataSet*> lookups[] = {{"kind", &lookupLists().kinds}, {"region", &lookupLists().regions}};
        for (const auto& [key, dataset] : lookups) {
            db::TField& f = list.addField(std::string("_") + key, db::fkLookup, db::ftString);
            f.KeyFields = key;
            f.LookupDataSet = dataset;
            f.LookupKeyFields = "id";
            f.LookupResultField = "txt_name";
        }
    }
    return readEveryField(list);
}

// The table is made before any timing starts.
void BM_BareLibpq(benchmark::State& state) {
    connection();
    for (auto _ : state) benchmark::DoNotOptimize(bareLoop());
}

void BM_Dataset(benchmark::State& state) {
    connection();
    for (auto _ : state) benchmark::DoNotOptimize(datasetLoop());
}

// Both loops in each iteration, so that the ratio compares one run under the same conditions.
void BM_DatasetAgainstLibpq(benchmark::State& state) {
    connection();
    benchsupport::compareInOneRun(state, bareLoop, datasetLoop, "libpq_ms", "dataset_ms", 1.5,
                                  "the dataset took more than 1.5 times the bare libpq loop");
}

void BM_PostAgainstLibpq(benchmark::State& state) {
    connection();
    benchsupport::compareInOneRun(state, bareInserts, datasetPosts, "libpq_ms", "dataset_ms", 1.5,
                                  "posting through the dataset took more than 1.5 times bare libpq inserts");
}

void BM_LookupColumnsAgainstPlainList(benchmark::State& state) {
    lookupLists();
    benchsupport::compareInOneRun(
        state, [] { return readList(false); }, [] { return readList(true); }, "plain_ms", "lookups_ms", 3.0,
        "the list with two lookup columns took more than 3 times the list without them");
}

BENCHMARK(BM_BareLibpq)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dataset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetAgainstLibpq)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PostAgainstLibpq)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LookupColumnsAgainstPlainList)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
