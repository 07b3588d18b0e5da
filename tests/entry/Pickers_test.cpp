// The point and aerodrome pickers on the demo data: what each filter lists, the region given by the
// caller, the two callers' filters, the pictures and coordinate texts of the list, and the answers.
#include "EntryDb.h"

#include "DBEditors.h"
#include "dlgRegion.h"
#include "dlgSelectAirport.h"
#include "dlgSelectPoint.h"
#include "uDataModule.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gmock/gmock.h>

namespace {

using entrytest::EntryDbTest;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class PointPickerTest : public EntryDbTest {
protected:
    void SetUp() override {
        EntryDbTest::SetUp();
        if (IsSkipped()) return;
        // Beside the demo points: a designated point of type 9, one in Velaria, one with a quote in
        // its name, and two that are never listed (a local one and a cancelled one).
        exec("INSERT INTO significant_point (border, point_type, txt_name, geo_lat, geo_long) VALUES "
             "(1, 9, 'ТОЧКА ДЕВЯТЬ', 551000, 381000), (2, 8, 'ВЕЛАРИЯ-1', 500000, 300000), "
             "(1, 8, 'O''HARE', 550000, 380000)");
        exec("INSERT INTO significant_point (border, point_type, txt_name, mode) VALUES (1, 8, 'МЕСТНАЯ', 'L')");
        exec("INSERT INTO significant_point (border, point_type, txt_name, valid) VALUES (1, 8, 'ОТМЕНЕНА', 'N')");
    }
    // Runs the picker with the script and answers what it answered.
    bool pick(std::int32_t region, int slot, db::Variant& id, std::function<int(QDialog&)> script) {
        // The script is queued first because SelectPoint returns only after the dialog has closed.
        // id goes in as the caller's point and comes out as the answer. Region 0 leaves the region
        // open, and slot picks which remembered filter the dialog starts with.
        seam.onModal("TfrmSelectPoint", std::move(script));
        return picker.SelectPoint(region, slot, dm()._GEO_BORDER, id);
    }
    // Names as a set, so duplicates collapse and the row order does not matter. It is meant for
    // use inside a script, since the dataset is closed once SelectPoint has returned.
    std::set<std::string> listed() { return valuesOf(picker.Points(), "txt_name"); }

    void closeForms() override { mForm.reset(); }
    std::unique_ptr<TfrmSelectPoint> mForm = std::make_unique<TfrmSelectPoint>();
    TfrmSelectPoint& picker = *mForm;
};

TEST_F(PointPickerTest, TypeFilterListsTheTypesOfItsItem) {
    const struct {
        const char* item;
        std::vector<int> types;
    } cases[] = {{"VOR", {1}}, {"NDB", {2}}, {"РСБН", {4}}, {"VORTAC", {5}}, {"ПОД", {8, 9}}, {"DME", {16}},
                 {"VOR/DME", {17}}, {"Маркер", {32}}, {"Привод ", {34}}};
    db::Variant id;
    pick(1, 0, id, [&](QDialog& form) {
        // The expected count is computed by SQL from the listing rule (region 1, valid, not local)
        // instead of being written as a number, so extra demo points do not break the test.
        const std::string all = sql("SELECT count(*) FROM significant_point WHERE border = 1 AND valid = 'Y' AND "
                                    "mode <> 'L'");
        EXPECT_EQ(std::to_string(picker.Points().RecordCount()), all);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.item);
            ui::chooseItem(form, "_PntFilter", c.item);
            std::string list;
            // Builds the list for the IN clause, with a comma before all but the first type: {8,
            // 9} becomes "8,9".
            for (int t : c.types) list += (list.empty() ? "" : ",") + std::to_string(t);
            EXPECT_EQ(std::to_string(picker.Points().RecordCount()),
                      sql("SELECT count(*) FROM significant_point WHERE border = 1 AND valid = 'Y' AND mode <> 'L' "
                          "AND point_type IN (" + list + ")"));
            // Equal counts alone could hide one wrong row standing in for a missing one, so the
            // type of the listed rows is checked as well.
            for (const std::string& type : valuesOf(picker.Points(), "point_type"))
                EXPECT_NE(std::find(c.types.begin(), c.types.end(), std::stoi(type)), c.types.end()) << type;
        }
        ui::chooseItem(form, "_PntFilter", "ПОД");
        // Type 9 is there thanks to the point added in SetUp. It shows that this one item stands
        // for two types.
        EXPECT_THAT(valuesOf(picker.Points(), "point_type"), ElementsAre("8", "9"));
        return ui::mrCancel;
    });
}

TEST_F(PointPickerTest, NameAndCodeAreBoundCaseSensitiveSubstrings) {
    db::Variant id;
    pick(1, 0, id, [&](QDialog& form) {
        // Setting the text refilters the list at once, and the match may lie anywhere in the name:
        // "ЗОРЕВ" also finds "ПРИВОД ЗОРЕВСК". The same letters in lower case find nothing.
        ui::setControlText(form, "_name", "ЗОРЕВ");
        EXPECT_THAT(listed(), UnorderedElementsAre("ЗОРЕВСК", "ПРИВОД ЗОРЕВСК"));
        ui::setControlText(form, "_name", "зорев");
        EXPECT_TRUE(listed().empty());
        ui::setControlText(form, "_name", "O'H");   // a quote is a character like any other
        EXPECT_THAT(listed(), ElementsAre("O'HARE"));
        // The name is cleared first so that the code alone decides what is listed.
        ui::setControlText(form, "_name", "");
        ui::setControlText(form, "_code", "RV");
        EXPECT_THAT(valuesOf(picker.Points(), "code_id"), ElementsAre("ZRV"));
        return ui::mrCancel;
    });
    // The filter outlives the dialog run, even one that was cancelled.
    EXPECT_EQ(picker.Filter(0).Code, "RV");
}

TEST_F(PointPickerTest, GivenRegionLocksTheLookupAndNamesTheCaption) {
    db::Variant id;
    pick(1, 0, id, [&](QDialog& form) {
        EXPECT_EQ(form.windowTitle().toStdString(), "Выбор точки маршрута в регионе UX");
        EXPECT_FALSE(control<QComboBox>(form, "cbRegion").isEnabled());
        EXPECT_FALSE(control<QLabel>(form, "lblRegion").isEnabled());
        EXPECT_FALSE(control<QToolButton>(form, "cbRegion_button0").isEnabled());
        EXPECT_EQ(control<QComboBox>(form, "cbRegion").currentText().trimmed().toStdString(), "UX");
        // This point lies in region 2, so a list locked to region 1 must not contain it. The
        // second run, with region 0, must.
        EXPECT_EQ(listed().count("ВЕЛАРИЯ-1"), 0u);
        return ui::mrCancel;
    });
    pick(0, 0, id, [&](QDialog& form) {
        EXPECT_EQ(form.windowTitle().toStdString(), "Выбор точки маршрута");
        EXPECT_TRUE(control<QComboBox>(form, "cbRegion").isEnabled());
        EXPECT_EQ(listed().count("ВЕЛАРИЯ-1"), 1u);   // every region
        return ui::mrCancel;
    });
}

TEST_F(PointPickerTest, RegionEllipsisChoosesTheRegionOfTheList) {
    TfrmSelectRegion regions;
    // The ellipsis button opens the region dialog through this global pointer. It is cleared at
    // the end because regions is a local of the test.
    frmSelReg = &regions;
    seam.onModal("TfrmSelectRegion", [&](QDialog&) {
        // Plays the user's choice: the picker takes its region from the row on which GEO_BORDER
        // stands when the region dialog answers mrOk.
        dm().GEO_BORDER.Locate("world_region", db::Variant("UY"), db::loPartialKey);
        return ui::mrOk;
    });
    db::Variant id;
    pick(0, 0, id, [&](QDialog& form) {
        ui::clickControl(form, "cbRegion_button0");
        // Only one of the points added in SetUp lies in region 2, so the list shrinks to it.
        EXPECT_THAT(listed(), ElementsAre("ВЕЛАРИЯ-1"));
        return ui::mrCancel;
    });
    frmSelReg = nullptr;
}

TEST_F(PointPickerTest, EachCallerFindsItsOwnFilterAgain) {
    db::Variant id;
    pick(1, 0, id, [&](QDialog& form) {   // the segment editor's slot
        ui::setControlText(form, "_name", "ЗОР");
        ui::chooseItem(form, "_PntFilter", "VOR");
        return ui::mrCancel;
    });
    pick(1, 1, id, [&](QDialog& form) {   // the procedure editor's
        // Slot 1 has not been used yet, so it starts empty although slot 0 has just been filled.
        EXPECT_EQ(control<QLineEdit>(form, "_name").text(), "");
        EXPECT_EQ(control<QComboBox>(form, "_PntFilter").currentIndex(), 0);
        ui::setControlText(form, "_code", "KB");
        return ui::mrCancel;
    });
    pick(1, 0, id, [&](QDialog& form) {
        EXPECT_EQ(control<QLineEdit>(form, "_name").text(), "ЗОР");
        EXPECT_EQ(control<QLineEdit>(form, "_code").text(), "");
        EXPECT_EQ(control<QComboBox>(form, "_PntFilter").currentText(), "VOR");
        // The name part alone would also list "ПРИВОД ЗОРЕВСК". Name and type are both restored
        // and must both match, which leaves the VOR.
        EXPECT_THAT(listed(), ElementsAre("ЗОРЕВСК"));
        return ui::mrCancel;
    });
    EXPECT_EQ(picker.Filter(1).Code, "KB");
    EXPECT_EQ(picker.Filter(1).Name, "");
}

TEST_F(PointPickerTest, AnswersThePointAndItsRegionOrNullOnAnEmptyList) {
    const std::string kovar = sql("SELECT id FROM significant_point WHERE txt_name = 'KOVAR'");
    db::Variant id(std::stoll(kovar));
    EXPECT_TRUE(pick(0, 0, id, [&](QDialog& form) {
        EXPECT_EQ(picker.Points().FieldByName("txt_name").AsString(), "KOVAR");   // on the caller's point
        // While the dialog is open PointRegion still holds the region passed in, here 0. After the
        // answer it holds the region of the chosen point, which is 2 below.
        EXPECT_EQ(picker.PointRegion, 0);
        ui::setControlText(form, "_name", "ВЕЛАРИЯ");
        return closeWith(form, "btnSelect");
    }));
    EXPECT_EQ(id.toString(), sql("SELECT id FROM significant_point WHERE txt_name = 'ВЕЛАРИЯ-1'"));
    EXPECT_EQ(picker.PointRegion, 2);

    // Pressing Select on an empty list still answers true, so a caller has to look at the id,
    // which becomes null, and not only at the returned value.
    EXPECT_TRUE(pick(1, 0, id, [&](QDialog& form) {
        ui::setControlText(form, "_name", "НЕТ ТАКОЙ");
        return closeWith(form, "btnSelect");
    }));
    EXPECT_TRUE(id.isNull());

    // The previous run left id null. It gets a real point again so that the null after btnExit is
    // known to come from this run.
    id = db::Variant(std::stoll(kovar));
    EXPECT_FALSE(pick(1, 0, id, [&](QDialog& form) { return closeWith(form, "btnExit"); }));
    EXPECT_TRUE(id.isNull());   // the caller takes a null id as nothing chosen
    EXPECT_FALSE(picker.Points().Active());
}

TEST_F(PointPickerTest, ListShowsThePicturesAndCoordinatesOfEachPoint) {
    // An empty image means that the type has no picture, as for 5 and for 3. Types 8 and 9 share
    // picture 3, so the indices run from 0 to 7 and the image list must hold eight pictures.
    const struct {
        int type;
        std::optional<int> image;
    } pictures[] = {{1, 0}, {2, 1}, {4, 2}, {5, std::nullopt}, {8, 3}, {9, 3}, {16, 4}, {17, 5}, {32, 6}, {34, 7},
                    {3, std::nullopt}};
    for (const auto& c : pictures) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(PointTypeImage(c.type), c.image);
    }
    EXPECT_EQ(dm().PointList.Count(), 8);

    // The sign gives the hemisphere letter, and zero or null gives a blank instead. Latitudes have
    // two digits of degrees, longitudes three. Seconds are rounded before they are shown:
    // -1373000.4 becomes 137°30'00"W, and 554859.6 rounds to 60 seconds, which carries over into
    // 55°49'00"N.
    const struct {
        const char* name;
        db::Variant packed;
        bool latitude;
        const char* text;
    } coordinates[] = {
        {"north", db::Variant(554830.0), true, "55°48'30\"N"},
        {"south", db::Variant(-554830.0), true, "55°48'30\"S"},
        {"zero", db::Variant(0.0), true, "00°00'00\" "},
        {"null as zero", db::Variant(), false, "000°00'00\" "},
        {"east", db::Variant(373000.0), false, "037°30'00\"E"},
        {"west", db::Variant(-1373000.4), false, "137°30'00\"W"},
        {"seconds rounded", db::Variant(554829.6), true, "55°48'30\"N"},
        {"a rounded minute carries", db::Variant(554859.6), true, "55°49'00\"N"},
    };
    for (const auto& c : coordinates) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PointListCoordText(c.packed, c.latitude), c.text);
    }

    db::Variant id;
    pick(1, 0, id, [&](QDialog& form) {
        ui::setControlText(form, "_name", "ТОЧКА ДЕВЯТЬ");
        // Here the same texts are reached through the fields of the list: the stored 551000 is
        // shown as 55°10'00"N. The type field gives no text, as the list shows the type as a
        // picture.
        EXPECT_EQ(picker.Points().FieldByName("geo_lat").DisplayText(), "55°10'00\"N");
        EXPECT_EQ(picker.Points().FieldByName("geo_long").DisplayText(), "038°10'00\"E");
        EXPECT_EQ(picker.Points().FieldByName("point_type").DisplayText(), "");
        return ui::mrCancel;
    });
}

class AerodromePickerTest : public EntryDbTest {
protected:
    void SetUp() override {
        EntryDbTest::SetUp();
        if (IsSkipped()) return;
        // An aerodrome with no code_icao, for the tests of the search and of IcaoCode on such a
        // row.
        exec("INSERT INTO ad_hp (code_id, txt_name, border) VALUES ('ZZ01', 'Без кода ИКАО', 1)");
    }
    void closeForms() override { mForm.reset(); }
    std::unique_ptr<TfrmSelectAdhp> mForm = std::make_unique<TfrmSelectAdhp>();
    TfrmSelectAdhp& picker = *mForm;
};

TEST_F(AerodromePickerTest, AerodromeWithoutIcaoCodeIsListedAndFound) {
    db::Variant id;
    seam.onModal("TfrmSelectAdhp", [&](QDialog& form) {
        EXPECT_EQ(valuesOf(picker.Aerodromes(), "txt_name").count("Без кода ИКАО"), 1u);
        // The row has no ICAO code, so the code filter must also look at code_id. IcaoCode is then
        // an empty string.
        ui::setControlText(form, "_code", "ZZ0");
        EXPECT_THAT(valuesOf(picker.Aerodromes(), "txt_name"), ElementsAre("Без кода ИКАО"));
        EXPECT_EQ(picker.IcaoCode, "");
        return closeWith(form, "btnSelect");
    });
    EXPECT_TRUE(picker.SelectAirport(id));
    EXPECT_EQ(id.toString(), sql("SELECT id FROM ad_hp WHERE code_id = 'ZZ01'"));
}

TEST_F(AerodromePickerTest, IcaoCodeFollowsTheRowAndAnEmptyListKeepsTheId) {
    const std::string northern = sql("SELECT id FROM ad_hp WHERE code_icao = 'UXAB'");
    db::Variant id(std::stoll(northern));
    seam.onModal("TfrmSelectAdhp", [&](QDialog& form) {
        EXPECT_EQ(picker.IcaoCode, "UXAB");   // positioned on the caller's aerodrome
        ui::setControlText(form, "_name", "Без");
        // Filtering moves the cursor to another row, and IcaoCode must follow it just as it
        // follows Locate and First further down.
        EXPECT_EQ(picker.IcaoCode, "");
        ui::setControlText(form, "_name", "");
        picker.Aerodromes().Locate("code_icao", db::Variant("UXAB"));
        EXPECT_EQ(picker.IcaoCode, "UXAB");
        picker.Aerodromes().First();
        // Compared with the current row instead of a fixed code, because which aerodrome comes
        // first depends on the sort order of the list.
        EXPECT_EQ(picker.IcaoCode, picker.Aerodromes().FieldByName("code_icao").AsTrimmed());
        ui::setControlText(form, "_name", "Нет такого");
        return closeWith(form, "btnSelect");
    });
    EXPECT_TRUE(picker.SelectAirport(id));
    // Unlike the point picker, this one leaves the caller's id as it was when Select is pressed on
    // an empty list, although it also answers true.
    EXPECT_EQ(id.toString(), northern);
    EXPECT_EQ(picker.IcaoCode, "");
}

} // namespace
