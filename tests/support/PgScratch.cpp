/*
 * Creates and drops PostgreSQL databases for tests through libpq. ensureTemplate loads the SQL
 * files once into a template, ScratchDb copies that template under a unique name, and its
 * destructor drops the copy. Administrative statements go over short-lived connections to
 * "postgres", and failures surface as exceptions with the server's message.
 */
#include "PgScratch.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {

// Doubling inner quotes keeps the name one identifier: a"b becomes "a""b".
std::string quoteIdent(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += (c == '"') ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The process id separates parallel processes, and the counter separates two calls that read the
// same clock tick.
std::string uniqueName(const std::string& prefix) {
    static std::atomic<int> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return prefix + std::to_string(getpid()) + "_" + std::to_string(ticks % 1000000007) + "_" +
           std::to_string(counter++);
}

} // namespace

bool clusterAvailable() { return std::getenv("PGHOST") != nullptr; }

PgConn connectTo(const std::string& name) {
    const char* keys[] = {"dbname", "client_encoding", nullptr};
    const char* values[] = {name.c_str(), "UTF8", nullptr};
    // The final 1 lets libpq expand dbname as a connection string. Host, port and user are not
    // given, so they come from the PG* environment variables.
    PgConn conn(PQconnectdbParams(keys, values, 1));
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error("connect to " + name + ": " + (conn ? PQerrorMessage(conn.get()) : "no memory"));
    PQsetNoticeProcessor(conn.get(), [](void*, const char*) {}, nullptr);
    return conn;
}

void execSql(PGconn* conn, const std::string& sql) {
    PGresult* res = PQexec(conn, sql.c_str());
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    // The text is copied before PQclear frees the result that owns it. PQclear accepts null, so a
    // missing result needs no branch of its own.
    std::string message = res ? PQresultErrorMessage(res) : PQerrorMessage(conn);
    PQclear(res);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw std::runtime_error(message);
}

std::string scalar(PGconn* conn, const std::string& sql) {
    PGresult* res = PQexec(conn, sql.c_str());
    if (!res || PQresultStatus(res) != PGRES_TUPLES_OK) {
        std::string message = res ? PQresultErrorMessage(res) : PQerrorMessage(conn);
        PQclear(res);
        throw std::runtime_error(message);
    }
    std::string value = (PQntuples(res) > 0 && !PQgetisnull(res, 0, 0)) ? PQgetvalue(res, 0, 0) : "";
    PQclear(res);
    return value;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ensureTemplate(const std::string& name, const std::vector<std::string>& sqlFiles) {
    PgConn admin = connectTo("postgres");
    // One process builds the template; the others wait on the lock and then find it.
    execSql(admin.get(), "SELECT pg_advisory_lock(hashtext(" + std::string("'") + name + "'))");
    const bool exists = scalar(admin.get(), "SELECT count(*) FROM pg_database WHERE datname = '" + name + "'") != "0";
    if (!exists) {
        // Loading happens under a temporary name and the rename comes last, so a database with the
        // final name is a complete one. A leftover from an interrupted build is dropped first.
        const std::string building = name + "_building";
        execSql(admin.get(), "DROP DATABASE IF EXISTS " + quoteIdent(building));
        execSql(admin.get(), "CREATE DATABASE " + quoteIdent(building));
        {
            // This connection has to close at the end of the block, because PostgreSQL refuses to
            // rename a database that has sessions.
            PgConn conn = connectTo(building);
            std::string script = "BEGIN;\n";
            for (const auto& file : sqlFiles) script += readFile(file) + "\n";
            script += "COMMIT;\n";
            execSql(conn.get(), script);
        }
        execSql(admin.get(), "ALTER DATABASE " + quoteIdent(building) + " RENAME TO " + quoteIdent(name));
    }
    execSql(admin.get(), "SELECT pg_advisory_unlock(hashtext('" + name + "'))");
}

ScratchDb::ScratchDb(const std::string& templateName) : mName(uniqueName("t_")) {
    PgConn admin = connectTo("postgres");
    execSql(admin.get(), "CREATE DATABASE " + quoteIdent(mName) + " TEMPLATE " + quoteIdent(templateName));
}

ScratchDb::~ScratchDb() {
    // The test's own connection closes first; FORCE then ends other sessions that would block the
    // drop. Exceptions stop here because a destructor must not throw.
    mConn.reset();
    try {
        PgConn admin = connectTo("postgres");
        execSql(admin.get(), "DROP DATABASE IF EXISTS " + quoteIdent(mName) + " WITH (FORCE)");
    } catch (...) {
        // A database left behind dies with the private cluster.
    }
}

PGconn* ScratchDb::conn() {
    if (!mConn) mConn = connectTo(mName);
    return mConn.get();
}

} // namespace testsupport
