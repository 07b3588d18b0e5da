// The region cache and its look-ups, the region texts of the region lists and the region picker.
#include "DemoDb.h"

#include "DBGridEh.h"
#include "dlgRegion.h"

#include <QLineEdit>
#include <QPushButton>

using namespace dmtest;

namespace {

// Adds two border rows to the demo database and opens the look-ups, so that the tests can check
// the region cache, the texts built from it and the picker that works on the module's region
// lists. The look-up tests call the free functions, which answer from the cache. The picker tests
// register a handler on the seam first, and SelectRegion then runs it in place of an operator.
// Rows have to be inserted before OpenLookups, and a later change of the table needs
// LoadRegionCache.
class RegionsTest : public DemoDbTest {
protected:
    void SetUp() override {
        DemoDbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped()) return;
        // Row 7 has a one-letter region, which shows how short codes are padded. Row 8 has none at
        // all, which shows that such a row is left out of the cache.
        exec("INSERT INTO \"GEO_BORDER\" (id, txt_code, txt_name, world_region) VALUES (7, 'QQ', 'Кью', 'Q'), "
            "(8, 'NR', 'Без региона', NULL)");
        dm().OpenLookups("UX");
    }
};

// Both look-ups return a null Variant for an unknown key. With true as its second argument
// RegionIdByCode falls back to the first cached region, so "ZZ" gives 0 instead of null, while a
// code that is found, such as "UY", gives its own id either way.
TEST_F(RegionsTest, LookUpsByCodeAndIsoCode) {
    EXPECT_EQ(RegionIdByCode("UX"), db::Variant(1));
    EXPECT_EQ(RegionIdByCode("UY", true), db::Variant(2));
    EXPECT_TRUE(RegionIdByCode("ZZ").isNull());
    EXPECT_TRUE(RegionIdByCode("").isNull());
    EXPECT_TRUE(RegionIdByCode("UX ").isNull());   // compared exactly with the trimmed code
    EXPECT_EQ(RegionIdByCode("ZZ", true), db::Variant(0));   // the lowest id comes first
    EXPECT_EQ(RegionIdByIso("ZV"), db::Variant(1));
    EXPECT_EQ(RegionIdByIso("WRL"), db::Variant(AllRegionsId));
    EXPECT_TRUE(RegionIdByIso("XX").isNull());
    EXPECT_TRUE(RegionIdByIso("").isNull());
    EXPECT_TRUE(RegionIdByIso("NR").isNull());   // no world_region: not in the cache
}

// RegionCode gives exactly two characters in these cases: "Q" is padded to "Q ", "WRL" is cut to
// "WR", and a null or unknown id gives two blanks. RegionText joins code and name, with a fixed
// text for an id that has no region.
TEST_F(RegionsTest, CodesAndTexts) {
    EXPECT_EQ(RegionCode(db::Variant(1)), "UX");
    EXPECT_EQ(RegionCode(db::Variant(7)), "Q ");
    EXPECT_EQ(RegionCode(db::Variant(AllRegionsId)), "WR");
    EXPECT_EQ(RegionCode(db::Variant()), "  ");
    EXPECT_EQ(RegionCode(db::Variant(99)), "  ");
    EXPECT_EQ(RegionText(db::Variant(2)), "UY : Велария");
    EXPECT_EQ(RegionText(db::Variant(99)), "?? : не установлен");
    EXPECT_EQ(RegionText(db::Variant()), "?? : не установлен");
}

// With world_region null in every row the cache loads empty, so even the fallback has no first
// entry to return and the answer is null. The loader borrows the module's query and has to hand it
// back with its SQL cleared.
TEST_F(RegionsTest, EmptyCacheHasNoFallback) {
    exec("UPDATE \"GEO_BORDER\" SET world_region = NULL");
    LoadRegionCache(dm().FQuery);
    EXPECT_TRUE(RegionCache.empty());
    EXPECT_TRUE(RegionIdByCode("UX", true).isNull());
    EXPECT_TRUE(dm().FQuery.SQL().empty());
}

TEST_F(RegionsTest, RegionListText) {
    ASSERT_TRUE(dm().GEO_BORDER.Locate("id", db::Variant(1)));
    EXPECT_EQ(dm().GEO_BORDER.FieldByName("_text").DisplayText(), "UX : Зоревия");
    // Row 0 stands for a choice of several regions: its _text shows this list instead of a code
    // and a name.
    dm().SelectedRegions = "UX;UY";
    ASSERT_TRUE(dm().GEO_BORDER.Locate("id", db::Variant(0)));
    EXPECT_EQ(dm().GEO_BORDER.FieldByName("_text").DisplayText(), "Выбраны: UX;UY");
}

// The handler given to onModal receives the open form, and its return value becomes the dialog's
// result. Whatever a test checks while the picker is open has to be checked inside that handler.
class RegionPickerTest : public RegionsTest {
protected:
    // Throws instead of asserting because ASSERT macros need a void function and this one returns
    // a reference. A widget of another type under the same name counts as not found.
    template <class T>
    static T& child(QDialog& form, const char* name) {
        T* w = form.findChild<T*>(name);
        if (!w) throw std::runtime_error(std::string("no widget ") + name);
        return *w;
    }
    // Ticks the row of that world_region as a click on its tick cell does.
    static void tick(QDialog& form, db::TDataSet& ds, const char* region) {
        // A partial key also matches a value that goes on after it, such as one padded with
        // blanks. It works here because no two of the regions used begin with the same key.
        ASSERT_TRUE(ds.Locate("world_region", db::Variant(region), db::loPartialKey)) << region;
        auto& grid = child<dbctrls::TDBGridEh>(form, "_GRID");
        // RecNo counts from 1 and model rows from 0, so the third record is row 2. Column 0 holds
        // the ticks.
        emit grid.clicked(grid.model()->index(ds.RecNo() - 1, 0));
    }
    // Walks the data set itself, so it shows what the picker's current filter and sort let
    // through, and it leaves the cursor at the end.
    static std::vector<std::string> shownRegions(db::TDataSet& ds) {
        std::vector<std::string> regions;
        for (ds.First(); !ds.Eof(); ds.Next()) regions.push_back(ds.FieldByName("world_region").AsTrimmed());
        return regions;
    }
    // A fixture member, so the form is built before SetUp runs and before the look-ups are open.
    TfrmSelectRegion picker;
};

// With false as the last argument the row the cursor stands on at OK is the choice: id goes from 1
// to 2. The data set belongs to the module, so the picker has to remove its filter and sort order
// before it returns.
TEST_F(RegionPickerTest, OneRegionChosen) {
    db::TDataSet& ds = dm().geo_border_select;
    seam.onModal("TfrmSelectRegion", [&](QDialog&) {
        EXPECT_TRUE(ds.Locate("world_region", db::Variant("UY"), db::loPartialKey));
        return ui::mrOk;
    });
    db::Variant id = 1;
    EXPECT_EQ(picker.SelectRegion(dm()._geo_border_select, id, false), ui::mrOk);
    EXPECT_EQ(id, db::Variant(2));
    EXPECT_EQ(ds.FieldByName("id").AsInteger(), 2);
    EXPECT_FALSE(ds.Filtered());
    EXPECT_TRUE(ds.SortFieldNames().empty());
    EXPECT_TRUE(picker.SelectedIds.empty());
}

// The handler moves the cursor to row 2 before cancelling, so the last check proves that the
// picker moves it back to row 1.
TEST_F(RegionPickerTest, CancelKeepsTheRegion) {
    seam.onModal("TfrmSelectRegion", [&](QDialog&) {
        dm().geo_border_select.Locate("id", db::Variant(2));
        return ui::mrCancel;
    });
    db::Variant id = 1;
    EXPECT_EQ(picker.SelectRegion(dm()._geo_border_select, id, false), ui::mrCancel);
    EXPECT_EQ(id, db::Variant(1));
    EXPECT_EQ(dm().geo_border_select.FieldByName("id").AsInteger(), 1);
}

TEST_F(RegionPickerTest, FiltersHideUnionRows) {
    db::TDataSet& ds = dm().GEO_BORDER;
    seam.onModal("TfrmSelectRegion", [&](QDialog& form) {
        EXPECT_EQ(shownRegions(ds), (std::vector<std::string>{"", "UY", "WRL", "UX", "Q"}));   // by name
        // Filters ignore case and take effect as the text changes, so the rows can be read
        // straight after setText. The name filter below is then applied together with this one.
        child<QLineEdit>(form, "_flticao").setText("u");
        EXPECT_EQ(shownRegions(ds), (std::vector<std::string>{"UY", "UX"}));
        child<QLineEdit>(form, "_fltname").setText("Зор");
        EXPECT_EQ(shownRegions(ds), (std::vector<std::string>{"UX"}));
        child<QLineEdit>(form, "_fltname").clear();
        child<QLineEdit>(form, "_flticao").clear();
        // The match is from the beginning of the code: UX has the ISO code ZV, which contains a
        // "v" but doesn't start with it, and so it is hidden. The other two filters are cleared
        // first because they would still count.
        child<QLineEdit>(form, "_fltiso").setText("v");
        EXPECT_EQ(shownRegions(ds), (std::vector<std::string>{"UY"}));
        return ui::mrCancel;
    });
    db::Variant id;
    picker.SelectRegion(dm()._GEO_BORDER, id, true);
}

// The second tick on Q takes it out again, which leaves ids 1 and 2. With several regions chosen
// no single id can be returned, so id comes back null, and the list is put on row 0, whose text
// names the regions.
TEST_F(RegionPickerTest, SeveralRegionsTicked) {
    db::TDataSet& ds = dm().GEO_BORDER;
    seam.onModal("TfrmSelectRegion", [&](QDialog& form) {
        tick(form, ds, "UX");
        tick(form, ds, "Q");
        tick(form, ds, "UY");
        tick(form, ds, "Q");   // ticked again: no longer chosen
        return ui::mrOk;
    });
    db::Variant id = 1;
    EXPECT_EQ(picker.SelectRegion(dm()._GEO_BORDER, id, true), ui::mrOk);
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(picker.SelectedIds, (std::vector<std::int32_t>{1, 2}));
    // The rows are walked in the list's own order (by world_region) after the picker's sort.
    EXPECT_EQ(dm().SelectedRegions, "UX;UY");
    EXPECT_EQ(ds.FieldByName("id").AsInteger(), 0);
    EXPECT_EQ(ds.FieldByName("_text").DisplayText(), "Выбраны: UX;UY");
}

// The whole world already includes UX, so the choice shrinks to the single id AllRegionsId and
// both the id list and the region text stay empty.
TEST_F(RegionPickerTest, WholeWorldAmongTheTicked) {
    db::TDataSet& ds = dm().GEO_BORDER;
    seam.onModal("TfrmSelectRegion", [&](QDialog& form) {
        tick(form, ds, "UX");
        tick(form, ds, "WRL");
        return ui::mrOk;
    });
    db::Variant id;
    picker.SelectRegion(dm()._GEO_BORDER, id, true);
    EXPECT_EQ(id, db::Variant(AllRegionsId));
    EXPECT_TRUE(picker.SelectedIds.empty());
    EXPECT_TRUE(dm().SelectedRegions.empty());
    EXPECT_EQ(ds.FieldByName("id").AsInteger(), AllRegionsId);
}

TEST_F(RegionPickerTest, TickedAndUntickedLeavesNone) {
    db::TDataSet& ds = dm().GEO_BORDER;
    seam.onModal("TfrmSelectRegion", [&](QDialog& form) {
        tick(form, ds, "UY");
        tick(form, ds, "UY");
        // The ticks left the cursor on UY. Moving it to UX shows that the id comes from the
        // current row and not from the last row clicked.
        ds.Locate("world_region", db::Variant("UX"), db::loPartialKey);
        return ui::mrOk;
    });
    db::Variant id;
    picker.SelectRegion(dm()._GEO_BORDER, id, true);
    EXPECT_TRUE(picker.SelectedIds.empty());
    EXPECT_EQ(id, db::Variant(1));   // nothing ticked: the current row is the choice
    EXPECT_TRUE(dm().SelectedRegions.empty());
}

TEST_F(RegionPickerTest, ResetAsksAndClearsTheTicks) {
    db::TDataSet& ds = dm().GEO_BORDER;
    seam.onModal("TfrmSelectRegion", [&](QDialog& form) {
        tick(form, ds, "UY");
        // The answer has to be queued before the trigger, because the question is asked while
        // trigger runs. No keeps the one tick and Yes removes it.
        seam.answerNext(ui::Answer::No);
        form.findChild<QAction*>("N1")->trigger();
        EXPECT_EQ(picker.SelectedIds.size(), 1u);
        seam.answerNext(ui::Answer::Yes);
        form.findChild<QAction*>("N1")->trigger();
        EXPECT_TRUE(picker.SelectedIds.empty());
        return ui::mrCancel;
    });
    db::Variant id;
    picker.SelectRegion(dm()._GEO_BORDER, id, true);
    ASSERT_EQ(seam.boxes().size(), 2u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Сбросиь все флаги выбора ?");
    EXPECT_EQ(seam.boxes()[0].box.icon, ui::Icon::Question);
}

TEST_F(RegionPickerTest, FormAsLaidOut) {
    EXPECT_EQ(picker.windowTitle().toStdString(), "Выбор региона по умолчанию");
    EXPECT_EQ(picker.minimumSize(), QSize(330, 300));
    EXPECT_TRUE(picker.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(child<QPushButton>(picker, "btnOk").text().toStdString(), "Выбрать");
    EXPECT_EQ(child<QPushButton>(picker, "btnCancel").text().toStdString(), "Выход");
    EXPECT_EQ(child<QPushButton>(picker, "Button2").text().toStdString(), "Помощь");
    const auto& columns = child<dbctrls::TDBGridEh>(picker, "_GRID").Columns();
    // An ASSERT, since the lines below index into the columns and must not run on a shorter list.
    // Column 0, the tick column, is not checked here.
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[1].Title, "Название");
    EXPECT_EQ(columns[2].Title, "Коды|ISO");
}

} // namespace
