// The geometric steps of the flight-path construction at Zorevsk (UXAA, 55°50' N 38°00' E), each
// checked against GeographicLib's geodesic computed here, not through the code under test.
#include "TestMap.h"
#include "uLegMath.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Builds each expected position in degrees with GeographicLib, runs one construction step on a
// scratch map and compares the two as a distance in metres. Inputs pass through geo() into radians
// and results come back through deg(), so both sides meet in GeographicLib's units. Most cases
// first choose the answer, a point X or a turn centre, and derive the inputs from it. Where a path
// is passed in, its length afterwards is checked too, because some steps shorten it.
constexpr double kRad = std::numbers::pi / 180;
const GeographicLib::Geodesic& wgs84() { return GeographicLib::Geodesic::WGS84(); }

// Degrees, latitude first; T3dPoint holds the same pair in radians as x and y.
struct Deg {
    double lat, lon;
};
constexpr Deg kUxaa{55 + 50.0 / 60, 38};

// The kind must be set here, since a turn refuses a start point without it.
T3dPoint geo(Deg d) {
    T3dPoint p;
    p.kind = kValidPointKind;
    p.x = d.lat * kRad;
    p.y = d.lon * kRad;
    return p;
}
Deg deg(const T3dPoint& p) { return {p.x / kRad, p.y / kRad}; }

// GeographicLib's direct problem; `azimuthAtEnd` gets the azimuth at the end point.
Deg directFrom(Deg from, double azimuth, double distance, double* azimuthAtEnd = nullptr) {
    Deg to{};
    double end = 0;
    wgs84().Direct(from.lat, from.lon, azimuth, distance, to.lat, to.lon, end);
    // The azimuth changes along a geodesic as the meridians converge, so a case that needs the
    // course at the far end must take it from here.
    if (azimuthAtEnd) *azimuthAtEnd = end;
    return to;
}
double distanceBetween(Deg a, Deg b) {
    double s = 0;
    wgs84().Inverse(a.lat, a.lon, b.lat, b.lon, s);
    return s;
}
// The azimuth is the one at `a`. GeographicLib gives it in -180 to 180, so compare it through
// angleGap and not by subtraction.
double azimuthBetween(Deg a, Deg b) {
    double s = 0, azimuth = 0, end = 0;
    wgs84().Inverse(a.lat, a.lon, b.lat, b.lon, s, azimuth, end);
    return azimuth;
}
// The remainder brings the difference into -180 to 180 first: 359.9 against 0.1 gives 0.2, not
// 359.8.
double angleGap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// A macro, so that a failure is reported at the line of the case and can take a message with <<.
#define EXPECT_AT(point, expected, metres) EXPECT_LT(distanceBetween(deg(point), expected), metres)

class LegMathTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the map is closed while its folder object still
    // exists.
    ~LegMathTest() override { mapCloseMap(map); }
    gevtest::ScratchFolder folder;
    // Members are initialised in the order declared: the map needs `folder`, and `plane` needs the
    // map. Keep this order.
    HMAP map = gevtest::createMap(folder.file("legs.sit"), 39 * kRad);
    MapPlane plane{map};
    T3dPoint start = geo(kUxaa);
};

// Codes 1 to 13 have texts; the cases take both ends, one from the middle and the values just
// outside.
TEST(LegErrorTextTest, GivesTheTextOfEachCodeAndNothingForOthers) {
    EXPECT_EQ(LegErrorText(0), "");
    EXPECT_EQ(LegErrorText(14), "");
    EXPECT_EQ(LegErrorText(-1), "");
    EXPECT_EQ(LegErrorText(1), "ошибка инициализации маршрута");
    EXPECT_EQ(LegErrorText(7), "не определена (не расчитана) предыдущая позиция");
    EXPECT_EQ(LegErrorText(13), "нет пересечения с сегментом");
}

TEST(ClearMapLegTest, FreesThePathAndZeroesTheRecord) {
    TMapLeg leg;
    leg.pathTerminator = 18;
    leg.leg.course = 90;
    leg.path.resize(3);
    ClearMapLeg(leg);
    EXPECT_EQ(leg.pathTerminator, 0);
    EXPECT_EQ(leg.leg.course, 0);
    EXPECT_TRUE(leg.path.empty());
}

// The radius uses the tangent of the bank angle: v^2 / (9.81 tan 15°).
TEST_F(LegMathTest, TurnRadiusComesFromSpeedAndBankUnlessGiven) {
    // Speed is in km/h: 300 is 83.33 m/s, and 6944 / (9.81 * 0.268) rounds to 2642 m; 180 is 50
    // m/s and gives 951 m. A radius already set is kept.
    struct Case { int speed; double radius, expected; };
    for (const Case c : {Case{300, 0, 2642}, Case{180, 0, 951}, Case{300, 1500, 1500}}) {
        TMapLeg leg;
        leg.leg.speed = c.speed;
        leg.leg.arcRadius = c.radius;
        leg.leg.course = 90;
        leg.leg.turnDirection = 1;
        ASSERT_TRUE(BuildTurn(plane, start, leg, 0)) << c.speed;
        // The case never sets a bank angle, so the 15 is filled in by BuildTurn, even when the
        // radius is given.
        EXPECT_EQ(leg.leg.bankAngle, 15);
        EXPECT_EQ(leg.leg.arcRadius, c.expected) << c.speed;
        // The centre lies at the radius to the right of the old course; the turn ends 90 degrees round.
        const Deg centre = directFrom(kUxaa, 90, c.expected);
        EXPECT_AT(leg.path.back(), directFrom(centre, azimuthBetween(centre, kUxaa) + 90, c.expected), 0.5);
    }
}

TEST_F(LegMathTest, TurnArcTurnsTheWayAskedInFiveDegreeStepsAroundItsCentre) {
    struct Case { double from, to; std::uint8_t direction; double turn; };
    // Direction 1 turns right and 255 left, so 350 to 10 is 20 degrees one way and 340 the other.
    // With 0 the shorter way is taken, and an exact half turn goes right.
    const Case cases[] = {{350, 10, 0, 20}, {350, 10, 255, -340}, {350, 10, 1, 20}, {10, 190, 0, 180}, {190, 10, 0, 180}};
    const double radius = 2642;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " by " << int(c.direction));
        T3dArray path;
        // The new course comes before the old one in the argument list.
        TurnArc(plane, start, c.direction, path, radius, c.to, c.from);
        const double sign = c.turn > 0 ? 1 : -1;
        // The centre lies square to the old course, on the side of the turn.
        const Deg centre = directFrom(kUxaa, c.from + sign * 90, radius);
        const double fromCentre = azimuthBetween(centre, kUxaa);
        // One point per 5 degrees plus the start: 20 degrees gives 5 points, 340 gives 69.
        ASSERT_EQ(path.size(), std::size_t(std::fabs(c.turn) / 5 + 1));
        EXPECT_EQ(path.front(), start);
        for (std::size_t k = 1; k < path.size(); ++k)
            EXPECT_AT(path[k], directFrom(centre, fromCentre + sign * 5.0 * double(k), radius), 0.5) << k;
    }
}

TEST_F(LegMathTest, TurnArcEndsAtTheExactAngleAfterTheLastStep) {
    T3dArray path;
    TurnArc(plane, start, 1, path, 1000, 12, 0);
    ASSERT_EQ(path.size(), 4u);   // start, 5, 10, 12
    const Deg centre = directFrom(kUxaa, 90, 1000);
    EXPECT_AT(path.back(), directFrom(centre, azimuthBetween(centre, kUxaa) + 12, 1000), 0.5);
}

TEST_F(LegMathTest, TurnsNeedAValidStart) {
    TMapLeg leg;
    leg.leg.speed = 300;
    // Filled beforehand to show that a refused turn empties the path.
    leg.path.resize(2);
    T3dPoint bad = start;
    bad.kind = 0;
    EXPECT_FALSE(BuildTurn(plane, bad, leg, 0));
    EXPECT_TRUE(leg.path.empty());
    bad = start;
    // 2 radians is about 115 degrees, beyond any latitude, while the kind stays valid.
    bad.x = 2;
    EXPECT_FALSE(TurnToFix(plane, bad, leg, 0));
    EXPECT_EQ(leg.leg.course, 0);
}

TEST_F(LegMathTest, TurnToFixTurnsTowardsTheFixAndMeasuresFromTheTurnsEnd) {
    const Deg fix = directFrom(kUxaa, 90, 10000);
    TMapLeg leg;
    leg.leg.fix.position = geo(fix);
    leg.leg.speed = 180;
    leg.leg.turnDirection = 1;
    ASSERT_TRUE(TurnToFix(plane, start, leg, 0));
    // The turn is made to the whole-degree course from the start to the fix. The leg's final
    // course is then taken anew from the turn's end, hence the half-degree tolerance below.
    const double firstCourse = std::round(azimuthBetween(kUxaa, fix));
    const Deg centre = directFrom(kUxaa, 90, 951);
    const Deg end = directFrom(centre, azimuthBetween(centre, kUxaa) + firstCourse, 951);
    EXPECT_AT(leg.path.back(), end, 0.5);
    EXPECT_NEAR(leg.leg.rho, distanceBetween(end, fix), 1);
    EXPECT_LE(angleGap(leg.leg.course, azimuthBetween(end, fix)), 0.5);
}

TEST_F(LegMathTest, PointAtBearingAndClimbPointFollowTheGeodesic) {
    EXPECT_AT(PointAtBearing(plane, start, 259, 12345), directFrom(kUxaa, 259, 12345), 0.5);
    EXPECT_EQ(PointAtBearing(plane, start, 259, 12345).kind, kValidPointKind);

    struct Case { double angle, current, target; bool found; };
    // The sign of the angle must agree with the direction from current to target height. The first
    // case agrees but is refused too: at 0.05 degrees, 600 m of climb would take some 688 km.
    for (const Case c : {Case{0.05, 300, 900, false}, Case{3, 300, 900, true}, Case{-3, 300, 900, false},
                         Case{-3, 900, 300, true}, Case{3, 900, 300, false}}) {
        const T3dPoint p = ClimbPoint(plane, start, c.angle, c.current, c.target, 79);
        ASSERT_EQ(p.kind, c.found ? kValidPointKind : 0) << c.angle << " " << c.target;
        if (c.found) {
            EXPECT_AT(p, directFrom(kUxaa, 79, 600 / std::tan(3 * kRad)), 0.5);
        }
    }
    EXPECT_NEAR(600 / std::tan(3 * kRad), 11449, 1);
}

TEST_F(LegMathTest, DmeInterceptCutsThePathWhereItReachesTheDistance) {
    // A straight path through X; the circle around C passes through X and again 10 km further on.
    const Deg x = directFrom(kUxaa, 0, 20000);
    // With C at 60 degrees off the course, the path passes it at 8.66 km, halfway between the two
    // crossings. Both crossings fall in the last segment, and the one reached first must win.
    const double course = 70, radius = 10000;
    T3dArray path = {geo(directFrom(x, course, -15000)), geo(directFrom(x, course, -5000)),
                     geo(directFrom(x, course, 15000))};
    const T3dPoint navaid = geo(directFrom(x, course + 60, radius));
    const T3dPoint cut = DmeIntercept(plane, path, navaid, radius, course);
    ASSERT_EQ(cut.kind, kValidPointKind);
    EXPECT_LT(std::fabs(distanceBetween(deg(navaid), deg(cut)) - radius), 0.01);
    EXPECT_AT(cut, x, 0.5);
    // The points before the crossing stay, the end beyond it goes, and the crossing itself is
    // returned but not appended.
    EXPECT_EQ(path.size(), 2u);

    T3dArray untouched = path;
    // A 100 m circle is never reached, neither on the path nor ahead of it; the path must then
    // stay as it was.
    EXPECT_EQ(DmeIntercept(plane, untouched, navaid, 100, course).kind, 0);
    EXPECT_EQ(untouched, path);
}

TEST_F(LegMathTest, DmeInterceptSearchesOnFromThePathsEndAlongTheCourse) {
    const Deg last = directFrom(kUxaa, 45, 5000);
    const double course = 120, radius = 8000;
    double courseAtX = 0;
    const Deg x = directFrom(last, course, 30000, &courseAtX);
    // Uses the local course at X, which has drifted by about a third of a degree over 30 km, so
    // the angle to C there is 60 degrees again.
    const T3dPoint navaid = geo(directFrom(x, courseAtX + 60, radius));
    T3dArray path = {start, geo(last)};
    const T3dPoint cut = DmeIntercept(plane, path, navaid, radius, course);
    ASSERT_EQ(cut.kind, kValidPointKind);
    EXPECT_LT(std::fabs(distanceBetween(deg(navaid), deg(cut)) - radius), 0.01);
    EXPECT_AT(cut, x, 0.5);
    EXPECT_EQ(path.size(), 2u);
}

TEST_F(LegMathTest, RadialInterceptCutsThePathAtTheRadial) {
    const Deg navaid = directFrom(kUxaa, 200, 7000);
    const double radial = 35, course = radial + 70;
    const Deg x = directFrom(navaid, radial, 8000);
    T3dArray path = {geo(directFrom(x, course, -10000)), geo(directFrom(x, course, 10000))};
    const T3dPoint cut = RadialIntercept(plane, path, geo(navaid), radial, course);
    ASSERT_EQ(cut.kind, kValidPointKind);
    // At 8 km, 0.0001 degrees is about 1.4 cm across the radial.
    EXPECT_LT(angleGap(azimuthBetween(navaid, deg(cut)), radial), 0.0001);
    EXPECT_AT(cut, x, 0.5);
    EXPECT_EQ(path.size(), 1u);

    // A path short of the radial: the search goes on along the course, the path stays whole.
    const Deg last = directFrom(kUxaa, 150, 3000);
    const Deg ahead = directFrom(last, course, 6000);
    double radialAtNavaid = 0;
    // The negative distance steps back from the chosen crossing, and the azimuth returned at the
    // navaid is then the radial that runs through it.
    const Deg farNavaid = directFrom(ahead, 10, -8000, &radialAtNavaid);
    T3dArray shortPath = {start, geo(last)};
    const T3dPoint further = RadialIntercept(plane, shortPath, geo(farNavaid), radialAtNavaid, course);
    ASSERT_EQ(further.kind, kValidPointKind);
    EXPECT_LT(angleGap(azimuthBetween(farNavaid, deg(further)), radialAtNavaid), 0.0001);
    EXPECT_AT(further, ahead, 0.5);
    EXPECT_EQ(shortPath.size(), 2u);
}

TEST_F(LegMathTest, LineIntersectPointCrossesTheTwoGeodesics) {
    // Both lines are laid through X at right angles, with X between the ends of each.
    const Deg x = directFrom(kUxaa, 300, 12000);
    const T3dPoint a1 = geo(directFrom(x, 20, -9000)), b1 = geo(directFrom(x, 20, 6000));
    const T3dPoint a2 = geo(directFrom(x, 110, -7000)), b2 = geo(directFrom(x, 110, 8000));
    const T3dPoint crossing = LineIntersectPoint(plane, a1, a1, b1, a2, b2);
    ASSERT_EQ(crossing.kind, kValidPointKind);
    EXPECT_AT(crossing, x, 0.5);

    // Parallel lines 3 km apart never cross.
    const T3dPoint c2 = geo(directFrom(deg(a1), 110, 3000)), d2 = geo(directFrom(deg(b1), 110, 3000));
    EXPECT_EQ(LineIntersectPoint(plane, a1, a1, b1, c2, d2), T3dPoint{});
}

TEST_F(LegMathTest, AppendStraightPointsAddsTheTwoShapePoints) {
    const Deg end = directFrom(kUxaa, 60, 10000);
    T3dArray path(5, start);
    // The result is the index of the first added point, which equals the old length. The end point
    // is not appended.
    EXPECT_EQ(AppendStraightPoints(plane, start, geo(end), path), 5);
    ASSERT_EQ(path.size(), 7u);
    // The shape points do not carry the valid kind.
    EXPECT_EQ(path[5].kind, 0);
    EXPECT_AT(path[5], directFrom(kUxaa, 60, 1000), 2);
    EXPECT_AT(path[6], directFrom(kUxaa, 60, 5000), 2);
}

TEST(NearestPointTest, TakesTheFirstOfTheNearestAsAValidPoint) {
    EXPECT_EQ(NearestPoint(T3dPoint{}, {}), T3dPoint{});
    // The last two are both at distance 1 from the origin, so the earlier wins; the third argument
    // tags each point and is read back by integer(0).
    const T3dArray list = {MakePoint(3, 0, 0, 0), MakePoint(0, 1, 1, 0), MakePoint(-1, 0, 2, 0)};
    const T3dPoint nearest = NearestPoint(T3dPoint{}, list);
    EXPECT_EQ(nearest.kind, kValidPointKind);
    EXPECT_EQ(nearest.integer(0), 1);
}

} // namespace
