// Plane geometry, list editing, intersections and arcs; the map plane comes from test projections.
#include "uQveUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
double deg(double d) { return d * kPi / 180; }

// In this plane x grows to the north and y to the east, the reverse of the usual drawing axes. The
// points come out with kind 9, which matters where a test compares whole points or expects kind 0.
T3dPoint at(double x, double y) { return MakePoint(x, y, 0, 0); }

// A plane of 1e6 m per radian on both axes, with an optional shear of y by latitude so that the
// meridian leans by atan(shear) on the map.
class LinearProjection : public MapProjection {
public:
    explicit LinearProjection(double shear = 0) : mShear(shear) {}
    bool geoToPlane(double& x, double& y, double&) const override {
        // x and y are input and output at once, so both angles are saved before either is
        // overwritten. Otherwise the shear would be taken from a latitude already scaled to
        // metres.
        const double lat = x, lon = y;
        x = lat * 1e6;
        y = lon * 1e6 + mShear * lat * 1e6;
        return true;
    }
    bool planeToGeo(double& x, double& y) const override {
        // Latitude has to be recovered first, because the shear to be removed from y depends on
        // it. With shear 0.5, latitude 0.9 and longitude 0.6, y is 1,050,000; 1.05 - 0.45 gives
        // 0.6 again.
        const double lat = x / 1e6;
        y = y / 1e6 - mShear * lat;
        x = lat;
        return true;
    }

private:
    double mShear;
};

// Refuses both conversions and leaves the values as they were, to drive the paths where no map is
// available.
class NoMap : public MapProjection {
public:
    bool geoToPlane(double&, double&, double&) const override { return false; }
    bool planeToGeo(double&, double&) const override { return false; }
};

// Restores the shared arc step after a test changes it.
struct ArcStepGuard {
    // Taken when the guard is created, so the guard has to be declared before the test assigns
    // ArcStep.
    std::uint8_t saved = ArcStep;
    // The destructor also runs when a failed ASSERT leaves the test early, so the next test does
    // not inherit the changed step.
    ~ArcStepGuard() { ArcStep = saved; }
};

TEST(PlaneGeometry, PointsDistancesAndDirections) {
    const T3dPoint p = MakePoint(1, 2, 7, -8);
    EXPECT_EQ(p.kind, 9);
    EXPECT_EQ(p.integer(0), 7);
    EXPECT_EQ(p.integer(1), -8);
    EXPECT_EQ(PlaneDistance(0, 0, 3, 4), 5);
    EXPECT_EQ(PointDistance(at(1, 1), at(4, 5)), 5);
    EXPECT_DOUBLE_EQ(PointAzimuth(at(0, 0), at(1, 0)), 0);           // north
    EXPECT_DOUBLE_EQ(PointAzimuth(at(0, 0), at(0, 1)), kPi / 2);     // east
    // The range is above -pi and up to pi. Due south lies on the seam, where the sign of a zero y
    // difference could turn the result into -pi.
    EXPECT_DOUBLE_EQ(PointAzimuth(at(0, 0), at(-1, 0)), kPi);        // south, never -pi
    EXPECT_DOUBLE_EQ(PointAzimuth(at(0, 0), at(0, -1)), -kPi / 2);   // west
    // The arguments are the origin, the kind, the distance, the azimuth and the two integers.
    // Azimuth pi/2 is east, so the 100 goes into y: 20 + 100 = 120, while x stays at 10.
    const T3dPoint q = PolarPoint(at(10, 20), 3, 100, kPi / 2, 4, 5);
    EXPECT_EQ(q.kind, 3);
    EXPECT_NEAR(q.x, 10, 1e-12);
    EXPECT_NEAR(q.y, 120, 1e-12);
    EXPECT_EQ(q.integer(0), 4);
}

// Mode 0 reduces degrees to 0 up to but not including 360, mode 1 to above -180 and up to 180, and
// mode 2 gives 0. The input -1e-15 is the delicate one: adding 360 to it rounds to exactly 360 in
// doubles, which must still come out as 0.
TEST(PlaneGeometry, AnglesAreReduced) {
    struct Case { int mode; double in, out; };
    const Case cases[] = {{0, -90, 270}, {0, 725, 5}, {0, 0, 0},      {0, 360, 0},    {0, -360, 0},
                          {0, -1e-15, 0}, {1, 270, -90}, {1, -200, 160}, {1, 90, 90},   {1, 180, 180},
                          {1, 540, 180},  {2, 45, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.in));
        EXPECT_NEAR(NormalizeAngle(c.mode, c.in), c.out, 1e-12);
    }
    // This works in radians and gives the first angle minus the second by the short way: 350 - 10
    // is 340, which reduces to -20. The sign therefore tells the side.
    EXPECT_NEAR(AngleDiff(deg(350), deg(10)), deg(-20), 1e-12);
    EXPECT_NEAR(AngleDiff(deg(10), deg(350)), deg(20), 1e-12);
    EXPECT_NEAR(AngleDiff(deg(30), deg(10)), deg(20), 1e-12);
}

// Without shear the meridian runs along x and the direction is 0. A map that cannot convert gives
// no value, which callers have to tell apart from the valid direction 0.
TEST(PlaneGeometry, MeridianDirectionThroughTheMap) {
    EXPECT_NEAR(*MeridianDirection(LinearProjection(), at(0.9, 0.6)), 0, 1e-12);
    // y grows by 0.5 m per metre north: the meridian points 26.565° east of the plane's x axis.
    EXPECT_NEAR(*MeridianDirection(LinearProjection(0.5), at(0.9, 0.6)), -std::atan(0.5), 1e-9);
    EXPECT_EQ(MeridianDirection(NoMap(), at(0.9, 0.6)), std::nullopt);
}

// The third argument is the index of the last added point to take, so 1 takes two points and -1
// none; an index past the end takes them all. The fourth is the index in the old list after which
// they go, with -1 for the front.
TEST(PlaneGeometry, InsertingReversingAndSwappingPoints) {
    const T3dArray old = {at(0, 0), at(1, 1), at(2, 2)};
    const T3dArray added = {at(8, 8), at(9, 9)};
    struct Case { const char* name; int last; int position; T3dArray result; };
    const Case cases[] = {
        {"before the first", 1, -1, {at(8, 8), at(9, 9), at(0, 0), at(1, 1), at(2, 2)}},
        {"after point 0", 1, 0, {at(0, 0), at(8, 8), at(9, 9), at(1, 1), at(2, 2)}},
        {"at the last index", 1, 2, {at(0, 0), at(1, 1), at(2, 2), at(8, 8), at(9, 9)}},
        {"appended", 1, 2147483647, {at(0, 0), at(1, 1), at(2, 2), at(8, 8), at(9, 9)}},
        {"only the first", 0, -1, {at(8, 8), at(0, 0), at(1, 1), at(2, 2)}},
        {"none", -1, 0, old},
        {"index beyond the points", 7, 0, {at(0, 0), at(8, 8), at(9, 9), at(1, 1), at(2, 2)}},
        {"position below -1", 1, -5, {at(8, 8), at(9, 9), at(0, 0), at(1, 1), at(2, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a fresh copy, since the insertion changes the list in place.
        T3dArray list = old;
        // The position is limited to the list before it is used. For 2147483647, adding one to
        // find the place after it would overflow an int.
        InsertPoints(list, added, c.last, c.position);
        EXPECT_EQ(list, c.result);
    }
    T3dArray list = old;
    ReversePoints(list);
    EXPECT_EQ(list, (T3dArray{at(2, 2), at(1, 1), at(0, 0)}));
    T3dArray other = added;
    SwapPoints(list, other);
    EXPECT_EQ(list, added);
    EXPECT_EQ(other, (T3dArray{at(2, 2), at(1, 1), at(0, 0)}));
}

// The calls build on one another. The second value equals the excluded 0, so the count stays at 1;
// 7 and 9 then make the list {5, 7, 9}, where 9 has index 2.
TEST(PlaneGeometry, IntegerLists) {
    TIntegerArray list;
    EXPECT_EQ(AddIntUnless(list, 5, 0), 1);
    EXPECT_EQ(AddIntUnless(list, 0, 0), 1);
    EXPECT_EQ(AppendInts(list, {7, 9}), 3);
    EXPECT_EQ(IndexOfInt(list, 9), 2);
    EXPECT_EQ(IndexOfInt(list, 4), -1);
}

TEST(PlaneGeometry, PointInBoxIncludesTheEdgesAtTheGivenDecimals) {
    EXPECT_TRUE(PointInBox(at(0, 0), at(10, 10), at(10, 5), 2));
    EXPECT_TRUE(PointInBox(at(10, 10), at(0, 0), at(5, 5), 2));
    EXPECT_TRUE(PointInBox(at(0, 0), at(10, 10), at(10.004, 5), 2));
    EXPECT_FALSE(PointInBox(at(0, 0), at(10, 10), at(10.006, 5), 2));
    EXPECT_FALSE(PointInBox(at(0, 0), at(10, 10), at(5, -1), 2));
}

// The result tells the kind of contact: 0 for none, 1 for a crossing, 3 for a common first end, 4
// for a partial overlap and 5 for equal segments. A segment at constant x has no finite slope of y
// over x, so it is tried on either side. An overlap is given by two points, the end of the first
// segment before the start of the second.
TEST(PlaneGeometry, SegmentIntersections) {
    struct Case { const char* name; T3dPoint a, b, c, d; int result; T3dArray points; };
    const Case cases[] = {
        {"crossing diagonals", at(0, 0), at(10, 10), at(0, 10), at(10, 0), 1, {at(5, 5)}},
        {"shared end A", at(0, 0), at(10, 0), at(0, 0), at(0, 10), 3, {at(0, 0)}},
        {"a segment and itself", at(0, 0), at(10, 5), at(0, 0), at(10, 5), 5, {at(0, 0), at(10, 5)}},
        {"parallel", at(0, 0), at(10, 10), at(0, 1), at(10, 11), 0, {}},
        {"apart", at(0, 0), at(1, 1), at(5, 0), at(6, -3), 0, {}},
        {"second at constant x", at(0, 0), at(10, 10), at(5, 0), at(5, 10), 1, {at(5, 5)}},
        {"first at constant x", at(5, 0), at(5, 10), at(0, 0), at(10, 10), 1, {at(5, 5)}},
        {"constant x missed", at(0, 0), at(10, 10), at(5, 6), at(5, 10), 0, {}},
        {"overlap on one line", at(0, 0), at(10, 0), at(5, 0), at(15, 0), 4, {at(10, 0), at(5, 0)}},
        {"overlap at constant x", at(0, 0), at(0, 10), at(0, 5), at(0, 15), 4, {at(0, 10), at(0, 5)}},
        {"zero length", at(1, 1), at(1, 1), at(0, 0), at(5, 5), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The foreign point shows that the output is emptied first, even when nothing intersects.
        T3dArray out = {at(99, 99)};
        EXPECT_EQ(IntersectSegments(c.a, c.b, c.c, c.d, out, 3), c.result);
        ASSERT_EQ(out.size(), c.points.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].x, c.points[i].x, 1e-9);
            EXPECT_NEAR(out[i].y, c.points[i].y, 1e-9);
        }
    }
}

TEST(PlaneGeometry, SegmentAndCircle) {
    // The circle is passed as a point whose h holds the radius. The lambda is called on the spot
    // so that the constant can have its height set.
    const T3dPoint circle = [] {
        T3dPoint c = at(0, 0);
        c.h = 10;
        return c;
    }();
    // Points count only when they lie on the segment. The segment from -5 to 5 is inside the
    // radius 10, and its line would meet the circle at -10 and 10, so the result is false. A
    // tangent gives one point, not the same point twice.
    struct Case { const char* name; T3dPoint a, b; T3dArray points; };
    const Case cases[] = {
        {"through the centre", at(-20, 0), at(20, 0), {at(10, 0), at(-10, 0)}},
        {"through the centre at constant x", at(0, -20), at(0, 20), {at(0, 10), at(0, -10)}},
        {"from inside out", at(0, 0), at(0, 20), {at(0, 10)}},
        {"tangent", at(-20, 10), at(20, 10), {at(0, 10)}},
        {"wholly inside", at(-5, 0), at(5, 0), {}},
        {"outside", at(-20, 30), at(20, 30), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        T3dArray out;
        EXPECT_EQ(IntersectSegmentCircle(c.a, c.b, circle, out), !c.points.empty());
        ASSERT_EQ(out.size(), c.points.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].x, c.points[i].x, 1e-9);
            EXPECT_NEAR(out[i].y, c.points[i].y, 1e-9);
            EXPECT_EQ(out[i].kind, 0);
        }
    }
}

// Expects the centre at (100, 200). Angles are azimuths from x towards y, so cosine belongs to x
// and sine to y. 370 and 10 mean the same place; the lists use both to show how the arc was
// stepped.
void expectArc(const T3dArray& arc, const std::vector<double>& anglesDeg, double radius) {
    ASSERT_EQ(arc.size(), anglesDeg.size());
    for (std::size_t i = 0; i < arc.size(); ++i) {
        SCOPED_TRACE(anglesDeg[i]);
        EXPECT_NEAR(arc[i].x, 100 + radius * std::cos(deg(anglesDeg[i])), 1e-9);
        EXPECT_NEAR(arc[i].y, 200 + radius * std::sin(deg(anglesDeg[i])), 1e-9);
        EXPECT_EQ(arc[i].kind, 0);
    }
}

TEST(PlaneGeometry, ArcsInThePlane) {
    ArcStepGuard guard;
    T3dArray arc;
    // A positive radius runs clockwise. The end 10 lies behind the start 350, so it is stepped to
    // as 370, and then the exact end is added, which repeats the last place.
    ArcPoints(at(100, 200), arc, 50, 350, 10);
    expectArc(arc, {350, 355, 360, 365, 370, 10}, 50);

    arc.clear();
    ArcStep = 0;   // taken as 5
    // A negative radius reverses the run but not the distance: the start 10 is taken as 370 and
    // goes down to 350. A step of zero would never advance, hence the substitute.
    ArcPoints(at(100, 200), arc, -50, 10, 350);
    expectArc(arc, {370, 365, 360, 355, 350, 350}, 50);

    arc.clear();
    ArcStep = 30;
    // The step does not divide the arc: after 30 comes 60, past the end, so 45 itself closes the
    // arc with a shorter piece.
    ArcPoints(at(100, 200), arc, 50, 0, 45);
    expectArc(arc, {0, 30, 45}, 50);

    arc.clear();
    ArcPoints(at(100, 200), arc, 0, 0, 45);
    // With radius 0 the steps are left out and only the end remains, which coincides with the
    // centre.
    expectArc(arc, {45}, 0);

    arc.clear();
    // Stepping would never reach an infinite end, so no points are made.
    ArcPoints(at(100, 200), arc, 50, 0, INFINITY);
    EXPECT_TRUE(arc.empty());
}

TEST(PlaneGeometry, ArcFromAPoint) {
    ArcStepGuard guard;
    ArcStep = 45;
    T3dArray arc;
    // The angle is the turn from the start, not the final azimuth, and the sign of the radius
    // gives the side. The same pi/2 therefore ends at 90 here and at 270 with radius -50 further
    // down.
    ArcBetweenPoints(at(150, 200), at(100, 200), arc, kPi / 2, 50);   // from north, clockwise to east
    ASSERT_EQ(arc.size(), 5u);
    EXPECT_EQ(arc[0], at(150, 200));
    // The start is skipped because it is copied unchanged with kind 9, while expectArc wants kind
    // 0.
    expectArc(T3dArray(arc.begin() + 1, arc.end()), {0, 45, 90, 90}, 50);   // the end repeats a whole step

    arc.clear();
    ArcBetweenPoints(at(150, 200), at(100, 200), arc, kPi / 2, -50);   // counter-clockwise to west
    expectArc(T3dArray(arc.begin() + 1, arc.end()), {360, 315, 270, 270}, 50);

    arc.clear();
    ArcBetweenPoints(at(150, 200), at(100, 200), arc, kPi / 2, 0);
    EXPECT_EQ(arc, (T3dArray{at(150, 200)}));
}

// The centre and the start are in radians, the radius in metres. The points go to the plane, the
// arc is made there and brought back. Unlike ArcBetweenPoints above, the side comes from the sign
// of the angle while the radius stays positive.
TEST(PlaneGeometry, ArcOnGeodeticPointsThroughTheMap) {
    ArcStepGuard guard;
    ArcStep = 45;
    const T3dPoint centre = at(0.5, 0.7);
    const T3dPoint start = at(0.5 + 0.001, 0.7);   // 1000 m north of the centre in this plane
    T3dArray list = {at(9, 9)};
    // New points are added after those already in the list, so arcs can be joined into one
    // outline.
    ASSERT_TRUE(GeoArcPoints(LinearProjection(), start, centre, kPi / 2, 1000, list));
    ASSERT_EQ(list.size(), 6u);   // kept, start, 0°, 45°, 90° and the end at 90°
    EXPECT_EQ(list[0], at(9, 9));
    EXPECT_NEAR(list[4].x, 0.5, 1e-12);
    EXPECT_NEAR(list[4].y, 0.701, 1e-12);   // clockwise from north ends east
    EXPECT_NEAR(list[3].x, 0.5 + 0.001 * std::cos(deg(45)), 1e-12);

    T3dArray ccw;
    ASSERT_TRUE(GeoArcPoints(LinearProjection(), start, centre, -kPi / 2, 1000, ccw));
    EXPECT_NEAR(ccw.back().y, 0.699, 1e-12);   // counter-clockwise ends west

    T3dArray untouched = {at(1, 1)};
    // A failed conversion must leave the list as it was, not with half an arc in it.
    EXPECT_FALSE(GeoArcPoints(NoMap(), start, centre, kPi / 2, 1000, untouched));
    EXPECT_EQ(untouched, (T3dArray{at(1, 1)}));
}

} // namespace
