// Switching row triggers around bulk changes, sequence values and the dataset modes, on the server.
#include "DemoDb.h"

#include "DBGridEh.h"
#include "DbHelpers.h"
#include "Table.h"

using namespace dmtest;

namespace {

// Tests of the helpers that work through the shared query dm().FQuery. Results are read back from
// the server with sql(), so a check does not rely on what the helper itself reports.
class DbHelpersTest : public DemoDbTest {
protected:
    // The journal triggers of the table that are switched off.
    std::string disabledTriggers(const std::string& table) {
        // Triggers that PostgreSQL makes itself, such as those of foreign keys, are left out.
        // Names are sorted to give a stable text such as "spnt_delete,spnt_update". string_agg
        // over no rows yields NULL, which coalesce turns into the empty string that means nothing
        // is off.
        return sql("SELECT coalesce(string_agg(tgname, ',' ORDER BY tgname), '') FROM pg_trigger WHERE tgrelid = "
                   "'public." + table + "'::regclass AND NOT tgisinternal AND tgenabled = 'D'");
    }
};

TEST_F(DbHelpersTest, TriggersOfTheMaskOnly) {
    // The mask is a set of bits, one for each kind of trigger. The names expected are in
    // alphabetical order, because disabledTriggers() sorts them, and not in the order of the mask.
    const struct {
        int mask;
        const char* disabled;
    } cases[] = {
        {kTriggerDelete | kTriggerUpdate, "spnt_delete,spnt_update"},
        {kTriggerInsert, "spnt_insert"},
        {kAllTriggers, "spnt_delete,spnt_insert,spnt_update"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // The fourth argument is the new state: 0 switches the triggers of the mask off, 1
        // switches them on again. Each case ends with all of them on, so the next starts clean.
        SetTableTriggers(dm().FQuery, "significant_point", "spnt", 0, c.mask);
        EXPECT_EQ(disabledTriggers("significant_point"), c.disabled);
        SetTableTriggers(dm().FQuery, "significant_point", "spnt", 1, c.mask);
        EXPECT_EQ(disabledTriggers("significant_point"), "");
        // The query is shared by the data module, so a helper must leave no statement behind in
        // it.
        EXPECT_TRUE(dm().FQuery.SQL().empty());
    }
}

TEST_F(DbHelpersTest, TriggersBackOnWhenTheWorkFails) {
    // The operator's role may not alter the table: the schema owner's switch does it.
    for (const std::string role : {"", "qve"}) {
        SCOPED_TRACE(role.empty() ? "owner" : role);
        // Connecting anew makes the rest of the pass run as that role; the empty name is the
        // owner.
        connect(role);
        // Switching the triggers could itself fail with a ServerError and satisfy EXPECT_THROW.
        // The flag proves that the work was reached and that the error came from inside it.
        bool ran = false;
        EXPECT_THROW(WithTableTriggersOff(dm().FQuery, "significant_point", "spnt", kTriggerDelete | kTriggerUpdate,
                                          [&] {
                                              // Checked inside the work, as this is the only time
                                              // when the triggers are meant to be off.
                                              EXPECT_EQ(disabledTriggers("significant_point"), "spnt_delete,spnt_update");
                                              ran = true;
                                              dm().FQuery.setSql("DELETE FROM no_such_table");
                                              dm().FQuery.ExecSQL();
                                          }),
                     db::ServerError);
        EXPECT_TRUE(ran);
        // The work has thrown, and the triggers must be on again although it never returned
        // normally.
        EXPECT_EQ(disabledTriggers("significant_point"), "");
    }
}

TEST_F(DbHelpersTest, FailedTransactionLeavesTriggersRowsAndListAsTheyWere) {
    // A dataset of its own on the same table: the test needs rows held in memory that could
    // disagree with the database after a rollback.
    db::TPSQLTable points(&dm().DB, "points");
    points.setTableName("significant_point");
    points.setIndexFieldNames("id");
    points.Open();
    ASSERT_FALSE(points.IsEmpty());
    // The state before the transaction is recorded from both sides, the open list and the server,
    // to compare with afterwards.
    const std::string id = points.FieldByName("id").AsString();
    const std::string name = points.FieldByName("txt_name").AsString();
    const std::string rows = sql("SELECT count(*) FROM significant_point");

    // The datasets named in the last argument are brought back in line with the database after the
    // rollback. Without that, the list would keep the new name and the inserted row.
    EXPECT_THROW(RunInTransaction(
                     dm().DB,
                     [&] {
                         // The switch is made inside the transaction and PostgreSQL rolls back
                         // changes to a table's definition as well, so no separate step is needed
                         // to turn the triggers on again.
                         SetTableTriggers(dm().FQuery, "significant_point", "spnt", 0, kAllTriggers);
                         points.Edit();
                         points.FieldByName("txt_name").setAsString("ПЕРЕИМЕНОВАНА");
                         points.Post();
                         points.Insert();
                         points.FieldByName("txt_name").setAsString("НОВАЯ");
                         points.Post();
                         // The failure comes after an edit and an insert have been posted, so
                         // there is real work to undo.
                         dm().FQuery.setSql("UPDATE no_such_table SET x = 1");   // fails half-way
                         dm().FQuery.ExecSQL();
                     },
                     {&points}),
                 db::ServerError);

    EXPECT_FALSE(dm().DB.InTransaction());
    EXPECT_EQ(disabledTriggers("significant_point"), "");
    EXPECT_EQ(sql("SELECT txt_name FROM significant_point WHERE id = " + id), name);
    EXPECT_EQ(sql("SELECT count(*) FROM significant_point"), rows);
    EXPECT_EQ(std::to_string(points.RecordCount()), rows);   // the list lost the row with the database
    // The row is looked up by its id, since the list need not stand on the same row after the
    // rollback.
    ASSERT_TRUE(points.Locate("id", db::Variant(std::stoll(id))));
    EXPECT_EQ(points.FieldByName("txt_name").AsString(), name);
}

TEST_F(DbHelpersTest, TransactionCommitsTheWorkAndJoinsOneBegunBefore) {
    RunInTransaction(dm().DB, [&] {
        dm().FQuery.setSql("UPDATE significant_point SET txt_name = 'ОДНА' WHERE txt_name = 'ALMOS'");
        dm().FQuery.ExecSQL();
    });
    EXPECT_EQ(sql("SELECT count(*) FROM significant_point WHERE txt_name = 'ОДНА'"), "1");

    // The transaction is begun here, outside the helper, which must then join it and leave the
    // ending to this test.
    dm().DB.StartTransaction();
    RunInTransaction(dm().DB, [&] {
        dm().FQuery.setSql("UPDATE significant_point SET txt_name = 'ДРУГАЯ' WHERE txt_name = 'ОДНА'");
        dm().FQuery.ExecSQL();
    });
    EXPECT_TRUE(dm().DB.InTransaction());   // the outer caller decides
    // Had the helper committed, this would undo nothing and the name would be "ДРУГАЯ". Finding
    // "ОДНА" again shows that the inner work was still pending.
    dm().DB.Rollback();
    EXPECT_EQ(sql("SELECT count(*) FROM significant_point WHERE txt_name = 'ОДНА'"), "1");
}

TEST_F(DbHelpersTest, UnknownTableOrTriggerIsAnError) {
    EXPECT_THROW(SetTableTriggers(dm().FQuery, "no_such_table", "x", 0, kAllTriggers), db::DatabaseError);
    EXPECT_THROW(SetTableTriggers(dm().FQuery, "significant_point", "nope", 0, kTriggerInsert), db::ServerError);
    // Repeated under the operator's role, where the switch takes another path through the schema
    // owner and must still report the unknown trigger.
    connect("qve");
    EXPECT_THROW(SetTableTriggers(dm().FQuery, "significant_point", "nope", 0, kTriggerInsert), db::ServerError);
    // A failed switch must not leave some of the table's triggers off.
    EXPECT_EQ(disabledTriggers("significant_point"), "");
}

TEST_F(DbHelpersTest, NextValueOfEachSequence) {
    // The last name carries its own double quotes because PostgreSQL folds unquoted names to lower
    // case and would not find a sequence with capitals.
    for (const char* sequence : {"s_owner", "s_child", "s_vertex", "s_obstacle", "s_catalog", "\"CATALOG_id_seq\""}) {
        SCOPED_TRACE(sequence);
        const std::int64_t value = NextSequenceValue(dm().FQuery, sequence);
        // A sequence's last_value is the number handed out most recently, so it must equal the one
        // just returned. The second call then has to give the next number.
        EXPECT_EQ(std::to_string(value), sql(std::string("SELECT last_value FROM ") + sequence));
        EXPECT_EQ(NextSequenceValue(dm().FQuery, sequence), value + 1);
        EXPECT_TRUE(dm().FQuery.SQL().empty());
    }
    // A name is a name: nothing of it runs as SQL.
    EXPECT_THROW(NextSequenceValue(dm().FQuery, "s_owner'); DROP TABLE obstacle; --"), db::ServerError);
    // The table is still there, so the text after the quote was not run as a statement.
    EXPECT_EQ(sql("SELECT count(*) FROM pg_tables WHERE schemaname = 'public' AND tablename = 'obstacle'"), "1");
}

TEST_F(DbHelpersTest, RefreshReturnsToTheRowAndKeepsTheFilter) {
    db::TPSQLQuery points(&dm().DB, "points");
    points.setSql("SELECT id, point_type, txt_name FROM significant_point ORDER BY id");
    // The query itself reads all point types; the filter is a property of the dataset, which is
    // what the refresh has to preserve.
    points.setFilter("point_type = 8");
    points.setFiltered(true);
    points.Open();
    // Moves to the last row, so a refresh that simply stayed at the beginning would be noticed.
    points.Last();
    const int id = points.FieldByName("id").AsInteger();
    const int rows = points.RecordCount();
    // Two rows are added but only the one of type 8 passes the filter, so the count must grow by
    // one. Growth by two would mean that the filter was lost.
    exec("INSERT INTO significant_point (point_type, txt_name) VALUES (1, 'NEWVOR'), (8, 'NEWPT')");
    // The key field tells the helper which row to return to; the current id is looked up again
    // after the new reading.
    SetDatasetMode(points, dmRefresh, "id");
    EXPECT_EQ(points.FieldByName("id").AsInteger(), id);
    EXPECT_EQ(points.RecordCount(), rows + 1);
    EXPECT_TRUE(points.Filtered());
    SetDatasetMode(points, dmClose);
    EXPECT_FALSE(points.Active());
    SetDatasetMode(points, dmOpen);
    EXPECT_TRUE(points.Active());
}

TEST_F(DbHelpersTest, PendingEditsArePostedOrCancelled) {
    db::TPSQLTable points(&dm().DB, "points");
    points.setTableName("significant_point");
    points.setIndexFieldNames("id");
    points.Open();
    const std::string id = points.FieldByName("id").AsString();
    points.Edit();
    points.FieldByName("txt_name").setAsString("ОТМЕНА");
    // Cancel discards the pending edit: the dataset is back in browse state and the server has
    // never received the name.
    SetDatasetMode(points, dmCancel);
    EXPECT_EQ(points.State(), db::dsBrowse);
    EXPECT_NE(sql("SELECT txt_name FROM significant_point WHERE id = " + id), "ОТМЕНА");
    points.Edit();
    points.FieldByName("txt_name").setAsString("ЗАПИСЬ");
    // Closing with an edit still open posts it first, so the change reaches the server. This is
    // the difference from dmCancel.
    SetDatasetMode(points, dmClose);
    EXPECT_EQ(sql("SELECT txt_name FROM significant_point WHERE id = " + id), "ЗАПИСЬ");
}

TEST_F(DbHelpersTest, PlannedRowsArePainted) {
    db::TPSQLQuery rows(&dm().DB, "rows");
    // Two rows without a table behind them, one planned and one working, so that the colours
    // depend on the mode alone.
    rows.setSql("SELECT * FROM (VALUES ('C'::char(1)), ('W'::char(1))) AS v (mode)");
    db::TDataSource source(&rows);
    dbctrls::TDBGridEh grid;
    grid.setDataSource(&source);
    dbctrls::TColumnEh column;
    column.FieldName = "mode";
    const auto paint = [&](int row, bool selected) {
        // Makes the drawn row current while the cell is painted. It is a local object, so its
        // effect is tied to this one call.
        const db::TDataSet::ActiveRecord drawn(rows, row);
        // The colours start out invalid. A background that is still invalid afterwards means the
        // function chose none and the grid's own applies.
        dbctrls::CellParams cell{column, row, selected, QColor(), QColor(), QFont()};
        DrawModeRow(grid, cell);
        return cell.background;
    };
    // A grid can be drawn before its dataset is open; no field may be relied on then, and the cell
    // keeps its default look.
    EXPECT_FALSE(paint(0, false).isValid());   // closed: the grid's own colours
    rows.Open();
    EXPECT_EQ(paint(0, false), QColor(0xFF, 0xFF, 0xBB));
    // A selected planned row gets a stronger colour, so that it differs both from the other
    // planned rows and from the working ones.
    EXPECT_EQ(paint(0, true), QColor(0xFF, 0x80, 0x00));
    EXPECT_FALSE(paint(1, false).isValid());
}

TEST(OpsImage, ImageOfUseAndKind) {
    // The result is the code of use and kind OR-ed with the base. The base 10 is 1010 in binary,
    // so a code of 2 changes nothing, while 5 fills the gaps and gives 1111, or 15, for which no
    // image is expected. An empty optional means that there is no image.
    const struct {
        const char* use;
        const char* type;
        std::optional<int> index;
    } cases[] = {
        {"CIV", "AD", 10}, {"MIL", "AD", 11}, {"EXP", "AD", 14}, {"MIL", "HP", 14},   // 2 | 10 = 10
        {"CIV", "HP", 14}, {"EXP", "HP", std::nullopt},                                 // 5 | 10 = 15
        {"", "AD", std::nullopt}, {"", "HP", 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.use) + " " + c.type);
        EXPECT_EQ(OpsImageIndex(c.use, c.type, 10), c.index);
    }
}

} // namespace
