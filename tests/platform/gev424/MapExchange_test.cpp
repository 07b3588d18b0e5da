// Without a window: the points, aerodromes, airways and airspaces of a file become map objects, and
// the export of the points and aerodromes reads back through the decoder to the same records. The entry points run through
// the scripted file dialogs.
#include "Arinc424Export.h"
#include "Arinc424Import.h"
#include "Arinc424Map.h"
#include "Fixture.h"
#include "ScriptedSeam.h"
#include "Geodesy.h"
#include "Library.h"
#include "gev424.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>

using namespace gev424;
namespace fs = std::filesystem;

namespace {

class MapExchange : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test runs on one machine out of each other's folder. The fixture
        // is copied there because an import writes its log beside the file it reads.
        folder = fs::temp_directory_path() / ("gev424-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        fs::copy_file(gev424test::fixturePath(), folder / "ux.pc");
        map = gev424test::temporaryMap();
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // the map for null.
        ASSERT_NE(map, nullptr);
    }
    void TearDown() override {
        // The map goes first, since sites that a test appended have their files in this folder.
        if (map) mapCloseMap(map);
        fs::remove_all(folder);
    }
    std::string file(const char* name) const { return (folder / name).string(); }

    fs::path folder;
    HMAP map = nullptr;
};

std::string readAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The map keeps no NDB class; the export writes it again from the point type.
void expectSamePoint(const TNavPoint& a, const TNavPoint& b, bool withNdbClass) {
    SCOPED_TRACE(a.ident);
    EXPECT_STREQ(a.ident, b.ident);
    EXPECT_EQ(a.pointType, b.pointType);
    EXPECT_STREQ(a.region, b.region);
    EXPECT_STREQ(a.locationIndicator, b.locationIndicator);
    EXPECT_DOUBLE_EQ(a.frequency, b.frequency);
    EXPECT_STREQ(a.channel, b.channel);
    if (withNdbClass) {
        // The class is read over at most two characters, so a class that fills both needs no
        // terminating zero.
        EXPECT_EQ(std::string(a.ndbClass, strnlen(a.ndbClass, 2)), std::string(b.ndbClass, strnlen(b.ndbClass, 2)));
    }
    EXPECT_NEAR(a.position.x, b.position.x, 1e-9);
    EXPECT_NEAR(a.position.y, b.position.y, 1e-9);
    // Rounding to whole feet moves a height by at most half a foot, 0.1524 m, which stays under
    // the tolerance.
    EXPECT_NEAR(a.position.h, b.position.h, 0.2);   // whole feet
    EXPECT_EQ(a.magVarPresent, b.magVarPresent);
    EXPECT_NEAR(a.magVar, b.magVar, 1e-9);
    EXPECT_STREQ(a.name, b.name);
}

void expectSameAerodrome(const TAdHpRec& a, const TAdHpRec& b) {
    SCOPED_TRACE(a.icao);
    EXPECT_STREQ(a.icao, b.icao);
    EXPECT_STREQ(a.iata, b.iata);
    EXPECT_STREQ(a.region, b.region);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_NEAR(a.reference.x, b.reference.x, 1e-9);
    EXPECT_NEAR(a.reference.y, b.reference.y, 1e-9);
    EXPECT_NEAR(a.reference.h, b.reference.h, 0.2);
    EXPECT_EQ(a.magVarPresent, b.magVarPresent);
    EXPECT_NEAR(a.magVar, b.magVar, 1e-9);
    EXPECT_STREQ(a.name, b.name);
}

TEST_F(MapExchange, WithoutAWindowTheFileBecomesMapObjects) {
    std::string failure;
    ASSERT_TRUE(importArincFile(file("ux.pc"), map, nullptr, nullptr, failure)) << failure;
    const MapPoints found = readMapPoints(map);
    const DecodedFile decoded = decodeArincText(gev424test::fixtureText());
    ASSERT_EQ(found.points.size(), decoded.points.size());
    ASSERT_EQ(found.aerodromes.size(), decoded.airports.size());
    // The comparison goes by index, so it also requires that the map gives the objects back in the
    // order of the file. The sizes are asserted first to keep both indexes in range.
    for (std::size_t i = 0; i < found.points.size(); ++i) expectSamePoint(found.points[i], decoded.points[i], false);
    for (std::size_t i = 0; i < found.aerodromes.size(); ++i) expectSameAerodrome(found.aerodromes[i], decoded.airports[i]);
    EXPECT_NE(readAll(file("ux.pc.arinc.LOG")).find("line 17"), std::string::npos);
}

// Counts through a select context to which no condition is added. The context belongs to the
// caller and is deleted here before the count is returned.
long objectsOn(HMAP map, HSITE site) {
    HSELECT all = mapCreateSiteSelectContext(map, site);
    const long count = mapSeekSiteSelectCount(map, site, all);
    mapDeleteSelectContext(all);
    return count;
}

TEST_F(MapExchange, PointsAndAerodromesGoToTheSitesOfTheirSlots) {
    CREATESITE create{};
    create.Length = sizeof create;
    create.Scale = 100000;
    HSITE aerodromes = mapCreateAndAppendSite(map, file("aerodromes.sitx").c_str(),
                                              (std::string(QORVELL_HOST_DIR) + "qor.rsc").c_str(), &create);
    ASSERT_NE(aerodromes, nullptr);
    // Slots left null send their objects to the map's own site, so this test needs a handle just
    // for the aerodromes.
    HSITE sites[kArincSiteSlots] = {};
    sites[kSlotAerodromes] = aerodromes;
    ASSERT_TRUE(putOntoMap(map, sites, decodeArincText(gev424test::fixtureText())));
    // The map handle passed as a site handle stands for the main site. It receives the eight
    // points, while the two aerodromes go to the appended site and must not be counted here.
    EXPECT_EQ(objectsOn(map, map), 8);          // slot 0 empty: the map's own site
    EXPECT_EQ(objectsOn(map, aerodromes), 2);
}

// Three waypoints and an airway through them to a fix the file does not hold, and the fixture's
// airspaces.
std::string airwaysAndAirspacesFile() {
    using gev424test::record;
    auto waypoint = [](const char* ident, const char* position) {
        return record({{5, "EA"}, {7, "ENRT"}, {14, ident}, {20, "UX"}, {33, position}});
    };
    // Each fix is given with the region "UX" of the waypoints above, so the airway can find them
    // by identifier and region.
    auto fix = [](const char* sequence, const char* ident, std::initializer_list<std::pair<int, std::string>> more) {
        return gev424test::airwayRecord("R11", sequence, ident, "UX", more);
    };
    // What a fix carries applies to the segment that starts there. The limits at ALMOS belong to
    // ALMOS-BERIN, and the F in column 47 at BERIN makes BERIN-CODAX one-way. DELTA has no
    // waypoint record, so no segment can be drawn to it.
    return waypoint("ALMOS", "N55000000E037000000") + waypoint("BERIN", "N55000000E038000000") +
           waypoint("CODAX", "N56000000E038000000") + fix("0005", "ALMOS", {{84, "05000"}, {94, "UNLTD"}}) +
           fix("0010", "BERIN", {{47, "F"}}) + fix("0015", "CODAX", {}) + fix("0020", "DELTA", {}) +
           gev424test::airspaceRecords();
}

struct Drawn {
    long excode = 0, local = 0;
    std::string name, lower, upper;
    std::vector<gev::GeoPoint> points;
};

std::string semanticText(HOBJ obj, long code) {
    char buffer[256] = {};
    // A failed read gives an empty string, so an object without the semantic and one with an empty
    // value look the same to the tests.
    return mapSemanticCodeValue(obj, code, buffer, sizeof buffer, 1) == 1 ? buffer : "";
}

// Copies the objects of a site into plain values. One object handle is refilled by each seek, so
// everything needed from it has to be taken before the next step of the loop.
std::vector<Drawn> objectsOf(HMAP map, HSITE site) {
    std::vector<Drawn> found;
    HSELECT all = mapCreateSiteSelectContext(map, site);
    HOBJ obj = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, site, obj, all, flag) > 0; flag = kSeekNext) {
        Drawn d{mapObjectExcode(obj), mapObjectLocal(obj), semanticText(obj, smName), semanticText(obj, smLowerText),
                semanticText(obj, smUpperText), {}};
        // Points count from 1 and contours from 0. Just the first contour is read, with latitude
        // and longitude in radians.
        for (long n = 1; n <= mapPointCount(obj, 0); ++n) {
            gev::GeoPoint p;
            mapGetGeoPointWGS84(obj, &p.latRad, &p.lonRad, n, 0);
            d.points.push_back(p);
        }
        found.push_back(d);
    }
    mapFreeObject(obj);
    mapDeleteSelectContext(all);
    return found;
}

constexpr double kDeg = std::numbers::pi / 180;

TEST_F(MapExchange, AirwaysAndAirspacesBecomeLinesAndAreasOnTheSitesOfTheirSlots) {
    CREATESITE create{};
    create.Length = sizeof create;
    create.Scale = 100000;
    const std::string classifier = std::string(QORVELL_HOST_DIR) + "qor.rsc";
    HSITE sites[kArincSiteSlots] = {};
    // A separate site per kind lets the test count routes, controlled and restricted airspaces
    // apart. The remaining slots stay null, which leaves the waypoints on the map itself.
    for (const int slot : {kSlotRoutes, kSlotAtcAreas, kSlotRestricted}) {
        sites[slot] = mapCreateAndAppendSite(map, file(("slot" + std::to_string(slot) + ".sitx").c_str()).c_str(),
                                             classifier.c_str(), &create);
        ASSERT_NE(sites[slot], nullptr);
    }
    ASSERT_TRUE(putOntoMap(map, sites, decodeArincText(airwaysAndAirspacesFile())));
    EXPECT_EQ(objectsOf(map, map).size(), 3u);   // the waypoints

    // DELTA is not in the file: the airway ends at CODAX.
    const std::vector<Drawn> segments = objectsOf(map, sites[kSlotRoutes]);
    // Four fixes would make three segments, but the last needs DELTA, which leaves ALMOS-BERIN and
    // BERIN-CODAX.
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].excode, kSegmentTwoWayExcode);
    EXPECT_EQ(segments[1].excode, kSegmentOneWayExcode);
    for (const Drawn& s : segments) {
        EXPECT_EQ(s.local, kLocalLine);
        EXPECT_EQ(s.name, "R11");
        ASSERT_EQ(s.points.size(), 2u);
    }
    EXPECT_EQ(segments[0].lower, "");   // feet give no text
    EXPECT_EQ(segments[0].upper, "UNLTD");
    EXPECT_NEAR(segments[0].points[0].lonRad, 37 * kDeg, 1e-9);
    EXPECT_NEAR(segments[0].points[1].lonRad, 38 * kDeg, 1e-9);
    EXPECT_NEAR(segments[1].points[1].latRad, 56 * kDeg, 1e-9);

    const std::vector<Drawn> controlled = objectsOf(map, sites[kSlotAtcAreas]);
    ASSERT_EQ(controlled.size(), 1u);
    const Drawn& ctr = controlled[0];
    EXPECT_EQ(ctr.excode, kAirspaceExcode);
    EXPECT_EQ(ctr.local, kLocalArea);
    EXPECT_EQ(ctr.name, "ZORE CTR");
    EXPECT_EQ(ctr.upper, "FL095");
    // Three vertices and the closing point make four, so a larger number shows that the arc was
    // broken up into points.
    ASSERT_GT(ctr.points.size(), 4u);
    EXPECT_NEAR(ctr.points.front().latRad, ctr.points.back().latRad, 1e-12);   // closed
    // The arc from the second vertex to the third runs at 5 NM around its centre, clockwise
    // from east to south of it.
    const gev::GeoPoint centre{(55 + 20.0 / 60) * kDeg, 37.5 * kDeg};
    int onArc = 0;
    // The first two points are skipped: the second vertex, at E37 40, lies about 5.7 NM from the
    // centre and would fail the radius check. The loop ends on reaching the latitude of the third
    // vertex, N55 10, and the small margin keeps rounding from letting that vertex in.
    for (std::size_t k = 2; k < ctr.points.size() && ctr.points[k].latRad > (55 + 10.0 / 60) * kDeg + 1e-9; ++k) {
        // The radius field "0050" counts tenths of a nautical mile: 5.0 times 1852 m is 9260 m.
        // The check on longitude below tells the clockwise arc from the one that would run round
        // the west side.
        EXPECT_NEAR(gev::inverse(centre, ctr.points[k]).distanceM, 9260, 20);
        EXPECT_GT(ctr.points[k].lonRad, centre.lonRad);
        ++onArc;
    }
    EXPECT_GT(onArc, 10);

    const std::vector<Drawn> restricted = objectsOf(map, sites[kSlotRestricted]);
    ASSERT_EQ(restricted.size(), 1u);
    EXPECT_EQ(restricted[0].name, "RANGE ONE");
    // A ring that repeats its first point has 72 chords in 73 points, five degrees each. The
    // radius field "0100" is 10.0 NM, or 18520 m.
    ASSERT_EQ(restricted[0].points.size(), 73u);
    for (const gev::GeoPoint& p : restricted[0].points)
        EXPECT_NEAR(gev::inverse({55 * kDeg, 38 * kDeg}, p).distanceM, 18520, 1);
}

TEST_F(MapExchange, TheExportReadsBackToTheSameRecords) {
    const DecodedFile decoded = decodeArincText(gev424test::fixtureText());
    // Without a list of sites the objects go to the map itself, where exportText then finds them.
    ASSERT_TRUE(putOntoMap(map, nullptr, decoded));
    // The date decides the cycle written into the records. A day from another cycle would give the
    // points a different validFrom and fail the comparison below.
    const DecodedFile again = decodeArincText(exportText(map, std::chrono::sys_days(std::chrono::year(2024) / 2 / 1)));
    // The fixture has lines that are rejected or not decoded, but those never become objects, so
    // the exported text must read back without a complaint.
    EXPECT_TRUE(again.file.rejected.empty());
    EXPECT_TRUE(again.file.notDecoded.empty());
    ASSERT_EQ(again.points.size(), decoded.points.size());
    ASSERT_EQ(again.airports.size(), decoded.airports.size());
    for (std::size_t i = 0; i < again.points.size(); ++i) {
        expectSamePoint(again.points[i], decoded.points[i], true);
        EXPECT_EQ(again.points[i].validFrom, decoded.points[i].validFrom);   // 2024-02-01 lies in 2401
    }
    for (std::size_t i = 0; i < again.airports.size(); ++i) expectSameAerodrome(again.airports[i], decoded.airports[i]);
}

TEST_F(MapExchange, EntryPointsTakeTheFileFromTheDialogs) {
    ui::ScriptedSeam seam;
    // Declared after the seam, so it is destroyed before the seam it refers to.
    ui::SeamOverride installed(seam);
    const TArincDllParams params{};
    const HSITE sites[kArincSiteSlots] = {};
    // With no answer queued the dialog counts as cancelled. The result is 0 as for a failure, but
    // no message box appears; the empty list of boxes checked further down covers both cancelled
    // calls.
    EXPECT_EQ(mapImportFromArinc(map, &params, nullptr, sites), 0);   // cancelled
    seam.answerFileDialog(file("ux.pc"));
    EXPECT_EQ(mapImportFromArinc(map, &params, nullptr, sites), 1);
    EXPECT_EQ(mapExportToArinc(map, &params), 0);                     // cancelled
    seam.answerFileDialog(file("out.pc"));
    EXPECT_EQ(mapExportToArinc(map, &params), 1);
    // Eight points, not sixteen, also show that the cancelled import put nothing onto the map.
    EXPECT_EQ(decodeArincText(readAll(file("out.pc"))).points.size(), 8u);
    EXPECT_TRUE(seam.boxes().empty());

    seam.answerFileDialog(file("missing.pc"));
    EXPECT_EQ(mapImportFromArinc(map, &params, nullptr, sites), 0);
    // Asserted, because the next line reads the first box. Unlike a cancelled dialog, a file that
    // cannot be opened must be reported to the user by name.
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_NE(seam.boxes()[0].box.text.find("missing.pc"), std::string::npos);
}

} // namespace

namespace {

// The lookup uses the plain names, so both functions must be exported without C++ name mangling or
// a host that loads the library by name would not find them.
TEST(Gev424Library, LoadsByNameWithBothEntryPoints) {
    HMODULE library = win::LoadLibrary(std::string(QORVELL_HOST_DIR) + "gev424.dll");
    ASSERT_NE(library, nullptr) << win::LastLibraryError();
    EXPECT_NE(win::GetProcAddress(library, "mapImportFromArinc"), nullptr);
    EXPECT_NE(win::GetProcAddress(library, "mapExportToArinc"), nullptr);
    win::FreeLibrary(library);
}

} // namespace
