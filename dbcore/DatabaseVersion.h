#pragma once
// Whether the database fits the program's version, and the upgrade of an older database through the
// scripts of the folder "Setup.Qve" beside the host program, run by psql.

#include "Database.h"
#include "Query.h"

#include <cstdint>
#include <string>
#include <vector>

// "6.8" -> 68: the trimmed text without its first '.', as an integer; 0 when that is no number.
int DatabaseVersionOf(const std::string& text);

// 0: the database is not usable by this program, 1: usable. Asks to upgrade an outdated database or
// one without the current sub-version, and reports the outcome; the query must be bound to the open
// connection. Message boxes carry `caption`.
int CheckDatabaseVersion(db::TPSQLQuery& query, const std::string& databaseName, const std::string& caption,
                         const std::string& hostFolder);

// Outcomes of UpgradeDatabase.
enum TUpgradeResult : int {
    urUpgraded = 0,        // every script ran, the version is recorded
    urNoPsql = 1,          // psql not found
    urNoScript = 2,        // no upgrade script chosen
    urScriptFailed = 3,    // a script failed; the version was left as it was
};

struct UpgradeOutcome {
    TUpgradeResult result = urNoScript;
    std::string failedScript;   // for urScriptFailed: the script and what psql said
    std::string psqlOutput;
};

// Runs the upgrade scripts on the database of `connection` with psql: the sub-version script of
// `scriptVersion` (671 -> upgrate_v6.7.1.sql), or with 0 the version scripts of "Setup.Qve/upgrate"
// that lead from at least `databaseVersion` to at most `targetVersion`. Each script runs in one
// transaction and stops at its first error; only when all succeeded are the role rights set again and
// the target version written into "CATALOG". The connection is closed while psql runs and opened again.
UpgradeOutcome UpgradeDatabase(db::TPSQLDatabase& connection, const std::string& hostFolder,
                               std::uint8_t databaseVersion, int scriptVersion, std::uint8_t targetVersion);

// The version scripts of `folder` for that step, sorted by name (so by version).
std::vector<std::string> ChooseVersionScripts(const std::string& folder, int databaseVersion, int targetVersion);

// The PostgreSQL command-line client: on the search path, else the newest server installation's; ""
// when there is none.
std::string FindPsql();
