// The rows the output queries select: segments of a route, routes of the chosen regions, the
// airspace limit texts and the holding points.
#include "ConnectedDm.h"

#include <gmock/gmock.h>

#include <set>

using namespace dmtest;

namespace {

// Fixture for queries whose result depends on parameters and on neighbouring rows. The helpers
// write routes with their segments; each test then binds the parameters, opens the query of dm()
// and compares its rows or its computed texts.
class OutputQueryTest : public cattest::ConnectedDmTest {
protected:
    // Returned as text because the id is pasted straight into UPDATE statements.
    std::string unit(const char* code) { return std::to_string(catalogId("UOM_DIST_VER", code)); }
    // A route and its segments: seqnr, point name ("" none), valid, border.
    int route(const std::string& desig, std::initializer_list<std::tuple<int, const char*, const char*, int>> segments) {
        const int id = sqlInt("INSERT INTO en_route_rte (txt_desig, mode, data_wef, data_til) VALUES ('" + desig +
                              "', 'W', '2020-01-01', '2099-12-31') RETURNING id");
        for (const auto& [seqnr, point, valid, border] : segments) {
            // This is only SQL text at this point. The subselect runs with the segment insert
            // below, after the point has been created if it was absent.
            const std::string pointId =
                *point ? "(SELECT id FROM significant_point WHERE txt_name='" + std::string(point) + "')" : "NULL";
            // A point is created only when its name is new. Routes can therefore share points, and
            // the subselect finds one row, as a scalar subselect must. New points are put in
            // region 1 whatever the segment's border is.
            if (*point && sqlInt("SELECT count(*) FROM significant_point WHERE txt_name='" + std::string(point) + "'") == 0)
                exec("INSERT INTO significant_point (txt_name, point_type, border) VALUES ('" + std::string(point) +
                     "', 8, 1)");
            exec("INSERT INTO rte_seg (route, seqnr, point, valid, border) VALUES (" + std::to_string(id) + ", " +
                 std::to_string(seqnr) + ", " + pointId + ", '" + valid + "', " + std::to_string(border) + ")");
        }
        return id;
    }
};

// A segment is the stretch between a row and the row directly after it. If that next row is
// deleted the segment is dropped and not joined to the one beyond: row 2 does not become
// "Т-Б>Т-Г".
TEST_F(OutputQueryTest, SegmentsRunToTheNextLiveRowAndPoint) {
    const int id = route("Т1", {{1, "Т-А", "Y", 1}, {2, "Т-Б", "Y", 1}, {3, "Т-В", "N", 1}, {4, "Т-Г", "Y", 1},
                               {5, "", "Y", 1}, {6, "Т-Е", "Y", 1}});
    dm().O_RTE_SEG.ParamByName("id").setAsInteger(id);
    dm().O_RTE_SEG.Open();
    std::vector<std::string> rows;
    // An opened query stands on its first row, so the loop starts without First(). Rows are kept
    // in a vector because their order counts too. Row 5 has no point of its own and is still
    // listed, with an empty start.
    for (; !dm().O_RTE_SEG.Eof(); dm().O_RTE_SEG.Next())
        rows.push_back(dm().O_RTE_SEG.FieldByName("seqnr").AsString() + ":" + dm().O_RTE_SEG.FieldByName("pnt1").AsString() +
                       ">" + dm().O_RTE_SEG.FieldByName("pnt2").AsString());
    // 2 runs into a deleted row, 3 is deleted, 4 into a row without a point, 6 is the last.
    EXPECT_EQ(rows, (std::vector<std::string>{"1:Т-А>Т-Б", "5:>Т-Е"}));
}

TEST_F(OutputQueryTest, SegmentLimitTexts) {
    const int id = route("Т2", {{1, "Т-А", "Y", 1}, {2, "Т-Б", "Y", 1}, {3, "Т-В", "Y", 1}, {4, "Т-Г", "Y", 1}});
    // The fraction shows that a flight level is cut and not rounded: 150.7 gives FL150, where
    // rounding would give FL151.
    exec("UPDATE rte_seg SET val_dist_ver_upper=150.7, uom_dist_ver_upper=" + unit("FL") +
         ", val_dist_ver_lower=900, uom_dist_ver_lower=" + unit("M") + " WHERE route=" + std::to_string(id) + " AND seqnr=1");
    // Only the upper limit is set on this row, so its lower text is expected to be NULL and not a
    // unit without a number.
    exec("UPDATE rte_seg SET val_dist_ver_upper=5000, uom_dist_ver_upper=" + unit("FT") + " WHERE route=" +
         std::to_string(id) + " AND seqnr=2");
    dm().O_RTE_SEG.ParamByName("id").setAsInteger(id);
    dm().O_RTE_SEG.Open();
    // The query stands on segment 1 after opening and on segment 2 after Next(), so the checks
    // depend on the rows coming in seqnr order.
    EXPECT_EQ(dm().O_RTE_SEG.FieldByName("_upper").AsString(), "FL150");
    EXPECT_EQ(dm().O_RTE_SEG.FieldByName("_lower").AsString(), "900 M");
    dm().O_RTE_SEG.Next();
    EXPECT_EQ(dm().O_RTE_SEG.FieldByName("_upper").AsString(), "5000ft");
    EXPECT_TRUE(dm().O_RTE_SEG.FieldByName("_lower").IsNull());
}

// The region is that of the segment and not of its point: "Т-Б" is created in region 1, yet its
// route is found only when region 2 is among those asked for.
TEST_F(OutputQueryTest, RoutesWithValidSegmentsInTheChosenRegions) {
    route("Т-ЗД", {{1, "Т-А", "Y", 1}});
    route("Т-ТМ", {{1, "Т-Б", "Y", 2}});
    // This route lies in region 1, but its only segment is deleted, so no list contains it.
    route("Т-УД", {{1, "Т-В", "N", 1}});
    // Parameters take effect when the query opens, so each call closes it, binds the new values
    // and opens it again. The regions are given as the text of a PostgreSQL array, such as {1,2}.
    const auto listed = [&](const std::string& regions) {
        dm().O_ENROUTE.Close();
        dm().O_ENROUTE.ParamByName("border").setAsString(regions);
        dm().O_ENROUTE.ParamByName("isbrd").setAsInteger(0);
        dm().O_ENROUTE.Open();
        std::set<std::string> names;
        for (; !dm().O_ENROUTE.Eof(); dm().O_ENROUTE.Next()) {
            const std::string d = dm().O_ENROUTE.FieldByName("txt_desig").AsTrimmed();
            // Keeps the demo routes out of the comparison.
            if (d.rfind("Т-", 0) == 0) names.insert(d);
        }
        return names;
    };
    EXPECT_EQ(listed("{1}"), (std::set<std::string>{"Т-ЗД"}));
    EXPECT_EQ(listed("{1,2}"), (std::set<std::string>{"Т-ЗД", "Т-ТМ"}));
    // An empty array selects no routes; it does not mean all regions.
    EXPECT_EQ(listed("{}"), std::set<std::string>{});
}

TEST_F(OutputQueryTest, AirspaceLimitTexts) {
    const std::string fl = unit("FL"), ft = unit("FT"), m = unit("M");
    const std::string hei = std::to_string(catalogId("CODE_DIST_VER", "HEI"));
    const std::string alt = std::to_string(catalogId("CODE_DIST_VER", "ALT"));
    // Each set is the assignment list of an UPDATE. Zero limits read as UNL above and GND below. A
    // value counted as HEI stands in brackets, while the other upper texts end in a space. Metres
    // are brought to hundreds: 1234 gives "1200 " and 420 gives "(400)".
    const struct {
        const char* code;
        std::string set;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"UXXX", "val_dist_ver_upper=0, val_dist_ver_lower=0", "UNL", "GND"},
        {"UXAA", "val_dist_ver_upper=95, uom_dist_ver_upper=" + fl + ", val_dist_ver_lower=1500, uom_dist_ver_lower=" + ft +
                     ", code_dist_ver_lower=" + hei, "FL95 ", "(1500ft)"},
        {"UXR1", "val_dist_ver_upper=1234, uom_dist_ver_upper=" + m + ", code_dist_ver_upper=" + alt +
                     ", val_dist_ver_lower=420, uom_dist_ver_lower=" + m + ", code_dist_ver_lower=" + hei, "1200 ", "(400)"},
    };
    // All rows are changed before the query opens, so one reading serves all the cases.
    for (const auto& c : cases) exec("UPDATE airspace SET " + c.set + " WHERE code_id='" + c.code + "'");
    // The region filter is switched off so that Locate can reach the areas whatever regions are
    // set.
    dm().O_AIRSPACE.setFiltered(false);
    dm().O_AIRSPACE.Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // ASSERT and not EXPECT: after a failed search the texts would be read from some other
        // row.
        ASSERT_TRUE(dm().O_AIRSPACE.Locate("code_id", db::Variant(std::string(c.code))));
        EXPECT_EQ(dm().O_AIRSPACE.FieldByName("_upper").AsString(), c.upper);
        EXPECT_EQ(dm().O_AIRSPACE.FieldByName("_lower").AsString(), c.lower);
    }
    // The limit columns themselves show with the unit of their row.
    ASSERT_TRUE(dm().O_AIRSPACE.Locate("code_id", db::Variant(std::string("UXAA"))));
    // Unlike the computed texts above, the column's own display has no trailing space and no
    // brackets, and it puts a space before ft.
    EXPECT_EQ(dm().O_AIRSPACE.FieldByName("val_dist_ver_upper").DisplayText(), "FL95");
    EXPECT_EQ(dm().O_AIRSPACE.FieldByName("val_dist_ver_lower").DisplayText(), "1500 ft");
}

TEST_F(OutputQueryTest, HoldingPointListedOnce) {
    // Gives a point a second holding by copying the point id of an existing one, so that a plain
    // join would list it twice.
    exec("INSERT INTO holding_procedure (code_trans_id, txt_desig, valid) SELECT code_trans_id, 'Т-ВТОРАЯ', 'Y' "
         "FROM holding_procedure LIMIT 1");
    exec("UPDATE holding_procedure SET object=NULL");
    const int point = sqlInt("SELECT code_trans_id FROM holding_procedure LIMIT 1");
    // The filter stays off while rows are counted, since it is tested separately at the end.
    dm().HoldPoint.setFiltered(false);
    // The query is limited to a region, so it gets the point's own; with another one the point
    // would be missing and the count zero.
    dm().HoldPoint.ParamByName("brd").setAsInteger(sqlInt("SELECT border FROM significant_point WHERE id=" +
                                                          std::to_string(point)));
    dm().HoldPoint.Open();
    int rows = 0;
    for (; !dm().HoldPoint.Eof(); dm().HoldPoint.Next())
        if (dm().HoldPoint.FieldByName("id").AsInteger() == point) {
            // The holding's code_trans_id refers to the point, so on this row both columns must
            // hold the same id.
            ++rows;
            EXPECT_EQ(dm().HoldPoint.FieldByName("code_trans_id").AsInteger(), point);
        }
    EXPECT_EQ(rows, 1);
    // Tag 2 of the id field keeps only the points without a holding.
    dm().HoldPoint.FieldByName("id").Tag = 2;
    // Filtering is turned on after the tag is set, so the rows are judged by it. The point has a
    // holding and must now be gone.
    dm().HoldPoint.setFiltered(true);
    EXPECT_FALSE(dm().HoldPoint.Locate("id", db::Variant(point)));
}


TEST_F(OutputQueryTest, CoordinatesOfTheListsShowByHemisphere) {
    // All regions are allowed, so the point is found without regard to the region it belongs to.
    dm().PointFilter.Regions = {AllRegionsId};
    dm().O_SIGN_PT.Open();
    ASSERT_TRUE(dm().O_SIGN_PT.Locate("txt_name", db::Variant(std::string("ЗОРЕВСК"))));   // 554800, 380500
    // The stored number is read in pairs of digits from the right: 554800 is 55 degrees, 48
    // minutes, 00 seconds. Longitude below pads its degrees to three digits, so 380500 starts with
    // 038.
    EXPECT_EQ(dm().O_SIGN_PT.FieldByName("geo_lat").DisplayText(), "55°48'00\"N");
    EXPECT_EQ(dm().O_SIGN_PT.FieldByName("geo_long").DisplayText(), "038°05'00\"E");
}

}  // namespace
