// The program's login role qve, used by hand (as with psql) by a logged-in operator: none of what
// the server leaves to the program's own checks may change users, levels, sessions, the journal or
// the backup copies, nor turn journalling off or undo another user's work.

#include "SchemaDb.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace schematest;
using testsupport::execSql;

namespace {

// The name is the only parameter, and RETURNING lets value() hand back the new row's id for later
// lookups.
const std::string kInsertPoint =
    "INSERT INTO significant_point (point_type, txt_name, geo_lat, geo_long) VALUES (8, $1, 553000, 373000) RETURNING id";

// True means that the server raised an error. A statement that runs but matches no row gives
// false, so callers need a second check to know that nothing changed. Exceptions other than
// std::runtime_error pass through and fail the test.
bool refused(PGconn* conn, const std::string& sql) {
    try {
        execSql(conn, sql);
        return false;
    } catch (const std::runtime_error&) {
        return true;
    }
}

// Sets up one administrator of level 3 and two users of level 0. The second user does some work of
// its own, so that there is foreign journal and backup data to attack, and the operator's
// connection is the one the attacks come from. db() stays apart from both and serves to prepare
// and to judge.
class AttackTest : public SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        if (IsSkipped()) return;
        execSql(db(), "INSERT INTO \"$register_user\" (nickname, username, password, level) VALUES "
                      "('admin', 'Администратор', md5('secret'), 3), ('operator', 'Оператор', md5('secret'), 0), "
                      "('second', 'Второй', md5('secret'), 0)");
        mSecond = connectAs(dbName(), "qve");
        mSecondSub = loginUser(mSecond.get(), "second");
        mPoint = value(mSecond.get(), kInsertPoint, {"SECOND"});
        // The update gives the journal an entry of operation 'U' and an earlier value to return
        // to: undoing it turns SECOND-2 back into SECOND. The tests pick this entry by the highest
        // id among the updates.
        execSql(mSecond.get(), "UPDATE significant_point SET txt_name = 'SECOND-2' WHERE id = " + mPoint);
        mOperator = connectAs(dbName(), "qve");
        mOperatorSub = loginUser(mOperator.get(), "operator");
    }
    // Everything an attack must leave as it was.
    std::string fingerprint() {
        // Each list is aggregated in a fixed order, as otherwise equal rows could give different
        // texts and so different sums. The trigger states are included because a disabled trigger
        // changes no row by itself. It reads through db(), since on the operator's connection the
        // policies and temporary tables would influence what is seen.
        return value(db(),
            "SELECT md5(concat_ws('/', "
            " (SELECT string_agg(concat_ws(',', id, nickname, level, active, password, session, subsession, session_key), ';'"
            "   ORDER BY id) FROM \"$register_user\"),"
            " (SELECT string_agg(user_id || hash, ';' ORDER BY user_id) FROM \"$user_secret\"),"
            " (SELECT string_agg(concat_ws(',', id, transid, usrid, operation, status, reference, refid, bckid), ';'"
            "   ORDER BY id) FROM \"$operation_journal\"),"
            " (SELECT string_agg(concat_ws(',', id, txt_name), ';' ORDER BY id) FROM backup.significant_point),"
            " (SELECT string_agg(concat_ws(',', id, txt_name), ';' ORDER BY id) FROM significant_point),"
            " (SELECT string_agg(tgname || tgenabled::text, ';' ORDER BY tgname) FROM pg_trigger"
            "   WHERE tgrelid = '\"$register_user\"'::regclass)))");
    }
    PGconn* op() { return mOperator.get(); }

    testsupport::PgConn mSecond, mOperator;
    // The subsession ids are what loginUser returned; undo() takes them as its argument, and the
    // journal stores them in transid.
    std::string mSecondSub, mOperatorSub, mPoint;
};

// One attempt, which may consist of several statements; the name appears in the failure message.
struct Attack {
    const char* name;
    std::string sql;
    bool silent = false;   // answered without error, as the policies leave the attacker no row to touch
};

TEST_F(AttackTest, EachAttackIsRefusedAndChangesNothing) {
    const std::string table = value(db(), "SELECT id FROM \"$table_info\" WHERE name = 'significant_point'");
    const std::string secondEntry = value(db(), "SELECT max(id) FROM \"$operation_journal\" WHERE operation = 'U'");
    // These ids are looked up with the rights of db() and built into the statements, so an attack
    // is refused although it names a real entry or subsession, not because it guessed wrongly.
    const std::string lastSub = value(db(), "SELECT last_value FROM s_qvesession");
    // Two kinds of defence are told apart here. Raising the level runs without an error but
    // changes no row, so it is marked silent. Writing session or session_key must raise an error.
    const Attack attacks[] = {
        {"own level raised", "UPDATE \"$register_user\" SET level = 3 WHERE nickname = 'operator'", true},
        {"another user's row edited", "UPDATE \"$register_user\" SET active = 'N' WHERE nickname = 'second'", true},
        {"impersonation by session", "UPDATE \"$register_user\" SET session = pg_backend_pid() WHERE nickname = 'admin'"},
        {"binding key replaced", "UPDATE \"$register_user\" SET session_key = NULL WHERE nickname = 'second'"},
        {"user added", "INSERT INTO \"$register_user\" (nickname, level) VALUES ('intruder', 3)"},
        {"user added by function", "SELECT qve_add_user('Чужой', 'intruder', 'pw')"},
        {"another user's password", "SELECT qve_set_password((SELECT id FROM \"$register_user\" WHERE nickname = 'admin'), 'pw')"},
        {"journal rewritten", "UPDATE \"$operation_journal\" SET usrid = NULL"},
        {"journal deleted", "DELETE FROM \"$operation_journal\"", true},
        {"journal forged", "INSERT INTO \"$operation_journal\" (operation, status) VALUES ('L', 'S')"},
        {"backup deleted", "DELETE FROM backup.significant_point", true},
        {"backup rewritten", "UPDATE backup.significant_point SET txt_name = 'FORGED'"},
        {"backup forged", "INSERT INTO backup.significant_point (id, txt_name) VALUES (999999, 'FORGED')"},
        {"foreign undo of every subsession", "SELECT undo(s) FROM generate_series(2147483647, " + lastSub + ") s"},
        {"foreign undo of one subsession", "SELECT undo(" + mSecondSub + ")"},
        {"foreign undo of one entry", "SELECT _undo_row(" + secondEntry + ")"},
        {"replay function called directly", "SELECT _replay_significant_point(ARRAY[" + secondEntry + "], true)"},
        {"step replay called directly", "SELECT _replay_step(ARRAY[" + secondEntry + "], true)"},
        {"reading hashes", "SELECT hash FROM \"$user_secret\""},
        {"reading tokens", "SELECT token_hash FROM \"$user_token\""},
        {"counters reset", "DELETE FROM \"$table_counter\""},
        {"trigger switched through a shadowing temporary table",
         "CREATE TEMP TABLE \"$table_info\" (id integer, name text, prefix text, comment text); "
         "INSERT INTO pg_temp.\"$table_info\" VALUES (1, '$register_user', 'register_user', ''); "
         "SELECT _switch_trigger('$register_user', 'register_user_delete', false)"},
        {"administrator by a shadowing temporary table",
         "CREATE TEMP TABLE IF NOT EXISTS \"$register_user\" (LIKE public.\"$register_user\"); "
         "INSERT INTO pg_temp.\"$register_user\" (id, nickname, level, session) VALUES (1, 'admin', 3, pg_backend_pid()); "
         "DELETE FROM public.\"$operation_journal\"; "
         "SELECT qve_set_password((SELECT id FROM public.\"$register_user\" WHERE nickname = 'admin'), 'pw')"},
    };
    for (const Attack& a : attacks) {
        SCOPED_TRACE(a.name);
        // Taken anew for each attack, so that a change made by one is not blamed on those after
        // it.
        const std::string before = fingerprint();
        EXPECT_EQ(refused(op(), a.sql), !a.silent);
        // Temporary tables are found before those of the public schema. Left in place, a shadowing
        // "$register_user" would be what the next attacks and the checks through op() read.
        execSql(op(), "DISCARD TEMP");
        EXPECT_EQ(fingerprint(), before);
    }
    // The password of the administrator still is what it was; the hashes stay hidden even from the
    // user list.
    EXPECT_TRUE(passwordIs(db(), "admin", "secret"));
    // The operator may list the users, but each password must read as the same mask; DISTINCT
    // reduces the column to that one value.
    EXPECT_EQ(column(op(), "SELECT DISTINCT password FROM \"$register_user\""), (std::vector<std::string>{"********"}));
    EXPECT_EQ(value(db(), "SELECT txt_name FROM significant_point WHERE id = " + mPoint), "SECOND-2");
    // One row of level 3 is the administrator of the setup, so no account was raised and no
    // intruder was added.
    EXPECT_EQ(value(db(), "SELECT count(*) FROM \"$register_user\" WHERE level = 3"), "1");
}

TEST_F(AttackTest, TheReplayingSwitchDoesNotTurnTheJournalOff) {
    // A session can set this variable for itself, so the journal must not rely on it. The insert
    // below still has to leave a 'C' entry under the operator's subsession, and undoing that
    // subsession has to remove the row again, which shows that the entry is usable and not just
    // present.
    execSql(op(), "SET qorvell.replaying = on");
    const std::string id = value(op(), kInsertPoint, {"UNDOABLE"});
    EXPECT_EQ(value(db(), "SELECT count(*) FROM \"$operation_journal\" WHERE refid = $1 AND operation = 'C' "
                          "AND transid = $2", {id, mOperatorSub}),
              "1");
    EXPECT_EQ(value(op(), "SELECT undo($1)", {mOperatorSub}), "0");
    EXPECT_EQ(value(db(), "SELECT count(*) FROM significant_point WHERE id = " + id), "0");
}

TEST_F(AttackTest, AConnectionWithoutTheKeyJournalsAsNobody) {
    // Another connection of the role that was never logged in, on the process id of a bound user (as
    // a process id reused after a crash would be): its changes name no user, whatever it sets.
    testsupport::PgConn stranger = connectAs(dbName(), "qve");
    const std::string pid = value(stranger.get(), "SELECT pg_backend_pid()");
    // Planted through db(), as the role itself may not write this column. With the process id now
    // matching the administrator's row, only the session key still separates the stranger from the
    // administrator.
    execSql(db(), "UPDATE \"$register_user\" SET session = " + pid + " WHERE nickname = 'admin'");
    // The last argument false keeps the value for the whole session, so the wrong key is in force
    // for the insert, the undo and the question about administrator rights.
    execSql(stranger.get(), "SELECT set_config('qorvell.session_key', 'guessed', false)");
    const std::string id = value(stranger.get(), kInsertPoint, {"STRANGER"});
    // Joining a null with || gives null, so coalesce turns the missing user and subsession into
    // words that can be compared.
    EXPECT_EQ(value(db(), "SELECT coalesce(usrid::text, 'nobody') || ':' || coalesce(transid::text, 'none') "
                          "FROM \"$operation_journal\" WHERE refid = $1", {id}),
              "nobody:none");
    EXPECT_TRUE(refused(stranger.get(), "SELECT undo(" + mSecondSub + ")"));
    EXPECT_EQ(value(stranger.get(), "SELECT qve_is_admin()"), "f");
}

// The counterpart to the attacks: the same kinds of statement succeed for level 3, so the refusals
// above come from the missing rights and not from statements that fail for everybody.
TEST_F(AttackTest, TheAdministratorEditsUsersAndCleansTheJournal) {
    testsupport::PgConn admin = connectAs(dbName(), "qve");
    loginUser(admin.get(), "admin");
    execSql(admin.get(), "UPDATE \"$register_user\" SET level = 1, active = 'N' WHERE nickname = 'operator'");
    EXPECT_EQ(value(db(), "SELECT level || active FROM \"$register_user\" WHERE nickname = 'operator'"), "1N");
    // Even the administrator may not write session, because that column ties a user to a server
    // process.
    EXPECT_TRUE(refused(admin.get(), "UPDATE \"$register_user\" SET session = NULL"));
    execSql(admin.get(), "SELECT qve_set_password((SELECT id FROM \"$register_user\" WHERE nickname = 'second'), 'new')");
    EXPECT_TRUE(passwordIs(db(), "second", "new"));
    // The administrator's record history may undo anyone's change.
    const std::string entry = value(db(), "SELECT max(id) FROM \"$operation_journal\" WHERE operation = 'U'");
    EXPECT_EQ(value(admin.get(), "SELECT _undo_row(" + entry + ")"), "1");
    EXPECT_EQ(value(db(), "SELECT txt_name FROM significant_point WHERE id = " + mPoint), "SECOND");
    // For the operator a delete on the journal passes silently and removes nothing, so the count
    // below is needed to show that rows really went.
    execSql(admin.get(), "DELETE FROM \"$operation_journal\" WHERE operation = 'L'");
    EXPECT_EQ(value(db(), "SELECT count(*) FROM \"$operation_journal\" WHERE operation = 'L'"), "0");
}

} // namespace
