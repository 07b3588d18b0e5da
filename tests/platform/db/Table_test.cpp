// Tables and editable queries: posts that write through, master-detail, filters, locate, refresh.
#include "DbFixture.h"
#include "Query.h"
#include "Table.h"

#include <gmock/gmock.h>

namespace {

using namespace db;
using dbtest::DbTest;
using ::testing::HasSubstr;

// Drives tables and queries against a live database and compares what the dataset shows with what
// scalar() reads back from the server. The common path is Open, Edit or Append, set fields, Post;
// a failed Post must leave the row in its edit or insert state, so that it can be corrected or
// cancelled. Other tests cover what moves or hides rows without writing: filters, local sorting,
// refresh, and details that follow their master. Expected counts and names rest on the starting
// rows of DbTest, four of them in route, where id 3 is the one not valid.
class TableTest : public DbTest {
protected:
    void openTable(TPSQLTable& t, const std::string& name, const std::string& order = {}) {
        t.setDatabase(&db());
        t.setTableName(name);
        t.setIndexFieldNames(order);
        t.Open();
    }
    // rte_seg as the detail of route, linked by rte_seg.route = route.id.
    void openSegmentsOf(TPSQLTable& seg, TDataSource& routes, const std::string& order) {
        seg.setDatabase(&db());
        seg.setTableName("rte_seg");
        seg.setMasterSource(&routes);
        // Only the master's side of the link is named here. The detail's column route comes in
        // through the order text, so both orders in use, "route" and "route;seqnr", start with it.
        seg.setMasterFields("id");
        seg.setIndexFieldNames(order);
        seg.Open();
    }
};

TEST_F(TableTest, InsertReturnsTheSerialIdAndServerDefaults) {
    TPSQLTable note;
    openTable(note, "note");
    note.Append();
    note.FieldByName("text").setAsString("first");
    note.Post();
    // The test never sets the id: Post has to bring it back from the server into the current row,
    // as it does the two defaults checked below.
    const int id = note.FieldByName("id").AsInteger();
    EXPECT_EQ(std::to_string(id), scalar("SELECT max(id) FROM note"));
    EXPECT_DOUBLE_EQ(note.FieldByName("created").AsDateTime(), encodeDate(2024, 1, 15));   // the column default
    EXPECT_FALSE(note.FieldByName("done").AsBoolean());
    EXPECT_EQ(note.State(), dsBrowse);
    EXPECT_EQ(note.RecordCount(), 1);
}

TEST_F(TableTest, EditPostAndDeleteWriteThrough) {
    TPSQLTable route;
    openTable(route, "route", "id");
    ASSERT_TRUE(route.Locate("id", 2));
    route.Edit();
    route.FieldByName("txt_desig").setAsString("B99");
    route.Post();
    EXPECT_EQ(scalar("SELECT txt_desig FROM route WHERE id = 2"), "B99");
    EXPECT_EQ(route.FieldByName("txt_desig").AsString(), "B99");
    route.Delete();
    EXPECT_EQ(scalar("SELECT count(*) FROM route WHERE id = 2"), "0");
    EXPECT_EQ(route.RecordCount(), 3);
    EXPECT_EQ(route.FieldByName("id").AsInteger(), 3);   // the next row becomes current
}

TEST_F(TableTest, QuotedUpperCaseTableName) {
    TPSQLTable cat;
    // The quotes belong to the name. Without them CATALOG would fold to catalog, a different table
    // to PostgreSQL.
    openTable(cat, "\"CATALOG\"", "id");
    EXPECT_EQ(cat.RecordCount(), 4);
    EXPECT_EQ(std::to_string(cat.TableID()), scalar("SELECT '\"CATALOG\"'::regclass::oid"));
    cat.Insert();
    cat.FieldByName("id").setAsInteger(30);
    cat.FieldByName("domain").setAsString("X");
    cat.Post();
    EXPECT_EQ(scalar("SELECT domain FROM \"CATALOG\" WHERE id = 30"), "X");
}

TEST_F(TableTest, DesignedTableNamesBecomeQuotedIdentifiers) {
    struct NameCase { const char* designed; const char* quoted; };
    const NameCase cases[] = {
        {"route", "\"route\""},
        {"Route", "\"route\""},                          // unquoted names fold as the server folds them
        {"\"CATALOG\"", "\"CATALOG\""},
        {"public.\"CATALOG\"", "\"public\".\"CATALOG\""},
        {"\"$table_info\"", "\"$table_info\""},
        {"\"a\"\"b\"", "\"a\"\"b\""},                   // a doubled quote inside a quoted name is one quote
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.designed);
        EXPECT_EQ(db().quoteTableName(c.designed), c.quoted);
    }
    // Two kinds of refusal: a schema with nothing after the dot cannot be quoted at all, while a
    // well-formed name that matches no table gives a ServerError.
    EXPECT_THROW(db().quoteTableName("public."), DatabaseError);
    EXPECT_THROW(db().tableOid("no_such_table"), ServerError);
}

TEST_F(TableTest, BeforePostAbortLeavesDatabaseAndRowAsTheyWere) {
    TPSQLTable route;
    openTable(route, "route", "id");
    // Abort() throws EAbort from inside the hook, which runs before the row is written, and Post
    // lets it through to the caller.
    route.BeforePost = [](TDataSet&) { Abort(); };
    route.Edit();
    route.FieldByName("txt_desig").setAsString("ZZ");
    EXPECT_THROW(route.Post(), EAbort);
    EXPECT_EQ(route.State(), dsEdit);
    EXPECT_EQ(route.FieldByName("txt_desig").AsString(), "ZZ");   // the typed value stays for another try
    EXPECT_EQ(scalar("SELECT txt_desig FROM route WHERE id = 1"), "A1");
    route.Cancel();
    EXPECT_EQ(route.FieldByName("txt_desig").AsString(), "A1");
}

TEST_F(TableTest, ServerErrorOnPostKeepsTheRowInEditState) {
    TPSQLTable seg;
    openTable(seg, "rte_seg", "id");
    seg.Edit();
    seg.FieldByName("val_len").setAsFloat(-5);
    try {
        seg.Post();
        FAIL() << "the check constraint did not bite";
    } catch (const ServerError& e) {
        EXPECT_EQ(e.sqlState, "23514");   // check_violation
        EXPECT_THAT(e.what(), HasSubstr("rte_seg_val_len_check"));
    }
    EXPECT_EQ(seg.State(), dsEdit);
    EXPECT_DOUBLE_EQ(seg.FieldByName("val_len").AsFloat(), -5);
    EXPECT_EQ(scalar("SELECT val_len FROM rte_seg WHERE id = 1"), "10.5");
    // No second Edit() is needed: the row is still in the same edit, and the refused statement
    // must not stop the next one.
    seg.FieldByName("val_len").setAsFloat(11);
    seg.Post();
    EXPECT_EQ(scalar("SELECT val_len FROM rte_seg WHERE id = 1"), "11");
}

TEST_F(TableTest, ServerErrorOnInsertKeepsTheNewRow) {
    TPSQLTable route;
    openTable(route, "route", "id");
    route.Append();
    route.FieldByName("valid").setAsString("Y");   // txt_desig is NOT NULL
    EXPECT_THROW(route.Post(), ServerError);
    EXPECT_EQ(route.State(), dsInsert);
    EXPECT_EQ(route.RecordCount(), 5);
    route.Cancel();
    EXPECT_EQ(route.RecordCount(), 4);
    EXPECT_EQ(scalar("SELECT count(*) FROM route"), "4");
}

TEST_F(TableTest, MasterDetailFollowsTheMasterAndFillsTheLink) {
    TPSQLTable route, seg;
    openTable(route, "route", "id");
    TDataSource routes(&route);
    openSegmentsOf(seg, routes, "route;seqnr");
    EXPECT_EQ(seg.RecordCount(), 3);
    EXPECT_EQ(seg.FieldByName("txt_name").AsString(), "ABAKAN");
    // Moving the master is enough to reread the detail: three segments for route 1, two for route
    // 2, none for route 3.
    route.Next();
    EXPECT_EQ(seg.RecordCount(), 2);
    EXPECT_EQ(seg.FieldByName("txt_name").AsString(), "DIKSON");
    route.Next();
    EXPECT_TRUE(seg.IsEmpty());

    // Even an empty detail gets its link value from the master's current id, here 3.
    seg.Append();
    EXPECT_EQ(seg.FieldByName("route").AsInteger(), 3);
    seg.FieldByName("seqnr").setAsInteger(1);
    seg.Post();
    // Segment 1 of route 1 also has seqnr 1, so the missing name picks out the new row.
    EXPECT_EQ(scalar("SELECT route FROM rte_seg WHERE seqnr = 1 AND txt_name IS NULL"), "3");
    route.First();
    EXPECT_EQ(seg.RecordCount(), 3);
}

TEST_F(TableTest, DetailPostsItsPendingRowWhenTheMasterMoves) {
    TPSQLTable route, seg;
    openTable(route, "route", "id");
    TDataSource routes(&route);
    openSegmentsOf(seg, routes, "route");
    seg.Edit();
    seg.FieldByName("txt_name").setAsString("ABAKAN-2");
    // There is no Post on the detail: leaving route 1 must write the pending row before the rows
    // of route 2 replace it.
    route.Next();
    EXPECT_EQ(scalar("SELECT txt_name FROM rte_seg WHERE id = 1"), "ABAKAN-2");
    EXPECT_EQ(seg.State(), dsBrowse);
}

TEST_F(TableTest, NewDetailRowPostingItsNewMasterFirstTakesTheMastersKey) {
    TPSQLTable route, seg;
    openTable(route, "route", "id");
    TDataSource routes(&route);
    openSegmentsOf(seg, routes, "route;seqnr");
    // The id of the new route comes from the server at its Post, so when the segment is appended
    // there is no key to copy yet.
    route.Append();
    route.FieldByName("txt_desig").setAsString("N5");
    seg.Append();
    seg.FieldByName("seqnr").setAsInteger(1);
    seg.FieldByName("txt_name").setAsString("NOVY");
    seg.BeforePost = [&](TDataSet&) { route.Post(); };   // as a detail whose master posts first
    // The link value has to be taken after BeforePost has run. One taken at Append would lack the
    // new id.
    seg.Post();
    const std::string id = scalar("SELECT id FROM route WHERE txt_desig = 'N5'");
    EXPECT_EQ(scalar("SELECT route FROM rte_seg WHERE txt_name = 'NOVY'"), id);
    EXPECT_EQ(seg.State(), dsBrowse);
    EXPECT_EQ(seg.RecordCount(), 1);
    EXPECT_EQ(seg.FieldByName("route").AsString(), id);
}

TEST_F(TableTest, QueryDetailTakesItsParameterFromTheMaster) {
    TPSQLQuery routes(&db());
    routes.setSql("SELECT id, txt_desig FROM route ORDER BY id");
    routes.Open();
    TDataSource source(&routes);
    TPSQLQuery segs(&db());
    // :id is read from the field of the same name in the master row, and read again when the
    // master moves.
    segs.setSql("SELECT txt_name FROM rte_seg WHERE route = :id ORDER BY seqnr");
    segs.setDataSource(&source);
    segs.Open();
    EXPECT_EQ(segs.RecordCount(), 3);
    routes.Next();
    EXPECT_EQ(segs.RecordCount(), 2);
    EXPECT_EQ(segs.FieldByName("txt_name").AsString(), "DIKSON");
    segs.ParamByName("id").setAsInteger(1);   // a bound parameter wins over the master
    segs.Close();
    segs.Open();
    EXPECT_EQ(segs.RecordCount(), 3);
}

TEST_F(TableTest, DisabledControlsHoldDetailsUntilEnabled) {
    TPSQLTable route, seg;
    openTable(route, "route", "id");
    TDataSource routes(&route);
    openSegmentsOf(seg, routes, "route");
    route.DisableControls();
    route.Next();
    EXPECT_EQ(seg.RecordCount(), 3);   // still route 1's
    route.EnableControls();
    EXPECT_EQ(seg.RecordCount(), 2);
}

TEST_F(TableTest, FiltersApplyAndReapply) {
    TPSQLTable route;
    openTable(route, "route", "id");
    int wanted = 0;   // 0: every valid row, else only that id
    route.OnFilterRecord = [&](TDataSet& ds, bool& accept) {
        accept = ds.FieldByName("valid").AsTrimmed() == "Y" && (wanted == 0 || ds.FieldByName("id").AsInteger() == wanted);
    };
    route.setFiltered(true);
    EXPECT_EQ(route.RecordCount(), 3);
    wanted = 4;
    // The dataset cannot see that wanted has changed, so the filter is switched off and on to ask
    // the hook about the rows again.
    route.setFiltered(false);
    route.setFiltered(true);
    EXPECT_EQ(route.RecordCount(), 1);
    EXPECT_EQ(route.FieldByName("txt_desig").AsString(), "G4");

    route.OnFilterRecord = nullptr;
    route.setFilter("valid<>'N'");
    EXPECT_EQ(route.RecordCount(), 3);
    // Row 2 passes by its id, row 4 by its name and because its valid is 'Y', which makes two.
    route.setFilter("id = 2 OR (txt_desig = 'G4' AND NOT valid = 'N')");
    EXPECT_EQ(route.RecordCount(), 2);
    route.setFiltered(false);
    EXPECT_EQ(route.RecordCount(), 4);
    // The filter is off here, so a broken text is refused when it is set, not when rows are first
    // tested.
    EXPECT_THROW(route.setFilter("valid <> "), DatabaseError);
    EXPECT_THROW(route.setFilter("id = -"), DatabaseError);
    EXPECT_EQ(route.Filter(), "id = 2 OR (txt_desig = 'G4' AND NOT valid = 'N')");   // a refused text changes nothing
    route.setFiltered(true);
    // With the filter on, an unknown field is refused as well, and the two rows of the earlier
    // text stay shown.
    EXPECT_THROW(route.setFilter("nosuch = 1"), DatabaseError);
    EXPECT_EQ(route.RecordCount(), 2);
    EXPECT_THROW(route.setSortFieldNames("nosuch"), DatabaseError);
    EXPECT_EQ(route.SortFieldNames(), "");
    route.setFiltered(false);
}

TEST_F(TableTest, RefreshKeepsTheCurrentRowAndTheFilter) {
    TPSQLTable route;
    openTable(route, "route", "id");
    route.setFilter("valid = 'Y'");
    route.setFiltered(true);
    ASSERT_TRUE(route.Locate("id", 4));
    exec("INSERT INTO route (id, txt_desig) VALUES (0, 'AA0')");   // sorts before the current row
    exec("UPDATE route SET txt_desig = 'G44' WHERE id = 4");
    route.Refresh();
    EXPECT_EQ(route.FieldByName("id").AsInteger(), 4);
    EXPECT_EQ(route.FieldByName("txt_desig").AsString(), "G44");
    // The shown ids are now 0, 1, 2 and 4: the inserted row passes the filter by its default, and
    // row 4 has moved from place 3 to 4. After the delete below only three places are left.
    EXPECT_EQ(route.RecordCount(), 4);
    EXPECT_EQ(route.RecNo(), 4);
    exec("DELETE FROM route WHERE id = 4");
    route.Refresh();
    EXPECT_EQ(route.RecNo(), 3);   // the row is gone: the same position, clamped
}

TEST_F(TableTest, LocateExactAndByPrefix) {
    TPSQLTable seg;
    openTable(seg, "rte_seg", "id");
    // Ignoring case has to work for Cyrillic too: "бар" matches the first three letters of
    // "БАРНАУЛ".
    EXPECT_TRUE(seg.Locate("txt_name", Variant("бар"), loPartialKey | loCaseInsensitive));
    EXPECT_EQ(seg.FieldByName("txt_name").AsString(), "БАРНАУЛ");
    EXPECT_FALSE(seg.Locate("txt_name", Variant("бар"), loPartialKey));   // case matters without the option
    EXPECT_EQ(seg.FieldByName("txt_name").AsString(), "БАРНАУЛ");        // not found: no move
    EXPECT_TRUE(seg.Locate("route;seqnr", {Variant(2), Variant("2")}));
    EXPECT_EQ(seg.FieldByName("txt_name").AsString(), "ЕЛАБУГА");
    EXPECT_TRUE(seg.Locate("val_len", Variant()));
    EXPECT_EQ(seg.FieldByName("txt_name").AsString(), "CHITA");
    EXPECT_EQ(seg.Lookup("id", {Variant(4)}, "txt_name"), Variant("DIKSON"));
    EXPECT_EQ(seg.FieldByName("txt_name").AsString(), "CHITA");           // Lookup does not move
}

// Lookup answers from an index of the shown rows; it must follow every change of those rows.
TEST_F(TableTest, LookupFollowsPostsFiltersAndDeletes) {
    TPSQLTable route;
    openTable(route, "route", "id");
    EXPECT_EQ(route.Lookup("id", {Variant(2)}, "txt_desig"), Variant("B22"));
    EXPECT_EQ(route.Lookup("id", {Variant("2")}, "txt_desig"), Variant("B22"));   // text read as the integer
    // A key that cannot be read as the column's type matches nothing and gives null; it does not
    // throw.
    EXPECT_TRUE(route.Lookup("id", {Variant("two")}, "txt_desig").isNull());
    EXPECT_EQ(route.Lookup("txt_desig", {Variant("Р31")}, "id"), Variant(3));
    EXPECT_EQ(route.Lookup("id;txt_desig", {Variant(4), Variant("G4")}, "valid"), Variant("Y"));
    // Id 4 and A1 both exist, but in different rows.
    EXPECT_TRUE(route.Lookup("id;txt_desig", {Variant(4), Variant("A1")}, "valid").isNull());

    ASSERT_TRUE(route.Locate("id", 2));
    route.Edit();
    route.FieldByName("txt_desig").setAsString("B99");
    route.Post();
    EXPECT_EQ(route.Lookup("id", {Variant(2)}, "txt_desig"), Variant("B99"));
    EXPECT_TRUE(route.Lookup("txt_desig", {Variant("B22")}, "id").isNull());

    route.Append();
    route.FieldByName("txt_desig").setAsString("N5");
    route.Post();
    EXPECT_EQ(route.Lookup("txt_desig", {Variant("N5")}, "id"), route.FieldByName("id").Value());

    route.setFilter("valid = 'Y'");
    route.setFiltered(true);
    EXPECT_TRUE(route.Lookup("id", {Variant(3)}, "txt_desig").isNull());   // filtered out
    ASSERT_TRUE(route.Locate("id", 4));
    route.Delete();
    EXPECT_TRUE(route.Lookup("id", {Variant(4)}, "txt_desig").isNull());
    route.setFiltered(false);
    EXPECT_EQ(route.Lookup("id", {Variant(3)}, "txt_desig"), Variant("Р31"));
    route.Close();
    route.Open();
    EXPECT_EQ(route.Lookup("id", {Variant(2)}, "txt_desig"), Variant("B99"));
}

TEST_F(TableTest, EditableQueryWritesBackToItsBaseTable) {
    TPSQLQuery q(&db());
    // Changes go to rte_seg, the first table of the join; r only supplies a column to show.
    q.setSql("SELECT s.id, s.txt_name, r.txt_desig FROM rte_seg s JOIN route r ON r.id = s.route ORDER BY s.id");
    q.setRequestLive(true);
    q.Open();
    q.Edit();
    q.FieldByName("txt_name").setAsString("ABAKAN-1");
    q.FieldByName("txt_desig").setAsString("local");   // a column of another table stays in the row
    q.Post();
    EXPECT_EQ(scalar("SELECT txt_name FROM rte_seg WHERE id = 1"), "ABAKAN-1");
    EXPECT_EQ(scalar("SELECT txt_desig FROM route WHERE id = 1"), "A1");
    EXPECT_EQ(q.FieldByName("txt_desig").AsString(), "local");

    TPSQLQuery readOnly(&db());
    readOnly.setSql("SELECT id, txt_name FROM rte_seg");
    readOnly.Open();
    EXPECT_FALSE(readOnly.CanModify());
    EXPECT_THROW(readOnly.Edit(), DatabaseError);
}

TEST_F(TableTest, NavigationOverTheShownRows) {
    TPSQLTable route;
    openTable(route, "route", "id");
    route.setFilter("valid = 'Y'");
    route.setFiltered(true);
    std::vector<std::string> seen;
    for (route.First(); !route.Eof(); route.Next()) seen.push_back(route.FieldByName("txt_desig").AsString());
    EXPECT_EQ(seen, (std::vector<std::string>{"A1", "B22", "G4"}));
    EXPECT_EQ(route.RecNo(), 3);
    route.Prior();
    EXPECT_FALSE(route.Bof());
    route.Prior();
    // The second Prior reaches row 1. This third one has nowhere to go, after which Bof must be
    // true and row 1 still current.
    route.Prior();
    EXPECT_TRUE(route.Bof());
    EXPECT_EQ(route.RecNo(), 1);
    const TBookmark b = route.Bookmark();
    route.setRecNo(3);
    EXPECT_EQ(route.FieldByName("id").AsInteger(), 4);
    // MoveBy returns the steps really made: from row 3 only two are possible.
    EXPECT_EQ(route.MoveBy(-5), -2);
    route.setRecNo(2);
    route.GotoBookmark(b);
    EXPECT_EQ(route.FieldByName("id").AsInteger(), 1);
    // The range is that of the shown rows: route has four, but the filter leaves three.
    EXPECT_THROW(route.setRecNo(4), DatabaseError);
}

TEST_F(TableTest, EditOnAnEmptyTableInsertsAndAnUntouchedNewRowIsDropped) {
    exec("DELETE FROM note");
    TPSQLTable note;
    openTable(note, "note");
    note.Edit();
    EXPECT_EQ(note.State(), dsInsert);
    note.CheckBrowseMode();   // nothing typed: nothing written
    EXPECT_EQ(note.State(), dsBrowse);
    EXPECT_TRUE(note.IsEmpty());
    EXPECT_EQ(scalar("SELECT count(*) FROM note"), "0");
    note.FieldByName("text").Required = true;
    note.Append();
    // A value makes this row a touched one, so it is not dropped, and Post must refuse it for the
    // missing text.
    note.FieldByName("amount").setAsFloat(1);
    EXPECT_THROW(note.Post(), DatabaseError);
    EXPECT_EQ(note.State(), dsInsert);
}

TEST_F(TableTest, PostOverALostConnectionKeepsTheEdit) {
    TPSQLTable route;
    openTable(route, "route", "id");
    route.Edit();
    route.FieldByName("txt_desig").setAsString("lost");
    // Ends the server process behind the dataset's own connection. The dataset has no sign of it
    // until Post tries to use that connection.
    exec("SELECT pg_terminate_backend(" + std::to_string(db().BackendPID()) + ")");
    try {
        route.Post();
        FAIL() << "posted over a dead connection";
    } catch (const ServerError& e) {
        EXPECT_EQ(e.sqlState, "08006");
    }
    EXPECT_EQ(route.State(), dsEdit);
    EXPECT_EQ(route.FieldByName("txt_desig").AsString(), "lost");
    EXPECT_EQ(scalar("SELECT txt_desig FROM route WHERE id = 1"), "A1");
}

TEST_F(TableTest, TableWithoutKeyRefusesEdits) {
    TPSQLTable t;
    openTable(t, "keyless");
    // Without a key an UPDATE could not single out the row, so Edit refuses at once, before
    // anything is typed.
    EXPECT_THROW(t.Edit(), DatabaseError);
    EXPECT_EQ(t.State(), dsBrowse);
}

TEST_F(TableTest, RowChangedByAnotherUserIsReported) {
    TPSQLTable route;
    openTable(route, "route", "id");
    // The dataset still shows row 1 after it is gone from the table. The write at Post then finds
    // no row, and that has to be an error, not a silent success.
    exec("DELETE FROM route WHERE id = 1");
    route.Edit();
    route.FieldByName("txt_desig").setAsString("gone");
    EXPECT_THROW(route.Post(), DatabaseError);
    EXPECT_EQ(route.State(), dsEdit);
}

TEST_F(TableTest, FieldValuesAreCheckedBeforeTheyAreStored) {
    TPSQLTable seg;
    openTable(seg, "rte_seg", "id");
    EXPECT_THROW(seg.FieldByName("txt_name").setAsString("x"), DatabaseError);   // browse state
    seg.Edit();
    EXPECT_THROW(seg.FieldByName("seqnr").setAsString("first"), ConversionError);
    // The hook reads the new value through the field before it is accepted. Throwing refuses it:
    // 100 fails, and the field still holds 1.
    seg.FieldByName("seqnr").OnValidate = [](TField& f) {
        if (f.AsInteger() > 99) throw DatabaseError("seqnr too large");
    };
    EXPECT_THROW(seg.FieldByName("seqnr").setAsInteger(100), DatabaseError);
    EXPECT_EQ(seg.FieldByName("seqnr").AsInteger(), 1);
    // Neither refused value may mark the row as changed.
    EXPECT_FALSE(seg.Modified());
    seg.FieldByName("val_len").setAsString("12,5");   // the operator's decimal comma
    EXPECT_DOUBLE_EQ(seg.FieldByName("val_len").AsFloat(), 12.5);
    seg.FieldByName("val_len").setAsString("");
    EXPECT_TRUE(seg.FieldByName("val_len").IsNull());
}

TEST_F(TableTest, SortFieldNamesOrderTheRowsLocally) {
    TPSQLTable seg;
    openTable(seg, "rte_seg", "id");
    seg.setSortFieldNames("txt_name DESC");
    EXPECT_EQ(seg.FieldByName("txt_name").AsString(), "ABAKAN");   // the current row stays
    seg.First();
    EXPECT_EQ(seg.FieldByName("txt_name").AsString(), "ЕЛАБУГА");   // Cyrillic bytes sort after Latin
    seg.setSortFieldNames("val_len;id");
    seg.First();
    EXPECT_EQ(seg.FieldByName("txt_name").AsString(), "CHITA");    // null first
}

TEST_F(TableTest, ActiveRecNoIsThePlaceAmongTheShownRows) {
    TPSQLTable seg;
    openTable(seg, "rte_seg", "id");
    seg.setSortFieldNames("txt_name DESC");
    seg.First();
    EXPECT_EQ(seg.ActiveRecNo(), 1);
    const int count = seg.RecordCount();
    for (int row = 0; row < count; ++row) {   // as a grid reads the rows it draws
        // While scope lives, the dataset reads as if this row were the active one. Rows count from
        // 0 here, but ActiveRecNo counts from 1.
        TDataSet::ActiveRecord scope(seg, row);
        EXPECT_EQ(seg.ActiveRecNo(), row + 1);
    }
    seg.Last();
    EXPECT_EQ(seg.ActiveRecNo(), count);
    seg.setFilter("txt_name<>'ABAKAN'");
    seg.setFiltered(true);
    seg.First();
    EXPECT_EQ(seg.ActiveRecNo(), 1);
    EXPECT_EQ(seg.RecordCount(), count - 1);
}

TEST_F(TableTest, PersistentFieldsWithCalculatedAndLookupFields) {
    TPSQLTable route;
    openTable(route, "route", "id");
    TPSQLTable seg;
    seg.setDatabase(&db());
    seg.setTableName("rte_seg");
    seg.setIndexFieldNames("id");
    // Once fields are added by hand, only these exist, in this order: three stored ones and the
    // two below make five.
    seg.addField("id");
    seg.addField("txt_name");
    seg.addField("route");
    TField& twice = seg.addField("_twice", fkCalculated, ftInteger);
    // twice is still used after this call and after Open, so the references addField returns must
    // stay valid.
    TField& desig = seg.addField("_desig", fkLookup, ftString);
    // The segment's route value is searched in the id column of the route table, and the txt_desig
    // found there becomes the value of this field.
    desig.KeyFields = "route";
    desig.LookupDataSet = &route;
    desig.LookupKeyFields = "id";
    desig.LookupResultField = "txt_desig";
    // A calculated field takes a value here without Edit(), which a stored field would refuse in
    // browse state.
    seg.OnCalcFields = [](TDataSet& ds) { ds.FieldByName("_twice").setAsInteger(ds.FieldByName("route").AsInteger() * 2); };
    // display separates the text to show from the text to edit: 2 gives "x2" in DisplayText() and
    // "2" in Text().
    twice.OnGetText = [](TField& f, std::string& text, bool display) { text = display ? "x" + f.AsString() : f.AsString(); };
    seg.Open();
    EXPECT_EQ(seg.FieldCount(), 5);
    EXPECT_EQ(seg.Fields(1).FieldName(), "txt_name");
    EXPECT_EQ(twice.AsInteger(), 2);
    EXPECT_EQ(twice.DisplayText(), "x2");
    EXPECT_EQ(twice.Text(), "2");
    EXPECT_EQ(desig.AsString(), "A1");
    seg.Last();
    EXPECT_EQ(twice.AsInteger(), 4);
    EXPECT_EQ(desig.AsString(), "B22");
    seg.Close();
    // A stored field that the table lacks has to stop Open, and the dataset must end up closed,
    // not half open.
    seg.addField("val_nosuch");
    EXPECT_THROW(seg.Open(), DatabaseError);
    EXPECT_FALSE(seg.Active());
}

} // namespace
