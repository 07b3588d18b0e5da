// Aerodromes, runway directions and runways: the demo aerodromes UXAA and UXAB and rows added per
// case, read into TAdHpRec, TRwyDirectionRec and TRunways.
#include "ReaderFixture.h"

#include "Codec.h"
#include "PgHandles.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace readertest;

namespace {

// A record's bytes built by offset, independent of the record's field names.
template <class Record>
class ExpectedBytes {
public:
    // The type at the call sets the width: put<double>(272, 11) fills eight bytes, where a bare 11
    // would fill four with an integer. The offset is not checked, so offset plus size must stay
    // within the record.
    template <class T>
    void put(std::size_t offset, T value) { std::memcpy(&mBytes[offset], &value, sizeof value); }
    // Code page 1251 text with its zero byte when it fits.
    void text(std::size_t offset, const std::string& utf8) {
        // One byte per Cyrillic letter: "Зоревск" takes 7 bytes here against 14 in UTF-8. The zero
        // byte is not copied but left over from the zeroed buffer.
        const std::string bytes = win::utf8ToCp1251(utf8);
        std::memcpy(&mBytes[offset], bytes.data(), bytes.size());
    }
    // A point of kind 9 at the offset with the record's own coordinates, once they lie within
    // rounding of the expected ones, and the expected height.
    void point(std::size_t offset, const T3dPoint& actual, double latitude, double longitude, double height) {
        // The coordinates are computed in floating point, so their last bits may differ from the
        // expected ones. They are checked here with a tolerance and then copied from the record,
        // which keeps the later byte comparison exact.
        EXPECT_NEAR(actual.x, latitude, 1e-12);
        EXPECT_NEAR(actual.y, longitude, 1e-12);
        // The kind takes offsets 0 to 3 and the latitude starts at 8; the four bytes between stay
        // zero in the expectation, so they have to be zero in the record too.
        put<std::int32_t>(offset, kValidPointKind);
        put(offset + 8, actual.x);
        put(offset + 16, actual.y);
        put(offset + 24, height);
    }
    // The first offset at which the record differs, or -1.
    long firstDifference(const Record& record) const {
        // Compares the raw bytes, padding included. A field that no put() or text() has set is
        // expected to be zero, which also catches a reader that writes something the test does not
        // know of.
        const auto* actual = reinterpret_cast<const unsigned char*>(&record);
        for (std::size_t i = 0; i < sizeof(Record); ++i)
            if (actual[i] != mBytes[i]) return long(i);
        return -1;
    }

private:
    // The parentheses matter: braces around the same two arguments would mean a list of two
    // elements instead of a buffer of the record's size.
    std::vector<unsigned char> mBytes = std::vector<unsigned char>(sizeof(Record), 0);
};

class AerodromesTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // A skip in the base class leaves only that SetUp, not this one. Without the check the
        // queries below would run in a test already marked as skipped.
        if (IsSkipped()) return;
        uxaa = sqlInt("SELECT id FROM ad_hp WHERE code_id = 'UXAA'");
        uxab = sqlInt("SELECT id FROM ad_hp WHERE code_id = 'UXAB'");
    }
    // An aerodrome at 55°00'00" N 37°00'00" E unless the columns say otherwise.
    int addAerodrome(const std::string& columns = "", const std::string& values = "") {
        // Extra columns and values are two lists that must match in number and order. The code,
        // name and coordinates are already named here, and SQL refuses a column named twice, so a
        // case that changes those has to use an UPDATE afterwards. Coordinates are whole numbers
        // of the form DDMMSS, 550000 being 55°00'00".
        return insert("INSERT INTO ad_hp (code_id, txt_name, geo_lat, geo_long" + (columns.empty() ? "" : ", " + columns) +
                      ") VALUES ('UXZZ', 'Тестовый', 550000, 370000" + (values.empty() ? "" : ", " + values) + ")");
    }
    int addRunway(int adhp, const std::string& designator) {
        return insert("INSERT INTO rwy (adhp, txt_desig) VALUES (" + std::to_string(adhp) + ", '" + designator + "')");
    }
    int addDirection(int runway, const std::string& designator, const std::string& columns = "",
                     const std::string& values = "") {
        return insert("INSERT INTO rwy_direction (rwy, txt_desig" + (columns.empty() ? "" : ", " + columns) +
                      ") VALUES (" + std::to_string(runway) + ", '" + designator + "'" +
                      (values.empty() ? "" : ", " + values) + ")");
    }
    // The type is passed as SQL text and not as a number, so that a test can hand in "NULL".
    void addDeclared(int direction, const std::string& typeId, int metres) {
        exec("INSERT INTO rwy_direction_decl_dist (rwydir, code_type, val_dist, uom_dist) VALUES (" +
             std::to_string(direction) + ", " + typeId + ", " + std::to_string(metres) + ", " +
             code("UOM_DIST_HORZ", "M") + ")");
    }
    // Builds the chain the reader has to follow: a TWR service of the aerodrome, its frequency,
    // and the call sign in one language. Calling it twice makes two services with a frequency
    // each, not two call signs on one frequency.
    void addTower(int adhp, double mhz, int language, const std::string& callSign) {
        const int svc = insert("INSERT INTO service (refid, code_type) VALUES (" + std::to_string(adhp) + ", " +
                               code("CODE_TYPE_SER", "TWR") + ")");
        const int frq = insert("INSERT INTO frequency (service, val_freq_trans, uom_freq) VALUES (" +
                               std::to_string(svc) + ", " + std::to_string(mhz) + ", " + code("UOM_FREQ", "MHZ") + ")");
        exec("INSERT INTO callsign_detail (frequency, txt_call_sign, code_lang) VALUES (" + std::to_string(frq) + ", '" +
             callSign + "', " + std::to_string(language) + ")");
    }
    int directionId(int runway, const std::string& designator) {
        return sqlInt("SELECT id FROM rwy_direction WHERE rwy = " + std::to_string(runway) + " AND txt_desig = '" +
                      designator + "'");
    }
    // The lowest id stands for the first runway, so a runway added later by a test does not change
    // the answer for an aerodrome that already has one.
    int runwayId(int adhp) { return sqlInt("SELECT min(id) FROM rwy WHERE adhp = " + std::to_string(adhp)); }

    int uxaa = 0, uxab = 0;
};

TEST_F(AerodromesTest, ResultKindAndRunwayList) {
    const auto ad = [&](const char* t) { return "code_type = " + code("CODE_TYPE_AD_HP", t); };
    const auto ops = [&](const char* o) { return "code_ops = " + code("CODE_TYPE_MIL_OPS", o); };
    struct Case {
        const char* name;
        std::string set;   // the columns of the case
        bool result;
        std::int32_t kind;
    };
    // The type decides first: HP gives 4 and LS gives 5 whatever the use. Otherwise the use
    // decides: CIV 1, MIL 2, MILEXT 3, EXP 6, and 0 when none is stored. A latitude of 0 counts as
    // missing, just like a null longitude, and makes the result false.
    const Case cases[] = {
        {"heliport whatever its use", ad("HP") + ", " + ops("MIL"), true, 4},
        {"landing site whatever its use", ad("LS") + ", " + ops("CIV"), true, 5},
        {"aerodrome: its use", ad("AD") + ", " + ops("MIL"), true, 2},
        {"aerodrome and heliport: its use", ad("AH") + ", " + ops("EXP"), true, 6},
        {"no type: its use", ops("MILEXT"), true, 3},
        {"no use", ad("AD"), true, 0},
        {"latitude 0", "geo_lat = 0, " + ops("CIV"), false, 1},
        {"null coordinates", "geo_long = NULL, " + ops("CIV"), false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = addAerodrome();
        // Changed after the insert because addAerodrome() has already filled the coordinates,
        // which two of the cases overwrite.
        exec("UPDATE ad_hp SET " + c.set + " WHERE id = " + std::to_string(id));
        TAdHpRec a;
        EXPECT_EQ(reader.ReadAerodrome(id, a), c.result);
        EXPECT_EQ(a.id, id);   // read either way
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(RecordText(a.name), "Тестовый");
        // The point is marked valid even in the two cases without usable coordinates, so a caller
        // has to go by the return value and not by this kind.
        EXPECT_EQ(a.reference.kind, kValidPointKind);
    }

    const int two = addAerodrome();
    addRunway(two, " 08/26 ");
    addRunway(two, "14/32");
    // The third runway is marked invalid and must not show in the list. The names that do show are
    // stripped of blanks and followed by a semicolon each, the last one included.
    exec("UPDATE rwy SET valid = 'N' WHERE id = " + std::to_string(addRunway(two, "01/19")));
    const int none = addAerodrome();
    TAdHpRec a;
    ASSERT_TRUE(reader.ReadAerodrome(two, a));
    EXPECT_EQ(RecordText(a.runways), "08/26;14/32;");
    ASSERT_TRUE(reader.ReadAerodrome(none, a));
    // The record still holds "08/26;14/32;" from the read before, so an aerodrome without runways
    // must have its list cleared, not merely left alone.
    EXPECT_TRUE(std::all_of(std::begin(a.runways), std::end(a.runways), [](char c) { return c == 0; }));

    // A missing or deleted aerodrome leaves the record all zero.
    fillBytes(a, 0x5A);
    // The fill beforehand makes the zeros the reader's own work; a record that was already zero
    // would prove nothing.
    EXPECT_FALSE(reader.ReadAerodrome(999999, a));
    EXPECT_TRUE(allZero(a));
    // This aerodrome was read successfully a moment ago, so the mark alone makes it count as
    // missing.
    exec("UPDATE ad_hp SET valid = 'N' WHERE id = " + std::to_string(none));
    fillBytes(a, 0x5A);
    EXPECT_FALSE(reader.ReadAerodrome(none, a));
    EXPECT_TRUE(allZero(a));
}

TEST_F(AerodromesTest, TowerServiceBlock) {
    struct Tower { int language; const char* callSign; double mhz; };
    struct Case {
        const char* name;
        std::vector<Tower> towers;
        std::int32_t language;
        const char* callSign;
        std::uint32_t hertz;
    };
    // The language is recoded, 24 to 1 and 7 to 2, and the frequency turned from megahertz into
    // hertz, 119.2 into 119200000. Language 7 wins although its row is added second, and the
    // frequency then comes from the same tower as the call sign. A tower with a call sign in
    // another language counts as no tower.
    const Case cases[] = {
        {"language 24 only", {{24, "Testovy Tower", 119.2}}, 1, "Testovy Tower", 119200000},
        {"language 7 before 24", {{24, "Testovy Tower", 119.2}, {7, "Тестовый-Вышка", 118.3}}, 2, "Тестовый-Вышка",
         118300000},
        {"another language only", {{1, "Other", 120.0}}, 0, "", 0},
        {"no tower", {}, 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = addAerodrome();
        for (const Tower& t : c.towers) addTower(id, t.mhz, t.language, t.callSign);
        TAdHpRec a;
        ASSERT_TRUE(reader.ReadAerodrome(id, a));
        EXPECT_EQ(a.towerLanguage, c.language);
        EXPECT_EQ(RecordText(a.towerCallSign), c.callSign);
        EXPECT_EQ(a.towerFrequency, c.hertz);
        EXPECT_EQ(a.hasTower, c.language ? 1 : 0);
        if (c.language == 0) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(&a);
            // Offsets 2200 to 2879 hold the tower block, with the frequency at 2320, the language
            // at 2428, the call sign at 2432 and the flag at 2692. Checking the raw range also
            // covers the fields between them, so a half-filled block for a tower of another
            // language would fail.
            EXPECT_TRUE(std::all_of(bytes + 2200, bytes + 2880, [](unsigned char b) { return b == 0; }));
        }
    }
}

TEST_F(AerodromesTest, TacanIdentElevationUnitAndTexts) {
    const int id = addAerodrome("code_icao, code_iata, val_elev, uom_dist_ver, border",
                                "'UXZZ', 'TST', 500, " + code("UOM_DIST_VER", "FT") + ", 12345");
    const auto addPoint = [&](int type) {
        return insert("INSERT INTO significant_point (point_type, txt_name, adhp) VALUES (" + std::to_string(type) +
                      ", 'ТОЧКА', " + std::to_string(id) + ")");
    };
    // Added before the TACAN so that it is the aerodrome's first point. In the opposite order the
    // first half of the test would find an ident.
    const int first = addPoint(8);
    const int tacan = addPoint(4);
    // The TACAN row shares its id with the point row, which is how the two belong together. The
    // blanks around the texts must be gone after reading.
    exec("INSERT INTO tacan (id, code_id, code_channel) VALUES (" + std::to_string(tacan) + ", ' ZRB ', ' 45X ')");

    // The aerodrome's first point is no TACAN: no ident.
    TAdHpRec a;
    ASSERT_TRUE(reader.ReadAerodrome(id, a));
    EXPECT_EQ(RecordText(a.tacanLatin), "");
    EXPECT_EQ(RecordText(a.tacanChannel), "");
    // 500 ft is 152.4 m, which rounds to 150.
    EXPECT_EQ(a.reference.h, 150);   // 500 ft to tens of metres
    // Taken by length, so the check does not rely on a zero byte after the fourth character.
    EXPECT_EQ(std::string(a.region, 4), "1234");   // the region id, cut to its field
    EXPECT_EQ(RecordText(a.iata), "TST");

    // A deleted point does not count.
    exec("UPDATE significant_point SET valid = 'N' WHERE id = " + std::to_string(first));
    ASSERT_TRUE(reader.ReadAerodrome(id, a));
    EXPECT_EQ(RecordText(a.tacanLatin), "ZRB");
    // No Cyrillic ident was inserted; the reader makes it from the Latin one letter by letter, Z
    // to З, R to Р and B to Б.
    EXPECT_EQ(RecordText(a.tacanCyrillic), "ЗРБ");
    EXPECT_EQ(RecordText(a.tacanChannel), "45X");
}

TEST_F(AerodromesTest, ZorevskByteForByte) {
    exec("INSERT INTO \"TIMETABLE\" (object, code_work_hr) VALUES (" + std::to_string(uxaa) + ", " +
         code("CODE_TYPE_TIMETABLE", "HO") + ")");
    // The demo data already has a tower frequency for UXAA. The test adds just a call sign in
    // language 7 to it, which is why the language expected at offset 2428 is 2.
    const int tower = sqlInt("SELECT F.id FROM frequency F JOIN service S ON S.id = F.service WHERE S.refid = " +
                             std::to_string(uxaa) + " AND S.code_type = " + code("CODE_TYPE_SER", "TWR"));
    exec("INSERT INTO callsign_detail (frequency, txt_call_sign, code_lang) VALUES (" + std::to_string(tower) +
         ", 'Зоревск-Вышка', 7)");
    TAdHpRec a;
    ASSERT_TRUE(reader.ReadAerodrome(uxaa, a));

    // The offsets are written out as numbers so that moving or resizing a field fails here, even
    // though code using the field names would still compile and agree with itself.
    ExpectedBytes<TAdHpRec> e;
    e.put<std::int32_t>(0, uxaa);
    e.put<std::int32_t>(12, 1);   // CIV
    e.put(16, GuidFromText(sql("SELECT uid FROM \"$global\" WHERE id = " + std::to_string(uxaa))));
    e.text(96, "UXAA");
    e.text(104, "UXAA");
    e.text(112, "ZRV");
    e.text(116, "1");
    e.put<std::int32_t>(132, 3);   // HO
    e.put<double>(272, 11);
    e.point(312, a.reference, radians(55, 50, 0), radians(38, 0, 0), 150);
    e.text(784, "Зоревск");
    e.text(832, "Zorevsk");
    e.text(2088, "09/27;");
    e.put<std::uint32_t>(2320, 118100000);
    e.put<std::int32_t>(2428, 2);
    e.text(2432, "Зоревск-Вышка");
    e.put<std::int32_t>(2692, 1);
    // On a failure the number printed is the offset of the first wrong byte, to be looked up among
    // the offsets above. An offset not listed there means a byte that should have stayed zero.
    EXPECT_EQ(e.firstDifference(a), -1);

    const int d09 = directionId(runwayId(uxaa), "09");
    TRwyDirectionRec d;
    reader.ReadRwyDirection(db::Variant(d09), d);
    ExpectedBytes<TRwyDirectionRec> r;
    r.put<std::int32_t>(0, d09);
    r.text(144, "09");
    r.put<double>(152, 79.2);
    r.put<double>(160, 90.2);
    // The same elevation of 148 as the first centre-line point in RunwaysInFullAndByName: the
    // threshold is taken from the direction's centre-line point, not from the direction row.
    r.point(224, d.threshold, radians(55, 50, 0), radians(37, 58, 40), 148);
    // The four distances start 208 bytes apart, at 856, 1064, 1272 and 1480. The bytes after each
    // four-byte number must be zero for this direction.
    r.put<std::int32_t>(856, 2800);    // TORA
    r.put<std::int32_t>(1064, 3000);   // TODA
    r.put<std::int32_t>(1272, 2900);   // ASDA
    r.put<std::int32_t>(1480, 2800);   // LDA
    EXPECT_EQ(r.firstDifference(d), -1);
}

TEST_F(AerodromesTest, RunwayDirectionFields) {
    const std::string ft = code("UOM_ELEV", "FT");
    const int runway = addRunway(uxab, "05/23");
    const int d05 = addDirection(runway, "05", "val_slope_obstacle, val_slope_angle_gp_vasis, val_meht, uom_meht",
                                 "2, 3, 50, " + ft);
    exec("INSERT INTO landing_protection_area (object, code_type, val_len, val_wid, uom_dim) VALUES (" +
         std::to_string(d05) + ", 589, 0.15, 0.09, " + code("UOM_DIST_HORZ", "KM") + "), (" + std::to_string(d05) +
         ", 590, 3000, 300, " + code("UOM_DIST_HORZ", "M") + ")");
    const std::string tora = code("CODE_TYPE_DECL_DIST_RWY", "TORA");
    // Four rows for one direction: two TORA values, one code from an unrelated list and one null
    // type. The last two must be passed over without an error.
    addDeclared(d05, tora, 2000);
    addDeclared(d05, tora, 2100);                                 // a later row of a kind wins
    addDeclared(d05, code("CODE_TYPE_AD_HP", "AD"), 1500);        // a code of no declared distance
    addDeclared(d05, "NULL", 1400);
    TRwyDirectionRec d;
    reader.ReadRwyDirection(db::Variant(d05), d);
    EXPECT_EQ(d.id, d05);
    // The obstacle slope is converted, 2 in the column coming out as 0.9, while the VASIS angle of
    // 3 is kept as stored.
    EXPECT_DOUBLE_EQ(d.obstacleSlope, 0.9);
    EXPECT_EQ(d.vasisAngle, 3);
    // 50 ft is 15.24 m, which rounds up to 20.
    EXPECT_EQ(d.meht, 20);   // 50 ft to tens of metres
    // 0.15 km and 0.09 km become 150 m and 90 m. The second area, 3000 by 300, would show here if
    // the reader did not go by the type.
    EXPECT_EQ(d.protectionLength, 150);   // the RESA only
    EXPECT_EQ(d.protectionWidth, 90);
    EXPECT_EQ(d.threshold.kind, 0);   // no centre-line point: no threshold
    EXPECT_EQ(d.threshold.x, 0);
    EXPECT_EQ(d.threshold.y, 0);
    EXPECT_EQ(d.tora, 2100);
    // One sum is enough: 1500 or 1400 ending up in any of the three would make it differ from 0.
    EXPECT_EQ(d.toda + d.asda + d.lda, 0);

    // An id without a valid direction row keeps the distances stored for it.
    exec("UPDATE rwy_direction SET valid = 'N' WHERE id = " + std::to_string(d05));
    fillBytes(d, 0x5A);
    reader.ReadRwyDirection(db::Variant(d05), d);
    TRwyDirectionRec expected;
    // The distance is all that is left. The id stays 0 and the protection area is absent, although
    // its rows are still stored for this direction.
    expected.tora = 2100;
    EXPECT_EQ(std::memcmp(&d, &expected, sizeof d), 0);

    // A null id reads nothing: an unbound reader would fail on any query.
    TQveDbReader unbound;
    fillBytes(d, 0x5A);
    unbound.ReadRwyDirection(db::Variant(), d);
    EXPECT_TRUE(allZero(d));
}

TEST_F(AerodromesTest, RunwaysInFullAndByName) {
    const int rwy1 = runwayId(uxaa);
    const int d09 = directionId(rwy1, "09"), d27 = directionId(rwy1, "27");
    // A point of UXAA's runway naming a direction of UXAB's: a direction point without a direction.
    exec("INSERT INTO rwy_cline_point (rwy, seqnr, rwydir, geo_lat, geo_long) VALUES (" + std::to_string(rwy1) +
         ", 4, " + std::to_string(directionId(runwayId(uxab), "18")) + ", 555000, 384200)");

    // Starts with one empty runway, so the size of 1 below also shows that the list is replaced
    // and not added to.
    TRunways runways = {TRunway{}};
    reader.ReadRunways(uxaa, runways, false);
    ASSERT_EQ(runways.size(), 1u);
    // This reference, and the direction addresses kept in the table below, point into the list.
    // They must not be used after the next ReadRunways(), which fills the same list again.
    const TRunway& r = runways[0];
    EXPECT_EQ(r.id, rwy1);
    EXPECT_EQ(r.designator, "09/27");
    EXPECT_EQ(r.stripLength, 3000);
    EXPECT_EQ(r.stripWidth, 45);
    EXPECT_EQ(r.nominalLength, 2800);
    EXPECT_EQ(r.nominalWidth, 45);
    ASSERT_EQ(r.directions.size(), 2u);
    EXPECT_EQ(r.directions[0].id, d09);
    EXPECT_EQ(r.directions[1].id, d27);
    EXPECT_EQ(r.directions[1].lda, 2600);
    ASSERT_EQ(r.sections.size(), 1u);
    EXPECT_EQ(r.sections[0].length, 2800);
    EXPECT_EQ(r.sections[0].width, 45);
    EXPECT_EQ(r.sections[0].strength, "PCN PCN 60/R/B/X/T");   // the code's prefix before the stored text

    struct Point { std::uint8_t kind; const TRwyDirectionRec* direction; std::int32_t horzDist; double elevation; };
    // The distance falls along the runway, from 2800 at the threshold of 09 through 1400 to 0 at
    // 27. The added point has no distance or elevation stored and gets zeros. It keeps the kind
    // clDirection although its direction is null, so code that goes by the kind must still check
    // the pointer.
    const Point points[] = {
        {clDirection, &r.directions[0], 2800, 148},
        {clPlain, nullptr, 1400, 149},
        {clDirection, &r.directions[1], 0, 150},
        {clDirection, nullptr, 0, 0},
    };
    // An assertion that ends the test, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(r.centreLine.size(), std::size(points));
    for (std::size_t i = 0; i < std::size(points); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.centreLine[i].kind, points[i].kind);
        // Compares addresses: the result has to be the element of this runway's own list, not an
        // equal copy of it.
        EXPECT_EQ(DirectionOf(r, r.centreLine[i]), points[i].direction);
        EXPECT_EQ(r.centreLine[i].horzDist, points[i].horzDist);
        EXPECT_EQ(r.centreLine[i].point.h, points[i].elevation);
    }

    // With true the reader fills just the id and the designator. The list still holds the full
    // runway from before, so the zeros and empty lists below show that the old contents are
    // dropped.
    reader.ReadRunways(uxaa, runways, true);
    ASSERT_EQ(runways.size(), 1u);
    EXPECT_EQ(runways[0].id, rwy1);
    EXPECT_EQ(runways[0].designator, "09/27");
    EXPECT_EQ(runways[0].stripLength + runways[0].stripWidth + runways[0].nominalLength + runways[0].nominalWidth, 0);
    EXPECT_TRUE(runways[0].directions.empty() && runways[0].centreLine.empty() && runways[0].sections.empty());

    // An unknown aerodrome must empty the list, which holds one runway at this point.
    reader.ReadRunways(999999, runways, false);
    EXPECT_TRUE(runways.empty());
}

TEST_F(AerodromesTest, LostConnectionReachesTheCaller) {
    // Ends the server process behind the connection while the client still takes it for open, so
    // the loss comes to light in a later query.
    exec("SELECT pg_terminate_backend(" + std::to_string(dm().DB.BackendPID()) + ")");
    TAdHpRec a;
    // It has to be an exception: a false result is the ordinary answer for a missing aerodrome,
    // and the caller could not tell the two apart.
    EXPECT_THROW(reader.ReadAerodrome(uxaa, a), db::ServerError);
}

} // namespace
