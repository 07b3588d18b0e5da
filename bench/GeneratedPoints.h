#pragma once
// Generated significant points of every navaid type for the benchmarks that read them: a
// connection whose session tables, in place of the schema's, hold points 1 to `count`, each with
// its navaid row and its "$global" row; a reader bound to it; and the bare libpq baseline that
// prepares the reader's point and GUID statements once and, per id, runs both and takes every
// column. The database is found as psql finds it (PGHOST, PGPORT, PGUSER, PGDATABASE).

#include "uQveReader.h"

#include "Database.h"
#include "SqlParams.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace benchsupport {

// The reader's own statement texts, for the baseline.
struct ReaderProbe : TQveDbReader {
    std::string sql(TReaderQuery which) { return db::parseNamedParams(Query(which).SQL()).text; }
};

struct GeneratedPoints {
    explicit GeneratedPoints(int count) {
        if (const char* name = std::getenv("PGDATABASE")) database.setDatabaseName(name);
        database.Open();
        const std::string n = std::to_string(count);
        database.execScript(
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
        reader.SetDatabase(&database);
    }

    db::TPSQLDatabase database;
    ReaderProbe reader;
};

// Runs a prepared statement of one parameter with the id and answers the bytes of every column.
inline std::size_t runPreparedById(PGconn* conn, const char* name, int id) {
    const std::string text = std::to_string(id);
    const char* values[] = {text.c_str()};
    db::PgResult res(PQexecPrepared(conn, name, 1, values, nullptr, nullptr, 0));
    std::size_t bytes = 0;
    for (int row = 0; row < PQntuples(res.get()); ++row)
        for (int column = 0; column < PQnfields(res.get()); ++column)
            bytes += std::string(PQgetvalue(res.get(), row, column)).size();
    return bytes;
}

class LibpqPointReading {
public:
    explicit LibpqPointReading(GeneratedPoints& points) : mConn(points.database.handle()) {
        prepare("bench_point", points.reader.sql(rqPoint));
        prepare("bench_guid", points.reader.sql(rqGuid));
    }
    // Bytes read for the points 1 to `count`.
    std::size_t readAll(int count) const {
        std::size_t bytes = 0;
        for (int id = 1; id <= count; ++id) bytes += run("bench_point", id) + run("bench_guid", id);
        return bytes;
    }

private:
    void prepare(const char* name, const std::string& sql) {
        db::PgResult res(PQprepare(mConn, name, sql.c_str(), 1, nullptr));
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(mConn));
    }
    std::size_t run(const char* name, int id) const { return runPreparedById(mConn, name, id); }
    PGconn* mConn;
};

} // namespace benchsupport
