// Exports: objects, their metric, semantics and texts.
#include "Exports.h"
#include "Polygons.h"
#include "gevcore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace gev;

namespace {

// Guards the values that newCursor and mapClearObject store as metricKind.
bool validKind(long kind) { return kind == kMetricDouble2D || kind == kMetricDouble3D || kind == kMetricPlain; }

// Makes an object in memory that is bound to a map and site but not yet written there;
// mapCommitObject does that. A non-zero text marks it as a text at once, otherwise
// mapRegisterObject supplies the local.
void* newCursor(const std::shared_ptr<Document>& doc, const std::shared_ptr<Site>& site, long kind, long text) {
    if (!validKind(kind)) throw MapError("unknown metric kind " + std::to_string(kind));
    auto cursor = std::make_shared<ObjectCursor>();
    cursor->doc = doc;
    cursor->site = site;
    ObjectData& data = cursor->edit();
    data.metricKind = std::int32_t(kind);
    if (text) data.local = Local::Text;
    return Registry::instance().add(cursor);
}

// Data is ObjectData or const ObjectData: the contour, point or semantic comes back alike.
template <class Data> auto& contourOf(Data& data, long subject) {
    // Contours count from 0, unlike points and semantics, which count from 1. The negative test
    // comes before the cast, since -1 as size_t would be a huge index.
    if (subject < 0 || subject >= long(data.contours.size())) throw MapError("no contour " + std::to_string(subject));
    return data.contours[std::size_t(subject)];
}

// Point 1 is element 0. The contour is checked first, so a wrong subject is reported before a
// wrong point number.
template <class Data> auto& pointOf(Data& data, long number, long subject) {
    auto& c = contourOf(data, subject);
    if (number < 1 || number > long(c.size())) throw MapError("no point " + std::to_string(number));
    return c[std::size_t(number - 1)];
}

// Appending to the contour after the last one opens it.
long appendPoint(ObjectData& data, long subject, PlanePoint p) {
    // With two contours, subject 2 opens a third, while subject 3 would leave a gap and is refused
    // by contourOf. The result is the new point count, which is also the number of the added
    // point.
    if (subject == long(data.contours.size())) data.contours.emplace_back();
    Contour& c = contourOf(data, subject);
    c.push_back(p);
    return long(c.size());
}

// The number is the place in the whole list, whatever the code; semanticWithCode counts within one
// code instead.
template <class Data> auto& semanticOf(Data& data, long number) {
    if (number < 1 || number > long(data.semantics.size())) throw MapError("no semantic " + std::to_string(number));
    return data.semantics[std::size_t(number - 1)];
}

// The number-th semantic of that code (from 1), null when there are fewer.
const Semantic* semanticWithCode(const ObjectData& data, long code, long number) {
    long seen = 0;
    // A code may occur more than once. With codes 5, 7, 5, asking for code 5 and number 2 gives
    // the third entry. The count rises on a matching code alone, and a number below 1 matches
    // nothing.
    for (const auto& s : data.semantics)
        if (s.code == code && ++seen == number) return &s;
    return nullptr;
}

// Adds without looking for an equal code, so duplicates are kept. The result is the new amount,
// which is also the number of the added semantic.
long appendSemantic(void* obj, Semantic s) {
    auto& data = cursorOf(obj).edit();
    data.semantics.push_back(std::move(s));
    return long(data.semantics.size());
}

// Keeps the order of the points, which the geodesic length and area depend on. Heights are
// dropped.
std::vector<GeoPoint> geoPoints(const Projection& p, const Contour& c) {
    std::vector<GeoPoint> points;
    points.reserve(c.size());
    for (const auto& point : c) points.push_back(planeToGeo(p, {point.x, point.y}));
    return points;
}

// Shifts the contours in the plane and leaves the heights as they are.
void moveAll(ObjectData& data, double dx, double dy) {
    for (auto& c : data.contours)
        for (auto& p : c) {
            p.x += dx;
            p.y += dy;
        }
}

// Plane coordinates of one map's plane taken into another's, through the ellipsoid.
void carryOver(ObjectData& data, const Document& from, const Document& to) {
    // With equal projections the coordinates stay bit for bit the same, free of the rounding of a
    // trip through the ellipsoid.
    if (from.projection == to.projection) return;
    for (auto& c : data.contours)
        for (auto& p : c) {
            // Both coordinates are computed before either is stored, because the conversion needs
            // the old pair. The height is not converted.
            const PlaneXY xy = geoToPlane(to.projection, planeToGeo(from.projection, {p.x, p.y}));
            p.x = xy.x;
            p.y = xy.y;
        }
}

// The map and site an object writes to; a site open for reading only refuses.
struct WriteTarget {
    // Holds shared ownership, so the map and site stay alive until the write is done.
    std::shared_ptr<Document> doc;
    std::shared_ptr<Site> site;
};
// Called by commit and delete before they change anything. Editing an object of a read-only site
// is therefore possible in memory, and the refusal comes when it is written or deleted.
WriteTarget writeTarget(const ObjectCursor& cursor) {
    WriteTarget target{documentOf(cursor), siteOf(cursor)};
    if (target.site->readOnly) throw MapError("the site is open for reading only");
    return target;
}

} // namespace

extern "C" {

HOBJ mapCreateSiteObject(HMAP map, HSITE site, long kind, long text) {
    return guarded<HOBJ>(nullptr, [&] {
        std::shared_ptr<Document> doc;
        // siteOf also hands back the document that owns the site, so the cursor gets a matching
        // pair.
        auto s = siteOf(map, site, &doc);
        return newCursor(doc, s, kind, text);
    });
}

HOBJ mapCreateObject(HMAP map, long sheet, long kind, long text) {
    return guarded<HOBJ>(nullptr, [&] {
        if (sheet != 1) throw MapError("a map has the one sheet 1");
        std::shared_ptr<Document> doc;
        auto s = siteOfAny(map, &doc);
        return newCursor(doc, s, kind, text);
    });
}

// Drops the handle and its uncommitted edits. An object already committed stays on its site;
// mapDeleteObject is what takes it off.
void mapFreeObject(HOBJ obj) {
    guardedVoid([&] {
        cursorOf(obj);
        Registry::instance().remove(obj);
    });
}

long mapClearObject(HOBJ obj, long sheet, long kind) {
    return guarded(0L, [&] {
        auto& cursor = cursorOf(obj);
        if (sheet != 1) throw MapError("a map has the one sheet 1");
        if (!validKind(kind)) throw MapError("unknown metric kind " + std::to_string(kind));
        auto cleared = makeObjectData();
        cleared->metricKind = std::int32_t(kind);
        // Replaces the data as a whole, so codes, semantics and text go along with the contours.
        // Map and site stay the same.
        cursor.take(std::move(cleared));
        // Cuts the tie to the stored object: the next commit inserts a new one instead of
        // overwriting the old.
        cursor.key = 0;
        return 1L;
    });
}

long mapRegisterObject(HOBJ obj, long excode, long local) {
    return guarded(0L, [&] {
        auto& cursor = cursorOf(obj);
        const auto l = localFromInt(local);
        // Checked before edit(), so an unknown local leaves the object's code and local unchanged.
        if (!l) throw MapError("unknown local " + std::to_string(local));
        ObjectData& data = cursor.edit();
        data.excode = int(excode);
        data.local = l;
        return 1L;
    });
}

// Writes the object to its site and returns its key. Other calls change the cursor in memory, so
// their edits reach the site through here.
long mapCommitObject(HOBJ obj) {
    return guarded(0L, [&] {
        auto& cursor = cursorOf(obj);
        const WriteTarget target = writeTarget(cursor);
        if (!cursor.data().local) throw MapError("the object is not registered (no code and local)");
        // Key 0 marks an object that is not on the site. The first commit inserts it and remembers
        // the key it was given, so a second commit of the same handle replaces that entry rather
        // than adding another.
        if (cursor.key == 0) cursor.key = target.site->insert(cursor.shared());
        else target.site->replace(cursor.key, cursor.shared());
        // Raised after the write, so a failed commit does not count as a change of the map.
        ++target.doc->version;
        return long(cursor.key);
    });
}

long mapObjectKey(HOBJ obj) {
    return guarded(0L, [&] { return long(cursorOf(obj).key); });
}

HSITE mapGetObjectSiteIdent(HMAP map, HOBJ obj) {
    return guarded<HSITE>(nullptr, [&]() -> HSITE {
        const ObjectCursor& cursor = cursorOf(obj);
        auto doc = documentOf(map);
        if (documentOf(cursor) != doc) throw MapError("the object is not of this map");
        auto site = siteOf(cursor);
        // The first site of a map goes by the map's own handle; further sites have handles of
        // their own.
        return site == doc->sites.front() ? map : site->handle;
    });
}

long mapObjectExcode(HOBJ obj) {
    return guarded(0L, [&] { return long(cursorOf(obj).data().excode); });
}

// An object without a local gives -1, as it does before mapRegisterObject when it was not created
// as a text.
long mapObjectLocal(HOBJ obj) {
    return guarded(-1L, [&] {
        const auto& local = cursorOf(obj).data().local;
        return local ? long(*local) : -1L;
    });
}

long mapSeekSiteObject(HMAP map, HSITE site, HOBJ obj, long key) {
    return guarded(0L, [&] {
        std::shared_ptr<Document> doc;
        auto s = siteOf(map, site, &doc);
        auto& cursor = cursorOf(obj);
        auto data = s->shared(int(key));
        // An absent key is an ordinary answer: the error text is set, 0 is returned and the cursor
        // keeps the object it had.
        if (!data) {
            setLastError("no object of key " + std::to_string(key));
            return 0L;
        }
        // Map, site, key and data change together, so that a later commit or delete acts on the
        // site the object was read from, even if the handle was created for another map.
        cursor.doc = doc;
        cursor.site = s;
        cursor.key = int(key);
        cursor.take(std::move(data));
        return 1L;
    });
}

long mapDeleteObject(HOBJ obj) {
    return guarded(0L, [&] {
        auto& cursor = cursorOf(obj);
        const WriteTarget target = writeTarget(cursor);
        // Key 0 is tested first, so erase is not called for an object that was never stored.
        if (cursor.key == 0 || !target.site->erase(cursor.key)) throw MapError("the object is not on the site");
        // The data stays in the cursor, so committing after a deletion stores the object again as
        // a new one.
        cursor.key = 0;
        ++target.doc->version;
        return 1L;
    });
}

// Copies the whole cursor, including map, site and key. Target and source then stand for the same
// stored object, and committing either one replaces it; mapCopyObjectAsNew is the call for an
// independent copy.
long mapReadCopyObject(HOBJ target, HOBJ source) {
    return guarded(0L, [&] {
        const ObjectCursor from = cursorOf(source);
        cursorOf(target) = from;
        return 1L;
    });
}

// The target keeps its own map and site and receives a separate copy of the data, converted to its
// projection. Key 0 makes the next commit insert it.
long mapCopyObjectAsNew(HOBJ target, HOBJ source) {
    return guarded(0L, [&] {
        const ObjectCursor& from = cursorOf(source);
        // A copy is needed because carryOver rewrites the points in place, and the source must
        // keep its own.
        auto data = makeObjectData(from.data());
        auto& to = cursorOf(target);
        carryOver(*data, *documentOf(from), *documentOf(to));
        to.take(std::move(data));
        to.key = 0;
        return 1L;
    });
}

// Like mapCopyObjectAsNew, but makes a new handle for the copy, bound to the given site. The
// caller releases it with mapFreeObject.
HOBJ mapCreateCopyObjectAsNew(HSITE site, HOBJ source) {
    return guarded<HOBJ>(nullptr, [&] {
        const ObjectCursor& from = cursorOf(source);
        std::shared_ptr<Document> doc;
        auto s = siteOfAny(site, &doc);
        auto copy = std::make_shared<ObjectCursor>();
        copy->doc = doc;
        copy->site = s;
        auto data = makeObjectData(from.data());
        carryOver(*data, *documentOf(from), *doc);
        copy->take(std::move(data));
        return Registry::instance().add(copy);
    });
}

long mapChangeObjectMap(HOBJ obj, HMAP map, HSITE site) {
    return guarded(0L, [&] {
        auto& cursor = cursorOf(obj);
        // The old map is taken before the cursor is rebound, since its projection is needed to
        // read the present coordinates.
        auto from = documentOf(cursor);
        std::shared_ptr<Document> doc;
        auto s = siteOf(map, site, &doc);
        carryOver(cursor.edit(), *from, *doc);
        cursor.doc = doc;
        cursor.site = s;
        // The object on the former site is not deleted; the next commit adds a second one on the
        // new site.
        cursor.key = 0;
        return 1L;
    });
}

long mapRelocateObject(HMAP map, HOBJ obj, const DOUBLEPOINT* shift, long place) {
    return guarded(0L, [&] {
        auto& cursor = cursorOf(obj);
        // The shift is in metres of the object's own plane, so the map handle must name that same
        // map.
        if (documentOfAny(map) != documentOf(cursor)) throw MapError("the object belongs to another map");
        if (place != 3) throw MapError("only a shift in plane metres (place 3) is supported");
        const DOUBLEPOINT& d = required(shift, "shift");
        moveAll(cursor.edit(), d.X, d.Y);
        return 1L;
    });
}

// The same shift as mapRelocateObject, without a map handle or place to check.
long mapRelocateObjectPlane(HOBJ obj, const DOUBLEPOINT* shift) {
    return guarded(0L, [&] {
        const DOUBLEPOINT& d = required(shift, "shift");
        moveAll(cursorOf(obj).edit(), d.X, d.Y);
        return 1L;
    });
}

// Turns the points about the centre by an angle in radians. As x is north and y east, a positive
// angle turns clockwise on the map: about (0, 0), a quarter turn takes (10, 0) in the north to (0,
// 10) in the east.
long mapRotateObject(HOBJ obj, const DOUBLEPOINT* centre, const double* angle) {
    return guarded(0L, [&] {
        auto& data = cursorOf(obj).edit();
        const DOUBLEPOINT& c = required(centre, "centre");
        const double a = required(angle, "angle"), cosA = std::cos(a), sinA = std::sin(a);
        for (auto& contour : data.contours)
            for (auto& p : contour) {
                // Both offsets are taken before p.x is overwritten, since the new y depends on the
                // old x as well.
                const double dx = p.x - c.X, dy = p.y - c.Y;
                p.x = c.X + dx * cosA - dy * sinA;
                p.y = c.Y + dx * sinA + dy * cosA;
            }
        return 1L;
    });
}

long mapObjectDirect(HOBJ obj, long subject) {
    return guarded(0L, [&] {
        const Contour& c = contourOf(cursorOf(obj).data(), subject);
        // Twice the signed area with east as the first and north as the second axis.
        double twiceArea = 0;
        // The remainder joins the last point to the first, so an open ring is closed here; a
        // repeated end point adds zero. For (0,0), (0,10), (10,10), (10,0) the terms are 0, 100,
        // 100, 0: the sum of 200 is positive, hence counterclockwise.
        for (std::size_t i = 0; i < c.size(); ++i) {
            const auto& p = c[i];
            const auto& q = c[(i + 1) % c.size()];
            twiceArea += p.y * q.x - q.y * p.x;
        }
        // Fewer than three points, or a sum of exactly zero as for points on a line through the
        // origin, have no direction.
        if (c.size() < 3 || twiceArea == 0) return long(kDirectUnknown);
        return long(twiceArea > 0 ? kDirectCounterClockwise : kDirectClockwise);
    });
}

long mapChangeObjectDirect(HOBJ obj, long subject) {
    return guarded(0L, [&] {
        Contour& c = contourOf(cursorOf(obj).edit(), subject);
        // Heights travel with their points. The former last point becomes number 1, so point
        // numbers obtained earlier no longer fit unless they are mirrored.
        std::reverse(c.begin(), c.end());
        return 1L;
    });
}

long mapGetExclusiveSubject(HOBJ obj, long subject) {
    return guarded(0L, [&] {
        const Contour& c = contourOf(cursorOf(obj).data(), subject);
        // Returns 1 for a contour whose last point repeats the first exactly, without tolerance
        // and without regard to height. A single point does not count as closed.
        return long(c.size() >= 2 && c.front().x == c.back().x && c.front().y == c.back().y);
    });
}

long mapObjectFrame(HOBJ obj, DFRAME* frame) {
    return guarded(0L, [&] {
        // Empty when there is no point to bound, which is reported as an error so that the
        // caller's frame is not filled with a false extent.
        const auto f = frameOf(cursorOf(obj).data());
        if (!f) throw MapError("the object has no points");
        required(frame, "frame") = DFRAME{f->x1, f->y1, f->x2, f->y2};
        return 1L;
    });
}

long mapAppendPointGeoWGS84(HOBJ obj, double b, double l, long subject) {
    return guarded(0L, [&] {
        auto& cursor = cursorOf(obj);
        // Uses the projection of the object's own map, with b and l in radians. The height starts
        // at 0 and can be set with mapSetHPlane.
        const PlaneXY xy = geoToPlane(documentOf(cursor)->projection, {b, l});
        return appendPoint(cursor.edit(), subject, {xy.x, xy.y, 0});
    });
}

long mapAppendPointPlane(HOBJ obj, double x, double y, long subject) {
    return guarded(0L, [&] { return appendPoint(cursorOf(obj).edit(), subject, {x, y, 0}); });
}

// Replaces the plane position and keeps the height.
long mapUpdatePointPlane(HOBJ obj, double x, double y, long number, long subject) {
    return guarded(0L, [&] {
        PlanePoint& p = pointOf(cursorOf(obj).edit(), number, subject);
        p.x = x;
        p.y = y;
        return 1L;
    });
}

long mapDeletePointPlane(HOBJ obj, long number, long subject) {
    return guarded(0L, [&] {
        auto& data = cursorOf(obj).edit();
        // Called for its range check, because erasing at an iterator outside the contour is
        // undefined behaviour.
        pointOf(data, number, subject);
        Contour& c = contourOf(data, subject);
        // A contour that loses its last point stays in the list, empty, so the numbers of the
        // contours after it do not shift.
        c.erase(c.begin() + (number - 1));
        return 1L;
    });
}

long mapDeletePartObject(HOBJ obj, long first, long last, long subject) {
    return guarded(0L, [&] {
        Contour& c = contourOf(cursorOf(obj).edit(), subject);
        if (first < 1 || last < first || last > long(c.size())) throw MapError("no such run of points");
        // Both ends belong to the run, while erase excludes its end; hence first - 1 but plain
        // last. Deleting 2 to 4 of six points removes elements 1, 2 and 3 and leaves three.
        c.erase(c.begin() + (first - 1), c.begin() + last);
        return 1L;
    });
}

long mapPointCount(HOBJ obj, long subject) {
    return guarded(0L, [&] { return long(contourOf(cursorOf(obj).data(), subject).size()); });
}

long mapPolyCount(HOBJ obj) {
    return guarded(0L, [&] { return long(cursorOf(obj).data().contours.size()); });
}

double mapXPlane(HOBJ obj, long number, long subject) {
    return guarded(0.0, [&] { return pointOf(cursorOf(obj).data(), number, subject).x; });
}

double mapYPlane(HOBJ obj, long number, long subject) {
    return guarded(0.0, [&] { return pointOf(cursorOf(obj).data(), number, subject).y; });
}

double mapHPlane(HOBJ obj, long number, long subject) {
    return guarded(0.0, [&] { return pointOf(cursorOf(obj).data(), number, subject).h; });
}

long mapSetHPlane(HOBJ obj, double h, long number, long subject) {
    return guarded(0L, [&] {
        pointOf(cursorOf(obj).edit(), number, subject).h = h;
        return 1L;
    });
}

long mapGetPlanePoint(HOBJ obj, DOUBLEPOINT* point, long number, long subject) {
    return guarded(0L, [&] {
        const PlanePoint& p = pointOf(cursorOf(obj).data(), number, subject);
        required(point, "point") = DOUBLEPOINT{p.x, p.y};
        return 1L;
    });
}

long mapGetGeoPointWGS84(HOBJ obj, double* b, double* l, long number, long subject) {
    return guarded(0L, [&] {
        auto& cursor = cursorOf(obj);
        const PlanePoint& p = pointOf(cursor.data(), number, subject);
        // Gives back radians, converted with the projection of the object's own map.
        const GeoPoint g = planeToGeo(documentOf(cursor)->projection, {p.x, p.y});
        required(b, "latitude") = g.latRad;
        required(l, "longitude") = g.lonRad;
        return 1L;
    });
}

// Side n runs from point n to n + 1, so four points have sides 1 to 3 and side 4 is refused. A
// closing side exists here if the contour repeats its first point.
double mapSideDirection(HOBJ obj, long side, long subject) {
    return guarded(0.0, [&] {
        auto& data = cursorOf(obj).data();
        const PlanePoint& a = pointOf(data, side, subject);
        const PlanePoint& b = pointOf(data, side + 1, subject);
        // East difference first and north second, so the angle is measured from north towards
        // east: from (0, 0) to (0, 10) it is a quarter turn, about 1.5708.
        return normalizeAzimuth(std::atan2(b.y - a.y, b.x - a.x));
    });
}

// Straight distance in the plane, with no correction for the projection, so it can differ from
// what mapLength gives for the same two points.
double mapDistance(const DOUBLEPOINT* first, const DOUBLEPOINT* second) {
    return guarded(0.0, [&] {
        const DOUBLEPOINT &a = required(first, "point"), &b = required(second, "point");
        return std::hypot(b.X - a.X, b.Y - a.Y);
    });
}

// Sums the lengths of the contours on the ellipsoid, in contrast to mapDistance. For an area the
// closing side is asked for as well; an object without a local is measured as an open line.
double mapLength(HOBJ obj) {
    return guarded(0.0, [&] {
        auto& cursor = cursorOf(obj);
        const Projection& p = documentOf(cursor)->projection;
        const bool closed = cursor.data().local == Local::Area;
        double total = 0;
        for (const auto& c : cursor.data().contours) total += geodesicLength(geoPoints(p, c), closed);
        return total;
    });
}

long mapSquareEx(HOBJ obj, double* square) {
    return guarded(0L, [&] {
        auto& cursor = cursorOf(obj);
        const auto& data = cursor.data();
        if (data.local == Local::Point || data.local == Local::Text) throw MapError("a point or text has no area");
        const Projection& p = documentOf(cursor)->projection;
        const std::vector<int> signs = contourSigns(data);
        // The sign says how a contour counts: plus adds, minus subtracts and zero leaves it out.
        // Signs 1 and -1 with areas 100 and 30 give 70.
        double area = 0;
        for (std::size_t i = 0; i < data.contours.size(); ++i)
            if (signs[i] != 0) area += signs[i] * geodesicArea(geoPoints(p, data.contours[i]));
        // The negated test catches NaN along with zero and negative sums.
        if (!(area > 0)) throw MapError("the object bounds no area");
        required(square, "area") = area;
        return 1L;
    });
}

long mapGetObjectsUnion(HOBJ first, HOBJ second, HOBJ result) {
    return guarded(0L, [&] {
        const auto& a = cursorOf(first).data();
        const auto& b = cursorOf(second).data();
        auto& r = cursorOf(result);
        if (documentOf(cursorOf(first)) != documentOf(cursorOf(second))) throw MapError("the objects lie on different maps");
        // Computed in full before the result is edited, so the result handle may be one of the two
        // inputs.
        std::vector<Contour> contours = regionUnion(a, b);
        if (contours.empty()) throw MapError("neither object bounds an area");
        // Contours and local are replaced; the result keeps its code, semantics, text and key, so
        // committing it can overwrite an object it already stood for.
        ObjectData& united = r.edit();
        united.contours = std::move(contours);
        united.local = Local::Area;
        return 1L;
    });
}

// The point is given in plane coordinates, like the contours it is tested against.
long mapCheckInsidePoint(HOBJ area, long subject, const DOUBLEPOINT* point) {
    return guarded(0L, [&] {
        const DOUBLEPOINT& p = required(point, "point");
        return long(pointInside(cursorOf(area).data(), int(subject), {p.X, p.Y}));
    });
}

long mapCheckOverlap(HOBJ area, HOBJ line, long subject, double precision) {
    return guarded(0L, [&] { return long(lineOverlap(cursorOf(area).data(), int(subject), cursorOf(line).data(), precision)); });
}

long mapCheckInsideObject(HOBJ area, HOBJ obj) {
    return guarded(0L, [&] { return long(objectInside(cursorOf(area).data(), cursorOf(obj).data())); });
}

// The points are computed once and stored under a handle of their own, so later edits of the two
// objects do not change them. The caller releases it with mapFreeCrossPoints.
HCROSS mapCreateObjectCrossPoints(HOBJ first, HOBJ second) {
    return guarded<HCROSS>(nullptr, [&]() -> HCROSS {
        auto points = crossPoints(cursorOf(first).data(), cursorOf(second).data());
        // No crossing gives a null handle with an error text, so a valid handle holds at least one
        // point.
        if (points.empty()) {
            setLastError("the objects do not cross");
            return nullptr;
        }
        return Registry::instance().add(std::make_shared<CrossPoints>(CrossPoints{std::move(points)}));
    });
}

long mapGetCrossCount(HCROSS cross) {
    return guarded(0L, [&] {
        auto* c = Registry::instance().find<std::shared_ptr<CrossPoints>>(cross);
        if (!c) throw MapError("not a crossing handle");
        return long((*c)->points.size());
    });
}

long mapGetCrossPoint(HCROSS cross, long number, DOUBLEPOINT* point) {
    return guarded(0L, [&] {
        auto* c = Registry::instance().find<std::shared_ptr<CrossPoints>>(cross);
        if (!c) throw MapError("not a crossing handle");
        // Crossings count from 1, and the check comes before the list is indexed with number - 1.
        if (number < 1 || number > long((*c)->points.size())) throw MapError("no crossing " + std::to_string(number));
        const PlaneXY& p = (*c)->points[number - 1];
        required(point, "point") = DOUBLEPOINT{p.x, p.y};
        return 1L;
    });
}

void mapFreeCrossPoints(HCROSS cross) {
    guardedVoid([&] {
        // Checks the kind of handle, so that an object handle passed by mistake is not removed.
        if (!Registry::instance().find<std::shared_ptr<CrossPoints>>(cross)) throw MapError("not a crossing handle");
        Registry::instance().remove(cross);
    });
}

long mapSemanticAmount(HOBJ obj) {
    return guarded(0L, [&] { return long(cursorOf(obj).data().semantics.size()); });
}

long mapSemanticCode(HOBJ obj, long number) {
    return guarded(0L, [&] { return long(semanticOf(cursorOf(obj).data(), number).code); });
}

// Gives the place of the first semantic with this code. As places count from 1, 0 is free to mean
// that there is none.
long mapSemanticNumber(HOBJ obj, long code) {
    return guarded(0L, [&] {
        const auto& semantics = cursorOf(obj).data().semantics;
        for (std::size_t i = 0; i < semantics.size(); ++i)
            if (semantics[i].code == code) return long(i + 1);
        return 0L;
    });
}

long mapAppendSemantic(HOBJ obj, long code, const char* value, long size) {
    return guarded(0L, [&] { return appendSemantic(obj, makeTextSemantic(int(code), textIn(&required(value, "value"), size))); });
}

// Stored through the same number form as mapAppendSemanticDouble; a double holds whole numbers
// exactly up to 2^53.
long mapAppendSemanticLong(HOBJ obj, long code, long value) {
    return guarded(0L, [&] { return appendSemantic(obj, makeNumberSemantic(int(code), double(value))); });
}

long mapAppendSemanticDouble(HOBJ obj, long code, double value) {
    return guarded(0L, [&] {
        // Infinity and NaN are refused before the object is touched.
        if (!std::isfinite(value)) throw MapError("not a finite number");
        return appendSemantic(obj, makeNumberSemantic(int(code), value));
    });
}

long mapSetSemanticValue(HOBJ obj, long number, const char* value, long size) {
    return guarded(0L, [&] {
        Semantic& s = semanticOf(cursorOf(obj).edit(), number);
        // The code and the place in the list stay. The entry is built anew from the text, so a
        // number it held before does not linger.
        s = makeTextSemantic(s.code, textIn(&required(value, "value"), size));
        return 1L;
    });
}

long mapDeleteSemantic(HOBJ obj, long number) {
    return guarded(0L, [&] {
        auto& data = cursorOf(obj).edit();
        // Called for its range check before the erase below.
        semanticOf(data, number);
        // Later semantics move down by one: after deleting number 2, the former number 3 is number
        // 2. A caller deleting several should go from the highest number down.
        data.semantics.erase(data.semantics.begin() + (number - 1));
        return 1L;
    });
}

long mapSemanticValue(HOBJ obj, long number, char* value, long size) {
    return guarded(0L, [&] { return textOut(semanticOf(cursorOf(obj).data(), number).text, value, size); });
}

// A semantic without a number reads as 0.0, the same as a true zero; mapSemanticValue shows the
// text and tells them apart.
double mapSemanticDoubleValue(HOBJ obj, long number) {
    return guarded(0.0, [&] { return semanticOf(cursorOf(obj).data(), number).number.value_or(0.0); });
}

// Here number counts among the semantics of this code, not in the whole list as in
// mapSemanticValue.
long mapSemanticCodeValue(HOBJ obj, long code, char* value, long size, long number) {
    return guarded(0L, [&] {
        const Semantic* s = semanticWithCode(cursorOf(obj).data(), code, number);
        // The buffer is written with an empty text when nothing is found, so it does not keep an
        // earlier value. The return value tells a missing semantic from one with empty text.
        textOut(s ? s->text : std::string(), value, size);
        return s ? 1L : 0L;
    });
}

// A missing semantic and one without a number both give 0.0; mapSemanticCodeValue can tell whether
// it exists.
double mapSemanticCodeDoubleValue(HOBJ obj, long code, long number) {
    return guarded(0.0, [&] {
        const Semantic* s = semanticWithCode(cursorOf(obj).data(), code, number);
        return s ? s->number.value_or(0.0) : 0.0;
    });
}

// Stores the text on the object itself, not on a contour, which is why a subject other than 0 is
// refused. Text already there is replaced.
long mapPutText(HOBJ obj, const char* text, long subject) {
    return guarded(0L, [&] {
        if (subject != 0) throw MapError("an object carries one text, that of contour 0");
        auto& data = cursorOf(obj).edit();
        data.text = textIn(&required(text, "text"));
        return 1L;
    });
}

// Kept on the object like the text, so it can be set before or after mapPutText.
long mapPutTextHorizontalAlign(HOBJ obj, long align, long subject) {
    return guarded(0L, [&] {
        if (subject != 0) throw MapError("an object carries one text, that of contour 0");
        cursorOf(obj).edit().hAlign = int(align);
        return 1L;
    });
}

long mapPutTextVerticalAlign(HOBJ obj, long align, long subject) {
    return guarded(0L, [&] {
        if (subject != 0) throw MapError("an object carries one text, that of contour 0");
        cursorOf(obj).edit().vAlign = int(align);
        return 1L;
    });
}

long mapGetText(HOBJ obj, char* text, long size, long subject) {
    return guarded(0L, [&] {
        if (subject != 0) throw MapError("an object carries one text, that of contour 0");
        return textOut(cursorOf(obj).data().text, text, size);
    });
}

// For a contour other than 0 this answers 0 without an error, unlike the calls that set the
// alignment or read the text.
long mapGetTextHorizontalAlign(HOBJ obj, long subject) {
    return guarded(0L, [&] { return subject == 0 ? long(cursorOf(obj).data().hAlign) : 0L; });
}

long mapGetTextVerticalAlign(HOBJ obj, long subject) {
    return guarded(0L, [&] { return subject == 0 ? long(cursorOf(obj).data().vAlign) : 0L; });
}

} // extern "C"
