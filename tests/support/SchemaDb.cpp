/*
 * Builds the schema template from the numbered SQL files and gives each test a copy of it. The
 * query helpers form a chain: value() takes the first row of column(), which runs the statement
 * through run() with bound text parameters. loginUser and passwordIs rest on those helpers, so
 * they work on whatever connection the caller passes, and a login stays tied to that connection.
 */
#include "SchemaDb.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace schematest {

std::vector<std::string> schemaFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(QORVELL_SQL_DIR)) {
        const std::string name = entry.path().filename().string();
        // A leading digit marks a build file, so demo.sql is left out. The cast is needed because
        // isdigit is undefined for negative char values, such as bytes of a non-ASCII name.
        if (entry.is_regular_file() && !name.empty() && std::isdigit(static_cast<unsigned char>(name[0])) &&
            entry.path().extension() == ".sql")
            files.push_back(entry.path().string());
    }
    // Directory order is unspecified, so sorting sets the build order. It compares text: "10"
    // would come before "2", so the numbers need equal width.
    std::sort(files.begin(), files.end());
    return files;
}

const std::string& schemaTemplate() {
    static const std::string name = [] {
        const std::string tpl = "qorvell_schema_tpl";
        testsupport::ensureTemplate(tpl, schemaFiles());
        return tpl;
    }();
    return name;
}

namespace {

testsupport::PgConn connectWith(const std::vector<std::pair<std::string, std::string>>& settings) {
    // The arrays borrow pointers into settings, which outlives the connect call; libpq finds their
    // end by the closing null entries.
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : settings) {
        keys.push_back(k.c_str());
        values.push_back(v.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    testsupport::PgConn conn(PQconnectdbParams(keys.data(), values.data(), 1));
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(conn ? PQerrorMessage(conn.get()) : "no memory");
    PQsetNoticeProcessor(conn.get(), [](void*, const char*) {}, nullptr);
    return conn;
}

struct ResultFree { void operator()(PGresult* r) const noexcept { PQclear(r); } };
using Result = std::unique_ptr<PGresult, ResultFree>;

Result run(PGconn* conn, const std::string& sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p.c_str());
    // PQexecParams takes a single statement, unlike execSql. Null parameter types let the server
    // infer them, hence casts such as $2::integer where text goes into a number.
    Result res(PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    const ExecStatusType st = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)
        throw std::runtime_error(res ? PQresultErrorMessage(res.get()) : PQerrorMessage(conn));
    return res;
}

} // namespace

testsupport::PgConn connectAs(const std::string& database, const std::string& role) {
    return connectWith({{"dbname", database}, {"user", role}, {"client_encoding", "UTF8"}});
}

std::vector<std::string> column(PGconn* conn, const std::string& sql, const std::vector<std::string>& params) {
    Result res = run(conn, sql, params);
    std::vector<std::string> out;
    for (int i = 0; i < PQntuples(res.get()); ++i)
        out.push_back(PQgetisnull(res.get(), i, 0) ? "" : PQgetvalue(res.get(), i, 0));
    return out;
}

std::string value(PGconn* conn, const std::string& sql, const std::vector<std::string>& params) {
    const auto rows = column(conn, sql, params);
    return rows.empty() ? "" : rows.front();
}

std::string loginUser(PGconn* conn, const std::string& nickname, int level) {
    // A user already registered keeps his stored level; the level argument then has no effect.
    if (value(conn, "SELECT count(*) FROM \"$register_user\" WHERE nickname = $1", {nickname}) == "0")
        column(conn,
               "INSERT INTO \"$register_user\" (nickname, username, password, level, active) "
               "VALUES ($1, $1, md5('secret'), $2::integer, 'Y')",
               {nickname, std::to_string(level)});
    // Code and subsession arrive joined: "0:17" means success and returns "17". The prefix test at
    // position 0 rejects "10:17", and a null part makes the whole value null, which reads as ""
    // and is refused.
    const auto row = column(conn, "SELECT code || ':' || subsession FROM public.qve_login($1, 'secret', false)", {nickname});
    if (row.empty() || row.front().rfind("0:", 0) != 0)
        throw std::runtime_error("login of " + nickname + " refused: " + (row.empty() ? "" : row.front()));
    return row.front().substr(2);
}

bool passwordIs(PGconn* conn, const std::string& nickname, const std::string& password) {
    // PostgreSQL sends true as "t". An unknown user gives no row, so the answer is false.
    return value(conn,
                 "SELECT public._password_matches(S.hash, $2) FROM \"$user_secret\" S "
                 "JOIN \"$register_user\" U ON U.id = S.user_id WHERE U.nickname = $1",
                 {nickname, password}) == "t";
}

void SchemaDbTest::SetUp() {
    // After a skip mDb stays null, so a derived SetUp has to check IsSkipped() before it calls
    // db() or dbName().
    if (!testsupport::clusterAvailable()) GTEST_SKIP() << "no PostgreSQL cluster (run through scripts/test)";
    mDb = std::make_unique<testsupport::ScratchDb>(schemaTemplate());
}

} // namespace schematest
