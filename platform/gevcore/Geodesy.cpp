// Geodesy on WGS 84 through GeographicLib.
#include "Geodesy.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include <cmath>
#include <memory>
#include <numbers>

namespace gev {
namespace {

// Angles enter and leave in radians, while GeographicLib works in degrees, so each call converts
// on both sides. Plane conversions go through a transverse Mercator object cached by scale factor;
// distances, directions, lengths and areas use the library's shared WGS 84 objects. Azimuths are
// folded into one turn before they are returned.
constexpr double kDegPerRad = 180.0 / std::numbers::pi;

double deg(double rad) { return rad * kDegPerRad; }
double rad(double deg) { return deg / kDegPerRad; }

// The series of Krüger to the sixth order: 5 nm within 3900 km of the central meridian. Built
// once per scale factor in use, since building it computes the series' coefficients.
const GeographicLib::TransverseMercator& transverseMercator(double k0) {
    // One cache per thread, so no lock is needed. The returned reference holds only until the same
    // thread asks for a different k0.
    thread_local double lastK0 = 0;
    thread_local std::unique_ptr<GeographicLib::TransverseMercator> last;
    if (!last || lastK0 != k0) {
        last = std::make_unique<GeographicLib::TransverseMercator>(GeographicLib::Constants::WGS84_a(),
                                                                  GeographicLib::Constants::WGS84_f(), k0);
        lastK0 = k0;
    }
    return *last;
}

} // namespace

double normalizeAzimuth(double r) {
    const double twoPi = 2 * std::numbers::pi;
    // fmod keeps the sign of r: -pi/2 stays -pi/2 and the next line lifts it to 3pi/2, while 5pi
    // becomes pi.
    double a = std::fmod(r, twoPi);
    if (a < 0) a += twoPi;
    return a >= twoPi ? 0.0 : a;   // -1e-17 + 2pi rounds to 2pi
}

PlaneXY geoToPlane(const Projection& p, GeoPoint g) {
    double easting = 0, northing = 0;
    transverseMercator(p.scaleFactor).Forward(deg(p.axisMeridianRad), deg(g.latRad), deg(g.lonRad), easting, northing);
    // The library yields easting first, but x is northing here, so the two swap; planeToGeo swaps
    // them back and removes the offsets before projecting.
    return {northing + p.falseNorthing, easting + p.falseEasting};
}

GeoPoint planeToGeo(const Projection& p, PlaneXY xy) {
    double lat = 0, lon = 0;
    transverseMercator(p.scaleFactor).Reverse(deg(p.axisMeridianRad), xy.y - p.falseEasting, xy.x - p.falseNorthing, lat, lon);
    return {rad(lat), rad(lon)};
}

GeodesicLeg inverse(GeoPoint from, GeoPoint to) {
    double s12 = 0, azi1 = 0, azi2 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(deg(from.latRad), deg(from.lonRad), deg(to.latRad), deg(to.lonRad), s12, azi1, azi2);
    // The library's azimuth may be negative: -90 degrees comes out as 3pi/2.
    return {s12, normalizeAzimuth(rad(azi1))};
}

GeodesicEnd direct(GeoPoint from, double azimuthRad, double distanceM) {
    double lat2 = 0, lon2 = 0, azi2 = 0;
    GeographicLib::Geodesic::WGS84().Direct(deg(from.latRad), deg(from.lonRad), deg(azimuthRad), distanceM, lat2, lon2, azi2);
    return {{rad(lat2), rad(lon2)}, normalizeAzimuth(rad(azi2))};
}

std::vector<GeoPoint> rhumbPoints(GeoPoint from, GeoPoint to, int count) {
    const auto& rhumb = GeographicLib::Rhumb::WGS84();
    double s12 = 0, azi12 = 0;
    rhumb.Inverse(deg(from.latRad), deg(from.lonRad), deg(to.latRad), deg(to.lonRad), s12, azi12);
    const GeographicLib::RhumbLine line = rhumb.Line(deg(from.latRad), deg(from.lonRad), azi12);
    std::vector<GeoPoint> points;
    points.reserve(count);
    points.push_back(from);   // the ends exactly, not within rounding of them
    for (int i = 1; i < count - 1; ++i) {
        double lat = 0, lon = 0;
        // Points are equally spaced by distance: with count 5 and 1000 m they fall at 250, 500 and
        // 750. With count 2 the loop is skipped, which also avoids needing a step.
        line.Position(s12 * i / (count - 1), lat, lon);
        points.push_back({rad(lat), rad(lon)});
    }
    points.push_back(to);
    return points;
}

double geodesicLength(const std::vector<GeoPoint>& points, bool closed) {
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) total += inverse(points[i - 1], points[i]).distanceM;
    // Two points have no closing leg, since it would only count the same line twice. Empty and
    // single-point input gives 0.
    if (closed && points.size() > 2) total += inverse(points.back(), points.front()).distanceM;
    return total;
}

double geodesicArea(const std::vector<GeoPoint>& ring) {
    GeographicLib::PolygonArea polygon(GeographicLib::Geodesic::WGS84());
    for (const auto& p : ring) polygon.AddPoint(deg(p.latRad), deg(p.lonRad));
    double perimeter = 0, area = 0;
    // The polygon closes itself, so the ring need not repeat its first point. The arguments ask
    // for a signed area, negative for clockwise rings; fabs then makes the direction irrelevant.
    // Unsigned mode would give a clockwise ring the rest of the earth's surface.
    polygon.Compute(false, true, perimeter, area);
    return std::fabs(area);
}

} // namespace gev
