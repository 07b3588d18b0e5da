// Procedure flight paths on a fixture aerodrome at Zorevsk's position (55°50' N 38°00' E): a SID
// from the reference point on course 045, each leg checked against GeographicLib's geodesic
// computed here, not through the code under test.
#include "GeodesicCheck.h"
#include "MapFixture.h"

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

} // namespace
