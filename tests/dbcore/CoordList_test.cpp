// Coordinate pairs in free text: every mask, the Cyrillic letters, the spaced form, and texts
// that hold no coordinates.
#include "uQveUtils.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Takes the parts without a sign; callers negate the finished angle. A minus on the degrees alone
// would go wrong: -55 + 45/60 is -54.25, not -55.75.
double radians(double degrees, double minutes, double seconds) {
    return (degrees + minutes / 60 + seconds / 3600) * std::numbers::pi / 180;
}

struct Position { double lat, lon; };

// Parses the text and compares the points in order. Latitude is expected in x and longitude in y,
// both in radians, with kind 9 and zero height. The tolerance of 1e-12 radians is a few
// micrometres on the ground.
void expectPoints(const std::string& text, const std::vector<Position>& expected) {
    SCOPED_TRACE(text);
    const T3dArray points = ParseCoordList(text);
    // A wrong count has to end the helper here, because the loop below reads expected at the same
    // index as points.
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].kind, 9);
        EXPECT_NEAR(points[i].x, expected[i].lat, 1e-12);
        EXPECT_NEAR(points[i].y, expected[i].lon, 1e-12);
        EXPECT_EQ(points[i].h, 0);
    }
}

// Each text is first matched against its own mask and then parsed without naming one, so the
// parser has to find a fitting mask itself. The forms differ in where the letter stands, in the
// decimals, and in masks 10 to 13 by longitude degrees of two digits. In masks 4 and 5 the
// fraction belongs to the minutes: 45.5 is 45'30".
TEST(CoordList, EveryMask) {
    struct Case { int mask; const char* text; Position at; };
    const Case cases[] = {
        {0, "N5545E03737", {radians(55, 45, 0), radians(37, 37, 0)}},
        {1, "5545N03737E", {radians(55, 45, 0), radians(37, 37, 0)}},
        {2, "N554530E0373700", {radians(55, 45, 30), radians(37, 37, 0)}},
        {3, "554530N0373700E", {radians(55, 45, 30), radians(37, 37, 0)}},
        {4, "N5545.5E03737.5", {radians(55, 45, 30), radians(37, 37, 30)}},
        {5, "5545.5N03737.5E", {radians(55, 45, 30), radians(37, 37, 30)}},
        {6, "N554530.2E0373700.5", {radians(55, 45, 30.2), radians(37, 37, 0.5)}},
        {7, "554530.2N0373700.5E", {radians(55, 45, 30.2), radians(37, 37, 0.5)}},
        {8, "N554530.25E0373700.50", {radians(55, 45, 30.25), radians(37, 37, 0.5)}},
        {9, "554530.25N0373700.50E", {radians(55, 45, 30.25), radians(37, 37, 0.5)}},
        {10, "N554530.25E373700.50", {radians(55, 45, 30.25), radians(37, 37, 0.5)}},
        {11, "N554530.2E373700.50", {radians(55, 45, 30.2), radians(37, 37, 0.5)}},
        {12, "N554530.25E373700.5", {radians(55, 45, 30.25), radians(37, 37, 0.5)}},
        {13, "N554530.2E373700.5", {radians(55, 45, 30.2), radians(37, 37, 0.5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // The match returns the text it covered, so equality shows that the mask reaches the last
        // character.
        EXPECT_EQ(MatchCoordMask(CoordMasks[c.mask], c.text), c.text);
        expectPoints(c.text, {c.at});
    }
}

TEST(CoordList, HemisphereLetters) {
    const Position moscow = {radians(55, 45, 30), radians(37, 37, 0)};
    // South and west are negative, and the sign covers the whole angle with its minutes and
    // seconds.
    const Position southWest = {-radians(55, 45, 30), -radians(37, 37, 0)};
    expectPoints("С554530В0373700", {moscow});    // Cyrillic north and east
    expectPoints("C554530B0373700", {moscow});    // their Latin look-alikes
    expectPoints("Ю554530З0373700", {southWest});
    expectPoints("S554530W0373700", {southWest});
    expectPoints("n554530e0373700", {moscow});
    expectPoints("N554530Е0373700", {moscow});    // Cyrillic Е
    expectPoints("N554530, Е0373700", {moscow});  // a comma and a blank before the Cyrillic Е
    expectPoints("N554530,E0373700", {moscow});
}

// What stands between pairs is skipped: commas, line breaks, tabs, list numbers and words. The
// digit of "1)" must not run into the latitude, and the lone hyphen in the last text is a
// separator, not a minus sign.
TEST(CoordList, SeveralPairs) {
    const Position first = {radians(55, 45, 30), radians(37, 37, 0)};
    const Position second = {radians(55, 46, 0), radians(37, 38, 0)};
    expectPoints("N554530E0373700, N554600E0373800", {first, second});
    expectPoints("N554530E0373700\r\nN554600E0373800\r\n", {first, second});
    expectPoints("1) N554530E0373700;\t2) 554600N0373800E.", {first, second});
    expectPoints("Граница: с554530в0373700 - с554600в0373800", {first, second});
}

// Without letters the sign carries the hemisphere, and six numbers make one pair. The minus
// applies to the full value: -55 46 00 is -(55 + 46/60) degrees, so adding the minutes to a
// negative degree number would give the wrong place.
TEST(CoordList, SpacedForm) {
    expectPoints("55 45 30 037 37 00 -55 46 00 -037 38 00",
                 {{radians(55, 45, 30), radians(37, 37, 0)}, {-radians(55, 46, 0), -radians(37, 38, 0)}});
    expectPoints("55 45 30.5 037 37 00.5 55 46 00.0 037 38 00.0",
                 {{radians(55, 45, 30.5), radians(37, 37, 0.5)}, {radians(55, 46, 0), radians(37, 38, 0)}});
    // Two-digit longitude degrees with whole seconds fit no mask.
    expectPoints("55 45 30 37 37 00 55 46 00 37 38 00", {});
}

// Each text fails for its own reason: nothing or too little text, half a pair, plain words, digits
// with no letters, a letter in a digit's place, or a letter that names no hemisphere. The result
// is an empty list, not a point at zero.
TEST(CoordList, TextsThatAreNoCoordinates) {
    for (const char* text : {"", "N5545", "  short  ", "hello world, nothing here", "1234567890123456",
                             "N55453AE0373700", "N554530X0373700", "Ш554530В0373700"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ParseCoordList(text).empty());
    }
}

// In a mask, 0 stands for any digit and N or E for a letter of that axis, while a decimal point
// has to match literally.
TEST(CoordList, MatchingCuttingAndConverting) {
    EXPECT_EQ(MatchCoordMask("N0000E00000", "N5545E03737"), "N5545E03737");
    EXPECT_EQ(MatchCoordMask("N0000E00000", "N5545E0373"), "");    // shorter than the mask
    EXPECT_EQ(MatchCoordMask("N0000E00000", "E5545N03737"), "");   // letters of the wrong axis
    EXPECT_EQ(MatchCoordMask("N0000.0E00000.0", "N5545,5E03737.5"), "");

    T3dArray list;
    // The masks run from 0 to 13, so 14 and -1 are just outside. Both calls return false and add
    // nothing, which the size of 1 after the third call confirms.
    EXPECT_FALSE(CutCoordPair("N5545E03737", 14, list));
    EXPECT_FALSE(CutCoordPair("N5545E03737", -1, list));
    EXPECT_TRUE(CutCoordPair("N5545E03737", 0, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(list[0].x, radians(55, 45, 0), 1e-12);

    // The digits are read from the right: two for hundredths of a second, two for seconds, two for
    // minutes, and the rest for degrees. With 8 digits 55453025 is 55°45'30.25"; with 9 digits
    // 037370550 is 37°37'05.50".
    EXPECT_NEAR(*CoordFromText("N55453025"), radians(55, 45, 30.25), 1e-12);
    EXPECT_NEAR(*CoordFromText("E037370550"), radians(37, 37, 5.5), 1e-12);
    EXPECT_NEAR(*CoordFromText("ю55453025"), -radians(55, 45, 30.25), 1e-12);
    EXPECT_NEAR(*CoordFromText("-55453025"), -radians(55, 45, 30.25), 1e-12);
    EXPECT_EQ(CoordFromText("N5545302"), std::nullopt);     // 7 digits
    EXPECT_EQ(CoordFromText("N5545.3025"), std::nullopt);   // not an integer: no silent zero
    // 22 digits exceed a 64-bit integer, so this has to be refused and not wrapped round or cut.
    EXPECT_EQ(CoordFromText("1234567890123456789012"), std::nullopt);
}

} // namespace
