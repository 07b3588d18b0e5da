// ARINC 424 field writers and readers, levels in metres, the AIRAC cycle and the date record.
#include "ArincUtils.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using dbcore::Variant;
using namespace std::chrono;

// For a southern or western angle the tests negate the whole result, so that minutes and seconds
// take the sign too.
double radians(double degrees, double minutes, double seconds) {
    return (degrees + minutes / 60 + seconds / 3600) * std::numbers::pi / 180;
}

// A record buffer prefilled with '#', so that untouched columns show.
struct Record {
    std::string chars = std::string(20, '#');
    std::span<char> field() { return {chars.data(), chars.size()}; }
    std::string first(std::size_t n) const { return chars.substr(0, n); }
};

// The first n characters of a fresh record after `write` has put its field at the start.
template <class Write>
std::string written(std::size_t n, Write write) {
    Record r;
    write(r.field());
    return r.first(n);
}

// The third argument is the field width. A short text is filled with spaces up to it and a long
// one is cut, but a buffer of 3 takes only 3 characters of a field of 6. The '#' after each field
// proves that nothing was written past it.
TEST(ArincFields, PutFieldPadsCutsAndStaysInTheBuffer) {
    Record padded, cut, cyrillic;
    PutField(padded.field(), "UUEE", 6);
    EXPECT_EQ(padded.first(7), "UUEE  #");
    PutField(cut.field(), "SHEREMETYEVO", 4);
    EXPECT_EQ(cut.first(5), "SHER#");
    std::string small(3, '#');
    PutField(std::span<char>(small.data(), small.size()), "ABCDEF", 6);
    EXPECT_EQ(small, "ABC");
    // Three Cyrillic letters take six bytes in UTF-8 but three in the record, so one space is left
    // to fill the width of 4.
    PutField(cyrillic.field(), "Шер", 4);   // one byte a character in the record
    EXPECT_EQ(cyrillic.first(5), "\xD8\xE5\xF0 #");
}

// The arguments of FormatDmsField are the number of decimals, whether it is a latitude, and the
// angle in radians. With no decimals 5.5 seconds round up to 06. A longitude has three digits of
// degrees.
TEST(ArincFields, Coordinates) {
    EXPECT_EQ(FormatDmsField(2, true, radians(55, 45, 30.25)), "N554530.25");
    EXPECT_EQ(FormatDmsField(0, false, -radians(37, 37, 5.5)), "W0373706");
    EXPECT_EQ(FormatDmsField(3, true, -radians(0, 0, 1.5)), "S000001.500");
    std::string latitude(9, '#'), longitude(11, '#');
    // The record form drops the decimal point, so 30.25 seconds become 3025. The width 9 is the
    // latitude's; the longitude takes 10, and its buffer of 11 shows that the last column is
    // untouched.
    PutCoordFields({latitude.data(), latitude.size()}, {longitude.data(), longitude.size()}, 9,
                   radians(55, 45, 30.25), radians(37, 37, 5.5));
    EXPECT_EQ(latitude, "N55453025");
    EXPECT_EQ(longitude, "E037370550#");
    // 0.004 seconds round to 00.00, and reading the field back below gives the angle without them.
    PutCoordFields({latitude.data(), latitude.size()}, {longitude.data(), longitude.size()}, 9,
                   -radians(33, 56, 0.004), -radians(151, 10, 0));
    EXPECT_EQ(latitude, "S33560000");
    EXPECT_EQ(longitude, "W151100000#");

    const T3dPoint read = ReadCoordFields("N55453025", "E037370550");
    EXPECT_EQ(read.kind, 1);
    EXPECT_NEAR(read.x, radians(55, 45, 30.25), 1e-12);
    EXPECT_NEAR(read.y, radians(37, 37, 5.5), 1e-12);
    const T3dPoint south = ReadCoordFields("S33560000", "W151100000");
    EXPECT_NEAR(south.x, -radians(33, 56, 0), 1e-12);
    EXPECT_NEAR(south.y, -radians(151, 10, 0), 1e-12);
    // A latitude one digit short, or one with a letter among its digits, gives a default point of
    // kind 0 even though the longitude is good.
    EXPECT_EQ(ReadCoordFields("N5545302", "E037370550"), T3dPoint{});
    EXPECT_EQ(ReadCoordFields("N55X53025", "E037370550").kind, 0);

    // Packed form is degrees, minutes and seconds as one decimal number, here with four decimals
    // of a second: 55 45 30.12344 becomes 554530.1234. The sign covers the whole number.
    const T3dPoint packed = PointToPackedDms(MakePoint(radians(55, 45, 30.12344), -radians(37, 37, 5), 3, 4));
    EXPECT_EQ(packed.x, 554530.1234);
    EXPECT_EQ(packed.y, -373705.0);
    EXPECT_EQ(packed.kind, 9);
    EXPECT_EQ(packed.integer(1), 4);
}

// The hemisphere may be a sign, a Latin letter or a Cyrillic one in either case, and a comma
// serves as the decimal point. "4530.5" is read as 45 minutes 30.5 seconds, yet "1234" is
// unreadable. So are a letter in the middle or at the end, a doubled letter and a second point.
TEST(ArincFields, CoordinateTexts) {
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"N554530.25", radians(55, 45, 30.25)}, {"-0373700", -radians(37, 37, 0)},
        {"554530", radians(55, 45, 30)},        {"С554530", radians(55, 45, 30)},
        {"в0373700", radians(37, 37, 0)},        {"Ю554530", -radians(55, 45, 30)},
        {"W1511000", -radians(151, 10, 0)},      {"554530,5", radians(55, 45, 30.5)},
        {"4530.5", radians(0, 45, 30.5)},        {"55N4530", kUnreadableCoord},
        {"", kUnreadableCoord},                  {"1234", kUnreadableCoord},
        {"N123.4567", kUnreadableCoord},         {"55.45.30", kUnreadableCoord},
        {"NN554530", kUnreadableCoord},          {"554530X", kUnreadableCoord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The comparison also serves the unreadable texts, as their expected value is an ordinary
        // number; a NaN would never compare as near.
        EXPECT_NEAR(ParseCoordText(c.text), c.value, 1e-12);
    }
}

TEST(ArincFields, Frequencies) {
    struct Case { Variant hz; char type; const char* field; };
    const Case cases[] = {
        {118100000, 'V', "0118100#"}, {243000000, 'U', "0024300#"}, {8900000, 'H', "0890000#"},
        {121500000, 'C', "0121500#"}, {113100000, 'v', "11310###"}, {109350000, 'i', "10935###"},
        {109370000, 'i', "10935###"}, {375000, 'N', "03750###"},   {375000, 'n', "03750###"},
        {25000000, 'V', "########"},  {3000000000.0, 'U', "########"}, {11000000, 'N', "########"},
        {-5, 'C', "########"},        {Variant(), 'v', "########"}, {118100000, 'x', "########"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dbcore::valueText(c.hz) + " " + c.type);
        EXPECT_EQ(written(8, [&](std::span<char> f) { PutFrequencyField(f, c.hz, c.type); }), c.field);
    }
}

TEST(ArincFields, MagneticVariationAltitudesAndLevels) {
    // The digits are tenths of a degree. The letter comes from the sign before rounding, so -0.04
    // gives W0000 while an exact zero gives T. Half tenths go up in value: -112.5 gives 112 and
    // 70.5 gives 71.
    struct MagVar { double degrees; const char* field; };
    for (const MagVar& c : {MagVar{-11.25, "W0112"}, MagVar{0, "T0000"}, MagVar{7.05, "E0071"},
                            MagVar{11.4, "E0114"}, MagVar{-0.04, "W0000"}}) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(written(6, [&](std::span<char> f) { PutMagVarField(f, c.degrees); }), std::string(c.field) + "#");
    }

    // The result is also returned in feet. "SM" counts tens of metres, so 100 SM equals 1000 M, or
    // 3281 feet, and an empty unit is taken as metres. A null blanks the field, a text that is no
    // number counts as 0, and a width of 3 keeps the first three digits of 1500.
    struct Altitude { Variant value; const char* unit; int width; int feet; const char* field; };
    const Altitude altitudes[] = {
        {Variant(), "FT", 5, 0, "     #"}, {100, "FL", 5, 10000, "10000#"}, {-20, "FT", 5, -20, "-0020#"},
        {1000, "M", 5, 3281, "03281#"},    {100, "SM", 5, 3281, "03281#"},  {1500, "FT", 3, 1500, "150###"},
        {300, "", 5, 984, "00984#"},       {"high", "FT", 5, 0, "00000#"},
    };
    for (const Altitude& c : altitudes) {
        SCOPED_TRACE(dbcore::valueText(c.value) + " " + c.unit);
        int feet = 0;
        EXPECT_EQ(written(6, [&](std::span<char> f) { feet = PutAltitudeField(c.value, c.unit, f, c.width); }),
                  c.field);
        EXPECT_EQ(feet, c.feet);
    }

    // Unlike the altitude field, this one leaves the record untouched for a null or for "SM".
    // Metres end up in whole hundreds of feet: 1000 m is 3281 feet, written 03300.
    struct Level { Variant value; const char* unit; const char* field; };
    const Level levels[] = {
        {150, "FL", "FL150#"},  {1000, "M", "03300#"}, {5000, "FT", "05000#"},
        {Variant(), "FL", "######"}, {300, "SM", "######"},
    };
    for (const Level& c : levels) {
        SCOPED_TRACE(dbcore::valueText(c.value) + " " + c.unit);
        EXPECT_EQ(written(6, [&](std::span<char> f) { PutLevelField(f, c.value, c.unit); }), c.field);
    }
}

TEST(ArincFields, DistancesNumbersCoursesAndTimes) {
    // With flag 1 the distance is in nautical miles: 18520 m are 10.0 miles, written 0100 with one
    // decimal and no point. With flag 0 it is in feet: 310 m are about 1017 feet, written 01000.
    // Zero blanks the field, and a width of 0 writes nothing.
    struct Distance { int flag, width, decimals; double metres; const char* field; };
    const Distance distances[] = {
        {1, 4, 1, 18520, "0100#"}, {0, 5, 0, 310, "01000"}, {1, 4, 1, 0, "    #"},
        {0, 2, 0, 310, "10###"},   {1, 0, 1, 18520, "#####"},
    };
    for (const Distance& c : distances) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(written(5, [&](std::span<char> f) { PutDistanceField(f, c.flag, c.width, c.decimals, c.metres); }),
                  c.field);
    }

    struct Number { int width, decimals; double value; const char* field; };
    // A number too wide for its field gives zeros, not its leading digits: 123 in two columns is
    // 00. 1.005 is stored slightly below its decimal value, so two decimals give 100 and not 101.
    for (const Number& c : {Number{3, 1, 2.5, "025#"}, Number{2, 0, 123, "00##"}, Number{0, 0, 5, "####"},
                            Number{4, 2, 1.005, "0100"}}) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(written(4, [&](std::span<char> f) { PutNumberField(f, c.width, c.decimals, c.value); }), c.field);
    }

    struct Course { bool magnetic; double degrees; const char* field; };
    // A magnetic course is written in tenths of a degree, a true one in whole degrees followed by
    // T. Rounding is not wrapped at the full circle: 359.96 gives 3600.
    for (const Course& c : {Course{true, 90.5, "0905"}, Course{false, 90.6, "091T"}, Course{false, 0, "000T"},
                            Course{true, 91.24, "0912"}, Course{false, 91.6, "092T"}, Course{true, 359.96, "3600"}}) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(written(5, [&](std::span<char> f) { PutCourseField(f, c.magnetic, c.degrees); }),
                  std::string(c.field) + "#");
    }

    struct Time { std::uint16_t seconds; const char* field; };
    // The field holds minutes and tenths without a point, so 90 seconds are 1.5 minutes, or 15. A
    // time of 3 seconds, half a tenth, is left blank like 0, and 594 seconds fill both digits with
    // 99.
    for (const Time& c : {Time{90, "15#"}, Time{0, "  #"}, Time{3, "  #"}, Time{60, "10#"}, Time{594, "99#"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(written(3, [&](std::span<char> f) { PutTimeField(f, c.seconds); }), c.field);
    }
}

// The field receives only the identifier, padded to four columns; the category comes back as the
// return value. "IIIB" counts as III, and a false flag gives '0' whatever the category says.
TEST(ArincFields, IlsCategories) {
    struct Case { const char* category; bool flag; char result; };
    for (const Case& c : {Case{"III", true, '3'}, Case{"IIIB", true, '3'}, Case{"II", true, '2'},
                          Case{"I", true, '1'}, Case{"NONE", true, '0'}, Case{"III", false, '0'}}) {
        SCOPED_TRACE(c.category);
        char category = 0;
        EXPECT_EQ(written(5, [&](std::span<char> f) { category = PutIlsCategory(f, "IMM", c.category, c.flag); }),
                  "IMM #");
        EXPECT_EQ(category, c.result);
    }
}

// Feet and flight levels end up in steps of ten metres: 1000 feet are 304.8 m and give 310, level
// 100 is 3048 m and gives 3050. An unknown unit such as "YD" is read as metres. 30000 stays as it
// is even in feet, being the value that UNL gives.
TEST(ArincLevels, TextsToMetres) {
    struct Case { const char* text; const char* unit; bool upper; double metres; };
    const Case cases[] = {
        {"UNL", "FL", true, 30000}, {"GND", "FT", false, 0},  {"1000", "FT", false, 310},
        {"100", "FL", true, 3050},  {"300", "SM", false, 3000}, {" 1500 ", "M", true, 1500},
        {"1500", "YD", true, 1500}, {"30000", "FT", true, 30000}, {"0", "FL", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(LevelToMetres(c.text, c.unit, c.upper), c.metres);
    }
    // A missing level means no limit, so the upper one becomes 30000 and the lower one 0.
    EXPECT_EQ(LevelValueToMetres(Variant(), "FT", true), 30000);
    EXPECT_EQ(LevelValueToMetres(Variant(), "FT", false), 0);
    EXPECT_DOUBLE_EQ(LevelValueToMetres(200, "FL", true), 6100);
}

constexpr sys_days date(int y, unsigned m, unsigned d) { return sys_days(year(y) / month(m) / day(d)); }

// Cycles of 28 days are counted from 1 January 1998 and numbered within the year in which they
// start. Thirteen of them make 364 days, so 1998 has a fourteenth, starting on 31 December, and 27
// January 1999 still belongs to 9814. A day before the first cycle gives 9801.
TEST(Airac, CycleTexts) {
    struct Case { sys_days day; const char* text; };
    const Case cases[] = {
        {date(1998, 1, 1), "9801"},   {date(1998, 1, 28), "9801"},  {date(1998, 1, 29), "9802"},
        {date(1998, 12, 30), "9813"}, {date(1998, 12, 31), "9814"}, {date(1999, 1, 27), "9814"},
        {date(1999, 1, 28), "9901"},  {date(1997, 6, 1), "9801"},   {date(2000, 1, 1), "9913"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AiracCycleText(c.day), c.text);
    }
}

// Walks the cycle starts up to 2060 and checks the first and the last day of each, since an error
// of one day in the counting shows only at these edges.
TEST(Airac, EveryCycleTextGivesBackItsStart) {
    int cycles = 0;
    for (sys_days start = date(1998, 1, 1); start < date(2060, 1, 1); start += days(28), ++cycles) {
        const std::string text = AiracCycleText(start);
        SCOPED_TRACE(text);
        EXPECT_EQ(AiracCycleDate(text), start);
        EXPECT_EQ(AiracCycleText(start + days(27)), text);
    }
    // The range holds 809 cycles; the bound makes sure that the loop really ran through it.
    EXPECT_GT(cycles, 800);
    EXPECT_EQ(AiracCycleDate("9814"), date(1998, 12, 31));
    EXPECT_EQ(AiracCycleDate("9901"), date(1999, 1, 28));
}

// Besides wrong lengths and characters this covers numbers that their year doesn't have: 9815, and
// 1314, as only thirteen cycles start in 2013. The result for a bad text equals that of "9801", so
// a caller can't tell the two apart by the date.
TEST(Airac, TextsOfNoCycleGiveTheEpoch) {
    for (const char* text : {"", "981", "98011", "ab01", "9800", "9815", "9899", "-101", "1314"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AiracCycleDate(text), date(1998, 1, 1));
    }
}

TEST(SystemTime, BothWays) {
    const dbcore::DateTime t = date(2024, 3, 15) + hours(13) + minutes(45) + seconds(30) + milliseconds(250);
    const SYSTEMTIME st = DateToSystemTime(t);
    // The third member is the day of the week, counted from Sunday as 0, so Friday is 5 and stands
    // before the day of the month.
    EXPECT_EQ(st, (SYSTEMTIME{2024, 3, 5, 15, 13, 45, 30, 250}));   // 15.03.2024 was a Friday
    EXPECT_EQ(SystemTimeToDate(st), t);
    // An all-zero record has no month or day and gives no date. 29 February is refused in 2023,
    // and in 2024, where the day exists, the hour 24 is what makes the record invalid.
    EXPECT_EQ(SystemTimeToDate(SYSTEMTIME{}), std::nullopt);
    EXPECT_EQ(SystemTimeToDate(SYSTEMTIME{2023, 2, 0, 29, 0, 0, 0, 0}), std::nullopt);
    EXPECT_EQ(SystemTimeToDate(SYSTEMTIME{2024, 2, 0, 29, 24, 0, 0, 0}), std::nullopt);
}

// The code is trimmed before the search but its case counts. An empty code must not find entry 15,
// whose own code is empty.
TEST(ArincCodeLists, DomainIdIsNullForEmptyOrAbsentCodes) {
    const TZevuDomain list = {{12, 0, "FT", "Feet"}, {15, 0, "", "Unnamed"}};
    EXPECT_EQ(ArincDomainId(" FT ", list), 12);
    EXPECT_EQ(ArincDomainId("ft", list), std::nullopt);
    EXPECT_EQ(ArincDomainId("", list), std::nullopt);
    EXPECT_EQ(ArincDomainId("  ", list), std::nullopt);
}

} // namespace
