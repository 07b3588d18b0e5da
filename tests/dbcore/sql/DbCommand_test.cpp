// The create command: scripts/db create NAME [--demo].

#include "Command.h"
#include "SchemaDb.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

using namespace schematest;
using testsupport::execSql;

namespace {

// No shell comes between, so quotes, semicolons and empty lists reach the script exactly as the
// tests write them.
CommandResult runDbCommand(const std::vector<std::string>& args) { return runCommand(QORVELL_DB_SCRIPT, args); }

// A database that the command makes, dropped again at the end of the test.
class CommandDb {
public:
    // Only the name is made here; the command under test creates the database. The process id
    // keeps test programs that run side by side on one cluster from using the same name.
    explicit CommandDb(const std::string& tag) : mName("qv_" + tag + "_" + std::to_string(getpid())) {}
    ~CommandDb() {
        // An exception leaving a destructor would end the whole test program, so a failed clean-up
        // is swallowed.
        try {
            testsupport::PgConn admin = testsupport::connectTo("postgres");
            // The connection goes to postgres because a database cannot be dropped from within
            // itself. IF EXISTS covers a test in which the command never got as far as creating
            // it, and FORCE ends connections that are still open.
            execSql(admin.get(), "DROP DATABASE IF EXISTS \"" + mName + "\" WITH (FORCE)");
        } catch (...) {
            // Left behind, it dies with the private cluster.
        }
    }
    const std::string& name() const { return mName; }

private:
    std::string mName;
};

class DbCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the bodies can rely on a
        // cluster.
        if (!testsupport::clusterAvailable()) GTEST_SKIP() << "no PostgreSQL cluster (run through scripts/test)";
    }
};

// Three runs with one name: without passwords, with them, and once more on the existing database.
// Only the middle one may succeed.
TEST_F(DbCommandTest, SecondCreateWithTheSameNameFailsAndLeavesTheFirstIntact) {
    CommandDb target("twice");
    // Without the demo data the roles' passwords must be given.
    const CommandResult unset = runDbCommand({"create", target.name()});
    EXPECT_NE(unset.status, 0);
    EXPECT_NE(unset.output.find("QORVELL_TESTCONNECT_PASSWORD"), std::string::npos) << unset.output;
    // The child process inherits the environment, which is how the passwords reach the script.
    // They stay set for the second create too, so that it can fail only because of the name, and
    // are removed afterwards to leave later tests unaffected.
    setenv("QORVELL_TESTCONNECT_PASSWORD", "Kp41xWh0Li34Wp5w", 1);
    setenv("QORVELL_ROLE_PASSWORD", "qve", 1);
    const CommandResult first = runDbCommand({"create", target.name()});
    ASSERT_EQ(first.status, 0) << first.output;
    {
        testsupport::PgConn conn = testsupport::connectTo(target.name());
        // A marker row: had the second create dropped or rebuilt the database, it would be gone.
        execSql(conn.get(), "INSERT INTO ad_hp (txt_name) VALUES ('KEEP ME')");
    }
    const CommandResult second = runDbCommand({"create", target.name()});
    unsetenv("QORVELL_TESTCONNECT_PASSWORD");
    unsetenv("QORVELL_ROLE_PASSWORD");
    EXPECT_NE(second.status, 0);
    // The text is checked along with the status, since a failure for some other reason would prove
    // nothing about the existing name.
    EXPECT_NE(second.output.find("already exists"), std::string::npos) << second.output;

    testsupport::PgConn conn = testsupport::connectTo(target.name());
    EXPECT_EQ(value(conn.get(), "SELECT txt_name FROM ad_hp"), "KEEP ME");
    EXPECT_EQ(value(conn.get(), "SELECT trim(txt_code) FROM \"CATALOG\" WHERE id = 0"), "6.8");
}

TEST_F(DbCommandTest, BadArgumentsAreRefused) {
    // In turn: no command, no name, an unknown option, an unknown command, a name whose quote
    // would close the quoted identifier and start a second statement, and a name of 64 characters,
    // one more than the 63 bytes PostgreSQL keeps of an identifier.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                  std::vector<std::string>{"create"},
                                                  std::vector<std::string>{"create", "x", "--other"},
                                                  std::vector<std::string>{"drop", "x"},
                                                  std::vector<std::string>{"create", "a\"; DROP DATABASE postgres; --"},
                                                  std::vector<std::string>{"create", std::string(64, 'x'), "--demo"}}) {
        const CommandResult r = runDbCommand(args);
        EXPECT_NE(r.status, 0) << r.output;
    }
    testsupport::PgConn admin = testsupport::connectTo("postgres");
    // The status alone does not tell whether the DROP hidden in the name was carried out, so the
    // server is asked.
    EXPECT_EQ(value(admin.get(), "SELECT count(*) FROM pg_database WHERE datname = 'postgres'"), "1");
}

TEST_F(DbCommandTest, DemoDataHoldEveryKindOfObject) {
    CommandDb target("demo");
    // With --demo the script takes the passwords of the two demo users from these variables. They
    // are removed before the assertion on the status, which would otherwise leave the test with
    // them still set.
    setenv("QORVELL_DEMO_ADMIN_PASSWORD", "admin-secret", 1);
    setenv("QORVELL_DEMO_OPERATOR_PASSWORD", "operator-secret", 1);
    const CommandResult made = runDbCommand({"create", target.name(), "--demo"});
    unsetenv("QORVELL_DEMO_ADMIN_PASSWORD");
    unsetenv("QORVELL_DEMO_OPERATOR_PASSWORD");
    ASSERT_EQ(made.status, 0) << made.output;
    testsupport::PgConn conn = testsupport::connectTo(target.name());
    PGconn* c = conn.get();

    // Passwords come from the settings, kept as salted hashes apart from the user list.
    EXPECT_EQ(column(c, "SELECT nickname || ':' || level || ':' || password FROM \"$register_user\" ORDER BY level DESC"),
              (std::vector<std::string>{"qveuser:3:********", "operator:0:********"}));
    EXPECT_TRUE(passwordIs(c, "qveuser", "admin-secret"));
    EXPECT_TRUE(passwordIs(c, "operator", "operator-secret"));
    // The crossed pair rules out that both users were given one password, or that the check
    // accepts whatever it is handed.
    EXPECT_FALSE(passwordIs(c, "operator", "admin-secret"));
    // Hashes in bcrypt form begin with $2; two users must give two of them.
    EXPECT_EQ(value(c, "SELECT count(*) FROM \"$user_secret\" WHERE hash LIKE '$2%'"), "2");

    // Significant points of every type, each navaid with its detail row.
    EXPECT_EQ(column(c, "SELECT DISTINCT point_type FROM significant_point ORDER BY 1"),
              (std::vector<std::string>{"1", "2", "4", "5", "8", "16", "17", "32", "34"}));
    EXPECT_EQ(value(c, "SELECT count(*) FROM vsign_point WHERE code_id IS NULL"), "0");
    // Airspaces of every outline kind.
    EXPECT_EQ(column(c, "SELECT DISTINCT trim(K.txt_code) FROM airspace A JOIN \"CATALOG\" K ON K.id = A.code_border_type "
                        "ORDER BY 1"),
              (std::vector<std::string>{"BORDER", "CIRCLE", "CORRIDOR"}));
    EXPECT_EQ(column(c, "SELECT DISTINCT trim(K.txt_code) FROM airspace_border_vertex V JOIN \"CATALOG\" K "
                        "ON K.id = V.code_type ORDER BY 1"),
              (std::vector<std::string>{"CWA", "FNT", "GRC"}));

    // Each of these tables must hold at least one row that is not marked 'N'. A null in valid does
    // not count either, as comparing null with <> is not true in SQL.
    const char* nonEmpty[] = {
        "vor", "ndb", "tacan", "designated_point", "dme", "mkr", "en_route_rte", "rte_seg", "rte_seg_use",
        "rte_seg_use_lvl", "airspace_circle_vertex", "airspace_corridor", "airspace_cline_vertex", "ad_hp", "rwy", "rwy_direction", "rwy_cline_point", "rwy_geometry", "rwy_direction_decl_dist",
        "surface_lgt_sys", "surface_lgt_group", "rwy_direction_als", "ils", "ils_gp", "ils_llz", "twy",
        "twy_cline_point", "apron", "gate_stand", "obstacle", "constr_time", "obstacle_vertex", "obstacle_in",
        "adhp_meteominimum", "sid", "star", "iap", "holding_procedure", "procedure_leg", "oca_och", "service",
        "frequency", "callsign_detail", "org_auth", "unit", "aircraft", "population"};
    for (const char* table : nonEmpty) {
        // Puts the table's name into the failure message, which would otherwise only show a count
        // of 0.
        SCOPED_TRACE(table);
        EXPECT_NE(value(c, std::string("SELECT count(*) FROM ") + table + " WHERE valid <> 'N'"), "0");
    }
    // Stricter than the loop above: exactly two aerodromes, and valid must be 'Y' itself rather
    // than merely something other than 'N'.
    EXPECT_EQ(value(c, "SELECT count(*) FROM ad_hp WHERE valid = 'Y'"), "2");
    // The state border that the FIR follows.
    EXPECT_NE(value(c, "SELECT count(*) FROM \"GEO_BORDER_USE\" U JOIN \"GEO_VERTEX\" V ON V.segment = U.segment "
                       "WHERE U.state = (SELECT border FROM airspace WHERE code_id = 'UXXX')"),
              "0");
    // A SID, a STAR, an approach and a holding, each with legs.
    EXPECT_EQ(value(c, "SELECT count(*) FROM (SELECT id FROM sid UNION ALL SELECT id FROM star UNION ALL "
                       "SELECT id FROM iap UNION ALL SELECT id FROM holding_procedure) P "
                       "WHERE NOT EXISTS (SELECT 1 FROM procedure_leg L WHERE L.route = P.id)"),
              "0");
    // The demo is loaded as the initial state: nothing in the journal.
    EXPECT_EQ(value(c, "SELECT count(*) FROM \"$operation_journal\""), "0");
}

} // namespace
