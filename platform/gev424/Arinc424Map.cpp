#include "Arinc424Map.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace gev424 {

namespace {

constexpr long kType = 200, kIdent = 11, kName = 9, kRegion = 54, kLocation = 10, kFrequency = 35, kChannel = 203,
               kMagVar = 23, kElevation = 4, kAerodromeKind = 500;

// The texts of the records are code page 1251, as the map's are: they pass unchanged.
template <std::size_t N>
void appendText(HOBJ obj, long code, const char (&field)[N]) {
    const std::size_t length = strnlen(field, N);
    if (length > 0) mapAppendSemantic(obj, code, std::string(field, length).c_str(), 0);
}

template <std::size_t N>
void readText(HOBJ obj, long code, char (&field)[N]) {
    char buffer[256] = {};
    if (mapSemanticCodeValue(obj, code, buffer, sizeof buffer, 1) == 1) std::memcpy(field, buffer, strnlen(buffer, N - 1));
}

bool hasSemantic(HOBJ obj, long code) { return mapSemanticNumber(obj, code) > 0; }

bool startPoint(HOBJ obj, long excode, const T3dPoint& position) {
    mapClearObject(obj, 1, kMetricDouble2D);
    return mapRegisterObject(obj, excode, kLocalPoint) == 1 &&
           mapAppendPointGeoWGS84(obj, position.x, position.y, 0) > 0;
}

void appendMagVar(HOBJ obj, std::int32_t present, double degrees) {
    if (present) mapAppendSemanticDouble(obj, kMagVar, degrees);
}

T3dPoint positionOf(HOBJ obj) {
    T3dPoint p;
    if (mapGetGeoPointWGS84(obj, &p.x, &p.y, 1, 0) == 1) p.kind = kValidPointKind;
    p.h = mapSemanticCodeDoubleValue(obj, kElevation, 1);
    return p;
}

TNavPoint pointOf(HOBJ obj) {
    TNavPoint p{};
    p.pointType = std::int32_t(mapSemanticCodeDoubleValue(obj, kType, 1));
    readText(obj, kIdent, p.ident);
    readText(obj, kName, p.name);
    readText(obj, kRegion, p.region);
    readText(obj, kLocation, p.locationIndicator);
    readText(obj, kChannel, p.channel);
    p.frequency = mapSemanticCodeDoubleValue(obj, kFrequency, 1);
    p.magVarPresent = hasSemantic(obj, kMagVar);
    p.magVar = mapSemanticCodeDoubleValue(obj, kMagVar, 1);
    p.position = positionOf(obj);
    return p;
}

TAdHpRec aerodromeOf(HOBJ obj) {
    TAdHpRec a{};
    a.kind = std::int32_t(mapSemanticCodeDoubleValue(obj, kAerodromeKind, 1));
    readText(obj, kLocation, a.icao);
    readText(obj, kIdent, a.iata);
    readText(obj, kName, a.name);
    readText(obj, kRegion, a.region);
    a.magVarPresent = hasSemantic(obj, kMagVar);
    a.magVar = mapSemanticCodeDoubleValue(obj, kMagVar, 1);
    a.reference = positionOf(obj);
    return a;
}

void readSite(HMAP map, HSITE site, MapPoints& found) {
    HSELECT select = mapCreateSiteSelectContext(map, site);
    HOBJ obj = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    if (select && obj) {
        mapSelectLocal(select, -1, 0);
        mapSelectLocal(select, kLocalPoint, 1);
        for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, site, obj, select, flag) > 0; flag = kSeekNext) {
            const long excode = mapObjectExcode(obj);
            if (excode == kPointExcode) found.points.push_back(pointOf(obj));
            else if (excode == kAerodromeExcode) found.aerodromes.push_back(aerodromeOf(obj));
        }
    }
    if (obj) mapFreeObject(obj);
    if (select) mapDeleteSelectContext(select);
}

} // namespace

bool putPointObject(HOBJ obj, const TNavPoint& p) {
    if (!startPoint(obj, kPointExcode, p.position)) return false;
    mapAppendSemanticLong(obj, kType, p.pointType);
    appendText(obj, kIdent, p.ident);
    appendText(obj, kName, p.name);
    appendText(obj, kRegion, p.region);
    appendText(obj, kLocation, p.locationIndicator);
    if (p.frequency > 0) mapAppendSemanticDouble(obj, kFrequency, p.frequency);
    appendText(obj, kChannel, p.channel);
    appendMagVar(obj, p.magVarPresent, p.magVar);
    mapAppendSemanticDouble(obj, kElevation, p.position.h);
    return mapCommitObject(obj) != 0;
}

bool putAerodromeObject(HOBJ obj, const TAdHpRec& a) {
    if (!startPoint(obj, kAerodromeExcode, a.reference)) return false;
    mapAppendSemanticLong(obj, kAerodromeKind, a.kind);
    appendText(obj, kLocation, a.icao);
    appendText(obj, kIdent, a.iata);
    appendText(obj, kName, a.name);
    appendText(obj, kRegion, a.region);
    appendMagVar(obj, a.magVarPresent, a.magVar);
    mapAppendSemanticDouble(obj, kElevation, a.reference.h);
    return mapCommitObject(obj) != 0;
}

MapPoints readMapPoints(HMAP map) {
    MapPoints found;
    const long sites = mapGetSiteCount(map);
    for (long number = 0; number <= sites; ++number) readSite(map, mapGetSiteIdent(map, number), found);
    return found;
}

} // namespace gev424
