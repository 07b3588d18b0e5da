// Obstacles on the map: a 3-D vector at the obstacle's elevation whose chart length follows the
// site's scale, found again by the database id and rebuilt when it no longer shows the obstacle.
#include "uQveOutput.h"

#include "Codec.h"
#include "FieldText.h"
#include "GeoidMagVar.h"
#include "PlaneGeometry.h"
#include "uQveUtils.h"

#include <cmath>

using dbcore::trimmed;

namespace {

constexpr double kSameTolerance = 10;        // metres between the map's position and the database's
constexpr double kHeightTolerance = 0.01;    // metres
constexpr int kDefaultLength = 500;          // plane metres
constexpr double kScalePerMetre = 250;
constexpr double kKeepBelow = 0.9, kKeepAbove = 1.1;

} // namespace

std::span<const std::int32_t> TObstacleObject::OwnCodes() const {
    static constexpr std::int32_t kCodes[] = {ocObstacle};
    return kCodes;
}

// The base class takes the map first. The length is worked out once here and used by Output for
// each obstacle it builds, whereas RescaleObstacles asks for the scale afresh.
void TObstacleObject::AttachMap(HMAP map, HSITE site, HWND window) {
    TBaseObject::AttachMap(map, site, window);
    VectorLength = LengthForScale(mapGetSiteScale(map, site));
}

// Dividing by 250 keeps the vector at about 4 mm on the chart: 1:200000 gives 800 plane metres. A
// scale of 0, or one so small that the quotient rounds to 0, gets 500.
int TObstacleObject::LengthForScale(long scale) {
    const int length = roundHalfEvenInt(double(scale) / kScalePerMetre);
    return length == 0 ? kDefaultLength : length;
}

std::uint8_t TObstacleObject::MarkingBits(const TObstacleRec& obstacle) {
    return ObstacleMarkingBits(obstacle.marking, obstacle.group);
}

// Each flag comes out as 2 when set and 1 when clear, so neither result is ever 0: bits with only
// obMarked give marking 2 and group 1.
void TObstacleObject::SplitMarking(int bits, int& marking, int& group) {
    marking = (bits & obMarked) ? 2 : 1;
    group = (bits & obGroup) ? 2 : 1;
}

namespace {

TObstacleObject::TDrawnObstacle drawn(const TObstacleRec& o) {
    TObstacleObject::TDrawnObstacle d;
    d.id = o.id;
    d.name = trimmed(RecordText(o.name));
    d.marking = TObstacleObject::MarkingBits(o);
    d.elevation = o.position.h;
    d.heightAboveGround = o.heightAboveGround;
    d.position = o.position;
    return d;
}

// An aerodrome obstacle is placed by the first point of its outline and has exactName set, which
// makes DiffersFromMap compare its name directly instead of through TextDiffers. An empty outline
// would leave the position unset, but OutputAdObstacle turns such obstacles away first.
TObstacleObject::TDrawnObstacle drawn(const TAdHpObstacle& o) {
    TObstacleObject::TDrawnObstacle d;
    d.id = o.id;
    d.name = trimmed(RecordText(o.name));
    d.exactName = true;
    d.marking = o.marking;
    d.elevation = o.elevation;
    d.heightAboveGround = o.heightAboveGround;
    if (!o.outline.empty()) d.position = o.outline.front().point;
    return d;
}

} // namespace

void TObstacleObject::WriteSemantics(HOBJ object, const TObstacleRec& obstacle) { WriteDrawn(object, drawn(obstacle)); }

void TObstacleObject::WriteDrawn(HOBJ object, const TDrawnObstacle& o) {
    SetDbId(object, o.id);
    SetSemInt(object, smObstacleMarking, o.marking);
    SetSemText(object, smName, o.name);
    // Both attributes get the geoid undulation at the obstacle's position added, while Output puts
    // the plain elevation into the heights of the points.
    SetSemFloat(object, smElevation, AddGeoidHeight(o.position.x, o.position.y, o.elevation));
    SetSemFloat(object, smHeightAboveGround, AddGeoidHeight(o.position.x, o.position.y, o.heightAboveGround));
}

int TObstacleObject::OutputObstacle(const TObstacleRec& obstacle) {
    OutputState = osNotReady;
    if (!IsReady() || obstacle.position.kind == 0) return 0;
    return Output(drawn(obstacle));
}

int TObstacleObject::OutputAdObstacle(const TAdHpObstacle& obstacle) {
    OutputState = osNotReady;
    if (!IsReady() || obstacle.outline.empty()) return 0;
    return Output(drawn(obstacle));
}

// The heights on the map carry the geoid undulation, so they are compared with the database's
// heights as written.
bool TObstacleObject::DiffersFromMap(const TDrawnObstacle& o) const {
    // The comparison is with whatever object Work() holds, so this may be called only after
    // KeepLast, as Output does.
    HOBJ object = Work();
    const std::string name = win::utf8Left(GetSemText(object, smName), 52);
    if (o.exactName ? name != o.name : TextDiffers(name, o.name, 52)) return true;
    if (roundHalfEvenInt(mapSemanticCodeDoubleValue(object, smObstacleMarking, 1)) != o.marking) return true;
    const double elevation = AddGeoidHeight(o.position.x, o.position.y, o.elevation);
    const double height = AddGeoidHeight(o.position.x, o.position.y, o.heightAboveGround);
    if (std::fabs(mapSemanticCodeDoubleValue(object, smElevation, 1) - elevation) > kHeightTolerance ||
        std::fabs(mapSemanticCodeDoubleValue(object, smHeightAboveGround, 1) - height) > kHeightTolerance)
        return true;
    return !IsNear(o.position, FirstPointGeo(object), kSameTolerance);
}

// Returns the key of an obstacle created or rebuilt and 0 for one left as it is. A 0 is therefore
// no sign of failure; OutputState separates an unchanged obstacle from one that was not ready to
// be drawn.
int TObstacleObject::Output(const TDrawnObstacle& o) {
    OutputState = osUnchanged;
    TIntArray keys;
    if (!FindByDbId(o.id, ocObstacle, 0, keys, kLocalVector)) {
        const TMapObject object = CreateObject(ocObstacle, kLocalVector, kMetricDouble3D);
        mapAppendPointGeoWGS84(object.get(), o.position.x, o.position.y, 0);
        mapAppendPointPlane(object.get(), mapXPlane(object.get(), 1, 0) + VectorLength, mapYPlane(object.get(), 1, 0), 0);
        mapSetHPlane(object.get(), o.elevation, 1, 0);
        mapSetHPlane(object.get(), o.elevation, 2, 0);
        WriteNewStatus(object.get());
        WriteDrawn(object.get(), o);
        OutputState = osCreated;
        return int(mapCommitObject(object.get()));
    }
    const int key = KeepLast(keys);
    if (key == 0 || !DiffersFromMap(o)) return 0;
    HOBJ object = Work();
    // The points are exchanged inside the existing object, so it keeps its key and whatever refers
    // to it by that key still finds it.
    if (const long count = mapPointCount(object, 0); count > 0) mapDeletePartObject(object, 1, count, 0);
    mapAppendPointGeoWGS84(object, o.position.x, o.position.y, 0);
    mapAppendPointPlane(object, mapXPlane(object, 1, 0), mapYPlane(object, 1, 0) + VectorLength, 0);
    mapSetHPlane(object, o.elevation, 1, 0);
    mapSetHPlane(object, o.elevation, 2, 0);
    SetSemInt(object, StatusSemantic, stChanged);
    WriteDrawn(object, o);
    mapCommitObject(object);
    OutputState = osUpdated;
    return key;
}

void TObstacleObject::RescaleObstacles() {
    if (!IsReady()) return;
    // A separate object and select context walk the map, which leaves Work() and Select() alone.
    const TMapObject cursor(mapCreateSiteObject(Map(), Site(), kMetricDouble3D, 0));
    HSELECT select = mapCreateSiteSelectContext(Map(), Site());
    mapSelectLocal(select, -1, 0);
    mapSelectLocal(select, kLocalVector, 1);
    const double length = LengthForScale(mapGetSiteScale(Map(), Site()));
    HOBJ object = cursor.get();
    for (long found = mapSeekSiteSelectObject(Map(), Site(), object, select, kSeekFirst); found > 0;
         found = mapSeekSiteSelectObject(Map(), Site(), object, select, kSeekNext)) {
        // The select context limits only the locality of the objects, so other vectors turn up as
        // well and are passed over here.
        if (mapObjectExcode(object) != ocObstacle || mapPointCount(object, 0) < 2) continue;
        const T3dPoint first = MakePoint(mapXPlane(object, 1, 0), mapYPlane(object, 1, 0), 0, 0);
        const T3dPoint second = MakePoint(mapXPlane(object, 2, 0), mapYPlane(object, 2, 0), 0, 0);
        const double d = PointDistance(first, second);
        // A vector within ten per cent is kept: one of 800 m stays for a wanted 750 (720 to 880
        // will do) and is changed for a wanted 400. The first point and the direction remain, and
        // only the second point moves.
        if (kKeepBelow * d <= length && length <= kKeepAbove * d) continue;
        const T3dPoint end = PolarPoint(first, kValidPointKind, length, PointAzimuth(first, second), 0, 0);
        mapUpdatePointPlane(object, end.x, end.y, 2, 0);
        mapCommitObject(object);
    }
    mapDeleteSelectContext(select);
}
