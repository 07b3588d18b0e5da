// Height matrices (ESRI ASCII grids) and the geoid (the PGM grid GeographicLib reads), on tiny
// grids made here whose values are worked out by hand.
#include "TestMap.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace gevtest;
namespace fs = std::filesystem;

namespace {

// Writes small grids to a scratch folder, opens them through the map library and compares what it
// reads back with hand-computed numbers. The fixture prepares a new map and one good text grid
// before each test, and heightAt turns degrees into plane coordinates before asking for a height.
// The height tests go from single points to a profile along a line and a matrix opened without a
// map. The geoid tests build their binary grid with pgm and need no map. Both formats also get
// damaged variants, cut or altered from a good grid, which must fail to open.
constexpr double kRad = std::numbers::pi / 180;

// Cells of 1 degree from 30 E, 50 N; rows run from the north down.
const char* kGrid =
    "ncols 3\n"
    "nrows 2\n"
    "xllcorner 30\n"
    "yllcorner 50\n"
    "cellsize 1\n"
    "NODATA_value -9999\n"
    "200 300 -9999\n"
    "100 200 400\n";

class GridsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The central meridian of 31 E runs through the grid (30 to 33 E), so its parallels bend
        // little in the plane; the profile test's tolerance relies on that.
        map = createMap(folder.file("grid.sit"), 31 * kRad);
        gridFile = folder.file("heights.asc").string();
        writeBytes(gridFile, kGrid);
    }
    void TearDown() override { mapCloseMap(map); }

    // Takes degrees; mapGeoToPlane overwrites b and l in place with plane metres, which the height
    // query expects. The handle may be a map or a matrix opened alone.
    double heightAt(HMAP on, double latDeg, double lonDeg) {
        double b = latDeg * kRad, l = lonDeg * kRad;
        mapGeoToPlane(on, &b, &l);
        return mapGetHeightValue(on, b, l);
    }

    ScratchFolder folder;
    HMAP map = nullptr;
    std::string gridFile;
};

TEST_F(GridsTest, HeightsBetweenCellCentres) {
    EXPECT_EQ(mapGetMtrCount(map), 0);
    EXPECT_EQ(mapGetHeightValue(map, 0, 0), kNoHeight);
    ASSERT_EQ(mapOpenMtrForMap(map, gridFile.c_str(), 0), 1) << lastError();
    EXPECT_EQ(mapGetMtrCount(map), 1);
    // Values belong to cell centres, so the south row lies at 50.5 N with centres at 30.5, 31.5
    // and 32.5 E. A quarter of the way from 30.5 to 31.5 gives 100 + 0.25 * (200 - 100) = 125.
    const struct {
        const char* name;
        double lat, lon, height;
    } cases[] = {
        {"centre of the south-west cell", 50.5, 30.5, 100},
        {"centre of the north-west cell", 51.5, 30.5, 200},
        {"between the four western centres", 51.0, 31.0, (100 + 200 + 200 + 300) / 4.0},
        {"a quarter of the way east", 50.5, 30.75, 125},
        {"next to the cell without value", 50.9, 32.2, 400},   // its own cell, no neighbours to blend
        {"the cell without value", 51.5, 32.5, kNoHeight},
        {"outside the grid", 49.0, 30.5, kNoHeight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(heightAt(map, c.lat, c.lon), c.height, 1e-6);
    }
}

TEST_F(GridsTest, HeightArrayFromTheFirstPointToTheLast) {
    mapOpenMtrForMap(map, gridFile.c_str(), 0);
    // The points start as latitude and longitude in radians and are converted in place, X being
    // the northward axis.
    DOUBLEPOINT first{50.5 * kRad, 30.5 * kRad}, last{50.5 * kRad, 31.5 * kRad};
    mapGeoToPlane(map, &first.X, &first.Y);
    mapGeoToPlane(map, &last.X, &last.Y);
    double heights[5];
    // Both ends count among the five points, leaving four steps of 0.25 degree: 100, 125, 150,
    // 175, 200.
    ASSERT_EQ(mapGetHeightArray(map, heights, 5, &first, &last), 5);
    // A straight plane line is not quite a parallel: allow the few metres of its bow.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(heights[i], 100 + 25.0 * i, 0.5) << i;
}

TEST_F(GridsTest, MatrixOpenedAlone) {
    HMAP matrix = mapOpenMtr(gridFile.c_str(), 0);
    ASSERT_NE(matrix, nullptr) << lastError();
    EXPECT_NEAR(heightAt(matrix, 50.5, 31.5), 200, 1e-6);
    mapCloseMtr(matrix);
    // A closed matrix handle yields the no-height value, the same answer as a place outside the
    // grid.
    EXPECT_EQ(mapGetHeightValue(matrix, 0, 0), kNoHeight);
    mapCloseMtr(map);   // not a matrix: stays open
    // Zero shows that the map is still open, since a closed map's site count is -1.
    EXPECT_EQ(mapGetSiteCount(map), 0);
}

TEST_F(GridsTest, DamagedGridsAreRefused) {
    const std::string good = kGrid;
    // The good grid holds 3 * 2 = 6 values. Cutting 5 characters removes \" 400\" and the line
    // end, leaving five values; cutting 4 keeps the space, so \"abc\" stands as the sixth.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 5)},
        {"one value too many", good + "7\n"},
        {"a word among the values", good.substr(0, good.size() - 4) + "abc\n"},
        {"no cell size", "ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\n5\n"},
        {"negative size", "ncols -1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = folder.file("bad.asc").string();
        writeBytes(bad, c.text);
        EXPECT_EQ(mapOpenMtrForMap(map, bad.c_str(), 0), 0);
        // A refused file must leave no half-opened matrix on the map; the count would otherwise
        // grow from case to case.
        EXPECT_EQ(mapGetMtrCount(map), 0);
        EXPECT_EQ(mapOpenMtr(bad.c_str(), 0), nullptr);
    }
}

// A PGM geoid grid as GeographicLib reads it: 16-bit big-endian values, the undulation being
// Offset + Scale * value; width 360 / step, height 180 / step + 1.
std::string pgm(int width, int height, std::uint16_t value, const std::string& extraHeader = "") {
    std::string s = "P5\n# Offset -108\n# Scale 0.003\n" + extraHeader + std::to_string(width) + " " +
                    std::to_string(height) + "\n65535\n";
    // The high byte goes first: 40000 is 0x9C40, written as 9C, then 40.
    for (int i = 0; i < width * height; ++i) {
        s += char(value >> 8);
        s += char(value & 0xFF);
    }
    return s;
}

TEST_F(GridsTest, GeoidUndulationFromAPgmGrid) {
    const std::string file = folder.file("tiny.pgm").string();
    // A step of 10 degrees gives 360 / 10 = 36 columns and 180 / 10 + 1 = 19 rows, both poles
    // included.
    writeBytes(file, pgm(36, 19, 40000));
    HGEOID geoid = mapOpenEgm2008(file.c_str());
    ASSERT_NE(geoid, nullptr) << lastError();
    double n = 0;
    ASSERT_EQ(mapReadEgm2008(geoid, 4, 55 * kRad, 37 * kRad, &n), 1);
    EXPECT_NEAR(n, -108 + 0.003 * 40000, 1e-9);   // 12 m everywhere
    // The second argument selects the unit of the angles: 1 takes degrees, 4 takes radians, and 2
    // is refused below.
    ASSERT_EQ(mapReadEgm2008(geoid, 1, -89.5, 179.9, &n), 1);
    EXPECT_NEAR(n, 12, 1e-9);
    EXPECT_EQ(mapReadEgm2008(geoid, 2, 0, 0, &n), 0);
    EXPECT_EQ(mapReadEgm2008(geoid, 4, 2.0, 0, &n), 0);   // beyond the pole
    mapCloseEgm2008(geoid);
    EXPECT_EQ(mapReadEgm2008(geoid, 4, 0, 0, &n), 0);
}

TEST_F(GridsTest, DamagedGeoidGridsAreRefused) {
    const std::string good = pgm(36, 19, 40000);
    // The truncated case loses one 16-bit value. The case without offset keeps the complete
    // raster, the last 36 * 19 * 2 = 1368 bytes, so its header alone is at fault.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 2)},
        {"not a PGM", "P2\n36 19\n65535\n"},
        {"no offset", "P5\n# Scale 0.003\n36 19\n65535\n" + good.substr(good.size() - 36 * 19 * 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.file("bad.pgm").string();
        writeBytes(file, c.bytes);
        EXPECT_EQ(mapOpenEgm2008(file.c_str()), nullptr);
    }
    EXPECT_EQ(mapOpenEgm2008(folder.file("none.pgm").string().c_str()), nullptr);
    EXPECT_EQ(mapOpenEgm2008(gridFile.c_str()), nullptr);   // not a .pgm
}

} // namespace
