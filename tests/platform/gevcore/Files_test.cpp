// Site files: saving and reopening keeps everything; damaged files are refused and leave the open
// document as it was; sites appended, closed and opened again.
#include "TestMap.h"

#include "Codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

using namespace gevtest;
namespace fs = std::filesystem;

namespace {

// Degrees to radians, the unit in which the map functions take and give latitudes, longitudes and
// the axis meridian.
constexpr double kRad = std::numbers::pi / 180;

// A copy of one object in plain values, so that it can still be compared after its map is closed.
struct Expected {
    long key, excode, local;
    std::vector<std::vector<std::array<double, 3>>> contours;
    std::vector<std::pair<long, std::string>> semantics;   // UTF-8
    std::string text;
};

// Every object of the main site, in key order, as the library gives it back.
std::vector<Expected> readAll(HMAP map) {
    std::vector<Expected> all;
    HSELECT select = mapCreateSiteSelectContext(map, map);
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    // One object handle is moved from object to object, first with kSeekFirst and then with
    // kSeekNext, until the seek finds no more. The values are copied out before each move.
    for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, map, obj, select, flag) > 0; flag = kSeekNext) {
        Expected e{mapObjectKey(obj), mapObjectExcode(obj), mapObjectLocal(obj), {}, {}, {}};
        // Contours count from 0, but the points in them and the semantics below count from 1.
        for (long c = 0; c < mapPolyCount(obj); ++c) {
            e.contours.emplace_back();
            for (long n = 1; n <= mapPointCount(obj, c); ++n)
                e.contours.back().push_back({mapXPlane(obj, n, c), mapYPlane(obj, n, c), mapHPlane(obj, n, c)});
        }
        for (long n = 1; n <= mapSemanticAmount(obj); ++n) {
            char value[256];
            mapSemanticValue(obj, n, value, sizeof value);
            e.semantics.push_back({mapSemanticCode(obj, n), value});
        }
        char text[256];
        mapGetText(obj, text, sizeof text, 0);
        e.text = text;
        all.push_back(e);
    }
    mapFreeObject(obj);
    mapDeleteSelectContext(select);
    return all;
}

// Coordinates are compared exactly, without a tolerance, so saving has to keep the full doubles. A
// rounding of the last digit in the file would fail the tests.
bool operator==(const Expected& a, const Expected& b) {
    return a.key == b.key && a.excode == b.excode && a.local == b.local && a.contours == b.contours &&
           a.semantics == b.semantics && a.text == b.text;
}

// The test library finds this by argument lookup and uses it to name an object in a failed
// comparison.
void PrintTo(const Expected& e, std::ostream* os) { *os << "object " << e.key << " code " << e.excode; }

// Starts each test with an open map of 19 objects in a folder of its own. TearDown closes the map
// before the folder member is destroyed. A test that closes or reopens the map must leave the
// member null or valid.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = folder.file("chart.sit").string();
        map = createMap(file, 37 * kRad);
        fill();
    }
    void TearDown() override {
        if (map) mapCloseMap(map);
    }

    void fill() {
        // The narrow-character functions take text in code page 1251, so the name also tests
        // letters outside ASCII.
        const std::string name = cp1251("Шереметьево");
        // The remainders mix the cases: two kinds of coordinates, five locals, one to four points
        // and four values of semantic 99. For i = 7 that is a 3D object of code 2000007 and local
        // 2 with four points. Keys are given out from 1, so this object has key 8.
        for (int i = 0; i < 20; ++i) {
            HOBJ obj = mapCreateSiteObject(map, map, i % 2 ? kMetricDouble3D : kMetricDouble2D, 0);
            const long local = i % 5;
            mapRegisterObject(obj, 2000000 + i, local);
            for (int p = 0; p < 1 + i % 4; ++p) {
                mapAppendPointGeoWGS84(obj, (55 + p * 0.01) * kRad, (37 + i * 0.01) * kRad, 0);
                // Points are numbered from 1 here, hence p + 1; the heights run 0, 100.25, 200.5
                // and 300.75.
                mapSetHPlane(obj, 100.25 * p, p + 1, 0);
            }
            if (local == kLocalArea) mapAppendPointPlane(obj, 1, 2, 1);   // a second contour
            mapAppendSemantic(obj, 9, name.c_str(), 0);
            mapAppendSemanticDouble(obj, 32900, 1000 + i);
            mapAppendSemanticLong(obj, 99, i % 4);
            if (local == kLocalText) mapPutText(obj, name.c_str(), 0);
            mapCommitObject(obj);
            mapFreeObject(obj);
        }
        // A hole in the keys: a deleted object stays deleted.
        HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
        // Key 7 is the object made with i = 6. Deleting takes effect without a commit.
        mapSeekSiteObject(map, map, obj, 7);
        mapDeleteObject(obj);
        mapFreeObject(obj);
    }

    ScratchFolder folder;
    std::string file;
    HMAP map = nullptr;
};

TEST_F(FilesTest, SavingAndReopeningKeepsEveryObjectPointAndSemantic) {
    const auto before = readAll(map);
    ASSERT_EQ(before.size(), 19u);
    mapCloseMap(map);   // writes the changes
    map = mapOpenMap(file.c_str(), 0);
    ASSERT_NE(map, nullptr) << lastError();
    // Keys are part of the comparison, so the objects after the hole must not move up when the
    // file is read again.
    EXPECT_EQ(readAll(map), before);
    char name[64];
    mapGetSiteName(map, map, name, sizeof name);
    EXPECT_STREQ(name, "Test chart");

    // Key 21 and above are free; the deleted key 7 is not handed out again.
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    mapRegisterObject(obj, 1, kLocalPoint);
    // Twenty keys were used, so the next is 21. Giving out 7 again would let an old reference to
    // the deleted object reach a different one.
    EXPECT_EQ(mapCommitObject(obj), 21);
    mapFreeObject(obj);

    // The plane is the saved one: 37 degrees east lies on its central meridian.
    double b = 55 * kRad, l = 37 * kRad, h = 0;
    // The conversion works in place: radians go in, and plane coordinates come out of the same
    // variables. l then holds the distance from the central meridian.
    mapGeoWGS84ToPlane3D(map, &b, &l, &h);
    EXPECT_NEAR(l, 0, 1e-6);
}

TEST_F(FilesTest, AdjustDataWritesTheChanges) {
    ASSERT_EQ(mapAdjustData(map), 1);
    // Read from disk while the first map is still open, so the objects can come just from what
    // mapAdjustData wrote.
    HMAP reader = mapOpenMap(file.c_str(), long(kOpenReadOnly));
    ASSERT_NE(reader, nullptr) << lastError();
    EXPECT_EQ(readAll(reader).size(), 19u);
    mapCloseMap(reader);
}

TEST_F(FilesTest, DamagedSiteFilesAreRefusedAndTheDocumentStays) {
    // The fixture's objects have to be in the file before its bytes are taken as the good copy.
    ASSERT_EQ(mapSaveSite(map, map, 1), 1);
    const std::string good = readBytes(file);
    std::string flipped = good;
    // One bit is flipped and the length stays the same, so a check of the size alone would not
    // notice it.
    flipped[flipped.size() / 2] ^= 0x40;
    std::string longer = good;
    // The zeros go in ahead of the last eight bytes, so the end of the file still looks intact.
    longer.insert(longer.size() - 8, 4, '\0');
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 16)},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"last byte missing", good.substr(0, good.size() - 1)},
        {"a byte changed", flipped},
        {"bytes added", longer},
        {"not a site file", "ncols 2\nnrows 2\n"},
    };
    // Each damaged file is tried both as a map and as a site of the open map. The objects are
    // compared after each attempt, so a site that was read halfway must leave no trace.
    const auto before = readAll(map);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path bad = folder.file("bad.sit");
        writeBytes(bad, c.bytes);
        EXPECT_EQ(mapOpenMap(bad.string().c_str(), 0), nullptr);
        EXPECT_FALSE(lastError().empty());
        EXPECT_EQ(mapOpenSiteForMap(map, bad.string().c_str(), 0), 0);
        // The count covers appended sites and leaves out the main one, so 0 means that nothing was
        // added.
        EXPECT_EQ(mapGetSiteCount(map), 0);
        EXPECT_EQ(readAll(map), before);
        EXPECT_EQ(readBytes(bad), c.bytes);   // a refused file is not rewritten
    }
    EXPECT_EQ(mapOpenMap(folder.file("missing.sit").string().c_str(), 0), nullptr);
}

TEST_F(FilesTest, SiteWithoutItsClassifierIsRefused) {
    // A classifier of our own beside the site, then taken away.
    const fs::path rsc = folder.file("own.rsc");
    fs::copy_file(qorRsc(), rsc);
    MAPREGISTEREX reg{};
    mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
    const std::u16string siteName = folder.file("own.sit").u16string(), rscName = rsc.u16string();
    HMAP own = mapCreateMapPro(siteName.c_str(), rscName.c_str(), &reg, nullptr, nullptr, u"Own", 0, 0);
    ASSERT_NE(own, nullptr) << lastError();
    mapCloseMap(own);
    const std::string site = folder.file("own.sit").string();
    // The site file itself is intact; its classifier is first cut short and then removed. Both
    // have to refuse the site, and in the second case the error must name the file that is
    // missing.
    writeBytes(rsc, readBytes(rsc).substr(0, 100));   // damaged
    EXPECT_EQ(mapOpenMap(site.c_str(), 0), nullptr);
    EXPECT_EQ(mapOpenSiteForMap(map, site.c_str(), 0), 0);
    EXPECT_EQ(mapGetSiteCount(map), 0);
    fs::remove(rsc);
    EXPECT_EQ(mapOpenMap(site.c_str(), 0), nullptr);
    EXPECT_NE(lastError().find("own.rsc"), std::string::npos);
}

TEST_F(FilesTest, MapWhoseChangesCannotBeWrittenStaysOpen) {
    ScratchFolder gone;
    HMAP doomed = createMap(gone.file("doomed.sit"));
    HOBJ obj = mapCreateSiteObject(doomed, doomed, kMetricDouble2D, 0);
    mapRegisterObject(obj, 2000100, kLocalPoint);
    ASSERT_GT(mapCommitObject(obj), 0);
    // file("") is the folder itself. With it gone there is nowhere to write the committed object.
    fs::remove_all(gone.file(""));
    // Closing writes first and gives up when that fails, so the handle remains valid and the
    // changes stay in memory.
    mapCloseMap(doomed);
    EXPECT_EQ(mapGetSiteCount(doomed), 0);   // still open, nothing lost
    EXPECT_EQ(mapAdjustData(doomed), 0);
    fs::create_directories(gone.file(""));
    // Once the folder is back the same changes can be written, and the next close goes through.
    EXPECT_EQ(mapAdjustData(doomed), 1);
    mapCloseMap(doomed);
    // A closed handle gives -1, while an open map without appended sites gives 0. The test tells
    // the two states apart by this.
    EXPECT_EQ(mapGetSiteCount(doomed), -1);
    mapFreeObject(obj);
}

TEST_F(FilesTest, FileOpensForWritingOnlyOnce) {
    ASSERT_EQ(mapSaveSite(map, map, 1), 1);
    EXPECT_EQ(mapOpenMap(file.c_str(), 0), nullptr);              // two writers would overwrite each other
    EXPECT_EQ(mapOpenSiteForMap(map, file.c_str(), long(kOpenReadOnly)), 0);   // twice in one map
    HMAP reader = mapOpenMap(file.c_str(), long(kOpenReadOnly));   // reading beside the writer is fine
    EXPECT_NE(reader, nullptr);
    mapCloseMap(reader);
    const std::u16string name = win::utf8ToUtf16(file), rsc = win::utf8ToUtf16(qorRsc());
    MAPREGISTEREX reg{};
    mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
    // Creating is refused too, as it would replace the file of the map that is open.
    EXPECT_EQ(mapCreateMapPro(name.c_str(), rsc.c_str(), &reg, nullptr, nullptr, u"Again", 0, 0), nullptr);
}

TEST_F(FilesTest, ClassifierFoundBesideTheLibraryByName) {
    HRSC rsc = mapOpenRsc("qor.rsc");
    ASSERT_NE(rsc, nullptr) << lastError();
    mapCloseRsc(rsc);
    // An unknown name must fail and not fall back on the program's own classifier.
    EXPECT_EQ(mapOpenRsc("nosuch.rsc"), nullptr);
}

TEST_F(FilesTest, SitesAppendedClosedAndOpenedAgain) {
    const std::string siteFile = folder.file("points.sitx").string();
    CREATESITE create{};
    // Length has to hold the size of the structure, and the braces above set the other fields to
    // zero.
    create.Length = sizeof create;
    const std::string name = cp1251("Точки");
    // No terminating zero is copied; the zeros from the initialisation end the name.
    std::copy(name.begin(), name.end(), create.MapName);
    create.Scale = 500000;
    HSITE site = mapCreateAndAppendSite(map, siteFile.c_str(), qorRsc().c_str(), &create);
    ASSERT_NE(site, nullptr) << lastError();
    EXPECT_EQ(mapGetSiteCount(map), 1);
    // Appended sites are numbered from 1 and number 0 is the main site. A number past the last
    // gives null.
    EXPECT_EQ(mapGetSiteIdent(map, 1), site);
    EXPECT_EQ(mapGetSiteIdent(map, 0), map);
    EXPECT_EQ(mapGetSiteIdent(map, 2), nullptr);
    EXPECT_EQ(mapGetSiteScale(map, site), 500000);
    char text[260];
    mapGetSiteName(map, site, text, sizeof text);
    EXPECT_EQ(std::string(text), name);
    mapGetSiteFileName(map, site, text, sizeof text);
    EXPECT_EQ(fs::path(text).filename(), "points.sitx");
    EXPECT_EQ(mapCreateAndAppendSite(map, siteFile.c_str(), qorRsc().c_str(), &create), nullptr);   // open already

    HOBJ obj = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    mapRegisterObject(obj, 2000100, kLocalPoint);
    mapAppendPointGeoWGS84(obj, 55 * kRad, 38 * kRad, 0);
    const long key = mapCommitObject(obj);
    ASSERT_EQ(mapCloseSiteForMap(map, site), 1);   // writes its changes
    EXPECT_EQ(mapGetSiteCount(map), 0);
    // The object handle outlives the site it pointed into. Committing then gives 0, and the handle
    // can still be moved to another site with a seek, as happens below.
    EXPECT_EQ(mapCommitObject(obj), 0);             // the cursor's site is gone
    EXPECT_EQ(mapCloseSiteForMap(map, map), 0);     // the main site closes with its map

    const long number = mapOpenSiteForMap(map, siteFile.c_str(), 0);
    ASSERT_EQ(number, 1) << lastError();
    // Closing ended the old site handle, so a new one has to be fetched after the file is opened
    // again.
    site = mapGetSiteIdent(map, number);
    EXPECT_EQ(mapSeekSiteObject(map, site, obj, key), 1);
    // Keys are unique within a site, not within a map. The same key therefore finds another object
    // as soon as another site is asked.
    EXPECT_EQ(mapSeekSiteObject(map, map, obj, key), 1);   // key 1 is also the main site's first object
    EXPECT_EQ(mapObjectExcode(obj), 2000000);
    mapFreeObject(obj);
}

TEST_F(FilesTest, SiteOfAnotherPlaneIsCarriedOver) {
    const std::string other = folder.file("west.sit").string();
    // This site has its central meridian at 20 degrees west, 57 degrees away from that of the open
    // map.
    HMAP west = createMap(other, -20 * kRad);
    HOBJ obj = mapCreateSiteObject(west, west, kMetricDouble2D, 0);
    mapRegisterObject(obj, 2000100, kLocalPoint);
    mapAppendPointGeoWGS84(obj, 40 * kRad, -21 * kRad, 0);
    const long key = mapCommitObject(obj);
    mapFreeObject(obj);
    // Closing writes the object and releases the file, which could not be opened a second time for
    // writing.
    mapCloseMap(west);

    const long number = mapOpenSiteForMap(map, other.c_str(), 0);
    ASSERT_GT(number, 0) << lastError();
    HSITE site = mapGetSiteIdent(map, number);
    obj = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    ASSERT_EQ(mapSeekSiteObject(map, site, obj, key), 1);
    double b = 0, l = 0;
    mapGetGeoPointWGS84(obj, &b, &l, 1, 0);
    // The position on earth must survive the change of plane. Plane coordinates taken over without
    // conversion would put the point somewhere else.
    EXPECT_NEAR(b / kRad, 40, 1e-9);
    EXPECT_NEAR(l / kRad, -21, 1e-9);
    mapFreeObject(obj);
}

TEST_F(FilesTest, TemporarySitesHaveNoFile) {
    MAPREGISTEREX reg{};
    // Takes the record of the open map, so that the temporary site gets the same plane and a valid
    // Length.
    ASSERT_EQ(mapGetMapInfoEx(map, 1, &reg, nullptr), 1);
    EXPECT_EQ(reg.Length, 208);
    EXPECT_EQ(reg.PointKind, 9);
    EXPECT_DOUBLE_EQ(reg.AxisMeridian, 37 * kRad);
    HMAP temp = mapCreateTempSiteEx(qorRsc().c_str(), &reg);
    ASSERT_NE(temp, nullptr) << lastError();
    HOBJ obj = mapCreateSiteObject(temp, temp, kMetricDouble2D, 0);
    mapRegisterObject(obj, 10000001, kLocalArea);
    EXPECT_GT(mapCommitObject(obj), 0);
    // There is no file to save to, so even a forced save gives 0.
    EXPECT_EQ(mapSaveSite(temp, temp, 1), 0);
    mapFreeObject(obj);
    mapCloseMap(temp);
    // A Length that does not match the structure is refused, which catches a record that was never
    // filled in.
    reg.Length = 100;
    EXPECT_EQ(mapCreateTempSiteEx(qorRsc().c_str(), &reg), nullptr);
}

TEST_F(FilesTest, ProjectionRecords) {
    MAPREGISTEREX reg{};
    DATUMPARAM datum{};
    ELLIPSOIDPARAM ellipsoid{};
    ASSERT_EQ(mapGetDocProjection(map, &reg, &datum, &ellipsoid), 1);
    // The semi-major axis and inverse flattening of WGS 84.
    EXPECT_EQ(ellipsoid.SemiMajorAxis, 6378137.0);
    EXPECT_EQ(ellipsoid.InverseFlattening, 298.257223563);
    const auto before = readAll(map);
    reg.AxisMeridian = 40 * kRad;
    ASSERT_EQ(mapSetDocProjection(map, &reg, &datum, &ellipsoid), 1);
    double b = 55 * kRad, l = 40 * kRad, h = 0;
    mapGeoWGS84ToPlane3D(map, &b, &l, &h);
    EXPECT_NEAR(l, 0, 1e-6);
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    // The object made with i = 0, whose first point lies at 37 degrees east. Its plane coordinates
    // have to be recalculated for the new meridian, or it would now read as near 40.
    mapSeekSiteObject(map, map, obj, before.front().key);
    double lat = 0, lon = 0;
    mapGetGeoPointWGS84(obj, &lat, &lon, 1, 0);
    EXPECT_NEAR(lon / kRad, 37, 1e-9);   // the objects stay where they were on earth
    mapFreeObject(obj);
    // Another ellipsoid than the one given back above is refused. The last call on the map passes
    // no ellipsoid, so its refusal comes from the map type alone.
    ellipsoid.InverseFlattening = 298.3;
    EXPECT_EQ(mapSetDocProjection(map, &reg, &datum, &ellipsoid), 0);
    reg.MapType = 3;
    EXPECT_EQ(mapSetDocProjection(map, &reg, nullptr, nullptr), 0);
    EXPECT_EQ(mapRegisterFromMapType(3, &reg), 0);
}

TEST(PathsTest, ShortPathsKeepTheStartAndTheEnd) {
    char out[64];
    // Whole folders are dropped from the middle while the start and the file name fit. At 25
    // characters "/home/.../north/chart.sit" fits exactly, at 19 the last folder goes too, and at
    // 16 just the last 13 characters remain behind the dots. Both kinds of separator are kept as
    // given.
    const struct {
        const char* path;
        long length;
        const char* expected;
    } cases[] = {
        {"/home/user/maps/chart.sit", 45, "/home/user/maps/chart.sit"},
        {"/home/user/maps/region/north/chart.sit", 25, "/home/.../north/chart.sit"},
        {"/home/user/maps/region/north/chart.sit", 19, "/home/.../chart.sit"},
        {"/home/user/maps/region/north/chart.sit", 16, "...rth/chart.sit"},
        {"C:\\Maps\\Region\\North\\chart.sit", 20, "C:\\...\\chart.sit"},
        {"/averyveryverylongfilename.sit", 10, "...ame.sit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_GT(mapPathToShort(c.path, out, c.length), 0);
        EXPECT_STREQ(out, c.expected);
        // The limit does not count the terminating zero: a result may have exactly that many
        // characters, so the buffer needs one more.
        EXPECT_LE(long(std::strlen(out)), c.length);
    }
    char shell[512];
    ASSERT_GT(mapGetPathShell(shell, sizeof shell), 0);
    // The path ends with a separator, so a file name can be added to it directly.
    EXPECT_TRUE(fs::exists(std::string(shell) + "qor.rsc"));
}

} // namespace
