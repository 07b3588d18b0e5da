// The login roles: what the test role may read, and the trigger switch for the users' role.

#include "SchemaDb.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace schematest;
using testsupport::execSql;

namespace {

// Opens connections under different login roles and checks what each may do by running SQL and
// looking at the outcome. "testconnect" may read the user list view and is refused the other
// statements tried here, while "qve" changes data, is journalled and turns triggers on and off
// through functions instead of ALTER TABLE. The fixture's own connection db() prepares rows and
// reads the trigger states back. Trigger states are compared as one text before and after each
// switch.
class RolesTest : public SchemaDbTest {};

// Turns a failed statement into true. Each error thrown by execSql counts, not just a missing
// right, so a statement passed here must otherwise be valid. A statement that is accepted takes
// effect.
bool refused(PGconn* conn, const std::string& sql) {
    try {
        execSql(conn, sql);
        return false;
    } catch (const std::runtime_error&) {
        return true;
    }
}

// Builds one text such as "adhp_delete=O adhp_insert=O ", sorted by name and with a blank after
// each entry, also the last. In PostgreSQL 'O' is the normal enabled state and 'D' is disabled.
// The triggers that the server creates for constraints are left out by tgisinternal.
std::string triggerStates(PGconn* conn, const std::string& table) {
    const auto rows = column(conn, "SELECT tgname || '=' || tgenabled::text FROM pg_trigger WHERE tgrelid = "
                                   "format('public.%I', $1::text)::regclass AND NOT tgisinternal ORDER BY tgname", {table});
    std::string out;
    for (const auto& r : rows) out += r + " ";
    return out;
}

TEST_F(RolesTest, UserListViewShowsNoPassword) {
    // One active and one inactive user: the list read below must hold only the first, shown as
    // username with the nickname in brackets.
    execSql(db(), "INSERT INTO \"$register_user\" (nickname, username, password, active) VALUES "
                  "('op', 'Оператор', md5('x'), 'Y'), ('gone', 'Ушёл', md5('y'), 'N')");
    EXPECT_EQ(column(db(), "SELECT column_name FROM information_schema.columns WHERE table_name = '$register_user_list' "
                           "ORDER BY ordinal_position"),
              (std::vector<std::string>{"id", "nickname", "username", "vuser", "session"}));
    testsupport::PgConn test = connectAs(dbName(), "testconnect");
    EXPECT_EQ(column(test.get(), "SELECT vuser FROM public.\"$register_user_list\" ORDER BY username"),
              (std::vector<std::string>{"Оператор(op)"}));
}

TEST_F(RolesTest, TestRoleReadsNothingElse) {
    testsupport::PgConn test = connectAs(dbName(), "testconnect");
    // Covers reading tables, calling functions and writing. Each statement is its own transaction,
    // so a refusal does not disturb the next one on the same connection.
    for (const char* sql : {"SELECT password FROM public.\"$register_user\"", "SELECT * FROM \"CATALOG\"",
                            "SELECT * FROM backup.ad_hp", "SELECT undo(1)", "SELECT _enable_triggers()",
                            "UPDATE public.\"$register_user\" SET session = null"}) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(refused(test.get(), sql));
    }
}

TEST_F(RolesTest, UsersRoleWorksOnTheDataAndIsJournalled) {
    testsupport::PgConn user = connectAs(dbName(), "qve");
    execSql(db(), "INSERT INTO \"$register_user\" (nickname, password) VALUES ('op', md5('secret'))");
    // Two kinds of user meet here: "qve" is the database role of the connection, "op" the
    // registered user whose subsession the journal records.
    const std::string sub = loginUser(user.get(), "op");
    const std::string id = value(user.get(), "INSERT INTO ad_hp (txt_name) VALUES ('AD') RETURNING id");
    EXPECT_EQ(value(user.get(), "SELECT count(*) FROM backup.ad_hp"), "1");
    // The insert is the only step of this subsession, so the undo removes the row and leaves
    // nothing to undo.
    EXPECT_EQ(value(user.get(), "SELECT undo($1)", {sub}), "0");
    EXPECT_EQ(value(user.get(), "SELECT count(*) FROM ad_hp"), "0");
    // Only the owner alters tables; the users' role goes through the trigger switch.
    EXPECT_TRUE(refused(user.get(), "ALTER TABLE public.ad_hp DISABLE TRIGGER adhp_insert"));
    EXPECT_TRUE(refused(user.get(), "UPDATE pg_trigger SET tgenabled = 'O'  WHERE tgconstrrelid = 0 AND tgenabled <> 'O' "));
}

TEST_F(RolesTest, TriggerSwitchTurnsExactlyTheNamedTrigger) {
    testsupport::PgConn user = connectAs(dbName(), "qve");
    const std::string before = triggerStates(db(), "airspace_cline_vertex");
    // Spelled out so that the final comparison with before really means that all three triggers
    // are on.
    EXPECT_EQ(before, "ascv_delete=O ascv_insert=O ascv_update=O ");

    // The entry form's bulk clean-up: delete and update triggers off (mask 6), then on again.
    execSql(user.get(), "SELECT _switch_trigger('airspace_cline_vertex', 'ascv_delete', false)");
    execSql(user.get(), "SELECT _switch_trigger('airspace_cline_vertex', 'ascv_update', false)");
    EXPECT_EQ(triggerStates(db(), "airspace_cline_vertex"), "ascv_delete=D ascv_insert=O ascv_update=D ");
    // The same prefix on the circle table is another table's trigger and stays on.
    EXPECT_EQ(triggerStates(db(), "airspace_circle_vertex"), "ascv_delete=O ascv_insert=O ascv_update=O ");

    // Switching one trigger back on must not touch the other: ascv_delete stays at D.
    execSql(user.get(), "SELECT _switch_trigger('airspace_cline_vertex', 'ascv_update', true)");
    EXPECT_EQ(triggerStates(db(), "airspace_cline_vertex"), "ascv_delete=D ascv_insert=O ascv_update=O ");
    // After an import every trigger is switched on again.
    EXPECT_EQ(value(user.get(), "SELECT _enable_triggers()"), "1");
    // ascv_delete was the one trigger still off, so the states now equal those taken at the start.
    EXPECT_EQ(triggerStates(db(), "airspace_cline_vertex"), before);
}

TEST_F(RolesTest, TriggerSwitchRefusesOtherNames) {
    testsupport::PgConn user = connectAs(dbName(), "qve");
    // In order: a trigger that exists on the table but is not one of the three journal triggers, a
    // trigger of another table, a system table, and a table name with further SQL in it.
    for (const char* sql : {"SELECT _switch_trigger('ad_hp', 'adhp_global', false)",
                            "SELECT _switch_trigger('ad_hp', 'spnt_insert', false)",
                            "SELECT _switch_trigger('pg_trigger', 'x_insert', false)",
                            "SELECT _switch_trigger('ad_hp; DROP TABLE ad_hp', 'adhp_insert', false)"}) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(refused(user.get(), sql));
    }
    // All four triggers are still on, and the lookup itself would fail if the table were gone.
    EXPECT_EQ(triggerStates(db(), "ad_hp"), "adhp_delete=O adhp_global=O adhp_insert=O adhp_update=O ");
}

TEST_F(RolesTest, JournalledChangesWithTriggersOffLeaveNoTrace) {
    // Without a login the journal would stay empty anyway and the test would prove nothing about
    // the switched triggers.
    loginUser(db(), "op");
    for (const char* t : {"spnt_insert", "spnt_delete", "spnt_update"})
        execSql(db(), std::string("SELECT _switch_trigger('significant_point', '") + t + "', false)");
    execSql(db(), "INSERT INTO significant_point (txt_name) VALUES ('IMPORTED')");
    // Rows with operation 'L' are not counted; no row of another kind may exist.
    EXPECT_EQ(value(db(), "SELECT count(*) FROM \"$operation_journal\" WHERE operation <> 'L'"), "0");
}

} // namespace
