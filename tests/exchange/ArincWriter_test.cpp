// Fields of the writer that need no database: header placement, numbering, boundary kinds, fix
// letters, runway designators and bearings.
#include "ArincUtils.h"
#include "uDBtoArinc.h"
#include "uQveTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

namespace {

// A record is one line of 132 columns, and every test starts from blanks so that untouched columns
// show up as spaces.
std::string blankRecord() { return std::string(132, ' '); }
// Takes columns numbered from 1 with both ends included, so cols(r, 124, 132) reads nine
// characters from index 123.
std::string cols(const std::string& r, int first, int last) { return r.substr(first - 1, last - first + 1); }

// The second section letter lands in column 6 for PN, UC and ER, but in column 13 for PA and HC,
// leaving column 6 blank. A one-letter section gives the same header as one padded with a space.
TEST(ArincWriter, HeaderPlacesTheSubsection) {
    struct Case { const char* section; const char* cols1to6; char col13; };
    const Case cases[] = {{"PN", "SZAVPN", ' '}, {"PA", "SZAVP ", 'A'}, {"HC", "SZAVH ", 'C'},
                          {"D ", "SZAVD ", ' '}, {"D", "SZAVD ", ' '}, {"UC", "SZAVUC", ' '}, {"ER", "SZAVER", ' '}};
    // The header takes its cycle from this global, so it must be set first. January 1998 gives
    // 9801 in columns 129-132, behind the five zeros of the record number.
    ArincCycleDate = std::chrono::sys_days{std::chrono::year{1998} / 1 / 1};
    for (const Case& c : cases) {
        std::string r = blankRecord();
        // A null planted in column 61 must come out as a space, since a record is plain text.
        r[60] = '\0';
        TArincPostgre::FillRecordHeader(r, c.section);
        SCOPED_TRACE(c.section);
        EXPECT_EQ(cols(r, 1, 6), c.cols1to6);
        EXPECT_EQ(r[12], c.col13);
        EXPECT_EQ(cols(r, 124, 132), "000009801");
        EXPECT_EQ(r[60], ' ');
    }
}

// A record with nothing beyond its header is dropped, as is one of nulls, and neither uses up a
// number: b is the fourth call yet gets 00001.
TEST(ArincWriter, NumbersOnlyRecordsThatHoldData) {
    std::vector<std::string> list;
    std::string empty = blankRecord();
    TArincPostgre::FillRecordHeader(empty, "EA");
    std::string a = empty, b = empty;
    // Index 13 is column 14, just past the last header column, and one character there already
    // counts as data.
    a[13] = 'A';
    b[13] = 'B';
    AddArincRecord(a, list);
    AddArincRecord(empty, list);
    AddArincRecord(std::string(132, '\0'), list);
    AddArincRecord(b, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(cols(list[0], 124, 128), "00000");
    EXPECT_EQ(cols(list[1], 124, 128), "00001");
    EXPECT_EQ(list[1].size(), 132u);
}

TEST(ArincWriter, BoundaryKinds) {
    struct Case { std::int32_t kind; bool last; const char* via; const char* radius; };
    // The second letter turns to E on the last item, and an unknown kind such as 42 falls back to
    // H.
    const Case cases[] = {{mkVertex, false, "H ", "    "}, {mkRhumbLine, true, "HE", "    "},
                          {mkArcLeft, false, "L ", "0100"}, {mkArcRight, true, "RE", "0100"},
                          {mkStateBorder, false, "G ", "    "}, {mkCircle, true, "CE", "0270"},
                          {mkEllipse, false, "C ", "0270"}, {7, false, "HS", "    "}, {42, false, "H ", "    "}};
    for (const Case& c : cases) {
        TMetricItem e;
        e.kind = c.kind;
        e.point.x = 55.5 * std::numbers::pi / 180;
        e.point.y = 37.25 * std::numbers::pi / 180;
        // Both radii are set in every case, so the expected text also proves which one is used:
        // 50004 / 1852 = 27 NM, written in tenths as 0270.
        e.point.h = 50004;           // a circle of 27 NM
        e.centre.x = 55 * std::numbers::pi / 180;
        e.centre.y = 37 * std::numbers::pi / 180;
        e.centre.h = 18520;          // an arc of 10 NM
        std::string r = blankRecord();
        // The span starts at column 31, so the field offsets inside the writer count from there.
        TArincPostgre::FillBoundaryFields(e, std::span<char>(r).subspan(30), c.last);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(cols(r, 31, 32), c.via);
        EXPECT_EQ(cols(r, 33, 51), "N55300000E037150000");
        EXPECT_EQ(cols(r, 71, 74), c.radius);
        const bool arc = c.kind == mkArcLeft || c.kind == mkArcRight;
        // Only arcs write their centre; a circle leaves these columns blank although its centre is
        // set here.
        EXPECT_EQ(cols(r, 52, 70), arc ? "N55000000E037000000" : std::string(19, ' '));
        EXPECT_EQ(cols(r, 75, 78), "    ");
    }
}

TEST(ArincWriter, WaypointDescriptionLetters) {
    struct Case { int role, position, type; const char* letters; };
    // The letters depend on all three numbers: type 1 in role 1 gives A or V by position, while
    // type 8 changes its third letter from C to P between roles 0 and 3.
    const Case cases[] = {{0, 0, 17, "V C "}, {0, 0, 8, "E C "}, {1, -1, 1, "A   "}, {1, 0, 1, "V   "},
                          {2, 1, 2, "NE  "}, {3, -1, 9, "E MA"}, {3, 0, 8, "E P "}, {3, 1, 34, "NB E"},
                          {4, 0, 0, "   H"}};
    for (const Case& c : cases) {
        std::string f(4, ' ');
        TArincPostgre::WaypointDescription(c.role, c.position, c.type, f);
        EXPECT_EQ(f, c.letters) << c.role << " " << c.position << " " << c.type;
    }
}

TEST(ArincWriter, RunwayDesignatorsInLatinLetters) {
    struct Case { const char* desig; const char* field; };
    const Case cases[] = {{"09", "RW09 "}, {"27Л", "RW27L"}, {"RW14П", "RW14R"}, {" 09ц ", "RW09C"}, {"36И", "RW36T"}};
    for (const Case& c : cases) {
        // The filler shows that all five columns are overwritten, including the blank after a
        // designator without a letter.
        std::string f(5, '#');
        TArincPostgre::PutRunwayIdField(f, db::Variant(c.desig));
        EXPECT_EQ(f, c.field) << c.desig;
    }
}

TEST(ArincWriter, BearingMagneticFirst) {
    std::string f(4, ' ');
    // With both values given the first wins and is written in tenths. The second alone is rounded
    // to whole degrees with a T, 98.6 becoming 099T, while the returned value stays unrounded.
    EXPECT_DOUBLE_EQ(TArincPostgre::PutBearingField(db::Variant(98.64), db::Variant(100.0), f), 98.64);
    EXPECT_EQ(f, "0986");
    EXPECT_DOUBLE_EQ(TArincPostgre::PutBearingField(db::Variant(), db::Variant(98.6), f), 98.6);
    EXPECT_EQ(f, "099T");
    // The field still holds 099T here, so this also proves that missing values clear it.
    EXPECT_DOUBLE_EQ(TArincPostgre::PutBearingField(db::Variant(), db::Variant(), f), 0);
    EXPECT_EQ(f, "    ");
}

} // namespace
