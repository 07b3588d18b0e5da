// Airways, airspaces, holdings and procedures of a hand-written file, and the messages they become.
#include "Arinc424Import.h"
#include "ArincUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

using namespace gev424;

namespace {

// Decodes a hand-written ARINC 424 file and compares the resulting airways, airspaces, holdings
// and procedures with literal values. line() lays texts into a blank record, airwayRecord() builds
// on it for route fixes, and routesFile() joins the records into the text that each test decodes
// afresh, so no decoded state is shared. Some records stand out of sequence, so the expected
// positions depend on how the decoder groups and sorts them. Expected positions on the ground are
// in radians, through kDeg.
constexpr double kDeg = std::numbers::pi / 180;

// A 132-column record of type S with the texts at their first columns (1-based) and cycle 2401.
std::string line(std::initializer_list<std::pair<int, std::string>> fields) {
    std::string r(132, ' ');
    r[0] = 'S';
    // Index 128 is column 129, so the cycle fills the last four columns, 129 to 132.
    r.replace(128, 4, "2401");
    // Each text overwrites exactly as many characters as it has, so the record keeps its 132
    // columns as long as no text runs past the end. {5, "ER"} fills columns 5 and 6.
    for (const auto& [column, text] : fields) r.replace(std::size_t(column - 1), text.size(), text);
    return r + "\n";
}

std::string airwayRecord(const std::string& route, const std::string& sequence, const std::string& fix,
                         const std::string& region, std::initializer_list<std::pair<int, std::string>> more = {}) {
    // Region and section EA of the fix go to columns 35 to 38. A region of two blanks leaves the
    // decoder to find it through the fix's ident.
    std::string r = line({{5, "ER"}, {14, route}, {26, sequence}, {30, fix}, {35, region}, {37, "EA"}});
    // The record already ends in its newline here, which texts within the 132 columns do not
    // touch. These texts are laid last, so they win where they overlap the fields above.
    for (const auto& [column, text] : more) r.replace(std::size_t(column - 1), text.size(), text);
    return r;
}

// strnlen stops at the size of the field, so a field filled to its last character, without a
// terminating zero, is still read within its bounds.
std::string text(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }
template <std::size_t N>
std::string text(const char (&field)[N]) { return text(field, N); }

// An airway of four fixes given out of order, one without region (a waypoint of the file names
// it), beside another route; two airspaces; an en-route and a terminal holding; a SID's runway and
// transition parts.
std::string routesFile() {
    // The order of the records matters to the tests. R11 appears before G2, and the SID's
    // transition part before its runway part, and the results are expected in that order. Within
    // R11 the sequence 0010 precedes 0005, and within the runway part leg 020 precedes 010, so
    // file order alone would give wrong positions.
    return line({{5, "EA"}, {7, "ENRT"}, {14, "CODAX"}, {20, "UY"}, {33, "N55000000E037000000"}}) +
           airwayRecord("R11", "0010", "BERIN", "UX", {{46, "H"}, {47, "F"}, {57, "025"}, {71, "1800"}, {75, "0123"},
                                                       {84, "UNKNN"}, {94, "FL245"}}) +
           airwayRecord("G2", "0005", "ZULU", "UX") +
           airwayRecord("R11", "0005", "ALMOS", "UX", {{57, "050"}, {71, "0900"}, {75, "0100"}, {79, "2700"},
                                                       {84, "05000"}, {94, "UNLTD"}}) +
           airwayRecord("R11", "0015", "CODAX", "  ") + airwayRecord("R11", "0020", "DELTA", "UX") +
           airwayRecord("G2", "0010", "YANKI", "UX") +
           line({{5, "UC"}, {7, "UX"}, {9, "Z"}, {10, "UXAA"}, {17, "D"}, {20, "A"}, {21, "0005"}, {31, "G "},
                 {33, "N55300000E037300000"}, {82, "GND  M"}, {88, "FL095M"}, {94, "ZORE CTR"}}) +
           line({{5, "UC"}, {7, "UX"}, {9, "Z"}, {10, "UXAA"}, {20, "A"}, {21, "0010"}, {31, "R "},
                 {33, "N55200000E037400000"}, {52, "N55200000E037300000"}, {71, "0050"}}) +
           line({{5, "UC"}, {7, "UX"}, {9, "Z"}, {10, "UXAA"}, {20, "A"}, {21, "0015"}, {31, "HE"},
                 {33, "N55100000E037300000"}}) +
           line({{5, "UR"}, {7, "UX"}, {9, "R"}, {10, "UXR1"}, {20, "A"}, {21, "0005"}, {31, "CE"},
                 {33, "N55000000E038000000"}, {71, "0100"}, {82, "01000A"}, {88, "05000M"}, {94, "RANGE ONE"}}) +
           line({{5, "EP"}, {7, "ENRT"}, {11, "UX"}, {28, "ALMOS"}, {33, "UX"}, {40, "0355"}, {44, "R"}, {45, "040"},
                 {50, "FL070FL140230"}, {99, "ALMOS HOLD"}}) +
           line({{5, "EP"}, {7, "UXAA"}, {11, "UX"}, {28, "DELTA"}, {33, "UX"}, {40, "090T"}, {44, "L"},
                 {48, "10"}, {50, "02000"}}) +
           line({{5, "P "}, {7, "UXAA"}, {11, "UX"}, {13, "D"}, {14, "ALM1A"}, {20, "3"}, {21, "ALMOS"}, {27, "010"},
                 {30, "ALMOS"}, {35, "UXEA"}, {48, "IF"}}) +
           line({{5, "P "}, {7, "UXAA"}, {11, "UX"}, {13, "D"}, {14, "ALM1A"}, {20, "1"}, {21, "RW09"}, {27, "020"},
                 {30, "ALMOS"}, {35, "UXEA"}, {40, "   A"}, {44, "R"}, {48, "DF"}, {83, "+"}, {85, "02000"}}) +
           line({{5, "P "}, {7, "UXAA"}, {11, "UX"}, {13, "D"}, {14, "ALM1A"}, {20, "1"}, {21, "RW09"}, {27, "010"},
                 {45, "010"}, {48, "CA"}, {71, "0905"}, {85, "FL050"}}) +
           line({{5, "P "}, {7, "UXAA"}, {11, "UX"}, {13, "D"}, {14, "ALM1A"}, {20, "3"}, {21, "ALMOS"}, {27, "020"},
                 {30, "DELTA"}, {35, "UXEA"}, {48, "TF"}, {71, "091T"}, {75, "0150"}, {100, "210-300"}}) +
           line({{5, "P "}, {7, "UXAA"}, {11, "UX"}, {13, "F"}, {14, "I09"}, {20, "I"}, {21, "I09"}, {27, "010"},
                 {30, "DELTA"}, {35, "UXEA"}, {48, "HF"}, {75, "T015"}});
}

TEST(Arinc424DecodeRoutes, AnAirwayOfFourFixesIsOneBatchInRouteOrder) {
    const DecodedFile d = decodeArincText(routesFile());
    // ASSERT rather than EXPECT, because the indexing below would run past a shorter vector.
    ASSERT_EQ(d.routes.airways.size(), 2u);
    const TQveEnroute& r11 = d.routes.airways[0];
    ASSERT_EQ(r11.size(), 4u);
    EXPECT_EQ(d.routes.airways[1].size(), 2u);
    struct Case { const char* start; const char* region; const char* end; const char* endRegion; };
    // The rows follow the sequence numbers 0005 to 0020. A segment runs from its own fix to the
    // next one, so the end of a row is the start of the row after it; DELTA has no successor and
    // gets an empty end. CODAX has a blank region in its airway record and takes UY from the
    // waypoint record, both as a start and as the end of BERIN's segment.
    const Case fixes[] = {{"ALMOS", "UX", "BERIN", "UX"}, {"BERIN", "UX", "CODAX", "UY"},
                          {"CODAX", "UY", "DELTA", "UX"}, {"DELTA", "UX", "", ""}};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(text(r11[k].designator), "R11");
        EXPECT_EQ(text(r11[k].start.ident), fixes[k].start);
        EXPECT_EQ(text(r11[k].start.region), fixes[k].region);
        EXPECT_EQ(text(r11[k].regionCode), fixes[k].region);
        EXPECT_EQ(text(r11[k].end.ident), fixes[k].end);
        EXPECT_EQ(text(r11[k].end.region), fixes[k].endRegion);
        EXPECT_EQ(r11[k].used, 1);
        EXPECT_EQ(text(r11[k].airac), "2401");
        EXPECT_EQ(r11[k].validFrom.wYear, 2024);
    }
    const TEnrouteSegment& first = r11[0];
    const TEnrouteSegment& second = r11[1];
    struct Field { const char* name; double value, expected; };
    // Widths, tracks and distances are given in tenths: "050" is 5 NM, "0900" is 90 degrees, and
    // "0100" is 10 NM or 18.52 km. Altitudes become whole metres: FL245 is 24500 ft or 7467.6 m,
    // rounded to 7468. A missing reverse track is -1, since 0 could be a real direction. F in
    // column 47 makes the segment one-way, a blank leaves it both ways.
    const Field fields[] = {
        {"width 5", first.widthNm, 5}, {"width 2.5", second.widthNm, 2.5},
        {"track", double(first.track), 90}, {"reverse track", double(first.reverseTrack), 270},
        {"no reverse track", double(second.reverseTrack), -1}, {"length km", first.lengthKm, 18.52},
        {"both ways", double(first.direction), kBothWays}, {"forward only", double(second.direction), kAlongRoute},
        {"lower feet in metres", double(first.limits.lower), 1524}, {"upper FL245 in metres", double(second.limits.upper), 7468},
        {"upper unlimited", double(first.limits.upper), 0},
    };
    for (const Field& f : fields) EXPECT_NEAR(f.value, f.expected, 1e-9) << f.name;
    EXPECT_EQ(text(second.limits.upperText), "FL245");
    EXPECT_EQ(text(second.limits.lowerText), "UNKNN");
    EXPECT_EQ(text(first.limits.upperText), "UNLTD");
    // A limit in plain feet, here 05000, goes to the number and leaves the text empty. Flight
    // levels and words keep their text, which matters for UNLTD, whose number is just 0.
    EXPECT_EQ(text(first.limits.lowerText), "");
    // The H is the one in column 46 of the BERIN record, carried over as a raw character.
    EXPECT_EQ(second.limits.tail[15], 'H');
}

TEST(Arinc424DecodeRoutes, AirspacesWithAnArcAndACircle) {
    const DecodedFile d = decodeArincText(routesFile());
    ASSERT_EQ(d.routes.airspaces.size(), 2u);
    const DecodedAirspace& ctr = d.routes.airspaces[0];
    // The type follows the letter in column 9: Z gives 4, and R in the UR record below gives 9.
    EXPECT_EQ(ctr.header.spaceType, 4);
    EXPECT_EQ(text(ctr.header.ident), "UXAA");
    EXPECT_EQ(text(ctr.header.region), "UX");
    EXPECT_EQ(text(ctr.header.spaceClass), "D");
    EXPECT_EQ(text(ctr.header.name), "ZORE CTR");
    EXPECT_EQ(text(ctr.header.limits.lowerText), "GND");
    EXPECT_EQ(text(ctr.header.limits.upperText), "FL095");
    // FL095 is 9500 ft or 2895.6 m, rounded to 2896. The M behind the level gives reference 2.
    EXPECT_EQ(ctr.header.limits.upper, 2896);
    EXPECT_EQ(ctr.header.limits.upperReference, 2);
    EXPECT_EQ(text(ctr.header.airac), "2401");
    ASSERT_EQ(ctr.outline.size(), 3u);
    // Column 31 decides the kind: G is a vertex, R an arc to the right, H a rhumb line. The E
    // after the H does not change the kind.
    EXPECT_EQ(ctr.outline[0].kind, mkVertex);
    EXPECT_EQ(ctr.outline[1].kind, mkArcRight);
    EXPECT_EQ(ctr.outline[2].kind, mkRhumbLine);
    EXPECT_NEAR(ctr.outline[0].point.x, 55.5 * kDeg, 1e-9);
    EXPECT_NEAR(ctr.outline[1].centre.x, 55 * kDeg + 20.0 / 60 * kDeg, 1e-9);
    EXPECT_NEAR(ctr.outline[1].centre.y, 37.5 * kDeg, 1e-9);
    // An arc's centre carries the radius in h, in metres and not as a height: "0050" is 5 NM, 9260
    // m.
    EXPECT_NEAR(ctr.outline[1].centre.h, 9260, 1e-6);

    const DecodedAirspace& range = d.routes.airspaces[1];
    EXPECT_EQ(range.header.spaceType, 9);
    ASSERT_EQ(range.outline.size(), 1u);
    EXPECT_EQ(range.outline[0].kind, mkCircle);
    EXPECT_NEAR(range.outline[0].point.x, 55 * kDeg, 1e-9);
    // A circle is a single outline entry, with its centre in point and the radius in that point's
    // h: "0100" is 10 NM, 18520 m.
    EXPECT_NEAR(range.outline[0].point.h, 18520, 1e-6);
    EXPECT_EQ(range.header.limits.lower, 305);
    // The letter A behind the limit gives reference 1, where M gives 2. The limit itself, 1000 ft,
    // is 304.8 m and rounds to 305.
    EXPECT_EQ(range.header.limits.lowerReference, 1);
    EXPECT_EQ(range.header.limits.upper, 1524);
    EXPECT_EQ(range.header.limits.upperReference, 2);
}

TEST(Arinc424DecodeRoutes, EnRouteAndTerminalHoldings) {
    const DecodedFile d = decodeArincText(routesFile());
    ASSERT_EQ(d.routes.holdings.size(), 2u);
    const THoldingRec& enroute = d.routes.holdings[0];
    const THoldingRec& terminal = d.routes.holdings[1];
    // ENRT in columns 7 to 10 gives kind 1 and an empty aerodrome; an aerodrome's ident there,
    // UXAA, gives kind 0 and is kept.
    EXPECT_EQ(enroute.holdingKind, 1);
    EXPECT_EQ(text(enroute.aerodromeIcao), "");
    EXPECT_EQ(text(enroute.fix.ident), "ALMOS");
    EXPECT_EQ(text(enroute.fix.region), "UX");
    // Column 40 has 0355, which is 35.5 degrees, and the field holds the opposite direction: 35.5
    // + 180 = 215.5. Code that reads inboundCourse has to count on that.
    EXPECT_DOUBLE_EQ(enroute.inboundCourse, 215.5);   // the outbound course
    EXPECT_EQ(enroute.turnDirection, 1);
    // The leg length "040" is 4 NM, 7408 m.
    EXPECT_EQ(enroute.length, 7408);
    EXPECT_EQ(text(enroute.altitudes.lowerText), "FL070");
    EXPECT_EQ(text(enroute.altitudes.upperText), "FL140");
    std::int32_t speed = 0;
    // The speed lies as a 32-bit number inside raw bytes, and memcpy reads it without relying on
    // alignment. 230 kt are 425.96 km/h, rounded to 426.
    std::memcpy(&speed, enroute.altitudes.routeData + 4, 4);
    EXPECT_EQ(speed, 426);
    EXPECT_EQ(text(enroute.designator), "ALMOS HOLD");
    EXPECT_EQ(terminal.holdingKind, 0);
    EXPECT_EQ(text(terminal.aerodromeIcao), "UXAA");
    // With a T the course is in whole degrees: "090T" is 90, and its opposite is 270.
    EXPECT_DOUBLE_EQ(terminal.inboundCourse, 270);
    EXPECT_EQ(terminal.turnDirection, -1);
    // Leg time is in tenths of a minute: "10" is one minute, 60 s.
    EXPECT_EQ(terminal.duration, 60);
    EXPECT_EQ(terminal.altitudes.lower, 610);
}

TEST(Arinc424DecodeRoutes, SidWithARunwayAndATransitionPart) {
    const DecodedFile d = decodeArincText(routesFile());
    const std::vector<DecodedProcedure>& sids = d.routes.procedures[kSidTable];
    ASSERT_EQ(sids.size(), 2u);
    ASSERT_EQ(d.routes.procedures[kApproachTable].size(), 1u);
    EXPECT_TRUE(d.routes.procedures[kStarTable].empty());
    // The transition part comes first because its first record precedes the runway part's in the
    // file.
    const DecodedProcedure& transition = sids[0];
    const DecodedProcedure& runway = sids[1];
    EXPECT_EQ(runway.header.kind, pkSid);
    EXPECT_EQ(text(runway.header.designator), "ALM1A");
    EXPECT_EQ(text(runway.header.aerodromeIcao), "UXAA");
    // The RW of "RW09" is dropped; the approach below gets the same "09" out of "I09".
    EXPECT_EQ(text(runway.header.runwayDesignator), "09");
    EXPECT_EQ(text(runway.header.transitionFix.ident), "");
    EXPECT_EQ(runway.header.routeTypeFirst, 'C');
    // The value comes from "010" in column 45 of the CA leg and is kept in the header, not checked
    // per leg.
    EXPECT_DOUBLE_EQ(runway.header.rnp, 1);
    ASSERT_EQ(runway.legs.size(), 2u);
    // Leg 010 stands after leg 020 in the file, so CA in front shows that legs are sorted by
    // sequence.
    const TProcLeg& ca = runway.legs[0];
    const TProcLeg& df = runway.legs[1];
    EXPECT_EQ(text(ca.pathTerminator), "CA");
    EXPECT_EQ(text(ca.phase), "1");
    EXPECT_DOUBLE_EQ(ca.course, 90.5);
    EXPECT_EQ(ca.courseKind, 0);
    EXPECT_EQ(text(ca.altitudes.upperText), "FL050");
    EXPECT_EQ(text(df.pathTerminator), "DF");
    EXPECT_EQ(text(df.fix.ident), "ALMOS");
    // The A is the fourth character of the text laid at column 40, so it stands in column 43.
    EXPECT_EQ(text(df.fixRole), "IAF");
    EXPECT_EQ(text(df.turnValidCode), "R");
    EXPECT_EQ(df.turnDirection, 1);
    EXPECT_EQ(df.altitudes.tail[14], '+');
    // The first altitude, from column 85, lands in upper even with a plus sign, and the sign is
    // kept apart in tail[14]. A reader needs both to know what the 610 m bound.
    EXPECT_EQ(df.altitudes.upper, 610);
    EXPECT_DOUBLE_EQ(df.course, -1);

    EXPECT_EQ(text(transition.header.runwayDesignator), "");
    EXPECT_EQ(text(transition.header.transitionFix.ident), "ALMOS");
    // Column 21 names the transition by ident alone, so the region has to come from elsewhere in
    // the file.
    EXPECT_EQ(text(transition.header.transitionFix.region), "UX");
    ASSERT_EQ(transition.legs.size(), 2u);
    const TProcLeg& tf = transition.legs[1];
    EXPECT_EQ(text(tf.phase), "3");
    // "091T" is 91 whole degrees with course kind 1. Without the T, "0905" above is in tenths,
    // 90.5, with kind 0.
    EXPECT_DOUBLE_EQ(tf.course, 91);
    EXPECT_EQ(tf.courseKind, 1);
    EXPECT_EQ(tf.distance, 27780);
    // "210-300" from column 100 fills two fields: 210 kt are 388.92 km/h, rounded to 389, and -300
    // in hundredths is an angle of -3 degrees.
    EXPECT_EQ(tf.speed, 389);
    EXPECT_DOUBLE_EQ(tf.verticalAngle, -3);

    const DecodedProcedure& approach = d.routes.procedures[kApproachTable][0];
    EXPECT_EQ(approach.header.kind, pkApproach);
    EXPECT_EQ(text(approach.header.runwayDesignator), "09");
    EXPECT_EQ(approach.header.routeTypeFirst, 'I');
    // A T in front turns the distance field into a time: "T015" is 1.5 minutes, 90 s, and the
    // distance stays 0.
    EXPECT_EQ(approach.legs[0].duration, 90);
    EXPECT_EQ(approach.legs[0].distance, 0);
}

TEST(Arinc424DecodeRoutes, RouteKindsAreNotCountedAsNotImported) {
    const DecodedFile d = decodeArincText(routesFile());
    // A count of 0 means that notImported has no entry for the section. The D and F of PD and PF
    // stand in column 13 of the records, the second letter of the other sections in column 6.
    for (const char* section : {"ER", "UC", "UR", "EP", "PD", "PF"}) EXPECT_EQ(d.notImported.count(section), 0u) << section;
}

} // namespace
