// Route segments on a fresh chart: lines and their points, the layer and usage cuts, "MR" routes,
// CDR labels, a second output and the merging of lines that several routes share.
#include "MapFixture.h"

#include "TaskSettings.h"

#include <functional>

using namespace maptest;

namespace {

// Builds segments that differ by id and share the same two end positions unless a test moves them.
// Tests that need separate lines must therefore shift the ends, and the merging test relies on
// their being equal.
class RouteOutputTest : public MapSiteTest {
protected:
    // A segment from (55.5, 37.5) to (55.8, 37.9) with limits in metres.
    TEnrouteSegment segment(int id, const std::string& designator, int lower = 900, int upper = 12500,
                            std::int32_t direction = kBothWays) {
        TEnrouteSegment s;
        s.id = id;
        PutText(s, s.designator, 5, designator);
        // The ends get ids of their own, 1000 + id and 2000 + id: segment 3 has the points 1003
        // and 2003, so the ends of different segments do not share a row.
        s.start = navPoint(1000 + id, ptVor, 55.5, 37.5, "ALMOS");
        s.end = navPoint(2000 + id, ptDesignated, 55.8, 37.9, "BERIN");
        s.limits.lower = lower;
        s.limits.upper = upper;
        // The texts repeat the numbers, because the output writes both and compares them
        // separately. A test that changes a level should change its text too.
        PutText(s.limits, s.limits.lowerText, 6, std::to_string(lower));
        PutText(s.limits, s.limits.upperText, 6, std::to_string(upper));
        s.lengthKm = 41.5;
        s.track = 40;
        s.reverseTrack = 220;
        s.direction = direction;
        return s;
    }
    std::vector<long> lines() const {
        // Two-way lines come first and one-way lines after them, whatever the order of creation.
        // MR routes have a code of their own and are not in the result.
        std::vector<long> all = keysOf(ocSegmentTwoWay);
        for (const long k : keysOf(ocSegmentOneWay)) all.push_back(k);
        return all;
    }
};

TEST_F(RouteOutputTest, LinesGetTheirPointsAndAttributes) {
    struct Case {
        const char* name;
        const char* designator;
        std::int32_t direction;
        long code, points;
        const char* course;
        const char* reverse;
    };
    // The kind of line decides the number of points: 5 for two-way, 4 for one-way and 3 for MR
    // routes. One-way lines carry just the course they are flown on, MR routes none. The prefix
    // counts in Latin and in Cyrillic letters.
    const Case cases[] = {
        {"two-way", "R11", kBothWays, ocSegmentTwoWay, 5, "040°", "220°"},
        {"forwards only", "R12", kAlongRoute, ocSegmentOneWay, 4, "040°", ""},
        {"MR route", "MR1", kBothWays, ocMrRoute, 3, "", ""},
        {"Cyrillic MR route", "МР2", kAlongRoute, ocMrRoute, 3, "", ""},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEnrouteSegment s = segment(++id, c.designator, 900, 12500, c.direction);
        EXPECT_EQ(routes.OutputSegment(s), osCreated);
        const std::vector<long> keys = keysOf(c.code);
        ASSERT_FALSE(keys.empty());
        // Both MR cases leave an object under the same code, so the last key is the one this case
        // has just created.
        const long key = keys.back();
        EXPECT_EQ(mapPointCount(load(key).get(), 0), c.points);
        EXPECT_EQ(sem(key, smName), c.designator);
        EXPECT_EQ(sem(key, smCourse), c.course);
        EXPECT_EQ(sem(key, smReverseCourse), c.reverse);
        EXPECT_EQ(sem(key, smUpperText), "12500");
        EXPECT_EQ(sem(key, smLowerLevel), "900");
        // The upper level is stored as a thickness above the lower one: 12500 - 900 = 11600.
        EXPECT_EQ(sem(key, smThickness), "11600");
        EXPECT_EQ(sem(key, smEndIdents), "ALMOS-BERIN");
        EXPECT_EQ(sem(key, StatusSemantic), "2");
        EXPECT_EQ(routes.OutputSegment(s), osUnchanged);
    }
    const long twoWay = keysOf(ocSegmentTwoWay).front();
    EXPECT_EQ(sem(twoWay, smStartSymbol), "3");
    EXPECT_EQ(sem(twoWay, smEndSymbol), "2.3");
    EXPECT_EQ(sem(twoWay, smLengthKm), "41.5");
    // The points at 0.15, 0.5 and 0.85 of the way lie on the straight line in the plane.
    const double x1 = planeX(twoWay, 1), y1 = planeY(twoWay, 1), x5 = planeX(twoWay, 5), y5 = planeY(twoWay, 5);
    const double parts[] = {0.15, 0.5, 0.85};
    // Points are numbered from 1 and the ends are 1 and 5, so part i belongs to point i + 2. For i
    // = 1 that is point 3, halfway.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(planeX(twoWay, i + 2), x1 + parts[i] * (x5 - x1), 1e-6);
        EXPECT_NEAR(planeY(twoWay, i + 2), y1 + parts[i] * (y5 - y1), 1e-6);
    }
}

TEST_F(RouteOutputTest, LayerAndUsageCuts) {
    struct Case {
        const char* name;
        std::uint8_t layer, mode;
        int lower, upper, usageBits;
        std::uint8_t result;
        const char* lowerText;
        const char* upperText;
        const char* lowerLevel;
        const char* thickness;
    };
    // The upper layer raises the lower limit to 8100, shown as FL275, and leaves 9000 - 8100 =
    // 900. The lower layer ends at 8100 - 150 = 7950, shown as FL270, and leaves 7950 - 6000 =
    // 1950. A segment that starts at 9000 lies above that end and is not drawn.
    const Case cases[] = {
        {"upper layer cuts at LevelUp", 1, 1, 6000, 9000, 0, osCreated, "FL275", "9000", "8100", "900"},
        {"lower layer ends 150 m below", 2, 1, 6000, 9000, 0, osCreated, "6000", "FL270", "6000", "1950"},
        {"lower layer drops a high segment", 2, 1, 9000, 11000, 0, 0, "", "", "", ""},
        {"layer 3 cuts nothing", 3, 1, 9000, 11000, 0, osCreated, "9000", "11000", "9000", "2000"},
        {"usage VFR and OAT drops a VFR segment", 0, 16 + 3, 900, 6000, 1, 0, "", "", "", ""},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Layer and Mode stay set on the output between calls, so each case sets both of them.
        routes.Layer = c.layer;
        routes.Mode = c.mode;
        TEnrouteSegment s = segment(++id, "R1", c.lower, c.upper);
        s.usageBits = c.usageBits;
        EXPECT_EQ(routes.OutputSegment(s), c.result);
        EXPECT_EQ(s.limits.lower, c.lower);   // the limits come back as they were
        TIntArray keys;
        // Objects of earlier cases are still on the map, so the line is looked up by the id of
        // this case and not by its code alone.
        routes.FindByDbId(id, ocSegmentTwoWay, 0, keys, kLocalLine);
        ASSERT_EQ(keys.size(), c.result == osCreated ? 1u : 0u);
        if (keys.empty()) continue;
        EXPECT_EQ(sem(keys[0], smLowerText), c.lowerText);
        EXPECT_EQ(sem(keys[0], smUpperText), c.upperText);
        EXPECT_EQ(sem(keys[0], smLowerLevel), c.lowerLevel);
        EXPECT_EQ(sem(keys[0], smThickness), c.thickness);
    }
}

TEST_F(RouteOutputTest, ASegmentOutsideTheLayerIsMarkedGoneNeverDeleted) {
    TEnrouteSegment s = segment(1, "R1", 9000, 11000);
    EXPECT_EQ(routes.OutputSegment(s), osCreated);
    // The segment was drawn without a cut, and now the lower layer ends below its 9000. As a line
    // exists the result is osRemoved, while a dropped segment that was never drawn gives 0.
    routes.Layer = 2;
    routes.Mode = 1;
    EXPECT_EQ(routes.OutputSegment(s), osRemoved);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(sem(lines()[0], StatusSemantic), "1");
}

TEST_F(RouteOutputTest, UsageCutKeepsTheLevelsOfTheAskedClasses) {
    TEnrouteSegment s = segment(1, "R1", 900, 12500);
    s.usageBits = kUsageVfr | kUsageOat | kUsageCat;
    // The bands start from the default limits, so the fields not set below hold defined values.
    s.usageBands[0] = DefaultVerticalLimits;
    s.usageBands[1] = DefaultVerticalLimits;
    s.usageBands[0].lower = 900;
    s.usageBands[0].upper = 3000;
    s.usageBands[1].lower = 1500;
    s.usageBands[1].upper = 6000;
    // Two of the segment's three classes are asked for. The result spans their bands, from the
    // lowest lower level 900 to the highest upper level 6000, so the thickness is 5100 and not the
    // 11600 of the segment itself. The usage bits are cut down to the asked ones as well.
    routes.Mode = 16 + kUsageVfr + kUsageOat;
    EXPECT_EQ(routes.OutputSegment(s), osCreated);
    const long key = lines().at(0);
    EXPECT_EQ(sem(key, smLowerLevel), "900");
    EXPECT_EQ(sem(key, smThickness), "5100");
    EXPECT_EQ(sem(key, smUsageBits), "3");
}

TEST_F(RouteOutputTest, MrRouteWithoutAnUpperLevelIsUnlimited) {
    TEnrouteSegment s = segment(1, "MR7", 0, 0);
    EXPECT_EQ(routes.OutputSegment(s), osCreated);
    const long key = keysOf(ocMrRoute).at(0);
    EXPECT_EQ(sem(key, smUpperText), "UNL");
    EXPECT_EQ(sem(key, smLowerText), "GND");
    // The map holds "UNL" and "GND" while the segment still says 0. The comparison must apply the
    // same replacement, or each output would rewrite the route.
    EXPECT_EQ(routes.OutputSegment(s), osUnchanged);
    s.end.position = movedNorth(map, s.end.position, 20);
    EXPECT_EQ(routes.OutputSegment(s), osUpdated);
    EXPECT_EQ(sem(key, StatusSemantic), "2");   // no status 3 on MR routes
    EXPECT_EQ(mapPointCount(load(key).get(), 0), 3);
}

TEST_F(RouteOutputTest, AMovedPointRebuildsTheLine) {
    TEnrouteSegment s = segment(1, "R11");
    routes.OutputSegment(s);
    const long key = lines().at(0);
    // Point 5 is the end of a two-way line, and x grows to the north in the plane, so moving the
    // end 20 m north shows up in this coordinate.
    const double before = planeX(key, 5);
    s.end.position = movedNorth(map, s.end.position, 20);
    EXPECT_EQ(routes.OutputSegment(s), osUpdated);
    EXPECT_EQ(sem(key, StatusSemantic), "3");
    EXPECT_NEAR(planeX(key, 5) - before, 20, 0.1);
    // The points in between are laid out anew and not added to the old ones, so the line still has
    // five.
    EXPECT_EQ(mapPointCount(load(key).get(), 0), 5);
    EXPECT_EQ(routes.OutputSegment(s), osUnchanged);
    s.direction = kAgainstRoute;   // the line now runs from the end to the start, with its own code
    EXPECT_EQ(routes.OutputSegment(s), osUpdated);
    // The object keeps its key when its code changes, so labels and links that refer to the line
    // stay valid.
    EXPECT_EQ(keysOf(ocSegmentOneWay), std::vector<long>{key});
    EXPECT_EQ(routes.OutputSegment(s), osUnchanged);
}

TEST_F(RouteOutputTest, DifferenceBitsAndWhatAnUpdateRewrites) {
    struct Case {
        const char* name;
        std::int32_t direction;
        std::function<void(TEnrouteSegment&)> change;
        int bits;
        int code;
        const char* expected;   // the attribute's text after the update
    };
    // Each case changes one thing and expects exactly one bit. A new designator is added to the
    // name, giving "R11/B22", while the other attributes are replaced. A backward segment shows
    // its reverse track 220 as the course.
    const Case cases[] = {
        {"designator", kBothWays, [](TEnrouteSegment& s) { PutText(s, s.designator, 5, "B22"); }, 1, smName, "R11/B22"},
        {"upper text", kBothWays, [](TEnrouteSegment& s) { PutText(s.limits, s.limits.upperText, 6, "FL400"); }, 2,
         smUpperText, "FL400"},
        {"lower text and level", kBothWays,
         [](TEnrouteSegment& s) {
             // The number and its text change together and still give the single bit 4, so both
             // belong to one difference.
             s.limits.lower = 1500;
             PutText(s.limits, s.limits.lowerText, 6, "1500");
         },
         4, smLowerLevel, "1500"},
        {"length", kBothWays, [](TEnrouteSegment& s) { s.lengthKm = 42; }, 16, smLengthKm, "42"},
        {"track", kBothWays, [](TEnrouteSegment& s) { s.track = 41; }, 32, smCourse, "041°"},
        {"reverse track", kBothWays, [](TEnrouteSegment& s) { s.reverseTrack = 221; }, 64, smReverseCourse, "221°"},
        {"course of a forward segment", kAlongRoute, [](TEnrouteSegment& s) { s.track = 45; }, 32, smCourse, "045°"},
        {"reverse course of a backward segment", kAgainstRoute, [](TEnrouteSegment& s) { s.track = -1; }, 64,
         smCourse, "220°"},
        {"general usage texts", kBothWays,
         [](TEnrouteSegment& s) {
             // The band is marked as filled along with its text, which is what brings the general
             // usage texts into the comparison here.
             s.otherBand.filled = 1;
             PutText(s.otherBand, s.otherBand.upperText, 6, "FL200");
         },
         128, smUsageUpperText, "FL200"},
        {"level class text", kBothWays, [](TEnrouteSegment& s) { PutText(s, s.attribute300, 4, "2"); }, 2048,
         smLevelClass, "2"},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEnrouteSegment s = segment(++id, "R11", 900, 12500, c.direction);
        s.start.position.y += id * 0.01;   // lines of their own
        s.end.position.y += id * 0.01;
        ASSERT_EQ(routes.OutputSegment(s), osCreated);
        TIntArray keys;
        routes.FindByDbId(id, ocSegmentTwoWay, ocSegmentOneWay, keys, kLocalLine);
        ASSERT_EQ(keys.size(), 1u);
        c.change(s);
        TRouteObject::TMapSegment onMap;
        // The line is read back before the update, while the map still holds the old values. After
        // OutputSegment there would be no difference left to see.
        routes.ReadSegmentFromMap(load(keys[0]).get(), false, onMap);
        EXPECT_EQ(routes.DiffSegment(onMap, s, c.direction == kBothWays ? 1 : 0), c.bits);
        EXPECT_EQ(routes.OutputSegment(s), osUpdated);
        EXPECT_EQ(sem(keys[0], c.code), c.expected);
        EXPECT_EQ(sem(keys[0], StatusSemantic), "3");
        // A third output must find nothing to do. This shows that the update wrote the changed
        // value in the form in which it is read back.
        EXPECT_EQ(routes.OutputSegment(s), osUnchanged);
    }
}

TEST_F(RouteOutputTest, CdrClassesGiveTwoLabelsAndTheClassLevels) {
    TEnrouteSegment s = segment(1, "R11", 900, 12500);
    PutText(s, s.cdrText, 63, "CDR1 900/3000;CDR3 6000/9000;");
    // Each of the three bands gets the default limits, and then the first and the third are
    // filled. The second keeps its defaults and therefore adds neither a digit to the class label
    // nor levels to the line.
    s.cdrBands[0] = DefaultVerticalLimits;
    s.cdrBands[1] = DefaultVerticalLimits;
    s.cdrBands[2] = DefaultVerticalLimits;
    auto band = [](TVerticalLimits& b, int lower, int upper) {
        b.lower = lower;
        b.upper = upper;
        PutText(b, b.lowerText, 6, std::to_string(lower));
        PutText(b, b.upperText, 6, std::to_string(upper));
    };
    band(s.cdrBands[0], 900, 3000);
    band(s.cdrBands[2], 6000, 9000);
    EXPECT_EQ(routes.OutputSegment(s), osCreated);
    const long line = lines().at(0);
    const std::vector<long> classes = keysOf(ocSegmentClassLabel), remarks = keysOf(ocSegmentCdrLabel);
    ASSERT_EQ(classes.size(), 1u);
    ASSERT_EQ(remarks.size(), 1u);
    // The digits of the classes in use are joined, 1 and 3 giving "13". The remark label spans
    // both bands, from 900 up to 9000.
    EXPECT_EQ(sem(classes[0], smLevelClass), "13");
    EXPECT_EQ(sem(remarks[0], smCdrText), "CDR1 900/3000;CDR3 6000/9000;");
    EXPECT_EQ(sem(remarks[0], smLowerText), "900");
    EXPECT_EQ(sem(remarks[0], smUpperText), "9000");
    EXPECT_EQ(sem(line, smClass1Lower), "900");
    // Each class has its own thickness: 3000 - 900 = 2100 for class 1 and 9000 - 6000 = 3000 for
    // class 3.
    EXPECT_EQ(sem(line, smClass1Thickness), "2100");
    EXPECT_EQ(sem(line, smClass3Lower), "6000");
    EXPECT_EQ(sem(line, smClass3Thickness), "3000");
    EXPECT_EQ(sem(line, smClass2Lower), "");
    // The line links to both labels as its children, and each output must leave exactly these two
    // links.
    EXPECT_EQ(semCount(line, ChildLinkSemantic), 2);
    EXPECT_EQ(sem(classes[0], ParentLinkSemantic), std::to_string(line));
    EXPECT_EQ(routes.OutputSegment(s), osUnchanged);

    // Once every class covers the segment the labels go.
    s.cdrCoversSegment = 1;
    routes.OutputSegment(s);
    EXPECT_TRUE(keysOf(ocSegmentClassLabel).empty());
    EXPECT_TRUE(keysOf(ocSegmentCdrLabel).empty());
}

TEST_F(RouteOutputTest, TwoRoutesOverTheSamePointsBecomeOneLine) {
    struct Case {
        const char* name;
        std::int32_t secondDirection;
        bool reversed;   // the second route runs the other way
        int secondLower;
    };
    const Case cases[] = {
        {"same order, same limits", kBothWays, false, 900},
        {"opposite order, other limits", kAlongRoute, true, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines of the previous case carry the same ids 1 and 2 and would be found again, so they
        // are deleted to let both segments count as created.
        for (const long key : lines()) routes.DeleteByKey(int(key));
        TEnrouteSegment a = segment(1, "A1"), b = segment(2, "B2", c.secondLower, 12500, c.secondDirection);
        if (c.reversed) std::swap(b.start, b.end);
        // Runs one whole pass: each result is used as an index into the counts, and the number of
        // lines that ComposeSegments merged away is added to the removed ones.
        auto run = [&] {
            TOutputCounts counts{};
            ++counts[routes.OutputSegment(a)];
            ++counts[routes.OutputSegment(b)];
            counts[osRemoved] += routes.ComposeSegments(nullptr);
            return counts;
        };
        // Two lines are created and one is removed by the merge, so a single line remains with
        // both names and both ids.
        EXPECT_EQ(run(), (TOutputCounts{0, 1, 2, 0, 0}));
        ASSERT_EQ(lines().size(), 1u);
        const long line = lines()[0];
        EXPECT_EQ(sem(line, smName), "A1/B2");
        EXPECT_EQ(semCount(line, DbIdSemantic), 2);
        // Each route finds the shared line by its own id and accepts the joined name, so a second
        // pass changes nothing. Without this the lines would be split and merged again on every
        // output.
        EXPECT_EQ(run(), (TOutputCounts{2, 0, 0, 0, 0}));
        EXPECT_EQ(lines(), std::vector<long>{line});
        EXPECT_EQ(sem(line, smName), "A1/B2");
        // The second route's lower limit of 3000 in the reversed case does not narrow the shared
        // line, which still starts at 900.
        EXPECT_EQ(sem(line, smLowerText), "900");
    }
    // A route that leaves the shared points gets its line back; the shared line stays with the other.
    TEnrouteSegment a = segment(1, "A1"), b = segment(2, "B2");
    b.end.position = movedNorth(map, b.end.position, 5000);
    // Route A1 still runs over the shared points, so the line suits it although it also carries B2
    // at this moment. The output of the moved B2 then takes its name and id off that line and
    // draws a new one.
    EXPECT_EQ(routes.OutputSegment(a), osUnchanged);
    EXPECT_EQ(routes.OutputSegment(b), osCreated);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(sem(lines()[0], smName), "A1");
    EXPECT_EQ(semCount(lines()[0], DbIdSemantic), 1);
    EXPECT_EQ(sem(lines()[1], smName), "B2");
    // Both lines are stable after the split, and the first no longer carries anything of the other
    // route.
    EXPECT_EQ(routes.OutputSegment(a), osUnchanged);
    EXPECT_EQ(routes.OutputSegment(b), osUnchanged);
}

TEST_F(RouteOutputTest, SegmentEndsAreDrawnAndLinked) {
    TEnrouteSegment s = segment(1, "R11");
    s.end.pointType = ptDesignated2;
    routes.OutputSegmentEnds(s, true);
    const std::vector<long> pointKeys = keysOf(ocPoint), labelKeys = keysOf(ocPointLabel);
    ASSERT_EQ(pointKeys.size(), 2u);
    ASSERT_EQ(labelKeys.size(), 2u);
    // The links run in both directions, and each label belongs to its own point: point 0 names
    // label 0 as its child, and label 1 names point 1 as its parent.
    EXPECT_EQ(sem(pointKeys[0], ChildLinkSemantic), std::to_string(labelKeys[0]));
    EXPECT_EQ(sem(labelKeys[1], ParentLinkSemantic), std::to_string(pointKeys[1]));
    EXPECT_EQ(sem(pointKeys[1], smPointType), "8");
    // An end without a database id is not drawn, since it could not be found again. The two points
    // from the first call remain as they were.
    s.start.id = 0;
    s.end.id = 0;
    routes.OutputSegmentEnds(s, true);
    EXPECT_EQ(keysOf(ocPoint).size(), 2u);
}

} // namespace
