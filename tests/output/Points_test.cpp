// Points: the demo navaids and rows added per case, read into TNavPoint.
#include "ReaderFixture.h"

#include <cmath>
#include <cstring>

using namespace readertest;

namespace {

// Each test takes demo rows or inserts and alters its own, has the reader turn them into a
// TNavPoint and compares the fields. A point is one row in significant_point; its navaid data sits
// in separate tables under the same id, so the point must be inserted first to obtain the id. The
// point type then decides which of those tables supply ident, frequency, channel and elevation.
class PointsTest : public ReaderTest {
protected:
    // A point of Zorevia (border 1) unless another border is given.
    int addPoint(int type, const std::string& name, const std::string& border = "1") {
        // Coordinates are packed as degrees, minutes and seconds: 554530.25 is 55°45'30.25", and
        // 1730705 is 173°07'05".
        return insert("INSERT INTO significant_point (border, point_type, txt_name, geo_lat, geo_long) VALUES (" +
                      border + ", " + std::to_string(type) + ", '" + name + "', 554530.25, 1730705)");
    }
    // A navaid row of `table` for the point: its own columns and values.
    void addNavaid(const std::string& table, int id, const std::string& columns, const std::string& values) {
        // The navaid row takes the point's own id, which is what ties the two together. Columns
        // and values must list their entries in the same order.
        exec("INSERT INTO " + table + " (id, " + columns + ") VALUES (" + std::to_string(id) + ", " + values + ")");
    }
};

// The record is filled with 0x5A first, so that a field the reader fails to clear shows up. Id 0
// is a request to do nothing, whereas an unknown id wipes the record, its id included.
TEST_F(PointsTest, MissingPointIsAllZeroAndIdZeroIsLeftAlone) {
    TNavPoint point;
    fillBytes(point, 0x5A);
    EXPECT_FALSE(reader.ReadPoint(999999, point));
    EXPECT_TRUE(allZero(point));

    fillBytes(point, 0x5A);
    point.id = 0;
    const TNavPoint before = point;
    reader.FillPoint(point);
    EXPECT_EQ(std::memcmp(&point, &before, sizeof point), 0);

    point.id = 999999;
    reader.FillPoint(point);
    EXPECT_TRUE(allZero(point));
}

TEST_F(PointsTest, NavaidFieldsByPointType) {
    const std::string khz = code("UOM_FREQ", "KHZ"), mhz = code("UOM_FREQ", "MHZ"), m = code("UOM_ELEV", "M");
    const int vorDme = pointId("СЕВЕРНЫЙ");
    exec("UPDATE vor SET val_elev = 210, uom_dist_ver = " + m + " WHERE id = " + std::to_string(vorDme));
    // Gives the DME row a different elevation, to show that the VOR's 210 wins for a VOR/DME.
    exec("UPDATE dme SET val_elev = 999 WHERE id = " + std::to_string(vorDme));
    const int ndbKhz = addPoint(2, "NDB KHZ");
    addNavaid("ndb", ndbKhz, "code_id, val_freq, uom_freq", "'NK', 375, " + khz);
    const int ndbBare = addPoint(2, "NDB BARE");
    addNavaid("ndb", ndbBare, "code_id, val_freq", "'NB', 375");
    const int vorMhz = addPoint(1, "VOR MHZ");
    addNavaid("vor", vorMhz, "code_id, val_freq, uom_freq", "'VM', 113.3, " + mhz);
    const int vorBare = addPoint(1, "VOR BARE");
    // Without a unit a VOR frequency is taken as MHz and an NDB's as kHz. The fraction matters
    // here: rounding 113.5 before scaling would lose the half megahertz.
    addNavaid("vor", vorBare, "code_id, val_freq", "'VB', 113.5");
    // A designated point has no navaid row, so its ident comes from its name; these 18 letters
    // must be cut after P.
    const int longName = addPoint(8, "ABCDEFGHIJKLMNOPQR");
    const int mixed = pointId("ВЕРХОВЬЕ");   // type 5: a VOR and a TACAN, no type of the table

    struct Case {
        const char* name;
        int id;
        std::int32_t type;
        const char* ident;
        const char* channel;
        double hertz, elevation;
    };
    // Combined types are sums of the single ones: 17 is DME 16 plus VOR 1, and 34 is marker 32
    // plus NDB 2.
    const Case cases[] = {
        {"VOR", pointId("ЗОРЕВСК"), 1, "ZRV", "", 113700000, 160},
        {"NDB", pointId("КРАСНЫЙ БОР"), 2, "KB", "", 395000, 140},
        {"TACAN", pointId("ОЗЁРНЫЙ"), 4, "OZR", "34X", 0, 0},
        {"DME", pointId("ЛЕСНОЙ"), 16, "LSN", "45X", 0, 0},
        {"VOR/DME: VOR ident, frequency and elevation, DME channel", vorDme, 17, "SVR", "111X", 116400000, 210},
        {"NDB with marker", pointId("ПРИВОД ЗОРЕВСК"), 34, "ZA", "", 310000, 0},
        {"marker: the code of its ident", pointId("ДПРМ 09"), 32, "DASH", "", 75000000, 0},
        {"NDB in kHz", ndbKhz, 2, "NK", "", 375000, 0},
        {"NDB without unit", ndbBare, 2, "NB", "", 375000, 0},
        {"VOR in MHz", vorMhz, 1, "VM", "", 113300000, 0},
        {"VOR without unit, scaled before rounding", vorBare, 1, "VB", "", 113500000, 0},
        {"designated point: the name cut to 16", longName, 8, "ABCDEFGHIJKLMNOP", "", 0, 0},
        {"type 5: common fields only", mixed, 5, "", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TNavPoint p;
        ASSERT_TRUE(reader.ReadPoint(c.id, p));
        EXPECT_EQ(p.id, c.id);
        EXPECT_EQ(p.pointType, c.type);
        EXPECT_EQ(RecordText(p.ident), c.ident);
        EXPECT_EQ(RecordText(p.channel), c.channel);
        EXPECT_EQ(p.frequency, c.hertz);
        EXPECT_EQ(p.position.h, c.elevation);
        EXPECT_EQ(p.position.kind, kValidPointKind);
    }
}

TEST_F(PointsTest, CommonFields) {
    const int id = addPoint(5, "ВЕРХНИЙ", "2");
    exec("UPDATE significant_point SET data_wef = '2024-03-01', txt_name_alt = 'VERKHNIY', val_mag_var = -7.5, "
         "adhp = 77, valid = 'N' WHERE id = " + std::to_string(id));   // a deleted point reads like any other
    exec("UPDATE \"GEO_BORDER\" SET world_region = 'UU' WHERE id = 2");
    TNavPoint p;
    ASSERT_TRUE(reader.ReadPoint(id, p));
    EXPECT_EQ(RecordText(p.name), "ВЕРХНИЙ");
    EXPECT_EQ(static_cast<unsigned char>(p.name[0]), 0xC2);   // В in code page 1251
    EXPECT_EQ(RecordText(p.nameAlt), "VERKHNIY");
    // The length 4 is given explicitly because the region ends in a blank and a zero byte, and a
    // string made from the literal alone would stop before the zero.
    EXPECT_EQ(std::string(p.region, 4), std::string("UU \0", 4));
    EXPECT_EQ(p.magVar, -7.5);
    EXPECT_EQ(p.adhp, 77);
    EXPECT_EQ(p.validFrom.wYear, 2024);
    EXPECT_EQ(p.validFrom.wMonth, 3);
    EXPECT_EQ(p.validFrom.wDay, 1);
    EXPECT_EQ(p.validFrom.wDayOfWeek, 5);   // a Friday
    EXPECT_EQ(p.validUntil, SYSTEMTIME{});
    // Position x is the latitude and y the longitude, both in radians. The tolerance of 1e-8 is
    // about 6 cm on the ground.
    EXPECT_NEAR(p.position.x, 55.758403 * M_PI / 180, 1e-8);
    EXPECT_NEAR(p.position.y, 173.118056 * M_PI / 180, 1e-8);
    EXPECT_EQ(p.guid, reader.ReadGuid(id));
    // Keeps the comparison above from passing with two empty GUIDs.
    EXPECT_NE(p.guid, TGUID{});

    // FillPoint reads the same without the GUID.
    TNavPoint filled;
    filled.id = id;
    reader.FillPoint(filled);
    EXPECT_EQ(filled.guid, TGUID{});
    // The GUID is the one expected difference, so it is copied over before the records are
    // compared byte for byte.
    filled.guid = p.guid;
    EXPECT_EQ(std::memcmp(&filled, &p, sizeof p), 0);
}

TEST_F(PointsTest, NullsAndTextThatIsNoNumberGiveTheDefaults) {
    const int id = addPoint(1, "VOR NULLS");
    addNavaid("vor", id, "code_id, val_freq, uom_freq", "'VN', NULL, 987654");   // no value, a unit not in the list
    // Only the latitude is removed. The longitude is still in the row, yet both coordinates must
    // read as 0, since half a position is not kept.
    exec("UPDATE significant_point SET point_type = NULL, geo_lat = NULL WHERE id = " + std::to_string(id));
    TNavPoint p;
    ASSERT_TRUE(reader.ReadPoint(id, p));
    EXPECT_EQ(p.pointType, 9);   // null: 9, which has no navaid fields
    EXPECT_EQ(RecordText(p.ident), "");
    EXPECT_EQ(p.position.kind, kValidPointKind);
    EXPECT_EQ(p.position.x, 0);
    EXPECT_EQ(p.position.y, 0);
}

} // namespace
