// Geodesy against published values: Karney's worked examples ("Algorithms for geodesics",
// J. Geodesy 87, 2013), the GeodSolve manual's JFK to Changi route, the length of an equatorial
// degree (a·pi/180, a = 6378137 m) and of the quarter meridian, and the transverse Mercator
// easting of UTM at 3 degrees from the central meridian on the equator.
#include "TestMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace gevtest;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRad = kPi / 180;

double dms(double d, double m, double s) { return d + m / 60 + s / 3600; }

class GeodesyTest : public ::testing::Test {
protected:
    void SetUp() override { map = createMap(folder.file("geodesy.sit")); }
    void TearDown() override { mapCloseMap(map); }
    ScratchFolder folder;
    HMAP map = nullptr;
};

struct InverseCase {
    const char* name;
    double lat1, lon1, lat2, lon2;   // degrees
    double distanceM, azimuthDeg;
    double toleranceM, toleranceDeg;   // the precision the source gives
};

const InverseCase kInverse[] = {
    // Over 5 m, the rounding of degrees to radians and back (3e-10 m) turns the course by 4e-9 degrees.
    {"Karney, short line", -30.12345, 0, -30.12344, 0.00005, 4.944208, 77.04353354237, 1e-6, 1e-8},
    {"Karney, nearly antipodal", -30, 0, 29.9, 179.8, 19989832.827610, 161.890524736, 1e-6, 1e-9},
    {"GeodSolve, JFK to Changi", dms(40, 38, 23), -dms(73, 46, 44), dms(1, 21, 33), dms(103, 59, 22), 15347628,
     dms(3, 18, 29.9), 0.5, 0.05 / 3600},
    {"east on the equator", 0, 0, 0, 1, 111319.4908, 90, 1e-4, 1e-9},
    {"across the antimeridian", 0, 179.5, 0, -179.5, 111319.4908, 90, 1e-4, 1e-9},
    {"south on the meridian", 1, 0, 0, 0, 110574.3886, 180, 1e-4, 1e-9},
};

TEST_F(GeodesyTest, InverseAgreesWithPublishedValues) {
    for (const auto& c : kInverse) {
        SCOPED_TRACE(c.name);
        double azimuth = -1;
        const double s = mapInversePositionComputation(map, c.lat1 * kRad, c.lon1 * kRad, c.lat2 * kRad, c.lon2 * kRad, &azimuth);
        EXPECT_NEAR(s, c.distanceM, c.toleranceM);
        EXPECT_NEAR(azimuth / kRad, c.azimuthDeg, c.toleranceDeg);
    }
}

TEST_F(GeodesyTest, DirectAgreesWithKarneysExample) {
    // From 40 N on a course of 30 degrees for 10 000 km. The example's longitude on the ellipsoid
    // is lambda12 = 137.84490004377; 137.84520084643 is omega12, the auxiliary sphere's.
    double lat = 0, lon = 0, azimuth2 = 0;
    ASSERT_EQ(mapDirectPositionComputation(map, 40 * kRad, 0, 30 * kRad, 10e6, &lat, &lon, &azimuth2), 1);
    EXPECT_NEAR(lat / kRad, 41.79331020506, 1e-10);
    EXPECT_NEAR(lon / kRad, 137.84490004377, 1e-10);
    EXPECT_NEAR(azimuth2 / kRad, 149.09016931807, 1e-10);
}

TEST_F(GeodesyTest, DirectThenInverseComesBack) {
    const double courses[] = {0, 1e-9, 90, 179.999, 180, 270, 359.9999};
    for (double course : courses) {
        SCOPED_TRACE(course);
        double lat = 0, lon = 0;
        mapDirectPositionComputation(map, 55 * kRad, 37 * kRad, course * kRad, 250000, &lat, &lon, nullptr);
        double azimuth = 0;
        EXPECT_NEAR(mapInversePositionComputation(map, 55 * kRad, 37 * kRad, lat, lon, &azimuth), 250000, 1e-6);
        // Courses come back in [0, 2pi); 359.9999 must not turn into -0.0001.
        EXPECT_NEAR(std::fmod(azimuth / kRad - course + 540, 360) - 180, 0, 1e-8);
        EXPECT_GE(azimuth, 0);
        EXPECT_LT(azimuth, 2 * kPi);
    }
}

TEST_F(GeodesyTest, PlaneRoundTripIsWithinAMillimetre) {
    const double points[][2] = {{0, 0}, {55.75, 37.62}, {-33.9, 18.4}, {69.5, 5}, {80, -25}, {-45, 30}, {0.5, -35}};
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << " " << p[1]);
        double b = p[0] * kRad, l = p[1] * kRad, h = 12.5;
        ASSERT_EQ(mapGeoWGS84ToPlane3D(map, &b, &l, &h), 1);
        EXPECT_EQ(h, 12.5);
        const double x = b, y = l;
        ASSERT_EQ(mapPlaneToGeoWGS84(map, &b, &l), 1);
        double bx = b, ly = l, h2 = 0;
        mapGeoWGS84ToPlane3D(map, &bx, &ly, &h2);
        EXPECT_NEAR(bx, x, 1e-3);
        EXPECT_NEAR(ly, y, 1e-3);
        // A millimetre on the ground is about 1.6e-10 rad of latitude.
        EXPECT_NEAR(b / kRad, p[0], 1e-8);
        EXPECT_NEAR(l / kRad, p[1], 1e-8);
    }
}

TEST_F(GeodesyTest, PlaneAgreesWithPublishedLengths) {
    // The quarter meridian of WGS 84: X at the pole with scale factor 1.
    double b = 90 * kRad, l = 0, h = 0;
    mapGeoWGS84ToPlane3D(map, &b, &l, &h);
    EXPECT_NEAR(b, 10001965.7293, 1e-3);
    EXPECT_NEAR(l, 0, 1e-3);

    // UTM zone 31 (central meridian 3 E, scale 0.9996, false easting 500 km): 6 E on the equator.
    MAPREGISTEREX reg{};
    mapGetDocProjection(map, &reg, nullptr, nullptr);
    reg.AxisMeridian = 3 * kRad;
    reg.ScaleFactor = 0.9996;
    reg.FalseEasting = 500000;
    ASSERT_EQ(mapSetDocProjection(map, &reg, nullptr, nullptr), 1);
    b = 0;
    l = 6 * kRad;
    mapGeoWGS84ToPlane3D(map, &b, &l, &h);
    EXPECT_NEAR(b, 0, 1e-3);
    EXPECT_NEAR(l, 833978.557, 1e-3);
}

TEST_F(GeodesyTest, RhumbLineHoldsItsCourse) {
    const DOUBLEPOINT from{50 * kRad, -5 * kRad}, to{52 * kRad, 10 * kRad};
    DOUBLEPOINT points[37];
    ASSERT_EQ(mapLoxodrome(map, &from, &to, points, 37), 37);
    EXPECT_EQ(points[0].X, from.X);
    EXPECT_EQ(points[36].X, to.X);
    EXPECT_EQ(points[36].Y, to.Y);
    // On a rhumb line the longitude grows with the isometric latitude at a fixed rate (sphere-free
    // check: the Mercator northing of each point lies on the straight line between the ends).
    const double e = std::sqrt(0.00669437999014);   // first eccentricity of WGS 84
    const auto isometric = [&](double phi) {
        return std::atanh(std::sin(phi)) - e * std::atanh(e * std::sin(phi));
    };
    const double rate = (to.Y - from.Y) / (isometric(to.X) - isometric(from.X));
    for (const auto& p : points) EXPECT_NEAR(p.Y - from.Y, rate * (isometric(p.X) - isometric(from.X)), 1e-9);
    EXPECT_EQ(mapLoxodrome(map, &from, &to, points, 1), 0);
}

TEST_F(GeodesyTest, LengthOfALineOnTheEllipsoid) {
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    mapRegisterObject(obj, 1000001, kLocalLine);
    for (double lon : {0.0, 1.0, 2.0}) mapAppendPointGeoWGS84(obj, 0, lon * kRad, 0);
    EXPECT_NEAR(mapLength(obj), 2 * 111319.4908, 1e-3);
    mapFreeObject(obj);
}

TEST_F(GeodesyTest, PictureCoordinatesFollowTheScale) {
    ASSERT_EQ(mapSetShowScale(map, 96 / 0.0254), 1);   // one pixel is one metre
    double x = -250, y = 125;
    ASSERT_EQ(mapPlaneToPicture(map, &x, &y), 1);
    EXPECT_NEAR(x, 125, 1e-9);   // east is to the right
    EXPECT_NEAR(y, 250, 1e-9);   // south is down
    mapPictureToPlane(map, &x, &y);
    EXPECT_NEAR(x, -250, 1e-9);
    EXPECT_NEAR(y, 125, 1e-9);
    EXPECT_EQ(mapSetShowScale(map, 0), 0);
}

TEST(RadianToDegree, SplitsIntoDegreesMinutesAndSeconds) {
    const struct {
        double degrees;
        int d, m;
        float s;
        long sign;
    } cases[] = {
        {dms(55, 45, 20.5), 55, 45, 20.5f, 1},
        {-dms(37, 5, 59.25), 37, 5, 59.25f, -1},
        {dms(10, 59, 59.999999999), 11, 0, 0.0f, 1},   // rounds up through 60 seconds
        {0, 0, 0, 0.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double rad = c.degrees * kRad;
        GEODEGREE out{};
        EXPECT_EQ(mapRadianToDegree(&rad, &out), c.sign);
        EXPECT_EQ(out.Degree, c.d);
        EXPECT_EQ(out.Minute, c.m);
        EXPECT_NEAR(out.Second, c.s, 1e-3);
    }
    EXPECT_EQ(mapRadianToDegree(nullptr, nullptr), 0);
}

} // namespace
