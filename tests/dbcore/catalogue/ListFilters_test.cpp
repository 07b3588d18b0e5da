// The record filters of the lists on small fixtures of their own, beside the demo data.
#include "ConnectedDm.h"

#include "uTaskContext.h"

#include <gmock/gmock.h>

#include <set>

using namespace dmtest;
using ::testing::IsSupersetOf;

namespace {

using Names = std::set<std::string>;

// Fixture shared by the list filter tests. A test inserts its own rows, assigns filter fields on
// dm(), opens a dataset and compares what shown() returns with the expected set. Names carry the
// prefix "Т-" so that rows of the demo data can be told apart and left out of the comparison.
class ListFilterTest : public cattest::ConnectedDmTest {
protected:
    void SetUp() override {
        ConnectedDmTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the lines below would run with no usable data module.
        if (IsSkipped()) return;
        // The working date is fixed, so a row's start and end dates give the same verdict on
        // whatever day the tests run.
        dm().WorkDate = db::encodeDate(2025, 6, 15);
    }
    // The shown rows' values of a column that begin with the prefix ("Т-": the fixture's rows).
    Names shown(db::TDataSet& ds, const char* column, const std::string& prefix = "Т-") {
        // Switching off first makes the switch on a real change even if the dataset was filtered
        // already, so the rows are judged by the settings the test has just assigned.
        ds.setFiltered(false);
        ds.setFiltered(true);
        Names names;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const std::string v = ds.FieldByName(column).AsTrimmed();
            // rfind with position 0 is a starts-with test; an empty prefix accepts every row. The
            // set drops duplicates and ignores the dataset's order, so this helper cannot check
            // either.
            if (v.rfind(prefix, 0) == 0) names.insert(v);
        }
        return names;
    }
    // Name, valid and mode are quoted here, while border, wef and til go into the SQL as they
    // stand. The caller therefore writes a date with its own quotes and can pass NULL for any of
    // the three.
    void point(const std::string& name, const std::string& border, const std::string& valid, const std::string& mode,
               const std::string& wef, const std::string& til, int type = 1) {
        exec("INSERT INTO significant_point (txt_name, border, valid, mode, data_wef, data_til, point_type) VALUES ('" +
             name + "', " + border + ", '" + valid + "', '" + mode + "', " + wef + ", " + til + ", " +
             std::to_string(type) + ")");
    }
};

// The first point is the plain case: in force, region 1, working. The others depart from it by
// deletion, dates or region, so a wrong verdict points at one rule; the planned point also has its
// own type, 2.
class PointFilterTest : public ListFilterTest {
protected:
    void SetUp() override {
        ListFilterTest::SetUp();
        if (IsSkipped()) return;
        const std::string wef = "'2020-01-01'", til = "'2030-12-31'";
        point("Т-ДЕЙСТВ", "1", "Y", "W", wef, til);
        point("Т-УДАЛЁН", "1", "N", "W", wef, til);
        point("Т-ПЛАН", "1", "Y", "P", wef, til, 2);
        point("Т-ИСТЁК", "1", "Y", "W", wef, "'2021-12-31'");
        // The start lies after the fixture's working date of 2025-06-15, so the row shows only
        // when a test moves that date forward.
        point("Т-БУДУЩ", "1", "Y", "W", "'2029-01-01'", til);
        // A point without an end date is in none of the expected sets of this fixture: these lists
        // need both ends of the period.
        point("Т-БЕЗСРОКА", "1", "Y", "W", wef, "NULL");
        point("Т-ВЕЛАРИЯ", "2", "Y", "W", wef, til);
        point("Т-НИЧЕЙ", "NULL", "Y", "W", wef, til);
        // Opened after the inserts, so the rows are already there when the query reads them.
        dm().O_SIGN_PT.Open();
    }
};

TEST_F(PointFilterTest, ValidityDateRegionAndType) {
    // A zero pointType sets no limit, and a zero workDate stands for 2025-06-15. The deleted point
    // and the one without an end date are expected in no case.
    const struct {
        const char* name;
        TIntegerArray regions;
        bool viewPlanned;
        int pointType;
        db::TDateTime workDate;
        Names expected;
    } cases[] = {
        {"own region", {1}, false, 0, 0, {"Т-ДЕЙСТВ", "Т-ПЛАН"}},
        {"planned shown: only working rows", {1}, true, 0, 0, {"Т-ДЕЙСТВ"}},
        {"every region", {AllRegionsId}, false, 0, 0, {"Т-ДЕЙСТВ", "Т-ПЛАН", "Т-ВЕЛАРИЯ", "Т-НИЧЕЙ"}},
        {"empty list: rows without a region", {}, false, 0, 0, {"Т-НИЧЕЙ"}},
        {"other region", {2}, false, 0, 0, {"Т-ВЕЛАРИЯ"}},
        {"point type NDB (index 2)", {AllRegionsId}, false, 2, 0, {"Т-ПЛАН"}},
        {"earlier working date", {1}, false, 0, db::encodeDate(2021, 12, 31), {"Т-ДЕЙСТВ", "Т-ПЛАН", "Т-ИСТЁК"}},
        {"later working date", {1}, false, 0, db::encodeDate(2029, 1, 1), {"Т-ДЕЙСТВ", "Т-ПЛАН", "Т-БУДУЩ"}},
    };
    // Each pass assigns all four settings, so nothing is carried over from the case before and the
    // order of the cases does not matter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dm().PointFilter.Regions = c.regions;
        dm().PointFilter.PointType = c.pointType;
        // In this list the switch narrows: true leaves the working rows alone, while false shows
        // planned rows beside them. The route picker's list below reacts the other way round.
        dm().ViewPlanned = c.viewPlanned;
        // Both ends of the period are inclusive. The expired point ends on 2021-12-31 and still
        // shows on that very day; the future one starts on 2029-01-01 and shows from that day.
        dm().WorkDate = c.workDate ? c.workDate : db::encodeDate(2025, 6, 15);
        EXPECT_EQ(shown(dm().O_SIGN_PT, "txt_name"), c.expected);
    }
}

TEST_F(PointFilterTest, TableShowsEveryRegionWhileNoneIsCurrent) {
    // With region 0 the list does not restrict by region at all, so even the point whose border is
    // NULL appears.
    dm().SetRegion(0);
    dm().I_SIGN_PT.Open();
    EXPECT_EQ(shown(dm().I_SIGN_PT, "txt_name"), (Names{"Т-ДЕЙСТВ", "Т-ПЛАН", "Т-ВЕЛАРИЯ", "Т-НИЧЕЙ"}));
    // The region changes while the dataset is open; shown() applies it by filtering anew, and no
    // reopening is needed. The point without a region now drops out.
    dm().SetRegion(2);
    EXPECT_EQ(shown(dm().I_SIGN_PT, "txt_name"), (Names{"Т-ВЕЛАРИЯ"}));
}

TEST_F(PointFilterTest, NameAndAlternativeName) {
    // The update bypasses the open dataset, which has to be refreshed before the filter can see
    // the alternative name.
    exec("UPDATE significant_point SET txt_name_alt='T-ACTIVE' WHERE txt_name='Т-ДЕЙСТВ'");
    dm().O_SIGN_PT.Refresh();
    dm().PointFilter.Regions = {AllRegionsId};
    // The text may stand anywhere in the name: "ВЕЛ" is found after the prefix in "Т-ВЕЛАРИЯ".
    dm().PointFilter.Name = "ВЕЛ";   // upper-cased by the form
    EXPECT_EQ(shown(dm().O_SIGN_PT, "txt_name"), (Names{"Т-ВЕЛАРИЯ"}));
    dm().PointFilter.Name = "ACTIVE";
    EXPECT_EQ(shown(dm().O_SIGN_PT, "txt_name"), Names{});
    // The same text found nothing a moment ago, because alternative names are searched only when
    // this is set.
    dm().PointFilter.AltNames = 1;
    EXPECT_EQ(shown(dm().O_SIGN_PT, "txt_name"), (Names{"Т-ДЕЙСТВ"}));
}

// The point belongs to region 90, whose code "U@" shares its first letter with the default code
// "UX". The test expects it in a list filtered for region 2, and gone once there is no default
// code.
TEST_F(ListFilterTest, UnionRegionOfTheDefaultCodeIsInEveryList) {
    exec(R"(INSERT INTO "GEO_BORDER" (id, txt_code, txt_name, world_region) VALUES (90, 'U@', 'Союз', 'U@'))");
    point("Т-СОЮЗ", "90", "Y", "W", "'2020-01-01'", "'2030-12-31'");
    connect();   // the union regions are read with the lookups of a new connection
    // Emptied first, so the union regions used below can only come from the OpenLookups call that
    // follows.
    dm().UnionRegions.clear();
    dm().OpenLookups("UX");
    // Set again after the new connection, so that the point's dates are still judged by the same
    // day as in the other tests.
    dm().WorkDate = db::encodeDate(2025, 6, 15);
    // The default code is a global that outlives the test, so it is put back at the end. A failed
    // EXPECT does not leave the function, so the restoring line is still reached.
    const std::string saved = DefaultRegionCode;
    DefaultRegionCode = "UX";
    // Region 2 is not the point's own region, so only the union rule can let the row through.
    dm().PointFilter.Regions = {2};
    dm().O_SIGN_PT.Open();
    EXPECT_EQ(shown(dm().O_SIGN_PT, "txt_name"), (Names{"Т-СОЮЗ"}));
    DefaultRegionCode = "";
    EXPECT_EQ(shown(dm().O_SIGN_PT, "txt_name"), Names{});
    DefaultRegionCode = saved;
}

TEST_F(ListFilterTest, RouteClassesAndLevelBands) {
    // The limits are in metres and go into the SQL unquoted, which lets a route have NULL as its
    // upper limit.
    const auto route = [&](const std::string& desig, const std::string& lower, const std::string& upper) {
        exec("INSERT INTO en_route_rte (txt_desig, mode, data_wef, data_til, val_lower_m, val_upper_m) VALUES ('" + desig +
             "', 'W', '2020-01-01', '2030-12-31', " + lower + ", " + upper + ")");
    };
    // The designators mix Latin and Cyrillic letters: MR12 and МР7 look alike but use different
    // alphabets, and the filter must put both into class 5.
    const struct {
        const char* desig;
        const char* lower;
        const char* upper;
    } routes[] = {{"M10", "0", "1000"}, {"MR12", "9000", "15000"}, {"ВЛ5", "2000", "NULL"}, {"МР7", "23000", "30000"}};
    for (const auto& r : routes) route(r.desig, r.lower, r.upper);
    dm().I_ENROUTE.Open();
    // Zero in either field means no restriction, so each case tests one of the two filters alone.
    // Bands can overlap: ВЛ5 starts at 2000 m and, with its empty upper limit read as 30000 m,
    // counts both in band 1 and in band 2. Band 4 takes MR12 at 9000 to 15000 m but not МР7 at
    // 23000 to 30000 m.
    const struct {
        int desigClass;
        std::uint8_t band;
        Names expected;
    } cases[] = {
        {2, 0, {"M10"}},          {5, 0, {"MR12", "МР7"}}, {3, 0, {"ВЛ5"}}, {0, 4, {"MR12"}},
        {0, 1, {"MR12", "ВЛ5", "МР7"}},   // above 8100 m; an empty upper limit is 30000 m
        {0, 3, {"M10"}},                  // below 1500 m
        {0, 2, {"ВЛ5"}},                  // between the two
    };
    for (const auto& c : cases) {
        // The band is an 8-bit integer; to_string promotes it to int, so the trace shows a number
        // and not a character.
        SCOPED_TRACE("class " + std::to_string(c.desigClass) + " band " + std::to_string(c.band));
        dm().RouteFilter.DesigClass = c.desigClass;
        dm().RouteFilter.LevelBand = c.band;
        // These designators do not have the fixture's prefix, so everything shown is collected and
        // the demo route has to be taken out afterwards.
        Names desigs = shown(dm().I_ENROUTE, "txt_desig", "");
        desigs.erase("R11");   // the demo route
        EXPECT_EQ(desigs, c.expected);
    }
}

TEST_F(ListFilterTest, AirspaceTypesAndLevelBands) {
    dm().SpaceFilter.Regions = {1};
    dm().O_AIRSPACE.Open();
    // The areas come from the demo data and have no prefix of their own, hence the empty one. The
    // lambda filters anew at each call, so it follows the settings assigned just before it.
    const auto codes = [&] { return shown(dm().O_AIRSPACE, "code_id", ""); };
    EXPECT_EQ(codes(), (Names{"UXXX", "UXAA", "UXR1"}));
    dm().SpaceFilter.SpaceType = 1;
    EXPECT_EQ(codes(), (Names{"UXXX"}));
    // The filter fields combine, so the type is cleared before the group is tried; otherwise both
    // conditions would have to hold at once.
    dm().SpaceFilter.SpaceType = 0;
    dm().SpaceFilter.TypeGroup = 2;
    EXPECT_EQ(codes(), (Names{"UXR1"}));
    dm().SpaceFilter.TypeGroup = 0;
    // An empty upper limit reaches 30000 m: the area counts among the upper airspace.
    exec("UPDATE airspace SET val_dist_ver_upper=NULL, val_dist_ver_lower=0 WHERE code_id='UXAA'");
    dm().O_AIRSPACE.Refresh();
    dm().SpaceFilter.LevelBand = 1;
    // Only the changed area is certain here. Other demo areas may reach the upper airspace by
    // their own limits, so the check allows more codes than this one.
    EXPECT_THAT(codes(), IsSupersetOf({"UXAA"}));
    dm().SpaceFilter.Regions = {2};
    // The band is cleared, so the empty result is due to the region alone.
    dm().SpaceFilter.LevelBand = 0;
    EXPECT_EQ(codes(), Names{});
}

TEST_F(ListFilterTest, AerodromeTypesAndRunwayClasses) {
    // The class is raw SQL, an id or NULL, and an empty runwayM means that no runway is added.
    const auto aerodrome = [&](const std::string& name, const std::string& type, const std::string& ngea,
                               const std::string& runwayM) {
        exec("INSERT INTO ad_hp (txt_name, code_type, code_ngea_class, border, mode, valid) VALUES ('" + name + "', " +
             std::to_string(catalogId("CODE_TYPE_AD_HP", type)) + ", " + ngea + ", 1, 'W', 'Y')");
        // The runway finds its aerodrome by name, so the names given to this helper must be
        // unique, or one call would add a runway to several aerodromes.
        if (!runwayM.empty())
            exec("INSERT INTO rwy (adhp, txt_desig, val_len_nominal, uom_dim_strip) SELECT id, '09/27', " + runwayM + ", " +
                 std::to_string(catalogId("UOM_DIST_HORZ", "M")) + " FROM ad_hp WHERE txt_name='" + name + "'");
    };
    // This aerodrome has no class, only a 3500 m runway; the next two have a class and no runway.
    // Together they show that the filter can decide from either source.
    aerodrome("Т-ДЛИННАЯ", "AD", "NULL", "3500");
    aerodrome("Т-КЛАСС-В", "AD", std::to_string(catalogId("CODE_NGEA_CLASS", "V")), "");
    aerodrome("Т-КЛАСС-Б", "AD", std::to_string(catalogId("CODE_NGEA_CLASS", "B")), "");
    aerodrome("Т-ВЕРТОДРОМ", "HP", "NULL", "100");
    dm().AdHpFilter.Regions = {1};
    dm().O_ADHP.Open();
    // Zero again means no restriction. Class 1 is reached by the 3500 m runway alone, 2 and 3 by
    // the recorded classes B and V, and 9 by the heliport with its 100 m runway. Class 8 matches
    // none of the rows.
    const struct {
        int rwyClass, adType;
        Names expected;
    } cases[] = {
        {1, 0, {"Т-ДЛИННАЯ"}}, {2, 0, {"Т-КЛАСС-Б"}}, {3, 0, {"Т-КЛАСС-В"}}, {9, 0, {"Т-ВЕРТОДРОМ"}}, {8, 0, {}},
        {0, 4, {"Т-ВЕРТОДРОМ"}}, {0, 1, {"Т-ДЛИННАЯ", "Т-КЛАСС-В", "Т-КЛАСС-Б"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("runway class " + std::to_string(c.rwyClass) + " type " + std::to_string(c.adType));
        dm().AdHpFilter.RwyClass = c.rwyClass;
        dm().AdHpFilter.AdType = c.adType;
        EXPECT_EQ(shown(dm().O_ADHP, "txt_name"), c.expected);
    }
}

TEST_F(ListFilterTest, ObstacleModesAndStatesInForce) {
    // A state is a separate constr_time row that starts on the given date; an empty date leaves
    // the obstacle without any state.
    const auto obstacle = [&](const std::string& name, const std::string& mode, const std::string& since) {
        exec("INSERT INTO obstacle (txt_name, border, mode, valid) VALUES ('" + name + "', 1, '" + mode + "', 'Y')");
        if (!since.empty())
            exec("INSERT INTO constr_time (obstacle, seqnr, work_hr) SELECT id, 1, '" + since +
                 "' FROM obstacle WHERE txt_name='" + name + "'");
    };
    obstacle("Т-РАБОЧЕЕ", "W", "2020-01-01");
    obstacle("Т-ПЛАН", "P", "2020-01-01");
    // The state begins after the date bound to D1, so this obstacle stays out in every case, as
    // does the next one, which has no state at all.
    obstacle("Т-ПОТОМ", "W", "2028-01-01");
    obstacle("Т-БЕЗ-СОСТОЯНИЯ", "W", "");
    // D1 is the day on which a state must have begun. It is a query parameter and not a filter
    // field, so it is bound before the dataset opens.
    dm().o_obstacle.ParamByName("D1").setAsDate(db::encodeDate(2025, 6, 15));
    dm().ObstacleFilter.Regions = {1};
    dm().o_obstacle.Open();
    // Mode 0 takes both kinds, 1 the working and 2 the planned obstacles. With viewPlanned set,
    // mode 1 lets the planned one in as well.
    const struct {
        std::uint8_t mode;
        bool viewPlanned;
        Names expected;
    } cases[] = {
        {0, false, {"Т-РАБОЧЕЕ", "Т-ПЛАН"}}, {1, false, {"Т-РАБОЧЕЕ"}}, {2, false, {"Т-ПЛАН"}},
        {1, true, {"Т-РАБОЧЕЕ", "Т-ПЛАН"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        dm().ObstacleFilter.Mode = c.mode;
        dm().ViewPlanned = c.viewPlanned;
        EXPECT_EQ(shown(dm().o_obstacle, "txt_name"), c.expected);
    }
}


TEST_F(ListFilterTest, PlannedPointsOfTheRoutePickerAndOrganisations) {
    // These points have no dates, and the route picker still lists them, unlike the point lists
    // tested above.
    point("Т-ДЕЙСТВ", "1", "Y", "W", "NULL", "NULL");
    point("Т-ПЛАН", "1", "C", "P", "NULL", "NULL");
    point("Т-УДАЛЁН", "1", "N", "W", "NULL", "NULL");
    dm().rte_pnt.Open();
    EXPECT_EQ(shown(dm().rte_pnt, "txt_name"), (Names{"Т-ДЕЙСТВ"}));
    // Here the switch adds the planned point to the working one; the deleted point stays hidden
    // either way.
    dm().ViewPlanned = true;
    EXPECT_EQ(shown(dm().rte_pnt, "txt_name"), (Names{"Т-ДЕЙСТВ", "Т-ПЛАН"}));

    // The dictionaries form installs the organisation filter itself.
    const std::string stateOrg = std::to_string(catalogId("CODE_TYPE_ORG", "S"));
    exec("INSERT INTO org_auth (txt_name, code_id, code_type, valid) VALUES ('Т-ЦЕНТР', 'TC1', " + stateOrg +
         ", 'Y'), ('Т-СЛУЖБА', 'TS1', NULL, 'Y'), ('Т-СТАРАЯ', 'TS2', NULL, 'N')");
    // A filter handler is an object paired with a member function. It has to be in place before
    // shown() turns filtering on, or none of the organisation settings would have an effect.
    dm().res_ORG_AUTH.OnFilterRecord = {&dm(), &TDM::OrgauthFilterRecord};
    dm().res_ORG_AUTH.Open();
    // Two names contain this text, but "Т-СТАРАЯ" is marked as not valid, so only one of them is
    // left.
    dm().OrgAuthFilter.Name = "Т-С";
    EXPECT_EQ(shown(dm().res_ORG_AUTH, "txt_name"), (Names{"Т-СЛУЖБА"}));
    dm().OrgAuthFilter.Name = "";
    dm().OrgAuthFilter.Type = catalogId("CODE_TYPE_ORG", "S");   // a row without a type passes
    EXPECT_EQ(shown(dm().res_ORG_AUTH, "txt_name"), (Names{"Т-ЦЕНТР", "Т-СЛУЖБА"}));
    // The type set above still applies and the code narrows its result: of TC1 and TS1 only the
    // first contains "TC".
    dm().OrgAuthFilter.Code = "TC";
    EXPECT_EQ(shown(dm().res_ORG_AUTH, "txt_name"), (Names{"Т-ЦЕНТР"}));
}

TEST_F(ListFilterTest, ObstacleGroupsAndLights) {
    // Group and light are catalogue ids or NULL, pasted unquoted.
    const auto obstacle = [&](const std::string& name, const std::string& group, const std::string& light) {
        exec("INSERT INTO obstacle (txt_name, border, mode, valid, group_of, light_mode) VALUES ('" + name + "', 1, 'W', 'Y', " +
             group + ", " + light + ")");
    };
    // Catalogue ids are looked up because they belong to the database and are not fixed numbers in
    // the tests.
    const std::string yes = std::to_string(catalogId("CODE_YES_NO", "Y"));
    const std::string unlit = std::to_string(dm().LightModeNone);
    obstacle("Т-ГРУППА", yes, unlit);
    obstacle("Т-ОДНО", "NULL", unlit);
    // An unset light mode counts as lit: LitOnly leaves out just the obstacles whose mode is
    // LightModeNone.
    obstacle("Т-ОГНИ", "NULL", "NULL");
    dm().SetRegion(0);
    dm().I_OBSTACLE.Open();
    EXPECT_EQ(shown(dm().I_OBSTACLE, "txt_name"), (Names{"Т-ГРУППА", "Т-ОДНО", "Т-ОГНИ"}));
    dm().ObstacleFilter.GroupOnly = 1;
    EXPECT_EQ(shown(dm().I_OBSTACLE, "txt_name"), (Names{"Т-ГРУППА"}));
    // Cleared before the next filter: the only group obstacle is unlit, so both conditions
    // together would leave nothing.
    dm().ObstacleFilter.GroupOnly = 0;
    dm().ObstacleFilter.LitOnly = 1;
    EXPECT_EQ(shown(dm().I_OBSTACLE, "txt_name"), (Names{"Т-ОГНИ"}));
}

}  // namespace
