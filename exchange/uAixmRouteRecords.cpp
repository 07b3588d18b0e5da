/*
 * Converts the reader's procedure header, legs and built path points into the fixed-layout records
 * that the AIXM library takes. Each record starts zeroed and is filled field by field, so what is
 * not assigned stays zero. Identifiers and codes absent from the reader's records come through the
 * lookup functions the caller supplies, which may run a query for each leg or point.
 */
#include "uAixmRouteRecords.h"

#include "uQveUtils.h"

#include <cstring>

namespace {

// Only fields of equal size are accepted, checked at compile time. The last byte is forced to 0,
// so an 8-byte field carries at most 7 characters.
template <std::size_t N, std::size_t M>
void copyText(char (&to)[N], const char (&from)[M]) {
    static_assert(N == M);
    std::memcpy(to, from, N);
    to[N - 1] = 0;
}

void copyGuid(std::uint8_t (&to)[16], const TGUID& from) { std::memcpy(to, &from, sizeof to); }

TAixmRoutePosition positionOf(const T3dPoint& point) { return {point.kind, 0, point.x, point.y, point.h}; }

// A point's identifier is read separately: the procedure reader leaves it out.
TAixmRoutePoint routePointOf(const TNavPoint& point, const AixmRowLookup& lookup) {
    TAixmRoutePoint p{};
    // Id 0 means no point: the record stays zeroed and no lookup is made.
    if (point.id == 0) return p;
    p.id = point.id;
    p.pointType = point.pointType;
    // The lookup is asked only when the reader's identifier is all zero.
    copyGuid(p.guid, point.guid == TGUID{} ? lookup.guid(point.id) : point.guid);
    copyText(p.ident, point.ident);
    p.position = positionOf(point.position);
    return p;
}

} // namespace

TAixmRouteHeader AixmRouteHeaderOf(const TProcHeader& h, const AixmRowLookup& lookup) {
    TAixmRouteHeader r{};
    r.id = h.id;
    r.kind = h.kind;
    copyGuid(r.guid, h.guid);
    // Copied as raw bytes by the target's size, so the source field must be no smaller.
    std::memcpy(r.validFrom, &h.validFrom, sizeof r.validFrom);
    copyText(r.designator, h.designator);
    copyGuid(r.aerodromeGuid, h.aerodromeGuid);
    r.transitionFix = routePointOf(h.transitionFix, lookup);
    r.routeType = h.routeType;
    copyText(r.categoryCode, h.categoryCode);
    copyText(r.comFailure, h.comFailure);
    copyText(r.missedApproach, h.missedApproach);
    return r;
}

// The leg's own identifier: the reader's guid of a leg is its procedure's.
TAixmRouteLeg AixmRouteLegOf(const TProcLeg& leg, const AixmRowLookup& lookup) {
    TAixmRouteLeg r{};
    r.id = leg.id;
    r.seqNr = leg.seqNr;
    copyGuid(r.guid, lookup.guid(leg.id));
    copyText(r.pathTerminator, leg.pathTerminator);
    const AixmLegCodes codes = lookup.legCodes(leg.id);
    // The limit is one less than the field, leaving its last byte at the zero set above.
    PutText(r, r.phase, sizeof r.phase - 1, codes.phase);
    PutText(r, r.fixRole, sizeof r.fixRole - 1, codes.fixRole);
    r.fix = routePointOf(leg.fix, lookup);
    r.course = leg.course;
    r.turnDirection = leg.turnDirection;
    r.speed = leg.speed;
    r.bankAngle = leg.bankAngle;
    r.distance = leg.distance;
    r.duration = leg.duration;
    r.lowerAltitude = leg.altitudes.lower;
    r.upperAltitude = leg.altitudes.upper;
    r.verticalAngle = leg.verticalAngle;
    return r;
}

std::vector<TAixmPathItem> AixmPathOf(const T3dArray& path) {
    std::vector<TAixmPathItem> items(path.size(), TAixmPathItem{});
    for (std::size_t i = 0; i < path.size(); ++i) items[i].point = positionOf(path[i]);
    return items;
}

// Nothing to export counts as 100. Otherwise 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and
// gives 38; the 100.0 keeps the product out of integer overflow.
int AixmProgressPercent(int exported, int total) {
    return total > 0 ? roundHalfEvenInt(exported * 100.0 / total) : 100;
}
