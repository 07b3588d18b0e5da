/*
 * Computes turns, straight pieces and intercept points of a flight path as geodetic points.
 * Distances, centres and arcs come from the map's direct and inverse geodesic computations,
 * wrapped by direct and GeodesicTo. An intercept is first found in the map plane, converted back
 * and then moved by refineAlong along the geodesic until a residual is small enough. DmeIntercept
 * and RadialIntercept share that walk in cutPath and supply their own crossing finder and
 * residual. TurnToFix builds on BuildTurn, which builds on TurnArc. A step that fails usually
 * shows as a point of kind 0, false or an empty list.
 */
#include "uLegMath.h"

#include "FieldText.h"
#include "PlaneGeometry.h"
#include "uQveUtils.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRad = kPi / 180;
constexpr double kGravity = 9.81;
// The length of the search line of a cut that the path does not reach, metres.
constexpr double kSearchLength = 100000;

constexpr const char* kLegErrors =
    "01:ошибка инициализации маршрута#02:ошибка типа манёвра#03:ошибка параметров разворота#04:ошибка высот#"
    "05:ошибка координат#06:не отпределён сегмент#07:не определена (не расчитана) предыдущая позиция#"
    "08:не возможно построить разворот#09:не возможно дугу DME#10:не установлена конечная точка маршрута#"
    "11:нет пересечения с КУР#12:нет пересечения с дистанцией#13:нет пересечения с сегментом#";

bool isGeodetic(const T3dPoint& p) {
    return p.kind == kValidPointKind && std::fabs(p.x) < kPi / 2 && std::fabs(p.y) < 2 * kPi;
}

T3dPoint geoPoint(double latitude, double longitude) {
    T3dPoint p;
    p.kind = kValidPointKind;
    p.x = latitude;
    p.y = longitude;
    return p;
}

// The point at the distance along the geodesic of the azimuth (radians); kind 0 when the map
// cannot compute it.
T3dPoint direct(const MapPlane& map, const T3dPoint& from, double azimuth, double distance) {
    double latitude = 0, longitude = 0;
    if (mapDirectPositionComputation(map.map(), from.x, from.y, azimuth, distance, &latitude, &longitude, nullptr) == 0)
        return {};
    return geoPoint(latitude, longitude);
}

std::optional<T3dPoint> toPlane(const MapProjection& map, T3dPoint p) {
    if (!map.geoToPlane(p.x, p.y, p.h)) return std::nullopt;
    return p;
}

std::optional<T3dPoint> toGeo(const MapProjection& map, T3dPoint p) {
    if (!map.planeToGeo(p.x, p.y)) return std::nullopt;
    return p;
}

double signOf(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }


// The signed turn in whole degrees from the old to the new course in the direction asked.
double turnAngle(std::uint8_t direction, double newCourse, double oldCourse) {
    double e = double(roundHalfEven(newCourse - oldCourse));
    switch (direction) {
    // A left turn must not be positive: from course 0 to 90 the difference 90 becomes -270, while
    // from 90 to 0 it is already -90.
    case 255:
        if (e > 0) e -= 360;
        break;
    case 1:
        e = double(roundHalfEven(NormalizeAngle(0, e)));
        break;
    case 0:
        // From 10 to 350 the difference 340 is taken as -20. A half turn comes out as 180, to the
        // right, because -180 is moved up by 360 and 180 is below the limit of 181.
        if (e >= -360 && e <= -180) e += 360;
        else if (e >= 181 && e <= 360) e -= 360;
        break;
    default:
        break;
    }
    return e;
}

// The point at distance s along the geodesic from `origin` of the azimuth, moved until the
// residual of the point falls within the tolerance (secant steps from the first guess s0); the
// best point found when it does not converge.
T3dPoint refineAlong(const MapPlane& map, const T3dPoint& origin, double azimuth, double s0,
                     const std::function<double(const T3dPoint&)>& residual, double tolerance) {
    // The secant needs two starting values, so the second lies 1 m further on. With residuals -5
    // at 1000 m and -4 at 1001 m the next distance is 1001 + 4 * 1 / 1 = 1005 m.
    double sPrev = s0, sCur = s0 + 1;
    T3dPoint pPrev = direct(map, origin, azimuth, sPrev), pCur = direct(map, origin, azimuth, sCur);
    if (pPrev.kind == 0 || pCur.kind == 0) return pPrev;
    double fPrev = residual(pPrev), fCur = residual(pCur);
    // Equal residuals would make the divisor of the step zero, so they end the loop too; 50 steps
    // bound a search that does not settle.
    for (int step = 0; step < 50 && std::fabs(fCur) > tolerance && fCur != fPrev; ++step) {
        const double sNext = sCur - fCur * (sCur - sPrev) / (fCur - fPrev);
        const T3dPoint pNext = direct(map, origin, azimuth, sNext);
        if (pNext.kind == 0) break;
        sPrev = sCur, fPrev = fCur;
        sCur = sNext, pCur = pNext, fCur = residual(pNext);
    }
    return std::fabs(fCur) <= std::fabs(fPrev) ? pCur : pPrev;
}

// A plane first guess on the geodesic from `from` of the azimuth refined on the ellipsoid.
T3dPoint refineGuess(const MapPlane& map, const T3dPoint& from, double azimuth, const T3dPoint& guess,
                     const std::function<double(const T3dPoint&)>& residual, double tolerance) {
    // Only the distance to the guess is kept. The azimuth stays that of the line, so the refined
    // point lies on its geodesic even where the guess lay beside it.
    const double s0 = GeodesicTo(map, from, guess).distance;
    return refineAlong(map, from, azimuth, s0, residual, tolerance);
}

// Crossings of a plane segment with the cut line, in plane coordinates.
using CrossingFinder = std::function<bool(const T3dPoint&, const T3dPoint&, T3dArray&)>;

// The common walk of the two cuts: the first segment of the path that crosses the cut line (the
// path cut after its first point), else the search line along the course from the path's end.
// The crossing nearest to the segment's start, back on the ellipsoid and refined there.
T3dPoint cutPath(const MapPlane& map, T3dArray& path, double course, const CrossingFinder& crossings,
                 const std::function<double(const T3dPoint&)>& residual, double tolerance) {
    const T3dArray plane = GeoListToPlane(map, path);
    // GeoListToPlane answers an empty list when one point cannot be projected. The callers have
    // already refused an empty path, which plane.back() below relies on.
    if (plane.size() != path.size()) return {};
    T3dArray found;
    for (std::size_t i = 0; i + 1 < plane.size(); ++i) {
        if (!crossings(plane[i], plane[i + 1], found)) continue;
        const auto guess = toGeo(map, NearestPoint(plane[i], found));
        // Both ends are copied before the resize drops path[i + 1]. With a crossing between points
        // 2 and 3 the path keeps points 0 to 2; the crossing is returned, not appended.
        const T3dPoint from = path[i], to = path[i + 1];
        path.resize(i + 1);
        if (!guess) return {};
        return refineGuess(map, from, GeodesicTo(map, from, to).azimuth, *guess, residual, tolerance);
    }
    // Reached when no segment crosses, also for a path of one point. The plane search line only
    // supplies the guess; the refinement follows the geodesic of the course from the last point.
    const T3dPoint& last = plane.back();
    const T3dPoint end = PolarPoint(last, 0, kSearchLength, course * kRad, 0, 0);
    if (!crossings(last, end, found)) return {};
    const auto guess = toGeo(map, NearestPoint(last, found));
    if (!guess) return {};
    return refineGuess(map, path.back(), course * kRad, *guess, residual, tolerance);
}

} // namespace

Geodesic GeodesicTo(const MapPlane& map, const T3dPoint& from, const T3dPoint& to) {
    Geodesic g;
    g.distance = mapInversePositionComputation(map.map(), from.x, from.y, to.x, to.y, &g.azimuth);
    return g;
}

std::string LegErrorText(int code) {
    const std::string list = kLegErrors;
    // Code 7 gives the key 07: and the text runs from behind it to the next #. Code 0 has no
    // entry, so the search fails and the text is empty.
    const std::string key = zeroPadded(code, 2) + ":";
    const auto at = list.find(key);
    if (at == std::string::npos) return {};
    const auto start = at + key.size();
    return dbcore::trimmed(list.substr(start, list.find('#', start) - start));
}

void ClearMapLeg(TMapLeg& leg) { leg = TMapLeg{}; }

int AppendStraightPoints(const MapPlane& map, const T3dPoint& a, const T3dPoint& b, T3dArray& path) {
    const int before = int(path.size());
    // Both ends are projected before anything is added, so a failure leaves the path as it was. A
    // shape point that cannot be converted back is skipped on its own.
    const auto pa = toPlane(map, a), pb = toPlane(map, b);
    if (!pa || !pb) return before;
    const double d = PointDistance(*pa, *pb), direction = PointAzimuth(*pa, *pb);
    for (const double share : {0.1, 0.5}) {
        T3dPoint p = PolarPoint(*pa, 0, share * d, direction, 0, 0);
        if (const auto g = toGeo(map, p)) path.push_back(*g);
    }
    return before;
}

double TurnRadius(int speedKmh, int bankDegrees) {
    if (bankDegrees == 0) return 0;
    // 5 / 18 turns km/h into m/s. At 360 km/h and 15 degrees this is 100 * 100 / (9.81 * 0.268),
    // about 3804 m; a negative bank angle gives the same radius.
    const double v = speedKmh * 5.0 / 18;
    return std::fabs(double(roundHalfEven(v * v / (kGravity * std::tan(bankDegrees * kRad)))));
}

void AppendArcAround(const MapPlane& map, const T3dPoint& centre, double fromAzimuth, double arcDegrees,
                     double radius, T3dArray& path) {
    // With a step of 0 the loop below would never end.
    const int step = ArcStep == 0 || ArcStep > 120 ? 5 : ArcStep;
    const double sign = signOf(arcDegrees);
    // The limit is strict so that the end is not added twice: an arc of -12 with step 5 gives -5,
    // -10 and then -12, an arc of 10 gives 5 and 10.
    for (int angle = step; angle < std::fabs(arcDegrees); angle += step)
        path.push_back(direct(map, centre, fromAzimuth + sign * angle * kRad, radius));
    path.push_back(direct(map, centre, fromAzimuth + arcDegrees * kRad, radius));
}

void TurnArc(const MapPlane& map, const T3dPoint& start, std::uint8_t direction, T3dArray& path, double radius,
             double newCourse, double oldCourse) {
    const double e = turnAngle(direction, newCourse, oldCourse);
    // The start goes in before the checks, so a turn of zero degrees, a missing radius or an
    // uncomputable centre still leaves one point and BuildTurn answers true.
    path.push_back(start);
    if (e == 0 || radius <= 0) return;
    const T3dPoint centre = direct(map, start, (oldCourse + signOf(e) * 90) * kRad, radius);
    if (centre.kind == 0) return;
    // The azimuth from the centre is measured, because on the ellipsoid the two directions of a
    // geodesic do not in general differ by exactly 180 degrees.
    AppendArcAround(map, centre, GeodesicTo(map, centre, start).azimuth, e, radius, path);
}

bool BuildTurn(const MapPlane& map, const T3dPoint& start, TMapLeg& leg, double oldCourse) {
    leg.path.clear();
    if (!isGeodetic(start)) return false;
    TProcLeg& l = leg.leg;
    // The defaults are written back into the leg. The bank angle is filled first, since the radius
    // is computed from it; a radius already set is kept.
    if (l.bankAngle == 0) l.bankAngle = 15;
    if (l.arcRadius == 0) l.arcRadius = TurnRadius(l.speed, l.bankAngle);
    // Only the low byte counts, so a stored -1 arrives as 255, a left turn.
    TurnArc(map, start, std::uint8_t(l.turnDirection & 0xFF), leg.path, l.arcRadius, l.course, oldCourse);
    return !leg.path.empty();
}

bool TurnToFix(const MapPlane& map, const T3dPoint& start, TMapLeg& leg, double oldCourse) {
    leg.path.clear();
    if (!isGeodetic(start)) return false;
    TProcLeg& l = leg.leg;
    const T3dPoint& fix = l.fix.position;
    // This course is measured from the start of the turn. The turn ends somewhere else, so
    // distance and course are measured again from the last path point afterwards.
    l.course = double(roundHalfEven(NormalizeAngle(0, GeodesicTo(map, start, fix).azimuth / kRad)));
    if (!BuildTurn(map, start, leg, oldCourse)) return false;
    const Geodesic toFix = GeodesicTo(map, leg.path.back(), fix);
    l.rho = double(roundHalfEven(toFix.distance));
    l.course = double(roundHalfEven(NormalizeAngle(0, toFix.azimuth / kRad)));
    return true;
}

T3dPoint PointAtBearing(const MapPlane& map, const T3dPoint& point, double bearing, double distance) {
    return direct(map, point, bearing * kRad, distance);
}

T3dPoint ClimbPoint(const MapPlane& map, const T3dPoint& point, double angle, double current, double target,
                    double course) {
    // Equal altitudes give sign 0 and are refused as well. A 3 degree climb from 300 to 600 m
    // needs 300 / tan 3, about 5724 m along the course.
    if (std::fabs(angle) <= 0.1 || signOf(angle) != signOf(target - current)) return {};
    const double distance = std::fabs(std::fabs(target - current) / std::tan(angle * kRad));
    return PointAtBearing(map, point, course, distance);
}

T3dPoint DmeIntercept(const MapPlane& map, T3dArray& path, const T3dPoint& centre, double radius, double course) {
    if (path.empty() || centre.kind != kValidPointKind || roundHalfEven(radius) <= 100) return {};
    const auto planeCentre = toPlane(map, centre);
    if (!planeCentre) return {};
    T3dPoint circle = *planeCentre;
    circle.h = radius;
    const CrossingFinder crossings = [&](const T3dPoint& a, const T3dPoint& b, T3dArray& out) {
        return IntersectSegmentCircle(a, b, circle, out);
    };
    const auto residual = [&](const T3dPoint& p) { return GeodesicTo(map, centre, p).distance - radius; };
    return cutPath(map, path, course, crossings, residual, 0.001);
}

T3dPoint RadialIntercept(const MapPlane& map, T3dArray& path, const T3dPoint& navaid, double radial, double course) {
    if (path.empty() || navaid.kind != kValidPointKind) return {};
    const auto origin = toPlane(map, navaid);
    if (!origin) return {};
    const T3dPoint rayEnd = PolarPoint(*origin, 0, kSearchLength, radial * kRad, 0, 0);
    const CrossingFinder crossings = [&](const T3dPoint& a, const T3dPoint& b, T3dArray& out) {
        return IntersectSegments(a, b, *origin, rayEnd, out, 4) != 0;
    };
    const auto residual = [&](const T3dPoint& p) {
        return AngleDiff(GeodesicTo(map, navaid, p).azimuth, radial * kRad) / kRad;
    };
    return cutPath(map, path, course, crossings, residual, 0.000001);
}

T3dPoint LineIntersectPoint(const MapPlane& map, const T3dPoint& reference, const T3dPoint& a1, const T3dPoint& b1,
                            const T3dPoint& a2, const T3dPoint& b2) {
    const auto r = toPlane(map, reference), pa1 = toPlane(map, a1), pb1 = toPlane(map, b1), pa2 = toPlane(map, a2),
               pb2 = toPlane(map, b2);
    if (!r || !pa1 || !pb1 || !pa2 || !pb2) return {};
    T3dArray found;
    if (IntersectSegments(*pa1, *pb1, *pa2, *pb2, found, 4) == 0) return {};
    const auto guess = toGeo(map, NearestPoint(*r, found));
    if (!guess) return {};
    const double secondAzimuth = GeodesicTo(map, a2, b2).azimuth;
    // The distance of a point from the second line, signed by its side.
    const auto crossTrack = [&](const T3dPoint& p) {
        // A point 1000 m from a2 and 1 degree off the line gives about 17.5 m. The sign changes
        // across the line, so the residual passes through zero at the crossing.
        const Geodesic g = GeodesicTo(map, a2, p);
        return g.distance * std::sin(AngleDiff(g.azimuth, secondAzimuth));
    };
    return refineGuess(map, a1, GeodesicTo(map, a1, b1).azimuth, *guess, crossTrack, 0.0001);
}

T3dArray GeoListToPlane(const MapProjection& map, const T3dArray& list) {
    T3dArray out;
    out.reserve(list.size());
    for (const T3dPoint& p : list) {
        const auto plane = toPlane(map, p);
        // One failed point empties the whole result; a shorter list would shift the indexes
        // against the source.
        if (!plane) return {};
        out.push_back(*plane);
    }
    return out;
}

T3dPoint NearestPoint(const T3dPoint& reference, const T3dArray& list) {
    if (list.empty()) return {};
    const T3dPoint* best = &list.front();
    for (const T3dPoint& p : list)
        if (PointDistance(reference, p) < PointDistance(reference, *best)) best = &p;
    T3dPoint result = *best;
    result.kind = kValidPointKind;
    return result;
}
