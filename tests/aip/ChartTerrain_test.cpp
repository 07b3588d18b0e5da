// The precision approach terrain chart of Zorevsk's runway 09 on the demo database: the terrain
// profile on the demo height matrix and without one, the glide path, what is drawn near the
// approach, and the slope text.
#include "DemoChartFixture.h"

#include "DemoMatrix.h"
#include "Query.h"
#include "uQveUtils.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>

namespace charttest {
namespace {

// Threshold 09 of the demo data, its elevation and true bearing.
constexpr double kThresholdLat = 55.0 + 50.0 / 60, kThresholdLon = 37.0 + 58.0 / 60 + 40.0 / 3600;
constexpr double kThresholdElevation = 148, kTrueBearing = 90.2;
// The sheet of the test template: t = 1, the profile origin at (0, 0), the plan strip at (-2000, 0);
// a metre out along Y is 5 units, a metre of height along X 30, a metre across 10.
constexpr double kStripX = -2000;

constexpr long kLineCode = 1001051, kNavaidCode = 1001090, kNavaidMark = 1001091, kLightCode = 5000610,
               kLightRow = 1001093, kLightRowMark = 1001092;

class ChartTerrainTest : public DemoChartTest {
protected:
    void SetUp() override {
        DemoChartTest::SetUp();
        if (IsSkipped()) return;
        direction09 = sqlInt("SELECT D.id FROM rwy_direction D JOIN rwy R ON R.id = D.rwy JOIN ad_hp A ON A.id = R.adhp "
                             "WHERE A.code_icao = 'UXAA' AND D.txt_desig = '09'");
        writeSheet("%.1f°");
        prepare("terrain.sitx");
    }
    void writeSheet(const std::string& slope) {
        aip::TChartTemplate spec;
        spec.identification = "DT";
        spec.box.reset();
        for (const char* tag : {"$RWYDIR", "$THRELEV", "$RWYID"}) spec.objects.push_back(taggedText(tag));
        spec.objects.push_back(taggedText("$SLOPE", slope));
        spec.objects.push_back({1001050, kLocalLine, "$BASELINE", {{0, 0}, {0, 5500}}, {}});
        spec.objects.push_back({1001050, kLocalLine, "$PROFILE", {{kStripX, 0}, {kStripX, 5500}}, {}});
        writeTemplate("terrain.sitx", spec);
    }
    void openDemoMatrix() {
        const std::string file = (folder / "demo.asc").string();
        maptest::writeDemoMatrix(file);
        ASSERT_EQ(mapOpenMtrForMap(document, win::utf8ToCp1251(file).c_str(), 0), 1);
    }
    std::vector<Drawn> makeTerrain(int directionId) {
        db::TPSQLQuery runways(&dm().DB);
        runways.setSql("SELECT id FROM rwy_direction WHERE id = " + std::to_string(directionId));
        runways.Open();
        made = chart.MakeTerrainChart(runways);
        return resultObjects();
    }
    // Packed latitude and longitude of the point `out` metres before threshold 09 on the extended
    // centre line and `left` metres to its left (north).
    std::pair<double, double> beforeThreshold(double out, double left) {
        const auto& earth = GeographicLib::Geodesic::WGS84();
        double lat = 0, lon = 0, side = 0, sideLon = 0;
        earth.Direct(kThresholdLat, kThresholdLon, kTrueBearing + 180, out, lat, lon);
        earth.Direct(lat, lon, kTrueBearing - 90, left, side, sideLon);
        return {RadiansToDms(radians(side)), RadiansToDms(radians(sideLon))};
    }
    std::string at(double out, double left) {
        const auto [lat, lon] = beforeThreshold(out, left);
        return std::to_string(lat) + ", " + std::to_string(lon);
    }
    // An NDB of the aerodrome with its ident and elevation there.
    void addNdb(const std::string& ident, double out, double left, double elevation) {
        const int id = sqlInt("INSERT INTO significant_point (point_type, txt_name, geo_lat, geo_long, adhp) SELECT 2, '" +
                              ident + "', " + at(out, left) + ", id FROM ad_hp WHERE code_icao = 'UXAA' RETURNING id");
        exec("INSERT INTO ndb (id, code_id, val_elev, uom_dist_ver) VALUES (" + std::to_string(id) + ", '" + ident + "', " +
             std::to_string(elevation) + ", " + std::to_string(catalogId("UOM_DIST_VER", "M")) + ")");
    }
    // A light system of runway direction 09 of the position type with one group there.
    void addLightGroup(const std::string& type, double out, double left, int along, double spacingAlong, int across,
                       double spacingAcross) {
        const int system = sqlInt("INSERT INTO surface_lgt_sys (adhp, locate, code_psn_fato_rwy) SELECT id, " +
                                  std::to_string(direction09) + ", " + std::to_string(catalogId("CODE_PSN_RWY", type)) +
                                  " FROM ad_hp WHERE code_icao = 'UXAA' RETURNING id");
        exec("INSERT INTO surface_lgt_group (light_sys, geo_lat, geo_long, no_length, val_len_spacing, no_width, "
             "val_wid_spacing, uom_dist) VALUES (" +
             std::to_string(system) + ", " + at(out, left) + ", " + std::to_string(along) + ", " + std::to_string(spacingAlong) +
             ", " + std::to_string(across) + ", " + std::to_string(spacingAcross) + ", " +
             std::to_string(catalogId("UOM_DIST_HORZ", "M")) + ")");
    }
    static std::vector<Drawn> lines(const std::vector<Drawn>& drawn, std::size_t minPoints, std::size_t maxPoints) {
        std::vector<Drawn> found;
        for (const Drawn& d : withCode(drawn, kLineCode))
            if (d.points.size() >= minPoints && d.points.size() <= maxPoints) found.push_back(d);
        return found;
    }

    int direction09 = 0;
    bool made = false;
};

TEST_F(ChartTerrainTest, ProfileSamplesEveryTenMetresWithinTheBand) {
    openDemoMatrix();
    const auto drawn = makeTerrain(direction09);
    ASSERT_TRUE(made);
    EXPECT_EQ(fs::path(chart.ResultSiteFile).filename(), "brdUXAA_RW09_TERR.sit");
    const auto profiles = lines(drawn, 3, 1000);
    ASSERT_EQ(profiles.size(), 1u);
    const auto& points = profiles[0].points;
    // ceil(1100 / 10) samples of the plane, whose scale differs from the ground's by less than 0.1 %.
    ASSERT_GE(points.size(), 110u);
    ASSERT_LE(points.size(), 111u);
    bool clipped = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(points[i].Y, 5.0 * 10 * double(i));
        EXPECT_GE(points[i].X, -30.0 * 12 - 1e-6);
        EXPECT_LE(points[i].X, 30.0 * 42 + 1e-6);
        const double terrain = std::clamp(maptest::demoTerrainHeight(-10.0 * double(i), 0), kThresholdElevation - 12,
                                          kThresholdElevation + 42);
        // Bilinear between cell centres 62 m by 111 m apart: within 3 m of the made-up terrain.
        EXPECT_NEAR(points[i].X / 30, terrain - kThresholdElevation, 3.0);
        clipped = clipped || std::abs(points[i].X - 30.0 * 42) < 1e-6;
    }
    EXPECT_TRUE(clipped) << "the rise under the approach stands above the band";
    EXPECT_EQ(textOf(drawn, "$RWYDIR"), "RWY 09");
    EXPECT_EQ(textOf(drawn, "$THRELEV"), "148.0");
    EXPECT_EQ(textOf(drawn, "$RWYID"), "09");
    EXPECT_TRUE(lines(drawn, 2, 2).empty()) << "no glide path without its angle";
}

// A navaid or light near the approach: drawn on the strip when it lies on the centre line (a light
// row: within 40 m across) before 1100 m; marks only where the terrain is known.
TEST_F(ChartTerrainTest, WhatLiesNearTheApproach) {
    addNdb("NEAR", 500, 0, 200);
    addNdb("FAR", 1200, 0, 200);
    addNdb("OFF", 300, 300 * std::tan(radians(5)), 200);    // 26 m across, but 5° off
    addNdb("SIDE", 300, 300 * std::tan(radians(2)), 200);   // 2° off
    exec("INSERT INTO aero_gnd_lgt (adhp, txt_name, geo_lat, geo_long, val_elev, uom_elev) SELECT id, 'light', " + at(300, 0) +
         ", 150, " + std::to_string(catalogId("UOM_ELEV", "M")) + " FROM ad_hp WHERE code_icao = 'UXAA'");
    addLightGroup("CL", 200, 30, 5, 30, 3, 4);    // 8.5° off, 30 m across: drawn
    addLightGroup("CL", 1000, 0, 5, 30, 1, 0);    // its row stops at 1100 m
    addLightGroup("CL", 200, 50, 5, 30, 1, 0);    // 50 m across
    addLightGroup("CL", 1105, 0, 5, 30, 1, 0);    // beyond 1100 m
    addLightGroup("EDGE", 300, 0, 5, 30, 1, 0);   // not an approach row

    const auto bare = makeTerrain(direction09);
    const auto profiles = lines(bare, 0, 0);
    EXPECT_EQ(profiles.size(), 1u) << "without a matrix the profile has no points";
    EXPECT_TRUE(withCode(bare, kNavaidMark).empty());
    EXPECT_TRUE(withCode(bare, kLightRowMark).empty());
    auto navaids = withCode(bare, kNavaidCode);
    ASSERT_EQ(navaids.size(), 2u);
    std::sort(navaids.begin(), navaids.end(), [](const Drawn& a, const Drawn& b) { return a.tag < b.tag; });
    EXPECT_EQ(navaids[0].tag, "NEAR");
    EXPECT_NEAR(navaids[0].points[0].X, kStripX, 1.0);
    EXPECT_NEAR(navaids[0].points[0].Y, 5.0 * 500, 5.0);   // 1 m
    EXPECT_EQ(navaids[1].tag, "SIDE");
    EXPECT_NEAR(navaids[1].points[0].X, kStripX + 10 * 300 * std::tan(radians(2)), 10.0);
    EXPECT_NEAR(navaids[1].points[0].Y, 5.0 * 300, 5.0);
    const auto lights = withCode(bare, kLightCode);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].tag, "ALG");
    EXPECT_NEAR(lights[0].points[0].Y, 5.0 * 300, 5.0);
    auto rows = withCode(bare, kLightRow);
    ASSERT_EQ(rows.size(), 2u);
    std::sort(rows.begin(), rows.end(), [](const Drawn& a, const Drawn& b) { return a.points[0].Y < b.points[0].Y; });
    // Three lights across put the row one lateral spacing off the strip's axis.
    EXPECT_NEAR(rows[0].points[0].X, kStripX + 10 * 4, 1e-6);
    EXPECT_NEAR(rows[0].points[0].Y / 5, 200, 1.0);
    EXPECT_NEAR(rows[0].points[1].Y - rows[0].points[0].Y, 5.0 * 5 * 30, 1e-6);
    EXPECT_NEAR(rows[1].points[0].X, kStripX, 1e-6);
    EXPECT_DOUBLE_EQ(rows[1].points[1].Y, 5.0 * 1100);

    openDemoMatrix();
    const auto drawn = makeTerrain(direction09);
    // The NDB at 200 m of elevation: from 52 m above the threshold down to the terrain 500 m out.
    const auto navaidMarks = withCode(drawn, kNavaidMark);
    ASSERT_EQ(navaidMarks.size(), 3u);   // two NDBs and the ground light
    const Drawn& ndbMark = *std::max_element(navaidMarks.begin(), navaidMarks.end(),
                                             [](const Drawn& a, const Drawn& b) { return a.points[0].Y < b.points[0].Y; });
    EXPECT_NEAR(ndbMark.points[0].X, 30.0 * (200 - kThresholdElevation), 1e-6);
    EXPECT_NEAR(ndbMark.points[1].X / 30, maptest::demoTerrainHeight(-500, 0) - kThresholdElevation, 3.0);
    // Light rows get a mark 2 m above the terrain at each of their lights before 1100 m: 5 and 4.
    const auto rowMarks = withCode(drawn, kLightRowMark);
    EXPECT_EQ(rowMarks.size(), 9u);
    for (const Drawn& mark : rowMarks) EXPECT_NEAR(mark.points[0].X - mark.points[1].X, 30.0 * 2, 1e-6);
}

TEST_F(ChartTerrainTest, GlidePathEndsWhereItReachesFortyTwoMetres) {
    exec("UPDATE rwy_direction SET val_slope_angle_gp_vasis = 3, val_meht = 15, uom_meht = " +
         std::to_string(catalogId("UOM_ELEV", "M")) + " WHERE id = " + std::to_string(direction09));
    const auto drawn = makeTerrain(direction09);
    const auto glide = lines(drawn, 2, 2);
    ASSERT_EQ(glide.size(), 1u);
    EXPECT_DOUBLE_EQ(glide[0].points[0].X, 30.0 * 15);
    EXPECT_DOUBLE_EQ(glide[0].points[0].Y, 0);
    EXPECT_DOUBLE_EQ(glide[0].points[1].X, 30.0 * 42);
    EXPECT_NEAR(glide[0].points[1].Y / 5, 515.2, 0.05);   // 27 / tan 3°
    EXPECT_EQ(textOf(drawn, "$SLOPE"), "3.0°");

    // A flatter path from the threshold stays below 42 m over the 1100 m and ends there.
    exec("UPDATE rwy_direction SET val_slope_angle_gp_vasis = 2, val_meht = 0 WHERE id = " + std::to_string(direction09));
    const auto low = lines(makeTerrain(direction09), 2, 2);
    ASSERT_EQ(low.size(), 1u);
    EXPECT_DOUBLE_EQ(low[0].points[1].Y, 5.0 * 1100);
    EXPECT_NEAR(low[0].points[1].X, 30.0 * 1100 * std::tan(radians(2)), 1e-6);
}

// The slope text is a format only when it holds one floating conversion; any other stays as written.
TEST_F(ChartTerrainTest, SlopeTextTakesOneFloatingConversionOnly) {
    exec("UPDATE rwy_direction SET val_slope_angle_gp_vasis = 3 WHERE id = " + std::to_string(direction09));
    const struct {
        const char* format;
        const char* text;
    } cases[] = {{"%.1f°", "3.0°"},         {"%s", "%s"},           {"%f %f", "%f %f"},  {"100%%", "100%%"},
                 {"%+.2f%% ГЛ", "+3.00% ГЛ"}, {"%*f", "%*f"},        {"%Lf", "%Lf"},      {"%123f", "%123f"},
                 {"%e", "3.000000e+00"},  {"%n", "%n"},           {"%", "%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        writeSheet(c.format);
        ASSERT_TRUE(chart.LoadChartTemplate("terrain.sitx"));
        EXPECT_EQ(textOf(makeTerrain(direction09), "$SLOPE"), c.text);
    }
}

TEST_F(ChartTerrainTest, RunsOnlyOnARunwayDirectionOfItsOwnChartType) {
    EXPECT_TRUE(makeTerrain(direction09).size() > 0);
    EXPECT_TRUE(made);
    makeTerrain(0);
    EXPECT_FALSE(made);
    EXPECT_EQ(chart.ResultSiteFile, "");
    chart.ChartType = 7;
    makeTerrain(direction09);
    EXPECT_FALSE(made);
    EXPECT_EQ(chart.ResultSiteFile, "");
}

} // namespace
} // namespace charttest
