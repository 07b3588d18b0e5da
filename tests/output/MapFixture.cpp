// A fresh chart on the program's classifier for the map output tests.
#include "MapFixture.h"

#include "Codec.h"

namespace maptest {

// Sets up a scratch chart with the point and route outputs attached to one map, and gives the
// tests ways to plant objects in it and read them back. Objects are handled by key: keysOf finds
// them by code, and the other readers load a fresh copy for each call, so they see what was
// committed. Angles are given in degrees and turned into radians here.
TNavPoint navPoint(int id, int type, double latDeg, double lonDeg, const std::string& ident, const std::string& name) {
    TNavPoint p;
    p.id = id;
    p.pointType = type;
    p.position.kind = kValidPointKind;
    p.position.x = latDeg * kRad;
    p.position.y = lonDeg * kRad;
    PutText(p, p.ident, 16, ident);
    PutText(p, p.name, 64, name);
    PutText(p, p.region, 3, "UX");
    return p;
}

// Works on a copy, so all but the position is kept; the end azimuth is only an output the call
// asks for.
T3dPoint movedNorth(HMAP map, const T3dPoint& point, double metres) {
    T3dPoint moved = point;
    double azimuth = 0;
    mapDirectPositionComputation(map, point.x, point.y, 0, metres, &moved.x, &moved.y, &azimuth);
    return moved;
}

ScratchChart::ScratchChart() {
    map = gevtest::createMap(folder.file("chart.sit"), 37 * kRad);
    points.AttachMap(map, map, nullptr);
    routes.AttachMap(map, map, nullptr);
    // Routes use the same point output, so `points` must outlive their work.
    routes.PointOutput = &points;
    EXPECT_TRUE(points.IsReady());
}

ScratchChart::~ScratchChart() {
    // Both outputs let go of the map before it is closed.
    points.Release();
    routes.Release();
    mapCloseMap(map);
}

std::vector<long> ScratchChart::keysOf(long code) const {
    std::vector<long> keys;
    HSELECT select = mapCreateSiteSelectContext(map, map);
    const TMapObject cursor(mapCreateSiteObject(map, map, kMetricDouble2D, 0));
    // Walks all objects with one reused cursor and filters by code afterwards; keys come in the
    // order found.
    for (long found = mapSeekSiteSelectObject(map, map, cursor.get(), select, kSeekFirst); found > 0;
         found = mapSeekSiteSelectObject(map, map, cursor.get(), select, kSeekNext))
        if (mapObjectExcode(cursor.get()) == code) keys.push_back(mapObjectKey(cursor.get()));
    mapDeleteSelectContext(select);
    return keys;
}

// A missing key fails the test but still returns the object.
TMapObject ScratchChart::load(long key) const {
    TMapObject object(mapCreateSiteObject(map, map, kMetricDouble2D, 0));
    EXPECT_EQ(mapSeekSiteObject(map, map, object.get(), key), 1) << "no object " << key;
    return object;
}

std::string ScratchChart::sem(long key, int code, long number) const {
    return gevtest::semanticText(load(key).get(), code, number);
}

long ScratchChart::semCount(long key, int code) const {
    const TMapObject object = load(key);
    long count = 0;
    // Semantics are numbered from 1.
    for (long n = 1; n <= mapSemanticAmount(object.get()); ++n) count += mapSemanticCode(object.get(), n) == code;
    return count;
}

// Writes straight to the map, bypassing both outputs.
long ScratchChart::commitRaw(long code, int local, int id, const std::string& status, double latDeg, double lonDeg) {
    const TMapObject object(mapCreateSiteObject(map, map, kMetricDouble2D, 0));
    mapRegisterObject(object.get(), code, local);
    mapAppendPointGeoWGS84(object.get(), latDeg * kRad, lonDeg * kRad, 0);
    // Any other locality gets a second point 0.1 degrees east.
    if (local != kLocalPoint) mapAppendPointGeoWGS84(object.get(), latDeg * kRad, (lonDeg + 0.1) * kRad, 0);
    if (id > 0) mapAppendSemanticDouble(object.get(), DbIdSemantic, id);
    // The length includes the terminating zero.
    if (!status.empty()) mapAppendSemantic(object.get(), StatusSemantic, status.c_str(), long(status.size()) + 1);
    return mapCommitObject(object.get());
}

double ScratchChart::planeX(long key, long point) const { return mapXPlane(load(key).get(), point, 0); }
double ScratchChart::planeY(long key, long point) const { return mapYPlane(load(key).get(), point, 0); }

} // namespace maptest
