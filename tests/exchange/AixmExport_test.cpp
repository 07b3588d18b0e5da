// The AIXM library over the demo database: each item's file read back by XPath, the identifiers
// and gml:ids, the filters, a stopped export and the failures that write no file.
#include "AixmLibrary.h"
#include "Codec.h"
#include "DemoDb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
using aixmtest::XmlFile;

// The head carries the region (ALL for no limit), the number at which the gml:ids start and the
// date of the data as year, month and day. The tests append one item to it, such as point or
// route.
const std::string kHead = "head=\"route,ALL,aixm,10000,20261219\"";

// written is the return value of the export: 1 when a file was written, 0 when the request failed.
struct ExportResult {
    int written = 0;
    TAixmCounters counters{};
};

// Answers every progress message with `answer` and counts them.
class ProgressWindow : public win::Window {
public:
    explicit ProgressWindow(LRESULT answer) : mAnswer(answer) {}
    LRESULT windowProc(UINT msg, WPARAM, LPARAM) override {
        // Other messages are neither counted nor given the scripted answer. In reply to a progress
        // message, 1 lets the export go on and 0 stops it.
        if (msg != WM_AIXMPROGRESS) return 0;
        ++messages;
        return mAnswer;
    }
    int messages = 0;

private:
    LRESULT mAnswer;
};

class AixmExportTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        dmtest::DemoDbTest::SetUp();
        // The base may have skipped the test, which does not end this function, and there would
        // then be no database to connect to.
        if (IsSkipped()) return;
        ASSERT_TRUE(library.connectFn && library.exportFn && library.disconnectFn) << win::LastLibraryError();
        handle = library.connect(dbName());
        ASSERT_NE(handle, 0);
        // The folder is named after the test database, which keeps its files apart from those of a
        // run on another database.
        folder = fs::temp_directory_path() / ("aixm-" + dbName());
        fs::create_directories(folder);
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, when handle is still 0. The
        // connection is closed before the base class cleans up, so that the library no longer uses
        // the database by then.
        if (handle) library.disconnectFn(handle);
        fs::remove_all(folder);
        dmtest::DemoDbTest::TearDown();
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    ExportResult run(const std::string& params, const std::string& name = "out.xml", HWND window = nullptr) {
        ExportResult result;
        // Kept in a variable because the library gets a bare pointer to it. The converted
        // parameters may be a temporary, since it lives until the call has returned.
        const std::u16string file = win::utf8ToUtf16(path(name));
        result.written = library.exportFn(handle, window, file.c_str(), win::utf8ToCp1251(params).c_str(), &result.counters);
        return result;
    }

    aixmtest::AixmLibrary library;
    AixmHandle handle = 0;
    fs::path folder;
};

TEST_F(AixmExportTest, PointsAreNavaidsWithTheirEquipmentAndDesignatedPoints) {
    // The value has two parts, type and name, separated by a comma. With both empty nothing is
    // filtered out.
    const ExportResult result = run(kHead + ",point=\",\"");
    ASSERT_EQ(result.written, 1);
    EXPECT_EQ(result.counters.Total, 12);
    EXPECT_EQ(result.counters.Exported, 12);
    EXPECT_EQ(result.counters.Errors, 0);
    EXPECT_EQ(result.counters.Percent, 100);
    const XmlFile file(path("out.xml"));
    ASSERT_NE(file.doc(), nullptr) << "not well-formed";
    const std::string vor = "//aixm:VORTimeSlice[aixm:designator='ZRV']";
    EXPECT_EQ(file.text(vor + "/aixm:frequency"), "113.7");
    EXPECT_EQ(file.text(vor + "/aixm:frequency/@uom"), "MHZ");
    // Latitude comes first and both are decimal degrees: 38°05' is 38 + 5/60 = 38.0833.
    EXPECT_EQ(file.text(vor + "/aixm:location/aixm:ElevatedPoint/gml:pos"), "55.8 38.083333333333336");
    EXPECT_EQ(file.text(vor + "/aixm:interpretation"), "BASELINE");
    EXPECT_EQ(file.text(vor + "/gml:validTime/gml:TimePeriod/gml:beginPosition"), "2026-12-19T00:00:00Z");
    // The navaid names its equipment by the equipment's own identifier.
    const std::string zrvVor = file.text("//aixm:VOR[aixm:timeSlice/*/aixm:designator='ZRV']/gml:identifier");
    EXPECT_EQ(file.text("//aixm:NavaidTimeSlice[aixm:designator='ZRV']/aixm:navaidEquipment/aixm:NavaidComponent/"
                        "aixm:theNavaidEquipment/@xlink:href"),
              "urn:uuid:" + zrvVor);
    // The identifier of the navaid is the uid stored in the database, not one made up during the
    // export.
    EXPECT_EQ(file.text("//aixm:Navaid[aixm:timeSlice/*/aixm:designator='ZRV']/gml:identifier"),
              sql("SELECT G.uid FROM \"$global\" G JOIN vor V ON V.id = G.id WHERE V.code_id = 'ZRV'"));
    EXPECT_EQ(file.text("//aixm:NavaidTimeSlice[aixm:designator='VRH']/aixm:type"), "VORTAC");
    // A VORTAC is one navaid with two pieces of equipment, each linked by a component of its own.
    EXPECT_EQ(file.count("//aixm:NavaidTimeSlice[aixm:designator='VRH']/aixm:navaidEquipment"), 2u);
    EXPECT_EQ(file.text("//aixm:DesignatedPointTimeSlice[aixm:designator='DELTO']/aixm:type"), "ADHP");
    EXPECT_EQ(file.text("//aixm:DMETimeSlice[aixm:designator='LSN']/aixm:channel"), "45X");
}

TEST_F(AixmExportTest, GmlIdsCountFromTheIndexAndIdentifiersRepeat) {
    ASSERT_EQ(run("head=\"route,UX,aixm,500,20261219\",point=\",\"", "a.xml").written, 1);
    // The same request goes to a second file, so that both results are there to be compared.
    ASSERT_EQ(run("head=\"route,UX,aixm,500,20261219\",point=\",\"", "b.xml").written, 1);
    const XmlFile a(path("a.xml")), b(path("b.xml"));
    const std::vector<std::string> ids = a.texts("//@gml:id");
    ASSERT_FALSE(ids.empty());
    // In document order the ids run on from the index in the head without a gap: ID_500, ID_501
    // and so on. Being consecutive, they are also unique within the file.
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], "ID_" + std::to_string(500 + i));
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    const std::vector<std::string> identifiers = a.texts("//gml:identifier");
    EXPECT_EQ(std::set<std::string>(identifiers.begin(), identifiers.end()).size(), identifiers.size());
    // Identifiers must not change between exports, because files refer to each other's objects by
    // them. The gml:ids are merely numbers within one file.
    EXPECT_EQ(identifiers, b.texts("//gml:identifier"));
    EXPECT_EQ(a.text("//gml:identifier/@codeSpace"), "urn:uuid:");
}

// Many objects are written in pieces side by side: the file reads as one message whose ids run on.
TEST_F(AixmExportTest, ManyPointsMakeOneMessage) {
    // Adds 1000 designated points whose validity period contains the export date, since the filter
    // on the date would drop them otherwise.
    exec("INSERT INTO significant_point (border, point_type, txt_name, geo_lat, geo_long, data_wef, data_til) "
         "SELECT 1, 8, 'P' || g, 550000 + g, 380000, DATE '2020-01-01', DATE '2099-12-31' FROM generate_series(1, 1000) g");
    ProgressWindow window(1);
    const ExportResult result = run("head=\"route,UX,aixm,1,20261219\",point=\",\"", "out.xml", window.handle());
    ASSERT_EQ(result.written, 1);
    EXPECT_EQ(result.counters.Exported, 1012);
    // There are 1012 objects but only 100 messages, because a message is sent when the percentage
    // changes and not for each object.
    EXPECT_EQ(window.messages, 100);
    const XmlFile file(path("out.xml"));
    ASSERT_NE(file.doc(), nullptr);
    // The demo data has 4 designated points, and 1000 were added above.
    EXPECT_EQ(file.count("//aixm:DesignatedPoint"), 1004u);
    const std::vector<std::string> ids = file.texts("//@gml:id");
    // Stops at the first wrong id. One break in the numbering would otherwise report thousands of
    // failures.
    for (std::size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], "ID_" + std::to_string(1 + i));
    EXPECT_EQ(file.text("//aixm:DesignatedPointTimeSlice[aixm:name='P1000']/aixm:location/aixm:Point/gml:pos"),
              "55.166666666666664 38");   // 55°10'00"
}

TEST_F(AixmExportTest, PointFiltersSelectByTypeNameRegionAndDate) {
    struct Case { const char* name; std::string params; int total; };
    // The first two cases filter by type, the next two by a part of the name or the code, and the
    // last two by the region and date in the head. A filter that finds nothing is no error: the
    // export still returns 1 and writes a well-formed file.
    const Case cases[] = {
        {"VOR only", kHead + ",point=\"VOR,\"", 1},
        {"designated points", kHead + ",point=\"DESIGN,\"", 4},
        {"name part", kHead + ",point=\",ЗОРЕВСК\"", 2},
        {"code", kHead + ",point=\",LSN\"", 1},
        {"another region", "head=\"route,UY,aixm,1,20261219\",point=\",\"", 0},
        {"before the points", "head=\"route,ALL,aixm,1,20191231\",point=\",\"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportResult result = run(c.params);
        EXPECT_EQ(result.written, 1);
        EXPECT_EQ(result.counters.Total, c.total);
        EXPECT_NE(XmlFile(path("out.xml")).doc(), nullptr);
    }
}

TEST_F(AixmExportTest, RouteHasItsSegmentsBetweenItsPoints) {
    // The item has three parts: whether to include the points (Y or N), the designator of the
    // route and the band of levels.
    const ExportResult result = run(kHead + ",route=\"Y,R11,M0150-M0810\"");
    ASSERT_EQ(result.written, 1);
    EXPECT_EQ(result.counters.Total, 8);   // four points, the route, three segments
    EXPECT_EQ(result.counters.Exported, 8);
    const XmlFile file(path("out.xml"));
    ASSERT_NE(file.doc(), nullptr);
    EXPECT_EQ(file.text("//aixm:RouteTimeSlice/aixm:name"), "R11");
    // The designator is split for AIXM: R11 gives the letter R and the number 11.
    EXPECT_EQ(file.text("//aixm:RouteTimeSlice/aixm:designatorSecondLetter"), "R");
    EXPECT_EQ(file.text("//aixm:RouteTimeSlice/aixm:designatorNumber"), "11");
    const std::string route = file.text("//aixm:Route/gml:identifier");
    EXPECT_EQ(file.count("//aixm:RouteSegmentTimeSlice[aixm:routeFormed/@xlink:href='urn:uuid:" + route + "']"), 3u);
    const std::string almos = file.text("//aixm:DesignatedPoint[aixm:timeSlice/*/aixm:designator='ALMOS']/gml:identifier");
    const std::string zrv = file.text("//aixm:Navaid[aixm:timeSlice/*/aixm:designator='ZRV']/gml:identifier");
    // Picks the segment by the point where it starts. The double slash is needed because the
    // reference lies deeper, in an element that depends on the kind of point: ALMOS is a
    // designated point, while the end of the segment, ZRV, is a navaid.
    const std::string first = "//aixm:RouteSegmentTimeSlice[aixm:start//@xlink:href='urn:uuid:" + almos + "']";
    EXPECT_EQ(file.text(first + "/aixm:end/aixm:EnRouteSegmentPoint/aixm:pointChoice_navaidSystem/@xlink:href"),
              "urn:uuid:" + zrv);
    EXPECT_EQ(file.text(first + "/aixm:upperLimit"), "410");
    EXPECT_EQ(file.text(first + "/aixm:upperLimit/@uom"), "FL");
    EXPECT_EQ(file.text(first + "/aixm:lowerLimitReference"), "MSL");
    EXPECT_EQ(file.text(first + "/aixm:length/@uom"), "KM");
}

TEST_F(AixmExportTest, RouteFiltersAndPointChoice) {
    struct Case { const char* name; const char* item; int total; std::size_t points; };
    // With N the total is 4, the route and its three segments. When no segment fits the band or
    // the designator, the points are left out as well, so the total is 0 and not 4.
    const Case cases[] = {
        {"without points", "route=\"N,R11,\"", 4, 0},
        {"band below the route", "route=\"Y,,GND-M0090\"", 0, 0},
        {"band above the route", "route=\"Y,,M2240-UNL\"", 0, 0},
        {"other designator", "route=\"Y,UL,\"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportResult result = run(kHead + "," + c.item);
        ASSERT_EQ(result.written, 1);
        EXPECT_EQ(result.counters.Total, c.total);
        const XmlFile file(path("out.xml"));
        EXPECT_EQ(file.count("//aixm:DesignatedPoint") + file.count("//aixm:Navaid"), c.points);
    }
}

TEST_F(AixmExportTest, AirspacesKeepArcsBorderPartsCirclesAndCorridors) {
    const ExportResult result = run(kHead + ",space=\",,\"");
    ASSERT_EQ(result.written, 1);
    EXPECT_EQ(result.counters.Total, 3);
    EXPECT_EQ(result.counters.Exported, 3);
    const XmlFile file(path("out.xml"));
    ASSERT_NE(file.doc(), nullptr);
    const std::string fir = "//aixm:AirspaceTimeSlice[aixm:designator='UXXX']";
    EXPECT_EQ(file.text(fir + "/aixm:type"), "FIR");
    const std::string volume = fir + "/aixm:geometryComponent/aixm:AirspaceGeometryComponent/aixm:theAirspaceVolume/"
                                     "aixm:AirspaceVolume";
    EXPECT_EQ(file.text(volume + "/aixm:upperLimit"), "UNL");
    EXPECT_EQ(file.text(volume + "/aixm:lowerLimit"), "GND");
    const std::string segments = volume + "/aixm:horizontalProjection/aixm:Surface//gml:Curve/gml:segments";
    // The ring of the region is kept as four separate pieces, an arc and a border part among them,
    // and not flattened into one line of points.
    EXPECT_EQ(file.count(segments + "/*"), 4u);
    EXPECT_EQ(file.text(segments + "/gml:ArcByCenterPoint/gml:pos"), "56.5 40");
    EXPECT_EQ(file.text(segments + "/gml:ArcByCenterPoint/gml:radius"), "55");
    EXPECT_EQ(file.text(segments + "/gml:ArcByCenterPoint/gml:radius/@uom"), "KM");
    // Clockwise from north (0°) round to the south-south-east of the centre.
    const double start = std::stod(file.text(segments + "/gml:ArcByCenterPoint/gml:startAngle"));
    const double end = std::stod(file.text(segments + "/gml:ArcByCenterPoint/gml:endAngle"));
    EXPECT_NEAR(start, 0, 1e-6);
    EXPECT_GT(end, 90);
    EXPECT_LT(end, 180);
    // The state-border part runs from the FNT vertex along Zorevia's border to the next vertex.
    EXPECT_EQ(file.text(segments + "/gml:LineStringSegment/gml:posList"), "55.5 40.5 54.5 38 55 36");
    // A circular zone is written as a centre and a radius. 55°50' is 55.8333 in decimal degrees.
    const std::string ctr = "//aixm:AirspaceTimeSlice[aixm:designator='UXAA']//aixm:horizontalProjection//"
                            "gml:CircleByCenterPoint";
    EXPECT_EQ(file.text(ctr + "/gml:pos"), "55.833333333333336 38");
    EXPECT_EQ(file.text(ctr + "/gml:radius"), "30");
    // A corridor is described by its centre line and its width, not by an outline.
    const std::string corridor = "//aixm:AirspaceTimeSlice[aixm:designator='UXR1']//aixm:AirspaceVolume";
    EXPECT_EQ(file.text(corridor + "/aixm:width"), "10");
    EXPECT_EQ(file.count(corridor + "/aixm:centreline/aixm:Curve"), 1u);
}

TEST_F(AixmExportTest, AirspaceFiltersByTypeNameAndBand) {
    struct Case { const char* item; int total; };
    // The three parts are type, name and band. The CTR is found without a band but not between
    // M0810 and M2240, so the filters must all match together.
    const Case cases[] = {{"space=\"CTR,,\"", 1}, {"space=\",ПОЛИГОН,\"", 1}, {"space=\"R,,GND-M0150\"", 1},
                          {"space=\"CTR,,M0810-M2240\"", 0}, {"space=\"TSA,,\"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(run(kHead + "," + c.item).counters.Total, c.total);
    }
}

TEST_F(AixmExportTest, AnAnswerOfZeroStopsWithACompleteFile) {
    ProgressWindow window(0);
    const ExportResult result = run(kHead + ",point=\",\"", "out.xml", window.handle());
    ASSERT_EQ(result.written, 1);
    // The export stops at the first answer of 0 and does not ask again.
    EXPECT_EQ(window.messages, 1);
    EXPECT_EQ(result.counters.Total, 12);
    EXPECT_LT(result.counters.Exported, result.counters.Total);
    const XmlFile file(path("out.xml"));
    ASSERT_NE(file.doc(), nullptr);
    // The members of the message are counted against the features a point export can write. Equal
    // numbers show that the file holds only whole features, however many were finished before the
    // stop.
    EXPECT_EQ(file.count("/message:AIXMBasicMessage/message:hasMember/*"),
              file.count("//aixm:DesignatedPoint") + file.count("//aixm:Navaid") + file.count("//aixm:VOR") +
                  file.count("//aixm:NDB") + file.count("//aixm:DME") + file.count("//aixm:TACAN") +
                  file.count("//aixm:MarkerBeacon"));
}

TEST_F(AixmExportTest, ProgressGoesOnWhileTheAnswerIsOne) {
    ProgressWindow window(1);
    const ExportResult result = run(kHead + ",point=\",\"", "out.xml", window.handle());
    EXPECT_EQ(result.counters.Exported, 12);
    // With 12 points each one adds more than 8 percent, so there are as many messages as points.
    // In the test with 1012 objects many of them share a percentage.
    EXPECT_EQ(window.messages, 12);   // each point moves the percentage
}

TEST_F(AixmExportTest, FailuresWriteNoFile) {
    struct Case { const char* name; std::string params; };
    // Each request is rejected as a whole. The checks are strict: an index with a trailing letter,
    // a date of four digits and band limits of two digits are refused, not read as far as
    // possible.
    const Case cases[] = {
        {"no head", "point=\",\""},
        {"unquoted value", kHead + ",point=VOR"},
        {"GML index no number", "head=\"route,ALL,aixm,1x,20261219\",point=\",\""},
        {"no date", "head=\"route,ALL,aixm,1,2026\",point=\",\""},
        {"unknown point type", kHead + ",point=\"LOC,\""},
        {"bad band", kHead + ",route=\"Y,,M15-M81\""},
        {"feature of another kind", kHead + ",unknown=\"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportResult result = run(c.params);
        EXPECT_EQ(result.written, 0);
        EXPECT_EQ(result.counters.Errors, 1);
        EXPECT_FALSE(fs::exists(path("out.xml")));
        // The export must not leave its partial file behind either.
        EXPECT_FALSE(fs::exists(path("out.xml.part")));
    }
    TAixmCounters counters{};
    const std::u16string file = win::utf8ToUtf16(path("out.xml"));
    // A handle the library did not give out. kHead is passed without conversion, which is possible
    // because it is plain ASCII and reads the same in UTF-8 and in code page 1251.
    EXPECT_EQ(library.exportFn(handle + 1, nullptr, file.c_str(), kHead.c_str(), &counters), 0);
    EXPECT_FALSE(fs::exists(path("out.xml")));
}

TEST_F(AixmExportTest, ARefusedConnectionGivesNoHandle) {
    // A failed connection answers 0, the value that SetUp and TearDown take to mean no connection.
    EXPECT_EQ(library.connectFn(std::getenv("PGHOST"), "no_such_database", 5432, "nobody", "x"), 0);
}

TEST_F(AixmExportTest, AerodromeHasItsReferencePointElevationAndCodes) {
    const ExportResult result = run(kHead + ",airport=\"all\"");
    ASSERT_EQ(result.written, 1);
    EXPECT_EQ(result.counters.Total, 2);
    EXPECT_EQ(result.counters.Exported, 2);
    const XmlFile file(path("out.xml"));
    ASSERT_NE(file.doc(), nullptr);
    const std::string uxaa = "//aixm:AirportHeliportTimeSlice[aixm:locationIndicatorICAO='UXAA']";
    EXPECT_EQ(file.text(uxaa + "/aixm:name"), "Зоревск");
    EXPECT_EQ(file.text(uxaa + "/aixm:designatorIATA"), "ZRV");
    EXPECT_EQ(file.text(uxaa + "/aixm:type"), "AD");
    EXPECT_EQ(file.text(uxaa + "/aixm:controlType"), "CIVIL");
    EXPECT_EQ(file.text(uxaa + "/aixm:fieldElevation"), "150");
    EXPECT_EQ(file.text(uxaa + "/aixm:fieldElevation/@uom"), "M");
    EXPECT_EQ(file.text(uxaa + "/aixm:transitionAltitude"), "1800");
    EXPECT_EQ(file.text(uxaa + "/aixm:servedCity/aixm:City/aixm:name"), "Зоревск");
    EXPECT_EQ(file.text(uxaa + "/aixm:ARP/aixm:ElevatedPoint/gml:pos"), "55.833333333333336 38");
    // The elevation is written twice, as the field elevation and as that of the reference point,
    // and both must agree.
    EXPECT_EQ(file.text(uxaa + "/aixm:ARP/aixm:ElevatedPoint/aixm:elevation"), "150");
}

TEST_F(AixmExportTest, AerodromeFilterTakesABeginningOfTheNameOrCode) {
    struct Case { const char* value; int total; };
    // C- searches the code and N- the name, from the beginning only: "ОРЕ" lies inside "Зоревск"
    // and finds nothing. "ЗОР" does find it, so the case of the letters does not matter.
    for (const Case c : {Case{"C-UXA", 2}, Case{"C-UXAB", 1}, Case{"C-XX", 0}, Case{"N-ЗОР", 1}, Case{"N-ОРЕ", 0}}) {
        SCOPED_TRACE(c.value);
        const ExportResult result = run(kHead + ",airport=\"" + c.value + "\"");
        ASSERT_EQ(result.written, 1);
        EXPECT_EQ(result.counters.Total, c.total);
    }
    // An unknown prefix is a faulty request and writes no file, unlike a filter that matches
    // nothing.
    EXPECT_EQ(run(kHead + ",airport=\"X-UXAA\"").written, 0);
}

TEST_F(AixmExportTest, ObstacleHasTheStateOfTheDateWithItsHeightAndPosition) {
    const ExportResult result = run(kHead + ",obstacle=\",\"");
    ASSERT_EQ(result.written, 1);
    EXPECT_EQ(result.counters.Total, 1);
    const XmlFile file(path("out.xml"));
    ASSERT_NE(file.doc(), nullptr);
    const std::string mast = "//aixm:VerticalStructureTimeSlice[aixm:name='Мачта связи']";
    EXPECT_EQ(file.text(mast + "/aixm:lighted"), "YES");
    EXPECT_EQ(file.text(mast + "/aixm:group"), "NO");
    const std::string part = mast + "/aixm:part/aixm:VerticalStructurePart";
    EXPECT_EQ(file.text(part + "/aixm:verticalExtent"), "120");
    EXPECT_EQ(file.text(part + "/aixm:verticalExtent/@uom"), "M");
    EXPECT_EQ(file.text(part + "/aixm:constructionStatus"), "COMPLETED");
    EXPECT_EQ(file.text(part + "/aixm:markingFirstColour"), "RED");
    EXPECT_EQ(file.text(part + "/aixm:horizontalProjection_location/aixm:ElevatedPoint/aixm:elevation"), "290");
    struct Case { std::string params; int total; };
    // The value holds a minimum height and a part of the name. The mast is 120 m high, so 100 lets
    // it through and 150 does not. The last case asks for a date at which the obstacle has no
    // state yet.
    for (const Case& c : {Case{kHead + ",obstacle=\"100,МАЧ\"", 1}, Case{kHead + ",obstacle=\"150,\"", 0},
                          Case{kHead + ",obstacle=\",ТРУБ\"", 0},
                          Case{"head=\"route,ALL,aixm,10000,20150531\",obstacle=\",\"", 0}}) {
        SCOPED_TRACE(c.params);
        const ExportResult filtered = run(c.params);
        ASSERT_EQ(filtered.written, 1);
        EXPECT_EQ(filtered.counters.Total, c.total);
    }
    EXPECT_EQ(run(kHead + ",obstacle=\"high,\"").written, 0);
}

// In this form of the head the ICAO code of an aerodrome takes the place of the region. It goes
// with the feature item, which lists the kinds of objects wanted.
const std::string kUxaa = "head=\"airport,UXAA,aixm,10000,20261219\"";

TEST_F(AixmExportTest, InfrastructureHasTheRunwayItsDirectionsAndTheIls) {
    const ExportResult result = run(kUxaa + ",feature=\"rwy,protect,twy,apron,stand,ils,mls,unit,orgauth\"");
    ASSERT_EQ(result.written, 1);
    EXPECT_EQ(result.counters.Errors, 0);
    const XmlFile file(path("out.xml"));
    ASSERT_NE(file.doc(), nullptr);
    // The aerodrome itself is exported to another file to learn its identifier, and out.xml is not
    // overwritten. The runway must refer to that same identifier, so the links hold across
    // separately exported files.
    const std::string airport = "urn:uuid:" + [&] {
        run(kHead + ",airport=\"C-UXAA\"", "airport.xml");
        return XmlFile(path("airport.xml")).text("//aixm:AirportHeliport/gml:identifier");
    }();
    const std::string runway = "//aixm:RunwayTimeSlice[aixm:designator='09/27']";
    EXPECT_EQ(file.text(runway + "/aixm:nominalLength"), "2800");
    EXPECT_EQ(file.text(runway + "/aixm:associatedAirportHeliport/@xlink:href"), airport);
    const std::string runwayId = file.text("//aixm:Runway[aixm:timeSlice/*/aixm:designator='09/27']/gml:identifier");
    // One runway has two directions, 09 and 27, both linked to it by its identifier.
    EXPECT_EQ(file.count("//aixm:RunwayDirectionTimeSlice[aixm:usedRunway/@xlink:href='urn:uuid:" + runwayId + "']"), 2u);
    const std::string d09 = file.text("//aixm:RunwayDirection[aixm:timeSlice/*/aixm:designator='09']/gml:identifier");
    EXPECT_EQ(file.text("//aixm:RunwayDirectionTimeSlice[aixm:designator='09']/aixm:magneticBearing"), "79.2");
    EXPECT_EQ(file.count("//aixm:RunwayCentrelinePointTimeSlice"), 3u);
    // The centreline point refers to the direction, not to the runway, although the element is
    // called onRunway. Of the three points in the file this selects the one of direction 09.
    const std::string threshold = "//aixm:RunwayCentrelinePointTimeSlice[aixm:onRunway/@xlink:href='urn:uuid:" + d09 + "']";
    EXPECT_EQ(file.text(threshold + "/aixm:role"), "THR");
    EXPECT_EQ(file.text(threshold + "/aixm:designator"), "THR 09");

    const std::string llz = "//aixm:LocalizerTimeSlice[aixm:designator='IZR']";
    EXPECT_EQ(file.text(llz + "/aixm:frequency"), "109.9");
    EXPECT_EQ(file.text(llz + "/aixm:frequency/@uom"), "MHZ");
    EXPECT_EQ(file.text("//aixm:GlidepathTimeSlice/aixm:slope"), "3");
    const std::string ils = "//aixm:NavaidTimeSlice[aixm:type='ILS']";
    EXPECT_EQ(file.text(ils + "/aixm:designator"), "IZR");
    // The ILS is a navaid made up of the localizer and the glide path, and it takes its designator
    // from the localizer.
    EXPECT_EQ(file.count(ils + "/aixm:navaidEquipment"), 2u);
    EXPECT_EQ(file.text(ils + "/aixm:runwayDirection/@xlink:href"), "urn:uuid:" + d09);

    EXPECT_EQ(file.text("//aixm:TaxiwayTimeSlice/aixm:designator"), "A");
    const std::string apron = file.text("//aixm:Apron[aixm:timeSlice/*/aixm:name='Перрон 1']/gml:identifier");
    // Both stands refer to the apron by its identifier.
    EXPECT_EQ(file.count("//aixm:AircraftStandTimeSlice[aixm:apronLocation/@xlink:href='urn:uuid:" + apron + "']"), 2u);
    EXPECT_EQ(file.text("//aixm:UnitTimeSlice[aixm:name='Метеослужба']/aixm:type"), "MET");
    EXPECT_GE(file.count("//aixm:OrganisationAuthorityTimeSlice"), 1u);
}

TEST_F(AixmExportTest, LightsAreTheSystemsOfTheirPlacesAndTheBeacon) {
    const ExportResult result = run(kUxaa + ",feature=\"light,aerolight\"");
    ASSERT_EQ(result.written, 1);
    // The three are one runway light system, one approach system and the aerodrome beacon, checked
    // below one by one.
    EXPECT_EQ(result.counters.Total, 3);
    const XmlFile file(path("out.xml"));
    ASSERT_NE(file.doc(), nullptr);
    EXPECT_EQ(file.text("//aixm:RunwayDirectionLightSystemTimeSlice/aixm:position"), "EDGE");
    EXPECT_EQ(file.text("//aixm:ApproachLightingSystemTimeSlice/aixm:length"), "900");
    EXPECT_EQ(file.text("//aixm:AeronauticalGroundLightTimeSlice[aixm:name='Аэродромный маяк']/aixm:type"), "ABN");
}

TEST_F(AixmExportTest, InfrastructureNeedsAKnownAerodromeAndKnownNames) {
    // One unknown name rejects the whole request, even though rwy alone would be exported.
    EXPECT_EQ(run(kUxaa + ",feature=\"rwy,roads\"").written, 0);
    EXPECT_EQ(run("head=\"airport,ZZZZ,aixm,10000,20261219\",feature=\"rwy\"").written, 0);
    EXPECT_FALSE(fs::exists(path("out.xml")));
}

// Validation against the official AIXM 5.1.1 schema, when the build is given its folder
// (-DAIXM_SCHEMA_DIR=... holding message/AIXM_BasicMessage.xsd).
TEST_F(AixmExportTest, FilesAreValidAgainstTheSchema) {
#ifndef AIXM_SCHEMA_DIR
    // Without the schema folder the test is reported as skipped, not as passed, and the code in
    // the other branch is not compiled.
    GTEST_SKIP() << "no AIXM 5.1.1 schema given to the build";
#else
    const aixmtest::AixmSchema schema(AIXM_SCHEMA_DIR);
    ASSERT_TRUE(schema.loaded());
    // One request for each kind of item, with the feature list as long as possible, so that as
    // many kinds of features as possible meet the schema.
    for (const std::string& params :
         {kHead + ",point=\",\"", kHead + ",route=\"Y,,\"", kHead + ",space=\",,\"", kHead + ",airport=\"all\"",
          kHead + ",obstacle=\",\"", kUxaa + ",feature=\"rwy,protect,twy,apron,stand,ils,mls,unit,orgauth,light,aerolight\""}) {
        SCOPED_TRACE(params);
        // Each export replaces out.xml, so the file has to be validated before the next request
        // runs.
        ASSERT_EQ(run(params).written, 1);
        EXPECT_EQ(schema.validate(XmlFile(path("out.xml"))), 0);
    }
#endif
}

} // namespace
