// The geoid and the magnetic variation matrix read through the map library from small grid files
// written here, whose values are worked out by hand.
#include "GeoidMagVar.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
// Points and geoid calls take radians, while the cases are written in degrees.
constexpr double kRad = std::numbers::pi / 180;

// Variation cells of 1 degree from 36 E, 54 N (rows from the north down); one cell without value.
constexpr const char* kMagVarGrid =
    "ncols 3\n"
    "nrows 2\n"
    "xllcorner 36\n"
    "yllcorner 54\n"
    "cellsize 1\n"
    "NODATA_value -9999\n"
    "10 11 -9999\n"
    "8 9 12\n";

// A PGM geoid grid as GeographicLib reads it: undulation = Offset + Scale * value, here
// -108 + 0.003 * 40000 = 12 m everywhere.
std::string constantGeoid() {
    // A maximum of 65535 makes every sample two bytes wide. The 36 columns step 10 degrees round
    // the globe, and the 19 rows step 10 degrees from pole to pole, both poles included.
    std::string s = "P5\n# Offset -108\n# Scale 0.003\n36 19\n65535\n";
    // PGM stores the high byte first, so 40000, or 0x9C40, is written as 0x9C and then 0x40.
    for (int i = 0; i < 36 * 19; ++i) s += std::string{char(40000 >> 8), char(40000 & 0xFF)};
    return s;
}

// Writes both grids into a folder of its own for each case. The geoid and the matrix are global
// state, so each case starts with both closed and opens what it needs.
class GeoidMagVarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        folder = fs::temp_directory_path() / ("geoid_magvar_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        write("variation.asc", kMagVarGrid);
        write("geoid.pgm", constantGeoid());
    }
    void TearDown() override {
        // Both are closed before the folder goes, so no open file is removed and the next case
        // finds nothing loaded.
        CloseGeoid();
        CloseMagVarMatrix();
        fs::remove_all(folder);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path file = folder / name;
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before its path is returned. Binary mode keeps the sample bytes unchanged.
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    std::string file(const std::string& name) const { return (folder / name).string(); }
    static T3dPoint at(double latDeg, double lonDeg) {
        T3dPoint p;
        p.kind = kValidPointKind;
        // x holds the latitude and y the longitude.
        p.x = latDeg * kRad;
        p.y = lonDeg * kRad;
        return p;
    }
    fs::path folder;
};

// The corner 36 E, 54 N and the cell size of 1 put the first centre at 36.5 E, 54.5 N. The last
// grid row is the southern one, so that point reads 8 and the one a degree north reads 10. At 55
// N, 37 E the four nearest centres weigh equally: 38 / 4 = 9.5.
TEST_F(GeoidMagVarTest, VariationAtCellCentresAndBeyond) {
    EXPECT_EQ(MagVarAt(MagVarMatrix, at(54.5, 36.5)), kNoMagVar);   // no matrix yet
    ASSERT_TRUE(OpenMagVarMatrix(file("variation.asc")));
    const struct {
        const char* name;
        double lat, lon, variation;
    } cases[] = {
        {"south-west cell", 54.5, 36.5, 8},
        {"north-west cell", 55.5, 36.5, 10},
        {"between four centres", 55.0, 37.0, (8 + 9 + 10 + 11) / 4.0},
        {"the cell without value", 55.5, 38.5, kNoMagVar},
        {"outside the matrix", 50.0, 36.5, kNoMagVar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(MagVarAt(MagVarMatrix, at(c.lat, c.lon)), c.variation, 1e-6);
    }
}

// Takes coordinates packed as degrees, minutes and seconds, and answers null where the point
// version gives kNoMagVar.
TEST_F(GeoidMagVarTest, VariationOfPackedCoordinates) {
    EXPECT_TRUE(MagVarOfCoords(MagVarMatrix, 543000.0, 363000.0).isNull());   // no matrix
    ASSERT_TRUE(OpenMagVarMatrix(file("variation.asc")));
    const db::Variant v = MagVarOfCoords(MagVarMatrix, 543000.0, 363000.0);   // 54°30' N 36°30' E
    ASSERT_FALSE(v.isNull());
    EXPECT_NEAR(v.toDouble(), 8, 1e-6);
    EXPECT_TRUE(MagVarOfCoords(MagVarMatrix, db::Variant(), 363000.0).isNull());
    EXPECT_TRUE(MagVarOfCoords(MagVarMatrix, 500000.0, 363000.0).isNull());   // outside
    // A failed open also drops the matrix loaded before, so no values from the old file remain in
    // use.
    EXPECT_FALSE(OpenMagVarMatrix(file("missing.asc")));
    EXPECT_EQ(MagVarMatrix, nullptr);
}

// The height changes only when a geoid is loaded and Use is set; opening the file alone does not
// set it. The grid adds 12 m everywhere, so 100 becomes 112 and 5 becomes 17.
TEST_F(GeoidMagVarTest, GeoidHeightOnlyWhenOpenAndInUse) {
    EXPECT_EQ(AddGeoidHeight(55 * kRad, 37 * kRad, 100), 100);   // no geoid
    ASSERT_TRUE(OpenGeoid(nullptr, file("geoid.pgm")));
    EXPECT_EQ(GeoidState.FileName, file("geoid.pgm"));
    EXPECT_EQ(AddGeoidHeight(55 * kRad, 37 * kRad, 100), 100);   // not in use
    GeoidState.Use = 1;
    EXPECT_NEAR(AddGeoidHeight(55 * kRad, 37 * kRad, 100), 112, 1e-9);
    T3dPoint p = at(-30, 150);
    p.h = 5;
    EXPECT_NEAR(AddGeoidHeightAt(p), 17, 1e-9);
}

// A path without a file counts as success: it unloads the geoid and clears the name and the Use
// flag.
TEST_F(GeoidMagVarTest, MissingGeoidFileClosesTheGeoid) {
    ASSERT_TRUE(OpenGeoid(nullptr, file("geoid.pgm")));
    GeoidState.Use = 1;
    EXPECT_TRUE(OpenGeoid(nullptr, file("none.pgm")));
    EXPECT_EQ(GeoidState.Handle, nullptr);
    EXPECT_EQ(GeoidState.Use, 0);
    EXPECT_TRUE(GeoidState.FileName.empty());
    EXPECT_EQ(AddGeoidHeight(0, 0, 100), 100);
}

TEST_F(GeoidMagVarTest, RefusedGeoidFileIsReported) {
    // The header has no Offset or Scale and no samples follow it. Unlike a missing file, a file
    // that exists but cannot be read returns false.
    EXPECT_FALSE(OpenGeoid(nullptr, write("broken.pgm", "P5\n36 19\n65535\n")));
    EXPECT_EQ(GeoidState.Handle, nullptr);
    EXPECT_EQ(AddGeoidHeight(0, 0, 100), 100);
}

TEST(ShortMapPath, FitsTheLength) {
    EXPECT_EQ(ShortMapPath("/data/geoid.pgm", 60), "/data/geoid.pgm");
    const std::string longPath = "/data/" + std::string(80, 'x') + "/Россия/магнитное склонение.asc";
    const std::string shortPath = ShortMapPath(longPath, 60);
    EXPECT_FALSE(shortPath.empty());
    // The limit counts characters, not bytes. Cyrillic letters take two bytes each in UTF-8, so
    // the size of the std::string would overstate the length.
    EXPECT_LE(QString::fromStdString(shortPath).size(), 60);
    EXPECT_NE(shortPath.find("..."), std::string::npos);
}

} // namespace
