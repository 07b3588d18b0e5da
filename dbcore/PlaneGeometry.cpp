/*
 * Computes distances, directions, intersections and arcs on plane points, with angles measured
 * from the x axis towards y. The intersection functions empty their output list first, while the
 * arc functions append to theirs. GeoArcPoints projects its points through a MapProjection, lets
 * ArcBetweenPoints build the arc and converts it back; ArcBetweenPoints works in radians and
 * passes ArcPoints degrees.
 */
#include "PlaneGeometry.h"

#include "uQveUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

// Degrees between arc points; ArcPoints takes 5 in place of 0 or a value above 120.
std::uint8_t ArcStep = 5;

namespace {

constexpr double kPi = std::numbers::pi;

bool between(double value, double end1, double end2) {
    return std::min(end1, end2) <= value && value <= std::max(end1, end2);
}

// Rounding the three numbers first absorbs calculation noise: with 2 decimals 5.004 still lies
// between 0 and 5.
bool betweenRounded(double value, double end1, double end2, int decimals) {
    return between(roundTo(value, decimals), roundTo(end1, decimals), roundTo(end2, decimals));
}

T3dPoint planePoint(double x, double y) {
    T3dPoint p;
    p.x = x;
    p.y = y;
    return p;
}

} // namespace

T3dPoint MakePoint(double x, double y, std::int32_t first, std::int32_t second) {
    T3dPoint p;
    p.kind = kValidPointKind;
    p.x = x;
    p.y = y;
    p.setIntegers(first, second);
    return p;
}

double PlaneDistance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

double PointDistance(const T3dPoint& a, const T3dPoint& b) { return PlaneDistance(a.x, a.y, b.x, b.y); }

double PointAzimuth(const T3dPoint& from, const T3dPoint& to) {
    const double a = std::atan2(to.y - from.y, to.x - from.x);
    // Folds -pi onto pi, so the direction of falling x has a single value.
    return a == -kPi ? kPi : a;
}

T3dPoint PolarPoint(const T3dPoint& origin, std::int32_t kind, double distance, double angle, std::int32_t first,
                    std::int32_t second) {
    T3dPoint p = MakePoint(origin.x + distance * std::cos(angle), origin.y + distance * std::sin(angle), first, second);
    p.kind = kind;
    return p;
}

// Mode 0 gives 0 up to but not including 360 (-90 becomes 270), mode 1 gives -180 to 180 (270
// becomes -90), and another mode gives 0.
double NormalizeAngle(int mode, double degrees) {
    const double r = std::fmod(degrees, 360.0);   // keeps the sign of the argument
    if (mode == 0) {
        if (degrees < 0) {
            const double up = r + 360;
            return up >= 360 ? 0 : up;   // -360 and -1e-15 are north, not 360
        }
        return degrees == 0 ? 0 : r;
    }
    if (mode == 1) {
        if (std::fabs(r) <= 180) return r;
        return r < -180 ? r + 360 : r - 360;
    }
    return 0;
}

// One turn is added or taken off, which is enough for two angles from the same full turn: 3 and -3
// differ by 6, which becomes about -0.28.
double AngleDiff(double a, double b) {
    const double d = a - b;
    if (std::fabs(d) <= kPi) return d;
    return d > 0 ? d - 2 * kPi : d + 2 * kPi;
}

// Projects the point and one 0.01 further along x and measures the line between them. The sign is
// reversed, so a meridian leaning towards positive y gives a negative angle.
std::optional<double> MeridianDirection(const MapProjection& map, const T3dPoint& point) {
    double x1 = point.x, y1 = point.y, h1 = point.h;
    double x2 = point.x + 0.01, y2 = point.y, h2 = point.h;
    if (!map.geoToPlane(x1, y1, h1) || !map.geoToPlane(x2, y2, h2)) return std::nullopt;
    return -std::atan2(y2 - y1, x2 - x1);
}

void InsertPoints(T3dArray& list, const T3dArray& points, int lastIndex, int position) {
    if (lastIndex < 0) return;
    // Never read past the points given, whatever index the caller names.
    const auto count = std::min<std::size_t>(std::size_t(lastIndex) + 1, points.size());
    // The points go behind the element at `position`: 0 in a list of three puts them before index
    // 1. A negative position means the front, the last index or beyond the end.
    auto where = list.end();
    if (position < 0) where = list.begin();
    else if (position != INT_MAX && std::size_t(position) + 1 < list.size()) where = list.begin() + position + 1;
    list.insert(where, points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count));
}

void ReversePoints(T3dArray& list) { std::reverse(list.begin(), list.end()); }

void SwapPoints(T3dArray& first, T3dArray& second) { first.swap(second); }

int AddIntUnless(TIntegerArray& list, std::int32_t value, std::int32_t skip) {
    if (value != skip) list.push_back(value);
    return static_cast<int>(list.size());
}

int AppendInts(TIntegerArray& list, const TIntegerArray& values) {
    list.insert(list.end(), values.begin(), values.end());
    return static_cast<int>(list.size());
}

int IndexOfInt(const TIntegerArray& list, std::int32_t value) {
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool PointInBox(const T3dPoint& corner1, const T3dPoint& corner2, const T3dPoint& point, int decimals) {
    return betweenRounded(point.x, corner1.x, corner2.x, decimals) &&
           betweenRounded(point.y, corner1.y, corner2.y, decimals);
}

namespace {

// Both segments at one constant x: the ends of each that lie within the other's span of y.
int overlapOnConstantX(const T3dPoint& a, const T3dPoint& b, const T3dPoint& c, const T3dPoint& d, T3dArray& out,
                       int n) {
    if (betweenRounded(b.y, c.y, d.y, n)) out.push_back(b);
    else if (betweenRounded(a.y, c.y, d.y, n)) out.push_back(a);
    if (betweenRounded(d.y, a.y, b.y, n)) out.push_back(d);
    else if (betweenRounded(c.y, a.y, b.y, n)) out.push_back(c);
    return out.size() == 1 ? 2 : out.size() == 2 ? 4 : 0;
}

// One segment at constant x (xConst): the other's line at that x.
int crossConstantX(double xConst, double k, double b, const T3dPoint& constEnd1, const T3dPoint& constEnd2,
                   const T3dPoint& otherEnd1, const T3dPoint& otherEnd2, T3dArray& out, int n) {
    const T3dPoint p = planePoint(roundTo(xConst, n), roundTo(k * xConst + b, n));
    if (!betweenRounded(p.y, constEnd1.y, constEnd2.y, n) || !betweenRounded(p.x, otherEnd1.x, otherEnd2.x, n))
        return 0;
    out.push_back(p);
    return 1;
}

} // namespace

// The result tells the kind of contact: 0 none, 1 a crossing, 2 or 4 an overlap with one or two
// points found, 3 or 5 one or both ends of a-b shared with c-d. Shared ends are tested first, so
// an overlap that has one is reported as 3.
int IntersectSegments(const T3dPoint& a, const T3dPoint& b, const T3dPoint& c, const T3dPoint& d, T3dArray& out,
                      int decimals) {
    const int n = decimals;
    const double tolerance = std::pow(10.0, -(n + 1));
    out.clear();
    if ((a.x == b.x && a.y == b.y) || (c.x == d.x && c.y == d.y)) return 0;

    for (const T3dPoint* end : {&a, &b})
        if (PointDistance(*end, c) < tolerance || PointDistance(*end, d) < tolerance) out.push_back(*end);
    if (!out.empty()) return out.size() == 1 ? 3 : 5;

    // Rounded, so a segment whose x differs by mere noise counts as constant instead of getting a
    // huge slope.
    const double dx1 = roundTo(b.x - a.x, n), dy1 = roundTo(b.y - a.y, n);
    const double dx2 = roundTo(d.x - c.x, n), dy2 = roundTo(d.y - c.y, n);
    if (dx1 != 0 && dx2 == 0) {
        const double k1 = dy1 / dx1;
        return crossConstantX(c.x, k1, a.y - k1 * a.x, c, d, a, b, out, n);
    }
    if (dx1 == 0 && dx2 != 0) {
        const double k2 = dy2 / dx2;
        return crossConstantX(a.x, k2, c.y - k2 * c.x, a, b, c, d, out, n);
    }
    if (dx1 == 0 && dx2 == 0) return a.x == c.x ? overlapOnConstantX(a, b, c, d, out, n) : 0;

    const double k1 = dy1 / dx1, b1 = a.y - k1 * a.x;
    const double k2 = dy2 / dx2, b2 = c.y - k2 * c.x;
    if (roundTo(k1, n) == roundTo(k2, n)) {
        if (roundTo(b1, n) != roundTo(b2, n)) return 0;   // parallel
        // Both lie on one line, and ends inside the other segment bound the overlap. For x from 0
        // to 10 and from 5 to 15 at y = 0 these are 10 and 5, so the result is 4.
        for (const T3dPoint* p : {&a, &b})
            if (PointInBox(c, d, *p, n)) out.push_back(*p);
        for (const T3dPoint* p : {&c, &d})
            if (PointInBox(a, b, *p, n)) out.push_back(*p);
        if (out.size() == 1 || out.size() == 2) return int(out.size()) * 2;
        out.clear();
        return 0;
    }
    // The rounded slopes differ here, so the divisor is not zero. The lines y = x and y = 4 - x
    // give 4 / 2, the point (2, 2).
    const double x = (b2 - b1) / (k1 - k2);
    const T3dPoint crossing = planePoint(x, k1 * x + b1);
    if (PointInBox(a, b, crossing, n) && PointInBox(c, d, crossing, n)) {
        out.push_back(crossing);
        return 1;
    }
    return 0;
}

namespace {

// Roots of x^2 l + x m + q = 0 in order (+root first); nothing for a negative discriminant.
bool quadraticRoots(double l, double m, double q, double& first, double& second) {
    const double disc = m * m - 4 * l * q;
    // A zero discriminant passes and gives two equal roots, which the caller reports once.
    if (disc < 0 || l == 0) return false;
    first = (-m + std::sqrt(disc)) / (2 * l);
    second = (-m - std::sqrt(disc)) / (2 * l);
    return true;
}

} // namespace

// The radius comes in circle.h. The segment's line is put into the circle's equation and roots
// outside the segment are dropped, so a segment wholly inside the circle yields false.
bool IntersectSegmentCircle(const T3dPoint& a, const T3dPoint& b, const T3dPoint& circle, T3dArray& out) {
    out.clear();
    const double cx = circle.x, cy = circle.y, r = circle.h;
    double first = 0, second = 0;
    if (a.x == b.x) {
        const double dx = a.x - cx;
        if (!quadraticRoots(1, -2 * cy, cy * cy + dx * dx - r * r, first, second)) return false;
        if (between(first, a.y, b.y)) out.push_back(planePoint(a.x, first));
        if (second != first && between(second, a.y, b.y)) out.push_back(planePoint(a.x, second));
        return !out.empty();
    }
    const double k = (b.y - a.y) / (b.x - a.x), m = a.y - k * a.x;
    if (!quadraticRoots(k * k + 1, 2 * k * (m - cy) - 2 * cx, cx * cx + (m - cy) * (m - cy) - r * r, first, second))
        return false;
    if (between(first, a.x, b.x)) out.push_back(planePoint(first, m + k * first));
    if (second != first && between(second, a.x, b.x)) out.push_back(planePoint(second, m + k * second));
    return !out.empty();
}

// A positive radius runs through growing angles, a negative one through falling angles, and 0 adds
// the centre alone.
void ArcPoints(const T3dPoint& centre, T3dArray& list, double radius, double startDeg, double endDeg) {
    const double step = (ArcStep == 0 || ArcStep > 120) ? 5 : ArcStep;
    const double distance = std::fabs(radius);
    const auto at = [&](double deg) {
        const double a = deg * kPi / 180;
        return planePoint(centre.x + distance * std::cos(a), centre.y + distance * std::sin(a));
    };
    if (!std::isfinite(startDeg) || !std::isfinite(endDeg)) return;   // no direction to draw to
    if (radius > 0) {
        // Carries the arc past 360: 350 to 10 becomes 350 to 370, in steps of 5 the angles 350,
        // 355, 360, 365 and 370.
        if (endDeg < startDeg) endDeg += 360;
        // Angles by count of steps, not by summing, so no step drifts past the end.
        for (long k = 0; startDeg + double(k) * step <= endDeg; ++k) list.push_back(at(startDeg + double(k) * step));
    } else if (radius < 0) {
        if (startDeg < endDeg) startDeg += 360;
        for (long k = 0; startDeg - double(k) * step >= endDeg; ++k) list.push_back(at(startDeg - double(k) * step));
    }
    // Ends an arc that is no whole number of steps: 0 to 12 gives 0, 5, 10 and then 12. After
    // whole steps the end point is there twice.
    list.push_back(at(endDeg));
}

void ArcBetweenPoints(const T3dPoint& start, const T3dPoint& centre, T3dArray& list, double arcAngle, double radius) {
    list.push_back(start);
    if (radius == 0) return;
    const double az = PointAzimuth(centre, start);
    const double end = radius < 0 ? az - std::fabs(arcAngle) : az + std::fabs(arcAngle);
    // ArcPoints corrects by one turn at most, so both angles are first brought below 360: an
    // azimuth of 350 plus 20 becomes 10, which ArcPoints raises to 370 again.
    ArcPoints(centre, list, radius, NormalizeAngle(0, az * 180 / kPi), NormalizeAngle(0, end * 180 / kPi));
}

bool GeoArcPoints(const MapProjection& map, const T3dPoint& start, const T3dPoint& centre, double arcAngle,
                  double radius, T3dArray& list) {
    T3dPoint planeStart = start, planeCentre = centre;
    if (!map.geoToPlane(planeStart.x, planeStart.y, planeStart.h) ||
        !map.geoToPlane(planeCentre.x, planeCentre.y, planeCentre.h))
        return false;
    // The direction comes from the sign of arcAngle; the sign of radius is ignored, and an angle
    // of 0 leaves just the start point.
    const double signedRadius = arcAngle > 0 ? std::fabs(radius) : arcAngle < 0 ? -std::fabs(radius) : 0;
    // Collected apart, so a failed conversion leaves `list` unchanged.
    T3dArray arc;
    ArcBetweenPoints(planeStart, planeCentre, arc, std::fabs(arcAngle), signedRadius);
    for (T3dPoint& p : arc)
        if (!map.planeToGeo(p.x, p.y)) return false;
    list.insert(list.end(), arc.begin(), arc.end());
    return true;
}
