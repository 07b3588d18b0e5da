// Drawing built procedure legs, their fixes and holding arrows onto a fresh chart: each run deletes
// the objects an earlier run drew for the same ids and draws them anew.
#include "GeodesicCheck.h"
#include "MapFixture.h"
#include "TwentyLegProcedure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace geotest;
using twentylegs::fixAt;
using twentylegs::leg;

class ProcedureDrawingTest : public maptest::MapSiteTest {
protected:
    ProcedureDrawingTest() {
        route.AttachMap(map, map, nullptr);
        fixes.AttachMap(map, map, nullptr);
        header = twentylegs::header();
    }
    void build(const std::vector<TProcLeg>& legs) {
        route.InitProcedure(twentylegs::aerodrome(), header);
        for (const TProcLeg& l : legs) route.AddLeg(l);
    }
    // The key of the only leg line carrying the id; 0 when there is none, -1 for several.
    long lineOf(int id) const {
        long found = 0;
        for (const long key : keysOf(ocLegPath))
            if (sem(key, DbIdSemantic) == std::to_string(id)) found = found == 0 ? key : -1;
        return found;
    }
    // A procedure from an IF fix 20 km north along TF legs, one of each duration.
    std::vector<TProcLeg> timedLegs() const {
        std::vector<TProcLeg> legs{leg("IF", 0, 10), leg("TF", 0, 20), leg("TF", 0, 30), leg("TF", 0, 40)};
        legs[0].fix = fixAt(1, 0, 20000, "ONE");
        legs[1].fix = fixAt(2, 0, 30000, "TWO");
        legs[1].duration = 125;
        legs[2].fix = fixAt(3, 10, 40000, "THREE");
        legs[2].duration = 45;
        legs[3].fix = fixAt(4, 20, 50000, "FOUR");
        return legs;
    }

    TAdRouteObject route;
    TTerminalPointObject fixes;
    TProcHeader header;
};

TEST_F(ProcedureDrawingTest, DrawingTwiceLeavesOneLinePerLegWithItsAttributes) {
    build(timedLegs());
    route.DrawLegs();
    route.DrawLegs();
    // The IF leg has a single point and no line.
    EXPECT_EQ(keysOf(ocLegPath).size(), 3u);
    EXPECT_EQ(lineOf(1010), 0);
    const long second = lineOf(1020), third = lineOf(1030), fourth = lineOf(1040);
    ASSERT_GT(second, 0);
    ASSERT_GT(third, 0);
    ASSERT_GT(fourth, 0);
    EXPECT_EQ(sem(second, smTimeText), "2мин 5сек");
    EXPECT_EQ(sem(third, smTimeText), "0мин 45сек");
    EXPECT_EQ(semCount(fourth, smTimeText), 0);
    EXPECT_EQ(sem(second, smName), "TWENTY1");
    EXPECT_EQ(sem(second, smProcedureKind), "2");
    EXPECT_EQ(sem(second, smProcedureText), "CD");
    EXPECT_EQ(sem(second, smNumber), "20");
    EXPECT_EQ(sem(second, smPathTerminator), "18");
    EXPECT_EQ(sem(second, smCourse), "000°");
    EXPECT_EQ(sem(second, smStartSymbol), "2");
    EXPECT_EQ(sem(second, smTurnResult), "1");
    // 10 km north from the first fix to the second.
    EXPECT_NEAR(std::stod(sem(second, smLengthKm)), 10.0, 0.001);
}

TEST_F(ProcedureDrawingTest, FailedLegLosesItsOldLine) {
    std::vector<TProcLeg> legs = timedLegs();
    build(legs);
    route.DrawLegs();
    ASSERT_GT(lineOf(1030), 0);
    legs[2].fix = {};   // the TF leg without its fix fails, and the one after has no start
    build(legs);
    route.DrawLegs();
    EXPECT_EQ(lineOf(1030), 0);
    EXPECT_EQ(lineOf(1040), 0);
    EXPECT_GT(lineOf(1020), 0);
}

// Half the racetrack for HA; the fix to the outbound end for HF; for HM the sum of all but the
// last two parts, halved.
TEST_F(ProcedureDrawingTest, RacetrackLengthsCountTheirParts) {
    struct Row {
        const char* terminator;
        int lastPart;   // parts summed are 0..lastPart-1; -1 the whole path, halved
        bool halved;
    };
    for (const Row row : {Row{"HA", -1, true}, Row{"HF", 0, false}, Row{"HM", -3, true}}) {
        SCOPED_TRACE(row.terminator);
        TProcLeg hold = leg(row.terminator, 45, 10);
        hold.fix = fixAt(5, 45, 20000, "HOLD");
        hold.turnDirection = 1;
        hold.distance = 12000;
        build({hold});
        route.DrawLegs();
        TMapLeg built;
        ASSERT_TRUE(route.GetLeg(0, built));
        const std::size_t parts = row.lastPart == 0    ? std::size_t(built.turnPointCount) + 2
                                  : row.lastPart == -1 ? built.path.size() - 1
                                                       : built.path.size() - 3;
        double metres = 0;
        for (std::size_t i = 0; i < parts; ++i) metres += distanceBetween(deg(built.path[i]), deg(built.path[i + 1]));
        if (row.halved) metres /= 2;
        const long line = lineOf(1010);
        ASSERT_GT(line, 0);
        // HF and HM add whole metres per part.
        EXPECT_NEAR(std::stod(sem(line, smLengthKm)) * 1000, metres, row.lastPart == -1 ? 2 : 0.5 * double(parts));
    }
}

TEST_F(ProcedureDrawingTest, FixesArePlacedAndLinkedToTheirLabels) {
    build(timedLegs());
    route.DrawFixes(nullptr);
    EXPECT_TRUE(keysOf(ocFix).empty());
    route.DrawFixes(&fixes);
    const std::vector<long> points = keysOf(ocFix), labels = keysOf(ocFixLabel);
    ASSERT_EQ(points.size(), 4u);
    ASSERT_EQ(labels.size(), 4u);
    for (const long point : points) {
        const std::string child = sem(point, ChildLinkSemantic);
        ASSERT_FALSE(child.empty());
        EXPECT_EQ(sem(std::stol(child), ParentLinkSemantic), std::to_string(point));
    }
}

TEST_F(ProcedureDrawingTest, HoldingArrowShowsTheDisplayedCourseTowardsItsFix) {
    struct Row {
        double course, variation;
        const char *shown, *reverse;
    };
    THoldingRec holding;
    holding.id = 77;
    holding.fix = fixAt(6, 0, 10000, "ZRV");
    holding.turnDirection = 1;
    holding.duration = 60;
    for (const Row row : {Row{270, 0, "270°", "090°"}, Row{358, 5, "003°", "183°"}}) {
        holding.inboundCourse = row.course;
        holding.fix.magVar = row.variation;
        route.DrawCourseArrow(holding);
        const std::vector<long> arrows = keysOf(ocHoldingArrow);
        ASSERT_EQ(arrows.size(), 1u);
        EXPECT_EQ(sem(arrows[0], smCourse), row.shown);
        EXPECT_EQ(sem(arrows[0], smReverseCourse), row.reverse);
        EXPECT_EQ(sem(arrows[0], smArrowValue), "2");
        EXPECT_EQ(sem(arrows[0], smTimeText), "1мин 0сек");
        // 1000 m out along the course, then the fix.
        const Deg fix = deg(holding.fix.position);
        const TMapObject arrow = load(arrows[0]);
        ASSERT_EQ(mapPointCount(arrow.get(), 0), 2);
        Deg first{}, second{};
        mapGetGeoPointWGS84(arrow.get(), &first.lat, &first.lon, 1, 0);
        mapGetGeoPointWGS84(arrow.get(), &second.lat, &second.lon, 2, 0);
        EXPECT_LT(distanceBetween({first.lat / kRad, first.lon / kRad}, directFrom(fix, row.course, 1000)), 0.5);
        EXPECT_LT(distanceBetween({second.lat / kRad, second.lon / kRad}, fix), 0.5);
    }
    holding.fix.id = 0;
    route.DrawCourseArrow(holding);
    EXPECT_TRUE(keysOf(ocHoldingArrow).empty());
}

} // namespace
