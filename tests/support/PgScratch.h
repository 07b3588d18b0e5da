#pragma once
// Scratch databases on the private test cluster that scripts/test starts (PGHOST, PGPORT, PGUSER).

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct PgConnFree { void operator()(PGconn* c) const noexcept { PQfinish(c); } };
using PgConn = std::unique_ptr<PGconn, PgConnFree>;

// Opens a connection to database `name` with the cluster's environment; throws with the server's text.
PgConn connectTo(const std::string& name);

// Runs SQL (several statements allowed) and throws with the server's text on failure.
void execSql(PGconn* conn, const std::string& sql);

// The first column of the first row as text ("" for NULL or no row).
std::string scalar(PGconn* conn, const std::string& sql);

// Creates the template database `name` once per cluster from the given SQL files, guarded against
// test processes running side by side. Files are run in order in one transaction.
void ensureTemplate(const std::string& name, const std::vector<std::string>& sqlFiles);

// A database of its own for one test, made from a template and dropped again at the end.
class ScratchDb {
public:
    explicit ScratchDb(const std::string& templateName = "template1");
    ~ScratchDb();
    ScratchDb(const ScratchDb&) = delete;
    ScratchDb& operator=(const ScratchDb&) = delete;

    const std::string& name() const { return mName; }
    PGconn* conn();                         // a connection kept open for the test's own checks

private:
    std::string mName;
    PgConn mConn;
};

// True when the cluster's environment is set; database tests skip without it.
bool clusterAvailable();

std::string readFile(const std::string& path);

} // namespace testsupport
