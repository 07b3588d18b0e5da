// The general entry form on the demo database: its pages' datasets, caption, journal and commands,
// the shared handlers, the notices, and the points page with its navaid rows and close clean-up.
#include "EntryDb.h"
#include "RecordingTask.h"

#include "DBEditors.h"
#include "DBGridEh.h"
#include "DBRadioGroup.h"
#include "RegionCache.h"
#include "Table.h"
#include "Codec.h"
#include "DbHelpers.h"
#include "dlgCity.h"
#include "dlgSelectAirport.h"
#include "dlgSelectPoint.h"
#include "uInputForm.h"
#include "uOutputForm.h"
#include "uSharedForms.h"
#include "uTaskContext.h"
#include "uTransJournal.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gmock/gmock.h>

#include <fstream>

namespace {

using entrytest::EntryDbTest;
using ::testing::ElementsAre;

using testsupport::RecordingTask;

// Fixture for a logged-in operator with one input form and no page open. A test or a derived SetUp
// calls open(), and closeForm() then ends the page the way an operator would, which is what
// triggers the posting and the clean-up. Derived fixtures extend SetUp after the base call and
// closeForms before it, so their own windows go first.
class InputFormTest : public EntryDbTest {
protected:
    void SetUp() override {
        EntryDbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so each derived SetUp has to
        // test for it again before touching the database or the forms.
        if (IsSkipped()) return;
        // Login gets the plain word while the table holds its md5, so the stored password is set
        // here to match the one used below. Login answers 0 on success.
        exec("UPDATE \"$register_user\" SET password = md5('secret') WHERE nickname = 'operator'");
        FJournal = new TJournalQVE;
        FJournal->SetDatabase(&dm().DB);
        ASSERT_EQ(FJournal->Login("operator", "secret"), 0);
        mForm = std::make_unique<TfrmInput>();
    }
    // The form goes before the journal, and the journal is logged out before it is deleted. Each
    // pointer is cleared afterwards and FJournal is tested first, so the function also works after
    // a skipped SetUp and when called twice.
    void closeForms() override {
        mForm.reset();
        delete frmOutput;   // the segment metric creates it for its reader
        frmOutput = nullptr;
        if (FJournal) FJournal->Logout();
        delete FJournal;
        FJournal = nullptr;
    }
    TfrmInput& form() { return *mForm; }
    void open(int page) { form().OpenInputPage(&task, page); }
    // Every page has its own exit button with the page number in its name, so page 3 is left
    // through "btnExit3". The name is built from Page(), so a page must have been opened before.
    void closeForm() { ui::clickControl(form(), ("btnExit" + std::to_string(form().Page())).c_str()); }
    // Returns the id as text, ready to be joined into further statements. The name is pasted
    // between quotes, so it must not hold a quote itself, and it has to match one point.
    std::string pointId(const char* name) {
        return sql("SELECT id FROM significant_point WHERE txt_name = '" + std::string(name) + "'");
    }
    int rowsOf(const char* table, const std::string& id) {
        return sqlInt(std::string("SELECT count(*) FROM ") + table + " WHERE id = " + id);
    }
    // Moves the dataset's cursor, so the points page must be open. The assertion ends this helper
    // and not the calling test, though the test is still reported as failed.
    void locatePoint(const char* name) { ASSERT_TRUE(dm().I_SIGN_PT.Locate("txt_name", db::Variant(name))); }
    // Takes the position of the radio button, not the stored point type: button 4 is the
    // designated point, whose stored type is 8. The caption is read from the button itself, so the
    // tests need not repeat the captions.
    void chooseType(int item) { ui::chooseItem(form(), "_PointType", form().findChild<dbctrls::TDBRadioGroup*>("_PointType")->item(item)->text().toStdString()); }

    // Declared before mForm and so destroyed after it, because open() hands the form this object's
    // address.
    RecordingTask task;
    std::unique_ptr<TfrmInput> mForm;
};

TEST(InputForm, FitsTheScreen) {
    TfrmInput form;
    // The limits suit a screen of 1024 by 768 with 60 rows kept free, so 708 is the greatest
    // height. The minimum size hint is held to the same limits below, as the present size alone
    // does not show how far the layout can shrink.
    EXPECT_LE(form.width(), 1024);
    EXPECT_LE(form.height(), 768 - 60);
    EXPECT_LE(form.minimumSizeHint().width(), 1024);
    EXPECT_LE(form.minimumSizeHint().height(), 768 - 60);
}

TEST(InputPages, NavaidSubPagesFollowThePointTypeItem) {
    // VOR NDB TACAN DSG DME MKR
    const struct {
        int item;
        // An empty initialiser gives false for every tab. Items for a single kind of aid show
        // their page with no tab visible, while items 3, 6 and 8 combine two kinds and show both
        // tabs.
        std::array<bool, kNavaidPageCount> tabs;
        // Index of the page in front. For a combined item it is the first visible tab: item 8
        // shows tabs 1 and 5 and opens 1. With nothing chosen, item -1, it is -1.
        int shown;
    } cases[] = {
        {0, {}, 0}, {1, {}, 1}, {2, {}, 2}, {3, {true, false, true, false, false, false}, 0}, {4, {}, 3},
        {5, {}, 4}, {6, {true, false, false, false, true, false}, 0}, {7, {}, 5},
        {8, {false, true, false, false, false, true}, 1}, {-1, {}, -1},
    };
    for (const auto& c : cases) {
        const TNavaidPages pages = NavaidPagesOfItem(c.item);
        EXPECT_EQ(pages.TabVisible, c.tabs) << c.item;
        EXPECT_EQ(pages.Shown, c.shown) << c.item;
    }
}

TEST(InputPages, PointTypeIcons) {
    const std::pair<int, int> drawn[] = {{1, 0}, {2, 1}, {4, 2}, {5, 19}, {8, 3}, {9, 12}, {16, 5}, {17, 6}, {32, 7}, {34, 8}};
    for (const auto& [type, image] : drawn) EXPECT_EQ(InputPointImage(type), image) << type;
    for (int type : {0, 3, 6, 64}) EXPECT_FALSE(InputPointImage(type)) << type;
}

// Text that is not a whole number falls back to image 4, the same as for 1274, and "12x" shows
// that leading digits do not count as a number. A proper number outside 1274 to 1276 gives no
// image at all.
TEST(InputPages, LightModeImages) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1274", 4}, {"1275", 5}, {"1276", 6}, {"", 4}, {"огни", 4}, {"12x", 4}, {"1277", std::nullopt}, {"0", std::nullopt}};
    for (const auto& [text, image] : cases) EXPECT_EQ(LightModeImage(text), image) << text;
}

// The answer depends on the page as well as the field: geo_lat sorts on page 3 but not on page 0.
// A false answer stands for clearing the present sort, as the click on a grid title further down
// shows.
TEST(InputPages, TitleClicksSortOrClearTheSort) {
    const struct {
        int page;
        const char* field;
        bool sorts;
    } cases[] = {
        {0, "txt_name", true},  {0, "geo_lat", false},  {0, "geo_long", false}, {1, "txt_desig", true},
        {1, "txt_loc_desig", false}, {2, "txt_name", true}, {2, "_spctype", false}, {3, "geo_lat", true},
        {4, "txt_name", true},  {4, "group_of", false}, {4, "light_mode", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SortsByColumn(c.page, c.field), c.sorts) << c.page << " " << c.field;
}

// One form instance goes through all pages in turn, so this also covers reopening after another
// page was closed. The dataset lists come from InputPageSets: the opened groups are checked while
// the page is up, the closed groups after its exit button.
TEST_F(InputFormTest, EachPageOpensRegistersAndClosesItsDatasets) {
    for (int page = 0; page < kInputPageCount; ++page) {
        // Emptied for each page so that the two entries expected below, 1 at opening and then 0 at
        // closing, belong to this page alone.
        task.locks.clear();
        open(page);
        const TInputPageSets sets = InputPageSets(dm(), page);
        EXPECT_TRUE(sets.Main->Active()) << page;
        EXPECT_TRUE(sets.Main->Filtered()) << page;
        for (db::TDataSet* ds : sets.OpenedBefore) EXPECT_TRUE(ds->Active()) << page << " " << ds->Name();
        for (db::TDataSet* ds : sets.OpenedAfter) EXPECT_TRUE(ds->Active()) << page << " " << ds->Name();
        // The data module keeps the handle of the form on view. It is the same handle to which the
        // tests below send WM_INPUTSTATE.
        EXPECT_EQ(dm().NoticeWindow, form().handle());
        EXPECT_EQ(form().findChild<QTabWidget*>("_PC")->currentIndex(), page);
        EXPECT_EQ(form().findChild<QWidget*>("_AltNameView")->isVisibleTo(&form()), page == 0 || page == 2 || page == 3);
        closeForm();
        EXPECT_THAT(task.locks, ElementsAre(1, 0)) << page;
        for (db::TDataSet* ds : sets.PostedAndClosed) EXPECT_FALSE(ds->Active()) << page << " " << ds->Name();
        for (db::TDataSet* ds : sets.ClosedAfter) EXPECT_FALSE(ds->Active()) << page << " " << ds->Name();
        EXPECT_FALSE(form().isVisible());
    }
    // No box is expected on any page. Reporting each one by its text tells more than a failed
    // count would.
    for (const auto& b : seam.boxes()) ADD_FAILURE() << b.box.text;
}

// Three shapes of the caption are covered: date and region on page 0, region without date on page
// 3, and date without region on page 4 when all regions are chosen. With a region the caption ends
// in a space after the bracket, and the comparison is exact.
TEST_F(InputFormTest, CaptionNamesThePageTheDateAndTheRegion) {
    const std::string date = db::formatDisplayDate(dm().WorkingDate);
    open(0);
    EXPECT_EQ(form().windowTitle().toStdString(), "Ввод основных точек на " + date + " (Регион : " +
                                                       RegionText(db::Variant(1)) + ") ");
    closeForm();
    open(3);
    EXPECT_EQ(form().windowTitle().toStdString(), "Ввод аэродромов и вертолётных площадок (Регион : " +
                                                       RegionText(db::Variant(1)) + ") ");
    closeForm();
    // Set before opening, because opening is what turns the all-regions choice into a current
    // region of 0 and leaves the region out of the caption.
    dm().CurrentRegion = AllRegionsId;
    open(4);
    EXPECT_EQ(dm().CurrentRegion, 0);
    EXPECT_EQ(form().windowTitle().toStdString(), "Ввод искусственных препятствий на " + date);
    closeForm();
}

TEST_F(InputFormTest, CodeListsLoadAtTheFirstOpeningOnly) {
    open(0);
    auto& units = *form().findChild<QComboBox*>("uomVor");
    const int loaded = units.count();
    EXPECT_GT(loaded, 0);
    EXPECT_EQ(form().findChild<dbctrls::TDBRadioGroup*>("_cclass")->Values().size(), 3u);
    closeForm();
    // Added between two openings of the same form. The combo keeps the count from the first
    // opening although the catalog has grown in the meantime.
    exec("INSERT INTO \"CATALOG\" (domain, txt_code, txt_name, valid) VALUES ('UOM_ELEV', 'YD', 'ярд', 'Y')");
    open(0);
    EXPECT_EQ(units.count(), loaded);
    closeForm();
}

// Sends the notices straight to the form's window instead of moving a dataset, so the handler is
// tested by itself. The first message parameter selects the control and the second one decides
// whether it is enabled.
TEST_F(InputFormTest, NoticesEnableTheControlsTheyName) {
    open(0);
    auto* levels = form().findChild<QWidget*>("_rte_lvl");
    auto* arc = new QWidget(&form());
    arc->setObjectName("_brd_lat_arc");
    // The order of the rows matters, since each starts from the state the previous one left. Code
    // 3 with state 1 enables the levels, and the last row then shows that code 9 with state 0
    // leaves them enabled. Code 5 enables its control for either of the two arc ids and disables
    // it for 0.
    const struct {
        WPARAM code;
        LPARAM state;
        QWidget* control;
        bool enabled;
    } cases[] = {
        {3, 0, levels, false}, {3, 1, levels, true}, {5, 0, arc, false},
        {5, form().ArcVertexId(false), arc, true}, {5, form().ArcVertexId(true), arc, true}, {9, 0, levels, true},
    };
    for (const auto& c : cases) {
        win::SendMessage(form().handle(), WM_INPUTSTATE, c.code, c.state);
        EXPECT_EQ(c.control->isEnabled(), c.enabled) << c.code << " " << c.state;
    }
    EXPECT_GE(form().ArcVertexId(false), 0);

    // A settlement id of 0 only enables the form.
    form().setEnabled(false);
    // The message carries the address of this local pair, with the settlement id first. That works
    // because SendMessage returns after the handler has run, so the array is still alive when it
    // is read.
    const std::int32_t none[2] = {0, 2};
    win::SendMessage(form().handle(), WM_INPUTSTATE, 12, reinterpret_cast<LPARAM>(none));
    EXPECT_TRUE(form().isEnabled());
    // On the points page the aerodrome dataset is closed, and a notice without a settlement must
    // not open it or need it.
    EXPECT_FALSE(dm().I_ADHP.Active());
    closeForm();
}

TEST_F(InputFormTest, ClosingPostsThePendingEditBeforeTheCleanUp) {
    open(0);
    locatePoint("ЗОРЕВСК");
    const std::string id = pointId("ЗОРЕВСК");
    // The edit is left pending on purpose. If the clean-up ran before the post, it would still
    // find the stored VOR type and keep the vor row, and the last check would fail.
    dm().I_SIGN_PT.Edit();
    dm().I_SIGN_PT.FieldByName("point_type").setAsInteger(2);   // VOR to NDB: its vor row goes at close
    closeForm();
    EXPECT_EQ(sql("SELECT point_type FROM significant_point WHERE id = " + id), "2");
    EXPECT_EQ(rowsOf("vor", id), 0);
}

TEST_F(InputFormTest, SortingAndAlternativeNames) {
    open(0);
    auto& grid = *form().findChild<dbctrls::TDBGridEh*>("vPoint");
    grid.OnTitleClick(grid.column(1));
    EXPECT_EQ(dm().I_SIGN_PT.SortFieldNames(), "txt_name");
    // Column 1 sorts by name. A click on column 3, which does not sort, empties the sort fields
    // instead of leaving the earlier order in place.
    grid.OnTitleClick(grid.column(3));
    EXPECT_EQ(dm().I_SIGN_PT.SortFieldNames(), "");

    ui::checkControl(form(), "_AltNameView", true);
    EXPECT_TRUE(grid.Columns()[2].Visible);
    // The bar divides the title into two heading levels. The second level is needed just while the
    // alternative name stands beside the main one, so the plain title returns when the box is
    // cleared.
    EXPECT_EQ(grid.Columns()[1].Title, "Название|основное");
    ui::checkControl(form(), "_AltNameView", false);
    EXPECT_FALSE(grid.Columns()[2].Visible);
    EXPECT_EQ(grid.Columns()[1].Title, "Название");
    closeForm();
}

TEST_F(InputFormTest, RefusedDeleteChangesNothing) {
    open(0);
    const int before = sqlInt("SELECT count(*) FROM significant_point");
    // The answer is queued before the click, because the box opens and has to be answered while
    // the click is still being handled.
    seam.answerNext(ui::Answer::No);
    ui::clickControl(form(), "_PntDel");
    ASSERT_EQ(seam.boxes().size(), 1u);
    // Finding the text at position 0 is a test for how the message begins. The rest is left open.
    EXPECT_EQ(seam.boxes()[0].box.text.rfind("Удалить точка ", 0), 0u);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM significant_point"), before);
    closeForm();
}

TEST_F(InputFormTest, NewPointsTakeTheirTypeFromTheFilterAndTheDefaults) {
    open(0);
    // Pairs of filter position and expected type. Position 3 gives type 3 and position 8 gives
    // type 34, while position 0 sets no type and the default 8 is used.
    for (const auto& [filterIndex, type] : {std::pair{3, 3}, {0, 8}, {8, 34}}) {
        form().findChild<QComboBox*>("_PntFilter")->setCurrentIndex(filterIndex);
        ui::clickControl(form(), "_PntAdd");
        // All defaults are joined into one text, so a single comparison covers them. Booleans join
        // as "true" or "false", and a NULL in any part makes the whole text NULL, so an unset
        // column fails the test too. The highest id picks out the row just added.
        const std::string row = sql("SELECT point_type || '|' || (data_wef = current_date) || '|' || "
                                    "to_char(data_til, 'DD.MM.YYYY') || '|' || border || '|' || "
                                    "(code_datum IS NOT NULL) FROM significant_point WHERE id = (SELECT max(id) FROM significant_point)");
        EXPECT_EQ(row, std::to_string(type) + "|true|31.12.2999|1|true") << filterIndex;
        EXPECT_EQ(dm().I_SIGN_PT.FieldByName("txt_name").AsTrimmed(), "Новая точка");
    }
    closeForm();
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(InputFormTest, NewRouteTakesTheFilterTextAsDesignator) {
    open(1);
    // The text typed to filter the list becomes the designator of the new route, so R99 is
    // expected below together with the default dates and the limits 50000 and 0.
    form().findChild<QLineEdit*>("_EnrFilter")->setText("R99");
    ui::clickControl(form(), "_addENR");
    EXPECT_EQ(sql("SELECT txt_desig || '|' || (data_wef = current_date) || '|' || to_char(data_til, 'DD.MM.YYYY') ||"
                  " '|' || val_upper_m || '|' || val_lower_m FROM en_route_rte WHERE id = (SELECT max(id) FROM en_route_rte)"),
              "R99|true|31.12.2999|50000|0");
    closeForm();
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(InputFormTest, NewSegmentFollowsTheRoutesLastOne) {
    // Gives the last segment a region other than the first one, so that a border taken over from
    // it can be told from a default. It runs before the page opens. The new segment should then
    // get number 4 + 1 = 5 and the same border.
    exec("UPDATE rte_seg SET border = (SELECT max(id) FROM \"GEO_BORDER\") WHERE seqnr = 4");
    open(1);
    ASSERT_TRUE(dm().I_ENROUTE.Locate("txt_desig", db::Variant("R11")));
    ui::clickControl(form(), "_RteAdd");
    EXPECT_EQ(sql("SELECT s.seqnr || '|' || (s.border = (SELECT max(id) FROM \"GEO_BORDER\")) || '|' || c.txt_code"
                  " FROM rte_seg s JOIN \"CATALOG\" c ON c.id = s.code_type WHERE s.id = (SELECT max(id) FROM rte_seg)"),
              "5|true|CONV");
    closeForm();
    EXPECT_TRUE(seam.boxes().empty());
}

// Two points change their type through the form and two are stored by plain SQL. Closing must drop
// the rows that no longer fit a type and keep those that do: the VOR keeps its vor row and gains a
// dme row, while the former NDB loses its ndb row.
TEST_F(InputFormTest, NavaidRowsFollowTheirPointsTypeAtClose) {
    const std::string vor = pointId("ЗОРЕВСК"), ndb = pointId("КРАСНЫЙ БОР");
    // These points have types 3 and 9 and get their navaid rows directly. A clean-up that treated
    // such types as unknown would delete rows that belong to them: type 3 must keep both its vor
    // and its ndb row, type 9 its designated_point row.
    exec("INSERT INTO significant_point (mode, data_wef, data_til, border, point_type, txt_name, geo_lat, geo_long) "
         "VALUES ('W', '2020-01-01', '2999-12-31', 1, 3, 'ИМПОРТ3', 550000, 370000), "
         "('W', '2020-01-01', '2999-12-31', 1, 9, 'ИМПОРТ9', 550000, 370000)");
    const std::string imported3 = pointId("ИМПОРТ3"), imported9 = pointId("ИМПОРТ9");
    exec("INSERT INTO vor (id, code_id) VALUES (" + imported3 + ", 'I3')");
    exec("INSERT INTO ndb (id, code_id) VALUES (" + imported3 + ", 'I3')");
    exec("INSERT INTO designated_point (id, code_id) VALUES (" + imported9 + ", 'IMP9')");

    open(0);
    locatePoint("ЗОРЕВСК");
    chooseType(6);   // VORDME
    EXPECT_TRUE(form().findChild<QTabWidget*>("gPoints")->isTabVisible(4));
    ui::setControlText(form(), "_dme_code_id", "ZRD");
    // Writes the new dme row while its point is still current, before the cursor moves on to
    // another point.
    dm().DME.Post();
    locatePoint("КРАСНЫЙ БОР");
    chooseType(4);   // designated point
    dm().I_SIGN_PT.Post();
    closeForm();

    EXPECT_EQ(rowsOf("vor", vor), 1);
    EXPECT_EQ(rowsOf("dme", vor), 1);
    EXPECT_EQ(rowsOf("ndb", ndb), 0);
    EXPECT_EQ(rowsOf("vor", imported3), 1);
    EXPECT_EQ(rowsOf("ndb", imported3), 1);
    EXPECT_EQ(rowsOf("designated_point", imported9), 1);
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(InputFormTest, FailedCleanUpDeletesNothingAndLeavesTheTriggersOn) {
    const std::string ndb = pointId("КРАСНЫЙ БОР");
    // The type changes behind the form's back while the ndb row stays, so the clean-up at close
    // has a row to delete.
    exec("UPDATE significant_point SET point_type = 8 WHERE id = " + ndb);
    exec("CREATE FUNCTION public.refuse_delete() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
    // A statement-level trigger fires even when the DELETE matches no row. The clean-up therefore
    // fails as soon as it reaches this table, whatever the table holds.
    exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON designated_point FOR EACH STATEMENT EXECUTE FUNCTION public.refuse_delete()");
    open(0);
    closeForm();
    // The misfit row is still there, so a delete made before the failure has to be undone with it
    // and none may be made after it.
    EXPECT_EQ(rowsOf("ndb", ndb), 1);
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_NE(seam.boxes()[0].box.text.find("refused"), std::string::npos);
    // In pg_trigger the state 'D' marks a disabled trigger, and internal ones, such as those
    // behind foreign keys, are left out. A count of 0 shows that the failure left no trigger
    // switched off.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal AND tgenabled = 'D'"), 0);
    // The failure is reported in one box and does not hold the form open: the window still hides
    // and its dataset still closes.
    EXPECT_FALSE(form().isVisible());
    EXPECT_FALSE(dm().I_SIGN_PT.Active());
}

TEST_F(InputFormTest, UnreadableTextsKeepTheFieldsValue) {
    open(0);
    locatePoint("ЗОРЕВСК");
    // Each unreadable text raises its own box as soon as it is entered, in the order of entry. The
    // coordinate is stored as degrees, minutes and seconds in one number, so 554800 below is
    // 55°48'00" and a bare "12" is not enough.
    ui::setControlText(form(), "_pnt_lat", "12");
    ui::setControlText(form(), "_pnt_magvar", "abc");
    ASSERT_EQ(seam.boxes().size(), 2u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Некорректный формат координаты");
    EXPECT_EQ(seam.boxes()[1].box.text, "Некорректное число: abc");
    EXPECT_EQ(dm().I_SIGN_PT.FieldByName("geo_lat").AsFloat(), 554800);
    EXPECT_DOUBLE_EQ(dm().I_SIGN_PT.FieldByName("val_mag_var").AsFloat(), 11.2);
    closeForm();
}

// Pages 3 and 4: each combo gets its domain's ids, copies get the same; the yes/no boxes store Y and N.
TEST_F(InputFormTest, AerodromeAndObstacleCodeLists) {
    open(3);
    // Returns the count as text, as sql() does, so the number of keys is turned into text as well
    // before the two are compared.
    const auto codesOf = [this](const char* domain) {
        return sql(std::string("SELECT count(*) FROM \"CATALOG\" WHERE domain = '") + domain + "'");
    };
    const struct {
        const char* domain;
        std::vector<const char*> combos;
    } rows[] = {
        {"CODE_TYPE_MIL_OPS", {"_adhp_type", "_enrmilops"}}, {"CODE_TYPE_AD_HP", {"_adhp_str"}},
        {"UOM_DIST_VER", {"uomtans"}}, {"UOM_ELEV", {"uom_elev", "_construom", "_construom2"}},
        {"CODE_TYPE_FLT_RULE", {"_flight_type"}}, {"CODE_LIGHT_MODE", {"_obstlgt"}}, {"CODE_COLOUR", {"_obstlgcolor"}},
        {"CODE_OBSTACLE_PATTERN", {"_obstpattern"}}, {"CODE_COLOUR_MARKED", {"_obstMkrFirst", "_obstMkrNext"}},
        {"CODE_METRIC", {"_obst_met"}}, {"UOM_DIST_HORZ", {"_obstuomlen"}},
    };
    for (const auto& row : rows)
        for (const char* name : row.combos) {
            const auto& keys = control<dbctrls::TDBComboBoxEh>(form(), name).KeyItems();
            EXPECT_EQ(std::to_string(keys.size()), codesOf(row.domain)) << name;
        }
    for (const char* name : {"_obstgroup", "obstmobile", "obstfrangible"}) {
        auto& box = control<dbctrls::TDBCheckBoxEh>(form(), name);
        // The box writes the ids of the catalog rows for Y and N, not the letters, so the expected
        // values are looked up in the catalog.
        EXPECT_EQ(box.ValueChecked.toString(), sql("SELECT id FROM \"CATALOG\" WHERE domain = 'CODE_YES_NO' AND txt_code = 'Y'"));
        EXPECT_EQ(box.ValueUnchecked.toString(), sql("SELECT id FROM \"CATALOG\" WHERE domain = 'CODE_YES_NO' AND txt_code = 'N'"));
    }
    EXPECT_FALSE(control<dbctrls::TDBGridEh>(form(), "_SrcAd").Columns()[0].KeyList.empty());
    EXPECT_FALSE(control<dbctrls::TDBGridEh>(form(), "_grObst").Columns()[2].KeyList.empty());
    closeForm();
}

// ---- Routes page ---------------------------------------------------------------------------------

class RoutesPageTest : public InputFormTest {
protected:
    // Opens the routes page with R11 as the current route and keeps its id, so the helpers below
    // can read the same route from the database that the form shows.
    void SetUp() override {
        InputFormTest::SetUp();
        if (IsSkipped()) return;
        route = sql("SELECT id FROM en_route_rte WHERE txt_desig = 'R11'");
        open(1);
        ASSERT_TRUE(dm().I_ENROUTE.Locate("txt_desig", db::Variant("R11")));
    }
    // The picker is a global that one of the tests creates. In the others it is null and the
    // delete does nothing.
    void closeForms() override {
        delete frmSelectPoint;
        frmSelectPoint = nullptr;
        InputFormTest::closeForms();
    }
    void toSegment(int seqnr) { ASSERT_TRUE(dm().I_RTESEG.Locate("seqnr", db::Variant(seqnr))); }
    std::string segmentId(int seqnr) {
        return sql("SELECT id FROM rte_seg WHERE route = " + route + " AND seqnr = " + std::to_string(seqnr));
    }
    // Lengths, units and the four tracks of the route's segments in seqnr order.
    std::string metric() {
        // concat_ws leaves out NULL values together with their separators. The last segment, which
        // has a unit but no length or tracks, therefore shows as the bare unit id and not as a row
        // of empty places.
        return sql("SELECT string_agg(concat_ws(',', val_len, uom_dist, val_true_track, val_revers_true_track, "
                   "val_mag_track, val_revers_mag_track), ';' ORDER BY seqnr) FROM rte_seg WHERE route = " + route);
    }
    // Describes usages by content and leaves out their ids, so a copy compares equal to its
    // source. The outer join keeps a usage without levels, a usage with several levels appears
    // once for each, and a segment without usages gives an empty text.
    std::string usesOf(int seqnr) {
        return sql("SELECT coalesce(string_agg(concat_ws(',', u.code_rte_avbl, u.code_dir, l.val_dist_ver_lower, "
                   "l.val_dist_ver_upper), ';' ORDER BY u.id, l.id), '') FROM rte_seg_use u LEFT JOIN rte_seg_use_lvl l "
                   "ON l.segment_used = u.id WHERE u.segment = " + segmentId(seqnr));
    }
    std::string widthOf(int seqnr) { return sql("SELECT val_wid FROM rte_seg WHERE id = " + segmentId(seqnr)); }
    std::string catalogId(const char* domain, const char* code) {
        return sql(std::string("SELECT id FROM \"CATALOG\" WHERE domain = '") + domain + "' AND txt_code = '" + code + "'");
    }
    std::string route;
};

TEST_F(RoutesPageTest, CodeListsAndTheLevelNotice) {
    // The demo catalog has no "STATE" and "FIR" roles: their buttons cannot be chosen.
    auto& roles = control<dbctrls::TDBRadioGroup>(form(), "_PointMode");
    // A button whose code is absent from the catalog gets the value -1 and is disabled, so it can
    // never be stored.
    EXPECT_THAT(roles.Values(), ElementsAre(catalogId("CODE_REP_ATC", "C"), catalogId("CODE_REP_ATC", "N"), "-1", "-1"));
    for (int i = 0; i < roles.count(); ++i) EXPECT_EQ(roles.item(i)->isEnabled(), i < 2) << i;

    const auto& levelUnits = control<dbctrls::TDBComboBoxEh>(form(), "_uom_rte_up").KeyItems();
    // Finding one known code shows that the right domain was loaded. The other combos and grid
    // columns are then compared with this list as a whole.
    EXPECT_NE(std::find(levelUnits.begin(), levelUnits.end(), catalogId("UOM_DIST_VER", "FL")), levelUnits.end());
    for (const char* name : {"_uom_rte_low", "_uom_rte_ovrde", "_uom_rte_mnm"})
        EXPECT_EQ(control<dbctrls::TDBComboBoxEh>(form(), name).KeyItems(), levelUnits) << name;
    auto& levels = control<dbctrls::TDBGridEh>(form(), "_rte_lvl");
    EXPECT_EQ(levels.Columns()[0].KeyList, levelUnits);
    EXPECT_EQ(levels.Columns()[2].KeyList, levelUnits);
    const auto& lengthUnits = control<dbctrls::TDBComboBoxEh>(form(), "_uom_len").KeyItems();
    EXPECT_NE(std::find(lengthUnits.begin(), lengthUnits.end(), catalogId("UOM_DIST_HORZ", "NM")), lengthUnits.end());
    EXPECT_EQ(control<dbctrls::TDBComboBoxEh>(form(), "_uom_wid").KeyItems(), lengthUnits);
    const auto& usages = control<dbctrls::TDBGridEh>(form(), "grCDR").Columns();
    EXPECT_NE(std::find(usages[0].KeyList.begin(), usages[0].KeyList.end(), catalogId("CODE_DIR", "F")), usages[0].KeyList.end());
    EXPECT_NE(std::find(usages[1].KeyList.begin(), usages[1].KeyList.end(), catalogId("CODE_RTE_AVBL", "CDR1")),
              usages[1].KeyList.end());
    EXPECT_GT(control<QComboBox>(form(), "_enrfltype").count(), 0);
    EXPECT_GT(control<QComboBox>(form(), "_enrmilops").count(), 0);

    // The level grid follows the usage list: R11's last segment has no usage.
    toSegment(4);
    // Moving the cursor is enough to switch the grid, as the test sends no notice itself here.
    EXPECT_FALSE(levels.isEnabled());
    toSegment(1);
    EXPECT_TRUE(levels.isEnabled());
    closeForm();
}

TEST_F(RoutesPageTest, MetricAsTheOperatorAnswers) {
    const std::string before = metric();
    // The box has three answers: Yes works out the whole route, No the current segment, and Cancel
    // changes nothing. They are tried with the harmless ones first, so the same starting text
    // serves for both comparisons.
    seam.answerNext(ui::Answer::Cancel);
    ui::clickControl(form(), "_SegCacl");
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text.rfind("Рассчитать метрику ?\r\nДа - маршрута, Нет - текущего участка", 0), 0u);
    EXPECT_EQ(metric(), before);

    toSegment(4);   // the last row ends the route and starts no segment
    seam.answerNext(ui::Answer::No);
    ui::clickControl(form(), "_SegCacl");
    EXPECT_EQ(metric(), before);

    // Lengths by GeodSolve -i as in the route tools' test: 70288.434, 89657.112 and 56034.971 m.
    ui::chooseItem(form(), "_outUom", "английские");
    seam.answerNext(ui::Answer::Yes);
    ui::clickControl(form(), "_SegCacl");
    // English units give nautical miles with one decimal: 70288.434 / 1852 = 37.95, written as 38,
    // and 89657.112 / 1852 = 48.41, written as 48.4. The magnetic tracks from the point with
    // variation follow from the true ones: 81 - 11.2 = 69.8 becomes 70, and 306 - 11.2 = 294.8
    // becomes 295.
    const std::string nm = catalogId("UOM_DIST_HORZ", "NM");
    // ЗОРЕВСК's variation of 11.2 turns the tracks that start there.
    EXPECT_EQ(metric(), "38," + nm + ",125,306,125,295;48.4," + nm + ",81,262,70,262;30.3," + nm + ",214,34,214,34;" +
                            catalogId("UOM_DIST_HORZ", "KM"));
    toSegment(1);
    EXPECT_DOUBLE_EQ(dm().I_RTESEG.FieldByName("val_len").AsFloat(), 38);   // the list shows what was written
    EXPECT_EQ(seam.boxes().size(), 3u);
    EXPECT_NE(frmOutput, nullptr);   // the metric read through the general output form's reader
    closeForm();
}

TEST_F(RoutesPageTest, CopyByTheAnswerAndTheCheckBox) {
    // Makes each width equal to its segment number, so a copied width shows which segment it came
    // from. Segment 2 also loses its usages, so that any found there later must have been copied.
    exec("UPDATE rte_seg SET val_wid = seqnr WHERE route = " + route);
    exec("DELETE FROM rte_seg_use WHERE segment = " + segmentId(2));
    toSegment(2);
    seam.answerNext(ui::Answer::Cancel);
    ui::clickControl(form(), "OnCopyRoute");
    EXPECT_EQ(usesOf(2), "");
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text.rfind("Копировать параметры сегмента ?", 0), 0u);

    // No, with "Не копировать параметры": the previous segment's usages only.
    ui::checkControl(form(), "_AvblOnly", true);
    seam.answerNext(ui::Answer::No);
    ui::clickControl(form(), "OnCopyRoute");
    EXPECT_EQ(usesOf(2), usesOf(1));
    // The width is still the segment's own number, which shows that the usages came over without
    // the other parameters.
    EXPECT_EQ(widthOf(2), "2");
    EXPECT_EQ(dm().I_RTE_CDR.RecordCount(), 1);   // the usage list shows the copy

    // Yes: the current segment's parameters onto every other one, the earlier ones too.
    ui::checkControl(form(), "_AvblOnly", false);
    // Segment 3 is now the source, so the widths go from 1, 2, 3, 4 to 3 throughout. Segments 1
    // and 2 lie before it and must change as well.
    toSegment(3);
    seam.answerNext(ui::Answer::Yes);
    ui::clickControl(form(), "OnCopyRoute");
    for (int seqnr : {1, 2, 4}) EXPECT_EQ(widthOf(seqnr), "3") << seqnr;
    closeForm();
}

TEST_F(RoutesPageTest, StandardStructureAfterTheQuestion) {
    toSegment(4);
    seam.answerNext(ui::Answer::No);
    ui::clickControl(form(), "_Copy");
    EXPECT_EQ(usesOf(4), "");
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Создать структуру участка маршрута РФ ?");
    seam.answerNext(ui::Answer::Yes);
    ui::clickControl(form(), "_Copy");
    EXPECT_NE(usesOf(4), "");
    // The list on the form must agree with the table, so the new usages have to be read back into
    // the dataset without a move to another segment.
    EXPECT_EQ(dm().I_RTE_CDR.RecordCount(), sqlInt("SELECT count(*) FROM rte_seg_use WHERE segment = " + segmentId(4)));
    closeForm();
}

TEST_F(RoutesPageTest, PointFromThePickerWithItsRegion) {
    // The point lies in region 2 while the route's points are in region 1. The segment's border
    // can thus show that it follows the picked point.
    exec("INSERT INTO significant_point (border, point_type, txt_name, geo_lat, geo_long) VALUES "
         "(2, 8, 'ВЕЛАРИЯ-1', 500000, 300000)");
    frmSelectPoint = new TfrmSelectPoint;
    // The handler is registered before the click, since the picker runs modally inside it. It
    // types the name into the picker's filter and ends it with OK, so the point taken is the one
    // the filtered list stands on.
    const auto pick = [this](const char* name) {
        seam.onModal("TfrmSelectPoint", [name](QDialog& picker) {
            ui::setControlText(picker, "_name", name);
            return int(ui::mrOk);
        });
        ui::clickControl(form(), "_rte_point_button0");
    };
    toSegment(2);
    pick("ВЕЛАРИЯ-1");
    EXPECT_EQ(sql("SELECT P.txt_name || '|' || S.border FROM rte_seg S JOIN significant_point P ON P.id = S.point "
                  "WHERE S.id = " + segmentId(2)),
              "ВЕЛАРИЯ-1|2");
    // The filter matches nothing, so OK comes back without a point. The segment must keep the
    // point it was given before.
    pick("НЕТ ТАКОЙ");   // "Выбрать" on an empty list
    EXPECT_EQ(sql("SELECT P.txt_name FROM rte_seg S JOIN significant_point P ON P.id = S.point WHERE S.id = " +
                  segmentId(2)), "ВЕЛАРИЯ-1");

    // A route without segments gets its first one.
    ui::setControlText(form(), "_EnrFilter", "R77");
    ui::clickControl(form(), "_addENR");
    // The new route R77 has no segment to edit, so picking a point creates one with number 1 and
    // the point's region.
    pick("BERIN");
    EXPECT_EQ(sql("SELECT S.seqnr || '|' || P.txt_name || '|' || S.border FROM rte_seg S JOIN significant_point P "
                  "ON P.id = S.point JOIN en_route_rte R ON R.id = S.route WHERE R.txt_desig = 'R77'"),
              "1|BERIN|1");
    closeForm();
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(RoutesPageTest, UnreadableLevelsAndLengthsKeepTheFieldsValue) {
    toSegment(1);
    // The last character is the letter O, not a zero. Reading just the leading digits would store
    // 4 or 6, so the whole text has to be refused and the fields stay at 410 and 60.
    ui::setControlText(form(), "_rte_up", "FL4O");
    ui::setControlText(form(), "_rte_len", "6O");
    ASSERT_EQ(seam.boxes().size(), 2u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Некорректное число: FL4O");
    EXPECT_EQ(seam.boxes()[1].box.text, "Некорректное число: 6O");
    EXPECT_DOUBLE_EQ(dm().I_RTESEG.FieldByName("val_dist_ver_upper").AsFloat(), 410);
    EXPECT_DOUBLE_EQ(dm().I_RTESEG.FieldByName("val_len").AsFloat(), 60);
    closeForm();
}

// ---- Airspace page -------------------------------------------------------------------------------

class SpacesPageTest : public InputFormTest {
protected:
    void SetUp() override {
        InputFormTest::SetUp();
        if (IsSkipped()) return;
        open(2);
    }
    // The aerodrome picker is a global made by the test that needs it. It goes before the form,
    // and clearing the pointer leaves nothing behind for the next test.
    void closeForms() override {
        delete frmSelectAdhp;
        frmSelectAdhp = nullptr;
        InputFormTest::closeForms();
    }
    void toSpace(const char* code) { ASSERT_TRUE(dm().I_AIRSPACE.Locate("code_id", db::Variant(code))); }
    std::string spaceId(const char* code) { return sql(std::string("SELECT id FROM airspace WHERE code_id = '") + code + "'"); }
    std::string catalogId(const char* domain, const char* code) {
        return sql(std::string("SELECT id FROM \"CATALOG\" WHERE domain = '") + domain + "' AND txt_code = '" + code + "'");
    }
    // Writes the bytes as they are, without converting line ends or encoding, so a caller that
    // wants Cyrillic text converts it first. The temporary stream closes at the end of its
    // statement, so the file is complete when the path is returned. Every call overwrites the same
    // file.
    std::string file(const std::string& text) {
        const std::string path = testing::TempDir() + "/border.txt";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(SpacesPageTest, CodeListsAndTheArcNotices) {
    auto& metric = control<dbctrls::TDBRadioGroup>(form(), "_mettype");
    EXPECT_THAT(metric.Values(), ElementsAre(catalogId("CODE_BORDER_TYPE", "BORDER"), catalogId("CODE_BORDER_TYPE", "CIRCLE"),
                                             catalogId("CODE_BORDER_TYPE", "ELLIPSE"), catalogId("CODE_BORDER_TYPE", "CORRIDOR")));
    EXPECT_EQ(control<QComboBox>(form(), "_code_type").count(), 11);   // the catalog has no "TRA"
    const auto& vertexTypes = control<dbctrls::TDBGridEh>(form(), "_BV").Columns()[1].KeyList;
    EXPECT_NE(std::find(vertexTypes.begin(), vertexTypes.end(), catalogId("CODE_TYPE_AIRSPACE_VERTEX", "CWA")), vertexTypes.end());
    EXPECT_EQ(control<dbctrls::TDBGridEh>(form(), "_CV").Columns()[1].KeyList, vertexTypes);
    EXPECT_FALSE(control<dbctrls::TDBGridEh>(form(), "_SrcSpc").Columns()[0].KeyList.empty());
    const auto& levelUnits = control<dbctrls::TDBComboBoxEh>(form(), "_uom_low_spc").KeyItems();
    EXPECT_FALSE(levelUnits.empty());
    EXPECT_EQ(control<dbctrls::TDBComboBoxEh>(form(), "_uom_up_spc").KeyItems(), levelUnits);
    EXPECT_EQ(control<dbctrls::TDBComboBoxEh>(form(), "code_up_spc").KeyItems(),
              control<dbctrls::TDBComboBoxEh>(form(), "code_low_spc").KeyItems());
    const auto& lengthUnits = control<dbctrls::TDBComboBoxEh>(form(), "_uomR").KeyItems();
    for (const char* name : {"_uomRa", "_corr_uom_wid", "_spc_arc_uomR", "_spc_corr_uomR"})
        EXPECT_EQ(control<dbctrls::TDBComboBoxEh>(form(), name).KeyItems(), lengthUnits) << name;
    for (const char* name : {"_class", "_code_active"}) EXPECT_GT(control<QComboBox>(form(), name).count(), 0) << name;

    // The FIR's second vertex is a clockwise arc: its arc fields are enabled, its first's are not.
    toSpace("UXXX");
    auto& centre = control<QWidget>(form(), "_brd_lat_arc");
    ASSERT_TRUE(dm().I_SPC_VERTEX.Locate("seqnr", db::Variant(2)));
    EXPECT_TRUE(centre.isEnabled());
    ASSERT_TRUE(dm().I_SPC_VERTEX.Locate("seqnr", db::Variant(1)));
    EXPECT_FALSE(centre.isEnabled());
    // Code 6 does for the circle page's arc fields what code 5 does for the border page's. It is
    // sent directly here, with no dataset moved.
    win::SendMessage(form().handle(), WM_INPUTSTATE, 6, form().ArcVertexId(true));
    EXPECT_TRUE(control<QWidget>(form(), "_corr_radius_arc").isEnabled());
    closeForm();
}

TEST_F(SpacesPageTest, NewAirspacesByTheTypeFilter) {
    // Position in the type filter and the code expected on the new row. Position 0 selects no
    // type, so the type column stays NULL and reads as an empty text through the coalesce below.
    const struct {
        int index;
        const char* code;
    } cases[] = {{5, "T"}, {11, "NO-FIR"}, {0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // This filter matches no airspace, so it would hide the new row as well. Adding has to
        // clear it, which the empty field and the successful Locate below confirm.
        ui::setControlText(form(), "_spcName", "НЕТ ТАКОГО");
        control<QComboBox>(form(), "_spcType").setCurrentIndex(c.index);
        ui::clickControl(form(), "_SpcAdd");
        const std::string id = sql("SELECT max(id) FROM airspace");
        EXPECT_EQ(sql("SELECT coalesce(trim(C.txt_code), '') || '|' || trim(A.txt_name) || '|' || (A.data_wef = current_date)"
                      " || '|' || A.border || '|' || (A.data_til IS NULL) FROM airspace A LEFT JOIN \"CATALOG\" C ON "
                      "C.id = A.code_type WHERE A.id = " + id),
                  std::string(c.code) + "|Новый элемент|true|1|true");
        EXPECT_EQ(control<QLineEdit>(form(), "_spcName").text(), "");
        EXPECT_TRUE(dm().I_AIRSPACE.Locate("id", db::Variant(std::stoi(id))));   // listed
    }
    closeForm();
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(SpacesPageTest, AClickInAVertexGridPreparesItsHemisphereMenu) {
    toSpace("UXXX");
    ASSERT_TRUE(dm().I_SPC_VERTEX.Locate("seqnr", db::Variant(1)));
    auto& vertices = control<dbctrls::TDBGridEh>(form(), "_BV");
    // The menu is one object shared through the data module, not a menu of this grid. It therefore
    // has to be set for the clicked field each time before it is shown.
    EXPECT_EQ(vertices.Columns()[4].EditButtons.front().Menu, dm()._WordSideLng());
    // Gives the grid enough room for column 4 to have a real cell rectangle, whose centre is where
    // the click goes.
    vertices.resize(600, 300);
    const QPointF cell = vertices.visualRect(vertices.model()->index(0, 4)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // A click is a press followed by a release. On the release no button is held any more,
        // hence the different button state. The events go to the viewport, because that is where
        // Qt item views receive the mouse.
        QMouseEvent click(type, cell, vertices.viewport()->mapToGlobal(cell), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vertices.viewport(), &click);
    }
    EXPECT_EQ(vertices.SelectedIndex(), 4);
    const QList<QAction*> items = dm()._WordSideLng()->actions();
    ASSERT_GE(items.size(), 2);
    // The action's name joins the dataset and the field, so it shows which value the shared menu
    // would change after this click.
    EXPECT_EQ(items[1]->objectName().toStdString(), "td_I_SPC_VERTEXgeo_long");
    EXPECT_TRUE(items[1]->isChecked());   // 36° east
    closeForm();
}

// The page index follows the order of the border type buttons: polyline 0, circle 1, ellipse 2,
// corridor 3. It has to change both when another airspace becomes current and when the operator
// chooses a type, which also goes into the record's field.
TEST_F(SpacesPageTest, GeometryPageFollowsTheBorderType) {
    auto& pages = control<QTabWidget>(form(), "_mtype");
    toSpace("UXAA");
    EXPECT_EQ(pages.currentIndex(), 1);
    toSpace("UXR1");
    EXPECT_EQ(pages.currentIndex(), 3);
    toSpace("UXAA");
    ui::chooseItem(form(), "_mettype", "Полилиния");
    EXPECT_EQ(pages.currentIndex(), 0);
    EXPECT_EQ(dm().I_AIRSPACE.FieldByName("code_border_type").AsString(), catalogId("CODE_BORDER_TYPE", "BORDER"));
    closeForm();
}

TEST_F(SpacesPageTest, FileIntoTheBorderAndTheCleanUpAtClose) {
    toSpace("UXAA");   // a circle zone made a polyline from a file: its circle row goes at close
    ui::chooseItem(form(), "_mettype", "Полилиния");
    // Three pairs of latitude and longitude, given as cp1251 bytes. The hemisphere letter sets the
    // sign: "Ю101010З0202020" is south and west and is stored as -101010,-202020. The zero in
    // front of the longitude's degrees disappears in the number.
    seam.answerFileDialog(file(win::utf8ToCp1251("С101010В0202020 Ю101010З0202020 С111111В0212121")));
    ui::clickControl(form(), "BitBtn1");
    EXPECT_EQ(dm().I_SPC_VERTEX.RecordCount(), 3);
    // Neither a file without coordinates nor a cancelled file dialog may clear the border. The
    // three vertices from the first load are still found after closing.
    seam.answerFileDialog(file("no pairs"));
    ui::clickControl(form(), "BitBtn1");
    seam.answerFileDialog(std::nullopt);
    ui::clickControl(form(), "BitBtn1");
    EXPECT_TRUE(seam.boxes().empty());   // the first load had nothing to replace, the others nothing to load
    closeForm();
    const std::string id = spaceId("UXAA");
    EXPECT_EQ(sql("SELECT string_agg(geo_lat || ',' || geo_long, ' ' ORDER BY seqnr) FROM airspace_border_vertex WHERE space = " + id),
              "101010,202020 -101010,-202020 111111,212121");
    // The row for the old circle is gone because the airspace is now a polyline. The corridor of
    // the other airspace still fits its type and stays.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM airspace_circle_vertex WHERE id = " + id), 0);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM airspace_corridor WHERE space = " + spaceId("UXR1")), 1);
}

TEST_F(SpacesPageTest, AerodromeFromThePickerGivesAnEmptyCodeItsIcao) {
    frmSelectAdhp = new TfrmSelectAdhp;
    // The page is already open and this statement bypasses its dataset, so the dataset is
    // refreshed before the cursor is placed. The airspace is then found by name, as its code is
    // now NULL.
    exec("UPDATE airspace SET code_id = NULL WHERE code_id = 'UXR1'");
    SetDatasetMode(dm().I_AIRSPACE, dmRefresh);
    ASSERT_TRUE(dm().I_AIRSPACE.Locate("txt_name", db::Variant("Полигон Озёрный")));
    // Shows that the picker really opened. Without the flag, a button that did nothing would be
    // noticed just by the final query.
    bool picked = false;
    seam.onModal("TfrmSelectAdhp", [&picked](QDialog& picker) {
        ui::setControlText(picker, "_code", "UXAB");
        picked = true;
        return int(ui::mrOk);
    });
    ui::clickControl(form(), "spcSelAdhp_button0");
    EXPECT_TRUE(picked);
    for (const auto& b : seam.boxes()) ADD_FAILURE() << b.box.text;
    // Closing posts the pending edit, so the database is read after it. The empty code_id has then
    // taken the ICAO code of the chosen aerodrome.
    closeForm();
    EXPECT_EQ(sql("SELECT trim(A.code_id) || '|' || trim(H.code_icao) FROM airspace A JOIN ad_hp H ON H.id = A.adhp "
                  "WHERE A.txt_name = 'Полигон Озёрный'"),
              "UXAB|UXAB");
}

// ---- Obstacles page ------------------------------------------------------------------------------

class ObstaclesPageTest : public InputFormTest {
protected:
    void SetUp() override {
        InputFormTest::SetUp();
        if (IsSkipped()) return;
        open(4);
    }
};

TEST_F(ObstaclesPageTest, NewObstaclesFromTheFilters) {
    // The filter fields supply the values of the new obstacle. " ab " is stored without its
    // spaces, an empty code becomes OBST_XXXX and an empty name the standard one, and the two
    // boxes choose Y or N for the group and 1275 or 1274 for the light mode.
    const struct {
        const char *code, *name;
        bool group, lit;
        const char* row;
    } cases[] = {
        {" ab ", "", false, false, "ab|Новое препятствие|N|1274|1"},
        {"", "", false, false, "OBST_XXXX|Новое препятствие|N|1274|1"},
        {"", "МАЧТА", true, true, "OBST_XXXX|МАЧТА|Y|1275|1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ui::setControlText(form(), "_obstcode", c.code);
        ui::setControlText(form(), "_obstname", c.name);
        ui::checkControl(form(), "_obstIsGrp", c.group);
        ui::checkControl(form(), "_obstIsLight", c.lit);
        ui::clickControl(form(), "_ObstAdd");
        const std::string id = sql("SELECT max(id) FROM obstacle");
        EXPECT_EQ(sql("SELECT trim(O.code_id) || '|' || trim(O.txt_name) || '|' || trim(Y.txt_code) || '|' || O.light_mode"
                      " || '|' || O.border FROM obstacle O JOIN \"CATALOG\" Y ON Y.id = O.group_of WHERE O.id = " + id),
                  c.row);
        EXPECT_TRUE(dm().I_OBSTACLE.Locate("id", db::Variant(std::stoi(id))));   // the filters list it
    }
    closeForm();
    EXPECT_TRUE(seam.boxes().empty());
}

// Three lists hang on each other: obstacles, their states, and the points of a state. A grid is
// enabled when the list above it has a current row, so a new obstacle allows a first state but no
// outline yet.
TEST_F(ObstaclesPageTest, StateAndOutlineGridsFollowTheirLists) {
    auto& states = control<QWidget>(form(), "_grObstConstr");
    auto& outline = control<QWidget>(form(), "_grObstVertex");
    EXPECT_TRUE(states.isEnabled());   // the demo obstacle has a state with a point
    EXPECT_TRUE(outline.isEnabled());
    ui::clickControl(form(), "_ObstAdd");   // a new obstacle has no state yet
    EXPECT_TRUE(states.isEnabled());
    EXPECT_FALSE(outline.isEnabled());
    EXPECT_FALSE(control<QWidget>(form(), "NavObstPnt").isEnabled());
    // No obstacle passes this filter, so there is nothing a state could belong to, and the states
    // grid and its navigator are disabled too.
    ui::setControlText(form(), "_obstcode", "НЕТ ТАКОГО");
    EXPECT_FALSE(states.isEnabled());
    EXPECT_FALSE(control<QWidget>(form(), "NavObstConstr").isEnabled());
    closeForm();
}

// ---- Aerodromes page and the settlement dialog ---------------------------------------------------

class AerodromesPageTest : public InputFormTest {
protected:
    // Needs the aerodromes page open. This fixture leaves opening to the tests, so that they can
    // change rows before the datasets read them.
    void toAerodrome(const char* icao) { ASSERT_TRUE(dm().I_ADHP.Locate("code_icao", db::Variant(icao))); }
    // Gives the settlement's name and the aerodrome's region. The outer join keeps an aerodrome
    // without a settlement, which reads as "none|1" in region 1.
    std::string cityOf(const char* icao) {
        return sql(std::string("SELECT coalesce(P.txt_city, 'none') || '|' || A.border FROM ad_hp A LEFT JOIN population P "
                               "ON P.id = A.city WHERE A.code_icao = '") + icao + "'");
    }
    TfrmNewCity& city() { return *form().CityDialog(); }
    // The plus button of the settlement look-up: the dialog for a new settlement.
    void newCity() {
        ui::clickControl(form(), "_CityName_button1");
        ASSERT_TRUE(city().isVisible());
        // The click returns while the dialog is still open, so nothing but the disabled form keeps
        // the operator from moving to another aerodrome meanwhile. Every way out of the dialog has
        // to enable it again.
        EXPECT_FALSE(form().isEnabled());
    }
    void setCity(const char* icao, const char* name) {
        exec(std::string("UPDATE ad_hp SET city = (SELECT id FROM population WHERE txt_city = '") + name +
             "') WHERE code_icao = '" + icao + "'");
    }
};

TEST_F(AerodromesPageTest, NewAerodromesByTheOperationsFilter) {
    open(3);
    EXPECT_EQ(control<QComboBox>(form(), "_adhptype").currentIndex(), -1);
    const struct {
        int index;
        const char* code;
    } cases[] = {{5, "EXP"}, {-1, ""}, {1, "CIV"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Matches no aerodrome, so the new row can be found by Locate below just if adding it
        // lifts this filter.
        ui::setControlText(form(), "_adhpName", "НЕТ ТАКОГО");
        control<QComboBox>(form(), "_adhptype").setCurrentIndex(c.index);
        ui::clickControl(form(), "_adhpAdd");
        const std::string id = sql("SELECT max(id) FROM ad_hp");
        EXPECT_EQ(sql("SELECT coalesce(trim(C.txt_code), '') || '|' || trim(A.txt_name) || '|' || A.border || '|' || "
                      "(A.code_datum IS NOT NULL) FROM ad_hp A LEFT JOIN \"CATALOG\" C "
                      "ON C.id = A.code_ops WHERE A.id = " + id),
                  std::string(c.code) + "|Новый аэродром|1|true");
        EXPECT_TRUE(dm().I_ADHP.Locate("id", db::Variant(std::stoi(id))));   // listed
    }
    EXPECT_EQ(control<QTabWidget>(form(), "_PC2").currentIndex(), 0);
    closeForm();
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(AerodromesPageTest, CodesFromIcaoElseIataAtClose) {
    // Runs before the next statement, which removes the ICAO code that this one uses to find the
    // aerodrome.
    exec("UPDATE ad_hp SET code_id = NULL WHERE code_icao IN ('UXAA', 'UXAB')");
    exec("UPDATE ad_hp SET code_icao = NULL WHERE code_icao = 'UXAA'");   // UXAA keeps its IATA code ZRV
    exec("INSERT INTO ad_hp (txt_name, border, valid) VALUES ('БЕЗ КОДОВ', 1, 'Y')");
    open(3);
    closeForm();
    // The missing code is filled from ICAO first and from IATA otherwise. Северный gets UXAB,
    // Зоревск without ICAO gets ZRV, and an aerodrome with neither code keeps NULL.
    EXPECT_EQ(sql("SELECT string_agg(txt_name || '=' || coalesce(code_id, 'null'), ' ' ORDER BY txt_name) FROM ad_hp "
                  "WHERE txt_name IN ('Зоревск', 'Северный', 'БЕЗ КОДОВ')"),
              "БЕЗ КОДОВ=null Зоревск=ZRV Северный=UXAB");
}

TEST_F(AerodromesPageTest, SettlementDialogCloseBoxChangesNothing) {
    open(3);
    toAerodrome("UXAA");
    newCity();
    EXPECT_EQ(control<QLineEdit>(city(), "CityName").text(), "Зоревск");   // the aerodrome's name, it has no settlement
    // For a new settlement the dialog offers saving but not choosing.
    EXPECT_TRUE(control<QWidget>(city(), "CitySave").isEnabled());
    EXPECT_FALSE(control<QWidget>(city(), "CitySelect").isEnabled());
    city().close();
    EXPECT_TRUE(form().isEnabled());
    EXPECT_FALSE(city().isVisible());
    // An id of 0 means that no settlement was chosen. The form is then just enabled again and the
    // aerodrome keeps what it had.
    EXPECT_EQ(city().Answer().CityId, 0);
    closeForm();
    EXPECT_EQ(cityOf("UXAA"), "none|1");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM population"), 2);
}

TEST_F(AerodromesPageTest, SavingAsksFirstWhenTheListHasMoreThanOneRow) {
    // Leaves one of the two demo settlements, which is the greatest number for which saving asks
    // nothing. Saving Новоград brings the list back to two, so the next save has to ask.
    exec("DELETE FROM population WHERE txt_city = 'Северный'");
    open(3);
    toAerodrome("UXAB");   // one settlement listed: nothing asked
    newCity();
    ui::setControlText(city(), "CityName", "Новоград");
    ui::clickControl(city(), "CitySave");
    EXPECT_TRUE(seam.boxes().empty());
    EXPECT_TRUE(form().isEnabled());
    EXPECT_EQ(cityOf("UXAB"), "Новоград|1");

    toAerodrome("UXAA");   // two listed now
    newCity();
    ui::setControlText(city(), "CityName", "Лесной");
    seam.answerNext(ui::Answer::No);
    ui::clickControl(city(), "CitySave");
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text,
              "Список населённых пунктов\r\nне пуст, и может содержать нужный город.\r\nДополнить Лесной ?");
    // Answering No stores neither the settlement nor a link to it. The dialog is opened once more
    // below to give the other answer.
    EXPECT_EQ(cityOf("UXAA"), "none|1");
    newCity();
    ui::setControlText(city(), "CityName", "Лесной");
    seam.answerNext(ui::Answer::Yes);
    ui::clickControl(city(), "CitySave");
    EXPECT_EQ(cityOf("UXAA"), "Лесной|1");
    closeForm();
}

TEST_F(AerodromesPageTest, EmptyNamesAreRefusedAndKeepTheStoredOne) {
    setCity("UXAA", "Зоревск");
    open(3);
    toAerodrome("UXAB");
    newCity();
    // A name made of spaces alone counts as empty.
    ui::setControlText(city(), "CityName", "  ");
    ui::clickControl(city(), "CitySave");
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Пустое наименование\r\nНаселённый пункт не сохранён");
    EXPECT_TRUE(form().isEnabled());
    EXPECT_EQ(cityOf("UXAB"), "none|1");

    toAerodrome("UXAA");   // an existing settlement whose name is emptied keeps it
    // This button opens the dialog on the aerodrome's present settlement, whereas the plus button
    // starts a new one.
    ui::clickControl(form(), "_CityName_button0");
    ui::setControlText(city(), "CityName", "");
    ui::clickControl(city(), "CitySave");
    EXPECT_EQ(seam.boxes().size(), 2u);
    closeForm();
    EXPECT_EQ(sqlInt("SELECT count(*) FROM population WHERE txt_city = 'Зоревск'"), 1);
    EXPECT_EQ(cityOf("UXAA"), "Зоревск|1");
}

TEST_F(AerodromesPageTest, ChoosingOnAnEmptyListAnswersNothing) {
    setCity("UXAA", "Зоревск");
    open(3);
    toAerodrome("UXAA");
    ui::clickControl(form(), "_CityName_button0");
    ui::chooseItem(city(), "_Brd", RegionText(db::Variant(2)));   // Velaria lists no settlement
    EXPECT_FALSE(control<QWidget>(city(), "CitySelect").isEnabled());
    // The button is disabled and cannot be clicked, so its closing code is passed directly. With
    // no row to choose, the answer must be 0, and the aerodrome keeps its settlement.
    city().OnCloseForm(TfrmNewCity::crSelect);
    EXPECT_EQ(city().Answer().CityId, 0);
    EXPECT_TRUE(form().isEnabled());
    closeForm();
    EXPECT_EQ(cityOf("UXAA"), "Зоревск|1");
}

TEST_F(AerodromesPageTest, CentrePickedWestOfGreenwichIsStoredNegative) {
    open(3);
    toAerodrome("UXAB");
    newCity();
    // Replaces the step that lets the operator pick a centre, so the test supplies the position
    // itself. The coordinates are handed over in radians, with west as a negative longitude.
    city().PickCentre = [](QWidget*, TCityCentre* centre) {
        centre->Found = 1;
        // 55°30' is stored as 553000, and 3°15' west as -31500. The sign has to apply to the whole
        // number, not to the degrees alone.
        centre->Latitude = (55 + 30.0 / 60) * M_PI / 180;
        centre->Longitude = -(3 + 15.0 / 60) * M_PI / 180;
    };
    ui::setControlText(city(), "CityName", "Западный");
    seam.answerNext(ui::Answer::Yes);
    ui::clickControl(city(), "SpeedButton1");
    EXPECT_TRUE(form().isVisible());
    seam.answerNext(ui::Answer::Yes);   // two settlements listed: add this one
    ui::clickControl(city(), "CitySave");
    closeForm();
    EXPECT_EQ(sql("SELECT geo_lat_c || ',' || geo_long_c FROM population WHERE txt_city = 'Западный'"), "553000,-31500");
}

TEST_F(AerodromesPageTest, ASettlementThatAnAerodromeNamesIsNotDeleted) {
    setCity("UXAA", "Зоревск");
    open(3);
    toAerodrome("UXAA");
    ui::clickControl(form(), "_CityName_button0");
    ASSERT_TRUE(dm().population.Locate("txt_city", db::Variant("Зоревск")));
    // Confirming is not enough: the first box asks and the second one refuses, naming the
    // aerodrome that still refers to the settlement. The row to delete is the one the population
    // dataset stands on.
    seam.answerNext(ui::Answer::Yes);
    ui::clickControl(city(), "CityDelete");
    ASSERT_EQ(seam.boxes().size(), 2u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Удалить населённый пункт Зоревск ?");
    EXPECT_EQ(seam.boxes()[1].box.text, "Населённый пункт Зоревск указан у аэродрома Зоревск\r\nНаселённый пункт не удалён");
    // No aerodrome names this one, so the same answer does delete it, and it is missing from the
    // final list.
    ASSERT_TRUE(dm().population.Locate("txt_city", db::Variant("Северный")));
    seam.answerNext(ui::Answer::Yes);
    ui::clickControl(city(), "CityDelete");
    city().close();
    closeForm();
    EXPECT_EQ(sql("SELECT string_agg(txt_city, ',') FROM population"), "Зоревск");
}

} // namespace
