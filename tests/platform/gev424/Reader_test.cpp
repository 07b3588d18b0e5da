// Reading a file into record groups: what is counted, skipped, rejected and attached.
#include "Arinc424Reader.h"
#include "Fixture.h"

#include <gtest/gtest.h>

using namespace gev424;

namespace {

// Finds the first record of a section whose primary line has the identifier in the given columns,
// counted from 1 with both ends included. The pointer leads into file.records, so the file must
// outlive it and its records must not be moved; null means not found.
const ReadRecord* recordOf(const ArincFile& file, const std::string& section, const std::string& ident, int first, int last) {
    for (const ReadRecord& r : file.records)
        if (r.section == section && columns(r.group.records[0], first, last) == ident) return &r;
    return nullptr;
}

TEST(Arinc424Reader, CountsSkipsAndRejectsLines) {
    const ArincFile file = readArincText(gev424test::fixtureText());
    EXPECT_EQ(file.headerRecords, 1);
    const std::map<std::string, int> perType = {{"PA", 2}, {"HA", 1}, {"PB", 1}, {"D ", 2}, {"DB", 1}, {"PN", 1},
                                                {"EA", 4}, {"PC", 2}, {"HC", 1}, {"PG", 3}, {"PI", 2}, {"PL", 4}};
    EXPECT_EQ(file.recordsPerType, perType);
    // An unknown section and an unknown record type are counted in the same map, the latter under
    // a descriptive key.
    const std::map<std::string, int> unknown = {{"ZZ", 1}, {"record type X", 1}};
    EXPECT_EQ(file.unknownTypes, unknown);
    ASSERT_EQ(file.rejected.size(), 1u);
    EXPECT_EQ(file.rejected[0].line, 17);
    EXPECT_EQ(file.rejected[0].text, "the line has 131 columns, not 132");
    ASSERT_EQ(file.notDecoded.size(), 1u);
    EXPECT_EQ(file.notDecoded[0].line, 19);
    // The counts by type above add up to 24. The four that are missing here are continuations,
    // which never form a record of their own.
    EXPECT_EQ(file.notDecoded[0].text, "PC: a continuation record without its primary record");
    // Primaries of known types only: the continuations are attached or refused.
    EXPECT_EQ(file.records.size(), 20u);
}

TEST(Arinc424Reader, AttachesContinuationsToTheirPrimary) {
    const ArincFile file = readArincText(gev424test::fixtureText());
    const ReadRecord* airport = recordOf(file, "PA", "UXAA", 7, 10);
    ASSERT_NE(airport, nullptr);
    EXPECT_EQ(airport->line, 2);
    // The count includes the primary, so 2 means one continuation and 1, as for KOLYA below, means
    // none.
    EXPECT_EQ(airport->group.used, 2);
    EXPECT_EQ(columns(airport->group.records[1], 24, 40), "CONTINUATION TEXT");
    const ReadRecord* waypoint = recordOf(file, "EA", "WPT01", 14, 18);
    ASSERT_NE(waypoint, nullptr);
    EXPECT_EQ(waypoint->group.used, 2);
    EXPECT_EQ(recordOf(file, "PC", "KOLYA", 14, 18)->group.used, 1);
}

TEST(Arinc424Reader, TakesAtMostFourContinuations) {
    std::string primary(132, ' ');
    primary.replace(0, 5, "SEEUE");
    primary.replace(5, 1, "A");
    primary.replace(13, 5, "WPT01");
    // Column 22 tells a primary ('0') from its numbered continuations. The lines built below
    // differ from the primary in this character alone.
    primary[21] = '0';
    std::string text = primary + "\n";
    for (char number : std::string("23456")) {
        std::string continuation = primary;
        continuation[21] = number;
        text += continuation + "\n";
    }
    const ArincFile file = readArincText(text);
    ASSERT_EQ(file.records.size(), 1u);
    EXPECT_EQ(file.records[0].group.used, 5);
    EXPECT_EQ(file.records[0].group.records[4][21], '5');
    ASSERT_EQ(file.notDecoded.size(), 1u);
    EXPECT_EQ(file.notDecoded[0].line, 6);
    EXPECT_EQ(file.notDecoded[0].text, "EA: more than four continuation records");
}

TEST(Arinc424Reader, ReadsCrLfAsLf) {
    const ArincFile lf = readArincText(gev424test::fixtureText());
    const ArincFile crlf = readArincText(gev424test::withCrLf(gev424test::fixtureText()));
    EXPECT_EQ(crlf.recordsPerType, lf.recordsPerType);
    ASSERT_EQ(crlf.rejected.size(), 1u);
    EXPECT_EQ(crlf.rejected[0].line, 17);
    ASSERT_EQ(crlf.records.size(), lf.records.size());
    // Whole groups are compared as bytes, including places no line was read into, so these must
    // have the same contents on each read.
    for (std::size_t i = 0; i < lf.records.size(); ++i)
        EXPECT_EQ(std::memcmp(&crlf.records[i].group, &lf.records[i].group, sizeof(TArincObject)), 0) << i;
}

TEST(Arinc424Reader, FillsABlankRegionFromTheSameIdentifier) {
    ArincFile file = readArincText(gev424test::fixtureText());
    // A separate step after reading that changes the records in place, so the record is looked up
    // afterwards.
    fillBlankRegions(file);
    EXPECT_EQ(columns(recordOf(file, "D ", "ABC", 14, 17)->group.records[0], 20, 21), "UX");
}

TEST(Arinc424Reader, SectionComesFromCol13ForAirportsAndFromCol6Otherwise) {
    std::string record(132, ' ');
    record[4] = 'P';
    record[12] = 'C';
    EXPECT_EQ(sectionOf(record.data()), "PC");
    // Column 13 still holds the C, so this shows that a filled column 6 takes precedence over it.
    record[5] = 'N';
    EXPECT_EQ(sectionOf(record.data()), "PN");
    // With D in column 5 a blank column 6 stays part of the section, even though column 13 is
    // filled.
    record[4] = 'D';
    record[5] = ' ';
    EXPECT_EQ(sectionOf(record.data()), "D ");
}

} // namespace
