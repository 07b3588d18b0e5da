#pragma once
// Positions in degrees and GeographicLib's geodesic on WGS 84, for checking the flight-path
// construction at Zorevsk (UXAA, 55°50' N 38°00' E) independently of the code under test.

#include "T3dPoint.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <numbers>

namespace geotest {

inline constexpr double kRad = std::numbers::pi / 180;
inline const GeographicLib::Geodesic& wgs84() { return GeographicLib::Geodesic::WGS84(); }

struct Deg {
    double lat, lon;
};
inline constexpr Deg kUxaa{55 + 50.0 / 60, 38};

inline T3dPoint geo(Deg d) {
    T3dPoint p;
    p.kind = kValidPointKind;
    p.x = d.lat * kRad;
    p.y = d.lon * kRad;
    return p;
}
inline Deg deg(const T3dPoint& p) { return {p.x / kRad, p.y / kRad}; }

// GeographicLib's direct problem; `azimuthAtEnd` gets the azimuth at the end point.
inline Deg directFrom(Deg from, double azimuth, double distance, double* azimuthAtEnd = nullptr) {
    Deg to{};
    double end = 0;
    wgs84().Direct(from.lat, from.lon, azimuth, distance, to.lat, to.lon, end);
    if (azimuthAtEnd) *azimuthAtEnd = end;
    return to;
}
inline double distanceBetween(Deg a, Deg b) {
    double s = 0;
    wgs84().Inverse(a.lat, a.lon, b.lat, b.lon, s);
    return s;
}
inline double azimuthBetween(Deg a, Deg b) {
    double s = 0, azimuth = 0, end = 0;
    wgs84().Inverse(a.lat, a.lon, b.lat, b.lon, s, azimuth, end);
    return azimuth;
}
inline double angleGap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

} // namespace geotest
