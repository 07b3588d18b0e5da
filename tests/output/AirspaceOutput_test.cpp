// Airspaces on fresh charts: outlines of circles, ellipses, arcs, rhumb lines and vertices, the
// attributes of border and label, and what a second output finds changed.
#include "MapFixture.h"

#include "PlaneGeometry.h"

#include <cmath>

using namespace maptest;

namespace {

// Takes degrees and stores radians, latitude in x and longitude in y. Fields not set here keep the
// defaults of TMetricItem. circle() and ellipse() start from this item and add their own values.
TMetricItem vertex(double latDeg, double lonDeg, std::int32_t kind = mkVertex) {
    TMetricItem item;
    item.kind = kind;
    item.point.kind = kValidPointKind;
    item.point.x = latDeg * kRad;
    item.point.y = lonDeg * kRad;
    return item;
}

// The radius in metres travels in point.h, and centre.x holds an axis ratio of 1, so the middle of
// the circle is the point and not the field named centre. The reader's tests expect the same
// layout.
TMetricItem circle(double latDeg, double lonDeg, double radius) {
    TMetricItem item = vertex(latDeg, lonDeg, mkCircle);
    item.point.h = radius;
    item.centre.x = 1;
    return item;
}

// centre.x is the second axis as a fraction of the first, and centre.y the azimuth of the first
// axis, in degrees although the point is in radians. A radius of 20000 with ratio 0.5 puts the
// axis ends 20 km and 10 km from the middle.
TMetricItem ellipse(double latDeg, double lonDeg, double radius, double ratio, double azimuthDeg) {
    TMetricItem item = vertex(latDeg, lonDeg, mkEllipse);
    item.point.h = radius;
    item.centre.x = ratio;
    item.centre.y = azimuthDeg;
    return item;
}

TAirspaceRec airspace(int id, int type) {
    TAirspaceRec s;
    s.id = id;
    s.spaceType = type;
    PutText(s, s.ident, 16, "UXTT");
    PutText(s, s.name, 32, "Зона");
    PutText(s, s.spaceClass, 8, "C,D");
    s.workHours = 2;
    PutText(s, s.limits.upperText, 8, "3000");
    PutText(s, s.limits.lowerText, 8, "GND");
    s.limits.upper = 3000;
    s.limits.lower = 0;
    PutText(s.services[0], s.services[0].callSigns[0].text, 55, "Зоревск-контроль");
    // In hertz; the attribute test expects it back in megahertz with three decimals, 127.500.
    s.services[0].frequency = 127500000;
    return s;
}

// A square of about 20 km a side north-east of 55 N 37 E.
TBaseMetric square(double shiftLonDeg = 0, double stretchLatDeg = 0) {
    // The corners run south-west, north-west, north-east, south-east, which is clockwise, and the
    // first is not repeated. Closing is left to BuildBorder, so a drawn square has 5 points. The
    // shift moves all four corners, the stretch only the two northern ones.
    return {vertex(55.0, 37.0 + shiftLonDeg), vertex(55.18 + stretchLatDeg, 37.0 + shiftLonDeg),
            vertex(55.18 + stretchLatDeg, 37.3 + shiftLonDeg), vertex(55.0, 37.3 + shiftLonDeg)};
}

class AirspaceOutputTest : public MapSiteTest {
protected:
    void SetUp() override { spaces.AttachMap(map, map, nullptr); }
    // A line object built from the outline, in a handle of its own.
    TMapObject built(const TBaseMetric& outline, bool close = true) {
        // Tests often use the result as a temporary, as in built(three).get(). That handle may be
        // used until the end of the full expression and must not be kept longer.
        TMapObject object(mapCreateSiteObject(map, map, kMetricDouble2D, 0));
        mapRegisterObject(object.get(), ocAirspaceFirst, kLocalLine);
        spaces.BuildBorder(object.get(), outline, close);
        return object;
    }
    // Points count from 1. The result is in radians, latitude in x, so it can go straight into
    // distance().
    T3dPoint geo(HOBJ object, long n) const {
        T3dPoint p;
        mapGetGeoPointWGS84(object, &p.x, &p.y, n, 0);
        return p;
    }
    double distance(const T3dPoint& a, const T3dPoint& b, double* azimuth = nullptr) const {
        double az = 0;
        // Solved on the ellipsoid, not in the chart's plane. The azimuth is in radians and is
        // taken at the first point, so tests that want the direction from a centre pass the centre
        // first.
        const double d = mapInversePositionComputation(map, a.x, a.y, b.x, b.y, &az);
        if (azimuth) *azimuth = az;
        return d;
    }
    TSpaceObject spaces;
};

TEST_F(AirspaceOutputTest, CircleIsARingOf37PlanePoints) {
    const TMetricItem c = circle(55.5, 38.0, 10000);
    const TMapObject object = built({c});
    // 36 steps of 10 degrees give 36 points, and the first is repeated to close the ring.
    ASSERT_EQ(mapPointCount(object.get(), 0), 37);
    double x = c.point.x, y = c.point.y, h = 0;
    // The conversion overwrites its arguments, hence the copies of the centre. The radius is then
    // measured in the plane, where it must hold to a micrometre; on the ellipsoid the chart's
    // scale would show.
    mapGeoWGS84ToPlane3D(map, &x, &y, &h);
    for (long n = 1; n <= 37; ++n)
        EXPECT_NEAR(std::hypot(mapXPlane(object.get(), n, 0) - x, mapYPlane(object.get(), n, 0) - y), 10000, 1e-6) << n;
    EXPECT_NEAR(mapXPlane(object.get(), 1, 0), mapXPlane(object.get(), 37, 0), 1e-6);
    EXPECT_NEAR(mapYPlane(object.get(), 1, 0), mapYPlane(object.get(), 37, 0), 1e-6);
    EXPECT_EQ(mapPointCount(built({circle(55.5, 38.0, 0)}).get(), 0), 0);   // radius 0 adds nothing
}

TEST_F(AirspaceOutputTest, EllipseFirstAxisLiesAtItsTrueAzimuth) {
    // On the chart's central meridian (37 E) and 4 degrees east of it, where grid and true north part.
    for (const double lon : {37.0, 41.0}) {
        const TMetricItem e = ellipse(55.5, lon, 20000, 0.5, 30);
        const TMapObject object = built({e});
        ASSERT_EQ(mapPointCount(object.get(), 0), 37);
        double azimuth = 0;
        const double d = distance(e.point, geo(object.get(), 1), &azimuth);
        EXPECT_NEAR(azimuth / kRad, 30, 0.01) << lon;
        EXPECT_NEAR(d, 20000, 20) << lon;   // the plane's scale
        // The second axis end (k = 9) lies at right angles, at half the distance.
        const double d2 = distance(e.point, geo(object.get(), 10), &azimuth);
        // Point 1 is k = 0, so point 10 is k = 9, a turn of 90 degrees: 30 + 90 = 120.
        EXPECT_NEAR(azimuth / kRad, 120, 0.05) << lon;   // the chord of a 10 km axis off the meridian
        EXPECT_NEAR(d2, 10000, 10) << lon;
    }
}

TEST_F(AirspaceOutputTest, ClockwiseArcThroughNorthOnTheEllipsoid) {
    TMetricItem centre = vertex(56.0, 38.0);
    centre.point.h = 30000;
    // Places points on the ellipsoid at 30 km from the centre, so the arc's ends fit its radius
    // exactly. The back azimuth is only there because the call needs somewhere to put it.
    auto at = [&](double azimuthDeg) {
        T3dPoint p;
        double back = 0;
        mapDirectPositionComputation(map, centre.point.x, centre.point.y, azimuthDeg * kRad, 30000, &p.x, &p.y, &back);
        p.kind = kValidPointKind;
        return p;
    };
    TMetricItem start;
    start.kind = mkArcRight;
    start.point = at(350);
    // The item that starts an arc carries all of it: direction in its kind, centre in centre,
    // radius in centre.h. The end is simply the point of the next item.
    start.centre = centre.point;
    TMetricItem end;
    end.point = at(10.5);   // off the steps, so that the last step is plainly inside
    const TMapObject object = built({start, end}, false);
    // start, 9 points from 350 to 10 degrees, end, then the end vertex itself
    ASSERT_EQ(mapPointCount(object.get(), 0), 12);
    // Points 2 to 10 are the steps between the two ends. Normalizing makes 350 degrees read as
    // -10, so the expected value climbs evenly through north: -10 at n = 2, 0 at n = 6, 10 at n =
    // 10.
    for (long n = 2; n <= 10; ++n) {
        double azimuth = 0;
        EXPECT_NEAR(distance(centre.point, geo(object.get(), n), &azimuth), 30000, 1e-3) << n;
        EXPECT_NEAR(NormalizeAngle(1, azimuth / kRad), -10 + 2.5 * (n - 2), 1e-6) << n;
    }

    start.kind = mkArcLeft;   // counter-clockwise: the long way round
    // From 350 down to 12.5 is 337.5 degrees, or 135 steps of 2.5 and so 136 points. The 2 are the
    // arc's start and end, the 1 is the end vertex.
    EXPECT_EQ(mapPointCount(built({start, end}, false).get(), 0), 2 + 136 + 1);   // 350 down to 12.5
    start.centre.h = 0.5;     // below 1 m: the start alone
    EXPECT_EQ(mapPointCount(built({start, end}, false).get(), 0), 2);
}

TEST_F(AirspaceOutputTest, CloseRuleRhumbLinesAndStateBordersWithoutCache) {
    const TBaseMetric three = {vertex(55, 37), vertex(55.2, 37), vertex(55.2, 37.3)};
    EXPECT_EQ(mapPointCount(built(three).get(), 0), 4);
    EXPECT_EQ(mapPointCount(built(three, false).get(), 0), 3);
    // Closing is asked for here too, but two points enclose nothing and stay as they are.
    EXPECT_EQ(mapPointCount(built({vertex(55, 37), vertex(55.2, 37)}).get(), 0), 2);

    const TMapObject rhumb = built({vertex(55, 37, mkRhumbLine), vertex(55.2, 38)}, false);
    // 37 points along the line, the last of them on its end, and then the end vertex itself as
    // point 38.
    ASSERT_EQ(mapPointCount(rhumb.get(), 0), 38);
    const T3dPoint first = geo(rhumb.get(), 1), last = geo(rhumb.get(), 37);
    EXPECT_NEAR(first.x / kRad, 55, 1e-9);
    EXPECT_NEAR(last.y / kRad, 38, 1e-9);

    // Borders is not set on this object, so the state border item adds no point, not even its own,
    // and the one point left is the following vertex.
    TMetricItem border = vertex(55, 37, mkStateBorder);
    border.stateId = 1;
    EXPECT_EQ(mapPointCount(built({border, vertex(55.2, 38)}, false).get(), 0), 1);   // no cache: nothing
}

TEST_F(AirspaceOutputTest, AttributesByTypeAndLevelReference) {
    TAirspaceRec ctr = airspace(11, 4);
    ctr.limits.upperReference = 3;   // QFE
    const int key = spaces.OutputAirspace(ctr, square());
    EXPECT_EQ(spaces.OutputState, osCreated);
    // Name order 0: the name in 19, the ident in 13.
    const std::pair<int, const char*> written[] = {
        {smUpperText, "3000 QFE"}, {smLowerText, "GND"}, {smNameAlt, "Зона"}, {smIdentAlt, "UXTT"},
        {smAirspaceClasses, "C\\D"}, {smWorkHours, "2"}, {smCallSign, "Зоревск-контроль"}, {smFrequency, "127.500"},
        {smLowerLevel, "0"}, {smThickness, "3000"}, {StatusSemantic, "2"}, {smAirspaceType, "4"}};
    // The comma between classes becomes a single backslash, and the thickness is upper minus
    // lower, 3000 - 0. Status 2 marks a border that was just created.
    for (const auto& [code, value] : written) EXPECT_EQ(sem(key, code), value) << code;
    EXPECT_EQ(mapObjectDirect(load(key).get(), 0), kDirectClockwise);

    TAirspaceRec danger = airspace(12, 8);
    danger.limits.upperReference = 1;   // HEI
    const int dangerKey = spaces.OutputAirspace(danger, square(0.5));
    EXPECT_EQ(sem(dangerKey, smUpperText), "(3000)");
    // The record does hold classes, hours and a service, as airspace() fills them for any type;
    // for type 8 they must be left out of the border.
    for (const int code : {int(smAirspaceClasses), int(smWorkHours), int(smCallSign), int(smFrequency)})
        EXPECT_EQ(semCount(dangerKey, code), 0) << code;

    const int label = spaces.OutputAirspaceLabel(danger, square(0.5));
    EXPECT_EQ(sem(label, smUpperText), "(3000)");
    EXPECT_NEAR(planeY(label, 2) - planeY(label, 1), 5000, 1e-6);
    EXPECT_NEAR(planeX(label, 2), planeX(label, 1), 1e-9);
    EXPECT_EQ(spaces.OutputAirspaceLabel(airspace(13, 4), {}), 0);   // no label without an outline
}

TEST_F(AirspaceOutputTest, TwoBordersOfOneIdKeepTheLastAndASecondRunWritesNothing) {
    const TAirspaceRec ctr = airspace(21, 4);
    // Two objects with the same id stand for a chart with a duplicate. The output must reuse the
    // later one, remove the earlier and fill in the attributes.
    commitRaw(ocAirspaceFirst, kLocalLine, 21);
    const long newer = commitRaw(ocAirspaceFirst, kLocalLine, 21);
    EXPECT_EQ(spaces.OutputAirspace(ctr, square()), newer);
    EXPECT_EQ(spaces.OutputState, osUpdated);
    EXPECT_EQ(keysOf(ocAirspaceFirst), std::vector<long>{newer});
    EXPECT_EQ(sem(newer, StatusSemantic), "3");
    EXPECT_EQ(sem(newer, smIdentAlt), "UXTT");
    EXPECT_EQ(mapPointCount(load(newer).get(), 0), 5);

    // The data version serves as a write detector: it grows when the label is added and must stay
    // put when border and label are both output again.
    const long version = mapGetDataVersion(map);
    EXPECT_EQ(spaces.OutputAirspace(ctr, square()), newer);
    EXPECT_EQ(spaces.OutputState, osUnchanged);
    EXPECT_GT(spaces.OutputAirspaceLabel(ctr, square()), 0);
    const long withLabel = mapGetDataVersion(map);
    EXPECT_GT(withLabel, version);
    spaces.OutputAirspace(ctr, square());
    spaces.OutputAirspaceLabel(ctr, square());
    EXPECT_EQ(mapGetDataVersion(map), withLabel);   // nothing written
}

TEST_F(AirspaceOutputTest, MovedOutlinesAreRebuilt) {
    const TAirspaceRec ctr = airspace(31, 4);
    const int key = spaces.OutputAirspace(ctr, square());
    // Accepting first clears the created status, so the 3 checked at the end can only come from
    // the updates below.
    spaces.AcceptChanges();
    const struct {
        const char* name;
        TBaseMetric outline;
        std::uint8_t state;
    } cases[] = {
        {"the same outline", square(), osUnchanged},
        {"a vertex moved 5 m", square(0, 0.00005), osUnchanged},
        {"a vertex moved 1 km", square(0, 0.009), osUpdated},
        {"the same area 2 km east", square(0.03), osUpdated},
        {"back again", square(), osUpdated},
    };
    // The order of cases matters, since each outline is compared with what the previous case left
    // on the chart. That is why going back to the first square counts as an update.
    for (const auto& c : cases) {
        EXPECT_EQ(spaces.OutputAirspace(ctr, c.outline), key) << c.name;
        EXPECT_EQ(spaces.OutputState, c.state) << c.name;
        const TMapObject object = load(key);
        EXPECT_EQ(mapPointCount(object.get(), 0), 5) << c.name;
        // Point 1 is the south-west corner, which the stretch does not move, so this also holds
        // for the 5 m case, where the chart keeps its old outline.
        EXPECT_NEAR(mapXPlane(object.get(), 1, 0), mapXPlane(built(c.outline).get(), 1, 0), 1e-6) << c.name;
    }
    EXPECT_EQ(sem(key, StatusSemantic), "3");
    // Comparing outlines must leave no helper object behind on the chart.
    EXPECT_TRUE(keysOf(ocScratchOutline).empty());
}

} // namespace
