// Points, navaids and procedure fixes on a fresh chart: what is written, what a second output
// compares, and the fix labels and constraint texts.
#include "MapFixture.h"

#include "Transliteration.h"

#include <functional>

using namespace maptest;

namespace {

// Each test builds a point or fix record in memory, hands it to points or fixes, and uses the
// returned object key to read the written semantics back from the chart. Objects stay on the chart
// within a test, so a second output of the same id meets what the first one drew; the comparison
// and replacement tests depend on this. Table loops otherwise give each case its own id. fixes
// works only while attached to the map, which SetUp and TearDown bracket.
class PointOutputTest : public MapSiteTest {
protected:
    // Builds a fix whose leg end lies at the fix itself. Bearing and distance start at -1, which
    // stands for "not given": a label made from them as they are has no text. The ident ZRV
    // belongs to the leg end's navaid and is separate from the fix's own ident FIX1.
    TTerminalFix fixAt(int id, int endKind, double latDeg, double lonDeg) {
        TTerminalFix f;
        f.fix = navPoint(id, ptDesignated, latDeg, lonDeg, "FIX1");
        f.legEnd.endKind = endKind;
        f.legEnd.fixOutput = 1;
        f.legEnd.fixPoint = f.fix.position;
        f.legEnd.bearing = -1;
        f.legEnd.distance = -1;
        PutText(f.legEnd, f.legEnd.navaidIdent, 8, "ZRV");
        return f;
    }
    void SetUp() override { fixes.AttachMap(map, map, nullptr); }
    // TearDown runs before the fixture's members are destroyed, so fixes lets go of the map while
    // the fixture is still whole.
    void TearDown() override { fixes.Release(); }
    TTerminalPointObject fixes;
};

// Outputs a point, changes the record and outputs it again under the same id. The key must stay
// the same in each case; only the reported state and the status semantic tell whether a difference
// counted.
TEST_F(PointOutputTest, ASecondOutputComparesWhatThePartCompares) {
    struct Case {
        const char* name;
        int drawnType;
        std::function<void(TNavPoint&)> change;   // on the database point after the first output
        std::uint8_t state;
    };
    // Pairs of cases bracket the tolerances: a shift of 9 m is ignored and one of 11 m counts, a
    // height change of 0.05 m is ignored and one of 1 m counts. Names compare without regard to
    // case, and a new ident counts for a navaid but not for a designated point.
    const Case cases[] = {
        {"nothing changed", ptVor, [](TNavPoint&) {}, osUnchanged},
        {"NDB against an NDB with marker", ptNdbMarker, [](TNavPoint&) {}, osUnchanged},
        {"NDB against an NDB with marker, other frequency", ptNdbMarker, [](TNavPoint& p) { p.frequency = 400000; },
         osUpdated},
        {"designated point with another ident", ptDesignated, [](TNavPoint& p) { PutText(p, p.ident, 16, "NEWID"); },
         osUnchanged},
        {"navaid with another ident", ptVor, [](TNavPoint& p) { PutText(p, p.ident, 16, "NEWID"); }, osUpdated},
        {"name in other case", ptVor, [](TNavPoint& p) { PutText(p, p.name, 64, "ПУНКТ"); }, osUnchanged},
        {"another name", ptVor, [](TNavPoint& p) { PutText(p, p.name, 64, "Другой"); }, osUpdated},
        {"9 m away", ptVor, [this](TNavPoint& p) { p.position = movedNorth(map, p.position, 9); }, osUnchanged},
        {"11 m away", ptVor, [this](TNavPoint& p) { p.position = movedNorth(map, p.position, 11); }, osUpdated},
        {"elevation 0.05 m higher", ptVor, [](TNavPoint& p) { p.position.h += 0.05; }, osUnchanged},
        {"elevation 1 m higher", ptVor, [](TNavPoint& p) { p.position.h += 1; }, osUpdated},
        {"DME on another channel", ptDme, [](TNavPoint& p) { PutText(p, p.channel, 8, "46X"); }, osUpdated},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        // Moves each case 0.1 degree further north, from 55.1 for the first to 56.2 for the
        // twelfth, so no case lands on an earlier one's point.
        TNavPoint p = navPoint(id, c.drawnType, 55 + id / 10.0, 37.5, "ZR");
        // Frequencies are in hertz: 113.9 MHz for the VOR cases and 395 kHz for the rest. The case
        // that sets 400000 therefore differs from what was drawn.
        p.frequency = c.drawnType == ptVor ? 113900000 : 395000;
        PutText(p, p.channel, 8, "45X");
        p.position.h = 160;
        const int key = points.OutputPoint(p, 0);
        // The object was drawn as an NDB with marker and is now compared with a plain NDB. That
        // difference in type alone must not count as a change.
        if (c.drawnType == ptNdbMarker) p.pointType = ptNdb;
        c.change(p);
        EXPECT_EQ(points.OutputPoint(p, 0), key);
        // OutputState describes the latest OutputPoint call, so it has to be read before anything
        // else is output.
        EXPECT_EQ(points.OutputState, c.state);
        EXPECT_EQ(sem(key, StatusSemantic), c.state == osUpdated ? "3" : "2");
    }
}

// Writes one point per case, checks the texts on the chart, then reads the object back into a
// record to see that type and frequency survive the round trip.
TEST_F(PointOutputTest, AttributesOfANavaid) {
    struct Case {
        const char* name;
        int type;
        double magVar, elevation, frequency;
        const char* variation;   // "" when none is written
        const char* elevationText;
        const char* frequencyText;
    };
    // A variation of 0 or 90 writes no text, and an elevation of -450 is written as 0. The
    // frequency text is in kHz for the NDB (395000 gives 395) and in MHz for the VOR types
    // (113900000 gives 113.9). A designated point gets neither elevation nor frequency, even with
    // a height of 300.
    const Case cases[] = {
        {"VOR", ptVor, -7.5, 160, 113900000, "-7.5°", "160", "113.9"},
        {"NDB without variation", ptNdb, 0, 140, 395000, "", "140", "395"},
        {"variation of 90", ptVorDme, 90, -450, 117300000, "", "0", "117.3"},
        {"designated point", ptDesignated, 11.2, 300, 0, "11.2°", "", ""},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TNavPoint p = navPoint(++id, c.type, 55.75, 37.616667, "ZRV", "Зоревск");
        p.magVar = c.magVar;
        p.position.h = c.elevation;
        p.frequency = c.frequency;
        PutText(p, p.nameAlt, 64, "Zorevsk");
        const int key = points.OutputPoint(p, 0);
        EXPECT_EQ(sem(key, smMagVar), c.variation);
        EXPECT_EQ(sem(key, smElevation), c.elevationText);
        EXPECT_EQ(sem(key, smFrequency), c.frequencyText);
        EXPECT_EQ(sem(key, smName), "Зоревск");
        EXPECT_EQ(sem(key, smNameAlt), "Zorevsk");
        EXPECT_EQ(sem(key, smIdent), "ZRV");
        EXPECT_EQ(sem(key, smRegion), "UX");
        // 0.75 of a degree is 45 minutes, and 0.616667 is 37. Longitude degrees are padded to
        // three digits, latitude degrees to two.
        EXPECT_EQ(sem(key, smLatitudeText), "с55°45'00\"");
        EXPECT_EQ(sem(key, smLongitudeText), "в037°37'00\"");
        EXPECT_EQ(sem(key, DbIdSemantic), std::to_string(id));
        TNavPoint back;
        points.ReadFromMap(load(key).get(), back);
        // The record must return to hertz exactly, although the text checked above is in kHz or
        // MHz.
        EXPECT_EQ(back.frequency, c.frequency);
        EXPECT_EQ(back.pointType, c.type);
    }
}

// With NameOrder 1 the two names swap places and the ident is transliterated. A second output has
// to compare the chart with these converted texts; comparing the raw fields would report a change
// each time.
TEST_F(PointOutputTest, NamesByTheNameOrderCompareAsWritten) {
    TNavPoint p = navPoint(1, ptVor, 55.5, 37.5, "ZR", "Зоревск");
    PutText(p, p.nameAlt, 64, "Zorevsk");
    points.NameOrder = 1;
    points.TranslitMode = 0;
    const int key = points.OutputPoint(p, 0);
    EXPECT_EQ(sem(key, smName), "Zorevsk");
    EXPECT_EQ(sem(key, smNameAlt), "Зоревск");
    EXPECT_EQ(sem(key, smIdent), Transliterate("ZR", 0));
    points.OutputPoint(p, 0);
    EXPECT_EQ(points.OutputState, osUnchanged);
    points.NameOrder = 2;
    // With NameOrder 2 this point, which is given no nameAlt here, ends up with neither name nor
    // ident, though both are filled in the record.
    const int bare = points.OutputPoint(navPoint(2, ptVor, 55.6, 37.5, "ZR", "Зоревск"), 0);
    EXPECT_EQ(sem(bare, smName), "");
    EXPECT_EQ(sem(bare, smIdent), "");
}

// Outputting a label again refreshes its texts but leaves it where it stands, even when its point
// has moved 500 m.
TEST_F(PointOutputTest, LabelsKeepTheirPlaceAndNineBecomesEight) {
    TNavPoint p = navPoint(1, ptDesignated2, 55.5, 37.5, "ABC");
    const int label = points.OutputLabel(p);
    const double x = planeX(label, 1);
    EXPECT_EQ(sem(label, StatusSemantic), "");
    EXPECT_NEAR(planeY(label, 2) - planeY(label, 1), 5000, 1e-6);
    p.position = movedNorth(map, p.position, 500);
    PutText(p, p.name, 64, "Новое");
    EXPECT_EQ(points.OutputLabel(p), label);
    EXPECT_EQ(planeX(label, 1), x);
    EXPECT_EQ(sem(label, smName), "Новое");

    const int key = points.OutputPoint(p, 0);
    // Changes the type of the object already on the chart and marks it with status 3, as an update
    // would.
    points.RetypeNineToEight(p);
    EXPECT_EQ(sem(key, smPointType), "8");
    EXPECT_EQ(sem(key, StatusSemantic), "3");

    TNavPoint found;
    EXPECT_TRUE(points.FindByIdent("ABC", "UX", found));
    // The id found is the key of the map object, not the database id 1 that p carries.
    EXPECT_EQ(found.id, key);
    EXPECT_FALSE(points.FindByIdent("ABC", "UY", found));
}

TEST_F(PointOutputTest, FixLabelNamesAndConstraintTexts) {
    struct Case {
        const char* name;
        int bearing, distance;
        const char* label;
        const char* bearingText;
        const char* distanceText;
    };
    // 12500 m reads D12.5 in the label, but the distance semantic is 12.5 only when a bearing is
    // given too; alone it stays 12500. The bearing is padded to three digits in the label and not
    // in its semantic.
    const Case cases[] = {
        {"bearing and distance", 45, 12500, "A045° D12.5  ZRV", "45", "12.5"},
        {"distance only", -1, 12500, "D12.5  ZRV", "", "12500"},
        {"bearing only", 270, -1, "A270° ZRV", "270", ""},
        {"neither", -1, -1, "", "", ""},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        TTerminalFix f = fixAt(id, 3, 55.5, 37.5 + id / 10.0);
        f.legEnd.bearing = c.bearing;
        f.legEnd.distance = c.distance;
        const int key = fixes.OutputFixLabel(f);
        ASSERT_GT(key, 0);
        EXPECT_EQ(sem(key, smName), c.label);
        EXPECT_EQ(sem(key, smFixBearing), c.bearingText);
        EXPECT_EQ(sem(key, smFixDistance), c.distanceText);
        EXPECT_EQ(sem(key, smIdent), "ZRV");
    }

    struct Constraint {
        int pathTerminator, kind;
        const char* text;
    };
    // Lower is 900 and upper 1500 throughout. Path terminator 2 takes its "or above" from upper,
    // while 18 takes it from lower. Kind 0 shows the bare upper value.
    const Constraint constraints[] = {
        {2, 1, "1500 или выше"}, {18, 1, "900 или выше"}, {18, 2, "900 или ниже"}, {18, 3, "ниже 900"},
        {18, 4, "900 - 1500"}, {8, 0, "1500"},
    };
    for (const auto& c : constraints) {
        SCOPED_TRACE(c.text);
        TTerminalFix f = fixAt(++id, 1, 55.7, 37.5);
        f.pathTerminator = c.pathTerminator;
        f.legEnd.lower = 900;
        f.legEnd.upper = 1500;
        f.legEnd.constraint = c.kind;
        const int key = fixes.OutputFixLabel(f);
        EXPECT_EQ(sem(key, smConstraintText), c.text);
        EXPECT_EQ(sem(key, smLowerText), "900");
        EXPECT_EQ(sem(key, smUpperText), "1500");
        EXPECT_EQ(sem(key, smConstraintKind), std::to_string(c.kind));
    }
}

TEST_F(PointOutputTest, FixRolesAndFixObjectsDrawnAnew) {
    struct Case {
        const char* name;
        const char* role;
        int endKind, routeType, flyOver;
        const char* expected;
    };
    // The FAF role gives 10. With route type 2, flyOver chooses between 5 and 6, but end kind 3
    // gives 3 regardless of the route type.
    const Case cases[] = {
        {"final approach fix", "FAF", 1, 0, 0, "10"},
        {"RNAV fly-by", "", 1, 2, 0, "6"},
        {"RNAV fly-over", "", 2, 2, 1, "5"},
        {"computed end", "", 3, 2, 0, "3"},
        {"conventional", "IF", 1, 0, 0, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The id stays 7 on purpose, so each output has to replace the fix of the case before.
        TTerminalFix f = fixAt(7, c.endKind, 55.5, 37.5);
        PutText(f, f.fixRole, 7, c.role);
        f.header.routeType = c.routeType;
        f.flyOver = std::uint8_t(c.flyOver);
        // For end kind 3 the height slot of the fix point carries a direction, which shows up as
        // smFixDirection.
        f.legEnd.fixPoint.h = 135;
        const int key = fixes.OutputFix(f);
        EXPECT_EQ(keysOf(ocFix), std::vector<long>{key});   // the fix of the earlier case is gone
        EXPECT_EQ(sem(key, smFixRole), c.expected);
        EXPECT_EQ(sem(key, smIdent), c.endKind == 1 ? "FIX1" : "");
        EXPECT_EQ(sem(key, smFixDirection), c.endKind == 3 ? "135" : "");
    }
    // A leg end at latitude and longitude zero counts as having no position: nothing is drawn and
    // the key is 0.
    TTerminalFix none = fixAt(8, 3, 0, 0);
    EXPECT_EQ(fixes.OutputFix(none), 0);
    EXPECT_EQ(fixes.OutputFixLabel(none), 0);
    none.legEnd.endKind = 0;
    EXPECT_EQ(fixes.OutputFix(none), 0);

    TTerminalFix navaid = fixAt(9, 1, 55.6, 37.6);
    navaid.fix.pointType = ptVor;
    navaid.legEnd.constraint = 1;
    navaid.legEnd.lower = 600;
    const int point = fixes.OutputFix(navaid);
    // A fix that is a navaid is drawn as an ordinary point, and its label goes among the point
    // labels.
    EXPECT_EQ(keysOf(ocPoint), std::vector<long>{point});
    const int label = fixes.OutputFixLabel(navaid);
    EXPECT_EQ(keysOf(ocPointLabel), std::vector<long>{label});
    EXPECT_EQ(sem(label, smConstraintText), "600 или выше");
}

} // namespace
