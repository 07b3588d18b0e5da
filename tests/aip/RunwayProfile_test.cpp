// The runway profile sheet and the minima table on records built here, drawn by an
// infrastructure drawer onto a temporary site of the program's classifier.
#include "ChartFixture.h"
#include "uAipProfile.h"

#include <algorithm>

namespace charttest {
namespace {

// In these sheets X grows upwards and Y to the right. The 400 is the aerodrome reference's y from
// SetUp, so the origin lies at Y = -1100.
constexpr double kOriginX = 0, kOriginY = 400 - 1500;   // the obstacle chart's sheet origin

class SheetTest : public ::testing::Test {
protected:
    // A failed ASSERT here leaves SetUp at once and the test body is not run, but TearDown still
    // is.
    void SetUp() override {
        MAPREGISTEREX reg{};
        mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
        // The thresholds lie at longitude 38 too, on the axis meridian, so a true bearing there
        // equals the grid bearing.
        reg.AxisMeridian = radians(38);
        map = mapCreateTempSiteEx(win::utf8ToCp1251(qorRsc()).c_str(), &reg);
        ASSERT_NE(map, nullptr);
        drawer.AttachMap(map, map, nullptr);
        ASSERT_TRUE(drawer.IsReady());
        aerodrome.id = 1;
        aerodrome.reference.kind = -1;
        aerodrome.reference.y = 400;
        aerodrome.reference.h = 150;
    }
    // The drawer is detached first, because it was given the map handle that is closed next. The
    // map is null when SetUp failed to create the site.
    void TearDown() override {
        drawer.AttachMap(nullptr, nullptr, nullptr);
        if (map) mapCloseMap(map);
    }

    // Both ends of a runway get the same threshold position; they differ in id, designator,
    // bearing and elevation only. Expected places on the sheet therefore follow from the runway
    // length, not from the threshold coordinates.
    static TRwyDirectionRec direction(int id, const char* designator, double magBearing, double elevation) {
        TRwyDirectionRec d;
        d.id = id;
        std::strncpy(d.designator, designator, sizeof d.designator - 1);
        d.magBearing = magBearing;
        d.trueBearing = magBearing;
        d.threshold.kind = 9;
        d.threshold.x = radians(55.8);
        d.threshold.y = radians(38);
        d.threshold.h = elevation;
        d.tora = 2500;
        d.toda = 2700;
        d.asda = 2650;
        d.lda = 2400;
        return d;
    }
    // A runway of length L with the directions in that order and a centre line from the first
    // to the last threshold through one point between.
    static TRunway runway(std::vector<TRwyDirectionRec> directions, int length = 2500) {
        TRunway r;
        r.id = 1;
        r.nominalLength = length;
        r.nominalWidth = 45;
        r.stripLength = 2620;
        r.stripWidth = 300;
        win::copyToCp1251(r.surface.composition, sizeof r.surface.composition, "АСФ");
        r.sections = {{1500, 45, ""}, {1000, 45, ""}};
        r.directions = std::move(directions);
        r.centreLine = {{0, clDirection, r.directions.front().threshold, 1250},
                        {std::nullopt, clPlain, r.directions.front().threshold, 1250},
                        {r.directions.size() - 1, clDirection, r.directions.back().threshold, 0}};
        r.centreLine[1].point.h = 151;
        return r;
    }
    // Returns everything on the map, not only what this call added, so a second call in one test
    // would also return the first drawing. `origin` is moved by the drawing and the tests check it
    // afterwards.
    std::vector<Drawn> draw(const TRunways& runways, const TProfileObstacles& obstacles = {}) {
        TAirportInfraStruct infra;
        infra.adhpId = 1;
        infra.runways = runways;
        drawer.SetInfrastructure(aerodrome, infra);
        aip::DrawRunwayProfile(drawer, obstacles, 0, origin);
        return objectsOf(map, map);
    }
    // Gives the first match in drawing order, or null. The pointer leads into `drawn`, which has
    // to outlive it.
    static const Drawn* withText(const std::vector<Drawn>& drawn, const std::string& text) {
        const auto found = std::find_if(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.text == text; });
        return found == drawn.end() ? nullptr : &*found;
    }
    static long count(const std::vector<Drawn>& drawn, const std::string& text) {
        return std::count_if(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.text == text; });
    }

    HMAP map = nullptr;
    TAirportStructObject drawer;
    TAdHpRec aerodrome;
    T3dPoint origin;
};

// The first runway has one direction only, the second has both but is 49 m long, so neither is
// drawn. The origin is set all the same, from the aerodrome reference: 400 - 1500.
TEST_F(SheetTest, OnlyRunwaysWithTwoDirectionsAndFiftyMetresGetASheet) {
    EXPECT_TRUE(draw({runway({direction(1, "09", 90, 150)}), runway({direction(1, "09", 90, 150), direction(2, "27", 270, 150)}, 49)})
                    .empty());
    EXPECT_DOUBLE_EQ(origin.x, kOriginX);
    EXPECT_DOUBLE_EQ(origin.y, kOriginY);
}

// The first runway lists 27 before 09, so a sheet that kept the order of the records would fail
// here. The second runway's caption must lie 3000 below the first, and the origin ends two such
// steps down, at -6000.
TEST_F(SheetTest, SecondRunwayLiesLowerAndTheSmallerBearingIsLeft) {
    const auto drawn = draw({runway({direction(1, "27", 270, 149.8), direction(2, "09", 90, 151.3)}),
                             runway({direction(3, "14", 140, 150), direction(4, "32", 320, 150)}, 1800)});
    std::vector<double> captions;
    for (const Drawn& d : drawn)
        if (d.text == "РАСПОЛАГАЕМЫЕ ДИСТАНЦИИ") captions.push_back(d.points[0].X);
    EXPECT_EQ(captions, (std::vector<double>{kOriginX + 1200, kOriginX + 1200 - 3000}));
    EXPECT_DOUBLE_EQ(origin.x, kOriginX - 6000);

    const Drawn* left = withText(drawn, "ВПП 09");
    ASSERT_NE(left, nullptr);
    // The runway is centred at 1250, half its 2500 m, from the origin. The 09 caption stands 1000
    // to the left of that centre and the 27 caption 900 to the right.
    EXPECT_DOUBLE_EQ(left->points[0].Y, kOriginY + 1250 - 1000);
    EXPECT_DOUBLE_EQ(withText(drawn, "ВПП 27")->points[0].Y, kOriginY + 1250 + 900);
    const Drawn* tora = withText(drawn, "Дистанция разбега (РДР)");
    ASSERT_NE(tora, nullptr);
    EXPECT_DOUBLE_EQ(tora->points[0].X, kOriginX + 1000);
    EXPECT_NE(withText(drawn, "Дистанция прерваного взлета (РДПВ)"), nullptr);
    EXPECT_EQ(count(drawn, "2650"), 4);   // ASDA of both ends on both sheets

    // Reference level 140 from the lower threshold; the labels against each threshold.
    const Drawn* level = withText(drawn, "140(-11.3)");
    ASSERT_NE(level, nullptr);
    EXPECT_DOUBLE_EQ(level->points[0].Y, kOriginY - 1125);
    // Each label is the level minus the threshold elevation: 140 - 151.3 = -11.3 and 190 - 151.3 =
    // 38.7 for 09, 140 - 149.8 = -9.8 for 27.
    EXPECT_NE(withText(drawn, "140(-9.8)"), nullptr);
    EXPECT_NE(withText(drawn, "190(38.7)"), nullptr);

    // No protection areas given: 90 x 150 at each end.
    EXPECT_EQ(count(drawn, "90 x 150"), 4);
    EXPECT_NE(withText(drawn, "АСФ 2500 х 45"), nullptr);
    EXPECT_NE(withText(drawn, "090°"), nullptr);
    const auto runwayLines = withCode(drawn, 5100200);
    ASSERT_EQ(runwayLines.size(), 2u);
    // Semantics are read from a map object, so the first runway line is loaded into one by its
    // key. Its 505 value joins the lengths of the two sections.
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    ASSERT_EQ(mapSeekSiteObject(map, map, obj, runwayLines[0].key), 1);
    EXPECT_EQ(semantic(obj, 505), "1500;1000");
    EXPECT_EQ(semantic(obj, 31002), "8421504");
    mapFreeObject(obj);

    // The centre line from 09 to 27: 151.3 at 0, 151.0 at 1250, 149.8 at 2500.
    EXPECT_NE(withText(drawn, "-0.0%"), nullptr);
    EXPECT_NE(withText(drawn, "-0.1%"), nullptr);
}

// The first segment rises 5 m over a distance of 0, where a plain division would give infinity.
// The label must be "0.0%", and the centre line must keep all three points although two share one
// place.
TEST_F(SheetTest, ZeroSegmentGivesZeroGradient) {
    TRunway r = runway({direction(1, "09", 90, 150), direction(2, "27", 270, 150)});
    r.centreLine[0].horzDist = 0;
    r.centreLine[1].point.h = 155;
    const auto drawn = draw({r});
    EXPECT_NE(withText(drawn, "0.0%"), nullptr);
    EXPECT_EQ(withCode(drawn, 5200100).size(), 1u);
    EXPECT_EQ(withCode(drawn, 5200100)[0].points.size(), 3u);
}

TEST_F(SheetTest, ObstacleOnTheExtendedCentreLineBeforeTheLeftThreshold) {
    TRunway r = runway({direction(1, "09", 90, 150), direction(2, "27", 270, 150)});
    TAdHpObstacles list;
    list.directionId = 1;
    TAdHpObstacle obstacle;
    win::copyToCp1251(obstacle.name, sizeof obstacle.name, "Мачта");
    obstacle.elevation = 180;
    obstacle.heightAboveGround = 30;
    TMetricItem item;
    double azimuth = 0;
    // Puts the obstacle 500 m due west of the 09 threshold, that is on the extended centre line
    // before the left end.
    mapDirectPositionComputation(map, r.directions[0].threshold.x, r.directions[0].threshold.y, radians(270), 500,
                                 &item.point.x, &item.point.y, &azimuth);
    obstacle.outline = {item};
    list.obstacles = {obstacle};
    TAdHpObstacle farAway = obstacle;
    // A tenth of a degree of latitude is about 11 km, far off the centre line, so this obstacle
    // must not appear on the sheet.
    farAway.outline[0].point.x += radians(0.1);
    list.obstacles.push_back(farAway);

    // This list comes first and its direction 99 belongs to no runway, so the lists have to be
    // matched by `directionId` and not by position.
    TAdHpObstacles otherDirection;
    otherDirection.directionId = 99;
    const auto drawn = draw({r}, {otherDirection, list});

    const auto vectors = withCode(drawn, 6000600);
    ASSERT_EQ(vectors.size(), 1u);
    // The position comes from a geodesic computation and a projection, hence the tolerance of half
    // a metre; the heights below are exact.
    EXPECT_NEAR(vectors[0].points[0].Y, kOriginY - 500, 0.5);
    EXPECT_DOUBLE_EQ(vectors[0].points[0].X, kOriginX + (150 - 150) * 20);
    // Heights are drawn 20 units to the metre from the threshold level, so 30 m give a vector 600
    // long.
    EXPECT_DOUBLE_EQ(vectors[0].points[1].X, kOriginX + (180 - 150) * 20);
    const auto marks = withCode(drawn, 1001080);
    // Several objects share this code, so the obstacle's mark in the plan is picked as the one
    // more than 100 to the left of the threshold.
    const auto plan = std::find_if(marks.begin(), marks.end(), [](const Drawn& d) { return d.points[0].Y < kOriginY - 100; });
    ASSERT_NE(plan, marks.end());
    // The plan's centre line lies 500 below the origin, and an obstacle on the extended centre
    // line gets the same X.
    EXPECT_NEAR(plan->points[0].X, kOriginX - 500, 0.5);
    EXPECT_NEAR(plan->points[0].Y, kOriginY - 500, 0.5);
    EXPECT_NE(withText(drawn, "Мачта"), nullptr);
    EXPECT_DOUBLE_EQ(withText(drawn, "1")->points[0].X, kOriginX - 325);
    EXPECT_TRUE(withCode(drawn, 10000002).empty());
}

// Keeps the drawing order, so the minima test can compare a whole table, row by row, with one
// list.
std::vector<std::string> textsOf(const std::vector<Drawn>& drawn) {
    std::vector<std::string> texts;
    for (const Drawn& d : drawn)
        if (d.local == kLocalText) texts.push_back(d.text);
    return texts;
}

TEST_F(SheetTest, MinimaTable) {
    // A part that is zero or negative is left out, and the "x" appears only between two parts.
    EXPECT_EQ(aip::MinimumText({0, 800}), "800");
    EXPECT_EQ(aip::MinimumText({60, 0}), "60");
    EXPECT_EQ(aip::MinimumText({60, 550}), "60x550");
    EXPECT_EQ(aip::MinimumText({-1, -1}), "");

    // With no minima only the header is drawn, and its bottom line lies 75 below the table's
    // origin.
    aip::DrawMeteoMinimaTable(drawer, {}, {0, 0});
    auto drawn = objectsOf(map, map);
    EXPECT_EQ(textsOf(drawn), (std::vector<std::string>{"КУРС / ТИП МЕТЕОМИНИМУМА ", "А", "B", "C", "D"}));
    auto lines = withCode(drawn, 1001051);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_DOUBLE_EQ(lines.back().points[0].X, -75);
    // The first table stays on the map. Its object count is kept so that those objects can be cut
    // off the front of the next reading.
    const std::size_t header = drawn.size();

    TRwyMeteominimum all;
    all.designator = "09";
    all.category = "ABCD";
    all.hasApproach = 1;
    all.approach[0] = {60, 0};
    all.approach[1] = {0, 800};
    TRwyMeteominimum heavy = all;
    heavy.category = "CD";
    // Clears the values copied from `all`, so this record adds only a VIS row and a take-off row
    // for categories C and D.
    heavy.approach = {};
    heavy.approach[2] = {80, 1500};
    heavy.hasTakeoff = 1;
    heavy.takeoff[0] = {0, 400};
    TRwyMeteominimum other;
    other.designator = "27";
    other.category = "A";
    other.hasApproach = 1;
    other.approach[0] = {100, 1000};
    // The two records for 09 must share one heading: "09" and "ПОСАДКА" come once, and the columns
    // A and B stay empty in the rows of `heavy`.
    aip::DrawMeteoMinimaTable(drawer, {all, heavy, other}, {1000, 2000});
    drawn = objectsOf(map, map);
    drawn.erase(drawn.begin(), drawn.begin() + std::ptrdiff_t(header));
    EXPECT_EQ(textsOf(drawn), (std::vector<std::string>{
                                  "КУРС / ТИП МЕТЕОМИНИМУМА ", "А", "B", "C", "D", "09", "ПОСАДКА",
                                  "Высота решения (DA H)", "60", "60", "60", "60", "Видимость на ВПП (RVR)", "800", "800",
                                  "800", "800", "Метеовидимость (VIS)", "80x1500", "80x1500", "ВЗЛЁТ",
                                  "c огнями ВПП (RL)", "400", "400", "27", "ПОСАДКА", "Высота решения (DA H)", "100x1000"}));
    const Drawn* columnC = withText(drawn, "80x1500");
    EXPECT_DOUBLE_EQ(columnC->points[0].Y, 2000 + 2000);
    // VIS is the third row: 75 for the header and two rows of 100 above it make 275.
    EXPECT_DOUBLE_EQ(columnC->points[0].X, 1000 - 275);
    lines = withCode(drawn, 1001051);
    // Four rows for 09 and one for 27 make 75 + 5 * 100 = 575.
    EXPECT_DOUBLE_EQ(lines.back().points[0].X, 1000 - 575);
}

// The shipped obstacle chart's frame holds the sheets of two runways of 3500 m under its title
// block and above its footer, in the template's own plane units, where the kind draws them.
TEST_F(SheetTest, TwoLongRunwaysFitTheShippedObstacleChartFrame) {
    HMAP shipped = mapOpenMap(win::utf8ToCp1251(std::string(QORVELL_HOST_DIR) + "Data.Qve/AIP/CHART_08_AOC_D.sitx").c_str(),
                              long(kOpenReadOnly));
    ASSERT_NE(shipped, nullptr);
    const auto frame = objectsOf(shipped, shipped);
    // The frame's objects are already in the vector, so the map can be closed; `box`, `title` and
    // `footer` point into `frame`.
    mapCloseMap(shipped);
    const Drawn* box = withTag(frame, "$BOX");
    const Drawn* title = withTag(frame, "$RWY");
    const Drawn* footer = withTag(frame, "$AUTHOR");
    ASSERT_TRUE(box && title && footer);

    const auto drawn = draw({runway({direction(1, "09", 90, 150), direction(2, "27", 270, 150)}, 3500),
                             runway({direction(3, "14", 140, 150), direction(4, "32", 320, 150)}, 3500)});

    // With nothing drawn the loop below would pass without checking a single point.
    ASSERT_FALSE(drawn.empty());
    for (const Drawn& d : drawn)
        for (const DOUBLEPOINT& p : d.points) {
            // The title bounds X from above and the footer from below, while points 0 and 2 of the
            // box give its left and right edges.
            EXPECT_TRUE(p.X < title->points[0].X && p.X > footer->points[0].X && p.Y > box->points[0].Y &&
                        p.Y < box->points[2].Y)
                << d.text << " at " << p.X << ", " << p.Y;
        }
}

} // namespace
} // namespace charttest
