// The state-border cache: each state's border segments joined into one outline in the plane of
// the bound map, and the parts of it that airspace outlines follow.
#include "uQveReader.h"

#include "FieldText.h"
#include "PlaneGeometry.h"

#include <algorithm>
#include <limits>

namespace {

// Ways a segment meets an outline (TDbPolitical::EndsRelation).
enum : int { joinNone = 0, joinAfter = 1, joinReversedBefore = 2, joinBefore = 3, joinReversedAfter = 4 };
// An insert position beyond any real index, by which AppendSegment asks for the points to go at
// the end.
constexpr int kAppend = std::numeric_limits<std::int32_t>::max();

} // namespace

// Sets up the two queries once, as they are run again for each new state and segment. Sorting by
// seqnr decides which segment starts the outline, and sorting by id keeps the vertices in line
// order.
TDbPolitical::TDbPolitical() {
    mSegments.setSql("SELECT B.txt_code, U.segment FROM \"GEO_BORDER_USE\" U LEFT OUTER JOIN \"GEO_BORDER\" B "
                     "ON U.state=B.id WHERE U.state=:id ORDER BY U.seqnr");
    mVertices.setSql("SELECT geo_lat,geo_long FROM \"GEO_VERTEX\" WHERE segment=:seg ORDER BY id");
    mSegments.setPrepared(true);
    mVertices.setPrepared(true);
}

TDbPolitical::~TDbPolitical() = default;

// A null database or map leaves the present one in place, so a caller can change just the other or
// the step.
void TDbPolitical::SetConnection(db::TPSQLDatabase* database, HMAP map, std::uint8_t step) {
    if (database) {
        mSegments.setDatabase(database);
        mVertices.setDatabase(database);
    }
    if (map && map != mMap) {
        // Cached outlines hold plane coordinates of the old map and would be wrong on a new one.
        mCache.clear();
        mMap = map;
    }
    // The step is a divisor in AddVertex, so 0 is turned into 1, which keeps all vertices.
    mStep = step == 0 ? 1 : step;
}

// Gives the border between the vertices nearest to two points. The points are compared with the
// cached outline and so must be in the plane of the map, while the part comes back in geographic
// coordinates.
void TDbPolitical::GetStateBorderPart(int stateId, const T3dPoint& from, T3dArray& part, const T3dPoint& to) {
    part.clear();
    if (mStep == 0 || !mMap || !mSegments.Database() || !mVertices.Database()) return;
    const T3dArray& outline = mCache[std::size_t(OutlineIndex(stateId))].outline;
    const int n = int(outline.size());
    if (n <= 1) return;
    int i = NearestVertex(outline, from), j = NearestVertex(outline, to);
    // The outline is treated as a ring, and the way with fewer vertices is taken by moving one
    // index a full turn on. With n = 100, i = 90 and j = 10, the direct way is 80 steps and the
    // way over the seam 20, so j becomes 110 and the walk goes up from 90. On a tie the direct way
    // is kept.
    if (i >= j && n + j - i < i - j) j += n;
    else if (i < j && n + i - j < j - i) i += n;
    if (i >= j)
        for (int k = i; k >= j; --k) AddVertex(part, outline, k, i, j);
    else
        for (int k = i; k <= j; ++k) AddVertex(part, outline, k, i, j);
}

int TDbPolitical::OutlineIndex(int stateId) {
    for (std::size_t i = 0; i < mCache.size(); ++i)
        if (mCache[i].stateId == stateId) return int(i);
    // The entry is added before anything is loaded, so a state without segments is cached as well,
    // with an empty outline, and is not queried again.
    TUseRegion& entry = mCache.emplace_back();
    entry.stateId = stateId;

    std::vector<int> segmentIds;
    mSegments.Close();
    mSegments.ParamByName("id").setAsInteger(stateId);
    mSegments.Open();
    for (mSegments.First(); !mSegments.Eof(); mSegments.Next()) {
        if (segmentIds.empty()) entry.code = dbcore::trimmed(mSegments.Fields(0).AsString());
        segmentIds.push_back(FieldAsInteger(mSegments.Fields(1).Value(), 0));
    }
    mSegments.Close();
    std::vector<T3dArray> segments;
    for (const int id : segmentIds) segments.push_back(LoadSegment(id));

    if (segments.empty()) return int(mCache.size()) - 1;
    // A first segment with fewer than two vertices is not used; the outline then starts with the
    // first usable one found below.
    if (segments.front().size() >= 2) entry.outline = segments.front();
    // Each pass joins the unused segment whose end lies nearest to an end of the outline, however
    // wide the gap. Segment 0 is never a candidate, so chosen == 0 can mean that none is left.
    for (std::size_t pass = 1; pass < segments.size(); ++pass) {
        std::size_t chosen = 0;
        int chosenDistance = 0;
        for (std::size_t s = 1; s < segments.size(); ++s) {
            if (segments[s].size() < 2) continue;
            // With an empty outline EndsRelation leaves this at -1 for all candidates, and the
            // strict comparison below then keeps the first of them.
            int distance = -1;
            EndsRelation(entry.outline, segments[s], distance);
            if (chosen == 0 || distance < chosenDistance) {
                chosen = s;
                chosenDistance = distance;
            }
        }
        if (chosen == 0) break;
        AppendSegment(entry.outline, segments[chosen]);
        // An emptied segment fails the size test in later passes, which marks it as used.
        segments[chosen].clear();
    }
    return int(mCache.size()) - 1;
}

T3dArray TDbPolitical::LoadSegment(int segmentId) {
    T3dArray vertices;
    mVertices.Close();
    mVertices.ParamByName("seg").setAsInteger(segmentId);
    mVertices.Open();
    for (mVertices.First(); !mVertices.Eof(); mVertices.Next()) {
        T3dPoint p = PointFromFields(mVertices.Fields(0).Value(), mVertices.Fields(1).Value(), 1);
        // Converts in place, so that distances between ends can be measured in the map plane.
        mapGeoWGS84ToPlane3D(mMap, &p.x, &p.y, &p.h);
        vertices.push_back(p);
    }
    mVertices.Close();
    return vertices;
}

// Compares both ends of the outline with both ends of the segment. The distance is rounded, so
// gaps that differ by a fraction count as equal in the caller. It is left untouched when either
// line is empty.
int TDbPolitical::EndsRelation(const T3dArray& outline, const T3dArray& segment, int& distance) {
    if (outline.empty() || segment.empty()) return joinNone;
    const double ss = PointDistance(outline.front(), segment.front()), se = PointDistance(outline.front(), segment.back()),
                 es = PointDistance(outline.back(), segment.front()), ee = PointDistance(outline.back(), segment.back());
    distance = roundHalfEvenInt(std::min({ss, se, es, ee}));
    if (ss < se && ss < es && ss < ee) return joinReversedBefore;
    if (se < ss && se < es && se < ee) return joinBefore;
    if (ee < ss && ee < se && ee < es) return joinReversedAfter;
    // Reached when the outline's end is nearest to the segment's start, and also on a tie, as with
    // a closed segment whose ends coincide.
    return joinAfter;
}

void TDbPolitical::AppendSegment(T3dArray& outline, const T3dArray& segment) {
    if (outline.empty()) {
        outline = segment;
        return;
    }
    int distance = 0;
    // Works on a copy, because reversing and swapping change the points and the segment belongs to
    // the caller.
    T3dArray joined = segment;
    switch (EndsRelation(outline, segment, distance)) {
    case joinAfter: InsertPoints(outline, joined, int(joined.size()) - 1, kAppend); break;
    // Start meets start: for outline A-B and segment A-C, the segment is turned to C-A, the
    // outline is put behind it, and the swap makes the result the new outline.
    case joinReversedBefore:
        ReversePoints(joined);
        InsertPoints(joined, outline, int(outline.size()) - 1, kAppend);
        SwapPoints(outline, joined);
        break;
    case joinBefore:
        InsertPoints(joined, outline, int(outline.size()) - 1, kAppend);
        SwapPoints(outline, joined);
        break;
    case joinReversedAfter:
        ReversePoints(joined);
        InsertPoints(outline, joined, int(joined.size()) - 1, kAppend);
        break;
    default: break;
    }
}

// Measures to vertices, not to the lines between them; the lowest index wins a tie. An empty
// outline gives 0, so the caller checks the size first.
int TDbPolitical::NearestVertex(const T3dArray& outline, const T3dPoint& point) {
    int nearest = 0;
    for (int k = 1; k < int(outline.size()); ++k)
        if (PointDistance(outline[std::size_t(k)], point) < PointDistance(outline[std::size_t(nearest)], point))
            nearest = k;
    return nearest;
}

void TDbPolitical::AddVertex(T3dArray& part, const T3dArray& outline, int k, int i, int j) const {
    // Thins the line but keeps both ends. With step 5, a walk from 92 to 103 keeps 92, 95, 100 and
    // 103.
    if (k % mStep != 0 && k != i && k != j) return;
    // An index past the seam is brought back into the ring: of 100 vertices, 103 is vertex 3. The
    // point is copied, so the cached outline stays in plane coordinates.
    T3dPoint p = outline[std::size_t(k % int(outline.size()))];
    mapPlaneToGeoWGS84(mMap, &p.x, &p.y);
    p.kind = kValidPointKind;
    part.push_back(p);
}
