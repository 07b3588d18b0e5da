// Procedure flight paths on a fixture aerodrome at Zorevsk's position (55°50' N 38°00' E): a SID
// from the reference point on course 045, each leg checked against GeographicLib's geodesic
// computed here, not through the code under test.
#include "GeodesicCheck.h"
#include "MapFixture.h"
#include "TwentyLegProcedure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace geotest;

const Deg kFix = directFrom(kUxaa, 45, 20000);
const Deg kTransition = directFrom(kUxaa, 45, 30000);
// 600 m at 3 degrees.
const double kClimb = 600 / std::tan(3 * kRad);

// The signed distance of a point from the geodesic from `origin` of the azimuth (right positive).
double crossTrack(Deg origin, double azimuth, Deg point) {
    return distanceBetween(origin, point) * std::sin((azimuthBetween(origin, point) - azimuth) * kRad);
}

// Where the geodesic from `a` of the first azimuth crosses the one from `b` of the second, by
// halving the distance along the first within `reach` metres.
Deg crossingOf(Deg a, double azimuthA, Deg b, double azimuthB, double reach) {
    double low = 0, high = reach;
    const double sideAtLow = crossTrack(b, azimuthB, a);
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        if ((crossTrack(b, azimuthB, directFrom(a, azimuthA, mid)) > 0) == (sideAtLow > 0)) low = mid;
        else high = mid;
    }
    return directFrom(a, azimuthA, low);
}

// The turn radius of the speed (km/h) and bank angle: v^2 / (g tan bank), whole metres.
double radiusOf(int speed, int bank) {
    return std::round(std::pow(speed / 3.6, 2) / (9.81 * std::tan(bank * kRad)));
}

TNavPoint navAt(Deg d, const char* ident) {
    TNavPoint p;
    p.id = 7;
    p.position = geo(d);
    std::strncpy(p.ident, ident, sizeof p.ident - 1);
    return p;
}

class FlightPathTest : public maptest::MapSiteTest {
protected:
    FlightPathTest() {
        route.AttachMap(map, map, nullptr);
        aerodrome.id = 1;
        std::memcpy(aerodrome.icao, "UXAA", 4);
        aerodrome.reference = geo(kUxaa);
        header.kind = pkSid;
        header.categoryMask = 28;
        header.hasLegs = 1;
        header.transitionFix = navAt(kTransition, "BERIN");
        runway.trueBearing = 225;
    }
    void init() { route.InitProcedure(aerodrome, header, nullptr, &runway); }
    static TProcLeg leg(const char* terminator, double course) {
        TProcLeg l;
        std::memcpy(l.pathTerminator, terminator, std::strlen(terminator));
        l.course = course;
        return l;
    }
    // A right turn at 300 km/h and 25 degrees from the fixture fix, inbound 045.
    static TProcLeg turningAtFix(const char* terminator) {
        TProcLeg l = leg(terminator, 45);
        l.fix = navAt(kFix, "FIX");
        l.turnDirection = 1;
        l.speed = 300;
        l.bankAngle = 25;
        return l;
    }
    TMapLeg built(int index) const {
        TMapLeg l;
        EXPECT_TRUE(route.GetLeg(index, l));
        return l;
    }

    TAdRouteObject route;
    TAdHpRec aerodrome;
    TProcHeader header;
    TRwyDirectionRec runway;
};

TEST_F(FlightPathTest, SidStartsAtTheReferencePointAgainstTheRunwayBearing) {
    for (const auto& [bearing, course] : {std::pair{95.0, 275.0}, std::pair{270.0, 90.0}, std::pair{225.0, 45.0}}) {
        runway.trueBearing = bearing;
        init();
        ASSERT_EQ(route.LegCount(), 1);
        const TMapLeg first = built(0);
        EXPECT_EQ(first.leg.course, course) << bearing;
        EXPECT_EQ(first.leg.legEnd.set, 1);
        EXPECT_EQ(first.leg.legEnd.nextStart, geo(kUxaa));
        EXPECT_EQ(std::string(first.leg.fix.ident), "UXAA");
        EXPECT_EQ(first.leg.fix.pointType, 255);
    }
    EXPECT_EQ(route.StartPoint(), geo(kTransition));
}

// Each leg flown straight from the SID's start on 045.
TEST_F(FlightPathTest, EachBuiltTerminatorEndsWhereItsConditionHolds) {
    struct Row {
        const char* terminator;
        Deg end;
        int endKind, fixOutput;
        double course;
    };
    const TNavPoint fix = navAt(kFix, "FIX");
    const Deg radialNavaid = directFrom(kUxaa, 135, 10000);
    const Row rows[] = {
        {"IF", kFix, 1, 1, 45},
        {"TF", kFix, 1, 2, 45},
        {"CF", kFix, 2, 1, 45},
        {"DF", kFix, 1, 0, 45},
        {"CA", directFrom(kUxaa, 45, kClimb), 3, 2, 45},
        {"VA", directFrom(kUxaa, 45, kClimb), 3, 2, 45},
        {"FA", directFrom(kFix, 45, kClimb), 3, 2, 45},
        {"CD", directFrom(kUxaa, 45, 15000), 4, 1, 45},
        {"VD", directFrom(kUxaa, 45, 15000), 4, 1, 45},
        {"FD", directFrom(kFix, 45, 10000), 4, 1, 45},
        {"FC", directFrom(kUxaa, 45, 12000), 4, 1, 45},
        {"CR", {}, 4, 1, 45},
        {"VR", {}, 4, 1, 45},
        {"FM", kTransition, 0, 0, 45},
        {"VM", kTransition, 0, 0, 45},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.terminator);
        init();
        TProcLeg l = leg(row.terminator, 45);
        l.fix = fix;
        l.altitudes.upper = 600;
        l.verticalAngle = 3;
        l.distance = 12000;
        const std::string t = row.terminator;
        const bool radial = t == "CR" || t == "VR";
        l.navaid = navAt(radial ? radialNavaid : t == "FD" ? kFix : kUxaa, "ZRV");
        l.rho = t == "FD" ? 10000 : 15000;
        l.theta = 0;
        ASSERT_EQ(route.AddLeg(l), 0);
        const TMapLeg b = built(1);
        const TLegEnd& end = b.leg.legEnd;
        EXPECT_EQ(end.set, 1);
        EXPECT_EQ(end.endKind, row.endKind);
        EXPECT_EQ(end.fixOutput, row.fixOutput);
        EXPECT_EQ(end.trueCourse, row.course);
        ASSERT_FALSE(b.path.empty());
        EXPECT_EQ(b.path.back(), end.nextStart);
        if (radial) {
            // On the course from the start and on the north radial of the navaid.
            EXPECT_LT(angleGap(azimuthBetween(kUxaa, deg(end.nextStart)), 45), 0.01);
            EXPECT_LT(angleGap(azimuthBetween(radialNavaid, deg(end.nextStart)), 0), 0.01);
            EXPECT_EQ(end.bearing, 0);
        } else {
            EXPECT_LT(distanceBetween(deg(end.nextStart), row.end), 0.5);
        }
        if (t == "CD" || t == "VD") {
            EXPECT_EQ(end.distance, 15000);
        }
        if (t != "IF" && t != "FA" && t != "FD") {
            EXPECT_LT(distanceBetween(deg(b.path.front()), kUxaa), 1);
        }
    }
}

TEST_F(FlightPathTest, ConsecutiveLegsStartWhereThePreviousEnded) {
    init();
    TProcLeg ca = leg("CA", 45);
    ca.altitudes.upper = 600;
    ca.verticalAngle = 3;
    TProcLeg df = leg("DF", 0);
    df.fix = navAt(directFrom(kUxaa, 80, 25000), "FIX");
    TProcLeg tf = leg("TF", 0);
    tf.fix = navAt(directFrom(kUxaa, 120, 40000), "TWO");
    TProcLeg fm = leg("FM", 0);
    for (const TProcLeg& l : {ca, df, tf, fm}) ASSERT_EQ(route.AddLeg(l), 0) << l.pathTerminator;
    for (int i = 1; i < route.LegCount(); ++i) {
        const TMapLeg previous = built(i - 1), current = built(i);
        ASSERT_GE(current.path.size(), 2u) << i;
        EXPECT_LT(distanceBetween(deg(current.path.front()), deg(previous.leg.legEnd.nextStart)), 1) << i;
    }
    // The direct leg turns towards its fix and ends there.
    const TMapLeg direct = built(2);
    EXPECT_LT(distanceBetween(deg(direct.leg.legEnd.nextStart), deg(df.fix.position)), 0.5);
    EXPECT_LT(distanceBetween(deg(built(4).leg.legEnd.nextStart), kTransition), 0.5);
}

TEST_F(FlightPathTest, BadInputGivesItsConstructionError) {
    TProcHeader unread = header;
    unread.hasLegs = 0;
    route.InitProcedure(aerodrome, unread, nullptr, &runway);
    EXPECT_EQ(route.AddLeg(leg("TF", 0)), 1);

    init();
    EXPECT_EQ(route.AddLeg(leg("XY", 0)), 2);
    EXPECT_EQ(route.AddLeg(leg("IF", 0)), 5);        // no fix
    EXPECT_EQ(route.AddLeg(leg("TF", 0)), 7);        // after the failed IF
    init();
    EXPECT_EQ(route.AddLeg(leg("CF", 90)), 3);       // neither fix nor turn

    // A DME circle never crossed.
    init();
    TProcLeg cd = leg("CD", 45);
    cd.navaid = navAt(directFrom(kUxaa, 225, 200000), "FAR");
    cd.rho = 5000;
    EXPECT_EQ(route.AddLeg(cd), 12);
    EXPECT_TRUE(built(1).path.empty());

    // A manual termination without a transition fix.
    TProcHeader noTransition = header;
    noTransition.transitionFix = {};
    route.InitProcedure(aerodrome, noTransition, nullptr, &runway);
    EXPECT_EQ(route.AddLeg(leg("FM", 0)), 10);

    // A STAR without a start record has no legs; its first leg has no previous end.
    TProcHeader star = header;
    star.kind = pkStar;
    route.InitProcedure(aerodrome, star);
    EXPECT_EQ(route.LegCount(), 0);
    EXPECT_EQ(route.AddLeg(leg("CA", 45)), 7);
}

TEST_F(FlightPathTest, TurnDefaultsFollowProcedureKindAndCategories) {
    init();
    TProcLeg tf = leg("TF", 0);
    tf.fix = navAt(directFrom(kUxaa, 90, 20000), "FIX");
    tf.turnDirection = -1;   // flown the shorter way, to the right
    tf.bankAngle = 120;      // counts as none
    tf.altitudes.lower = tf.altitudes.upper = 1000;
    ASSERT_EQ(route.AddLeg(tf), 0);
    const TMapLeg b = built(1);
    EXPECT_EQ(b.leg.bankAngle, 25);
    EXPECT_EQ(b.leg.speed, 300);
    EXPECT_EQ(b.leg.turnDirection, 0);
    EXPECT_LT(distanceBetween(deg(b.leg.legEnd.nextStart), deg(tf.fix.position)), 0.5);
    // A right turn from 045 to about 090 keeps the path south-east of the straight line's start.
    EXPECT_GT(deg(b.path[1]).lon, kUxaa.lon);
    EXPECT_EQ(built(0).leg.legEnd.endKind, 2);

    // An approach leg of phase P without a turn direction stays straight with bank 0.
    TProcHeader approach = header;
    approach.kind = pkApproach;
    TLegEnd start;
    start.nextStart = geo(kUxaa);
    start.trueCourse = 45;
    route.InitProcedure(aerodrome, approach, &start);
    TProcLeg straight = leg("TF", 0);
    straight.fix = navAt(kFix, "FIX");
    std::memcpy(straight.phase, "P", 1);
    ASSERT_EQ(route.AddLeg(straight), 0);
    EXPECT_EQ(built(1).leg.bankAngle, 0);
    EXPECT_EQ(built(1).turnPointCount, 1);
}

// Holdings and the procedure turn start at their fix, whatever came before.
TEST_F(FlightPathTest, RacetracksTurnAtTheFixAndFlyTheirOutboundLength) {
    struct Row {
        const char* terminator;
        bool backAtFix;
    };
    for (const Row& row : {Row{"HA", true}, Row{"HF", false}, Row{"HM", true}}) {
        SCOPED_TRACE(row.terminator);
        init();
        TProcLeg hold = turningAtFix(row.terminator);
        hold.distance = 10000;
        ASSERT_EQ(route.AddLeg(hold), 0);
        const TMapLeg b = built(1);
        const TLegEnd& end = b.leg.legEnd;
        EXPECT_EQ(end.endKind, 4);
        EXPECT_EQ(end.fixOutput, 2);
        EXPECT_EQ(end.trueCourse, 45);
        EXPECT_LT(distanceBetween(deg(b.path.front()), kFix), 0.5);
        // The outbound end lies 10 km from the end of the first turn on 225.
        const Deg outboundEnd = deg(end.fixPoint);
        std::size_t at = 0;
        while (at < b.path.size() && distanceBetween(deg(b.path[at]), outboundEnd) > 0.5) ++at;
        ASSERT_LT(at, b.path.size());
        std::size_t turnEnd = at - 1;
        if (std::string(row.terminator) == "HF") turnEnd = at - 3;   // the straight part's shape points
        EXPECT_NEAR(distanceBetween(deg(b.path[turnEnd]), outboundEnd), 10000, 0.5);
        EXPECT_LT(angleGap(azimuthBetween(deg(b.path[turnEnd]), outboundEnd), 225), 0.01);
        // The first turn is a right half circle of v^2 / (g tan 25°) from the fix.
        const double radius = std::pow(300 / 3.6, 2) / (9.81 * std::tan(25 * kRad));
        EXPECT_NEAR(distanceBetween(deg(b.path[turnEnd]), kFix), 2 * radius, 2);
        const Deg last = deg(b.path.back());
        if (std::string(row.terminator) == "HM") {
            EXPECT_LT(distanceBetween(last, kTransition), 0.5);
        } else if (row.backAtFix) {
            EXPECT_LT(distanceBetween(last, kFix), 0.5);
        }
    }
}

TEST_F(FlightPathTest, RacetrackWithoutLengthOrTurnIsNotBuilt) {
    init();
    TProcLeg hold = turningAtFix("HA");
    EXPECT_EQ(route.AddLeg(hold), 3);   // neither distance nor duration
    EXPECT_TRUE(built(1).path.empty());
    hold.turnDirection = 0;
    hold.distance = 10000;
    EXPECT_EQ(route.AddLeg(hold), 6);
    TProcLeg turn = leg("PI", 45);
    turn.fix = hold.fix;
    EXPECT_EQ(route.AddLeg(turn), 6);
}

TEST_F(FlightPathTest, ProcedureTurnGoesOutAt45DegreesAndComesBackInbound) {
    init();
    TProcLeg turn = turningAtFix("PI");
    turn.duration = 60;
    ASSERT_EQ(route.AddLeg(turn), 0);
    const TMapLeg b = built(1);
    ASSERT_GE(b.path.size(), 3u);
    // 300 km/h for a minute on 090 from the fix.
    EXPECT_LT(distanceBetween(deg(b.path[1]), directFrom(kFix, 90, 5000)), 0.5);
    EXPECT_EQ(b.leg.legEnd.trueCourse, 225);
    EXPECT_EQ(b.leg.legEnd.fixOutput, 2);
}

// From the SID's start on 045 (300 km/h, bank 15 below 305 m: radius 2642 m).
TEST_F(FlightPathTest, InterceptsAndArcsEndWhereTheirConditionHolds) {
    const double radius = radiusOf(300, 15);
    ASSERT_EQ(radius, 2642);

    // CI: on 045 until the north radial of a navaid 10 km south-east, turning left onto it.
    {
        init();
        const Deg navaid = directFrom(kUxaa, 135, 10000);
        TProcLeg ci = leg("CI", 0);
        ci.navaid = navAt(navaid, "NAV");
        ci.theta = 360;
        ASSERT_EQ(route.AddLeg(ci), 0);
        const TMapLeg b = built(1);
        const TLegEnd& end = b.leg.legEnd;
        EXPECT_EQ(end.endKind, 4);
        EXPECT_EQ(end.fixOutput, 1);
        EXPECT_EQ(end.trueCourse, 360);
        EXPECT_EQ(b.leg.turnDirection, 1);
        EXPECT_LT(distanceBetween(deg(b.path.front()), kUxaa), 1);
        // The turn begins R / tan(a / 2) before the crossing of the two courses, a the angle
        // between them there (135 degrees in the plane).
        const Deg crossing = crossingOf(kUxaa, 45, navaid, 0, 30000);
        const Deg turnStart = deg(end.fixPoint);
        const double between = angleGap(azimuthBetween(crossing, kUxaa), azimuthBetween(crossing, navaid) + 180);
        EXPECT_NEAR(between, 135, 0.2);
        EXPECT_NEAR(distanceBetween(turnStart, crossing), radius / std::tan(between / 2 * kRad), 0.5);
        EXPECT_LT(std::fabs(crossTrack(kUxaa, 45, turnStart)), 0.5);
        // It ends on the radial, at the radius from the centre left of the course at its start.
        const Deg centre = directFrom(turnStart, azimuthBetween(turnStart, crossing) - 90, radius);
        EXPECT_NEAR(distanceBetween(deg(end.nextStart), centre), radius, 0.5);
        EXPECT_LT(std::fabs(crossTrack(navaid, 0, deg(end.nextStart))), 0.5);
    }
    // VI to a fix: theta becomes the course from the navaid to the fix.
    {
        init();
        const Deg navaid = directFrom(kUxaa, 135, 10000);
        TProcLeg vi = leg("VI", 0);
        vi.navaid = navAt(navaid, "NAV");
        vi.fix = navAt(directFrom(navaid, 10, 40000), "FIX");
        ASSERT_EQ(route.AddLeg(vi), 0);
        const TLegEnd& end = built(1).leg.legEnd;
        EXPECT_EQ(built(1).leg.theta, 10);
        EXPECT_EQ(end.trueCourse, 10);
        EXPECT_LT(std::fabs(crossTrack(navaid, 10, deg(end.nextStart))), 0.5);
    }
    // CI from the navaid itself: the turn right from 045 is cut where it crosses the east radial.
    {
        init();
        TProcLeg ci = leg("CI", 0);
        ci.navaid = navAt(kUxaa, "NAV");
        ci.theta = 90;
        ASSERT_EQ(route.AddLeg(ci), 0);
        const TMapLeg b = built(1);
        EXPECT_EQ(b.leg.turnDirection, 1);
        const Deg centre = directFrom(kUxaa, 135, radius);
        const Deg endPoint = deg(b.leg.legEnd.nextStart);
        EXPECT_NEAR(distanceBetween(endPoint, centre), radius, 3);   // on a chord of the 5-degree arc
        EXPECT_LT(std::fabs(crossTrack(kUxaa, 90, endPoint)), 0.5);
        EXPECT_NEAR(distanceBetween(kUxaa, endPoint), radius * std::sqrt(2.0), 5);
    }
    // AF: the 10 km arc clockwise from the start's radial 270 to 360 of a navaid 10 km east.
    {
        init();
        const Deg navaid = directFrom(kUxaa, 90, 10000);
        TProcLeg af = leg("AF", 270);
        af.navaid = navAt(navaid, "DME");
        af.arcRadius = 10000;
        af.theta = 360;
        af.turnDirection = 1;
        ASSERT_EQ(route.AddLeg(af), 0);
        const TMapLeg b = built(1);
        const TLegEnd& end = b.leg.legEnd;
        EXPECT_EQ(b.path.size(), 1u + 19u);
        EXPECT_LT(distanceBetween(deg(b.path[1]), directFrom(navaid, 270, 10000)), 0.5);
        for (std::size_t i = 1; i < b.path.size(); ++i)
            EXPECT_NEAR(distanceBetween(deg(b.path[i]), navaid), 10000, 0.01) << i;
        EXPECT_LT(distanceBetween(deg(end.nextStart), directFrom(navaid, 0, 10000)), 0.5);
        EXPECT_EQ(end.endKind, 4);
        EXPECT_EQ(end.fixOutput, 1);
        EXPECT_EQ(end.trueCourse, 270);
        EXPECT_EQ(end.bearing, 360);
        EXPECT_EQ(end.distance, 10000);
        EXPECT_EQ(std::string(end.navaidIdent), "DME");
    }
    // RF: round a centre 5 km right of the course, from 045 to 135 at the distance of the start.
    {
        init();
        const Deg centre = directFrom(kUxaa, 135, 5000);
        TProcLeg rf = leg("RF", 135);
        rf.navaid = navAt(centre, "CTR");
        rf.turnDirection = 1;
        rf.arcRadius = 3000;
        ASSERT_EQ(route.AddLeg(rf), 0);
        const TMapLeg b = built(1);
        const TLegEnd& end = b.leg.legEnd;
        EXPECT_LT(distanceBetween(deg(b.path[0]), kUxaa), 0.5);
        EXPECT_EQ(b.path[0], b.path[1]);
        for (std::size_t i = 1; i < b.path.size(); ++i)
            EXPECT_NEAR(distanceBetween(deg(b.path[i]), centre), 5000, 0.01) << i;
        // Flying 135 at the end, the centre lies to the right, on 225.
        EXPECT_LT(angleGap(azimuthBetween(deg(end.nextStart), centre), 225), 0.001);
        EXPECT_EQ(end.trueCourse, 135);
        EXPECT_EQ(end.bearing, 225);
        EXPECT_EQ(end.distance, 5000);
        EXPECT_EQ(end.endKind, 4);
        EXPECT_EQ(b.leg.arcRadius, 3000);   // the leg's own radius stays as read
    }
}

TEST_F(FlightPathTest, ArcsWithoutTheirDataAreNotBuilt) {
    init();
    TProcLeg af = leg("AF", 44);
    af.navaid = navAt(directFrom(kUxaa, 90, 10000), "DME");
    af.arcRadius = 10000;
    af.theta = 46;   // on the same 5-degree point as the boundary radial
    af.turnDirection = 1;
    EXPECT_EQ(route.AddLeg(af), 9);
    af.theta = 90;
    af.arcRadius = 0;
    init();
    EXPECT_EQ(route.AddLeg(af), 6);
    af.arcRadius = 10000;
    af.turnDirection = 0;
    init();
    EXPECT_EQ(route.AddLeg(af), 6);
    EXPECT_EQ(built(1).leg.legEnd.set, 0);
    EXPECT_TRUE(built(1).path.empty());

    init();
    TProcLeg rf = leg("RF", 135);
    rf.navaid = navAt(directFrom(kUxaa, 135, 5000), "CTR");
    EXPECT_EQ(route.AddLeg(rf), 6);   // no turn direction
    EXPECT_TRUE(built(1).path.empty());
    TProcLeg tf = leg("TF", 0);
    tf.fix = navAt(kFix, "FIX");
    EXPECT_EQ(route.AddLeg(tf), 7);
}

// Turning right from 045 to 225 at 2642 m climbs 8300 m × tan 3° ≈ 435 m.
TEST_F(FlightPathTest, ClimbReachedWithinTheTurnHasNoEnd) {
    struct Row {
        int upper, result;
    };
    for (const Row row : {Row{300, 4}, Row{1000, 0}}) {
        init();
        TProcLeg ca = leg("CA", 225);
        ca.turnDirection = 1;
        ca.speed = 300;
        ca.bankAngle = 15;
        ca.altitudes.upper = row.upper;
        ca.verticalAngle = 3;
        EXPECT_EQ(route.AddLeg(ca), row.result) << row.upper;
        const TMapLeg b = built(1);
        if (row.result != 0) {
            EXPECT_EQ(b.leg.legEnd.set, 0);
            continue;
        }
        // The rest of the climb along 225 from the turn's end.
        const Deg turnEnd = deg(b.path[std::size_t(b.turnPointCount) - 1]);
        const double turned = M_PI * radiusOf(300, 15) * std::tan(3 * kRad);
        EXPECT_NEAR(distanceBetween(turnEnd, deg(b.leg.legEnd.nextStart)), (1000 - turned) / std::tan(3 * kRad), 5);
    }
}

// Every leg builds, and each that does not start at its own fix starts where the one before ended.
TEST_F(FlightPathTest, TwentyLegProcedureJoinsEveryLegToThePrevious) {
    route.InitProcedure(twentylegs::aerodrome(), twentylegs::header());
    const std::vector<TProcLeg> legs = twentylegs::legs();
    ASSERT_EQ(legs.size(), 20u);
    for (const TProcLeg& l : legs) EXPECT_EQ(route.AddLeg(l), 0) << l.pathTerminator;
    ASSERT_EQ(route.LegCount(), 20);
    for (int i = 1; i < route.LegCount(); ++i) {
        const TMapLeg previous = built(i - 1), current = built(i);
        const std::string terminator(current.leg.pathTerminator, 2);
        SCOPED_TRACE(terminator);
        EXPECT_EQ(current.leg.legEnd.set, 1);
        ASSERT_GE(current.path.size(), 2u);
        if (terminator == "FA" || terminator == "FD" || terminator == "PI" || terminator == "HM") continue;
        EXPECT_LT(distanceBetween(deg(current.path.front()), deg(previous.leg.legEnd.nextStart)), 1);
    }
    // A STAR's manual termination and missed holding fly to the aerodrome reference point.
    for (const int i : {18, 19}) EXPECT_LT(distanceBetween(deg(built(i).path.back()), kUxaa), 0.5) << i;
}

} // namespace
