// The general entry form on the demo database: its pages' datasets, caption, journal and commands,
// the shared handlers, the notices, and the points page with its navaid rows and close clean-up.
#include "EntryDb.h"
#include "RecordingTask.h"

#include "DBGridEh.h"
#include "DBRadioGroup.h"
#include "RegionCache.h"
#include "Table.h"
#include "uInputForm.h"
#include "uTaskContext.h"
#include "uTransJournal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gmock/gmock.h>

namespace {

using entrytest::EntryDbTest;
using ::testing::ElementsAre;

using testsupport::RecordingTask;

class InputFormTest : public EntryDbTest {
protected:
    void SetUp() override {
        EntryDbTest::SetUp();
        if (IsSkipped()) return;
        exec("UPDATE \"$register_user\" SET password = md5('secret') WHERE nickname = 'operator'");
        FJournal = new TJournalQVE;
        FJournal->SetDatabase(&dm().DB);
        ASSERT_EQ(FJournal->Login("operator", "secret"), 0);
        mForm = std::make_unique<TfrmInput>();
    }
    void closeForms() override {
        mForm.reset();
        if (FJournal) FJournal->Logout();
        delete FJournal;
        FJournal = nullptr;
    }
    TfrmInput& form() { return *mForm; }
    void open(int page) { form().OpenInputPage(&task, page); }
    void closeForm() { ui::clickControl(form(), ("btnExit" + std::to_string(form().Page())).c_str()); }
    std::string pointId(const char* name) {
        return sql("SELECT id FROM significant_point WHERE txt_name = '" + std::string(name) + "'");
    }
    int rowsOf(const char* table, const std::string& id) {
        return sqlInt(std::string("SELECT count(*) FROM ") + table + " WHERE id = " + id);
    }
    void locatePoint(const char* name) { ASSERT_TRUE(dm().I_SIGN_PT.Locate("txt_name", db::Variant(name))); }
    void chooseType(int item) { ui::chooseItem(form(), "_PointType", form().findChild<dbctrls::TDBRadioGroup*>("_PointType")->item(item)->text().toStdString()); }

    RecordingTask task;
    std::unique_ptr<TfrmInput> mForm;
};

TEST(InputForm, FitsTheScreen) {
    TfrmInput form;
    EXPECT_LE(form.width(), 1024);
    EXPECT_LE(form.height(), 768 - 60);
    EXPECT_LE(form.minimumSizeHint().width(), 1024);
    EXPECT_LE(form.minimumSizeHint().height(), 768 - 60);
}

TEST(InputPages, NavaidSubPagesFollowThePointTypeItem) {
    // VOR NDB TACAN DSG DME MKR
    const struct {
        int item;
        std::array<bool, kNavaidPageCount> tabs;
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

TEST_F(InputFormTest, EachPageOpensRegistersAndClosesItsDatasets) {
    for (int page = 0; page < kInputPageCount; ++page) {
        task.locks.clear();
        open(page);
        const TInputPageSets sets = InputPageSets(dm(), page);
        EXPECT_TRUE(sets.Main->Active()) << page;
        EXPECT_TRUE(sets.Main->Filtered()) << page;
        for (db::TDataSet* ds : sets.OpenedBefore) EXPECT_TRUE(ds->Active()) << page << " " << ds->Name();
        for (db::TDataSet* ds : sets.OpenedAfter) EXPECT_TRUE(ds->Active()) << page << " " << ds->Name();
        EXPECT_EQ(dm().NoticeWindow, form().handle());
        EXPECT_EQ(form().findChild<QTabWidget*>("_PC")->currentIndex(), page);
        EXPECT_EQ(form().findChild<QWidget*>("_AltNameView")->isVisibleTo(&form()), page == 0 || page == 2 || page == 3);
        closeForm();
        EXPECT_THAT(task.locks, ElementsAre(1, 0)) << page;
        for (db::TDataSet* ds : sets.PostedAndClosed) EXPECT_FALSE(ds->Active()) << page << " " << ds->Name();
        for (db::TDataSet* ds : sets.ClosedAfter) EXPECT_FALSE(ds->Active()) << page << " " << ds->Name();
        EXPECT_FALSE(form().isVisible());
    }
    for (const auto& b : seam.boxes()) ADD_FAILURE() << b.box.text;
}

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
    exec("INSERT INTO \"CATALOG\" (domain, txt_code, txt_name, valid) VALUES ('UOM_ELEV', 'YD', 'ярд', 'Y')");
    open(0);
    EXPECT_EQ(units.count(), loaded);
    closeForm();
}

TEST_F(InputFormTest, NoticesEnableTheControlsTheyName) {
    open(0);
    auto* levels = new QWidget(&form());
    levels->setObjectName("_rte_lvl");
    auto* arc = new QWidget(&form());
    arc->setObjectName("_brd_lat_arc");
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
    const std::int32_t none[2] = {0, 2};
    win::SendMessage(form().handle(), WM_INPUTSTATE, 12, reinterpret_cast<LPARAM>(none));
    EXPECT_TRUE(form().isEnabled());
    EXPECT_FALSE(dm().I_ADHP.Active());
    closeForm();
}

TEST_F(InputFormTest, ClosingPostsThePendingEditBeforeTheCleanUp) {
    open(0);
    locatePoint("ЗОРЕВСК");
    const std::string id = pointId("ЗОРЕВСК");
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
    grid.OnTitleClick(grid.column(3));
    EXPECT_EQ(dm().I_SIGN_PT.SortFieldNames(), "");

    ui::checkControl(form(), "_AltNameView", true);
    EXPECT_TRUE(grid.Columns()[2].Visible);
    EXPECT_EQ(grid.Columns()[1].Title, "Название|основное");
    ui::checkControl(form(), "_AltNameView", false);
    EXPECT_FALSE(grid.Columns()[2].Visible);
    EXPECT_EQ(grid.Columns()[1].Title, "Название");
    closeForm();
}

TEST_F(InputFormTest, RefusedDeleteChangesNothing) {
    open(0);
    const int before = sqlInt("SELECT count(*) FROM significant_point");
    seam.answerNext(ui::Answer::No);
    ui::clickControl(form(), "_PntDel");
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text.rfind("Удалить точка ", 0), 0u);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM significant_point"), before);
    closeForm();
}

TEST_F(InputFormTest, NewPointsTakeTheirTypeFromTheFilterAndTheDefaults) {
    open(0);
    for (const auto& [filterIndex, type] : {std::pair{3, 3}, {0, 8}, {8, 34}}) {
        form().findChild<QComboBox*>("_PntFilter")->setCurrentIndex(filterIndex);
        ui::clickControl(form(), "_PntAdd");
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
    form().findChild<QLineEdit*>("_EnrFilter")->setText("R99");
    ui::clickControl(form(), "_addENR");
    EXPECT_EQ(sql("SELECT txt_desig || '|' || (data_wef = current_date) || '|' || to_char(data_til, 'DD.MM.YYYY') ||"
                  " '|' || val_upper_m || '|' || val_lower_m FROM en_route_rte WHERE id = (SELECT max(id) FROM en_route_rte)"),
              "R99|true|31.12.2999|50000|0");
    closeForm();
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(InputFormTest, NewSegmentFollowsTheRoutesLastOne) {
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

TEST_F(InputFormTest, NavaidRowsFollowTheirPointsTypeAtClose) {
    const std::string vor = pointId("ЗОРЕВСК"), ndb = pointId("КРАСНЫЙ БОР");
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
    exec("UPDATE significant_point SET point_type = 8 WHERE id = " + ndb);
    exec("CREATE FUNCTION public.refuse_delete() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
    exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON designated_point FOR EACH STATEMENT EXECUTE FUNCTION public.refuse_delete()");
    open(0);
    closeForm();
    EXPECT_EQ(rowsOf("ndb", ndb), 1);
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_NE(seam.boxes()[0].box.text.find("refused"), std::string::npos);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal AND tgenabled = 'D'"), 0);
    EXPECT_FALSE(form().isVisible());
    EXPECT_FALSE(dm().I_SIGN_PT.Active());
}

TEST_F(InputFormTest, UnreadableTextsKeepTheFieldsValue) {
    open(0);
    locatePoint("ЗОРЕВСК");
    ui::setControlText(form(), "_pnt_lat", "12");
    ui::setControlText(form(), "_pnt_magvar", "abc");
    ASSERT_EQ(seam.boxes().size(), 2u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Некорректный формат координаты");
    EXPECT_EQ(seam.boxes()[1].box.text, "Некорректное число: abc");
    EXPECT_EQ(dm().I_SIGN_PT.FieldByName("geo_lat").AsFloat(), 554800);
    EXPECT_DOUBLE_EQ(dm().I_SIGN_PT.FieldByName("val_mag_var").AsFloat(), 11.2);
    closeForm();
}

} // namespace
