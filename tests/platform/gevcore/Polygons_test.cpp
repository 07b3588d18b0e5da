// Plane polygon work: areas, inside tests, overlap of a line, union and crossing points. Shapes
// are squares on the central meridian at the equator, where the plane's scale is 1, so their
// areas on the ellipsoid equal the plane areas to well below a square metre per square kilometre.
#include "TestMap.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace gevtest;

namespace {

// Checks area, position and crossing calls on small shapes whose answers can be worked out by
// hand. Before each test the fixture creates a fresh map in a scratch folder. The helpers build
// shapes on that map and record every handle in one shared list, so tests can nest the calls
// without freeing anything. Teardown frees the listed objects and then closes the map. Crossing
// lists are not recorded, so the test that makes them frees them itself.
class PolygonsTest : public ::testing::Test {
protected:
    void SetUp() override { map = createMap(folder.file("polygons.sit")); }
    void TearDown() override {
        // The objects were created on this map, so they are freed while it is still open.
        for (HOBJ obj : objects) mapFreeObject(obj);
        mapCloseMap(map);
    }

    // Each inner list becomes one contour, numbered from 0 in the order given. The object is not
    // committed, and the fixture keeps ownership of the returned handle, so a test must not free
    // it.
    HOBJ object(long local, std::initializer_list<std::initializer_list<DOUBLEPOINT>> contours) {
        HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
        mapRegisterObject(obj, 1000001, local);
        long subject = 0;
        for (const auto& contour : contours) {
            for (const auto& p : contour) mapAppendPointPlane(obj, p.X, p.Y, subject);
            ++subject;
        }
        objects.push_back(obj);
        return obj;
    }
    // A square of side s with its lower corner at (x, y).
    HOBJ squareArea(double x, double y, double s) {
        // The first corner is not repeated at the end. squareArea(0, 0, 1000) passes (0, 0),
        // (1000, 0), (1000, 1000) and (0, 1000), and the edge back to the start is left to the
        // library.
        return object(kLocalArea, {{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}});
    }
    HOBJ line(std::initializer_list<DOUBLEPOINT> points) { return object(kLocalLine, {points}); }

    ScratchFolder folder;
    HMAP map = nullptr;
    std::vector<HOBJ> objects;
};

TEST_F(PolygonsTest, AreaOfSquaresAndHoles) {
    double area = 0;
    ASSERT_EQ(mapSquareEx(squareArea(0, 0, 1000), &area), 1);
    EXPECT_NEAR(area, 1e6, 1);
    // The second contour lies within the first and is taken off as a hole: 200 x 200 = 40000,
    // leaving 960000.
    HOBJ holed = object(kLocalArea, {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{400, 400}, {600, 400}, {600, 600}, {400, 600}}});
    ASSERT_EQ(mapSquareEx(holed, &area), 1);
    EXPECT_NEAR(area, 1e6 - 4e4, 1);
    // Here the second contour lies apart from the first, so the areas add up: 2 x 10000 = 20000.
    // Both shapes list their contours in the same turning direction, so nesting alone decides
    // between hole and island.
    HOBJ islands = object(kLocalArea, {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{500, 500}, {600, 500}, {600, 600}, {500, 600}}});
    ASSERT_EQ(mapSquareEx(islands, &area), 1);
    EXPECT_NEAR(area, 2e4, 0.1);
    EXPECT_EQ(mapSquareEx(line({{0, 0}, {10, 10}}), &area), 0);   // two points bound nothing
    EXPECT_NEAR(mapLength(squareArea(0, 0, 1000)), 4000, 1e-3);      // an area's contour is closed
}

TEST_F(PolygonsTest, PointInsideTheArea) {
    // The outline is contour 0 and the hole is contour 1. The point (500, 500) is asked of both:
    // outside for contour 0, which takes the hole into account, and inside for contour 1.
    HOBJ holed = object(kLocalArea, {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{400, 400}, {600, 400}, {600, 600}, {400, 600}}});
    const struct {
        const char* name;
        DOUBLEPOINT point;
        long subject, result;
    } cases[] = {
        {"inside", {100, 100}, 0, kPointInside},
        {"outside", {-1, 100}, 0, kPointOutside},
        {"on an edge", {0, 500}, 0, kPointOnBorder},
        {"on a vertex", {1000, 1000}, 0, kPointOnVertex},
        {"in the hole", {500, 500}, 0, kPointOutside},
        {"in the hole's own contour", {500, 500}, 1, kPointInside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mapCheckInsidePoint(holed, c.subject, &c.point), c.result);
    }
    // This point is within the outline, so the zeros below come from the absent contour and from
    // the object being a line, not from the position.
    const DOUBLEPOINT p{1, 1};
    EXPECT_EQ(mapCheckInsidePoint(holed, 5, &p), 0);   // no contour 5
    EXPECT_EQ(mapCheckInsidePoint(line({{0, 0}, {10, 10}}), 0, &p), 0);
}

TEST_F(PolygonsTest, LineAgainstTheArea) {
    HOBJ area = squareArea(0, 0, 1000);
    const struct {
        const char* name;
        // The lists are initialised in place inside the array, so their points live as long as
        // cases does and can be read in the loop.
        std::initializer_list<DOUBLEPOINT> points;
        long result;
    } cases[] = {
        {"inside", {{100, 100}, {900, 900}}, kLineInside},
        {"crossing", {{500, 500}, {1500, 500}}, kLineCrosses},
        {"outside", {{1100, 0}, {1100, 1000}}, kLineOutside},
        {"touching from outside", {{1000, 500}, {1500, 500}}, kLineTouchesOutside},
        {"inside touching", {{500, 500}, {1000, 500}}, kLineInsideTouching},
        {"along the border", {{0, 100}, {0, 900}}, kLineAlongBorder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The right edge x = 1000 separates three of the cases: a line from 500 to 1500 crosses
        // it, one from 1000 to 1500 touches it from outside, and one from 500 to 1000 touches it
        // from inside.
        EXPECT_EQ(mapCheckOverlap(area, line(c.points), 0, 1.0), c.result);
    }
}

TEST_F(PolygonsTest, ObjectAgainstTheArea) {
    HOBJ area = squareArea(0, 0, 1000);
    EXPECT_EQ(mapCheckInsideObject(area, squareArea(100, 100, 200)), kObjectInside);
    // This square spans x from 0 to 200 and so shares part of the left edge, which sets it apart
    // from the plain inside case.
    EXPECT_EQ(mapCheckInsideObject(area, squareArea(0, 100, 200)), kObjectInsideTouching);
    EXPECT_EQ(mapCheckInsideObject(area, squareArea(900, 900, 200)), kObjectOverlaps);
    EXPECT_EQ(mapCheckInsideObject(area, squareArea(2000, 0, 10)), kObjectOutside);
    // The second square spans -100 to 1100 both ways, so the relation is reversed: it surrounds
    // the area.
    EXPECT_EQ(mapCheckInsideObject(area, squareArea(-100, -100, 1200)), kObjectEncloses);
    EXPECT_EQ(mapCheckInsideObject(area, object(kLocalPoint, {{{10, 10}}})), kObjectInside);
}

TEST_F(PolygonsTest, UnionOfAreas) {
    // One empty contour gives an object without points for the union to fill. It is reused below,
    // and the expected areas hold only if each call replaces what the previous one left.
    HOBJ result = object(kLocalArea, {{}});
    double area = 0;
    ASSERT_EQ(mapGetObjectsUnion(squareArea(0, 0, 1000), squareArea(500, 0, 1000), result), 1);
    ASSERT_EQ(mapSquareEx(result, &area), 1);
    // The squares share the strip from x = 500 to 1000, which counts once: 2e6 - 5e5 = 1.5e6.
    EXPECT_NEAR(area, 1.5e6, 1);
    // Separate squares: two contours, both counted.
    ASSERT_EQ(mapGetObjectsUnion(squareArea(0, 0, 1000), squareArea(5000, 0, 1000), result), 1);
    EXPECT_EQ(mapPolyCount(result), 2);
    ASSERT_EQ(mapSquareEx(result, &area), 1);
    EXPECT_NEAR(area, 2e6, 1);
    // An outline inside another of the same area does not enlarge the union.
    ASSERT_EQ(mapGetObjectsUnion(squareArea(0, 0, 1000), squareArea(0, 0, 1000), result), 1);
    mapSquareEx(result, &area);
    EXPECT_NEAR(area, 1e6, 1);
    // The lines do cross, at (0.5, 0.5), but neither bounds an area, so there is no union.
    EXPECT_EQ(mapGetObjectsUnion(line({{0, 0}, {1, 1}}), line({{0, 1}, {1, 0}}), result), 0);
}

TEST_F(PolygonsTest, CrossPointsInOrderAlongTheFirst) {
    HOBJ area = squareArea(0, 0, 1000);
    // The line runs from right to left, so the crossing at x = 1000 must come before the one at x
    // = 0. Ordering by coordinate would give the reverse.
    HOBJ crossing = line({{1500, 500}, {-500, 500}});
    HCROSS cross = mapCreateObjectCrossPoints(crossing, area);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(mapGetCrossCount(cross), 2);
    DOUBLEPOINT p{};
    ASSERT_EQ(mapGetCrossPoint(cross, 1, &p), 1);
    EXPECT_NEAR(p.X, 1000, 1e-9);
    EXPECT_NEAR(p.Y, 500, 1e-9);
    ASSERT_EQ(mapGetCrossPoint(cross, 2, &p), 1);
    EXPECT_NEAR(p.X, 0, 1e-9);
    // Crossing points are numbered from 1, so with two of them 3 is the first number out of range.
    EXPECT_EQ(mapGetCrossPoint(cross, 3, &p), 0);
    mapFreeCrossPoints(cross);
    EXPECT_EQ(mapGetCrossCount(cross), 0);   // freed
    // Parallel lines give a null handle, not an empty list, so there is nothing to free.
    EXPECT_EQ(mapCreateObjectCrossPoints(line({{0, 0}, {1, 0}}), line({{0, 5}, {1, 5}})), nullptr);

    HCROSS diagonal = mapCreateObjectCrossPoints(line({{0, 0}, {10, 10}}), line({{0, 10}, {10, 0}}));
    ASSERT_NE(diagonal, nullptr);
    mapGetCrossPoint(diagonal, 1, &p);
    EXPECT_NEAR(p.X, 5, 1e-9);
    EXPECT_NEAR(p.Y, 5, 1e-9);
    mapFreeCrossPoints(diagonal);
}

} // namespace
