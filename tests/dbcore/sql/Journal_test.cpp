// The server-side journal: backup copies, journal rows, change counters, undo and redo.

#include "SchemaDb.h"

#include <gtest/gtest.h>

using namespace schematest;
using testsupport::execSql;

namespace {

// Exercises the journal through plain SQL: the tests change rows, call the undo and redo functions
// and then compare tables, backup copies, journal rows and counters. A test that expects journal
// rows logs a user in first, because without a registered active user the changes are expected to
// go unrecorded. loginUser returns the subsession id that undo and redo take as their argument.
// Statements outside BEGIN and COMMIT are transactions of their own, so each such change is a
// separate undo step. The last test repeats the undo and redo check with statements of 1,000 rows.
const std::string kInsertPoint =
    "INSERT INTO significant_point (point_type, txt_name, geo_lat, geo_long) VALUES (8, $1, 553000, 373000) RETURNING id";

// Sums the change counters of one table by way of its name in "$table_info". The coalesce turns
// "no counter row" into "0", so std::stoi works before the first change; an unknown table name
// gives "0" too. The tests compare differences, not absolute values.
std::string counter(PGconn* conn, const std::string& table) {
    return value(conn, "SELECT coalesce(sum(C.changes), 0) FROM \"$table_counter\" C JOIN \"$table_info\" T "
                       "ON T.id = C.table_id WHERE T.name = $1", {table});
}

std::string pointName(PGconn* conn, const std::string& id) {
    const auto rows = column(conn, "SELECT txt_name FROM significant_point WHERE id = $1", {id});
    return rows.empty() ? "<none>" : rows.front();
}

// Counts only inserts, updates and deletes. Rows of other operations, such as the 'T' rows that
// undo writes, are left out.
std::string journalCount(PGconn* conn) {
    return value(conn, "SELECT count(*) FROM \"$operation_journal\" WHERE operation IN ('C','U','D')");
}

class JournalTest : public SchemaDbTest {};

TEST_F(JournalTest, ChangesOfALoggedInUserAreJournalledWithTheirEarlierState) {
    const std::string sub = loginUser(db(), "pilot");
    // Read after the login and before the first change, so that the difference at the end covers
    // the three statements below only.
    const int before = std::stoi(counter(db(), "significant_point"));

    const std::string id = value(db(), kInsertPoint, {"ALPHA"});
    execSql(db(), "UPDATE significant_point SET txt_name = 'BRAVO' WHERE id = " + id);
    execSql(db(), "DELETE FROM significant_point WHERE id = " + id);

    // One journal row per change, in order, under the user's subsession, each naming its backup copy.
    const auto ops = column(db(),
        "SELECT J.operation || ':' || J.status || ':' || (J.transid = $1) || ':' || (J.usrid = U.id) || ':' || "
        "       T.name || ':' || (J.refid = $2) || ':' || B.txt_name "
        "FROM \"$operation_journal\" J JOIN \"$table_info\" T ON T.id = J.tableid "
        "JOIN \"$register_user\" U ON U.nickname = 'pilot' "
        "JOIN backup.significant_point B ON B.id = J.bckid ORDER BY J.id", {sub, id});
    // The insert keeps the new row, the update and the delete keep the row as it was before them.
    const std::vector<std::string> expected = {
        "C:S:true:true:significant_point:true:ALPHA",
        "U:S:true:true:significant_point:true:ALPHA",
        "D:S:true:true:significant_point:true:BRAVO",
    };
    // The joins are inner ones, so a journal row without its backup copy or its user drops out and
    // leaves the list shorter than expected. Comparing the whole list checks number, order and
    // content at once.
    EXPECT_EQ(ops, expected);
    // Insert, update and delete each commit on their own and each move the counter by one. Inside
    // one transaction they would add 1 together, see TheCounterMovesOncePerTransaction.
    EXPECT_EQ(std::stoi(counter(db(), "significant_point")), before + 3);
}

// Nobody logs in here, so the insert, the update and the delete must leave neither journal rows
// nor backup copies.
TEST_F(JournalTest, ExclusiveModeJournalsNothing) {
    const std::string id = value(db(), kInsertPoint, {"ALPHA"});
    execSql(db(), "UPDATE significant_point SET txt_name = 'BRAVO' WHERE id = " + id);
    execSql(db(), "DELETE FROM significant_point WHERE id = " + id);
    EXPECT_EQ(journalCount(db()), "0");
    EXPECT_EQ(value(db(), "SELECT count(*) FROM backup.significant_point"), "0");

    // Registered but blocked-out users ('N') leave the database in exclusive mode as well.
    execSql(db(), "INSERT INTO \"$register_user\" (nickname, active) VALUES ('gone', 'N')");
    value(db(), kInsertPoint, {"CHARLIE"});
    EXPECT_EQ(journalCount(db()), "0");
}

// PostgreSQL carries out an update that writes the same values like any other, so it is up to the
// journal side to compare the old and the new row and to skip equal ones.
TEST_F(JournalTest, UnchangedUpdateIsNotAChange) {
    loginUser(db(), "pilot");
    const std::string id = value(db(), kInsertPoint, {"ALPHA"});
    const std::string counted = counter(db(), "significant_point");
    execSql(db(), "UPDATE significant_point SET txt_name = txt_name WHERE id = " + id);
    // The one row belongs to the insert; the update has added none.
    EXPECT_EQ(journalCount(db()), "1");
    EXPECT_EQ(counter(db(), "significant_point"), counted);
}

TEST_F(JournalTest, UndoAndRedoWalkTheStepsOfASubsession) {
    const std::string sub = loginUser(db(), "pilot");
    const std::string id = value(db(), kInsertPoint, {"ALPHA"});
    execSql(db(), "UPDATE significant_point SET txt_name = 'BRAVO' WHERE id = " + id);
    execSql(db(), "UPDATE significant_point SET txt_name = 'CHARLIE' WHERE id = " + id);

    // One call and the state it must leave: remaining is the function's return value, the number
    // of steps that can still be taken in the same direction, and name is what pointName reads
    // afterwards.
    struct Step { const char* call; const char* remaining; const char* name; };
    // Three committed changes make three steps. The first undo takes CHARLIE back to BRAVO and
    // returns 2; the third undoes the insert, so the row is gone and 0 is returned. A fourth call
    // has nothing to do and returns 0 as well, so 0 alone does not tell whether a step was taken.
    // Redo runs the same way forwards.
    const Step steps[] = {
        {"undo", "2", "BRAVO"}, {"undo", "1", "ALPHA"}, {"undo", "0", "<none>"}, {"undo", "0", "<none>"},
        {"redo", "2", "ALPHA"}, {"redo", "1", "BRAVO"}, {"redo", "0", "CHARLIE"}, {"redo", "0", "CHARLIE"},
    };
    // The order of the entries matters, since each call starts from the state that the one before
    // it left.
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.call) + " to " + s.name);
        // The function name is pasted into the text because SQL cannot bind it as a parameter;
        // only the subsession is bound.
        EXPECT_EQ(value(db(), std::string("SELECT ") + s.call + "($1)", {sub}), s.remaining);
        EXPECT_EQ(pointName(db(), id), s.name);
    }
    // Every undo wrote a 'T' row; redone changes are saved again and their undo rows are undone.
    EXPECT_EQ(value(db(), "SELECT count(*) FROM \"$operation_journal\" WHERE operation = 'T'"), "3");
    EXPECT_EQ(value(db(), "SELECT count(*) FROM \"$operation_journal\" WHERE operation = 'T' AND status = 'S'"), "0");
    // These are the insert and the two updates. The idle fourth undo has left no 'T' row,
    // otherwise the first count would be 4.
    EXPECT_EQ(value(db(), "SELECT count(*) FROM \"$operation_journal\" WHERE operation IN ('C','U') AND status = 'S'"),
              "3");
}

TEST_F(JournalTest, UndoOfADeleteBringsTheRowBackWithItsId) {
    const std::string sub = loginUser(db(), "pilot");
    const std::string id = value(db(), kInsertPoint, {"ALPHA"});
    execSql(db(), "DELETE FROM significant_point WHERE id = " + id);
    // The delete is undone and the insert is still there to undo, hence 1.
    EXPECT_EQ(value(db(), "SELECT undo($1)", {sub}), "1");
    EXPECT_EQ(pointName(db(), id), "ALPHA");
    EXPECT_EQ(value(db(), "SELECT redo($1)", {sub}), "0");
    EXPECT_EQ(pointName(db(), id), "<none>");
}

// Both inserts share one BEGIN and COMMIT on the same connection, so a single undo must remove
// both points and a single redo must bring both back. The 0 returned each time shows that no half
// of the step is left over.
TEST_F(JournalTest, OneTransactionIsOneStep) {
    const std::string sub = loginUser(db(), "pilot");
    execSql(db(), "BEGIN");
    const std::string a = value(db(), kInsertPoint, {"ALPHA"});
    const std::string b = value(db(), kInsertPoint, {"BRAVO"});
    execSql(db(), "COMMIT");
    EXPECT_EQ(value(db(), "SELECT undo($1)", {sub}), "0");
    EXPECT_EQ(pointName(db(), a), "<none>");
    EXPECT_EQ(pointName(db(), b), "<none>");
    EXPECT_EQ(value(db(), "SELECT redo($1)", {sub}), "0");
    EXPECT_EQ(pointName(db(), a), "ALPHA");
    EXPECT_EQ(pointName(db(), b), "BRAVO");
}

TEST_F(JournalTest, ANewChangeAfterUndoDiscardsTheRedo) {
    const std::string sub = loginUser(db(), "pilot");
    const std::string id = value(db(), kInsertPoint, {"ALPHA"});
    execSql(db(), "UPDATE significant_point SET txt_name = 'BRAVO' WHERE id = " + id);
    // The row is back at ALPHA and the insert remains as the one undoable step.
    EXPECT_EQ(value(db(), "SELECT undo($1)", {sub}), "1");
    execSql(db(), "UPDATE significant_point SET txt_name = 'DELTA' WHERE id = " + id);
    // The update to DELTA has dropped the undone step. Had it been kept, this redo would write
    // BRAVO over the new name.
    EXPECT_EQ(value(db(), "SELECT redo($1)", {sub}), "0");
    EXPECT_EQ(pointName(db(), id), "DELTA");
}

TEST_F(JournalTest, UndoIsCountedButNotJournalledAsAChange) {
    const std::string sub = loginUser(db(), "pilot");
    const std::string id = value(db(), kInsertPoint, {"ALPHA"});
    // Taken after the insert, so the difference below comes from the undo alone.
    const std::string counted = counter(db(), "significant_point");
    value(db(), "SELECT undo($1)", {sub});
    // The restoring delete is counted (other users' lists refresh) but not journalled as a change.
    EXPECT_EQ(journalCount(db()), "1");
    // Undoing the insert deletes the row, and this delete moves the counter by exactly one.
    EXPECT_EQ(std::stoi(counter(db(), "significant_point")), std::stoi(counted) + 1);
}

// _undo_row takes the id of a journal row, _redo_row the table's id and the row's id. Neither
// needs the subsession, so the result of loginUser is not kept.
TEST_F(JournalTest, UndoRowAndRedoRowWorkOnOneRow) {
    loginUser(db(), "pilot");
    const std::string id = value(db(), kInsertPoint, {"ALPHA"});
    const std::string other = value(db(), kInsertPoint, {"OTHER"});
    execSql(db(), "UPDATE significant_point SET txt_name = 'BRAVO' WHERE id = " + id);
    execSql(db(), "UPDATE significant_point SET txt_name = 'CHARLIE' WHERE id = " + id);
    // Newest first: entries[0] is the change from BRAVO to CHARLIE, entries[1] the one from ALPHA
    // to BRAVO.
    const auto entries = column(db(),
        "SELECT id FROM \"$operation_journal\" WHERE refid = $1 AND operation = 'U' ORDER BY id DESC", {id});
    // An ASSERT, because the code below indexes both entries and must not go on with fewer.
    ASSERT_EQ(entries.size(), 2u);
    const std::string table = value(db(), "SELECT id FROM \"$table_info\" WHERE name = 'significant_point'");

    // The history dialog rolls back newest first; each call returns the row's undoable changes.
    EXPECT_EQ(value(db(), "SELECT _undo_row($1)", {entries[0]}), "2");
    EXPECT_EQ(pointName(db(), id), "BRAVO");
    // First the earlier update and the insert were left, hence 2; now only the insert is, hence 1.
    EXPECT_EQ(value(db(), "SELECT _undo_row($1)", {entries[1]}), "1");
    EXPECT_EQ(pointName(db(), id), "ALPHA");
    EXPECT_EQ(pointName(db(), other), "OTHER");

    // The result counts the changes of this row that can still be redone: 1 after BRAVO, 0 after
    // CHARLIE, and again 0 when there was nothing to redo.
    EXPECT_EQ(value(db(), "SELECT _redo_row($1, $2)", {table, id}), "1");
    EXPECT_EQ(pointName(db(), id), "BRAVO");
    EXPECT_EQ(value(db(), "SELECT _redo_row($1, $2)", {table, id}), "0");
    EXPECT_EQ(pointName(db(), id), "CHARLIE");
    EXPECT_EQ(value(db(), "SELECT _redo_row($1, $2)", {table, id}), "0");
}

TEST_F(JournalTest, EachUserUndoesOnlyTheChangesOfHisSubsession) {
    const std::string subA = loginUser(db(), "alpha");
    // A second connection is needed for a second subsession at the same time.
    testsupport::PgConn other = testsupport::connectTo(dbName());
    const std::string subB = loginUser(other.get(), "bravo");

    const std::string a = value(db(), kInsertPoint, {"A1"});
    const std::string b = value(other.get(), kInsertPoint, {"B1"});
    // This makes alpha's update the newest change of all, so an undo that took the newest journal
    // row regardless of its subsession would hit A2 instead of B1.
    execSql(db(), "UPDATE significant_point SET txt_name = 'A2' WHERE id = " + a);

    EXPECT_EQ(value(other.get(), "SELECT undo($1)", {subB}), "0");
    EXPECT_EQ(pointName(db(), b), "<none>");
    EXPECT_EQ(pointName(db(), a), "A2");

    // The update is undone and alpha's insert is still undoable, hence 1.
    EXPECT_EQ(value(db(), "SELECT undo($1)", {subA}), "1");
    EXPECT_EQ(pointName(db(), a), "A1");
    // The journal knows who made each change.
    EXPECT_EQ(column(db(),
                     "SELECT U.nickname FROM \"$operation_journal\" J JOIN \"$register_user\" U ON U.id = J.usrid "
                     "WHERE J.operation = 'C' ORDER BY J.id"),
              (std::vector<std::string>{"alpha", "bravo"}));
}

TEST_F(JournalTest, AConnectionWithoutSessionIsJournalledWithoutUser) {
    // The login takes the database out of exclusive mode. Without it the insert on the other
    // connection would not be journalled at all.
    loginUser(db(), "pilot");
    testsupport::PgConn other = testsupport::connectTo(dbName());
    value(other.get(), kInsertPoint, {"X"});
    EXPECT_EQ(value(db(), "SELECT count(*) FROM \"$operation_journal\" WHERE operation = 'C' AND usrid IS NULL"), "1");
}

// Works from the rows of "$table_info", so a newly listed table is covered without a change here.
// The column check compares names in their order; IS DISTINCT FROM also reports a table whose
// backup list is NULL, where a plain <> would yield NULL and count nothing.
TEST_F(JournalTest, EveryJournalledTableHasItsBackupTableAndThreeTriggers) {
    // to_regclass gives NULL for a missing backup table, which lists the name instead of failing
    // the query.
    const auto missing = column(db(),
        "SELECT T.name FROM \"$table_info\" T "
        "WHERE to_regclass(format('backup.%I', T.name)) IS NULL "
        "   OR (SELECT count(*) FROM pg_trigger G WHERE G.tgrelid = format('public.%I', T.name)::regclass "
        "       AND G.tgname IN (T.prefix || '_insert', T.prefix || '_delete', T.prefix || '_update')) <> 3");
    // gtest evaluates the streamed message only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(missing.empty()) << missing.front();
    // A backup table has exactly the columns of its table, so that the history grids pair them.
    EXPECT_EQ(value(db(),
                    "SELECT count(*) FROM \"$table_info\" T WHERE "
                    "(SELECT array_agg(column_name::text ORDER BY ordinal_position) FROM information_schema.columns "
                    " WHERE table_schema = 'public' AND table_name = T.name) IS DISTINCT FROM "
                    "(SELECT array_agg(column_name::text ORDER BY ordinal_position) FROM information_schema.columns "
                    " WHERE table_schema = 'backup' AND table_name = T.name)"),
              "0");
}

TEST_F(JournalTest, TheTriggerPrefixesOfTheFormsAndTheImportExist) {
    // Table and prefix pairs that the entry forms and the ARINC 424 import switch.
    const std::pair<const char*, const char*> pairs[] = {
        {"significant_point", "spnt"}, {"vor", "vor"}, {"ndb", "ndb"}, {"tacan", "tacn"},
        {"designated_point", "dpnt"}, {"dme", "dme"}, {"mkr", "mkr"}, {"ad_hp", "adhp"},
        {"obstacle", "obst"}, {"constr_time", "obct"}, {"obstacle_vertex", "obsv"}, {"gate_stand", "gate"},
        {"ils", "ils"}, {"ils_gp", "ilsg"}, {"ils_llz", "ilsl"}, {"mls", "mls"}, {"mls_azimuth", "mlsa"},
        {"mls_elevation", "mlse"}, {"rwy", "rwy"}, {"rwy_direction", "rwyd"}, {"rwy_cline_point", "rwyc"},
        {"rwy_geometry", "rwyg"}, {"swy", "swy"}, {"en_route_rte", "enr"}, {"rte_seg", "rte"},
        {"rte_seg_use", "rteu"}, {"rte_seg_use_lvl", "rtel"}, {"airspace", "aspc"},
        {"airspace_border_vertex", "asbv"}, {"airspace_circle_vertex", "ascv"}, {"airspace_corridor", "ascr"},
        {"airspace_cline_vertex", "ascv"}, {"holding_procedure", "hold"}, {"sid", "sid"}, {"star", "star"},
        {"iap", "iap"}, {"procedure_leg", "pleg"},
    };
    // Each pair stands for three triggers, so "spnt" gives spnt_insert, spnt_delete and
    // spnt_update.
    for (const auto& [table, prefix] : pairs) {
        for (const char* suffix : {"_insert", "_delete", "_update"}) {
            SCOPED_TRACE(std::string(table) + " " + prefix + suffix);
            // The table is part of the condition because trigger names are unique per table only:
            // "ascv" serves both the circle and the centre line vertices. The cast gives $1 a
            // type, which format by itself does not determine.
            EXPECT_EQ(value(db(), "SELECT count(*) FROM pg_trigger WHERE tgrelid = format('public.%I', $1::text)::regclass "
                                  "AND tgname = $2",
                            {table, std::string(prefix) + suffix}),
                      "1");
        }
    }
}

TEST_F(JournalTest, UndoWithoutTheBackupCopyLeavesTheRowAsItIs) {
    const std::string sub = loginUser(db(), "pilot");
    const std::string id = value(db(), kInsertPoint, {"ALPHA"});
    execSql(db(), "UPDATE significant_point SET txt_name = 'BRAVO' WHERE id = " + id);
    // The administrator's clean-up removed the copies of the old history.
    execSql(db(), "DELETE FROM backup.significant_point");
    EXPECT_THROW(value(db(), "SELECT undo($1)", {sub}), std::runtime_error);
    // The failed call is a transaction of its own and is rolled back as a whole, so the row keeps
    // its latest name.
    EXPECT_EQ(pointName(db(), id), "BRAVO");
}

TEST_F(JournalTest, AUserWithJournalledChangesCannotBeDeleted) {
    loginUser(db(), "pilot");
    value(db(), kInsertPoint, {"ALPHA"});
    execSql(db(), "INSERT INTO \"$register_user\" (nickname) VALUES ('idle')");
    EXPECT_THROW(execSql(db(), "DELETE FROM \"$register_user\" WHERE nickname = 'pilot'"), std::runtime_error);
    // This user has made no change, so the delete must go through; an error here would throw and
    // fail the test.
    execSql(db(), "DELETE FROM \"$register_user\" WHERE nickname = 'idle'");
    EXPECT_EQ(value(db(), "SELECT count(*) FROM \"$register_user\""), "1");
}

TEST_F(JournalTest, TheCounterMovesOncePerTransaction) {
    loginUser(db(), "pilot");
    const int before = std::stoi(counter(db(), "significant_point"));
    execSql(db(), "BEGIN");
    for (const char* name : {"A", "B", "C"}) value(db(), kInsertPoint, {name});
    execSql(db(), "COMMIT");
    // Three inserts in one transaction count once, while the journal still holds a row for each of
    // them.
    EXPECT_EQ(std::stoi(counter(db(), "significant_point")), before + 1);
    EXPECT_EQ(journalCount(db()), "3");
}

} // namespace

namespace {

// Every row of the vertices of airspace 1, all columns, in id order.
std::vector<std::string> vertexRows(PGconn* conn) {
    // The JSON text covers ids and NULLs too, so a row restored with another id or value differs.
    // The order has to be given because PostgreSQL promises none, and updated or restored rows may
    // be stored elsewhere.
    return column(conn, "SELECT row_to_json(V)::text FROM airspace_border_vertex V WHERE space = 1 ORDER BY id");
}

struct StepCase {
    const char* name;
    const char* sql;   // the step: one statement on 1,000 rows
};

TEST_F(JournalTest, UndoAndRedoOfAThousandRowStepRestoreEveryRow) {
    // The insert uses seqnr 1001 to 2000 beside the 1 to 1000 of the set-up, so its undo must
    // remove only the new half. The update takes the first row from latitude 550001 and longitude
    // 369999 to 550008 and NULL, so undo must put a value back over NULL and redo must write NULL
    // again.
    const StepCase cases[] = {
        {"insert", "INSERT INTO airspace_border_vertex (space, seqnr, code_type, geo_lat, geo_long, valid) "
                   "SELECT 1, s + 1000, 2, 553000 + s, 373000, 'Y' FROM generate_series(1, 1000) s"},
        {"update", "UPDATE airspace_border_vertex SET geo_lat = geo_lat + 7, geo_long = NULL, valid = 'N' WHERE space = 1"},
        {"delete", "DELETE FROM airspace_border_vertex WHERE space = 1"},
    };
    const std::string sub = loginUser(db(), "pilot");
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before left behind, for example the 2,000 rows after the redone
        // insert.
        execSql(db(), "DELETE FROM airspace_border_vertex");
        execSql(db(), "INSERT INTO airspace_border_vertex (space, seqnr, code_type, geo_lat, geo_long, valid) "
                      "SELECT 1, s, 1, 550000 + s, 370000 - s, 'Y' FROM generate_series(1, 1000) s");
        const auto before = vertexRows(db());
        execSql(db(), c.sql);
        // The highest xact marks the latest transaction. Exactly 1,000 journal rows prove that the
        // whole step was recorded as one transaction before it is undone.
        ASSERT_EQ(value(db(), "SELECT count(*) FROM \"$operation_journal\" WHERE xact = "
                              "(SELECT max(xact) FROM \"$operation_journal\")"),
                  "1000");
        const auto after = vertexRows(db());
        // If the step had changed nothing, the comparisons after undo and redo would hold without
        // proving anything.
        ASSERT_NE(after, before);
        // The set-up of each case is a step of the subsession too; undo takes the latest step only.
        value(db(), "SELECT undo($1)", {sub});
        EXPECT_EQ(vertexRows(db()), before);
        // Only this one step was undone, so nothing is left to redo.
        EXPECT_EQ(value(db(), "SELECT redo($1)", {sub}), "0");
        EXPECT_EQ(vertexRows(db()), after);
    }
}

} // namespace
