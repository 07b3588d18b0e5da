// Packed coordinates, units of measure, levels, vertical limits, labels and rounding.
#include "ArincUtils.h"
#include "uQveUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

using dbcore::Variant;

// The parts are given without a sign, and the caller negates the whole angle for south or west.
double radians(double degrees, double minutes, double seconds) {
    return (degrees + minutes / 60 + seconds / 3600) * std::numbers::pi / 180;
}

// A packed value holds degrees times 10000 plus minutes times 100 plus seconds. The loops run
// through 10800 whole minutes, because the product of two doubles may land just below a whole
// number, and cutting it off would lose a minute at some positions but not at others. The way back
// is therefore compared exactly, without a tolerance.
TEST(PackedCoordinates, EveryWholeMinuteBothWaysInBothHemispheres) {
    for (int d = 0; d < 180; ++d) {
        for (int m = 0; m < 60; ++m) {
            const double packed = d * 10000 + m * 100;
            const double expected = radians(d, m, 0);
            SCOPED_TRACE(packed);
            EXPECT_NEAR(DmsToRadians(packed), expected, 1e-15);
            EXPECT_NEAR(DmsToRadians(-packed), -expected, 1e-15);
            EXPECT_EQ(RadiansToDms(expected), packed);
            if (packed != 0) {
                EXPECT_EQ(RadiansToDms(-expected), -packed);
            }
            // Latitude has two degree digits, so this check stops before 90. In UTF-8 the leading
            // Cyrillic letter takes two bytes, which substr skips; the next six are two digits,
            // the two-byte degree sign and two digits.
            if (d < 90) {
                EXPECT_EQ(FormatDms(true, 0, DmsToRadians(packed)).substr(2, 6),
                          (d < 10 ? "0" : "") + std::to_string(d) + "°" + (m < 10 ? "0" : "") + std::to_string(m));
            }
        }
    }
}

TEST(PackedCoordinates, WholeMinutesAreUnpackedExactly) {
    // 552900 / 10000 - 55 is 0.28999999999999915 in doubles: the minutes must still be 29.
    EXPECT_EQ(FormatDms(true, 0, DmsToRadians(552900.0)), "с55°29'00\"");
    EXPECT_EQ(FormatDmsField(2, true, DmsToRadians(552900.0)), "N552900.00");
    EXPECT_NEAR(DmsToRadians(552900.0), radians(55, 29, 0), 1e-15);
}

TEST(PackedCoordinates, ExamplesWithSeconds) {
    EXPECT_NEAR(DmsToRadians(554530.25), radians(55, 45, 30.25), 1e-15);
    // The plain numbers check the formula in radians() as well, since an error there would
    // otherwise appear on both sides: 55 + 45/60 + 30.25/3600 is 55.758403.
    EXPECT_NEAR(DmsToRadians(554530.25), 0.973168, 1e-6);
    EXPECT_NEAR(DmsToRadians(554530.25) * 180 / std::numbers::pi, 55.758403, 1e-6);
    EXPECT_NEAR(DmsToRadians(-554530.25), -radians(55, 45, 30.25), 1e-15);
    EXPECT_EQ(RadiansToDms(-radians(55, 45, 30.25)), -554530.25);
    EXPECT_NEAR(DmsToRadians(1730705.0) * 180 / std::numbers::pi, 173.118056, 1e-6);
    EXPECT_NEAR(DmsToRadians(Variant("1730705")), radians(173, 7, 5), 1e-15);
    // Within half a second of the equator a position is still a position.
    EXPECT_NEAR(DmsToRadians(0.3), radians(0, 0, 0.3), 1e-18);
    EXPECT_NEAR(DmsToRadians(-0.3), -radians(0, 0, 0.3), 1e-18);
}

// Seconds have to be rounded before the value is split, or 59.99999 would print as 60. The carry
// can run on: 37°59'59.6" becomes 60 seconds, then 60 minutes, then 38°00'00".
TEST(PackedCoordinates, SecondsThatRoundToSixtyCarry) {
    const double almostMinute = radians(55, 45, 59.99999);
    EXPECT_EQ(FormatDms(true, 0, almostMinute), "с55°46'00\"");
    // Here -2 asks for two decimals. roundTo counts the other way: there 1 means one decimal and
    // -2 means hundreds.
    EXPECT_EQ(FormatDms(true, -2, almostMinute), "с55°46'00.00\"");
    EXPECT_EQ(FormatDmsField(2, true, almostMinute), "N554600.00");
    EXPECT_EQ(PointToPackedDms(MakePoint(almostMinute, -almostMinute, 0, 0)).x, 554600.0);
    EXPECT_EQ(PointToPackedDms(MakePoint(almostMinute, -almostMinute, 0, 0)).y, -554600.0);
    EXPECT_EQ(FormatDms(false, 0, radians(37, 59, 59.6)), "в038°00'00\"");
    EXPECT_EQ(RadiansToDms(radians(55, 45, 59.9999999999)), 554600.0);
    EXPECT_EQ(FormatDms(true, -2, radians(55, 45, 30.25)), "с55°45'30.25\"");
    // False selects longitude, with the letters в and з and three degree digits; latitude has с
    // and ю with two. The sign goes into the letter and does not appear in the number.
    EXPECT_EQ(FormatDms(false, 0, -radians(37, 37, 5)), "з037°37'05\"");
    EXPECT_EQ(FormatDms(true, 0, -radians(5, 0, 0)), "ю05°00'00\"");
}

// Null, text, NaN and infinity all become 0, which is also a valid angle, so callers that need the
// difference have to check the field beforehand.
TEST(PackedCoordinates, BadValuesGiveZero) {
    EXPECT_EQ(DmsToRadians(Variant()), 0);
    EXPECT_EQ(DmsToRadians(Variant("north")), 0);
    EXPECT_EQ(DmsToRadians(std::nan("")), 0);
    EXPECT_EQ(RadiansToDms(INFINITY), 0);
    // The text is not compared: a huge angle with 20 decimals just must not throw.
    EXPECT_NO_THROW(FormatDms(true, -20, 1e300));
}

TEST(PackedCoordinates, PointFromFields) {
    const T3dPoint packed = PointFromFields(554530.25, -373705.0, 0);
    EXPECT_EQ(packed.kind, 9);
    EXPECT_NEAR(packed.x, radians(55, 45, 30.25), 1e-15);
    EXPECT_NEAR(packed.y, -radians(37, 37, 5), 1e-15);
    // The last argument 1 takes the numbers as they are, and 0 unpacks degrees, minutes and
    // seconds. Text is accepted in either field.
    const T3dPoint plain = PointFromFields(0.5, "-0.25", 1);
    EXPECT_EQ(plain.x, 0.5);
    EXPECT_EQ(plain.y, -0.25);
    // One null field empties the whole point. The longitude 1.0 is dropped as well, so no point
    // arises with one real and one made-up coordinate.
    const T3dPoint none = PointFromFields(Variant(), 1.0, 0);
    EXPECT_EQ(none, MakePoint(0, 0, 0, 0));
}

// A half goes to the even neighbour, so 1.5 and 2.5 both give 2. Values beyond the integer range
// stop at its limits, because converting such a double directly is undefined in C++.
TEST(Numbers, HalvesRoundToEven) {
    struct Case { double value; long long rounded; };
    const Case cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},   {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                          {2.4, 2},  {2.6, 3},   {-2.6, -3}, {1e30, LLONG_MAX}, {-1e30, LLONG_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(roundHalfEven(c.value), c.rounded);
    }
    EXPECT_EQ(roundHalfEven(std::nan("")), 0);
    EXPECT_EQ(roundHalfEvenInt(1e12), INT_MAX);
    EXPECT_EQ(roundTo(2.345, 1), 2.3);
    // 1250 is 12.5 hundreds, and the half goes to the even 12, so 1200 and not 1300.
    EXPECT_EQ(roundTo(1250, -2), 1200);
    // The width counts the minus sign: five characters leave four for the digits.
    EXPECT_EQ(zeroPadded(-20, 5), "-0020");
    EXPECT_EQ(zeroPadded(7, 3), "007");
}

// The whole text has to be a number of the wanted type. "1.5" is not cut to 1, and 99999999999
// does not fit an int, so both give the default.
TEST(Numbers, FieldsThatAreNoNumbersGiveTheDefault) {
    EXPECT_EQ(FieldAsInteger(" 12 ", -1), 12);
    EXPECT_EQ(FieldAsInteger("1.5", -1), -1);
    EXPECT_EQ(FieldAsInteger("abc", -1), -1);
    EXPECT_EQ(FieldAsInteger(Variant(), -1), -1);
    EXPECT_EQ(FieldAsInteger("99999999999", -1), -1);
    EXPECT_EQ(FieldAsFloat(" 1.5 ", -1), 1.5);
    EXPECT_EQ(FieldAsFloat("1,5", -1), -1);   // the decimal separator is the point
    EXPECT_EQ(FieldAsFloat(Variant(), 7), 7);
}

// A null upper limit means unlimited and gives 30000, a null lower one the ground; a text that is
// no number gives 0 even as an upper limit. Feet come out in tens of metres: 1000 ft is 304.8 m
// and gives 300. Flight levels do not follow one factor: from FL150 to FL151 the result rises by
// 80 m, though 100 ft is about 30 m.
TEST(Units, VerticalDistancesToMetres) {
    struct Case { const char* name; Variant value; const char* unit; bool upper; double metres; };
    const Case cases[] = {
        {"null upper", Variant(), "FT", true, 30000}, {"null lower", Variant(), "FT", false, 0},
        {"FL0", "0", "FL", false, 0},                 {"FL100", 100, "FL", false, 3050},
        {"FL150", 150, "FL", true, 4550},             {"FL151", 151, "FL", true, 4630},
        {"FL160", 160, "FL", true, 4900},             {"FL200", 200, "FL", true, 6100},
        {"FL300", 300, "FL", true, 9150},             {"1000 ft", 1000, "FT", false, 300},
        {"5000 ft", 5000, "FT", false, 1520},         {"300 SM", 300, "SM", false, 3000},
        {"1500 m", " 1500 ", "M", false, 1500},       {"unknown unit", 123, "YD", false, 123},
        {"no number", "high", "FT", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(ToMetres(c.value, c.unit, c.upper), c.metres);
    }
    // Whole metres use the same rounding of halves to even: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(ToMetresInt(2.5, "M", false), 2);
    EXPECT_EQ(ToMetresInt(3.5, "M", false), 4);
    const TZevuDomain units = {{1, 0, "FT", "ft"}, {3, 0, "FL", "fl"}};
    EXPECT_EQ(FieldToMetres(100, 3, units), 3050);
    // This form has no flag for the upper side, so null counts as a lower limit and gives 0.
    EXPECT_EQ(FieldToMetres(Variant(), 3, units), 0);
}

// Zero, null and text that is not a whole number have no level to print, so the flag decides: UNL
// for an upper limit, GND for a lower one. Otherwise the unit sets the form: FT follows the
// number, FL and A precede it, and metres or an unknown unit leave the bare number.
TEST(Units, LevelTexts) {
    struct Case { Variant value; const char* unit; bool upper; const char* text; };
    const Case cases[] = {
        {1500, "FT", false, "1500FT"}, {0, "FT", false, "GND"},    {0, "FT", true, "UNL"},
        {100, "FL", true, "FL100"},   {300, "SM", false, "A300"},  {1500, "M", true, "1500"},
        {1500, "YD", true, "1500"},   {Variant(), "FL", false, "GND"}, {Variant(), "FL", true, "UNL"},
        {" 90 ", "FL", false, "FL90"}, {"12.5", "FT", true, "UNL"}, {"", "FT", false, "GND"},
        {"ground", "M", false, "GND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dbcore::valueText(c.value) + " " + c.unit);
        EXPECT_EQ(LevelText(c.value, c.unit, c.upper), c.text);
    }
}

// A value that is null or no number gives 0 in each of these conversions, whatever the unit.
TEST(Units, FrequenciesHorizontalDistancesSpeedsAndDurations) {
    EXPECT_EQ(ToHertz(118.1, "MHZ"), 118100000);
    EXPECT_EQ(ToHertz("375", "KHZ"), 375000);
    EXPECT_EQ(ToHertz(1.2, "GHZ"), 1200000000);
    EXPECT_EQ(ToHertz(440, "HZ"), 440);
    EXPECT_EQ(ToHertz(440, "CPS"), 440);
    EXPECT_EQ(ToHertz(Variant(), "MHZ"), 0);
    EXPECT_EQ(ToHertz("tower", "MHZ"), 0);
    const TZevuDomain freq = {{7, 0, "MHZ", "MHz"}};
    EXPECT_EQ(FieldToHertz(121.5, 7, freq), 121500000);
    EXPECT_EQ(FieldToHertz(Variant(), 7, freq), 0);

    EXPECT_DOUBLE_EQ(HorzToMetres(2, "NM"), 3704);
    EXPECT_DOUBLE_EQ(HorzToMetres(2, "KM"), 2000);
    // The foot is taken as 1/3.28084 m: 328.084 / 3.28084 is 100.
    EXPECT_DOUBLE_EQ(HorzToMetres(328.084, "FT"), 100);
    EXPECT_DOUBLE_EQ(HorzToMetres(5, "M"), 5);
    // Without a unit the number already counts as metres.
    EXPECT_DOUBLE_EQ(HorzToMetres(5, ""), 5);
    EXPECT_DOUBLE_EQ(HorzToMetres(Variant(), "NM"), 0);
    EXPECT_DOUBLE_EQ(HorzToMetres("far", "NM"), 0);
    EXPECT_DOUBLE_EQ(HorzToKilometres(10, "NM"), 18.52);
    EXPECT_DOUBLE_EQ(HorzToKilometres(2500, "M"), 2.5);
    EXPECT_DOUBLE_EQ(HorzToKilometres(3280.84, "FT"), 1);
    EXPECT_DOUBLE_EQ(HorzToKilometres(4, "KM"), 4);

    // Feet and metres go through metres per hour: 1000 ft/min is 304.8 m/min, times 60 is 18288
    // m/h, which is 18.288 km/h. An unknown unit such as K leaves the number unchanged, so it
    // reads as km/h. Blanks around a unit are ignored.
    struct Speed { const char* unit; double value, kmh; };
    const Speed speeds[] = {
        {"KT", 100, 185.2},    {"KM/H", 100, 100}, {"KMH", 100, 100},   {"MACH", 1, 1234.8},
        {"M/MIN", 600, 36},    {"FT/MIN", 1000, 18.288}, {"FT/SEC", 10, 10.9728}, {"M/SEC", 10, 36},
        {"K", 7, 7},           {" KT ", 100, 185.2},
    };
    for (const Speed& s : speeds) {
        SCOPED_TRACE(s.unit);
        EXPECT_NEAR(SpeedToKmh(s.value, s.unit), s.kmh, 1e-5);   // the knot factor has 8 decimals
    }
    EXPECT_EQ(SpeedToKmh(Variant(), "KT"), 0);

    EXPECT_EQ(DurationToSeconds(1.5, "H"), 5400);
    EXPECT_EQ(DurationToSeconds(2, "MIN"), 120);
    EXPECT_EQ(DurationToSeconds(90, "SEC"), 90);
    EXPECT_EQ(DurationToSeconds(2.5, ""), 2);
    EXPECT_EQ(DurationToSeconds("soon", "H"), 0);
}

// The braces zero the members not set here, among them the references and the filled mark. strcpy
// does not check lengths, so the texts must be short enough for the fields, including the closing
// zero.
TVerticalLimits limits(int lower, const char* lowerText, int upper, const char* upperText) {
    TVerticalLimits l{};
    l.lower = lower;
    std::strcpy(l.lowerText, lowerText);
    l.upper = upper;
    std::strcpy(l.upperText, upperText);
    return l;
}

TEST(VerticalLimits, FilledFromFieldsAndMerged) {
    const TZevuDomain units = {{1, 0, "FT", "ft"}, {2, 0, "M", "m"}, {3, 0, "FL", "fl"}};
    // The list number of a reference is unrelated to the small number stored in the limits: the
    // code is looked up by id and then translated, so id 12 gives QNH and that gives 2.
    const TZevuDomain refs = {{10, 0, "ALT", ""}, {11, 0, "hei", ""}, {12, 0, "QNH", ""}, {14, 0, "W84", ""}};
    // The upper value, unit and reference come before the lower ones. Each side uses its own unit:
    // 200 with unit 3 is FL200 or 6100 m, and 1000 with unit 1 is 1000 ft or 300 m.
    const TVerticalLimits l = VerticalLimits(200, 3, 12, 1000, 1, 11, units, refs);
    EXPECT_EQ(l.upper, 6100);
    EXPECT_STREQ(l.upperText, "FL200");
    EXPECT_EQ(l.upperReference, 2);
    EXPECT_EQ(l.lower, 300);
    EXPECT_STREQ(l.lowerText, "1000FT");
    EXPECT_EQ(l.lowerReference, 1);   // codes compare without case
    EXPECT_EQ(l.filled, 1);

    // Both values are null, so each side takes its open end in metres and in text. The units do
    // not matter then, but the lower reference is still translated. A null reference gives 0.
    const TVerticalLimits open = VerticalLimits(Variant(), 3, Variant(), Variant(), 1, 14, units, refs);
    EXPECT_EQ(open.upper, 30000);
    EXPECT_STREQ(open.upperText, "UNL");
    EXPECT_EQ(open.lower, 0);
    EXPECT_STREQ(open.lowerText, "GND");
    EXPECT_EQ(open.upperReference, 0);
    EXPECT_EQ(open.lowerReference, 4);

    const TVerticalLimits tall = VerticalLimits("1234567", 2, Variant(), 0, 2, Variant(), units, refs);
    EXPECT_STREQ(tall.upperText, "123456");   // at most 6 characters

    // The start is turned inside out, with the lower limit at the top and the upper at zero.
    // Merging keeps the smaller lower and the larger upper, so the first real limits replace both
    // sides without a special case.
    TVerticalLimits acc = EmptyVerticalLimits();
    // C++ allows the bytes of an object to be read through unsigned char. Positions 62 and 63 must
    // hold blanks and not zeros, so a change to the layout or to the initial fill shows up here.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&acc);
    EXPECT_EQ(acc.lower, 30000);
    EXPECT_EQ(acc.upper, 0);
    EXPECT_EQ(bytes[62], ' ');
    EXPECT_EQ(bytes[63], ' ');
    // 300 is below 30000 and 6100 is above 0, so both sides are taken over. The text has to move
    // with its number, or the label would name another height. The merge also sets filled, which
    // is 0 in the source.
    MergeVerticalLimits(limits(300, "1000FT", 6100, "FL200"), acc);
    EXPECT_EQ(acc.lower, 300);
    EXPECT_STREQ(acc.lowerText, "1000FT");
    EXPECT_EQ(acc.upper, 6100);
    EXPECT_STREQ(acc.upperText, "FL200");
    EXPECT_EQ(acc.filled, 1);
    // The sides are decided separately: 0 is below 300 and replaces the lower one, while 3050 is
    // below 6100 and leaves the upper one with its text.
    MergeVerticalLimits(limits(0, "GND", 3050, "FL100"), acc);
    EXPECT_EQ(acc.lower, 0);
    EXPECT_STREQ(acc.lowerText, "GND");
    EXPECT_EQ(acc.upper, 6100);
    EXPECT_STREQ(acc.upperText, "FL200");
}

// Letters work as groups: B alone gives 3 like AB, and E alone gives 28 like CD. H gives 128 and
// wins over A and B beside it. 159 is 3 + 28 + 128; it stands for no restriction and is given for
// an empty or unknown text and for ABCD, where joining 3 and 28 alone would make just 31.
TEST(AircraftCategories, Masks) {
    struct Case { const char* text; int mask; };
    const Case cases[] = {{"", 159}, {"ABCD", 159}, {"CD", 28}, {"H", 128}, {"ABH", 128},
                          {"AB", 3}, {"B", 3},      {"E", 28},  {"XYZ", 159}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AircraftCategoryMask(c.text), c.mask);
    }
}

} // namespace
