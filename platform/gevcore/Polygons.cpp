// Plane polygon work through GEOS.
#include "Polygons.h"

#include "gevcore.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace gev {
namespace {

// Points closer than this are the same point; well below any map's drawing precision.
constexpr double kSamePointM = 1e-6;

// One context, made on first use, serves all calls. It has no message handlers, so failures show
// only in the values the calls return.
GEOSContextHandle_t geos() {
    static const struct Context {
        GEOSContextHandle_t handle = GEOS_init_r();
        ~Context() { GEOS_finish_r(handle); }
    } context;
    return context.handle;
}

struct GeometryFree {
    void operator()(GEOSGeometry* g) const noexcept { GEOSGeom_destroy_r(geos(), g); }
};
using Geometry = std::unique_ptr<GEOSGeometry, GeometryFree>;

// Takes ownership of a new geometry; GEOS reports a failure as null, which becomes a MapError
// here.
Geometry checked(GEOSGeometry* g) {
    if (!g) throw MapError("the polygon library refused the geometry");
    return Geometry(g);
}

// Needs at least one point, which callers ensure by their size tests. The caller passes the
// sequence on to a geometry, which then owns it.
GEOSCoordSequence* sequenceOf(const Contour& points, bool close) {
    // The comparison is exact because GEOS accepts a ring only when its last point equals its
    // first.
    const bool addClose = close && !(points.front().x == points.back().x && points.front().y == points.back().y);
    const unsigned n = unsigned(points.size() + (addClose ? 1 : 0));
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos(), n, 2);
    for (unsigned i = 0; i < n; ++i) {
        // The index past the last point repeats the first: four corners of an open square give
        // five coordinates.
        const auto& p = points[i < points.size() ? i : 0];
        GEOSCoordSeq_setXY_r(geos(), seq, i, p.x, p.y);
    }
    return seq;
}

Geometry ringPolygon(const Contour& contour) {
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(geos(), sequenceOf(contour, true));
    // A contour that crosses itself would make the later set operations fail, so it is repaired
    // first. The result may have several parts, lines among them.
    return checked(GEOSMakeValid_r(geos(), checked(GEOSGeom_createPolygon_r(geos(), shell, nullptr, 0)).get()));
}

bool boundsRegion(const Contour& c) { return c.size() >= 3; }

// The even-odd region of the chosen contours; null when none bounds a region.
Geometry region(const ObjectData& data, int contour) {
    // Contour 0 stands for all contours together, a higher number for that contour alone.
    if (contour < 0 || contour >= int(data.contours.size())) throw MapError("no such contour");
    Geometry result;
    for (int i = 0; i < int(data.contours.size()); ++i) {
        if ((contour > 0 && i != contour) || !boundsRegion(data.contours[i])) continue;
        Geometry ring = ringPolygon(data.contours[i]);
        // Symmetric difference gives the even-odd rule: a contour inside the main one cuts a hole,
        // and one inside that hole adds an island.
        result = result ? checked(GEOSSymDifference_r(geos(), result.get(), ring.get())) : std::move(ring);
    }
    return result;
}

// GEOS takes over the parts but not the array, so the vector may go afterwards. No parts make an
// empty collection, which callers test with isEmpty.
Geometry collection(std::vector<GEOSGeometry*> parts, int type) {
    return checked(GEOSGeom_createCollection_r(geos(), type, parts.data(), unsigned(parts.size())));
}

// Lines of an object: its contours as lines (area contours closed), or its points.
Geometry linework(const ObjectData& data) {
    const bool area = data.local == Local::Area;
    std::vector<GEOSGeometry*> parts;
    for (const auto& c : data.contours)
        if (c.size() >= 2) parts.push_back(GEOSGeom_createLineString_r(geos(), sequenceOf(c, area)));
    return collection(parts, GEOS_MULTILINESTRING);
}

Geometry points(const ObjectData& data) {
    std::vector<GEOSGeometry*> parts;
    for (const auto& c : data.contours)
        for (const auto& p : c) parts.push_back(GEOSGeom_createPointFromXY_r(geos(), p.x, p.y));
    return collection(parts, GEOS_MULTIPOINT);
}

// What an object covers: the region of an area, the lines of a line, the points of a point.
Geometry cover(const ObjectData& data) {
    if (data.local == Local::Area) {
        // An area whose contours all have fewer than three points bounds nothing and is treated
        // below as lines or points.
        if (auto r = region(data, 0)) return r;
    }
    if (data.local == Local::Point) return points(data);
    const bool hasLine = std::any_of(data.contours.begin(), data.contours.end(), [](const Contour& c) { return c.size() >= 2; });
    return hasLine ? linework(data) : points(data);
}

bool isEmpty(const GEOSGeometry* g) { return GEOSisEmpty_r(geos(), g) == 1; }

double distance(const GEOSGeometry* a, const GEOSGeometry* b) {
    double d = 0;
    // A return of 0 means failure; the distance itself comes back through d.
    if (!GEOSDistance_r(geos(), a, b, &d)) throw MapError("the polygon library failed to measure");
    return d;
}

// The 8 is the number of segments in a quarter circle, so rounded corners are approximate. A
// negative width shrinks the region.
Geometry buffered(const GEOSGeometry* g, double width) { return checked(GEOSBuffer_r(geos(), g, width, 8)); }

// Which parts of `object` lie inside and outside the region, with `tolerance` around its border.
struct Split {
    bool inside, outside, touches;
};
// What lies beyond the grown region is outside, what reaches into the shrunk one is inside, and
// the band between counts as neither. For a square from 0 to 100 with tolerance 1, a line from 50
// to 100.5 is inside and touches, but is not outside. A region no wider than twice the tolerance
// shrinks to nothing, so nothing is inside it.
Split split(const GEOSGeometry* reg, const GEOSGeometry* object, double tolerance) {
    const Geometry border = checked(GEOSBoundary_r(geos(), reg));
    const Geometry grown = buffered(reg, tolerance), shrunk = buffered(reg, -tolerance);
    const Geometry out = checked(GEOSDifference_r(geos(), object, grown.get()));
    const Geometry in = checked(GEOSIntersection_r(geos(), object, shrunk.get()));
    return {!isEmpty(in.get()), !isEmpty(out.get()), distance(object, border.get()) <= tolerance};
}

void appendCoordinates(const GEOSGeometry* g, std::vector<PlaneXY>& out) {
    const int type = GEOSGeomTypeId_r(geos(), g);
    if (type == GEOS_POINT) {
        double x = 0, y = 0;
        GEOSGeomGetX_r(geos(), g, &x);
        GEOSGeomGetY_r(geos(), g, &y);
        out.push_back({x, y});
    } else if (type == GEOS_LINESTRING) {
        // Where the lines run together, their meeting is where the common stretch begins and ends.
        const Geometry start(GEOSGeomGetStartPoint_r(geos(), g)), end(GEOSGeomGetEndPoint_r(geos(), g));
        // The end points are new geometries that have to be freed, hence the owners above.
        if (start) appendCoordinates(start.get(), out);
        if (end) appendCoordinates(end.get(), out);
    } else {
        // Members still belong to their collection, so they are passed on without an owner.
        for (int i = 0; i < GEOSGetNumGeometries_r(geos(), g); ++i) appendCoordinates(GEOSGetGeometryN_r(geos(), g, i), out);
    }
}

// The ring keeps its closing point, so a square returns five points. Heights are 0, since only x
// and y went into GEOS.
Contour contourOf(const GEOSGeometry* ring) {
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(geos(), ring);
    unsigned n = 0;
    GEOSCoordSeq_getSize_r(geos(), seq, &n);
    Contour c;
    for (unsigned i = 0; i < n; ++i) {
        double x = 0, y = 0;
        GEOSCoordSeq_getXY_r(geos(), seq, i, &x, &y);
        c.push_back({x, y, 0});
    }
    return c;
}

} // namespace

int pointInside(const ObjectData& area, int contour, PlaneXY point) {
    const Geometry reg = region(area, contour);
    if (!reg) return 0;
    const Geometry p = checked(GEOSGeom_createPointFromXY_r(geos(), point.x, point.y));
    const Geometry border = checked(GEOSBoundary_r(geos(), reg.get()));
    // The border is tested before containment, so a point within the tolerance counts as on it
    // from either side.
    if (distance(p.get(), border.get()) <= kSamePointM) {
        // A vertex lies on the border as well and has to be tried first. Crossings added by the
        // repair are not vertices of the object and answer as border.
        for (const auto& c : area.contours)
            for (const auto& v : c)
                if (std::hypot(v.x - point.x, v.y - point.y) <= kSamePointM) return kPointOnVertex;
        return kPointOnBorder;
    }
    return GEOSContains_r(geos(), reg.get(), p.get()) == 1 ? kPointInside : kPointOutside;
}

int lineOverlap(const ObjectData& area, int contour, const ObjectData& line, double tolerance) {
    const Geometry reg = region(area, contour);
    if (!reg) return 0;
    const Geometry lines = linework(line);
    if (isEmpty(lines.get())) return 0;
    // Raising the tolerance to kSamePointM keeps a band around the border even when the caller
    // passes zero.
    const Split s = split(reg.get(), lines.get(), std::max(tolerance, kSamePointM));
    // Neither inside nor outside means the whole line runs within the band around the border.
    if (!s.inside && !s.outside) return kLineAlongBorder;
    if (!s.outside) return s.touches ? kLineInsideTouching : kLineInside;
    if (!s.inside) return s.touches ? kLineTouchesOutside : kLineOutside;
    return kLineCrosses;
}

int objectInside(const ObjectData& area, const ObjectData& object) {
    const Geometry reg = region(area, 0);
    if (!reg) return 0;
    const Geometry g = cover(object);
    if (isEmpty(g.get())) return 0;
    const Split s = split(reg.get(), g.get(), kSamePointM);
    // This test comes first, so an area equal to the region counts as inside and touching, not as
    // enclosing.
    if (!s.outside) return s.touches ? kObjectInsideTouching : kObjectInside;
    // An object that only touches the region from outside ends here too.
    if (!s.inside) return kObjectOutside;
    if (object.local == Local::Area) {
        // For a region from 0 to 10, an object from -5 to 15 leaves nothing over and encloses it;
        // one from 5 to 15 leaves half and overlaps. Growing the object slightly keeps rounding
        // along shared borders from leaving slivers.
        const Geometry rest = checked(GEOSDifference_r(geos(), reg.get(), buffered(g.get(), kSamePointM).get()));
        if (isEmpty(rest.get())) return kObjectEncloses;
    }
    return kObjectOverlaps;
}

std::vector<Contour> regionUnion(const ObjectData& first, const ObjectData& second) {
    Geometry a = region(first, 0), b = region(second, 0);
    if (!a && !b) return {};
    // When only one object bounds a region, that region is the result.
    const Geometry u = a && b ? checked(GEOSUnion_r(geos(), a.get(), b.get())) : std::move(a ? a : b);
    std::vector<Contour> contours;
    for (int i = 0; i < GEOSGetNumGeometries_r(geos(), u.get()); ++i) {
        const GEOSGeometry* polygon = GEOSGetGeometryN_r(geos(), u.get(), i);
        // Lines left over from the repair bound nothing and are skipped.
        if (GEOSGeomTypeId_r(geos(), polygon) != GEOS_POLYGON) continue;
        // The outer ring comes first, then its holes. The rings belong to the union, so their
        // points are copied out.
        contours.push_back(contourOf(GEOSGetExteriorRing_r(geos(), polygon)));
        for (int h = 0; h < GEOSGetNumInteriorRings_r(geos(), polygon); ++h)
            contours.push_back(contourOf(GEOSGetInteriorRingN_r(geos(), polygon, h)));
    }
    return contours;
}

std::vector<PlaneXY> crossPoints(const ObjectData& first, const ObjectData& second) {
    const Geometry a = linework(first), b = linework(second);
    if (isEmpty(a.get()) || isEmpty(b.get())) return {};
    const Geometry meet = checked(GEOSIntersection_r(geos(), a.get(), b.get()));
    std::vector<PlaneXY> found;
    // A stretch shared from 20 to 30 along the first object gives two points, its start and its
    // end.
    appendCoordinates(meet.get(), found);
    std::vector<std::pair<double, PlaneXY>> ordered;
    for (const auto& p : found) {
        const Geometry point = checked(GEOSGeom_createPointFromXY_r(geos(), p.x, p.y));
        // The sort key is the distance along the first object's lines, so the points come out in
        // the order in which that object meets the second.
        ordered.push_back({GEOSProject_r(geos(), a.get(), point.get()), p});
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    // Sorting puts repeats of one meeting side by side, so comparing with the last kept point is
    // enough to drop them.
    std::vector<PlaneXY> result;
    for (const auto& [along, p] : ordered)
        if (result.empty() || std::hypot(result.back().x - p.x, result.back().y - p.y) > kSamePointM) result.push_back(p);
    return result;
}

std::vector<int> contourSigns(const ObjectData& area) {
    std::vector<int> signs(area.contours.size(), 0);
    // Rings keep the index of their contour; one that bounds nothing stays null and its sign stays
    // 0.
    std::vector<Geometry> rings(area.contours.size());
    for (std::size_t i = 0; i < area.contours.size(); ++i)
        if (boundsRegion(area.contours[i])) rings[i] = ringPolygon(area.contours[i]);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        if (!rings[i]) continue;
        int around = 0;
        for (std::size_t j = 0; j < rings.size(); ++j)
            if (j != i && rings[j] && GEOSCovers_r(geos(), rings[j].get(), rings[i].get()) == 1) ++around;
        // An outer contour lies in none and gets 1, a hole in it lies in one and gets -1, an
        // island in that hole lies in two and gets 1 again.
        signs[i] = around % 2 == 0 ? 1 : -1;
    }
    return signs;
}

} // namespace gev
