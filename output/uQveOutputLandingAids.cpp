// The landing aids, lights and obstacles of an aerodrome's sketch: ILS localizers and glide paths
// and MLS azimuth antennas as short vectors with a linked name text, ground lights as points with
// a linked name, each light group of a surface light system as a line, and obstacles through the
// owned obstacle output. Each drawing deletes the objects of its codes carrying the same id first.
#include "uQveOutput.h"

#include "PlaneGeometry.h"
#include "uQveUtils.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
constexpr double kNameTextOffset = 200;        // metres
// A fixed step in longitude gives a vector whose length on the ground shrinks with the cosine of
// the latitude: 0.0001 radians is about 640 m at the equator and half that at 60 degrees. The MLS
// step is ten times longer.
constexpr double kIlsVectorStep = 0.0001, kMlsVectorStep = 0.001;   // radians of longitude
constexpr double kUnlocatedStep = 0.001;       // radians of latitude
constexpr double kShortGroup = 10, kShortGroupLength = 500;   // metres
constexpr std::int32_t kMlsAzimuth = 1, kIlsLocalizer = 2, kIlsGlidePath = 3;   // semantic 210

// A tenth of the bearing, rounded to a whole number and not padded with zeros: 274 gives 27 after
// the prefix, and 43 gives 4 rather than 04.
std::string bearingText(const char* prefix, double magBearing) {
    return prefix + std::to_string(roundHalfEvenInt(magBearing / 10));
}

// 1 L, 2 M, 3 H; 0 for any other character.
long intensityNumber(char intensity) {
    static const std::string kIntensities = "LMH";
    const auto at = kIntensities.find(intensity);
    return at == std::string::npos || intensity == '\0' ? 0 : long(at) + 1;
}

} // namespace

// Builds one vector from the position to a point at the same latitude, lonStep further in
// longitude, and returns its key. It does not look for an earlier object with the id, so DrawIls
// and DrawMls have to delete first. Position and step are in radians.
int TAirportStructObject::DrawLandingAid(int id, int kind, const T3dPoint& position, double lonStep,
                                         const std::string& text, const std::function<void(HOBJ)>& attributes) {
    const TMapObject aid = CreateObject(ocLandingAid, kLocalVector);
    SetDbId(aid.get(), id);
    SetSemInt(aid.get(), smLandingAidKind, kind);
    mapAppendPointGeoWGS84(aid.get(), position.x, position.y, 0);
    mapAppendPointGeoWGS84(aid.get(), position.x, position.y + lonStep, 0);
    attributes(aid.get());
    const int key = int(mapCommitObject(aid.get()));
    if (const int textKey = TextLabelOffset(id, ocNameText, position, kNameTextOffset, text, 0, 0); textKey != 0)
        LinkObjects(key, textKey);
    return key;
}

void TAirportStructObject::DrawIls(const TIlsParams& ils) {
    if (!CanDraw()) return;
    for (const TIlsParam& item : ils) {
        // Localizer and glide path carry the same id, so the old objects go once per item, before
        // either is drawn. Deleting inside the lambda would take the localizer away again as soon
        // as the glide path is drawn.
        DeleteObjects(ocNameText, kLocalText, item.id);
        DeleteObjects(ocLandingAid, kLocalVector, item.id);
        const auto component = [&](int kind, const T3dPoint& position, const char* prefix) {
            // Without a valid position the component is left out, and since the deletion has
            // already run, one that lost its position also vanishes from the map.
            if (position.kind != kValidPointKind) return;
            const std::string text = bearingText(prefix, item.llzMagBearing);
            DrawLandingAid(item.id, kind, position, kIlsVectorStep, text,
                           [&](HOBJ aid) { SetSemText(aid, smName, text); });
        };
        component(kIlsLocalizer, item.llzPosition, "КРМ ");
        component(kIlsGlidePath, item.gpPosition, "ГРМ ");
    }
}

void TAirportStructObject::DrawMls(const TMlsParams& mls) {
    if (!CanDraw()) return;
    for (const TMlsParam& item : mls) {
        DeleteObjects(ocNameText, kLocalText, item.id);
        DeleteObjects(ocLandingAid, kLocalVector, item.id);
        if (item.azPosition.kind != kValidPointKind) continue;
        DrawLandingAid(item.id, kMlsAzimuth, item.azPosition, kMlsVectorStep, "ДРЛ", [&](HOBJ aid) {
            SetSemText(aid, smName, item.name);
            SetSemText(aid, smIdent, item.ident);
            SetSemInt(aid, smChannel, item.channel);
        });
    }
}

void TAirportStructObject::DrawAeroLights(const TAeroLights& lights) {
    if (!CanDraw()) return;
    for (const TAeroLight& light : lights) {
        DeleteObjects(ocNameText, kLocalText, light.id);
        DeleteObjects(ocGroundLight, kLocalPoint, light.id);
        if (light.position.kind != kValidPointKind) continue;
        const TMapObject point = CreateObject(ocGroundLight, kLocalPoint);
        mapAppendPointGeoWGS84(point.get(), light.position.x, light.position.y, 0);
        SetDbId(point.get(), light.id);
        SetSemText(point.get(), smName, light.name);
        SetSemText(point.get(), smIdent, light.ident);
        const int key = int(mapCommitObject(point.get()));
        if (const int textKey = TextLabelOffset(light.id, ocNameText, light.position, kNameTextOffset, light.name, 0, 0);
            textKey != 0)
            LinkObjects(key, textKey);
    }
}

// ---- Light systems -------------------------------------------------------------------------------

void TAirportStructObject::DrawLightSystems(const TLightSystems& systems) {
    if (!CanDraw()) return;
    for (const TLightSystem& system : systems) {
        // An empty filter lets every system through. The test stands before the deletion, so
        // systems outside the filter keep the lines they already have.
        if (!IdFilter.empty() && !IsInFilter(system.id)) continue;
        // The group lines of a system all carry the system's id, so this one call clears them
        // together. It must stay outside the group loop, or each group would remove the line drawn
        // just before it.
        DeleteObjects(ocLightGroup, kLocalLine, system.id);
        for (const TLightGroup& group : system.groups)
            if (group.position.kind == kValidPointKind) DrawLightGroup(system, group);
    }
}

void TAirportStructObject::DrawLightGroup(const TLightSystem& system, const TLightGroup& group) {
    // 60 lights at 30 m give 1800 m. A product under 10 m, such as that of a group with no light
    // count or no spacing, is replaced by 500 m.
    double length = group.lightsAlong * group.spacingAlong;
    if (length < kShortGroup) length = kShortGroupLength;
    const TMapObject line = CreateObject(ocLightGroup, kLocalLine);
    // Along a taxiway the line is the centre line's part from the point nearest to the group.
    if (system.kind != lkTaxiway || !ElementAt(mInfra.taxiways, system.element))
        mapAppendPointGeoWGS84(line.get(), group.position.x, group.position.y, 0);
    // The start point has to be in the line already: the case of a runway with one direction reads
    // it back from the line to find the end.
    AppendLightGroupEnd(line.get(), system, group, length);
    // The same test drops an apron group whose apron has no reference point, and a taxiway group
    // nearest to the last centre-line point, where only one point goes in.
    if (mapPointCount(line.get(), 0) < 2) return;   // a taxiway without centre line draws nothing
    HOBJ object = line.get();
    SetDbId(object, system.id);
    mapAppendSemanticDouble(object, smSpacingAlong, group.spacingAlong);
    mapAppendSemanticDouble(object, smSpacingAcross, group.spacingAcross);
    mapAppendSemanticLong(object, smLightsAlong, group.lightsAlong);
    mapAppendSemanticLong(object, smLightsAcross, group.lightsAcross);
    mapAppendSemanticLong(object, smSymmetric, group.symmetric);
    mapAppendSemanticLong(object, smIntensity, intensityNumber(group.intensity));
    mapAppendSemanticLong(object, smColour, group.colour);
    mapCommitObject(object);
}

void TAirportStructObject::AppendLightGroupEnd(HOBJ line, const TLightSystem& system, const TLightGroup& group,
                                               double length) const {
    const auto appendGeo = [line](const T3dPoint& p) { mapAppendPointGeoWGS84(line, p.x, p.y, 0); };
    const TRunway* runway = system.kind == lkRunway || system.kind == lkRwyDirection
                                ? ElementAt(mInfra.runways, system.element)
                                : nullptr;
    if (system.kind == lkRunway && runway) {
        if (runway->directions.size() >= 2) {
            // The lower of the two bearings makes the line independent of the order of the
            // directions: 90 and 270 give 90 either way.
            const double bearing = std::min(runway->directions.front().trueBearing, runway->directions.back().trueBearing);
            appendGeo(Moved(group.position, bearing * kDegree, length));
        } else {
            mapAppendPointPlane(line, mapXPlane(line, 1, 0) + length, mapYPlane(line, 1, 0), 0);
        }
        return;
    }
    if (const TRwyDirectionRec* direction = runway ? ElementAt(runway->directions, system.direction) : nullptr;
        system.kind == lkRwyDirection && direction) {
        // Half a turn is added, so for a direction with a true bearing of 90 the line runs out
        // towards 270, against that bearing.
        appendGeo(Moved(group.position, direction->trueBearing * kDegree + kPi, length));
        return;
    }
    if (const TTaxyway* taxiway = system.kind == lkTaxiway ? ElementAt(mInfra.taxiways, system.element) : nullptr) {
        const TClineLine& centre = taxiway->centreLine;
        const auto nearest = std::min_element(centre.begin(), centre.end(), [&](const TClinePoint& a, const TClinePoint& b) {
            return PointDistance(a.point, group.position) < PointDistance(b.point, group.position);
        });
        for (auto it = nearest; it != centre.end(); ++it) appendGeo(it->point);
        return;
    }
    if (const TApron* apron = system.kind == lkTlof ? ElementAt(mInfra.aprons, system.element) : nullptr) {
        if (apron->reference.kind != 0) appendGeo(apron->reference);
        return;
    }
    // Reached when the kind has no case above or its element is not found. The end then lies 0.001
    // radians to the north, about 6.4 km, and the computed length plays no part.
    T3dPoint north = group.position;
    north.x += kUnlocatedStep;
    appendGeo(north);
}

// ---- Obstacles -----------------------------------------------------------------------------------

// The height is the obstacle's height above ground: the outline's points carry none.
void TAirportStructObject::DrawAreaObstacles(const TAdHpObstacles& obstacles, double minHeight, double radius) {
    if (!CanDraw()) return;
    const T3dPoint& reference = Aerodrome().reference;
    for (const TAdHpObstacle& obstacle : obstacles.obstacles) {
        if (obstacle.outline.empty() || obstacle.heightAboveGround < minHeight) continue;
        // The first outline point alone is measured against the radius. A radius of 0 turns the
        // test off, and since the distance is rounded before it is compared, 5000.3 m still passes
        // a radius of 5000.
        const T3dPoint& p = obstacle.outline.front().point;
        double azimuth = 0;
        if (radius != 0 &&
            double(roundHalfEven(mapInversePositionComputation(Map(), reference.x, reference.y, p.x, p.y, &azimuth))) >
                radius)
            continue;
        mObstacles->OutputAdObstacle(obstacle);
    }
}

void TAirportStructObject::DrawRwyObstacles(const TAdHpObstacles& obstacles) {
    if (!CanDraw()) return;
    for (const TAdHpObstacle& obstacle : obstacles.obstacles) mObstacles->OutputAdObstacle(obstacle);
}
