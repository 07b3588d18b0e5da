// Decoded field values of the hand-written file, as a table per record kind.
#include "Arinc424Import.h"
#include "ArincUtils.h"
#include "Fixture.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace gev424;

namespace {

// Decodes the shared fixture text and compares points, aerodromes, gates, runways and landing aids
// with literal values, then checks the import log and the DME channel calculation. Tests that need
// the fixture decode it anew, so they do not depend on one another. They do depend on its order:
// expected rows are matched to decoded objects by index, so a record added or moved in the fixture
// can shift them. Positions are compared in radians, heights in metres and frequencies in hertz.
constexpr double kDeg = std::numbers::pi / 180;

// The parts are added, so a southern or western position needs the minus in front of the call:
// -degrees(1, 30, 0) is -1.5 degrees, while degrees(-1, 30, 0) would be -0.5.
double degrees(int d, int m, double s) { return (d + m / 60.0 + s / 3600.0) * kDeg; }

// Takes the cycle's date from the same AiracCycleDate the library offers, so the points test
// checks that validFrom agrees with it, not which calendar day it is.
SYSTEMTIME cycle2401() { return DateToSystemTime(dbcore::DateTime(AiracCycleDate("2401"))); }

// One expected point. magVarPresent is separate from magVar because 0 is also a possible
// variation.
struct PointCase {
    const char* ident;
    std::int32_t type;
    const char* region;
    const char* aerodrome;
    double hertz;
    const char* channel;
    const char* ndbClass;
    double latitude, longitude, elevation;
    bool magVarPresent;
    double magVar;
    const char* name;
};

// The rows stand in the decoder's output order. ABC occurs twice, as a VOR/DME and as a designated
// point, so the ident alone would not identify a row. Channels agree with frequencies: 113.90 MHz
// is 16 steps of 0.1 MHz above 112.30, where channel 70X lies, hence 86X.
const PointCase kPoints[] = {
    {"ABC", ptVorDme, "UX", "", 113.90e6, "86X", "", degrees(55, 30, 0), degrees(37, 30, 0), 152.4, true, 10.0, "ALPHA VOR"},
    {"TCN", ptTacan, "UX", "", 112.35e6, "70Y", "", -degrees(1, 30, 0), -degrees(1, 30, 0), 0, false, 0, "TANGO TACAN"},
    {"AB", ptNdb, "UX", "", 350e3, "", "H ", degrees(55, 10, 0), degrees(37, 10, 0), 0, true, -5.0, "ALPHA NDB"},
    {"OD", ptNdbMarker, "UX", "UXAA", 525e3, "", "HO", degrees(55, 40, 0), degrees(37, 35, 0), 0, false, 0, "OUTER LOCATOR"},
    {"ABC", ptDesignated, "UX", "", 0, "", "", degrees(55, 30, 0), degrees(37, 30, 0), 0, false, 0, "ALPHA FIX"},
    {"WPT01", ptDesignated, "UX", "", 0, "", "", degrees(56, 0, 0), degrees(38, 0, 0), 0, true, 12.3, "WAYPOINT ONE"},
    {"KOLYA", ptDesignated, "UX", "UXAA", 0, "", "", degrees(55, 45, 0), degrees(37, 40, 0), 0, false, 0, "KOLYA"},
    {"HB001", ptDesignated, "UX", "UXHB", 0, "", "", degrees(55, 1, 0), degrees(37, 1, 0), 0, false, 0, "HELI FIX"},
};

TEST(Arinc424Decode, PointFields) {
    const DecodedFile d = decodeArincText(gev424test::fixtureText());
    ASSERT_EQ(d.points.size(), std::size(kPoints));
    // pointGroups runs parallel to points, index by index; the loop relies on this when it looks
    // up the record of a point.
    ASSERT_EQ(d.pointGroups.size(), d.points.size());
    for (std::size_t i = 0; i < std::size(kPoints); ++i) {
        const PointCase& c = kPoints[i];
        const TNavPoint& p = d.points[i];
        SCOPED_TRACE(c.ident);
        EXPECT_STREQ(p.ident, c.ident);
        EXPECT_EQ(p.pointType, c.type);
        EXPECT_STREQ(p.region, c.region);
        EXPECT_STREQ(p.locationIndicator, c.aerodrome);
        EXPECT_DOUBLE_EQ(p.frequency, c.hertz);
        EXPECT_STREQ(p.channel, c.channel);
        // Both characters can be in use, as in "HO", which leaves no terminating zero, so the read
        // is bounded to two. The blank in "H " is kept.
        EXPECT_EQ(std::string(p.ndbClass, strnlen(p.ndbClass, 2)), c.ndbClass);
        EXPECT_EQ(p.position.kind, kValidPointKind);
        EXPECT_NEAR(p.position.x, c.latitude, 1e-9);
        EXPECT_NEAR(p.position.y, c.longitude, 1e-9);
        EXPECT_NEAR(p.position.h, c.elevation, 1e-9);
        EXPECT_EQ(p.magVarPresent != 0, c.magVarPresent);
        EXPECT_NEAR(p.magVar, c.magVar, 1e-9);
        EXPECT_STREQ(p.name, c.name);
        EXPECT_EQ(p.validFrom, cycle2401());
        // The batch carries the record the object was decoded from, with the region filled in.
        EXPECT_EQ(columns(d.pointGroups[i].records[0], 20, 21), c.region);
    }
}

TEST(Arinc424Decode, AerodromeFields) {
    const DecodedFile d = decodeArincText(gev424test::fixtureText());
    ASSERT_EQ(d.airports.size(), 2u);
    const TAdHpRec& airport = d.airports[0];
    EXPECT_STREQ(airport.icao, "UXAA");
    EXPECT_STREQ(airport.iata, "AAA");
    EXPECT_STREQ(airport.region, "UX");
    EXPECT_EQ(airport.kind, 1);
    EXPECT_NEAR(airport.reference.x, degrees(55, 45, 30.25), 1e-9);
    EXPECT_NEAR(airport.reference.y, degrees(37, 37, 5.50), 1e-9);
    // 182.88 m are 600 ft; unlike the transition altitude below, heights of positions are not
    // rounded to whole metres.
    EXPECT_NEAR(airport.reference.h, 182.88, 1e-9);
    EXPECT_EQ(airport.magVarPresent, 1);
    EXPECT_NEAR(airport.magVar, 11.0, 1e-9);
    EXPECT_EQ(airport.flightRules, 1);
    // 5000 ft are exactly 1524 m.
    EXPECT_EQ(airport.transitionAltitude, 1524);
    EXPECT_STREQ(airport.name, "ALPHA INTL");

    const TAdHpRec& heliport = d.airports[1];
    EXPECT_STREQ(heliport.icao, "UXHB");
    EXPECT_EQ(heliport.kind, 4);
    // Below sea level the sign survives: -10 ft are -3.048 m.
    EXPECT_NEAR(heliport.reference.h, -3.048, 1e-9);
    EXPECT_NEAR(heliport.magVar, -2.5, 1e-9);
    EXPECT_EQ(heliport.flightRules, 0);
    EXPECT_EQ(heliport.transitionAltitude, 0);
}

TEST(Arinc424Decode, GatesGoRawAndOtherKindsAreCountedAsNotTaken) {
    const DecodedFile d = decodeArincText(gev424test::fixtureText());
    ASSERT_EQ(d.gateGroups.size(), 1u);
    // Gates have no decoded fields to compare, so the raw record is read. Five columns are asked
    // for and two characters expected, so the padding blanks are not part of the result.
    EXPECT_EQ(columns(d.gateGroups[0].records[0], 14, 18), "G1");
    EXPECT_TRUE(d.notImported.empty());
    // The unreadable position is logged with its line, next to the orphan continuation.
    ASSERT_EQ(d.file.notDecoded.size(), 2u);
    // The index counts on the entries' order, with the orphan continuation in front.
    EXPECT_EQ(d.file.notDecoded[1].line, 18);
    EXPECT_EQ(d.file.notDecoded[1].text, "EA: the position cannot be read");
}

TEST(Arinc424Decode, LogNamesCountsRejectedLinesAndFailures) {
    const DecodedFile d = decodeArincText(gev424test::fixtureText());
    const std::string log = importLogText(d, "ux.pc");
    // The texts are searched for as substrings, including their leading blanks and the two blanks
    // before a count, so a change in the log's layout fails here as well as a wrong number. The
    // totals match the other tests: 8 points, 3 runway directions, 2 ILS, 3 MLS.
    for (const char* expected : {"Aerodromes decoded: 2, gates: 1, points: 8", "  EA  4", "  ZZ  1",
                                 "  record type X  1", "Header records skipped: 1",
                                 "  line 17: the line has 131 columns, not 132",
                                 "  line 18: EA: the position cannot be read", "  PG  3", "  PL  4",
                                 "Runway directions decoded: 3, ILS: 2, MLS: 3"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    // The ending is added to the full name, and .pc stays in it.
    EXPECT_EQ(logFileNameOf("/data/ux.pc"), "/data/ux.pc.arinc.LOG");
}

// One expected runway direction, with bearings in degrees and lengths in whole metres.
struct RunwayCase {
    const char* designator;
    double magnetic, truth;
    std::int32_t length, width, stopway;
    double latitude, longitude, elevation;
};

// Feet become whole metres (9843 ft 3000 m, 148 ft 45 m, 328 ft 100 m); a bearing is magnetic in
// tenths or true with a "T"; what is not given is -1 or 0.
TEST(Arinc424Decode, RunwayFields) {
    // RW27R has just a true bearing and RW09L just a magnetic one, so neither may be derived from
    // the other: the missing one stays -1. Threshold heights keep their fraction, 486 ft being
    // 148.1328 m.
    const RunwayCase cases[] = {
        {"RW09", -1, -1, 0, 0, 0, degrees(55, 45, 30), degrees(37, 36, 0), 0},
        {"RW27R", -1, 270, 3000, 45, 100, degrees(55, 45, 30), degrees(37, 38, 0), 152.4},
        {"RW09L", 79.2, -1, 3000, 45, 0, degrees(55, 45, 30), degrees(37, 34, 0), 148.1328},
    };
    const DecodedFile d = decodeArincText(gev424test::fixtureText());
    ASSERT_EQ(d.runways.size(), std::size(cases));
    ASSERT_EQ(d.runwayGroups.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const RunwayCase& c = cases[i];
        const TRwyDirectionRec& r = d.runways[i];
        SCOPED_TRACE(c.designator);
        EXPECT_STREQ(r.icao, "UXAA");
        EXPECT_STREQ(r.designator, c.designator);
        EXPECT_NEAR(r.magBearing, c.magnetic, 1e-9);
        EXPECT_NEAR(r.trueBearing, c.truth, 1e-9);
        // The expected length and width are held in protectionLength and protectionWidth, whatever
        // the names suggest.
        EXPECT_EQ(r.protectionLength, c.length);
        EXPECT_EQ(r.protectionWidth, c.width);
        EXPECT_EQ(r.stopwayLength, c.stopway);
        EXPECT_EQ(r.threshold.kind, kValidPointKind);
        EXPECT_NEAR(r.threshold.x, c.latitude, 1e-9);
        EXPECT_NEAR(r.threshold.y, c.longitude, 1e-9);
        EXPECT_NEAR(r.threshold.h, c.elevation, 1e-9);
    }
}

TEST(Arinc424Decode, IlsFields) {
    const DecodedFile d = decodeArincText(gev424test::fixtureText());
    ASSERT_EQ(d.ils.size(), 2u);
    const TArincIlsRecord& izr = d.ils[0];
    EXPECT_STREQ(izr.aerodrome, "UXAA");
    EXPECT_STREQ(izr.localizer, "IZR");
    EXPECT_EQ(izr.category, 'A');
    // The frequency is in hertz, so 109.9e6 is 109.90 MHz.
    EXPECT_DOUBLE_EQ(izr.frequency, 109.9e6);
    EXPECT_NEAR(izr.magBearing, 79.2, 1e-9);
    EXPECT_NEAR(izr.courseWidth, 5.0, 1e-9);
    EXPECT_NEAR(izr.localizerPosition.x, degrees(55, 45, 30), 1e-9);
    EXPECT_NEAR(izr.localizerPosition.y, degrees(37, 38, 44), 1e-9);
    EXPECT_NEAR(izr.glidePosition.x, degrees(55, 45, 30.1), 1e-9);
    EXPECT_NEAR(izr.glidePosition.y, degrees(37, 36, 10), 1e-9);
    EXPECT_NEAR(izr.glidePosition.h, 148.1328, 1e-9);
    EXPECT_NEAR(izr.glideAngle, 3.0, 1e-9);
    // 15.24 m are 50 ft.
    EXPECT_NEAR(izr.referenceHeight, 15.24, 1e-9);
    const TArincIlsRecord& localizerOnly = d.ils[1];
    EXPECT_EQ(localizerOnly.category, '0');
    // Missing values differ by field: a frequency becomes 0, but a bearing -1, because 0 could be
    // taken for north.
    EXPECT_EQ(localizerOnly.frequency, 0);
    EXPECT_EQ(localizerOnly.magBearing, -1);
    EXPECT_NEAR(localizerOnly.courseWidth, 4.0, 1e-9);
    // Without a glide path the position has kind 0 instead of kValidPointKind, so kind has to be
    // checked before the coordinates are used.
    EXPECT_EQ(localizerOnly.glidePosition.kind, 0);
}

TEST(Arinc424Decode, MlsFields) {
    const DecodedFile d = decodeArincText(gev424test::fixtureText());
    ASSERT_EQ(d.mls.size(), 3u);
    const TArincMlsRecord& mzr = d.mls[0];
    EXPECT_STREQ(mzr.aerodrome, "UXAA");
    EXPECT_STREQ(mzr.ident, "MZR");
    EXPECT_EQ(mzr.category, '1');
    EXPECT_EQ(mzr.channel, 500);
    EXPECT_NEAR(mzr.magBearing, 259.2, 1e-9);
    EXPECT_NEAR(mzr.azimuthPosition.y, degrees(37, 38, 0), 1e-9);
    EXPECT_NEAR(mzr.elevationPosition.x, degrees(55, 45, 30.1), 1e-9);
    EXPECT_NEAR(mzr.elevationPosition.h, 149.9616, 1e-9);
    // Right and left differ by one, 40 and 41 here and 60 and 61 below, so swapped sides would
    // fail the test.
    EXPECT_EQ(mzr.proportionalRight, 40);
    EXPECT_EQ(mzr.proportionalLeft, 41);
    EXPECT_EQ(mzr.coverageRight, 60);
    EXPECT_EQ(mzr.coverageLeft, 61);
    EXPECT_NEAR(mzr.angleSpan, 15, 1e-9);
    EXPECT_EQ(mzr.magVarPresent, 1);
    EXPECT_NEAR(mzr.magVar, 11.0, 1e-9);
    EXPECT_NEAR(mzr.nominalAngle, 3.0, 1e-9);
    EXPECT_NEAR(mzr.minimumAngle, 2.5, 1e-9);
    // A dash marks that there is a back azimuth; the two other records expect an empty text.
    EXPECT_STREQ(mzr.backAzimuth, "-");
    // No back azimuth: col 22 "0", and "1" where a continuation record follows.
    EXPECT_STREQ(d.mls[1].backAzimuth, "");
    EXPECT_EQ(d.mls[1].magVarPresent, 0);
    EXPECT_STREQ(d.mls[2].ident, "MZT");
    EXPECT_STREQ(d.mls[2].backAzimuth, "");
}

TEST(Arinc424Decode, DmeChannels) {
    // Channels count up from 17 in steps of 0.1 MHz from 108.00, with Y for the extra 0.05: 112.25
    // is 42 steps on, 59Y. At 112.30 the number jumps to 70, and 117.95 is 56 steps further, 126Y.
    // The last three rows, below the band, above it and off the 0.05 MHz grid, give an empty
    // channel.
    const std::pair<double, const char*> cases[] = {
        {108.00e6, "17X"}, {108.05e6, "17Y"}, {112.25e6, "59Y"}, {112.30e6, "70X"}, {117.95e6, "126Y"},
        {107.95e6, ""},    {118.00e6, ""},    {113.93e6, ""},
    };
    for (const auto& [hertz, channel] : cases) EXPECT_EQ(dmeChannelOf(hertz), channel) << hertz;
}

} // namespace
