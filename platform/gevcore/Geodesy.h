#pragma once
// Geodesy on WGS 84 through GeographicLib: the document's transverse Mercator plane, geodesic
// direct and inverse problems, rhumb lines, lengths and areas. Angles in radians.

#include <vector>

namespace gev {

// The document's plane: transverse Mercator on WGS 84. X is northing, Y easting.
struct Projection {
    double axisMeridianRad = 0;
    double falseEasting = 0;
    double falseNorthing = 0;
    double scaleFactor = 1;
    friend bool operator==(const Projection&, const Projection&) = default;
};

struct GeoPoint {
    double latRad = 0, lonRad = 0;
};
struct PlaneXY {
    double x = 0, y = 0;
};

PlaneXY geoToPlane(const Projection& p, GeoPoint g);
GeoPoint planeToGeo(const Projection& p, PlaneXY xy);

struct GeodesicLeg {
    double distanceM;
    double azimuthRad;   // at the start, [0, 2pi)
};
GeodesicLeg inverse(GeoPoint from, GeoPoint to);
struct GeodesicEnd {
    GeoPoint point;
    double azimuthRad;   // direction of travel at the end, [0, 2pi)
};
GeodesicEnd direct(GeoPoint from, double azimuthRad, double distanceM);
// `count` points of the rhumb line from `from` to `to`, both ends included (count >= 2).
std::vector<GeoPoint> rhumbPoints(GeoPoint from, GeoPoint to, int count);
// Length of a geodetic polyline; area of a geodetic ring (absolute, square metres).
double geodesicLength(const std::vector<GeoPoint>& points, bool closed);
double geodesicArea(const std::vector<GeoPoint>& ring);
// An angle brought into [0, 2pi).
double normalizeAzimuth(double rad);

} // namespace gev
