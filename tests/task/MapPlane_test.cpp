// The plane geometry on a real map document: WGS 84 to plane metres and back through the map access
// library, the meridian's direction and an arc on geodetic points.

#include "ChartMaps.h"

#include "MapPlane.h"
#include "PlaneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180;

TEST(MapPlane, ConvertsThroughTheDocumentAndBack) {
    charttest::ChartFolder folder;
    MapPlane plane(folder.createMap("main", charttest::kQorRsc));
    ASSERT_NE(plane.map(), nullptr);
    double x = 55.75 * kDegree, y = 37.6 * kDegree, h = 150;
    ASSERT_TRUE(plane.geoToPlane(x, y, h));
    EXPECT_GT(std::fabs(x), 1e6);   // metres now, not radians
    ASSERT_TRUE(plane.planeToGeo(x, y));
    EXPECT_NEAR(x, 55.75 * kDegree, 1e-9);
    EXPECT_NEAR(y, 37.6 * kDegree, 1e-9);

    const T3dPoint point = MakePoint(55.75 * kDegree, 37.6 * kDegree, 0, 0);
    const auto meridian = MeridianDirection(plane, point);
    ASSERT_TRUE(meridian);
    // The meridian leans by the grid convergence of the chart's projection there; north stays up.
    EXPECT_LT(std::fabs(*meridian), std::numbers::pi / 2);
    EXPECT_GT(std::fabs(*meridian), 0);

    // A quarter circle of 10 km around a centre, from a start point due north of it.
    const T3dPoint centre = point;
    double sx = centre.x, sy = centre.y, sh = 0;
    ASSERT_TRUE(plane.geoToPlane(sx, sy, sh));
    sx += 10000;
    ASSERT_TRUE(plane.planeToGeo(sx, sy));
    T3dArray arc;
    ASSERT_TRUE(GeoArcPoints(plane, MakePoint(sx, sy, 0, 0), centre, std::numbers::pi / 2, 10000, arc));
    ASSERT_GE(arc.size(), 3u);
    double cx = centre.x, cy = centre.y, ch = 0;
    ASSERT_TRUE(plane.geoToPlane(cx, cy, ch));
    for (const T3dPoint& p : arc) {
        double px = p.x, py = p.y, ph = 0;
        ASSERT_TRUE(plane.geoToPlane(px, py, ph));
        EXPECT_NEAR(std::hypot(px - cx, py - cy), 10000, 0.01);
    }
}

TEST(MapPlane, WithoutADocumentNothingConverts) {
    const MapPlane plane;
    double x = 1, y = 1, h = 0;
    EXPECT_FALSE(plane.geoToPlane(x, y, h));
    EXPECT_FALSE(plane.planeToGeo(x, y));
    EXPECT_FALSE(MeridianDirection(plane, MakePoint(1, 1, 0, 0)));
}

} // namespace
