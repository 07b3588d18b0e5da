// Route segments with their usage bands, and the services of an object by type and language.
#include "ReaderFixture.h"

#include <cstring>

using namespace readertest;

namespace {

// Tests add their rows through addSegment and addUsage and read the segment back, so an expected
// value can be traced to the numbers passed in. DemoRouteR11 instead reads a route that already
// stands in the database.
class RoutesTest : public ReaderTest {
protected:
    // A route of two rows from ALMOS to BERIN with limits in metres; the id of the first row.
    int addSegment(const std::string& lower, const std::string& upper, const std::string& track = "NULL",
                   const std::string& reverse = "NULL") {
        const std::string m = code("UOM_DIST_VER", "M");
        const int route = insert("INSERT INTO en_route_rte (txt_desig) VALUES ('UL1234')");
        // The limits and tracks go into the SQL as literal text, so the default "NULL" leaves a
        // track column null and "89.5" stores a fraction.
        const int first = insert(
            "INSERT INTO rte_seg (route, seqnr, point, val_dist_ver_upper, uom_dist_ver_upper, val_dist_ver_lower, "
            "uom_dist_ver_lower, val_mag_track, val_revers_mag_track) VALUES (" + std::to_string(route) + ", 1, " +
            std::to_string(pointId("ALMOS")) + ", " + upper + ", " + m + ", " + lower + ", " + m + ", " + track + ", " +
            reverse + ")");
        // The second row supplies the end point and starts no segment itself, so callers get the
        // id of the first row.
        exec("INSERT INTO rte_seg (route, seqnr, point) VALUES (" + std::to_string(route) + ", 2, " +
             std::to_string(pointId("BERIN")) + ")");
        return first;
    }
    void addUsage(int segment, const std::string& availability, int lower, int upper) {
        const std::string m = code("UOM_DIST_VER", "M");
        // An empty availability stores a null code, which gives a usage row that belongs to no
        // known class.
        const std::string codeId = availability.empty() ? "NULL" : code("CODE_RTE_AVBL", availability);
        const int use = insert("INSERT INTO rte_seg_use (segment, code_rte_avbl) VALUES (" + std::to_string(segment) +
                               ", " + codeId + ")");
        exec("INSERT INTO rte_seg_use_lvl (segment_used, val_dist_ver_upper, uom_dist_ver_upper, val_dist_ver_lower, "
             "uom_dist_ver_lower) VALUES (" + std::to_string(use) + ", " + std::to_string(upper) + ", " + m + ", " +
             std::to_string(lower) + ", " + m + ")");
    }
    TEnrouteSegment read(int id) {
        TEnrouteSegment s;
        // EXPECT is used because ASSERT needs a function returning void; after a failed read the
        // test goes on with whatever the segment then holds.
        EXPECT_TRUE(reader.ReadSegment(id, s));
        return s;
    }
};

bool isStartValue(const TVerticalLimits& band) {
    const TVerticalLimits start = EmptyVerticalLimits();
    // The comparison runs over the bytes of the whole struct, texts included, so a band with equal
    // numbers but a filled text does not count as untouched.
    return std::memcmp(&band, &start, sizeof band) == 0;
}

TEST_F(RoutesTest, DemoRouteR11) {
    const int route = sqlInt("SELECT id FROM en_route_rte WHERE txt_desig = 'R11'");
    // The list starts with one element, so a size of 3 also shows that reading replaces the old
    // content instead of appending to it.
    TQveEnroute segments = {TEnrouteSegment{}};
    ASSERT_TRUE(reader.ReadRouteSegments(route, segments));
    ASSERT_EQ(segments.size(), 3u);   // four rows: the last starts no segment
    const char* points[] = {"ALMOS", "ЗОРЕВСК", "BERIN", "ОЗЁРНЫЙ"};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        const TEnrouteSegment& s = segments[i];
        EXPECT_EQ(s.id, sqlInt("SELECT id FROM rte_seg WHERE route = " + std::to_string(route) +
                               " AND seqnr = " + std::to_string(i + 1)));
        EXPECT_EQ(s.start.id, pointId(points[i]));
        EXPECT_EQ(s.end.id, pointId(points[i + 1]));
        EXPECT_EQ(s.start.guid, TGUID{});   // embedded points carry no GUID
        EXPECT_EQ(s.guid, reader.ReadGuid(s.id));
        EXPECT_EQ(RecordText(s.designator), "R11");
        // 41000 ft is 12496.8 m by plain conversion, so 12500 can come only from the level grid.
        EXPECT_EQ(s.limits.upper, 12500);   // FL410 on the metric level grid
        EXPECT_EQ(s.limits.lower, 900);
        EXPECT_EQ(RecordText(s.limits.upperText), "FL410");
        EXPECT_EQ(s.lengthKm, 60);
        // 10 / 1.852 is 5.3996, rounded to one decimal. The exact comparison needs the reader to
        // arrive at the same double as the literal 5.4.
        EXPECT_EQ(s.widthNm, 5.4);           // 10 km
        EXPECT_EQ(s.border, 1);
        EXPECT_EQ(RecordText(s.cdrText), "CDR1 FL90/FL410;");
        EXPECT_EQ(s.levelClass, 1);
        EXPECT_EQ(s.cdrCoversSegment, 0);   // the CDR band starts at FL90, above the segment's 900 m
    }
    EXPECT_FALSE(reader.ReadSegment(sqlInt("SELECT id FROM rte_seg WHERE route = " + std::to_string(route) +
                                           " AND seqnr = 4"), segments[0]));
    // An unknown route fails and also clears the list, so the three segments read before do not
    // survive as a stale result.
    EXPECT_FALSE(reader.ReadRouteSegments(999999, segments));
    EXPECT_TRUE(segments.empty());
}

TEST_F(RoutesTest, CdrBandsAndCover) {
    const int two = addSegment("900", "6000");
    addUsage(two, "CDR1", 900, 1500);
    addUsage(two, "CDR1", 3000, 4500);
    TEnrouteSegment s = read(two);
    EXPECT_EQ(RecordText(s.cdrText), "CDR1 900/1500;3000/4500;");
    // Bands of one class merge into their envelope: the lowest lower limit, 900, and the highest
    // upper limit, 4500. The gap from 1500 to 3000 shows in the text alone. The envelope ends
    // below 6000, so the segment is not covered.
    EXPECT_EQ(s.cdrBands[0].lower, 900);
    EXPECT_EQ(s.cdrBands[0].upper, 4500);
    EXPECT_TRUE(isStartValue(s.cdrBands[1]));
    EXPECT_EQ(s.cdrCoversSegment, 0);

    struct Cover { const char* name; int lower; std::int32_t flag; };
    for (const Cover c : {Cover{"the whole band", 900, 1}, Cover{"from 1500 only", 1500, 0}}) {
        SCOPED_TRACE(c.name);
        const int id = addSegment("900", "6000");
        addUsage(id, "CDR2", c.lower, 6000);
        // CDR3 spans the whole segment in both cases, yet the flag follows the lower limit of
        // CDR2: 900 gives 1 and 1500 gives 0. The two classes together give the level class 23.
        addUsage(id, "CDR3", 0, 9000);
        s = read(id);
        EXPECT_EQ(s.cdrCoversSegment, c.flag);
        EXPECT_EQ(s.levelClass, 23);
    }
}

TEST_F(RoutesTest, UsageClassesAndOtherRows) {
    const int none = addSegment("900", "6000");
    TEnrouteSegment s = read(none);
    for (const auto& band : s.cdrBands) EXPECT_TRUE(isStartValue(band));
    for (const auto& band : s.usageBands) EXPECT_TRUE(isStartValue(band));
    EXPECT_EQ(s.usageBits, 0);
    EXPECT_EQ(RecordText(s.cdrText), "");
    // Without usage rows the cover flag is 1, so the flag alone does not tell that a CDR band
    // exists; the level class 0 does.
    EXPECT_EQ(s.cdrCoversSegment, 1);
    EXPECT_EQ(s.levelClass, 0);

    const int used = addSegment("900", "6000");
    addUsage(used, "GAT", 1200, 3000);
    addUsage(used, "VFR", 0, 900);
    addUsage(used, "", 100, 200);   // a row without a code
    s = read(used);
    EXPECT_EQ(s.usageBits, kUsageGat | kUsageVfr);
    // A band's index depends on its usage code and not on row order: GAT was inserted first and
    // lands in 2, VFR second and lands in 0. The row without a code fills otherBand and sets no
    // usage bit.
    EXPECT_EQ(s.usageBands[2].lower, 1200);
    EXPECT_EQ(s.usageBands[2].upper, 3000);
    EXPECT_EQ(RecordText(s.usageBands[0].lowerText), "GND");
    EXPECT_TRUE(isStartValue(s.usageBands[1]));
    EXPECT_EQ(s.otherBand.lower, 100);
    EXPECT_EQ(s.otherBand.upper, 200);
}

TEST_F(RoutesTest, TracksGiveTheDirection) {
    struct Case { const char* track; const char* reverse; std::int32_t t, r, direction; };
    // A missing track reads as -1. One track alone fixes the direction, while both or neither mean
    // both ways. 89.5 is rounded to 90.
    const Case cases[] = {
        {"90", "NULL", 90, -1, kAlongRoute},   {"NULL", "270", -1, 270, kAgainstRoute},
        {"90", "270", 90, 270, kBothWays},     {"NULL", "NULL", -1, -1, kBothWays},
        {"89.5", "NULL", 90, -1, kAlongRoute},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.track) + " " + c.reverse);
        const TEnrouteSegment s = read(addSegment("900", "6000", c.track, c.reverse));
        EXPECT_EQ(s.track, c.t);
        EXPECT_EQ(s.reverseTrack, c.r);
        EXPECT_EQ(s.direction, c.direction);
        EXPECT_EQ(RecordText(s.designator), "UL123");   // five characters of the designator
        EXPECT_EQ(s.widthNm, 0);
        EXPECT_EQ(s.lengthKm, 0);
        // Starting from -1 makes sure the expected 0 really comes from the first four bytes of
        // routeData; memcpy reads them without any demand on alignment.
        std::int32_t minimum = -1;
        std::memcpy(&minimum, s.limits.routeData, sizeof minimum);
        EXPECT_EQ(minimum, 0);
    }
}

TEST_F(RoutesTest, ServicesByTypeAndLanguage) {
    const int object = insert("INSERT INTO airspace (code_id) VALUES ('UXTEST')");
    const auto addService = [&](const std::string& type, double mhz, int language, const std::string& callSign) {
        const int svc = insert("INSERT INTO service (refid, code_type) VALUES (" + std::to_string(object) + ", " +
                               code("CODE_TYPE_SER", type) + ")");
        const int frq = insert("INSERT INTO frequency (service, val_freq_trans, uom_freq) VALUES (" +
                               std::to_string(svc) + ", " + std::to_string(mhz) + ", " + code("UOM_FREQ", "MHZ") + ")");
        // The call sign is stored with a blank on either side, so the names expected below also
        // show that the reader trims them.
        exec("INSERT INTO callsign_detail (frequency, txt_call_sign, code_lang) VALUES (" + std::to_string(frq) +
             ", ' " + callSign + " ', " + std::to_string(language) + ")");
    };
    addService("TWR", 118.1, 7, "Зоревск-Вышка");
    addService("TWR", 118.1, 24, "Zorevsk Tower");
    addService("ACC", 127.3, 7, "Зоревск-Контроль");
    // Language 7 goes to the first list and 24 to the second. Language 1 goes to neither, which is
    // why reading without a type filter gives two services and one, not a further entry for APP.
    addService("APP", 120.5, 1, "Other language");

    TQveServiceList first, second;
    ASSERT_TRUE(reader.ReadServices(object, {"TWR"}, first, second));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(RecordText(first[0].callSigns[0].text), "Зоревск-Вышка");
    EXPECT_EQ(RecordText(second[0].callSigns[0].text), "Zorevsk Tower");
    EXPECT_EQ(RecordText(first[0].typeCode), "TWR");
    EXPECT_EQ(first[0].frequency, 118100000u);
    EXPECT_EQ(first[0].used, 1);

    ASSERT_TRUE(reader.ReadServices(object, {}, first, second));   // every type
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 1u);
    // A quote in a type code is data, not SQL.
    EXPECT_FALSE(reader.ReadServices(object, {"TWR') OR ('1'='1"}, first, second));
    // Both lists held services from the read before, so the failed read must have emptied them.
    EXPECT_TRUE(first.empty() && second.empty());
}

TEST_F(RoutesTest, TextInANumberColumnGivesTheDefault) {
    for (const char* table : {"callsign_detail", "backup.callsign_detail"})   // the journal keeps a copy
        exec(std::string("ALTER TABLE ") + table + " ALTER COLUMN code_lang TYPE varchar(8)");
    const int object = insert("INSERT INTO airspace (code_id) VALUES ('UXTEXT')");
    const int svc = insert("INSERT INTO service (refid, code_type) VALUES (" + std::to_string(object) + ", " +
                           code("CODE_TYPE_SER", "TWR") + ")");
    const int frq = insert("INSERT INTO frequency (service, val_freq_trans) VALUES (" + std::to_string(svc) + ", 1)");
    // Both rows hang on one frequency and differ in the language text: ' 24 ' is read as 24
    // despite its blanks and puts the service in the second list.
    exec("INSERT INTO callsign_detail (frequency, txt_call_sign, code_lang) VALUES (" + std::to_string(frq) +
         ", 'Trimmed', ' 24 '), (" + std::to_string(frq) + ", 'No number', '24x')");
    TQveServiceList first, second;
    ASSERT_TRUE(reader.ReadServices(object, {"TWR"}, first, second));
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);   // '24x' counts as language 0 and is skipped
    EXPECT_EQ(RecordText(second[0].callSigns[0].text), "Trimmed");
}

} // namespace
