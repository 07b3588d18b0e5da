// The order in which dataset events fire, handlers read back and compared, and data links.
#include "DbFixture.h"
#include "Table.h"

#include <gmock/gmock.h>

namespace {

using namespace db;
using dbtest::DbTest;
using ::testing::ElementsAre;

// Hangs a recorder on the event hooks of one table component, so that a test can drive the table,
// take the list of names and compare it with the exact expected sequence. Taking the list also
// empties it, which is why tests drop the events of Open before the step they check. The remaining
// tests compare handler objects without a database, and count what a data link hears through its
// data source.
class EventsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // table would be set up with no database behind it.
        if (IsSkipped()) return;
        route.setDatabase(&db());
        route.setTableName("route");
        // Puts id 1 first after Open, which the edit test relies on when it reads the changed row
        // back by that id.
        route.setIndexFieldNames("id");
        record(route.BeforeOpen, "BeforeOpen");
        record(route.AfterOpen, "AfterOpen");
        record(route.BeforeClose, "BeforeClose");
        record(route.AfterClose, "AfterClose");
        record(route.BeforeInsert, "BeforeInsert");
        record(route.AfterInsert, "AfterInsert");
        record(route.OnNewRecord, "OnNewRecord");
        record(route.BeforeEdit, "BeforeEdit");
        record(route.AfterEdit, "AfterEdit");
        record(route.BeforePost, "BeforePost");
        record(route.AfterPost, "AfterPost");
        record(route.BeforeCancel, "BeforeCancel");
        record(route.AfterCancel, "AfterCancel");
        record(route.BeforeDelete, "BeforeDelete");
        record(route.AfterDelete, "AfterDelete");
        record(route.BeforeScroll, "BeforeScroll");
        record(route.AfterScroll, "AfterScroll");
        record(route.BeforeRefresh, "BeforeRefresh");
        record(route.AfterRefresh, "AfterRefresh");
    }
    void record(TDataSetNotifyEvent& event, const char* name) {
        // The handler keeps only the pointer to the name, which works because the callers pass
        // string literals.
        event = [this, name](TDataSet&) { events.push_back(name); };
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }

    TPSQLTable route;
    std::vector<std::string> events;
};

TEST_F(EventsTest, OpenScrollAndClose) {
    route.Open();
    // Open lands on a row without leaving one, so AfterScroll comes with no BeforeScroll.
    EXPECT_THAT(take(), ElementsAre("BeforeOpen", "AfterOpen", "AfterScroll"));
    route.Next();
    EXPECT_THAT(take(), ElementsAre("BeforeScroll", "AfterScroll"));
    route.Last();
    route.Next();   // already on the last row: nothing moves, nothing fires
    EXPECT_THAT(take(), ElementsAre("BeforeScroll", "AfterScroll"));
    EXPECT_TRUE(route.Eof());
    route.Close();
    EXPECT_THAT(take(), ElementsAre("BeforeClose", "AfterClose"));
}

TEST_F(EventsTest, InsertPostAndCancel) {
    route.Open();
    take();
    route.Append();
    // BeforeInsert comes ahead of BeforeScroll, so a handler that aborts there stops the insert
    // before any move is announced.
    EXPECT_THAT(take(), ElementsAre("BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"));
    route.FieldByName("txt_desig").setAsString("N5");
    route.Post();
    EXPECT_THAT(take(), ElementsAre("BeforePost", "AfterPost"));
    route.Insert();
    take();
    route.Cancel();
    // Cancelling an insert returns to the earlier row yet fires no scroll events.
    EXPECT_THAT(take(), ElementsAre("BeforeCancel", "AfterCancel"));
    EXPECT_EQ(route.FieldByName("txt_desig").AsString(), "N5");   // back on the row the insert stood before
}

TEST_F(EventsTest, EditThenScrollPostsFirst) {
    route.Open();
    take();
    route.Edit();
    route.FieldByName("txt_desig").setAsString("A11");
    route.Next();
    EXPECT_THAT(take(), ElementsAre("BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"));
    // Read over a separate connection, so the posted value is already committed on the server.
    EXPECT_EQ(scalar("SELECT txt_desig FROM route WHERE id = 1"), "A11");
    route.Edit();
    route.Prior();   // nothing changed: the edit is cancelled, not posted
    EXPECT_THAT(take(), ElementsAre("BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"));
}

TEST_F(EventsTest, DeleteAndRefresh) {
    route.Open();
    take();
    route.Delete();
    EXPECT_THAT(take(), ElementsAre("BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"));
    route.Refresh();
    EXPECT_THAT(take(), ElementsAre("BeforeRefresh", "AfterRefresh"));
}

TEST_F(EventsTest, AbortInBeforeInsertAddsNoRow) {
    route.Open();
    // Takes the place of the recorder from SetUp. The exception passes out of Append and leaves
    // the table browsing its four rows.
    route.BeforeInsert = [](TDataSet&) { Abort(); };
    EXPECT_THROW(route.Append(), EAbort);
    EXPECT_EQ(route.State(), dsBrowse);
    EXPECT_EQ(route.RecordCount(), 4);
}

// Two methods of one signature let handlers differ by object alone or by method alone.
struct Module {
    void defaults(TDataSet&) { ++calls; }
    void other(TDataSet&) {}
    int calls = 0;
};

TEST(Handlers, CanBeSavedReplacedAndCompared) {
    Module m, n;
    const TDataSetNotifyEvent designed(&m, &Module::defaults);
    EXPECT_EQ(designed, TDataSetNotifyEvent(&m, &Module::defaults));
    EXPECT_NE(designed, TDataSetNotifyEvent(&n, &Module::defaults));
    EXPECT_NE(designed, TDataSetNotifyEvent(&m, &Module::other));
    EXPECT_NE(designed, TDataSetNotifyEvent());
    // Lambdas have no content to compare, so equality goes by origin: a copy equals its source, a
    // second lambda with the same empty body does not.
    const TDataSetNotifyEvent lambda = [](TDataSet&) {};
    const TDataSetNotifyEvent copy = lambda;
    EXPECT_EQ(lambda, copy);
    EXPECT_NE(lambda, TDataSetNotifyEvent([](TDataSet&) {}));
    EXPECT_EQ(TDataSetNotifyEvent(), TDataSetNotifyEvent(nullptr));
}

class CountingLink : public TDataLink {
public:
    int active = 0, changed = 0, scrolled = 0, records = 0, states = 0;
protected:
    void activeChanged() override { ++active; }
    void dataSetChanged() override { ++changed; }
    void dataSetScrolled() override { ++scrolled; }
    void recordChanged(TField*) override { ++records; }
    void editingChanged() override { ++states; }
};

TEST_F(EventsTest, LinksFollowTheDataSourceAndItsDataSet) {
    TPSQLTable other;
    other.setDatabase(&db());
    other.setTableName("rte_seg");
    route.Open();
    other.Open();
    TDataSource source(&route);
    CountingLink link;
    link.setDataSource(&source);
    EXPECT_TRUE(link.Active());
    route.Next();
    EXPECT_EQ(link.scrolled, 1);
    route.DisableControls();
    route.Next();
    route.Next();
    EXPECT_EQ(link.scrolled, 1);
    // The two moves made while controls were off left scrolled at 1; switching them on again
    // reports both as a single dataSetChanged.
    route.EnableControls();
    EXPECT_EQ(link.changed, 1);
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(link.states, 1);
    route.FieldByName("txt_desig").setAsString("G5");
    EXPECT_EQ(link.records, 1);
    route.Cancel();
    // The link itself is not touched. The switch adds no scroll, so one move on the new dataset
    // takes the count from 1 to 2.
    source.setDataSet(&other);
    EXPECT_EQ(link.DataSet(), &other);
    other.Next();
    EXPECT_EQ(link.scrolled, 2);
    route.Next();
    EXPECT_EQ(link.scrolled, 2);   // the old dataset no longer reaches the link
    source.AutoEdit = false;
    EXPECT_FALSE(link.Edit());
}

} // namespace
