#include "uQveOutput.h"

#include "FieldText.h"
#include "PlaneGeometry.h"
#include "uQveUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double kRad = std::numbers::pi / 180;
constexpr std::int32_t kProcedureCodes[] = {3001000, 3001100};
constexpr int kWorkLineCode = 1000001;
constexpr long kWorkMetricKind = 0x7FFD7FFD;

// Path-terminator numbers.
enum : int {
    ptAF = 1, ptCA, ptCD, ptCF, ptCI, ptCR, ptDF, ptFA, ptFC, ptFD, ptFM, ptHA, ptHF, ptHM, ptIF, ptPI, ptRF, ptTF,
    ptVA, ptVD, ptVI, ptVM, ptVR
};

// Results of the construction.
enum : int {
    lrOk = 0, lrNotInitialised = 1, lrBadTerminator = 2, lrBadTurnData = 3, lrAltitude = 4, lrCoordinates = 5,
    lrNoSegment = 6, lrNoPrevious = 7, lrNoTurn = 8, lrNoEndPoint = 10, lrNoRadialCut = 11, lrNoDistanceCut = 12
};

double roundDegrees(double degrees) { return double(roundHalfEven(NormalizeAngle(0, degrees))); }

bool hasPoint(const T3dPoint& p) { return p.kind == kValidPointKind; }

// The end point with the direction across the course (degrees) in its third value.
T3dPoint withCourseDirection(T3dPoint point, double course) {
    point.h = NormalizeAngle(0, course + 90);
    return point;
}

// Speed by category set 3 / 28 / 128 / 159, 0 for any other set.
int speedFor(int categories, const int (&speeds)[4]) {
    switch (categories) {
    case 3: return speeds[0];
    case 28: return speeds[1];
    case 128: return speeds[2];
    case 159: return speeds[3];
    default: return 0;
    }
}

// The outbound length of a timed leg, metres: the integer product before the division.
int timedLength(const TProcLeg& leg) { return leg.speed * leg.duration * 5 / 18; }

template <std::size_t N, std::size_t M>
void copyIdent(char (&to)[N], const char (&from)[M], std::size_t count) {
    std::memset(to, 0, N);
    std::memcpy(to, from, std::min({count, N - 1, M}));
}

} // namespace

TAdRouteObject::TAdRouteObject() = default;

TAdRouteObject::~TAdRouteObject() { Clear(); }

std::span<const std::int32_t> TAdRouteObject::OwnCodes() const { return kProcedureCodes; }

void TAdRouteObject::InitProcedure(const TAdHpRec& aerodrome, const TProcHeader& header, const TLegEnd* start,
                                   const TRwyDirectionRec* runway) {
    mRunway = {};
    mStartPoint = {};
    mHeader = header;
    mAerodrome = aerodrome;
    Clear();
    TLegEnd startEnd{};
    if (start) {
        startEnd = *start;
        startEnd.set = 1;
        startEnd.nextStart.kind = kValidPointKind;
    }
    if (runway) mRunway = *runway;

    const T3dPoint& reference = mAerodrome.reference;
    switch (mHeader.kind) {
    case pkSid: {
        TMapLeg first;
        first.pathTerminator = ptIF;
        std::memcpy(first.leg.pathTerminator, "IF", 2);
        double course = double(roundHalfEven(mRunway.trueBearing + 180));
        if (course > 360) course -= 360;
        first.leg.course = course;
        const int elevation = roundHalfEvenInt(reference.h);
        first.leg.altitudes.lower = first.leg.altitudes.upper = elevation;
        TNavPoint& fix = first.leg.fix;
        fix.id = mAerodrome.id;
        fix.pointType = 255;
        copyIdent(fix.ident, mAerodrome.icao, 4);
        copyIdent(fix.name, mAerodrome.name, sizeof fix.name);
        fix.position = reference;
        fix.magVar = mAerodrome.magVar;
        fix.magVarPresent = mAerodrome.magVarPresent;
        first.path.push_back(reference);
        TLegEnd& end = first.leg.legEnd;
        end.nextStart = reference;
        end.trueCourse = course;
        end.lower = elevation;
        end.set = 1;
        mLegs.push_back(first);
        if (mHeader.transitionFix.id != 0) mStartPoint = mHeader.transitionFix.position;
        break;
    }
    case pkStar:
    case pkApproach:
        mStartPoint = reference;
        if (start) {
            TMapLeg first;
            first.pathTerminator = ptIF;
            std::memcpy(first.leg.pathTerminator, "IF", 2);
            first.leg.legEnd = startEnd;
            first.leg.fix.position = startEnd.nextStart;
            first.path.push_back(startEnd.nextStart);
            mLegs.push_back(first);
        }
        break;
    case pkHolding:
        if (mHeader.transitionFix.id != 0) mStartPoint = mHeader.transitionFix.position;
        break;
    default:
        break;
    }
}

int TAdRouteObject::AddLeg(TProcLeg leg) {
    if (mHeader.hasLegs == 0) return lrNotInitialised;
    const int code = PathTerminatorCode(dbcore::trimmed(RecordText(leg.pathTerminator)));
    if (code < ptAF || code > ptVR) return lrBadTerminator;
    if (leg.bankAngle > 90) leg.bankAngle = 0;
    if (leg.course > 360) leg.course = 0;
    if (leg.verticalAngle > 45) leg.verticalAngle = 0;
    TMapLeg added;
    added.leg = leg;
    added.pathTerminator = code;
    mLegs.push_back(added);
    const int index = LegCount() - 1;
    const int result = Build(index);
    if (index > 0 && leg.turnDirection != 0) {
        TLegEnd& previous = mLegs[std::size_t(index - 1)].leg.legEnd;
        if ((previous.endKind & 0xFF) != 1) previous.endKind = 2;
    }
    mLegs[std::size_t(index)].leg.fix = leg.fix;
    mLegs[std::size_t(index)].leg.navaid = leg.navaid;
    return result;
}

// Every builder but those of IF, PI and the holdings starts from the previous leg's end.
int TAdRouteObject::Build(int index) {
    if (index < 0 || index >= LegCount()) return lrNoSegment;
    TMapLeg& leg = mLegs[std::size_t(index)];
    switch (leg.pathTerminator) {
    case ptIF: return BuildIF(leg);
    case ptPI: return BuildPI(leg);
    case ptHA:
    case ptHF:
    case ptHM: return BuildHolding(leg);
    default: break;
    }
    const TLegEnd prev = GetPrevLegEnd(index);
    if (prev.set == 0) return lrNoPrevious;
    switch (leg.pathTerminator) {
    case ptTF: return BuildTF(leg, prev);
    case ptCF: return BuildCF(leg, prev);
    case ptDF: return BuildDF(leg, prev);
    case ptCA:
    case ptVA: return BuildToAltitude(leg, prev, false);
    case ptFA: return BuildToAltitude(leg, prev, true);
    case ptCD:
    case ptVD: return BuildToDistanceOrRadial(leg, prev, false, false);
    case ptFD: return BuildToDistanceOrRadial(leg, prev, true, false);
    case ptCR:
    case ptVR: return BuildToDistanceOrRadial(leg, prev, false, true);
    case ptFC: return BuildFC(leg, prev);
    case ptFM:
    case ptVM: return BuildManual(leg, prev);
    default: return lrNoSegment;   // CI, VI, AF and RF are not constructed yet
    }
}

bool TAdRouteObject::GetLeg(int index, TMapLeg& leg) const {
    if (index < 0 || index >= LegCount()) return false;
    leg = mLegs[std::size_t(index)];
    return true;
}

void TAdRouteObject::Clear() {
    for (TMapLeg& leg : mLegs) ClearMapLeg(leg);
    mLegs.clear();
}

double TAdRouteObject::PathLength(const T3dArray& points) {
    HOBJ work = Work();
    if (!work) return 0;
    mapClearObject(work, 1, kWorkMetricKind);
    mapRegisterObject(work, kWorkLineCode, 0);
    for (const T3dPoint& p : points) mapAppendPointGeoWGS84(work, p.x, p.y, 0);
    const double length = mapLength(work);
    mapDeletePartObject(work, 1, long(points.size()), 0);
    return length;
}

bool TAdRouteObject::ApplyLegDefaults(int pathTerminator, TProcLeg& leg) const {
    if (leg.turnDirection == 0) return false;
    TVerticalLimits& alt = leg.altitudes;
    alt.upper = std::max(alt.upper, alt.lower);
    if (leg.bankAngle != 0 && leg.speed != 0) return true;
    int bank = 0;
    int speed = 0;
    const int categories = mHeader.categoryMask & 0xFF;
    switch (mHeader.kind) {
    case pkSid:
        bank = alt.upper >= 915 ? 25 : alt.upper <= 305 ? 15 : 20;
        speed = speedFor(categories, {180, 300, 150, 250});
        break;
    case pkStar:
        bank = 25;
        speed = speedFor(categories, {300, 350, 150, 300});
        break;
    case pkApproach: {
        const char phase = leg.phase[0];
        const bool holding = pathTerminator == ptHA || pathTerminator == ptHF || pathTerminator == ptHM;
        bank = phase == 'P' || phase == 'Z' ? 15 : holding ? 20 : 25;
        speed = speedFor(categories, {200, 400, 180, 300});
        break;
    }
    case pkHolding:
        bank = alt.lower > 7500 ? 15 : 23;
        speed = speedFor(categories, {130, 210, 0, 260});
        break;
    default:
        break;
    }
    if (leg.bankAngle == 0) leg.bankAngle = bank;
    if (leg.speed == 0) leg.speed = speed;
    return true;
}

void TAdRouteObject::SetLegEnd(int lower, int upper, TLegEnd& end, const T3dPoint& point, int constraint,
                               double trueCourse) const {
    end.trueCourse = trueCourse;
    end.magneticCourse = roundDegrees(trueCourse - mAerodrome.magVar);
    end.lower = lower;
    end.upper = upper;
    end.constraint = constraint;
    end.nextStart = point;
    end.nextStart.kind = kValidPointKind;
    end.set = 1;
    end.bearing = -1;
    end.distance = -1;
    end.navaidIdent[0] = end.navaidIdent[1] = 0;
}

TLegEnd TAdRouteObject::GetPrevLegEnd(int index) const {
    if (index < 1 || index > LegCount()) return {};
    return mLegs[std::size_t(index - 1)].leg.legEnd;
}

void TAdRouteObject::EndLeg(TMapLeg& leg, const T3dPoint& point, double course) const {
    TProcLeg& l = leg.leg;
    SetLegEnd(l.altitudes.lower, l.altitudes.upper, l.legEnd, point, l.altitudeDescription, course);
}

void TAdRouteObject::AppendStraight(TMapLeg& leg, const T3dPoint& point) const {
    leg.turnPointCount = AppendStraightPoints(Plane(), leg.path.back(), point, leg.path);
    leg.path.push_back(point);
}

void TAdRouteObject::FlyToFixEnd(TMapLeg& leg, const T3dPoint& fix) const {
    AppendStraight(leg, fix);
    EndLeg(leg, fix, leg.leg.course);
    leg.leg.legEnd.fixPoint = fix;
    leg.leg.legEnd.endKind = 1;
}

void TAdRouteObject::FlyToPointEnd(TMapLeg& leg, const T3dPoint& point, int endKind) const {
    AppendStraight(leg, point);
    EndLeg(leg, point, leg.leg.course);
    leg.leg.legEnd.fixPoint = withCourseDirection(point, leg.leg.course);
    leg.leg.legEnd.endKind = endKind;
}

double TAdRouteObject::Azimuth(const T3dPoint& from, const T3dPoint& to) const {
    double azimuth = 0;
    mapInversePositionComputation(Map(), from.x, from.y, to.x, to.y, &azimuth);
    return roundDegrees(azimuth / kRad);
}

int TAdRouteObject::BuildIF(TMapLeg& leg) {
    const T3dPoint fix = leg.leg.fix.position;
    leg.path = {fix};
    if (!hasPoint(fix)) return lrCoordinates;   // no end, so that the next leg has no start
    EndLeg(leg, fix, leg.leg.course);
    leg.leg.legEnd.fixPoint = fix;
    leg.leg.legEnd.endKind = 1;
    leg.leg.legEnd.fixOutput = 1;
    return lrOk;
}

int TAdRouteObject::BuildTF(TMapLeg& leg, const TLegEnd& prev) {
    const T3dPoint fix = leg.leg.fix.position;
    if (!hasPoint(fix)) return lrCoordinates;
    int result = lrOk;
    if (!ApplyLegDefaults(leg.pathTerminator, leg.leg)) {
        leg.path = {prev.nextStart};
        leg.leg.course = Azimuth(prev.nextStart, fix);
    } else {
        leg.leg.turnDirection = 0;
        if (TurnToFix(Plane(), prev.nextStart, leg, prev.trueCourse))
            leg.leg.course = Azimuth(leg.path.back(), fix);
        else
            result = lrNoTurn;
    }
    if (result == lrOk) FlyToFixEnd(leg, fix);
    leg.leg.legEnd.fixOutput = result == lrOk ? 2 : 0;
    return result;
}

int TAdRouteObject::BuildCF(TMapLeg& leg, const TLegEnd& prev) {
    const T3dPoint fix = leg.leg.fix.position;
    const bool hasFix = hasPoint(fix);
    const bool turn = ApplyLegDefaults(leg.pathTerminator, leg.leg);
    leg.path = {prev.nextStart};
    int result = lrOk;
    if (hasFix) {
        if (!TurnToFix(Plane(), prev.nextStart, leg, prev.trueCourse)) result = lrNoTurn;
    } else if (turn) {
        if (!BuildTurn(Plane(), prev.nextStart, leg, prev.trueCourse)) result = lrNoTurn;
    } else {
        result = lrBadTurnData;
    }
    if (result == lrOk) {
        if (hasFix) {
            leg.leg.course = Azimuth(leg.path.back(), fix);
            AppendStraight(leg, fix);
        }
        EndLeg(leg, leg.path.back(), leg.leg.course);
        leg.leg.legEnd.fixPoint = hasFix ? fix : prev.nextStart;
        leg.leg.legEnd.endKind = 2;
    }
    leg.leg.legEnd.fixOutput = result == lrOk ? 1 : 0;
    return result;
}

// Turns towards the fix and flies straight to it, ending there; without a fix the leg ends where
// it began, on its own course.
int TAdRouteObject::BuildDF(TMapLeg& leg, const TLegEnd& prev) {
    const T3dPoint fix = leg.leg.fix.position;
    leg.path = {prev.nextStart};
    if (!hasPoint(fix)) {
        leg.leg.course = double(roundHalfEven(leg.leg.course));
        EndLeg(leg, prev.nextStart, leg.leg.course);
        leg.leg.legEnd.fixOutput = 0;
        return lrOk;
    }
    ApplyLegDefaults(leg.pathTerminator, leg.leg);
    if (!TurnToFix(Plane(), prev.nextStart, leg, prev.trueCourse)) {
        leg.leg.legEnd.fixOutput = 0;
        return lrNoTurn;
    }
    leg.leg.course = Azimuth(leg.path.back(), fix);
    FlyToFixEnd(leg, fix);
    leg.leg.legEnd.fixOutput = 0;
    return lrOk;
}

int TAdRouteObject::BuildToAltitude(TMapLeg& leg, const TLegEnd& prev, bool fromFix) {
    TProcLeg& l = leg.leg;
    const T3dPoint start = fromFix ? l.fix.position : prev.nextStart;
    const MapPlane plane = Plane();
    T3dPoint end;
    int result = lrOk;
    if (!ApplyLegDefaults(leg.pathTerminator, l)) {
        leg.path = {start};
        end = ClimbPoint(plane, start, l.verticalAngle, l.altitudes.lower, l.altitudes.upper, l.course);
    } else if (!BuildTurn(plane, start, leg, prev.trueCourse)) {
        result = lrNoTurn;
    } else {
        const double gained = std::fabs(PathLength(leg.path) * std::tan(l.verticalAngle * kRad));
        if (l.altitudes.upper > l.altitudes.lower + gained)
            end = ClimbPoint(plane, leg.path.back(), l.verticalAngle, l.altitudes.lower + gained, l.altitudes.upper,
                             l.course);
    }
    if (result == lrOk && !hasPoint(end)) result = lrAltitude;
    if (result != lrOk) {
        leg.turnPointCount = 0;
        l.legEnd.fixOutput = 0;
        return result;
    }
    FlyToPointEnd(leg, end, 3);
    l.legEnd.fixOutput = 2;
    return lrOk;
}

int TAdRouteObject::BuildToDistanceOrRadial(TMapLeg& leg, const TLegEnd& prev, bool fromFix, bool radial) {
    TProcLeg& l = leg.leg;
    const T3dPoint start = fromFix ? l.fix.position : prev.nextStart;
    const MapPlane plane = Plane();
    if (!ApplyLegDefaults(leg.pathTerminator, l)) {
        leg.path = {start};
    } else if (!BuildTurn(plane, start, leg, prev.trueCourse)) {
        l.legEnd.fixOutput = 0;
        return lrNoTurn;
    }
    const T3dPoint& navaid = l.navaid.position;
    const T3dPoint cut = radial ? RadialIntercept(plane, leg.path, navaid, l.theta, l.course)
                                : DmeIntercept(plane, leg.path, navaid, l.rho, l.course);
    if (!hasPoint(cut)) {
        leg.path.clear();
        l.legEnd.fixOutput = 0;
        return radial ? lrNoRadialCut : lrNoDistanceCut;
    }
    FlyToPointEnd(leg, cut, 4);
    TLegEnd& end = l.legEnd;
    copyIdent(end.navaidIdent, l.navaid.ident, 3);
    if (radial)
        end.bearing = roundHalfEvenInt(l.theta);
    else
        end.distance = roundHalfEvenInt(l.rho);
    end.fixOutput = 1;
    return lrOk;
}

int TAdRouteObject::BuildFC(TMapLeg& leg, const TLegEnd& prev) {
    TProcLeg& l = leg.leg;
    const MapPlane plane = Plane();
    T3dPoint end;
    if (ApplyLegDefaults(leg.pathTerminator, l) && BuildTurn(plane, prev.nextStart, leg, prev.trueCourse)) {
        const double rest = l.distance - PathLength(leg.path);
        if (roundHalfEven(rest) > 1) end = PointAtBearing(plane, leg.path.back(), l.course, rest);
    }
    if (!hasPoint(end)) {
        leg.path = {prev.nextStart};
        end = PointAtBearing(plane, prev.nextStart, l.course, l.distance);
    }
    if (!hasPoint(end)) {
        l.legEnd.fixOutput = 0;
        return lrNoDistanceCut;
    }
    FlyToPointEnd(leg, end, 4);
    TLegEnd& legEnd = l.legEnd;
    copyIdent(legEnd.navaidIdent, l.navaid.ident, 8);
    if (l.rho > 0) legEnd.distance = roundHalfEvenInt(l.rho);
    if (l.theta > 0) legEnd.bearing = roundHalfEvenInt(l.theta);
    legEnd.fixOutput = 1;
    return lrOk;
}

int TAdRouteObject::BuildManual(TMapLeg& leg, const TLegEnd& prev) {
    if (!hasPoint(mStartPoint)) return lrNoEndPoint;
    TProcLeg& l = leg.leg;
    l.fix.position = mStartPoint;
    if (ApplyLegDefaults(leg.pathTerminator, l)) {
        l.turnDirection = 0;
        if (!TurnToFix(Plane(), prev.nextStart, leg, prev.trueCourse)) return lrNoTurn;
    } else {
        leg.path = {prev.nextStart};
    }
    l.course = Azimuth(leg.path.back(), mStartPoint);
    leg.path.back().h = l.course * kRad;
    AppendStraight(leg, mStartPoint);
    EndLeg(leg, mStartPoint, l.course);
    l.legEnd.fixOutput = 0;
    return lrOk;
}

int TAdRouteObject::BuildPI(TMapLeg& leg) {
    TProcLeg& l = leg.leg;
    if (!ApplyLegDefaults(leg.pathTerminator, l)) return lrNoSegment;
    const MapPlane plane = Plane();
    const T3dPoint fix = l.fix.position;
    leg.path = {fix};
    T3dPoint turnStart = fix;
    if (l.distance > 0) {
        turnStart = PointAtBearing(plane, fix, l.course, l.distance);
        AppendStraight(leg, turnStart);
    }
    const double outbound = NormalizeAngle(0, l.course + 45 * l.turnDirection);
    const int length = timedLength(l);
    if (length == 0) {
        leg.path.clear();
        return lrBadTurnData;
    }
    const T3dPoint reversal = PointAtBearing(plane, turnStart, outbound, length);
    leg.path.push_back(reversal);
    TMapLeg back = leg;
    back.leg.course = roundDegrees(outbound - 180 * l.turnDirection);
    back.leg.turnDirection = -l.turnDirection;
    if (!BuildTurn(plane, reversal, back, outbound)) {
        l.legEnd.fixOutput = 0;
        return lrNoTurn;
    }
    leg.path.insert(leg.path.end(), back.path.begin(), back.path.end());
    const T3dPoint turnEnd = back.path.back();
    l.legEnd.fixPoint = withCourseDirection(turnEnd, back.leg.course);
    const T3dPoint along = PointAtBearing(plane, turnEnd, back.leg.course, length);
    const T3dPoint inbound = PointAtBearing(plane, turnStart, l.course, length);
    const T3dPoint join = LineIntersectPoint(plane, turnStart, turnEnd, along, turnStart, inbound);
    if (hasPoint(join)) leg.path.push_back(join);
    EndLeg(leg, leg.path.back(), roundDegrees(l.course - 180));
    l.legEnd.endKind = 4;
    l.legEnd.fixOutput = 2;
    return lrOk;
}

// The racetrack from the fix on the inbound course: the turn to outbound, the outbound leg, the
// turn back to inbound; HA and HM fly on to the fix, HM then to the procedure's start point.
int TAdRouteObject::BuildHolding(TMapLeg& leg) {
    TProcLeg& l = leg.leg;
    if (!ApplyLegDefaults(leg.pathTerminator, l)) return lrNoSegment;
    const MapPlane plane = Plane();
    const T3dPoint fix = l.fix.position;
    const double inbound = l.course;
    const double outbound = roundDegrees(inbound - 180);
    leg.path = {fix};
    TMapLeg turn = leg;
    turn.leg.course = outbound;
    if (!BuildTurn(plane, fix, turn, inbound)) return lrNoTurn;
    leg.path.insert(leg.path.end(), turn.path.begin(), turn.path.end());
    const int length = l.distance != 0 ? l.distance : timedLength(l);
    if (length == 0) {
        leg.path.clear();
        return lrBadTurnData;
    }
    const T3dPoint outboundEnd = PointAtBearing(plane, leg.path.back(), outbound, length);
    if (leg.pathTerminator == ptHF)
        AppendStraight(leg, outboundEnd);
    else
        leg.path.push_back(outboundEnd);
    l.legEnd.fixPoint = withCourseDirection(outboundEnd, outbound);
    turn.leg.course = inbound;
    if (!BuildTurn(plane, outboundEnd, turn, outbound)) {
        l.legEnd.fixOutput = 0;
        return lrNoTurn;
    }
    leg.path.insert(leg.path.end(), turn.path.begin(), turn.path.end());
    if (leg.pathTerminator != ptHF) AppendStraight(leg, fix);
    if (leg.pathTerminator == ptHM && hasPoint(mStartPoint)) AppendStraight(leg, mStartPoint);
    EndLeg(leg, leg.path.back(), inbound);
    l.legEnd.endKind = 4;
    l.legEnd.fixOutput = 2;
    return lrOk;
}
