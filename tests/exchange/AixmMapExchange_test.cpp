// The AIXM exchange of the map document without a database, through the library's entry points as
// the dispatcher calls them and the scripted file dialogs: a map's points, navaids and aerodrome
// written and read back onto a fresh chart, the file read by XPath, and the refusals.
#include "AixmLibrary.h"
#include "Codec.h"
#include "ScriptedSeam.h"
#include "TestMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

using MapFunctionFn = int (*)(HMAP, const TTaskParams*);

// Designated points and navaids share kPoint and differ only in semantic 200. Aerodromes have
// their own code and keep their type in semantic 500.
constexpr long kPoint = 2000100, kAerodrome = 5000100;
constexpr double kRadPerDeg = std::numbers::pi / 180;

// An object as the round trip must keep it: code, the attributes the outputs write, position.
struct MapObjectValues {
    long code = 0;
    std::string type, ident, name, icao, iata, frequency, channel, elevation, magVar;
    double latRad = 0, lonRad = 0;

    // A tuple of references into this object, so it must not outlive it. The code comes first,
    // which sorts aerodromes after points; icao and name only break ties between equal idents.
    auto key() const { return std::tie(code, ident, icao, name); }
};

struct Semantic {
    long code;
    const char* value;
};

// Loads the library anew for each test and calls its entry points directly. Maps made through
// newMap and foreignMap are collected in mMaps and closed in TearDown, so tests don't close them.
// File dialogs and message boxes go to mSeam, which supplies the answers and records what was
// shown.
class AixmMapExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        mModule = win::LoadLibrary(std::string(QORVELL_HOST_DIR) + "gevxchg.dll");
        ASSERT_NE(mModule, nullptr) << win::LastLibraryError();
        mSave = reinterpret_cast<MapFunctionFn>(win::GetProcAddress(mModule, "SaveToAIXM"));
        mImport = reinterpret_cast<MapFunctionFn>(win::GetProcAddress(mModule, "CallMapFunctionEx"));
        ASSERT_TRUE(mSave && mImport);
    }
    // Runs before the fixture's members are destroyed, so the maps are closed while the scratch
    // folder and the library are still there.
    void TearDown() override {
        for (HMAP map : mMaps) mapCloseMap(map);
        win::FreeLibrary(mModule);
    }

    HMAP newMap(const std::string& name) {
        HMAP map = gevtest::createMap(mFolder.file(name));
        if (map) mMaps.push_back(map);
        return map;
    }
    // A map on a copy of the program's classifier under a name of its own.
    HMAP foreignMap() {
        // The copy differs from the program's classifier in its name alone. Object and semantic
        // codes stay the same, so a refusal of this map can't come from an unknown code.
        const fs::path rsc = mFolder.file("topo.rsc");
        std::ifstream in(gevtest::qorRsc());
        std::ofstream out(rsc);
        // rfind with position 0 matches only at the start of the line, so a NAME later in a line
        // is left alone. The whole matching line is replaced, not just its value.
        for (std::string line; std::getline(in, line);) out << (line.rfind("NAME\t", 0) == 0 ? "NAME\tTopography" : line) << '\n';
        // Closed by hand because mapCreateMapPro opens the file by name below, and text still in
        // the stream's buffer would be missing from it.
        out.close();
        MAPREGISTEREX reg{};
        mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
        const std::u16string name = win::utf8ToUtf16(mFolder.file("topo.sit").string());
        const std::u16string rscName = win::utf8ToUtf16(rsc.string());
        HMAP map = mapCreateMapPro(name.c_str(), rscName.c_str(), &reg, nullptr, nullptr, u"Topography", 0, 0);
        if (map) mMaps.push_back(map);
        return map;
    }

    // Takes degrees and hands the map radians. The object is registered under its code first, then
    // gets its one point and its semantics, and reaches the map only with the commit.
    static void addObject(HMAP map, long code, double latDeg, double lonDeg, std::initializer_list<Semantic> semantics) {
        HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
        mapRegisterObject(obj, code, kLocalPoint);
        mapAppendPointGeoWGS84(obj, latDeg * kRadPerDeg, lonDeg * kRadPerDeg, 0);
        for (const Semantic& s : semantics) {
            const std::string value = gevtest::cp1251(s.value);
            // The size counts the closing zero. In code page 1251 a Cyrillic letter is one byte,
            // so "Берин" passes 6, where its UTF-8 form would have needed 11.
            mapAppendSemantic(obj, s.code, value.c_str(), long(value.size()) + 1);
        }
        // A non-fatal check, so the object is still freed when the commit fails.
        EXPECT_GT(mapCommitObject(obj), 0) << gevtest::lastError();
        mapFreeObject(obj);
    }
    // A designated point, a VOR/DME, an NDB and an aerodrome, as the outputs write them.
    static void addChartObjects(HMAP map) {
        // Semantic 200 decides what the export makes of a kPoint object: here 8 ends as a
        // designated point, 17 as a VOR/DME and 2 as an NDB.
        addObject(map, kPoint, 55.75, 37.5, {{200, "8"}, {11, "BERIN"}, {9, "Берин"}});
        addObject(map, kPoint, 55.8125, 37.25,
                  {{200, "17"}, {11, "ZRV"}, {9, "Зоревск"}, {35, "113.5"}, {203, "82X"}, {4, "150"}, {23, "11.5°"}});
        addObject(map, kPoint, 55.6, 37.9, {{200, "2"}, {11, "ZR"}, {9, "Зорево"}, {35, "385"}, {4, "171"}});
        // Semantic 11 holds the Cyrillic "ЗРВ" and 13 the Latin "ZRV", so a mix-up of the national
        // and IATA designators shows in the comparisons.
        addObject(map, kAerodrome, 55.9, 37.1,
                  {{500, "0"}, {9, "Зоревск"}, {10, "UXAA"}, {11, "ЗРВ"}, {13, "ZRV"}, {4, "170"}, {23, "11°"}});
    }

    // Reads the map's objects into plain values, reusing one object handle for the whole walk. The
    // result is sorted, so two maps can be compared index by index even if their objects are
    // stored in a different order.
    static std::vector<MapObjectValues> objectsOf(HMAP map) {
        std::vector<MapObjectValues> found;
        HSELECT select = mapCreateSiteSelectContext(map, map);
        HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
        // The first pass seeks from the start and later ones go on from the last hit. A result of
        // 0 or less ends the walk, so an empty map gives an empty vector.
        for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, map, obj, select, flag) > 0; flag = kSeekNext) {
            // The reference is good only until the next emplace_back, which may move the elements,
            // so it is taken afresh on each pass.
            MapObjectValues& v = found.emplace_back();
            v.code = mapObjectExcode(obj);
            const long typeCode = v.code == kPoint ? 200 : 500;
            // A semantic that is absent reads as "-", which keeps it apart from one that is
            // present but empty.
            const auto text = [obj](long code) { return mapSemanticNumber(obj, code) > 0 ? gevtest::semanticText(obj, code) : "-"; };
            v.type = text(typeCode);
            v.ident = text(11);
            v.name = text(9);
            v.icao = text(10);
            v.iata = text(13);
            v.frequency = text(35);
            v.channel = text(203);
            v.elevation = text(4);
            v.magVar = text(23);
            mapGetGeoPointWGS84(obj, &v.latRad, &v.lonRad, 1, 0);
        }
        mapFreeObject(obj);
        mapDeleteSelectContext(select);
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.key() < b.key(); });
        return found;
    }

    // The answer is queued before the call because the dialog opens inside it. A path stands for a
    // chosen file and nullopt for a cancelled dialog. The entry point's own result is passed on: 1
    // for done, 0 for cancelled or refused.
    int save(HMAP map, std::optional<std::string> answer) {
        mSeam.answerFileDialog(std::move(answer));
        return mSave(map, &mParams);
    }
    int import(HMAP map, std::optional<std::string> answer) {
        mSeam.answerFileDialog(std::move(answer));
        return mImport(map, &mParams);
    }
    std::string path(const std::string& name) const { return mFolder.file(name).string(); }
    // Directory iteration has no set order, so the names are sorted before tests compare them with
    // a list.
    std::vector<fs::path> files() const {
        std::vector<fs::path> all;
        for (const auto& entry : fs::directory_iterator(mFolder.file(""))) all.push_back(entry.path().filename());
        std::sort(all.begin(), all.end());
        return all;
    }

    gevtest::ScratchFolder mFolder;
    ui::ScriptedSeam mSeam;
    // Declared after mSeam, which it refers to, and therefore destroyed before it.
    ui::SeamOverride mOverride{mSeam};
    HMODULE mModule = nullptr;
    MapFunctionFn mSave = nullptr, mImport = nullptr;
    TTaskParams mParams{2, 0, "", "", QORVELL_HOST_DIR, "gevmap", nullptr, 0, 0};
    std::vector<HMAP> mMaps;
};

// Export and import are checked against each other, so a value lost or altered on either side
// shows as a difference between the two charts. The next test pins down the file itself.
TEST_F(AixmMapExchangeTest, SavedObjectsComeBackOntoAFreshChart) {
    HMAP chart = newMap("chart.sitx");
    ASSERT_NE(chart, nullptr);
    addChartObjects(chart);
    ASSERT_EQ(save(chart, path("chart.xml")), 1);
    EXPECT_TRUE(mSeam.boxes().empty());

    HMAP fresh = newMap("fresh.sitx");
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(import(fresh, path("chart.xml")), 1);
    EXPECT_TRUE(mSeam.boxes().empty());
    ASSERT_EQ(mSeam.fileDialogs().size(), 2u);
    EXPECT_EQ(mSeam.fileDialogs()[0].title, "Экспорт в AIXM 5.1");
    EXPECT_EQ(mSeam.fileDialogs()[1].title, "Импорт из AIXM 5.1");

    const std::vector<MapObjectValues> written = objectsOf(chart), read = objectsOf(fresh);
    // Fatal on purpose: the loop below indexes both vectors by the size of one.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(written[i].ident);
        const MapObjectValues &a = written[i], &b = read[i];
        EXPECT_EQ(std::tie(a.code, a.type, a.ident, a.name, a.icao, a.iata, a.frequency, a.channel, a.elevation, a.magVar),
                  std::tie(b.code, b.type, b.ident, b.name, b.icao, b.iata, b.frequency, b.channel, b.elevation, b.magVar));
        // 1e-12 radians is about 6 micrometres on the ground.
        EXPECT_NEAR(a.latRad, b.latRad, 1e-12);   // degrees are written with every digit they need
        EXPECT_NEAR(a.lonRad, b.lonRad, 1e-12);
    }
}

// "lat lon" in degrees; the map keeps its points in the plane, which costs a few digits.
void expectPosition(const std::string& pos, double latDeg, double lonDeg) {
    // Latitude is read first. An empty or non-numeric text fails the assertion, which leaves this
    // helper but not the calling test. The tolerance of 1e-9 degrees is about 0.1 mm on the
    // ground.
    SCOPED_TRACE(pos);
    std::istringstream in(pos);
    double lat = 0, lon = 0;
    ASSERT_TRUE(in >> lat >> lon);
    EXPECT_NEAR(lat, latDeg, 1e-9);
    EXPECT_NEAR(lon, lonDeg, 1e-9);
}

TEST_F(AixmMapExchangeTest, WrittenFileHoldsTheFeatures) {
    HMAP chart = newMap("chart.sitx");
    ASSERT_NE(chart, nullptr);
    addChartObjects(chart);
    addObject(chart, kPoint, 55.5, 37.75, {{200, "9"}, {11, "GATE9"}});   // a designated point on a route
    ASSERT_EQ(save(chart, path("chart.xml")), 1);
    EXPECT_EQ(files(), (std::vector<fs::path>{"chart.sitx", "chart.xml"}));   // no part file left

    const aixmtest::XmlFile xml(path("chart.xml"));
    ASSERT_NE(xml.doc(), nullptr);
    const std::string slice = "//aixm:timeSlice/*";
    EXPECT_EQ(xml.texts(slice + "/aixm:interpretation"), std::vector<std::string>(8, "BASELINE"));
    // Texts come in document order, so this also fixes the order of the points. GATE9 was added
    // last, after the navaids and the aerodrome.
    EXPECT_EQ(xml.texts("//aixm:DesignatedPointTimeSlice/aixm:designator"), (std::vector<std::string>{"BERIN", "GATE9"}));
    EXPECT_EQ(xml.text("//aixm:DesignatedPointTimeSlice/aixm:name"), "Берин");
    // text() takes the first match, which is BERIN here, as the list above shows.
    expectPosition(xml.text("//aixm:DesignatedPointTimeSlice/aixm:location/aixm:Point/gml:pos"), 55.75, 37.5);
    EXPECT_EQ(xml.texts("//aixm:NavaidTimeSlice/aixm:type"), (std::vector<std::string>{"VOR_DME", "NDB"}));
    expectPosition(xml.text("//aixm:NavaidTimeSlice[aixm:designator='ZRV']/aixm:location/aixm:ElevatedPoint/gml:pos"),
                   55.8125, 37.25);
    EXPECT_EQ(xml.text("//aixm:NavaidTimeSlice[aixm:designator='ZRV']//aixm:elevation[@uom='M']"), "150");
    // The VOR/DME refers to two pieces of equipment, its VOR and its DME, whose own slices are
    // checked next.
    EXPECT_EQ(xml.count("//aixm:NavaidTimeSlice[aixm:designator='ZRV']/aixm:navaidEquipment"), 2u);
    EXPECT_EQ(xml.text("//aixm:VORTimeSlice/aixm:frequency[@uom='MHZ']"), "113.5");
    // The map holds "11.5°"; the file carries the bare number, and the import has to put the
    // degree sign back for the round trip to match.
    EXPECT_EQ(xml.text("//aixm:VORTimeSlice/aixm:magneticVariation"), "11.5");
    EXPECT_EQ(xml.text("//aixm:DMETimeSlice/aixm:channel"), "82X");
    EXPECT_EQ(xml.text("//aixm:NDBTimeSlice/aixm:frequency[@uom='KHZ']"), "385");
    EXPECT_EQ(xml.text("//aixm:AirportHeliportTimeSlice/aixm:locationIndicatorICAO"), "UXAA");
    EXPECT_EQ(xml.text("//aixm:AirportHeliportTimeSlice/aixm:designator"), "ЗРВ");
    EXPECT_EQ(xml.text("//aixm:AirportHeliportTimeSlice/aixm:designatorIATA"), "ZRV");
    EXPECT_EQ(xml.text("//aixm:AirportHeliportTimeSlice/aixm:fieldElevation[@uom='M']"), "170");
    expectPosition(xml.text("//aixm:AirportHeliportTimeSlice/aixm:ARP/aixm:ElevatedPoint/gml:pos"), 55.9, 37.1);
}

TEST_F(AixmMapExchangeTest, CancelledDialogsChangeNothing) {
    HMAP chart = newMap("chart.sitx");
    ASSERT_NE(chart, nullptr);
    addChartObjects(chart);
    // Taken after the objects are added, so the comparison at the end covers only the two
    // cancelled calls.
    const long version = mapGetDataVersion(chart);
    EXPECT_EQ(save(chart, std::nullopt), 0);
    EXPECT_EQ(import(chart, std::nullopt), 0);
    EXPECT_EQ(mSeam.fileDialogs().size(), 2u);
    EXPECT_TRUE(mSeam.boxes().empty());
    EXPECT_EQ(files(), std::vector<fs::path>{"chart.sitx"});
    EXPECT_EQ(mapGetDataVersion(chart), version);
}

// A point, then a member that breaks: the file is refused whole.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Holds one good point, GOOD1, and leaves the message element open, so a case must add kTail to be
// well-formed. It uses the 5.1 namespaces, while the export is queried under 5.1.1. It's built
// from kDeclaration and must stay below it, since globals in one file are initialised in order.
const std::string kHead = kDeclaration +
    "<message:AIXMBasicMessage xmlns:message=\"http://www.aixm.aero/schema/5.1/message\" "
    "xmlns:aixm=\"http://www.aixm.aero/schema/5.1\" xmlns:gml=\"http://www.opengis.net/gml/3.2\" gml:id=\"M1\">"
    "<message:hasMember><aixm:DesignatedPoint gml:id=\"P1\"><aixm:timeSlice><aixm:DesignatedPointTimeSlice gml:id=\"T1\">"
    "<aixm:interpretation>BASELINE</aixm:interpretation><aixm:designator>GOOD1</aixm:designator>"
    "<aixm:location><aixm:Point gml:id=\"L1\"><gml:pos>55 37</gml:pos></aixm:Point></aixm:location>"
    "</aixm:DesignatedPointTimeSlice></aixm:timeSlice></aixm:DesignatedPoint></message:hasMember>";
// The position goes in unchecked, so a case can pass an empty or broken one. The id P2 is what the
// refusal message names.
std::string pointMember(const std::string& pos) {
    return std::string("<message:hasMember><aixm:DesignatedPoint gml:id=\"P2\"><aixm:timeSlice>"
                       "<aixm:DesignatedPointTimeSlice gml:id=\"T2\"><aixm:interpretation>BASELINE</aixm:interpretation>"
                       "<aixm:location><aixm:Point gml:id=\"L2\"><gml:pos>") +
           pos + "</gml:pos></aixm:Point></aixm:location></aixm:DesignatedPointTimeSlice></aixm:timeSlice>"
                 "</aixm:DesignatedPoint></message:hasMember>";
}
const std::string kTail = "</message:AIXMBasicMessage>";

// The message is only a part of the expected box text, since the test looks for it as a substring.
struct RefusedFile {
    const char* name;
    std::string content;
    const char* message;
};

TEST_F(AixmMapExchangeTest, RefusedFilesAddNothing) {
    // Cases built from kHead put the good point before the fault, so an import that added objects
    // as it read would leave GOOD1 behind. In the latitude case 95 is a proper number but exceeds
    // 90. The DTD case cuts the declaration off kHead and puts it back in front, because a DOCTYPE
    // may stand only between the declaration and the root element.
    const RefusedFile cases[] = {
        {"not XML", "point;55;37\n", "не является правильным файлом XML"},
        {"cut short", kHead + "<message:hasMember>", "не является правильным файлом XML"},
        {"another message", "<AIXMBasicMessage xmlns=\"urn:other\"/>", "не является сообщением AIXM 5.1"},
        {"a point without position", kHead + pointMember("") + kTail, "DesignatedPoint P2 - нет правильных координат"},
        {"a position that is no number", kHead + pointMember("55 east") + kTail, "нет правильных координат"},
        {"a latitude beyond the pole", kHead + pointMember("95 37") + kTail, "координаты вне диапазона"},
        {"entities of a DTD",
         kDeclaration + "<!DOCTYPE message:AIXMBasicMessage [<!ENTITY a \"aaaa\">]>" + kHead.substr(kDeclaration.size()) + kTail,
         "DTD"},
    };
    HMAP chart = newMap("chart.sitx");
    ASSERT_NE(chart, nullptr);
    addChartObjects(chart);
    const std::vector<MapObjectValues> before = objectsOf(chart);
    const long version = mapGetDataVersion(chart);
    for (const RefusedFile& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the boxes of the case before, so that exactly one box, at index 0, belongs to
        // this case.
        mSeam.clear();
        gevtest::writeBytes(mFolder.file("in.xml"), c.content);
        EXPECT_EQ(import(chart, path("in.xml")), 0);
        ASSERT_EQ(mSeam.boxes().size(), 1u);
        EXPECT_EQ(mSeam.boxes()[0].box.icon, ui::Icon::Error);
        EXPECT_EQ(mSeam.boxes()[0].box.caption, "AIXM 5.1");
        EXPECT_THAT(mSeam.boxes()[0].box.text, HasSubstr(c.message));
    }
    // The path names a file that was never written, which must give a message of its own and not
    // the one for broken XML.
    mSeam.clear();
    EXPECT_EQ(import(chart, path("none.xml")), 0);
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_THAT(mSeam.boxes()[0].box.text, HasSubstr("Не удалось открыть файл"));
    // Checked once for all eight imports, the seven cases and the absent file. The version would
    // also reveal an object added and then removed, which the count alone would miss.
    EXPECT_EQ(mapGetDataVersion(chart), version);
    EXPECT_EQ(objectsOf(chart).size(), before.size());
}

TEST_F(AixmMapExchangeTest, NothingToExchangeIsSaidBeforeAnyDialog) {
    HMAP empty = newMap("empty.sitx");
    HMAP topo = foreignMap();
    ASSERT_TRUE(empty && topo);
    // Type 8 is exported from a chart on the program's classifier, as BERIN shows, so only the
    // classifier can be the reason for the refusal.
    addObject(topo, kPoint, 55, 37, {{200, "8"}, {11, "TOPO1"}});
    EXPECT_EQ(save(empty, path("empty.xml")), 0);
    EXPECT_EQ(save(topo, path("topo.xml")), 0);   // its point is not of the program's classifier
    EXPECT_EQ(import(topo, path("empty.xml")), 0);
    // An answer was queued for each call, yet no dialog was opened: the map is checked before the
    // user is asked for a file.
    EXPECT_TRUE(mSeam.fileDialogs().empty());
    // One box per call in call order, so index 2 belongs to the import.
    ASSERT_EQ(mSeam.boxes().size(), 3u);
    EXPECT_THAT(mSeam.boxes()[0].box.text, HasSubstr("Экспорт в AIXM 5.1 невозможен"));
    EXPECT_THAT(mSeam.boxes()[2].box.text, HasSubstr("нет листа классификатора комплекса"));
    EXPECT_FALSE(fs::exists(mFolder.file("empty.xml")));
}

TEST_F(AixmMapExchangeTest, UnwritableFileIsABoxAndLeavesNothing) {
    HMAP chart = newMap("chart.sitx");
    ASSERT_NE(chart, nullptr);
    addChartObjects(chart);
    // The folder "missing" doesn't exist, so the failure comes only when the file is created,
    // after the dialog has been answered.
    EXPECT_EQ(save(chart, path("missing/chart.xml")), 0);
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_THAT(mSeam.boxes()[0].box.text, HasSubstr("Не удалось создать файл"));
    // Neither the folder nor a partly written file may be left beside the chart.
    EXPECT_EQ(files(), std::vector<fs::path>{"chart.sitx"});
}

TEST_F(AixmMapExchangeTest, EntryPointsRefuseWhatIsNoDocument) {
    HMAP chart = newMap("chart.sitx");
    ASSERT_NE(chart, nullptr);
    // The entry points are called directly, because save and import would queue an answer and pass
    // valid parameters. A null map or null parameters return 0 in silence, unlike the refusals
    // above, which show a box.
    EXPECT_EQ(mSave(nullptr, &mParams), 0);
    EXPECT_EQ(mImport(nullptr, &mParams), 0);
    EXPECT_EQ(mSave(chart, nullptr), 0);
    EXPECT_EQ(mImport(chart, nullptr), 0);
    EXPECT_TRUE(mSeam.fileDialogs().empty());
    EXPECT_TRUE(mSeam.boxes().empty());
}

} // namespace
