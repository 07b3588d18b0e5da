// The upgrade of a database made by the schema before the server checked logins, levels and the
// journal (the files of the commit below, read from the repository): users, passwords, the journal
// with its undo and redo and the data stay, and the schema then equals a freshly built one.

#include "Command.h"
#include "SchemaDb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace schematest;
using testsupport::execSql;

namespace {

// The abbreviated hash must resolve in the repository named by QORVELL_SOURCE_DIR. In a clone that
// does not hold the commit, git show fails and SetUp skips the test instead of failing it.
constexpr const char* kOldSchemaCommit = "f03b165";
// Names relative to dbcore/sql at that commit. SetUp hands the files to the template builder in
// this order, so a file that needs objects of another has to stand after it.
const std::vector<std::string> kOldFiles = {"00_roles.sql", "01_schema.sql", "02_views.sql", "03_system.sql",
                                            "04_catalog.sql", "05_journal.sql", "06_grants.sql"};

// $1 is the point's name, and RETURNING id lets value() hand back the key of the new row. The
// coordinates are packed as degrees, minutes and seconds: 553000 is 55°30'00".
const std::string kInsertPoint =
    "INSERT INTO significant_point (point_type, txt_name, geo_lat, geo_long) VALUES (8, $1, 553000, 373000) RETURNING id";

// The schema as the catalogue describes it, one line per object, without names the server made up.
std::vector<std::string> schemaDescription(PGconn* conn) {
    // ORDER BY 1 makes two descriptions comparable element by element. The coalesce calls matter
    // because joining a NULL with || would turn the whole line into NULL, for instance for a
    // function without settings or a policy without a check. concat_ws skips NULLs, so a missing
    // right just drops its letter. Function bodies enter as md5 digests, so a difference in
    // spacing inside a body counts as a difference too.
    return column(conn, R"(
        SELECT 'column ' || table_schema || '.' || table_name || ' ' ||
               string_agg(column_name || ':' || data_type, ',' ORDER BY ordinal_position)
        FROM information_schema.columns WHERE table_schema IN ('public', 'backup') GROUP BY table_schema, table_name
        UNION ALL
        SELECT 'function ' || P.proname || '(' || pg_get_function_identity_arguments(P.oid) || ') ' ||
               md5(P.prosrc) || ' ' || P.prosecdef || ' ' || coalesce(array_to_string(P.proconfig, ','), '')
        FROM pg_proc P WHERE P.pronamespace = 'public'::regnamespace
        UNION ALL
        SELECT 'index ' || regexp_replace(indexdef, 'INDEX \S+ ON', 'INDEX ON')
        FROM pg_indexes WHERE schemaname IN ('public', 'backup')
        UNION ALL
        SELECT 'trigger ' || tgrelid::regclass || ' ' || tgname || ' ' || tgenabled::text || ' ' || tgfoid::regproc
        FROM pg_trigger WHERE NOT tgisinternal
        UNION ALL
        SELECT 'policy ' || schemaname || '.' || tablename || ' ' || policyname || ' ' || cmd || ' ' ||
               coalesce(qual, '') || ' ' || coalesce(with_check, '')
        FROM pg_policies
        UNION ALL
        SELECT 'right ' || C.oid::regclass || ' ' || r.rolname || ' ' ||
               concat_ws(',', CASE WHEN has_table_privilege(r.rolname, C.oid, 'SELECT') THEN 'S' END,
                              CASE WHEN has_table_privilege(r.rolname, C.oid, 'INSERT') THEN 'I' END,
                              CASE WHEN has_table_privilege(r.rolname, C.oid, 'UPDATE') THEN 'U' END,
                              CASE WHEN has_table_privilege(r.rolname, C.oid, 'DELETE') THEN 'D' END,
                              CASE WHEN C.relrowsecurity THEN 'rls' END)
        FROM pg_class C CROSS JOIN (VALUES ('qve'), ('testconnect')) AS r (rolname)
        WHERE C.relnamespace IN ('public'::regnamespace, 'backup'::regnamespace) AND C.relkind IN ('r', 'v')
        UNION ALL
        SELECT 'column right ' || attname || ' ' || has_column_privilege('qve', '"$register_user"', attname, 'UPDATE')
        FROM pg_attribute WHERE attrelid = '"$register_user"'::regclass AND attnum > 0 AND NOT attisdropped
        ORDER BY 1)");
}

// Holds a second database, built from the older files, beside the one the base class provides
// through db(). The test upgrades the second and compares it with the first.
class UpgradeTest : public SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // A skip in the base SetUp ends that function alone, so it has to be asked for here before
        // more work is done.
        if (IsSkipped()) return;
        const char* source = std::getenv("QORVELL_SOURCE_DIR");
        if (!source) GTEST_SKIP() << "no QORVELL_SOURCE_DIR (run through scripts/test)";
        mSource = source;
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        mOldDir = std::filesystem::temp_directory_path() / ("qorvell_old_schema_" + std::to_string(getpid()));
        std::filesystem::create_directories(mOldDir);
        std::vector<std::string> files;
        for (const std::string& file : kOldFiles) {
            const CommandResult shown =
                runCommand("git", {"-C", mSource, "show", std::string(kOldSchemaCommit) + ":dbcore/sql/" + file});
            if (shown.status != 0) GTEST_SKIP() << "the repository does not hold the older schema: " << shown.output;
            // The stream is a temporary, destroyed at the end of this statement, so the text is
            // flushed and the file closed before the template builder reads it.
            std::ofstream((mOldDir / file).string()) << shown.output;
            files.push_back((mOldDir / file).string());
        }
        testsupport::ensureTemplate("qorvell_old_schema_tpl", files);
        mOld = std::make_unique<testsupport::ScratchDb>("qorvell_old_schema_tpl");
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp as well. Then mOld may be null, which
        // reset() accepts, and mOldDir may still be empty, hence the check before removal.
        mOld.reset();
        if (!mOldDir.empty()) std::filesystem::remove_all(mOldDir);
    }
    // The connection belongs to mOld, so the pointer must not be used after TearDown.
    PGconn* old() { return mOld->conn(); }

    std::string mSource;
    std::filesystem::path mOldDir;
    std::unique_ptr<testsupport::ScratchDb> mOld;
};

TEST_F(UpgradeTest, KeepsUsersJournalAndDataAndGivesTheCurrentSchema) {
    // Work done under the older program: two users, a step undone, one still to undo, and a login
    // that names its user.
    execSql(old(), "INSERT INTO \"$register_user\" (nickname, username, password, level, active) VALUES "
                   "('admin', 'Администратор', md5('root'), 3, 'Y'), ('operator', 'Оператор', md5('730629'), 0, 'Y')");
    // The backend pid ties this connection to the operator, so the changes below are made under
    // that user's subsession. The returned number is what undo and redo take as their argument,
    // before and after the upgrade.
    const std::string sub = value(old(), "UPDATE \"$register_user\" SET session = pg_backend_pid(), "
                                         "subsession = nextval('s_qvesession') WHERE nickname = 'operator' "
                                         "RETURNING subsession");
    const std::string id = value(old(), kInsertPoint, {"ALPHA"});
    execSql(old(), "UPDATE significant_point SET txt_name = 'BRAVO' WHERE id = " + id);
    execSql(old(), "UPDATE significant_point SET txt_name = 'CHARLIE' WHERE id = " + id);
    // Three steps were made: the insert and two updates. Undoing the change to CHARLIE leaves two
    // to undo, which agrees with the returned 2, and the name is BRAVO again.
    ASSERT_EQ(value(old(), "SELECT undo($1)", {sub}), "2");
    // Both values are read before the upgrade, as the counter is looked up in another table
    // afterwards: the checks below sum the changes in $table_counter and expect this lastID.
    const std::string counter = value(old(), "SELECT \"lastID\" FROM \"$table_info\" WHERE name = 'significant_point'");
    const std::string journal = value(old(), "SELECT count(*) FROM \"$operation_journal\"");

    // -X keeps a personal psqlrc out of the run. ON_ERROR_STOP makes psql end with a non-zero
    // status at the first failing statement, and --single-transaction then leaves the database as
    // it was before the script.
    const CommandResult upgraded =
        runCommand("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "--single-transaction", "-d", mOld->name(), "-f",
                            mSource + "/dbcore/sql/upgrade/v6.8_server_sessions.sql"});
    ASSERT_EQ(upgraded.status, 0) << upgraded.output;
    EXPECT_EQ(schemaDescription(old()), schemaDescription(db()));

    EXPECT_EQ(value(old(), "SELECT count(*) FROM \"$operation_journal\""), journal);
    EXPECT_EQ(value(old(), "SELECT txt_name FROM significant_point WHERE id = " + id), "BRAVO");
    EXPECT_EQ(value(old(), "SELECT sum(changes) FROM \"$table_counter\" C JOIN \"$table_info\" T ON T.id = C.table_id "
                           "WHERE T.name = 'significant_point'"),
              counter);
    // The digests left the user list; the old passwords log in once and are hashed with a salt then.
    EXPECT_EQ(column(old(), "SELECT DISTINCT password FROM \"$register_user\""), (std::vector<std::string>{"********"}));
    // The calls below go through a connection of the role qve, while old() reads the tables
    // directly. Login, redo and undo have to share this one connection, because the login belongs
    // to it.
    testsupport::PgConn user = connectAs(mOld->name(), "qve");
    ASSERT_EQ(value(user.get(), "SELECT code FROM qve_login('operator', '730629', false)"), "0");
    // Bcrypt hashes start with $2. This is checked after the login, since the login is what
    // replaces the carried-over digest.
    EXPECT_EQ(value(old(), "SELECT hash LIKE '$2%' FROM \"$user_secret\" S JOIN \"$register_user\" U "
                           "ON U.id = S.user_id WHERE U.nickname = 'operator'"),
              "t");
    // The admin has not logged in since the upgrade, so this covers a password still in its
    // carried-over form.
    EXPECT_TRUE(passwordIs(old(), "admin", "root"));
    // The older subsession goes on: its undone step is redone, then both steps are undone.
    EXPECT_EQ(value(user.get(), "SELECT redo($1)", {sub}), "0");
    EXPECT_EQ(value(old(), "SELECT txt_name FROM significant_point WHERE id = " + id), "CHARLIE");
    EXPECT_EQ(value(user.get(), "SELECT undo($1)", {sub}), "2");
    EXPECT_EQ(value(user.get(), "SELECT undo($1)", {sub}), "1");
    EXPECT_EQ(value(old(), "SELECT txt_name FROM significant_point WHERE id = " + id), "ALPHA");
}

} // namespace
