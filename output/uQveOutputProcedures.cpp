/*
 * Computes the ground path of each leg of a flight procedure and draws the paths as map lines.
 * InitProcedure comes first: it stores header and aerodrome, empties the leg list and may put in a
 * starting leg. AddLeg then appends one leg and builds it at once, usually from the end the
 * previous leg left behind, so legs must be added in the order they are flown. A builder fills the
 * leg's path and its end, and an end that was not set stops a next leg that needs it. DrawLegs and
 * DrawFixes only read the finished list.
 */
#include "uQveOutput.h"

#include "FieldText.h"
#include "PlaneGeometry.h"
#include "uQveUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

constexpr double kRad = std::numbers::pi / 180;
constexpr std::int32_t kProcedureCodes[] = {ocLegPath, ocHoldingArrow};
constexpr int kWorkLineCode = 1000001;
constexpr long kWorkMetricKind = 0x7FFD7FFD;

// Path-terminator numbers.
enum : int {
    // The order is fixed: the numbers are stored in the line's smPathTerminator attribute, and
    // SetConstraintTexts of the fixes tests 2, 8, 12 and 19 as plain numbers. A new value in
    // between would shift all that follow.
    ptAF = 1, ptCA, ptCD, ptCF, ptCI, ptCR, ptDF, ptFA, ptFC, ptFD, ptFM, ptHA, ptHF, ptHM, ptIF, ptPI, ptRF, ptTF,
    ptVA, ptVD, ptVI, ptVM, ptVR
};

// Results of the construction.
enum : int {
    lrOk = 0, lrNotInitialised = 1, lrBadTerminator = 2, lrBadTurnData = 3, lrAltitude = 4, lrCoordinates = 5,
    lrNoSegment = 6, lrNoPrevious = 7, lrNoTurn = 8, lrNoArc = 9, lrNoEndPoint = 10, lrNoRadialCut = 11,
    lrNoDistanceCut = 12, lrNoIntercept = 13
};

// The far end of the lines an intercept is looked for on, metres.
constexpr double kInterceptLength = 500000;
// Closer than this (plane metres) a point counts as the same place for an intercept.
constexpr double kSamePlace = 100;
// The arc an intercept from the navaid itself turns through at most, degrees.
constexpr double kNavaidInterceptArc = 300;

// Rounding follows the normalising, so 359.6 comes out as 360 and not as 0.
double roundDegrees(double degrees) { return double(roundHalfEven(NormalizeAngle(0, degrees))); }

bool hasPoint(const T3dPoint& p) { return p.kind == kValidPointKind; }

// The end point with the direction across the course (degrees) in its third value.
T3dPoint withCourseDirection(T3dPoint point, double course) {
    // The third value is then no longer a height: OutputFix writes it as the direction attribute
    // of the fix. A course of 350 gives 80.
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

// A duration as the drawing writes it: "2мин 5сек".
std::string durationText(int seconds) {
    return std::to_string(seconds / 60) + "мин " + std::to_string(seconds % 60) + "сек";
}

template <std::size_t N, std::size_t M>
void copyIdent(char (&to)[N], const char (&from)[M], std::size_t count) {
    // Zeroing the target and copying at most N - 1 bytes leaves a terminating zero even when the
    // source fills its whole field. The limit M keeps the copy within the source.
    std::memset(to, 0, N);
    std::memcpy(to, from, std::min({count, N - 1, M}));
}

} // namespace

TAdRouteObject::TAdRouteObject() = default;

TAdRouteObject::~TAdRouteObject() { Clear(); }

std::span<const std::int32_t> TAdRouteObject::OwnCodes() const { return kProcedureCodes; }

TAdHpRec ProcedureStart(const TAdHpRec& aerodrome, const TRwyDirectionRec* runway) {
    TAdHpRec start = aerodrome;
    if (runway && runway->threshold.kind == kValidPointKind) start.reference = runway->threshold;
    return start;
}

void TAdRouteObject::InitProcedure(const TAdHpRec& aerodrome, const TProcHeader& header, const TLegEnd* start,
                                   const TRwyDirectionRec* runway) {
    mRunway = {};
    mStartPoint = {};
    mHeader = header;
    mAerodrome = aerodrome;
    Clear();
    TLegEnd startEnd{};
    // Marking the end as set, with a valid point, is what lets Build accept it as the previous end
    // of the first leg added.
    if (start) {
        startEnd = *start;
        startEnd.set = 1;
        startEnd.nextStart.kind = kValidPointKind;
    }
    if (runway) mRunway = *runway;

    const T3dPoint& reference = mAerodrome.reference;
    switch (mHeader.kind) {
    // A departure gets an IF leg of its own at the aerodrome's reference point, so that the first
    // leg added has an end to start from. Its path has a single point, and DrawLeg draws no line
    // for fewer than two.
    case pkSid: {
        TMapLeg first;
        first.pathTerminator = ptIF;
        std::memcpy(first.leg.pathTerminator, "IF", 2);
        // The opposite of the runway's bearing: 90 gives 270, and 250 gives 430 and then 70.
        // Exactly 360 stays 360.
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
        // BuildManual and the HM holding end at this point. If the header names no transition fix
        // it stays empty, and BuildManual then returns lrNoEndPoint.
        if (mHeader.transitionFix.id != 0) mStartPoint = mHeader.transitionFix.position;
        break;
    }
    case pkStar:
    case pkApproach:
        mStartPoint = reference;
        // Without a start no leg is put in, so the first leg added has to be an IF, a PI or a
        // holding; other kinds get lrNoPrevious.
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
    // Values out of range become 0, which counts as not given. For the bank angle of a turning leg
    // ApplyLegDefaults then fills in a value.
    if (leg.bankAngle > 90) leg.bankAngle = 0;
    if (leg.course > 360) leg.course = 0;
    if (leg.verticalAngle > 45) leg.verticalAngle = 0;
    TMapLeg added;
    added.leg = leg;
    added.pathTerminator = code;
    // The leg joins the list before it is built, because Build works by index. It stays there
    // after an error too, and only the returned code tells that its path may be missing or
    // incomplete.
    mLegs.push_back(added);
    const int index = LegCount() - 1;
    const int result = Build(index);
    // The local copy still has the turn direction as read, which a builder may have changed in the
    // list. A turn here makes the previous end kind 2, unless its low byte is 1, an end at a fix.
    if (index > 0 && leg.turnDirection != 0) {
        TLegEnd& previous = mLegs[std::size_t(index - 1)].leg.legEnd;
        if ((previous.endKind & 0xFF) != 1) previous.endKind = 2;
    }
    // BuildManual overwrites the fix position with the procedure's start point, so the fix and
    // navaid as given are put back once the path exists.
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
    // Taken as a copy, so a builder can change its own leg without touching the previous end. It
    // is empty for index 0 and normally still unset where the previous builder gave up before
    // EndLeg; both cases stop here.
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
    case ptCI:
    case ptVI: return BuildIntercept(leg, prev);
    case ptAF: return BuildAF(leg, prev);
    case ptRF: return BuildRF(leg, prev);
    default: return lrNoSegment;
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
    // Work() serves as a scratch line that is not committed here, so whatever object it held
    // before is lost to the caller. The points are removed again after measuring.
    mapClearObject(work, 1, kWorkMetricKind);
    mapRegisterObject(work, kWorkLineCode, 0);
    for (const T3dPoint& p : points) mapAppendPointGeoWGS84(work, p.x, p.y, 0);
    const double length = mapLength(work);
    mapDeletePartObject(work, 1, long(points.size()), 0);
    return length;
}

// Returns whether the leg turns: a turn direction of 0 gives false and leaves the leg as it was.
// Otherwise a missing bank angle or speed is filled in by procedure kind and category set, while
// given values stay. For an unknown kind or set the value filled in can be 0 with the result still
// true, so true does not promise complete turn data.
bool TAdRouteObject::ApplyLegDefaults(int pathTerminator, TProcLeg& leg) const {
    if (leg.turnDirection == 0) return false;
    TVerticalLimits& alt = leg.altitudes;
    // An upper limit of 0 beside a lower one of 600 becomes 600, before the departure bank angle
    // is picked from it.
    alt.upper = std::max(alt.upper, alt.lower);
    if (leg.bankAngle != 0 && leg.speed != 0) return true;
    int bank = 0;
    int speed = 0;
    const int categories = mHeader.categoryMask & 0xFF;
    switch (mHeader.kind) {
    case pkSid:
        // An upper limit of 1200 gives 25 degrees, 600 gives 20 and 300 gives 15.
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

// Sets the course, the altitudes and the start point for the next leg, and wipes bearing, distance
// and the start of the navaid identifier. Builders therefore write those three after it. It does
// not touch fixPoint, endKind or fixOutput, which are left to the builder.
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
    // Needs a path that is not empty, as the straight starts at its last point. Each call
    // overwrites turnPointCount, so it belongs to the last straight added; DrawnLength relies on
    // it for HF.
    leg.turnPointCount = AppendStraightPoints(Plane(), leg.path.back(), point, leg.path);
    leg.path.push_back(point);
}

// The course has to be final before the call, because it goes into the leg end, where the next leg
// finds its starting direction.
void TAdRouteObject::FlyToFixEnd(TMapLeg& leg, const T3dPoint& fix) const {
    AppendStraight(leg, fix);
    EndLeg(leg, fix, leg.leg.course);
    leg.leg.legEnd.fixPoint = fix;
    leg.leg.legEnd.endKind = 1;
}

// For ends that are computed rather than read: callers pass kind 3 for an altitude and 4 for a
// distance or radial. The fix point also keeps the direction across the course.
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
        // The turn direction has only told that the leg turns; TurnToFix gets 0 instead of the
        // side read. The course is then measured from the end of the turn, not from the end of the
        // previous leg.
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
    // With a fix the turn leads to it, whether or not a direction was given. Without one the path
    // is the turn alone, and with neither there is nothing to build, which gives lrBadTurnData.
    if (hasFix) {
        if (!TurnToFix(Plane(), prev.nextStart, leg, prev.trueCourse)) result = lrNoTurn;
    } else if (turn) {
        if (!BuildTurn(Plane(), prev.nextStart, leg, prev.trueCourse)) result = lrNoTurn;
    } else {
        result = lrBadTurnData;
    }
    if (result == lrOk) {
        if (hasFix) {
            // The course read from the leg gives way to the one from the end of the turn to the
            // fix, so that the leg end matches the line drawn.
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
        // The path of one point is not drawn, but the end is set, so the next leg carries on from
        // the same place.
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
        // Height gained during the turn: 3000 m of path at 3 degrees give about 157 m, so the
        // straight climb starts that much above the lower limit. If the turn alone reaches the
        // upper limit, no end point is made and the result is lrAltitude.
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
        // Without a cut the path is emptied, so DrawLeg removes the leg's old line and draws none.
        leg.path.clear();
        l.legEnd.fixOutput = 0;
        return radial ? lrNoRadialCut : lrNoDistanceCut;
    }
    FlyToPointEnd(leg, cut, 4);
    TLegEnd& end = l.legEnd;
    copyIdent(end.navaidIdent, l.navaid.ident, 3);
    // This has to follow FlyToPointEnd, which has just reset bearing and distance to -1. A radial
    // sets the one, a distance the other.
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
        // The leg's distance includes the turn: 10000 m with 2500 m turned leaves 7500 m of
        // straight. If no more than about a metre is left, or the turn fails, the leg becomes a
        // straight of the full distance from the previous end.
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
    // With a course of 90 and direction 1 the outbound part is flown on 135, and the way back on
    // 315 after a turn to the other side.
    const double outbound = NormalizeAngle(0, l.course + 45 * l.turnDirection);
    // Speed in km/h times seconds times 5/18 gives metres: 360 for 60 seconds is 6000 m. A length
    // of 0 leaves no procedure turn to draw.
    const int length = timedLength(l);
    if (length == 0) {
        leg.path.clear();
        return lrBadTurnData;
    }
    const T3dPoint reversal = PointAtBearing(plane, turnStart, outbound, length);
    leg.path.push_back(reversal);
    // BuildTurn takes course and direction from the leg it gets and writes into that leg's path,
    // so the reversal runs on a copy. The leg keeps its own course and the points laid so far.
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
    // The way back is cut where it meets the line of the original course; if the two do not meet,
    // the path ends with the turn.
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
    // A given distance takes precedence; the duration counts only when the distance is 0.
    const int length = l.distance != 0 ? l.distance : timedLength(l);
    if (length == 0) {
        leg.path.clear();
        return lrBadTurnData;
    }
    const T3dPoint outboundEnd = PointAtBearing(plane, leg.path.back(), outbound, length);
    // For HF this is the last straight added, and the turnPointCount it leaves limits how many
    // segments DrawnLength counts later.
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
    // HM adds a last stretch to the start point, if there is one, and the next leg then begins
    // there.
    if (leg.pathTerminator == ptHM && hasPoint(mStartPoint)) AppendStraight(leg, mStartPoint);
    EndLeg(leg, leg.path.back(), inbound);
    l.legEnd.endKind = 4;
    l.legEnd.fixOutput = 2;
    return lrOk;
}

// Flies on the previous course until the course to or from the reference navaid (theta, or the
// course to the leg's fix) is intercepted, turning onto it where the turn radius allows.
int TAdRouteObject::BuildIntercept(TMapLeg& leg, const TLegEnd& prev) {
    TProcLeg& l = leg.leg;
    const T3dPoint& navaid = l.navaid.position;
    if (!hasPoint(navaid)) return lrCoordinates;
    const MapPlane plane = Plane();
    const T3dPoint start = prev.nextStart;
    const double course = prev.trueCourse;
    const T3dPoint ahead = PointAtBearing(plane, start, course, kInterceptLength);
    T3dPoint target;
    // A fix outranks theta, which is replaced by the course from the navaid to the fix. Otherwise
    // the line to be intercepted runs 500 km out along theta.
    if (hasPoint(l.fix.position)) {
        target = l.fix.position;
        l.theta = Azimuth(navaid, target);
    } else {
        target = PointAtBearing(plane, navaid, l.theta, kInterceptLength);
    }
    if (IsNear(start, target, kSamePlace)) {
        leg.path = {target};
        EndLeg(leg, target, course);
        l.legEnd.fixOutput = 0;
        return lrOk;
    }
    // Any direction other than 0 makes ApplyLegDefaults accept the leg and fill in the speed and
    // bank angle needed for the radius. The real side of the turn is found further down.
    l.turnDirection = 1;
    ApplyLegDefaults(leg.pathTerminator, l);
    const double radius = l.arcRadius != 0 ? l.arcRadius : TurnRadius(l.speed, l.bankAngle);
    const double interceptAngle = NormalizeAngle(1, course - l.theta);
    const int angle = std::abs(roundHalfEvenInt(interceptAngle));
    // Courses within 15 degrees of parallel or of opposed get no arc. A course of 90 and a theta
    // of 60 differ by 30 and do.
    const bool turnable = angle >= 15 && angle <= 165;
    leg.path.clear();
    int result = lrNoIntercept;
    if (!IsNear(start, navaid, kSamePlace)) {
        const T3dPoint crossing = LineIntersectPoint(plane, start, start, ahead, navaid, target);
        if (hasPoint(crossing)) {
            result = lrOk;
            if (radius > 0 && turnable) TurnOntoIntercept(leg, start, crossing, target, radius, course);
            // Still empty when TurnOntoIntercept found no room or was not called: the leg then
            // flies straight to the crossing and changes course there without an arc.
            if (leg.path.empty()) {
                leg.path = {start};
                AppendStraight(leg, crossing);
                leg.path.push_back(crossing);
                l.legEnd.fixPoint = crossing;
            }
        }
    } else if (radius < 1) {
        leg.path = {start};
    } else {
        // Course 90 with theta 60 leaves 30, so the turn goes to the left, -1.
        l.turnDirection = interceptAngle > 0 ? -1 : interceptAngle < 0 ? 1 : 0;
        if (turnable && TurnFromNavaid(leg, start, navaid, target, radius, course)) result = lrOk;
        // Without a cut the path goes straight to the target, yet the result stays lrNoIntercept.
        // That code thus does not mean an empty path, and the end is set below all the same.
        if (leg.path.empty()) {
            leg.path = {start};
            AppendStraight(leg, target);
            leg.path.push_back(target);
        }
    }
    l.legEnd.fixOutput = leg.path.empty() ? 0 : 1;
    if (!leg.path.empty()) {
        EndLeg(leg, leg.path.back(), l.theta);
        l.legEnd.endKind = 4;
    }
    return result;
}

// The straight part on the old course to where the turn of the radius begins, and the turn onto
// the intercepted course that ends tangent to it; nothing when the start lies inside the turn.
void TAdRouteObject::TurnOntoIntercept(TMapLeg& leg, const T3dPoint& start, const T3dPoint& crossing,
                                       const T3dPoint& target, double radius, double oldCourse) {
    const MapPlane plane = Plane();
    const Geodesic back = GeodesicTo(plane, crossing, start);
    const double between = std::fabs(AngleDiff(back.azimuth, GeodesicTo(plane, crossing, target).azimuth));
    // The arc touches both lines at this distance from the crossing. A radius of 2000 m needs 2000
    // m at a right angle and about 3460 m with 60 degrees between the lines. If the start is
    // nearer, the path stays empty, which BuildIntercept takes as the sign to fly straight.
    const double toTurn = radius / std::tan(between / 2);
    if (back.distance < toTurn) return;
    const T3dPoint turnStart = PointAtBearing(plane, crossing, back.azimuth / kRad, toTurn);
    leg.path = {start};
    AppendStraight(leg, turnStart);
    leg.path.push_back(turnStart);
    // The turn the shorter way from the direction flown at its start onto the intercepted course at
    // the crossing, both on the ellipsoid, so that the arc ends tangent to that course.
    const double heading = GeodesicTo(plane, turnStart, crossing).azimuth;
    const double turn = AngleDiff(GeodesicTo(plane, crossing, target).azimuth, heading) / kRad;
    const T3dPoint centre = PointAtBearing(plane, turnStart, heading / kRad + (turn > 0 ? 90 : -90), radius);
    AppendArcAround(plane, centre, GeodesicTo(plane, centre, turnStart).azimuth, turn, radius, leg.path);
    leg.leg.legEnd.fixPoint = withCourseDirection(turnStart, oldCourse);
}

// From the navaid itself: the turn of the radius in the leg's turn direction, up to 300 degrees
// round, cut where it first crosses the line from the navaid to the target; false without a cut.
bool TAdRouteObject::TurnFromNavaid(TMapLeg& leg, const T3dPoint& start, const T3dPoint& navaid,
                                    const T3dPoint& target, double radius, double oldCourse) {
    const MapPlane plane = Plane();
    const double direction = leg.leg.turnDirection;
    const T3dPoint centre = PointAtBearing(plane, start, oldCourse + 90 * direction, radius);
    T3dArray arc = {start};
    AppendArcAround(plane, centre, GeodesicTo(plane, centre, start).azimuth, direction * kNavaidInterceptArc, radius,
                    arc);
    const T3dArray planeArc = GeoListToPlane(plane, arc);
    const T3dArray line = GeoListToPlane(plane, {navaid, target});
    if (planeArc.size() != arc.size() || line.size() != 2) return false;
    // The first segment is left out: the arc begins at or near the navaid, where the line begins
    // too, and could count as cut at once.
    for (std::size_t i = 1; i + 1 < planeArc.size(); ++i) {
        T3dArray found;
        if (IntersectSegments(planeArc[i], planeArc[i + 1], line[0], line[1], found, 1) == 0) continue;
        T3dPoint cut = NearestPoint(planeArc[i], found);
        if (!plane.planeToGeo(cut.x, cut.y)) return false;
        arc.resize(i + 1);
        cut.h = 0;
        arc.push_back(cut);
        leg.path = arc;
        return true;
    }
    return false;
}

// The DME arc around the reference navaid at the leg's radius, from the point of the 5-degree
// circle nearest to the leg's course (its boundary radial) to the one nearest to theta.
int TAdRouteObject::BuildAF(TMapLeg& leg, const TLegEnd& prev) {
    TProcLeg& l = leg.leg;
    const bool turn = ApplyLegDefaults(leg.pathTerminator, l);
    if (!turn || l.arcRadius == 0) return lrNoSegment;
    const T3dPoint& navaid = l.navaid.position;
    if (!hasPoint(navaid)) return lrCoordinates;
    const MapPlane plane = Plane();
    T3dArray circle;
    std::vector<double> angles;
    // There are 73 points, with 0 and 360 both present, so that 358 finds its neighbour by a plain
    // difference. The angles rise for a negative direction and fall otherwise.
    for (int step = 0; step <= 72; ++step) {
        const double angle = l.turnDirection < 0 ? 5 * step : 360 - 5 * step;
        angles.push_back(angle);
        circle.push_back(PointAtBearing(plane, navaid, angle, l.arcRadius));
    }
    // The last of the points whose angle differs least (in whole degrees) from the value.
    const auto nearestTo = [&](double value) {
        std::size_t best = 0;
        int bestGap = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < angles.size(); ++i) {
            const int gap = roundHalfEvenInt(std::fabs(angles[i] - value));
            // Of equal gaps the later one wins. A value of 47 takes 45, with a gap of 2 against 3
            // for 50.
            if (gap <= bestGap) bestGap = gap, best = i;
        }
        return best;
    };
    const std::size_t first = nearestTo(l.course), last = nearestTo(l.theta);
    if (first == last) return lrNoArc;
    T3dArray arc;
    for (std::size_t i = first;; i = first < last ? i + 1 : i - 1) {
        arc.push_back(circle[i]);
        if (i == last) break;
    }
    const T3dPoint& start = prev.nextStart;
    // The arc is flown from whichever end is nearer to the previous leg, so the straight that
    // joins it is the shorter one.
    if (PointDistance(start, arc.back()) < PointDistance(start, arc.front())) ReversePoints(arc);
    leg.path = {start};
    leg.path.insert(leg.path.end(), arc.begin(), arc.end());
    EndLeg(leg, leg.path.back(), l.course);
    TLegEnd& end = l.legEnd;
    end.fixPoint = withCourseDirection(leg.path.back(), l.course);
    end.fixOutput = 1;
    end.endKind = 4;
    copyIdent(end.navaidIdent, l.navaid.ident, 8);
    end.bearing = roundHalfEvenInt(l.theta);
    end.distance = roundHalfEvenInt(l.arcRadius);
    return lrOk;
}

// The arc around the centre fix through the previous end, in the turn direction, until the
// direction of flight along it is the leg's course. Its radius is the distance of the previous
// end from the centre, so that the arc joins the path; the leg's own radius stays as read.
int TAdRouteObject::BuildRF(TMapLeg& leg, const TLegEnd& prev) {
    TProcLeg& l = leg.leg;
    if (!ApplyLegDefaults(leg.pathTerminator, l)) return lrNoSegment;
    const T3dPoint& centre = l.navaid.position;
    if (!hasPoint(centre)) return lrCoordinates;
    const MapPlane plane = Plane();
    const T3dPoint start = prev.nextStart;
    const Geodesic fromCentre = GeodesicTo(plane, centre, start);
    const double radius = fromCentre.distance;
    const double direction = l.turnDirection > 0 ? 1 : -1;
    // The direction of flight at a point of the arc: across the azimuth towards the centre.
    const auto flightAt = [&](const T3dPoint& p) { return GeodesicTo(plane, p, centre).azimuth / kRad - 90 * direction; };
    // The degrees to turn through from the present direction of flight: from 90 to 180 it is 90
    // clockwise, and for a negative direction 90 - 360 = -270.
    double arc = NormalizeAngle(0, l.course - flightAt(start));
    if (direction < 0 && arc != 0) arc -= 360;
    // The arc's points lie by their azimuth at the centre; two corrections bring the direction
    // at its end onto the course on the ellipsoid.
    for (int pass = 0; pass < 2; ++pass) {
        const T3dPoint end = PointAtBearing(plane, centre, fromCentre.azimuth / kRad + arc, radius);
        arc += NormalizeAngle(1, l.course - flightAt(end));
    }
    leg.path = {start, start};
    AppendArcAround(plane, centre, fromCentre.azimuth, arc, radius, leg.path);
    const T3dPoint last = leg.path.back();
    EndLeg(leg, last, l.course);
    TLegEnd& end = l.legEnd;
    end.fixPoint = withCourseDirection(last, l.course);
    end.fixOutput = 1;
    end.endKind = 4;
    copyIdent(end.navaidIdent, l.navaid.ident, 8);
    end.distance = roundHalfEvenInt(GeodesicTo(plane, last, centre).distance);
    end.bearing = roundHalfEvenInt(Azimuth(last, centre));
    return lrOk;
}

// ---- Drawing --------------------------------------------------------------------------------------

void TAdRouteObject::DrawLegs() {
    if (!IsReady()) return;
    for (const TMapLeg& leg : mLegs) DrawLeg(leg);
}

void TAdRouteObject::DrawLeg(const TMapLeg& leg) {
    const TProcLeg& l = leg.leg;
    TIntArray keys;
    FindByDbId(l.id, ocLegPath, 0, keys, kLocalLine);
    // The old lines go before the check of the path's size, so a leg that no longer has a path
    // also leaves the map.
    for (const int key : keys) DeleteByKey(key);
    if (leg.path.size() < 2) return;
    const TMapObject line = CreateObject(ocLegPath, kLocalLine);
    HOBJ object = line.get();
    for (const T3dPoint& p : leg.path) mapAppendPointGeoWGS84(object, p.x, p.y, 0);
    SetDbId(object, l.id);
    if (leg.turnPointCount > 0) SetSemInt(object, smTurnResult, leg.turnPointCount);
    SetSemFloat(object, smStartSymbol, 2.0);
    SetSemFloat(object, smEndSymbol, 2.0);
    SetSemPChar(object, smName, mHeader.designator);
    SetSemInt(object, smProcedureKind, mHeader.kind);
    SetSemPChar(object, smProcedureText, mHeader.categoryCode);
    SetSemFloat(object, smNumber, l.seqNr);
    SetSemInt(object, smPathTerminator, leg.pathTerminator);
    SetSemText(object, smCourse, CourseText(roundHalfEvenInt(l.legEnd.magneticCourse)));
    // Measured after the points are in, as some cases of DrawnLength take the length from the map
    // line itself.
    SetSemFloat(object, smLengthKm, DrawnLength(leg, object) / 1000.0);
    SetSemPChar(object, smUpperText, l.altitudes.upperText);
    SetSemPChar(object, smLowerText, l.altitudes.lowerText);
    SetSemInt(object, smConstraintKind, l.altitudeDescription);
    if (l.duration > 0) SetSemText(object, smTimeText, durationText(l.duration));
    mapCommitObject(object);
}

int TAdRouteObject::DrawnLength(const TMapLeg& leg, HOBJ line) const {
    const MapPlane plane = Plane();
    const T3dArray& path = leg.path;
    // The sum of the whole metres between the path points 0..last, as far as the path goes.
    const auto partLength = [&](std::size_t last) {
        int sum = 0;
        for (std::size_t i = 0; i < last && i + 1 < path.size(); ++i)
            sum += roundHalfEvenInt(GeodesicTo(plane, path[i], path[i + 1]).distance);
        return sum;
    };
    switch (leg.pathTerminator) {
    // The holding lengths cover only part of the path: HA takes half of the full line, HF sums the
    // first turnPointCount + 2 segments, and HM leaves out the last two segments before halving,
    // so with 40 points 37 of the 39 segments count.
    case ptHA: return roundHalfEvenInt(mapLength(line) / 2);
    case ptHF: return partLength(std::size_t(std::max(leg.turnPointCount, 0)) + 2);
    case ptHM: return partLength(path.size() >= 3 ? path.size() - 3 : 0) / 2;
    default: return roundHalfEvenInt(mapLength(line));
    }
}

void TAdRouteObject::DrawFixes(TTerminalPointObject* fixes) {
    if (!fixes) return;
    for (const TMapLeg& leg : mLegs) {
        const TProcLeg& l = leg.leg;
        TTerminalFix fix;
        fix.pathTerminator = leg.pathTerminator;
        std::memcpy(fix.fixRole, l.fixRole, sizeof fix.fixRole);
        fix.header = mHeader;
        fix.fix = l.fix;
        // An end without a database fix borrows the leg's id, so that its objects can be found and
        // replaced at the next drawing.
        if (fix.fix.id == 0) fix.fix.id = l.id;
        fix.legEnd = l.legEnd;
        fix.flyOver = l.turnValid == 2 ? 1 : 0;
        const int label = fixes->OutputFixLabel(fix);
        fixes->LinkObjects(fixes->OutputFix(fix), label);
    }
}

void TAdRouteObject::DrawCourseArrow(THoldingRec holding) {
    if (!IsReady()) return;
    TIntArray keys;
    FindByDbId(holding.id, ocHoldingArrow, 0, keys, kLocalVector);
    for (const int key : keys) DeleteByKey(key);
    // Checked after the deletion, so a holding without a fix loses its earlier arrow.
    if (holding.fix.id == 0) return;
    const T3dPoint& fix = holding.fix.position;
    const T3dPoint tail = PointAtBearing(Plane(), fix, holding.inboundCourse, 1000);
    const TMapObject arrow = CreateObject(ocHoldingArrow, kLocalVector);
    HOBJ object = arrow.get();
    mapAppendPointGeoWGS84(object, tail.x, tail.y, 0);
    mapAppendPointGeoWGS84(object, fix.x, fix.y, 0);
    const double shown = NormalizeAngle(0, holding.inboundCourse + holding.fix.magVar);
    SetDbId(object, holding.id);
    SetSemText(object, smCourse, CourseText(roundHalfEvenInt(shown)));
    SetSemText(object, smReverseCourse, CourseText(roundHalfEvenInt(NormalizeAngle(0, shown + 180))));
    // Turn directions -1, 0 and 1 are stored as 0, 1 and 2.
    SetSemInt(object, smArrowValue, holding.turnDirection + 1);
    if (holding.duration != 0) SetSemText(object, smTimeText, durationText(holding.duration));
    mapCommitObject(object);
}
