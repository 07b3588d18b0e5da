/*
 * Translates between exchange records and map objects in both directions. The put functions clear
 * a caller's object, register its code and shape, add geometry and attributes, and commit last;
 * readMapPoints goes through the sites and rebuilds points and aerodromes from the same attribute
 * codes. Writing and reading must therefore change together. Positions are handled in radians,
 * with x as latitude and y as longitude, and outlines are broken into points because arcs and
 * rhumb lines are stored as plain vertices.
 */
#include "Arinc424Map.h"

#include "Geodesy.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

namespace gev424 {

namespace {

// Points and aerodromes are both written and read by these codes; changing one cuts off the values
// in maps already filled.
constexpr long kType = 200, kIdent = 11, kName = 9, kRegion = 54, kLocation = 10, kFrequency = 35, kChannel = 203,
               kMagVar = 23, kElevation = 4, kAerodromeKind = 500;

// The texts of the records are code page 1251, as the map's are: they pass unchanged.
template <std::size_t N>
void appendText(HOBJ obj, long code, const char (&field)[N]) {
    // strnlen stops at the field's end, so a field filled to its last byte without a zero is still
    // read within bounds. An empty field adds no attribute.
    const std::size_t length = strnlen(field, N);
    if (length > 0) mapAppendSemantic(obj, code, std::string(field, length).c_str(), 0);
}

template <std::size_t N>
void readText(HOBJ obj, long code, char (&field)[N]) {
    char buffer[256] = {};
    // At most N - 1 bytes are copied and no zero is added, so the caller must pass a zeroed field.
    // When the attribute is absent the field stays as it was.
    if (mapSemanticCodeValue(obj, code, buffer, sizeof buffer, 1) == 1) std::memcpy(field, buffer, strnlen(buffer, N - 1));
}

bool startObject(HOBJ obj, long excode, long local) {
    // Clearing first lets a caller reuse one object for many records; without it the geometry and
    // attributes of the previous record would pile up.
    mapClearObject(obj, 1, kMetricDouble2D);
    return mapRegisterObject(obj, excode, local) == 1;
}

void appendGeo(HOBJ obj, const gev::GeoPoint& p) { mapAppendPointGeoWGS84(obj, p.latRad, p.lonRad, 0); }

gev::GeoPoint geoOf(const T3dPoint& p) { return {p.x, p.y}; }

constexpr double kArcStep = 5 * std::numbers::pi / 180;
constexpr int kRhumbPoints = 8;

// The arc around `centre` at `radius` from the azimuth `from` turning to `to`, both ends excluded.
void appendArc(HOBJ obj, const gev::GeoPoint& centre, double radius, double from, double to, bool clockwise) {
    // The sweep is measured in the direction of the turn and normalised: clockwise from 350 to 22
    // degrees is -328, which becomes 32, and points fall at 355, 0, 5, 10, 15 and 20.
    double sweep = gev::normalizeAzimuth(clockwise ? to - from : from - to);
    // Equal start and end azimuths mean a full turn, not an arc of no length.
    if (sweep == 0) sweep = 2 * std::numbers::pi;
    const double step = clockwise ? kArcStep : -kArcStep;
    for (double turned = kArcStep; turned < sweep; turned += kArcStep)
        appendGeo(obj, gev::direct(centre, gev::normalizeAzimuth(from + step * turned / kArcStep), radius).point);
}

// One element of an outline up to the next element's start.
void appendElement(HOBJ obj, const TMetricItem& item, const TMetricItem& next) {
    const gev::GeoPoint start = geoOf(item.point);
    // Only the element's own start is added. Its end is the start of the next element, which adds
    // it itself, so no vertex is doubled.
    appendGeo(obj, start);
    if (item.kind == mkRhumbLine) {
        const std::vector<gev::GeoPoint> line = gev::rhumbPoints(start, geoOf(next.point), kRhumbPoints);
        // The first and last points of the line are the two element starts, so only those between
        // them are added.
        for (std::size_t k = 1; k + 1 < line.size(); ++k) appendGeo(obj, line[k]);
    } else if (item.kind == mkArcLeft || item.kind == mkArcRight) {
        const gev::GeoPoint centre = geoOf(item.centre);
        const double from = gev::inverse(centre, start).azimuthRad;
        const double to = gev::inverse(centre, geoOf(next.point)).azimuthRad;
        // The radius is taken from the centre's h field, with its sign dropped; a right arc turns
        // clockwise.
        appendArc(obj, centre, std::fabs(item.centre.h), from, to, item.kind == mkArcRight);
    }
}

// A circle is the whole outline: its first element's centre and radius.
void appendOutline(HOBJ obj, const TBaseMetric& outline) {
    // The outline must hold at least one element, since the first is read without a test.
    if (outline.front().kind == mkCircle) {
        const gev::GeoPoint centre = geoOf(outline.front().point);
        const double radius = std::fabs(outline.front().point.h);
        // 72 points at 0 to 355 degrees. The bound stops half a step short of the full circle, so
        // that accumulated rounding cannot add one more point at 360.
        for (double azimuth = 0; azimuth < 2 * std::numbers::pi - kArcStep / 2; azimuth += kArcStep)
            appendGeo(obj, gev::direct(centre, azimuth, radius).point);
    } else {
        // The modulo pairs the last element with the first, so an arc or rhumb line that closes
        // the outline is filled in as well.
        for (std::size_t i = 0; i < outline.size(); ++i) appendElement(obj, outline[i], outline[(i + 1) % outline.size()]);
    }
    double b = 0, l = 0;
    // The ring is closed by appending its own first point, read back from the object, which gives
    // exactly equal coordinates for circles and other outlines alike.
    if (mapGetGeoPointWGS84(obj, &b, &l, 1, 0) == 1) mapAppendPointGeoWGS84(obj, b, l, 0);
}

bool hasSemantic(HOBJ obj, long code) { return mapSemanticNumber(obj, code) > 0; }

bool startPoint(HOBJ obj, long excode, const T3dPoint& position) {
    return startObject(obj, excode, kLocalPoint) && mapAppendPointGeoWGS84(obj, position.x, position.y, 0) > 0;
}

void appendMagVar(HOBJ obj, std::int32_t present, double degrees) {
    if (present) mapAppendSemanticDouble(obj, kMagVar, degrees);
}

T3dPoint positionOf(HOBJ obj) {
    T3dPoint p;
    // When the object has no readable point, `kind` is not marked valid, but the elevation is
    // still filled in.
    if (mapGetGeoPointWGS84(obj, &p.x, &p.y, 1, 0) == 1) p.kind = kValidPointKind;
    p.h = mapSemanticCodeDoubleValue(obj, kElevation, 1);
    return p;
}

// The counterpart of putPointObject. The navaid class and the valid-from date are not stored on
// the map, so they come back as zeros.
TNavPoint pointOf(HOBJ obj) {
    TNavPoint p{};
    p.pointType = std::int32_t(mapSemanticCodeDoubleValue(obj, kType, 1));
    readText(obj, kIdent, p.ident);
    readText(obj, kName, p.name);
    readText(obj, kRegion, p.region);
    readText(obj, kLocation, p.locationIndicator);
    readText(obj, kChannel, p.channel);
    p.frequency = mapSemanticCodeDoubleValue(obj, kFrequency, 1);
    // Presence is asked separately, because a stored variation of 0 and a missing one could not be
    // told apart by value.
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
        // All shapes are switched off before points are switched on, so lines and areas never
        // reach the loop.
        mapSelectLocal(select, -1, 0);
        mapSelectLocal(select, kLocalPoint, 1);
        // The same object is refilled by every seek, so its content is copied into a record before
        // the next step. Point objects with other codes are passed over.
        for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, site, obj, select, flag) > 0; flag = kSeekNext) {
            const long excode = mapObjectExcode(obj);
            if (excode == kPointExcode) found.points.push_back(pointOf(obj));
            else if (excode == kAerodromeExcode) found.aerodromes.push_back(aerodromeOf(obj));
        }
    }
    // Each handle is released on its own test, which also covers the case where only one of the
    // two could be created.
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
    // A frequency of 0 stands for none and is left out, and reading then relies on the attribute
    // being absent; the elevation is written even when it is 0.
    if (p.frequency > 0) mapAppendSemanticDouble(obj, kFrequency, p.frequency);
    appendText(obj, kChannel, p.channel);
    appendMagVar(obj, p.magVarPresent, p.magVar);
    mapAppendSemanticDouble(obj, kElevation, p.position.h);
    // Nothing is stored until the commit, so an early return above leaves the map unchanged.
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

bool putSegmentObject(HOBJ obj, const TEnrouteSegment& s, const T3dPoint& from, const T3dPoint& to) {
    // The direction picks the object code: only kBothWays gives the two-way segment, any other
    // value the one-way one.
    if (!startObject(obj, s.direction == kBothWays ? kSegmentTwoWayExcode : kSegmentOneWayExcode, kLocalLine)) return false;
    appendGeo(obj, geoOf(from));
    appendGeo(obj, geoOf(to));
    appendText(obj, smName, s.designator);
    mapAppendSemanticLong(obj, smNumber, s.seqNr);
    appendText(obj, smLowerText, s.limits.lowerText);
    appendText(obj, smUpperText, s.limits.upperText);
    // The length is stored only when it is positive, so an unknown length does not appear as 0 km.
    if (s.lengthKm > 0) mapAppendSemanticDouble(obj, smLengthKm, s.lengthKm);
    return mapCommitObject(obj) != 0;
}

bool putAirspaceObject(HOBJ obj, const DecodedAirspace& a) {
    if (!startObject(obj, kAirspaceExcode, kLocalArea)) return false;
    // The outline goes in straight after registration, while the object has no points yet: closing
    // the ring reads back the object's first point.
    appendOutline(obj, a.outline);
    mapAppendSemanticLong(obj, smAirspaceType, a.header.spaceType);
    appendText(obj, smIdent, a.header.ident);
    appendText(obj, smName, a.header.name);
    appendText(obj, smAirspaceClasses, a.header.spaceClass);
    appendText(obj, smLowerText, a.header.limits.lowerText);
    appendText(obj, smUpperText, a.header.limits.upperText);
    return mapCommitObject(obj) != 0;
}

MapPoints readMapPoints(HMAP map) {
    MapPoints found;
    const long sites = mapGetSiteCount(map);
    // The loop includes both ends: number 0 is the map itself and the sites follow from 1, so a
    // count of 2 gives three passes.
    for (long number = 0; number <= sites; ++number) readSite(map, mapGetSiteIdent(map, number), found);
    return found;
}

} // namespace gev424
