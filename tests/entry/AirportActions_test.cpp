// The aerodrome entry form's actions: the channel table, the lighting scheme placement and write,
// locators, direction finders, obstacles and geometry taken from map objects.
#include "EntryDb.h"

#include "DBGridEh.h"
#include "DbHelpers.h"
#include "TestMap.h"
#include "dlgChannelList.h"
#include "dlgSelLightSys.h"
#include "uDataModule.h"
#include "uInputAirport.h"
#include "uInputAirportActions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>
#include <numbers>

namespace {

using entrytest::EntryDbTest;

// Degrees to radians: the map and geodesy calls take radians, while the tests write their angles
// in degrees.
constexpr double kRad = std::numbers::pi / 180;

// ---- Channels ------------------------------------------------------------------------------------

TEST(ChannelTable, TheTableSystemsGiveTheirChannels) {
    // The step between neighbours is one fixed value, so the last channel can stop short of the
    // band's end. For the localizer it is 0.105, giving 108.000 + 39 × 0.105 = 112.095; for the
    // glide path 0.155, giving 329.000 + 39 × 0.155 = 335.045.
    const TChannelTable ils = CalcChannels(ChannelSystemTable[1]);
    ASSERT_EQ(ils.Channels.size(), 40u);
    EXPECT_EQ(ils.Channels[0].Llz, "108.000");
    EXPECT_EQ(ils.Channels[0].Gp, "329.000");
    EXPECT_EQ(ils.Channels[1].Llz, "108.105");
    EXPECT_EQ(ils.Channels[1].Gp, "329.155");
    EXPECT_EQ(ils.Channels[39].Llz, "112.095");
    EXPECT_EQ(ils.Channels[39].Gp, "335.045");
    const TChannelTable prmg = CalcChannels(ChannelSystemTable[2]);
    ASSERT_EQ(prmg.Channels.size(), 40u);
    EXPECT_EQ(prmg.Channels[1].Llz, "906.123");   // increment 0.683
    // 39 steps of 0.683 make 26.637, and 905.440 + 26.637 = 932.077. An error in the rounding of
    // the step would show most clearly here, at the far end.
    EXPECT_EQ(prmg.Channels[39].Llz, "932.077");
    EXPECT_EQ(prmg.Channels[39].Gp, "966.577");
    // Five channels from 100 to 120 have four gaps of 5, so both ends of the band are channels.
    const TChannelTable other = CalcChannels(ChannelSystemTable[0]);
    ASSERT_EQ(other.Channels.size(), 5u);
    EXPECT_EQ(other.Channels[1].Llz, "105.000");
    EXPECT_EQ(other.Channels[4].Llz, "120.000");
    EXPECT_EQ(other.Channels[4].Gp, "320.000");
}

TEST(ChannelTable, BadValuesAreRefused) {
    struct Case { TChannelSystem system; const char* error; };
    // Each row spoils one thing: a count of 1, which leaves no gap to divide the band by; a
    // localizer band of no width; a glide path band of no width; and a band of 0.001, too narrow
    // for five channels on a raster of 0.005. The last one has a message of its own.
    const Case cases[] = {{{100, 120, 300, 320, 0.005, 1}, "Ошибка входных параметров"},
                          {{100, 100, 300, 320, 0.005, 5}, "Ошибка входных параметров"},
                          {{100, 120, 300, 300, 0.005, 5}, "Ошибка входных параметров"},
                          {{100, 100.001, 300, 320, 0.005, 5}, "Ошибка диапозона частот"}};
    for (const Case& c : cases) {
        const TChannelTable table = CalcChannels(c.system);
        EXPECT_EQ(table.Error, c.error);
        // A refused system must leave no channels behind, or a caller could offer stale or partial
        // ones.
        EXPECT_TRUE(table.Channels.empty());
    }
}

// ---- Plain rules of locators and direction finders -----------------------------------------------------

TEST(DirectionFinderCode, FromTheIcaoCodeOrZZ) {
    // The last two letters of the four-letter code, then DF and the finder's number: UXAA with 2
    // gives AADF2. Surrounding blanks are dropped first, and a code of another length, such as
    // ZRV, falls back to ZZ.
    EXPECT_EQ(DirectionFinderCode("UXAA", 2), "AADF2");
    EXPECT_EQ(DirectionFinderCode(" UXAB ", 1), "ABDF1");
    EXPECT_EQ(DirectionFinderCode("ZRV", 3), "ZZDF3");
}

TEST(LocatorPositionCheck, TheChecksInTheirOrder) {
    // An input that passes each check. An empty result means that nothing stands in the way of the
    // computation; otherwise the result is the text to show.
    TLocatorInput good;
    good.HasLocator = true, good.RwyDir = db::Variant(std::int32_t(7)), good.DistDer = db::Variant(4.0);
    good.AerodromeHasDirections = good.DirectionFound = true;
    good.DirectionDesig = "09";
    good.ThresholdLat = db::Variant(555000.0), good.ThresholdLong = db::Variant(375840.0);
    good.TrueBearing = db::Variant(90.0);
    EXPECT_FALSE(LocatorPositionCheck(good));
    struct Case { std::function<void(TLocatorInput&)> change; std::string message; };
    // The text names the direction from DirectionDesig and serves two causes, a missing threshold
    // coordinate and a missing bearing.
    const std::string noThreshold = "Порог ВПП 09 без координаты или МПУ.\r\nВведите координату в диалоге ввода инфраструктуры";
    const Case cases[] = {
        {[](TLocatorInput& in) { in.HasLocator = false; }, "В списке отсутствует привод"},
        {[](TLocatorInput& in) { in.RwyDir = {}; }, "Не указан порог ВПП"},
        {[](TLocatorInput& in) { in.DistDer = {}; }, "Не задана дальность от порога"},
        {[](TLocatorInput& in) { in.AerodromeHasDirections = false; }, "Аэродром без порогов ВПП"},
        {[](TLocatorInput& in) { in.DirectionFound = false; }, "Порог ВПП не относится к аэродрому"},
        {[](TLocatorInput& in) { in.ThresholdLong = {}; }, noThreshold},
        {[](TLocatorInput& in) { in.TrueBearing = {}; }, noThreshold},   // no bearing at all
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps the changes from adding up, so the message can come from the
        // one spoiled field alone.
        TLocatorInput in = good;
        c.change(in);
        EXPECT_EQ(LocatorPositionCheck(in).value_or(""), c.message);
    }
    // A magnetic bearing can stand in for a missing true one, and the check does not ask for a
    // variation.
    TLocatorInput magnetic = good;
    magnetic.TrueBearing = {}, magnetic.MagBearing = db::Variant(79.0);
    EXPECT_FALSE(LocatorPositionCheck(magnetic));
    // Without a true bearing the variation is added to the magnetic one: 79 + 11 = 90 degrees,
    // returned in radians.
    EXPECT_NEAR(LocatorBearing({}, db::Variant(79.0), db::Variant(11.0)), 90 * kRad, 1e-12);
}

// ---- Geodesy on a map -------------------------------------------------------------------------------------

class MapGeodesy : public ::testing::Test {
protected:
    void SetUp() override { map = gevtest::createMap(folder.file("chart.sit"), 39 * kRad); }
    // The fixture's members are destroyed after TearDown, so the map is closed while its folder
    // still exists.
    void TearDown() override { mapCloseMap(map); }
    // Distance (m) and azimuth (degrees, 0..360) from one point to another.
    std::pair<double, double> inverse(double b1, double l1, double b2, double l2) const {
        double azimuth = 0;
        const double distance = mapInversePositionComputation(map, b1, l1, b2, l2, &azimuth);
        double degrees = azimuth / kRad;
        // Brings a negative azimuth into 0..360, so that west reads 270 and not -90 in the
        // expectations.
        if (degrees < 0) degrees += 360;
        return {distance, degrees};
    }
    gevtest::ScratchFolder folder;
    HMAP map = nullptr;
};

TEST_F(MapGeodesy, ALocatorLiesBeforeItsThreshold) {
    const double b0 = 55.5 * kRad, l0 = 37.5 * kRad;
    // The locator stands on the approach side, opposite to the landing direction: with a bearing
    // of 90 it lies at 90 + 180 = 270 from the threshold. The result holds latitude in x and
    // longitude in y, both in radians.
    const auto at = LocatorPosition(b0, l0, 90 * kRad, 4000, MapDirectGeodesic(map));
    ASSERT_TRUE(at);
    const auto [distance, azimuth] = inverse(b0, l0, at->x, at->y);
    EXPECT_NEAR(distance, 4000, 0.01);
    EXPECT_NEAR(azimuth, 270, 0.05);   // west of the threshold
    // Without a map there is no geodesic to compute with, and the result is empty instead of a
    // point at zero.
    EXPECT_FALSE(LocatorPosition(b0, l0, 0, 4000, MapDirectGeodesic(nullptr)));
}

TEST_F(MapGeodesy, LightGroupsArePlacedFromTheThreshold) {
    const double b0 = 55.5 * kRad, l0 = 37.5 * kRad, bearing = 90 * kRad, strip = 3000;
    struct Case { bool runwaySide; std::optional<double> dX, dY; int ycnt; double ystep; double distance, azimuth; };
    // A positive dX lies before the threshold and a negative one along the runway. The sideways
    // offset is seen along the group's own direction, 270 before the threshold and 90 on the
    // runway side. A row of 5 lights 3 m apart spans (5 - 1) × 3 = 12 m: before the threshold -15
    // - 12 = -27, on the runway side -15 + 12 = -3. That is where the 27 and 3 of the last two
    // cases come from.
    const Case cases[] = {
        {false, 120, 0, 1, 0, 120, 270},                                       // before the threshold
        {true, std::nullopt, 0, 1, 0, 3000, 90},                               // one strip length along
        {false, 0, -15, 1, 0, 15, 180},                                        // az - 90
        {false, 0, 15, 1, 0, 15, 0},                                           // az + 90
        {false, 300, -15, 5, 3, std::hypot(300, 27), 270 - std::atan2(27, 300) / kRad},
        {true, -300, -15, 5, 3, std::hypot(300, 3), 90 - std::atan2(3, 300) / kRad},
    };
    for (const Case& c : cases) {
        TLsSchemeRow row;
        row.dX = c.dX, row.dY = c.dY, row.Ycnt = c.ycnt, row.Ystep = c.ystep;
        // One system with one group is enough per case. PlaceLightGroups replaces the group's
        // offsets in Point by latitude and longitude in place, so a dump must not be placed twice.
        TLsDump dump{TLsSystem{1, {}, c.runwaySide, "", {SchemeGroupOf(row, strip, 45)}}};
        ASSERT_TRUE(PlaceLightGroups(dump, b0, l0, bearing, MapDirectGeodesic(map)));
        const T3dPoint& p = dump[0].Groups[0].Point;
        const auto [distance, azimuth] = inverse(b0, l0, p.x, p.y);
        EXPECT_NEAR(distance, c.distance, 0.05) << c.distance;
        // At zero distance an azimuth has no meaning and could not be compared.
        if (c.distance > 0) {
            EXPECT_NEAR(azimuth, c.azimuth, 0.02) << c.distance;
        }
    }
    TLsDump dump{TLsSystem{1, {}, false, "", {SchemeGroupOf({}, strip, 45)}}};
    // Without a map the placement reports failure, which a caller has to check before it writes
    // the points.
    EXPECT_FALSE(PlaceLightGroups(dump, b0, l0, bearing, MapDirectGeodesic(nullptr)));
}

TEST(LightScheme, NullValuesTakeTheRunwayDefaults) {
    // An empty row takes the strip length with a minus sign, which means along the runway, and the
    // third argument both as its sideways offset and as its cross spacing. With no lengthwise step
    // there is nothing to divide by, so the count stays 0.
    const TLsGroup group = SchemeGroupOf({}, 3000, 45);
    EXPECT_EQ(group.Point.x, -3000);
    EXPECT_EQ(group.Point.y, 45);
    EXPECT_EQ(group.Xcnt, 0);
    EXPECT_EQ(group.Ycnt, 0);
    EXPECT_EQ(group.Xstep, 0);
    EXPECT_EQ(group.Ystep, 45);
    EXPECT_TRUE(group.Symmetry.isNull() && group.Intensity.isNull() && group.Colour.isNull());
    TLsSchemeRow spaced;
    spaced.Xstep = 60;
    // A step without a count fills the strip, both ends included: 3000 / 60 + 1 = 51.
    EXPECT_EQ(SchemeGroupOf(spaced, 3000, 45).Xcnt, 51);
}

TEST(MapCoordinates, SouthAndWestAreNegative) {
    // 55°30'15" packs into 553015, two digits each for minutes and seconds. The sign belongs to
    // the whole packed number and not to the degrees alone.
    const double angle = (55 + 30 / 60.0 + 15 / 3600.0) * kRad;
    EXPECT_NEAR(PackedFromMapRadians(angle), 553015, 0.01);
    EXPECT_NEAR(PackedFromMapRadians(-angle), -553015, 0.01);
}

TEST(AirportForms, FitTheScreen) {
    TfrmInputAdHp form;
    TfrmChannelList channels;
    TdlgLightSystem lighting;
    // The limit is a screen of 1024 by 768 with 60 pixels of height kept free, so 708 remain. The
    // minimum size hint is checked as well, because a layout can force a window to grow beyond the
    // size it was given.
    for (QDialog* d : std::initializer_list<QDialog*>{&form, &channels, &lighting}) {
        EXPECT_LE(d->width(), 1024) << d->objectName().toStdString();
        EXPECT_LE(d->height(), 768 - 60) << d->objectName().toStdString();
        EXPECT_LE(d->minimumSizeHint().width(), 1024) << d->objectName().toStdString();
        EXPECT_LE(d->minimumSizeHint().height(), 768 - 60) << d->objectName().toStdString();
    }
}

// ---- On the demo database ------------------------------------------------------------------------------------

class AirportActionsTest : public EntryDbTest {
protected:
    void SetUp() override {
        EntryDbTest::SetUp();
        // Without a database the base class skips, and neither the form nor the map may be made
        // then.
        if (IsSkipped()) return;
        mForm = std::make_unique<TfrmInputAdHp>();
        map = gevtest::createMap(folder.file("chart.sit"), 39 * kRad);
    }
    void TearDown() override {
        // The map is still null when SetUp was skipped, and TearDown runs all the same.
        if (map) mapCloseMap(map);
        EntryDbTest::TearDown();
    }
    // Destroys the form, so form() must not be used after this hook has run.
    void closeForms() override { mForm.reset(); }
    TfrmInputAdHp& form() { return *mForm; }
    // Opens the page first and then moves to the aerodrome, so the form follows the change of
    // record. A failed ASSERT leaves this helper alone: the failure is recorded, but the calling
    // test goes on.
    void openOn(int page, const char* icao = "UXAA") {
        form().OpenAdhpPage(page, 0);
        ASSERT_TRUE(dm().I_ADHP.Locate("code_icao", db::Variant(std::string(icao))));
    }
    void choose(const char* tabsName, const char* caption) { ui::chooseItem(form(), tabsName, caption); }
    // Gives an empty text when no box was shown, so a comparison fails cleanly instead of reading
    // from an empty list.
    std::string lastBox() const { return seam.boxes().empty() ? "" : seam.boxes().back().box.text; }
    // A picked object's metric: points at degrees with heights, as the map gives it.
    TMapMetric metricOf(std::initializer_list<std::array<double, 3>> points, const std::string& name = "") {
        // The object is made in the test's own map, filled, read into a metric by ReadMapMetric
        // and freed again. The tests can thus feed WriteMapGeometry without anyone picking an
        // object.
        HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
        mapRegisterObject(obj, 1000001, kLocalLine);
        long n = 0;
        for (const auto& p : points) {
            mapAppendPointGeoWGS84(obj, p[0] * kRad, p[1] * kRad, 0);
            // Heights are set by point number, counted from 1, so n is raised right after its
            // point was appended.
            mapSetHPlane(obj, p[2], ++n, 0);
        }
        if (!name.empty()) mapAppendSemantic(obj, 9, gevtest::cp1251(name).c_str(), long(name.size()) + 1);
        TMapMetric metric;
        ReadMapMetric(obj, metric);
        mapFreeObject(obj);
        return metric;
    }
    gevtest::ScratchFolder folder;
    HMAP map = nullptr;
    std::unique_ptr<TfrmInputAdHp> mForm;
};

TEST_F(AirportActionsTest, TheChannelDialog) {
    TfrmChannelList untouched;
    // The handler stands in for the user: it runs when the dialog is shown, and its return value
    // becomes the dialog's result. It has to be set before the call that opens the dialog.
    seam.onModal("TfrmChannelList", [](QDialog&) { return ui::mrOk; });
    ASSERT_EQ(untouched.SelectChannel(1), ui::mrOk);
    EXPECT_EQ(untouched.SelectedRow(), 1);
    // Row 1 of the grid shows Channels[0], so a channel's number is its index in the table plus
    // one.
    EXPECT_EQ(untouched.CellText(1, 1), "108.000");

    TfrmChannelList other;
    seam.onModal("TfrmChannelList", [](QDialog& d) {
        EXPECT_EQ(ui::controlValue(d, "systype"), "другая система");
        // A count of 1 is refused by CalcChannels. The message is shown and the grid is emptied
        // down to a single blank row, so no channel of the earlier table can still be chosen.
        ui::setControlText(d, "count", "1");
        ui::clickControl(d, "btnCalc");
        return ui::mrCancel;
    });
    other.SelectChannel(3);
    EXPECT_EQ(lastBox(), "Ошибка входных параметров");
    auto& grid = control<QTableWidget>(other, "grList");
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(other.CellText(1, 1), "");
}

TEST_F(AirportActionsTest, ChannelTwoGoesToTheLocalizerAndTheGlidePath) {
    openOn(apNavaids);
    seam.onModal("TfrmChannelList", [](QDialog& d) {
        // Channel 2 is Channels[1] of the table, with 108.105 and 329.155. The one choice has to
        // reach two tables, the localizer's and the glide path's, which the two queries below
        // check.
        ui::chooseItem(d, "grList", "Канал=2");
        EXPECT_EQ(ui::controlValue(d, "lblSelected"), "Выбран 2 канал");
        return ui::mrOk;
    });
    ui::clickControl(form(), "btnSelChannel");
    EXPECT_EQ(sql("SELECT val_freq FROM ils_llz L JOIN ils I ON I.id=L.ils JOIN ad_hp A ON A.id=I.adhp WHERE A.code_icao='UXAA'"),
              "108.105");
    EXPECT_EQ(sql("SELECT val_freq FROM ils_gp G JOIN ils I ON I.id=G.ils JOIN ad_hp A ON A.id=I.adhp WHERE A.code_icao='UXAA'"),
              "329.155");
}

TEST_F(AirportActionsTest, ALocatorComesAndGoesWithItsNdbAndMkrRows) {
    openOn(apNavaids);
    choose("_pkAdNavaid", "Приводные радиостанции");
    // The count is taken before the click, so the test does not depend on how many points the demo
    // data holds.
    const int before = dm().I_SIGN_PT.RecordCount();
    ui::clickControl(form(), "btnNdbCreate");
    ASSERT_EQ(dm().I_SIGN_PT.RecordCount(), before + 1);
    // A new locator gets this default name, by which the test finds its key. The ndb and mkr rows
    // carry the same id as the point.
    const std::string id = sql("SELECT id FROM significant_point WHERE txt_name='Новый привод'");
    // The defaults of a new point: type 34, the region the module currently works in, and an end
    // date of 2999-12-31, which stands for no end.
    EXPECT_EQ(sql("SELECT point_type || '|' || border || '|' || (data_til = date '2999-12-31') FROM significant_point "
                  "WHERE id=" + id),
              "34|" + std::to_string(dm().CurrentRegion) + "|true");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM ndb WHERE id=" + id), 1);
    EXPECT_EQ(sql("SELECT val_freq FROM mkr WHERE id=" + id), "75");
    // The button deletes the current locator, so the test makes sure that it stands on the new one
    // and not on one of the demo's.
    ASSERT_TRUE(dm().I_SIGN_PT.Locate("id", db::Variant(std::int64_t(std::stoll(id)))));
    ui::clickControl(form(), "btnNdbDelete");
    // A removed row may stay in its table marked with valid = 'N', so the counts leave such rows
    // out.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM significant_point WHERE id=" + id + " AND valid<>'N'"), 0);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM ndb WHERE id=" + id + " AND valid<>'N'"), 0);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM mkr WHERE id=" + id + " AND valid<>'N'"), 0);
}

TEST_F(AirportActionsTest, APostedLocatorSettlesBeforeItsPointChanges) {
    openOn(apNavaids);
    choose("_pkAdNavaid", "Приводные радиостанции");
    ASSERT_TRUE(dm().I_SIGN_PT.Locate("txt_name", db::Variant(std::string("ПРИВОД ЗОРЕВСК"))));
    // The row edited here belongs to the point just located. The change has to be stored under
    // that point before another one becomes current.
    dm().NDB.Edit();
    dm().NDB.FieldByName("val_freq").setAsFloat(320);
    dm().NDB.Post();   // the module sets the frequency unit and keeps the row in edit until posted again
    ui::clickControl(form(), "btnNdbCreate");   // another point of the list becomes current
    form().CloseAdhpPage();
    // Both halves must have been saved: the typed frequency and the unit that the module filled in
    // after the first post.
    EXPECT_EQ(sql("SELECT N.val_freq || '|' || U.txt_code FROM ndb N JOIN \"CATALOG\" U ON U.id=N.uom_freq WHERE N.code_id='ZA'"),
              "320|KHZ");
    // The new locator has exactly one ndb row of its own, so the pending edit was neither moved to
    // it nor stored twice.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM ndb N JOIN significant_point P ON P.id=N.id WHERE P.txt_name='Новый привод'"), 1);
}

TEST_F(AirportActionsTest, ALocatorPositionNeedsAMapAndABearing) {
    openOn(apNavaids);
    choose("_pkAdNavaid", "Приводные радиостанции");
    ASSERT_TRUE(dm().I_SIGN_PT.Locate("txt_name", db::Variant(std::string("ПРИВОД ЗОРЕВСК"))));
    const std::string before = sql("SELECT geo_long_pos FROM ndb WHERE code_id='ZA'");
    // The fixture's map is not one the form has open. The threshold and bearing are in order at
    // this point, so the missing map is the first obstacle.
    ui::clickControl(form(), "btnNdbPosition");   // no map open
    EXPECT_EQ(lastBox(), "Нет открытой карты: расчёт не выполнен");
    exec("UPDATE rwy_direction SET val_true_brg=NULL, val_mag_brg=NULL WHERE txt_desig='09'");
    // The bearings were cleared directly in the database, and the dataset would still hold the old
    // ones without a refresh. There is still no map, yet the message changes: the position check
    // comes before the look for a map.
    SetDatasetMode(dm().r_rwydir_adhp, dmRefresh, "id");
    ui::clickControl(form(), "btnNdbPosition");
    EXPECT_EQ(lastBox(), "Порог ВПП 09 без координаты или МПУ.\r\nВведите координату в диалоге ввода инфраструктуры");
    // Neither refused click may have touched the stored position.
    EXPECT_EQ(sql("SELECT geo_long_pos FROM ndb WHERE code_id='ZA'"), before);
}

TEST_F(AirportActionsTest, PublishingADirectionFinder) {
    exec("INSERT INTO udf (adhp, name_udf) SELECT id, 'АРП-1' FROM ad_hp WHERE code_icao='UXAA'");
    exec("INSERT INTO udf (adhp, name_udf) SELECT id, 'АРП-2' FROM ad_hp WHERE code_icao='UXAA'");
    openOn(apNavaids);
    choose("_pkAdNavaid", "Радиопеленгаторы");
    ASSERT_EQ(dm().UDF.RecordCount(), 2);
    // The second finder is chosen on purpose: its number goes into the published code, AA from
    // UXAA, then DF and 2.
    ASSERT_TRUE(dm().UDF.Locate("name_udf", db::Variant(std::string("АРП-2"))));
    auto& publish = control<QCheckBox>(form(), "_Isudfpub");
    form().WMInputState(30, 1);   // the module's notice shows the state and publishes nothing
    EXPECT_TRUE(publish.isChecked());
    EXPECT_TRUE(control<QWidget>(form(), "_udfpublic").isEnabled());
    EXPECT_EQ(sql("SELECT count(*) FROM udf WHERE sign_id IS NOT NULL"), "0");
    // Puts the box back to unticked, so that the click below is a real tick by the user and
    // publishes the finder.
    form().WMInputState(30, 0);
    publish.click();
    const std::string id = sql("SELECT sign_id FROM udf WHERE name_udf='АРП-2'");
    EXPECT_EQ(sql("SELECT point_type || '|' || txt_name FROM significant_point WHERE id=" + id), "8|Пеленгатор");
    EXPECT_EQ(sql("SELECT code_id FROM designated_point WHERE id=" + id), "AADF2");
    publish.click();   // cleared
    // Unpublishing keeps the row and marks it with mode E and valid N. The finder keeps its
    // sign_id, which is how the next tick finds the same point.
    EXPECT_EQ(sql("SELECT mode || valid FROM significant_point WHERE id=" + id), "EN");
    publish.click();   // ticked again: the same point
    EXPECT_EQ(sql("SELECT mode || valid FROM significant_point WHERE id=" + id), "WY");
    // The same id as before shows that the old point was revived with mode W and valid Y, and no
    // second one was made.
    EXPECT_EQ(sql("SELECT sign_id FROM udf WHERE name_udf='АРП-2'"), id);
}

TEST_F(AirportActionsTest, AttachingObstaclesWithoutTheComputationStoresTheLinks) {
    openOn(apObstacles);
    // Later counts are compared with this one, because the demo data may already hold links.
    const int links = sqlInt("SELECT count(*) FROM obstacle_in WHERE valid<>'N'");
    ui::clickControl(form(), "_AddAdObst");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM obstacle_in WHERE valid<>'N'"), links + 1);
    // The computation is not ticked, so the link is stored with an empty distance.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM obstacle_in WHERE valid<>'N' AND val_dist IS NULL"), 1);
    // Ticked, but the aerodrome has no reference point: the link alone.
    exec("UPDATE ad_hp SET geo_lat=NULL WHERE code_icao='UXAA'");
    // The form reads the aerodrome from this dataset, so the reference point removed by SQL is
    // seen as missing after the refresh.
    SetDatasetMode(dm().I_ADHP, dmRefresh, "id");
    ui::checkControl(form(), "_CalcAdObst", true);
    ui::clickControl(form(), "_AddAdObst");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM obstacle_in WHERE valid<>'N' AND val_dist IS NULL"), 2);
    // An empty obstacle list: nothing to refer to.
    ui::setControlText(form(), "_obstname", "НЕТ ТАКОГО");
    // The name filter matches nothing, so there is no current obstacle. The click must then add no
    // link, and the total stays at links + 2.
    EXPECT_TRUE(dm().o_obstacle.IsEmpty());
    ui::clickControl(form(), "_AddAdObst");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM obstacle_in WHERE valid<>'N'"), links + 2);
}

TEST_F(AirportActionsTest, GeometryFromTheMap) {
    openOn(apInfra);
    // A runway profile of three points: the distances to the next point, 0 for the last.
    choose("_pkStruct", "ВПП");
    EXPECT_FALSE(control<QWidget>(form(), "_fromMap").isEnabled());   // only on the runway's profile
    choose("_pgRWY", "Профиль");
    EXPECT_TRUE(control<QWidget>(form(), "_fromMap").isEnabled());
    EXPECT_EQ(control<QWidget>(form(), "_fromMap").toolTip().toStdString(),
              "Чтение метрики объекта карты и загрузка профиля ВПП (высоты с метрики переносятся в БД)");
    EXPECT_EQ(control<QWidget>(form(), "_fromMap").property("Tag").toInt(), 2);
    // The steps in longitude are 0.02 and 0.01 degrees at one latitude, so the first distance is
    // about twice the second. The metric holds as many distances as points, the last one being 0.
    const TMapMetric profile = metricOf({{55.5, 37.5, 148}, {55.5, 37.52, 149}, {55.5, 37.53, 150}});
    ASSERT_EQ(profile.Distances.size(), 3u);
    EXPECT_GT(profile.Distances[0], profile.Distances[1]);
    // The first argument says what the geometry is for: in this test 1 is the runway profile, 2
    // the taxiway line, 3 a stand and 5 a border. With true the points stored so far are replaced.
    // The write goes to the record that is current on the form.
    form().WriteMapGeometry(1, profile, true);
    EXPECT_EQ(sql("SELECT string_agg(horz_dist::int::text, ',' ORDER BY seqnr) FROM rwy_cline_point R JOIN rwy W ON W.id=R.rwy "
                  "WHERE W.txt_desig='09/27' AND R.valid<>'N'"),
              std::to_string(profile.Distances[0]) + "," + std::to_string(profile.Distances[1]) + ",0");

    // A taxiway replacement: the old points go, the new ones are numbered 1..n; south and west negative.
    choose("_pkStruct", "РД");
    // All three points lie south and west. -10.5 degrees is 10°30', stored as -103000 after
    // packing.
    const TMapMetric line = metricOf({{-10.5, -20.5, 5}, {-10.6, -20.6, 6}, {-10.7, -20.7, 7}});
    form().WriteMapGeometry(2, line, true);
    EXPECT_EQ(sql("SELECT string_agg(seqnr || ':' || (geo_lat < 0) || (geo_long < 0), ',' ORDER BY seqnr) "
                  "FROM twy_cline_point WHERE valid<>'N' AND twy=(SELECT id FROM twy WHERE txt_desig='A')"),
              "1:truetrue,2:truetrue,3:truetrue");
    EXPECT_EQ(sql("SELECT round(geo_lat) FROM twy_cline_point WHERE seqnr=1 AND valid<>'N'"), "-103000");

    // A replacement failing half-way keeps the old points.
    exec("ALTER TABLE twy_cline_point ADD CONSTRAINT low CHECK (val_elev < 1000)");
    // The first height of 1 passes the new constraint and the second of 5000 breaks it, after the
    // replacement has begun. The three points from before can survive only if removal and
    // insertion are undone together.
    EXPECT_ANY_THROW(form().WriteMapGeometry(2, metricOf({{55.5, 37.5, 1}, {55.6, 37.6, 5000}}), true));
    EXPECT_EQ(sqlInt("SELECT count(*) FROM twy_cline_point WHERE valid<>'N' AND twy=(SELECT id FROM twy WHERE txt_desig='A')"), 3);

    // A stand from a point object: its designator, position and elevation.
    choose("_pkStruct", "Места стоянок");
    ASSERT_TRUE(dm().gate_stand.Locate("txt_desig", db::Variant(std::string("1"))));
    // A point object changes the current stand, so the stand has to be located first. The object's
    // name replaces the designator 1, and the height becomes the elevation.
    form().WriteMapGeometry(3, metricOf({{55.5, 37.5, 151}}, "С-7"), false);
    EXPECT_EQ(sql("SELECT txt_desig || '|' || round(geo_lat) || '|' || val_elev FROM gate_stand WHERE txt_desig='С-7'"),
              "С-7|553000|151");

    // Borders: a description is kept; an empty or null one takes the object's name.
    exec("INSERT INTO ad_hp_surface_border (adhp, txt_rmk) SELECT id, 'Своё' FROM ad_hp WHERE code_icao='UXAA'");
    exec("INSERT INTO ad_hp_surface_border (adhp, txt_rmk) SELECT id, '' FROM ad_hp WHERE code_icao='UXAA'");
    exec("INSERT INTO ad_hp_surface_border (adhp, txt_rmk) SELECT id, NULL FROM ad_hp WHERE code_icao='UXAA'");
    choose("_pkStruct", "Границы");
    // The three rows were inserted behind the dataset's back and show up after this refresh.
    SetDatasetMode(dm().surface_brd, dmRefresh, "id");
    ASSERT_EQ(dm().surface_brd.RecordCount(), 3);
    // The outline is closed by repeating its first point.
    const TMapMetric border = metricOf({{55.5, 37.5, 0}, {55.6, 37.5, 0}, {55.6, 37.6, 0}, {55.5, 37.5, 0}}, "Перрон");
    // Record numbers start at 1. Each row in turn is made current and given the same border, so
    // the three differ in their description alone.
    for (int row = 1; row <= 3; ++row) {
        dm().surface_brd.setRecNo(row);
        form().WriteMapGeometry(5, border, false);
    }
    EXPECT_EQ(sql("SELECT string_agg(txt_rmk, ',' ORDER BY id) FROM ad_hp_surface_border"), "Своё,Перрон,Перрон");
}

TEST_F(AirportActionsTest, TheMapButtonRefusesWhatItCannotLoad) {
    // UXAB has no taxiway that the points could belong to, so the button refuses before it asks
    // anything.
    openOn(apInfra, "UXAB");   // no taxiway
    choose("_pkStruct", "РД");
    ui::clickControl(form(), "_fromMap");
    EXPECT_EQ(lastBox(), "Таблица пуста");
    ASSERT_TRUE(dm().I_ADHP.Locate("code_icao", db::Variant(std::string("UXAA"))));
    // The answer is queued before the click, since the question is asked and answered inside it.
    // With No the question stays the last box, which shows that the action ended there.
    seam.answerNext(ui::Answer::No);
    ui::clickControl(form(), "_fromMap");
    EXPECT_EQ(lastBox(), "Таблица осевой РД не пуста\r\nЗаменить данные ?");
    seam.answerNext(ui::Answer::Yes);
    ui::clickControl(form(), "_fromMap");   // no map to pick on
    EXPECT_EQ(lastBox(), "Объект не выбран");
    // The Yes alone must not remove anything: without a picked object the two points of the demo
    // stay.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM twy_cline_point WHERE valid<>'N'"), 2);
}

// ---- Lighting schemes ---------------------------------------------------------------------------------------------

class LightSchemeTest : public AirportActionsTest {
protected:
    // Builds the scheme the tests copy from. In its groups geo_lat and geo_long hold offsets in
    // metres from the threshold, such as 120 and 0, and not coordinates. The second group has a
    // spacing of 60 and no count, so the count has to be derived, and the second system has no
    // group at all. The rows carry valid = 'N'.
    void SetUp() override {
        AirportActionsTest::SetUp();
        if (IsSkipped()) return;
        // A scheme runway of '$SYS' with an approach system of two groups and a runway-side system without any.
        exec("DO $$ DECLARE ad int; r int; d int; s int; BEGIN "
             "INSERT INTO ad_hp (code_icao, txt_name, valid) VALUES ('$SYS', 'Схемы', 'N') RETURNING id INTO ad; "
             "INSERT INTO rwy (adhp, txt_desig, valid) VALUES (ad, 'ОМИ', 'N') RETURNING id INTO r; "
             "INSERT INTO rwy_direction (rwy, txt_desig, valid) VALUES (r, 'S', 'N') RETURNING id INTO d; "
             "INSERT INTO surface_lgt_sys (adhp, locate, txt_descr, txt_descr_emerg, valid) "
             "VALUES (ad, d, 'Огни Приближения', 'A', 'N') RETURNING id INTO s; "
             "INSERT INTO surface_lgt_group (light_sys, geo_lat, geo_long, no_length, val_len_spacing, no_width, "
             "val_wid_spacing, valid) VALUES (s, 120, 0, 1, 0, 1, 0, 'N'), (s, 300, -15, NULL, 60, 5, 3, 'N'); "
             "INSERT INTO surface_lgt_sys (adhp, locate, txt_descr, txt_descr_emerg, valid) "
             "VALUES (ad, d, 'Огни ВПП', 'R', 'N'); END $$");
        openOn(apLighting);
        choose("_pkLight", "Курсы ВПП");
        // The scheme is written to the direction that is current in this dataset, and the tests
        // count the systems of 09.
        ASSERT_EQ(dm().runways.FieldByName("txt_desig").AsTrimmed(), "09");
    }
    // Counts the valid systems of direction 09 at UXAA, going through the runway to its aerodrome,
    // so the rows of the $SYS scheme are not counted.
    int systemsOf09() {
        return sqlInt("SELECT count(*) FROM surface_lgt_sys S JOIN rwy_direction D ON D.id=S.locate JOIN rwy R ON R.id=D.rwy "
                      "JOIN ad_hp A ON A.id=R.adhp WHERE A.code_icao='UXAA' AND D.txt_desig='09' AND S.valid<>'N'");
    }
    // Accepts the dialog at once and hands the fixture's map over directly, so the placement can
    // be computed although the form has no map open.
    int applyScheme() {
        TdlgLightSystem dialog;
        seam.onModal("TdlgLightSystem", [](QDialog&) { return ui::mrOk; });
        return dialog.ApplyLightScheme(map);
    }
};

TEST_F(LightSchemeTest, ApplyingReplacesTheDirectionsSystems) {
    ASSERT_EQ(systemsOf09(), 1);   // the demo's edge lights
    ASSERT_EQ(applyScheme(), ui::mrOk);
    // The edge lights are gone and the scheme's two systems stand in their place.
    EXPECT_EQ(systemsOf09(), 2);
    // The descriptions are written in lower case, while the scheme spells them with capitals. The
    // queries use the lower-case form and so find the written copies and not the scheme itself.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM surface_lgt_group G JOIN surface_lgt_sys S ON S.id=G.light_sys "
                     "WHERE S.txt_descr='огни приближения' AND S.valid<>'N'"), 2);
    // A system without groups gets one group of defaults: one strip length along the runway.
    EXPECT_EQ(sql("SELECT count(*) || '|' || bool_and(G.code_symmetry IS NULL) FROM surface_lgt_group G "
                  "JOIN surface_lgt_sys S ON S.id=G.light_sys WHERE S.txt_descr='огни впп' AND S.valid<>'N'"),
              "1|true");
    // The null count takes the strip length over the spacing: 3000 / 60 + 1.
    EXPECT_EQ(sql("SELECT G.no_length FROM surface_lgt_group G JOIN surface_lgt_sys S ON S.id=G.light_sys "
                  "WHERE S.txt_descr='огни приближения' AND G.val_len_spacing=60 AND S.valid<>'N'"),
              "51");
    // The second run replaces what the first one wrote, so the number stays at two and does not
    // grow to four.
    ASSERT_EQ(applyScheme(), ui::mrOk);   // twice: one set
    EXPECT_EQ(systemsOf09(), 2);
}

TEST_F(LightSchemeTest, ThePreviewShowsWhatIsWritten) {
    TdlgLightSystem dialog;
    std::string count;
    seam.onModal("TdlgLightSystem", [&](QDialog& d) {
        // Reads the rows through the preview grid's own data source, so the test sees what the
        // dialog shows and not the stored scheme, where this count is NULL.
        auto* groups = dynamic_cast<dbctrls::TDBGridEh*>(d.findChild<QWidget*>("grGroups"));
        db::TDataSet& rows = *groups->DataSource()->DataSet();
        EXPECT_TRUE(rows.Locate("val_len_spacing", db::Variant(60.0)));
        count = rows.FieldByName("no_length").DisplayText();
        return ui::mrOk;
    });
    dialog.ApplyLightScheme(map);
    // The star marks a value that was derived and not given by the scheme. The written row holds
    // the plain 51, which is why the query's result gets a star appended for the comparison.
    EXPECT_EQ(count, "51*");
    EXPECT_EQ(count, sql("SELECT G.no_length FROM surface_lgt_group G JOIN surface_lgt_sys S ON S.id=G.light_sys "
                         "WHERE S.txt_descr='огни приближения' AND G.val_len_spacing=60 AND S.valid<>'N'") + "*");
}

TEST_F(LightSchemeTest, AWriteFailingHalfWayKeepsTheOldSystems) {
    // NOT VALID leaves the rows already stored unchecked, which is needed because a scheme group
    // has a width count of 5. New rows are checked, so the copy of that group fails, while the
    // group with a count of 1 would pass.
    exec("ALTER TABLE surface_lgt_group ADD CONSTRAINT narrow CHECK (no_width < 3) NOT VALID");
    EXPECT_ANY_THROW(applyScheme());
    EXPECT_EQ(systemsOf09(), 1);
    // The capitals identify the demo's own system: a copy from the scheme would be spelled in
    // lower case.
    EXPECT_EQ(sql("SELECT txt_descr FROM surface_lgt_sys WHERE txt_descr='огни ВПП'"), "огни ВПП");
}

TEST_F(LightSchemeTest, WithoutAMapNothingIsWritten) {
    // The question about replacing comes first, and the Yes takes the action on to the dialog, so
    // the missing map is met after the user has agreed to the replacement.
    seam.answerNext(ui::Answer::Yes);   // replace the edge lights
    seam.onModal("TdlgLightSystem", [](QDialog&) { return ui::mrOk; });
    ui::clickControl(form(), "LoadLight");
    // The first box is the question and the last one the refusal, so the two are read from
    // opposite ends of the list.
    EXPECT_EQ(seam.boxes().front().box.text, "ВПП 09 уже содержит СвТО\r\nЗаменить ?");
    EXPECT_NE(lastBox().find("нет открытой карты"), std::string::npos);
    // The edge lights are still there: the agreed replacement must not remove them unless the new
    // systems can be placed.
    EXPECT_EQ(systemsOf09(), 1);
}

} // namespace
