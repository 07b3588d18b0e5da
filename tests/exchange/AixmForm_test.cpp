// The AIXM export form: its parameter strings and file names as tables, and its runs over the demo
// database through the AIXM library: the result message, a stop by the operator, a refused
// connection and the two refusals of ShowModal.
#include "AixmLibrary.h"
#include "DemoDb.h"
#include "FormDriver.h"
#include "RecordingTask.h"
#include "TestMap.h"
#include "uAixmExport.h"
#include "uAixmExportLibrary.h"
#include "uAixmExportParams.h"
#include "uAixmExportRoutes.h"
#include "uAixmRouteRecords.h"
#include "uQveOutput.h"
#include "uQveReader.h"
#include "uTaskContext.h"

#include <QPushButton>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// The limits the band rows below turn into text: 1500, 8100 and 22400 come out as M0150, M0810 and
// M2240, the value divided by ten and padded to four digits. The 0 and the 50 appear in none of
// the expected bands, since the lowest band begins with the word GND.
constexpr TLevelLimits kLimits{0, 8100, 1500, 50, 22400};

// Compares whole strings, quotes and commas included, so a changed separator fails here. Typed
// text is trimmed and upper-cased, Cyrillic too, and a code is cut from its description: "UX :
// Зоревия" gives UX. Missing or unusable input falls back instead of failing: no region gives ALL,
// and an index with a letter O in it gives 10000.
TEST(AixmParams, ItemsOfThePages) {
    struct Case { const char* name; std::string got, wanted; };
    // The first argument of BuildAixmHead is the page, and it decides what the head names. Page 8
    // puts the aerodrome code there, while page 5 writes ALL although it is given both UX and
    // UXAA. An option switched off also outweighs its value: the obstacle row with false ignores
    // the "50" beside it.
    const Case cases[] = {
        {"route, lower band, UL, with points",
         BuildAixmHead(1, "UX : Зоревия", "", "10000", "20261219") + "," + AixmRouteItem(true, " UL ", AixmLevelBand(2, kLimits)),
         "head=\"route,UX,aixm,10000,20261219\",route=\"Y,UL,M0150-M0810\""},
        {"upper band", AixmLevelBand(1, kLimits), "M0810-M2240"},
        {"below the lower limit", AixmLevelBand(3, kLimits), "GND-M0150"},
        {"above the upper limit", AixmLevelBand(4, kLimits), "M2240-UNL"},
        {"every band", AixmLevelBand(0, kLimits), ""},
        {"world region", BuildAixmHead(0, "WR : Все регионы", "", "10000", "20261219"), "head=\"route,ALL,aixm,10000,20261219\""},
        {"no region", BuildAixmHead(2, "", "", "10000", "20261219"), "head=\"route,ALL,aixm,10000,20261219\""},
        {"GML index no number", BuildAixmHead(0, "UX", "", "1O000", "20261219"), "head=\"route,UX,aixm,10000,20261219\""},
        {"GML index given", BuildAixmHead(0, "UX", "", " 500 ", "20261219"), "head=\"route,UX,aixm,500,20261219\""},
        {"aerodrome page", BuildAixmHead(8, "UX", "UXAA ", "10000", "20261219"), "head=\"airport,UXAA,aixm,10000,20261219\""},
        {"procedure page", BuildAixmHead(5, "UX", "UXAA", "10000", "20261219"), "head=\"route,ALL,aixm,10000,20261219\""},
        {"VOR+DME named", AixmPointItem(7, " северный "), "point=\"VORDME,СЕВЕРНЫЙ\""},
        {"every point", AixmPointItem(0, ""), "point=\",\""},
        {"restricted zones", AixmSpaceItem(7, "полигон", ""), "space=\"R,ПОЛИГОН,\""},
        {"aerodrome by code", AixmAirportItem(false, "uxaa"), "airport=\"C-UXAA\""},
        {"every aerodrome", AixmAirportItem(true, " "), "airport=\"all\""},
        {"obstacles above 50 m", AixmObstacleItem(true, "50", "мачта"), "obstacle=\"50,МАЧТА\""},
        {"height no number", AixmObstacleItem(true, "x", ""), "obstacle=\"0,\""},
        {"obstacles of any height", AixmObstacleItem(false, "50", ""), "obstacle=\",\""},
        {"lights with beacons", AixmLightItem(true), "feature=\"light,aerolight\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT lets the loop go on after a failing row, and the trace above names the row, so
        // one run reports each wrong string.
        EXPECT_EQ(c.got, c.wanted);
    }
}

// AixmInfrastructureExports splits one choice into a list of files with their feature items. A
// kind that has its own file leaves the main item, and the main file comes last in the list.
TEST(AixmParams, InfrastructureFiles) {
    AixmInfrastructureChoice defaults;
    // The three values are: exported, in a file of its own, and that file's name. Here the four
    // kinds are exported and none is separate, so a single file has to result.
    defaults.ils = defaults.mls = defaults.units = defaults.organisations = {true, false, ""};
    const auto all = AixmInfrastructureExports(defaults, "/data/ad.xml");
    // Fatal, because the next lines index the list and would read past its end if it were empty.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].path, "/data/ad.xml");
    EXPECT_EQ(all[0].item, "feature=\"rwy,protect,twy,apron,stand,ils,mls,unit,orgauth\"");

    AixmInfrastructureChoice separate = defaults;
    // A separate file takes the folder and the extension of the main one: "ils" beside
    // /data/ad.aixm becomes /data/ils.aixm.
    separate.ils = {true, true, "ils"};
    separate.units = {true, true, "../../etc/units"};   // a name, never a way out of the folder
    separate.organisations = {true, true, " "};          // no name: stays in the main file
    separate.mls.exported = false;
    const auto files = AixmInfrastructureExports(separate, "/data/ad.aixm");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].path, "/data/ils.aixm");
    EXPECT_EQ(files[0].item, "feature=\"ils\"");
    EXPECT_EQ(files[1].path, "/data/units.aixm");
    EXPECT_EQ(files[1].item, "feature=\"unit\"");
    // What remains for the main file: ils and unit have moved to their own files, mls is not
    // exported at all, and orgauth has stayed because its name is blank.
    EXPECT_EQ(files[2].item, "feature=\"rwy,protect,twy,apron,stand,orgauth\"");

    AixmInfrastructureChoice noAids = defaults;
    // This switch outweighs the single choices: ils and mls are both still marked as exported in
    // the copy, yet neither reaches the item.
    noAids.landingAids = false;
    EXPECT_EQ(AixmInfrastructureExports(noAids, "a.xml").back().item, "feature=\"rwy,protect,twy,apron,stand,unit,orgauth\"");
}

// Filter 2 forces .aixm and filter 1 forces .xml, replacing an extension already typed. Filter 0
// keeps the typed extension and adds .xml when there is none, so "/d/out.aixm" passes through
// unchanged while "/d/out" becomes "/d/out.xml".
TEST(AixmParams, FileNameFollowsTheChosenFilter) {
    struct Case { const char* path; int filter; const char* wanted; };
    const Case cases[] = {{"/d/out.xml", 2, "/d/out.aixm"}, {"/d/out", 2, "/d/out.aixm"}, {"/d/out.aixm", 1, "/d/out.xml"},
                          {"/d/out", 3, "/d/out.xml"},      {"/d/out", 0, "/d/out.xml"},  {"/d/out.aixm", 0, "/d/out.aixm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AixmExportFileName(c.path, c.filter), c.wanted);
    }
}

TEST(AixmRouteRecords, ProgressRoundsToTheNearestAndAHalfToTheEven) {
    struct Case { int exported, total, percent; };
    // The eighths fall exactly on a half: 12.5 goes down to 12, 37.5 up to 38 and 62.5 down to 62,
    // which plain rounding upwards would turn into 13, 38 and 63. An empty export, 0 of 0, counts
    // as finished and gives 100 without a division by zero.
    const Case cases[] = {{1, 3, 33}, {2, 3, 67}, {3, 3, 100}, {1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {0, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.exported) + " of " + std::to_string(c.total));
        EXPECT_EQ(AixmProgressPercent(c.exported, c.total), c.percent);
    }
}

// Pins the memory layout of the path elements: 24 zero bytes, then the 32 bytes of the point at
// offsets 24 to 55, then zeros to the end of the element. A field added or moved in either
// structure shows up here.
TEST(AixmRouteRecords, PathElementsCarryThePointAlone) {
    T3dArray path;
    for (int i = 0; i < 12; ++i) {
        T3dPoint p{kValidPointKind, 0, 0.97 + i * 1e-4, 0.66 - i * 1e-4, 0};
        // Different integers in each point make an element that received its neighbour's bytes, or
        // a height converted on the way, fail the comparison.
        p.setIntegers(i, -i);   // the height's bytes travel as they are
        path.push_back(p);
    }
    const std::vector<TAixmPathItem> items = AixmPathOf(path);
    ASSERT_EQ(items.size(), 12u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        // The element is looked at as raw bytes because padding and unused fields must be zero
        // too, which a comparison of named members would miss.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&items[i]);
        for (std::size_t b = 0; b < sizeof(TAixmPathItem); ++b)
            if (b < 24 || b > 55) {
                EXPECT_EQ(bytes[b], 0) << "byte " << b;
            }
        // Compares bits, not numbers: two integers stored in the place of a double can form a NaN,
        // which is unequal even to itself.
        EXPECT_EQ(std::memcmp(bytes + 24, &path[i], sizeof(T3dPoint)), 0);
    }
}

using testsupport::RecordingTask;

// Fixture for the tests that drive the form itself. It adds a recording task and a scratch folder
// to the demo database; the inherited `seam` supplies the answers to dialogs and keeps the message
// boxes for checking.
class AixmFormTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        dmtest::DemoDbTest::SetUp();
        // A skip in the base class only returns from the base SetUp, so this one has to look for
        // it before it prepares anything.
        if (IsSkipped()) return;
        // The form reaches its task through this global, so it must be set before a form runs.
        CurrentTask = &task;
        // The database name in the path keeps the folder apart from that of a run on another
        // database.
        folder = fs::temp_directory_path() / ("aixm-form-" + dbName());
        fs::create_directories(folder);
    }
    void TearDown() override {
        // Cleared while `task` still exists, so the global never points at a destroyed member.
        // TearDown also runs after a skipped SetUp; `folder` is then an empty path and there is
        // nothing to delete.
        CurrentTask = nullptr;
        fs::remove_all(folder);
        dmtest::DemoDbTest::TearDown();
    }
    // The texts of the message boxes shown so far, in the order of the seam's record. The tests
    // compare the whole list, so an unexpected extra box fails them as well.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : seam.boxes()) texts.push_back(b.box.text);
        return texts;
    }
    // Runs the form modally: `script` drives it, then it is closed.
    void runForm(TfrmAixmExport& form, std::function<void(QDialog&)> script) {
        // Registers the handler before ShowModal, which runs it in place of an operator. If the
        // form refuses to open, the script is not run, and checks inside it are silently left out.
        seam.onModal("TfrmAixmExport", [script](QDialog& f) {
            script(f);
            return ui::mrCancel;
        });
        form.ShowModal();
    }

    // Runs the page `prepare` chooses and presses "Прервать" at the first progress message, which
    // lets the form take its events, answering yes; the result message shown after the question
    // and "Задача прервана !".
    std::string resultAfterStop(TfrmAixmExport& form, const std::function<void(QDialog&)>& prepare) {
        // Queued before the run, because the question comes up in the middle of the export, when
        // the test has no control.
        seam.answerNext(ui::Answer::Yes);   // "Прервать работу ?"
        runForm(form, [&prepare](QDialog& f) {
            prepare(f);
            // The timer has to be set before the click below, which returns only when the export
            // is over. It fires once the export lets events through, and the same button, pressed
            // during a run, then means stop.
            QTimer::singleShot(0, &f, [&f] { f.findChild<QPushButton*>("_Execute")->click(); });
            ui::clickControl(f, "_Execute");
        });
        const std::vector<std::string> texts = boxTexts();
        EXPECT_EQ(texts.size(), 3u);
        // An ASSERT can't be used in a function that returns a value, so the count is checked
        // again here to keep the indexes below within the list.
        if (texts.size() != 3) return {};
        EXPECT_EQ(texts[0], "Прервать работу ?");
        // Tests the beginning of the text alone; what follows the line break is left open.
        EXPECT_EQ(texts[1].rfind("Задача прервана !\r\n", 0), 0u);
        return texts[2];
    }

    // Records the calls that lock and unlock the task, which the tests read back as a list of 1
    // and 0.
    RecordingTask task;
    fs::path folder;
};

TEST_F(AixmFormTest, PointsAreExportedWithTheResultMessage) {
    TfrmAixmExport form(QORVELL_HOST_DIR);
    // The answer has no extension on purpose: the file is later looked for as points.xml, so the
    // form has to add it.
    seam.answerFileDialog((folder / "points").string());
    runForm(form, [](QDialog& f) {
        ui::chooseItem(f, "_sRegPnt", "UX : Зоревия");
        ui::clickControl(f, "_Execute");
    });
    EXPECT_THAT(boxTexts(), ElementsAre("Экспортировано 12 объектов из 12"));
    EXPECT_TRUE(fs::exists(folder / "points.xml"));
    // One lock and one release, in this order: the task must not stay locked after the export.
    EXPECT_THAT(task.locks, ElementsAre(1, 0));
    EXPECT_EQ(seam.fileDialogs().at(0).title, "Экспорт в AIXM 5.1");
    // The first 28 characters end with the "20" that opens the date, so the check doesn't depend
    // on the day of the run.
    EXPECT_EQ(form.BuildAixmHead().substr(0, 28), "head=\"route,UX,aixm,10000,20");
}

TEST_F(AixmFormTest, TheOperatorStopsTheExport) {
    TfrmAixmExport form(QORVELL_HOST_DIR);
    seam.answerFileDialog((folder / "points.xml").string());
    // The script is empty because the page the form opens with already exports the 12 points.
    const std::string result = resultAfterStop(form, [](QDialog&) {});
    // How many points get out before the stop depends on when the library reports progress, so any
    // number is accepted here and the next check rules out the full 12. The file is expected to
    // exist even after a stop.
    EXPECT_THAT(result, ::testing::MatchesRegex("Экспортировано [0-9]+ объектов из 12"));
    EXPECT_NE(result, "Экспортировано 12 объектов из 12");
    EXPECT_TRUE(fs::exists(folder / "points.xml"));
}

TEST_F(AixmFormTest, ARefusedConnectionWritesNoFile) {
    TfrmAixmExport form(QORVELL_HOST_DIR);
    seam.answerFileDialog((folder / "points.xml").string());
    runForm(form, [this](QDialog& f) {
        // Changed inside the script, once the form is open: ShowModal needs a working connection,
        // and the library makes its own from these settings when the export starts.
        dm().DB.setDatabaseName("no_such_database");   // the settings the library is given
        ui::clickControl(f, "_Execute");
    });
    EXPECT_THAT(boxTexts(), ElementsAre("Экспортировано 0 объектов из 0"));
    EXPECT_FALSE(fs::exists(folder / "points.xml"));
}

// Each half removes one thing and keeps the other: first the library is missing while the database
// is connected, then the connection is closed while the library is there. Each message therefore
// has a single cause.
TEST_F(AixmFormTest, WithoutDatabaseOrLibraryTheFormIsNotShown) {
    TfrmAixmExport withoutLibrary("/nonexistent/");
    EXPECT_EQ(withoutLibrary.ShowModal(), ui::mrNone);
    dm().CloseConnection();
    TfrmAixmExport form(QORVELL_HOST_DIR);
    EXPECT_EQ(form.ShowModal(), ui::mrNone);
    EXPECT_THAT(boxTexts(), ElementsAre("Не найдена библиотека gevxchg.dll\r\nЭкспорт невозможен.",
                                        "Нет соединения с БД\r\nЭкспорт невозможен."));
    // No modal run and no lock: both refusals come before the form has touched the task.
    EXPECT_TRUE(seam.modalRuns().empty());
    EXPECT_TRUE(task.locks.empty());
}

// Two more departures from Zorevsk's runway 27, copies of BERIN1A with its legs.
constexpr const char* kMoreSids =
    "INSERT INTO sid (rwydir, airac, data_wef, data_til, txt_desig, code_cat_acft, code_trans_id, code_type_rte, mode, "
    "adhp) SELECT rwydir, airac, data_wef, data_til, v.d, code_cat_acft, code_trans_id, code_type_rte, mode, adhp "
    "FROM sid, (VALUES ('BERIN1B'), ('BERIN1C')) v(d) WHERE txt_desig = 'BERIN1A';"
    "INSERT INTO procedure_leg (route, point, seqnr, code_phase, code_type, val_course, code_type_course, "
    "code_descr_dist_ver, val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower, val_ver_angle) "
    "SELECT S.id, L.point, L.seqnr, L.code_phase, L.code_type, L.val_course, L.code_type_course, "
    "L.code_descr_dist_ver, L.val_dist_ver_lower, L.uom_dist_ver_lower, L.code_dist_ver_lower, L.val_ver_angle "
    "FROM procedure_leg L JOIN sid O ON O.id = L.route AND O.txt_desig = 'BERIN1A' "
    "CROSS JOIN sid S WHERE S.txt_desig IN ('BERIN1B', 'BERIN1C')";

// Validation against the official AIXM 5.1.1 schema when the build is given its folder.
void expectValidAgainstTheSchema([[maybe_unused]] const aixmtest::XmlFile& file) {
#ifdef AIXM_SCHEMA_DIR
    // Without AIXM_SCHEMA_DIR the body is empty and the parameter unused, hence its attribute; the
    // calling tests then rest on their own checks.
    EXPECT_EQ(aixmtest::AixmSchema(AIXM_SCHEMA_DIR).validate(file), 0);
#endif
}

// The form hands every listed procedure to the route file, the holdings after the approaches; a
// task without a map builds no flight paths, so the procedures come without legs.
TEST_F(AixmFormTest, EveryListedProcedureIsExported) {
    // Run before the form opens, so its list already holds the copies: BERIN1A with BERIN1B and
    // BERIN1C makes the three rows expected below.
    exec(kMoreSids);
    TfrmAixmExport form(QORVELL_HOST_DIR);
    // Two answers for two exports, used up in the order in which they are queued: the departures
    // first, then the approaches.
    seam.answerFileDialog((folder / "sids").string());
    seam.answerFileDialog((folder / "approaches.xml").string());
    runForm(form, [](QDialog& f) {
        ui::clickControl(f, "bTPL25");
        ui::setControlText(f, "_StructName", "ЗОР");
        EXPECT_EQ(ui::controlValue(f, "vProc5"), "rows 3 row 1");
        ui::clickControl(f, "_Execute");
        EXPECT_EQ(ui::controlValue(f, "vProc5"), "rows 3 row 1");   // the list keeps its row
        ui::clickControl(f, "bTPL27");
        // Adds the holding to the approach list. The second result therefore counts 2 objects,
        // although the file has a single approach, ILS09.
        ui::checkControl(f, "IsHold", true);
        ui::clickControl(f, "_Execute");
    });
    EXPECT_THAT(boxTexts(), ElementsAre("Экспортировано 3 объектов из 3", "Экспортировано 2 объектов из 2"));
    const aixmtest::XmlFile sids((folder / "sids.xml").string());
    // A file that can't be parsed gives a null document, and the queries below would have nothing
    // to work on.
    ASSERT_NE(sids.doc(), nullptr) << "not well-formed";
    EXPECT_EQ(sids.texts("//aixm:StandardInstrumentDepartureTimeSlice/aixm:designator"),
              (std::vector<std::string>{"BERIN1A", "BERIN1B", "BERIN1C"}));
    const aixmtest::XmlFile approaches((folder / "approaches.xml").string());
    EXPECT_EQ(approaches.texts("//aixm:InstrumentApproachProcedureTimeSlice/aixm:name"), std::vector<std::string>{"ILS09"});
}

// The abort question is asked and answered, yet a procedure export runs to its end.
TEST_F(AixmFormTest, AProcedureExportRunsToItsEnd) {
    exec(kMoreSids);
    TfrmAixmExport form(QORVELL_HOST_DIR);
    seam.answerFileDialog((folder / "sids.xml").string());
    // The helper itself checks that the question and the notice of the stop appeared, so a count
    // of 3 of 3 can't come from a click that was never noticed.
    EXPECT_EQ(resultAfterStop(form, [](QDialog& f) {
                  ui::clickControl(f, "bTPL25");
                  ui::setControlText(f, "_StructName", "ЗОР");
              }),
              "Экспортировано 3 объектов из 3");
    EXPECT_EQ(aixmtest::XmlFile((folder / "sids.xml").string()).count("//aixm:StandardInstrumentDeparture"), 3u);
}

TEST_F(AixmFormTest, AnUnwritableFileShowsTheResultAndTheError) {
    TfrmAixmExport form(QORVELL_HOST_DIR);
    // The parent folder is never created, so opening the file for writing must fail.
    seam.answerFileDialog((folder / "no-such-folder" / "sids.xml").string());
    runForm(form, [](QDialog& f) {
        ui::clickControl(f, "bTPL25");
        ui::clickControl(f, "_Execute");
    });
    const std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 2u);
    // The order matters: the result comes first, with nothing counted, and the error follows in a
    // box of its own. The error is searched for its opening words, leaving the rest of the text
    // free.
    EXPECT_EQ(texts[0], "Экспортировано 0 объектов из 0");
    EXPECT_NE(texts[1].find("Не удалось создать файл"), std::string::npos);
}

// The procedure export on a chart, as the form runs it: Zorevsk's procedures with their flight paths.
class AixmRouteRunTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        dmtest::DemoDbTest::SetUp();
        if (IsSkipped()) return;
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // library, the map and the aerodrome being there. TearDown still runs.
        ASSERT_TRUE(library.routeFunctions());
        map = gevtest::createMap(chartFolder.file("chart.sit"), 37 * std::numbers::pi / 180);
        ASSERT_NE(map, nullptr);
        paths.AttachMap(map, map, nullptr);
        reader.SetDatabase(&dm().DB);
        ASSERT_TRUE(reader.ReadAerodrome(sqlInt("SELECT id FROM ad_hp WHERE code_icao = 'UXAA'"), aerodrome));
    }
    void TearDown() override {
        // The paths are attached to the map and have to let go of it before it is closed. The map
        // is null if SetUp stopped early, hence the check.
        paths.Release();
        if (map) mapCloseMap(map);
        dmtest::DemoDbTest::TearDown();
    }
    // Serves sid, iap and holding_procedure alike, as each keeps its designator in txt_desig.
    int idOf(const std::string& table, const std::string& designator) {
        return sqlInt("SELECT id FROM " + table + " WHERE txt_desig = '" + designator + "'");
    }
    // Exports the procedures of the ids into the chart folder's file; the percentages reported.
    std::vector<int> run(const std::string& name, const std::vector<int>& ids) {
        std::vector<int> percents;
        const AixmRouteExport routes{reader, dm().DB, paths, library, map};
        // The 10000 is the number of the first gml:id in the file. The counters are a member, so a
        // test can read them after the call, and the callback collects each percentage in the
        // order reported.
        ExportAirportProcedures(routes, win::utf8ToUtf16(chartFolder.file(name).string()), 10000, aerodrome, ids, counters,
                                [&](int percent) { percents.push_back(percent); });
        return percents;
    }

    gevtest::ScratchFolder chartFolder;
    AixmLibraryFunctions library{QORVELL_HOST_DIR};
    TQveDbReader reader;
    TAdRouteObject paths;
    // Stays null until SetUp has created the chart, which lets TearDown tell whether there is a
    // map to close.
    HMAP map = nullptr;
    TAdHpRec aerodrome;
    TAixmCounters counters{};
};

TEST_F(AixmRouteRunTest, DeparturesHaveTheirLegsWithTheFlightPathAsTrajectory) {
    exec(kMoreSids);
    const std::vector<int> percents =
        run("sids.xml", {idOf("sid", "BERIN1A"), idOf("sid", "BERIN1B"), idOf("sid", "BERIN1C")});
    // One report after each procedure: 1 of 3 rounds to 33, 2 of 3 to 67, and the last gives 100.
    EXPECT_EQ(percents, (std::vector<int>{33, 67, 100}));
    EXPECT_EQ(counters.Total, 3);
    EXPECT_EQ(counters.Exported, 3);
    const aixmtest::XmlFile file(chartFolder.file("sids.xml").string());
    ASSERT_NE(file.doc(), nullptr) << "not well-formed";
    // Legs are features of their own that point to their departure by its UUID, so the identifier
    // is read first. An empty one would make the leg queries below match nothing, hence the
    // ASSERT.
    const std::string sid = file.text("//aixm:StandardInstrumentDeparture[aixm:timeSlice/*/aixm:designator='BERIN1A']/gml:identifier");
    ASSERT_FALSE(sid.empty());
    const std::string legs = "//aixm:DepartureLegTimeSlice[aixm:departure/@xlink:href='urn:uuid:" + sid + "']";
    // The IF leg a departure starts with is the constructor's own: it is not sent.
    EXPECT_EQ(file.texts(legs + "/aixm:legTypeARINC"), (std::vector<std::string>{"CA", "DF"}));
    EXPECT_EQ(file.text(legs + "[aixm:legTypeARINC='CA']/aixm:course"), "270");   // magnetic 259, variation 11° E
    EXPECT_EQ(file.text(legs + "[aixm:legTypeARINC='CA']/aixm:upperLimitAltitude"), "450");
    const std::vector<std::string> trajectories =
        file.texts(legs + "/aixm:trajectory/aixm:Curve/gml:segments/gml:GeodesicString/gml:posList");
    ASSERT_EQ(trajectories.size(), 2u);
    for (const std::string& points : trajectories) {
        SCOPED_TRACE(points);
        // The list holds latitude and longitude pairs separated by spaces, so two points are four
        // numbers with three spaces between them.
        EXPECT_GE(std::count(points.begin(), points.end(), ' '), 3);   // two points at least, latitude first
        EXPECT_EQ(points.substr(0, 3), "55.");
    }
    // The legs are the procedure's transition, in sequence; the DF leg ends at BERIN.
    const std::string transition = "//aixm:StandardInstrumentDepartureTimeSlice[aixm:designator='BERIN1A']"
                                   "/aixm:flightTransition/aixm:ProcedureTransition";
    EXPECT_EQ(file.texts(transition + "/aixm:transitionLeg/aixm:ProcedureTransitionLeg/aixm:seqNumberARINC"),
              (std::vector<std::string>{"10", "20"}));
    EXPECT_EQ(file.text(transition + "/aixm:transitionId"), "BERIN");
    // The fix must be a reference to the existing point, so the UUID is taken from the database
    // through $global and not from the file itself.
    EXPECT_EQ(file.text(legs + "[aixm:legTypeARINC='DF']/aixm:endPoint/aixm:TerminalSegmentPoint/"
                               "aixm:pointChoice_fixDesignatedPoint/@xlink:href"),
              "urn:uuid:" + sql("SELECT G.uid FROM \"$global\" G JOIN significant_point P ON P.id = G.id "
                                "WHERE P.txt_name = 'BERIN'"));
    EXPECT_EQ(file.text("//aixm:StandardInstrumentDepartureTimeSlice[aixm:designator='BERIN1A']/aixm:airportHeliport/@xlink:href"),
              "urn:uuid:" + sql("SELECT G.uid FROM \"$global\" G JOIN ad_hp A ON A.id = G.id WHERE A.code_icao = 'UXAA'"));
    const std::vector<std::string> ids = file.texts("//@gml:id");
    // The ids run on without gaps in document order, ID_10000, ID_10001 and so on, which also
    // proves that none occurs twice.
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], "ID_" + std::to_string(10000 + i));
    expectValidAgainstTheSchema(file);
}

TEST_F(AixmRouteRunTest, HoldingsFollowTheApproaches) {
    // The ids are passed with the approach first. With two objects the progress is 50, then 100,
    // so the holding counts like a procedure.
    EXPECT_EQ(run("approaches.xml", {idOf("iap", "ILS09"), idOf("holding_procedure", "ZRV")}), (std::vector<int>{50, 100}));
    const aixmtest::XmlFile file(chartFolder.file("approaches.xml").string());
    ASSERT_NE(file.doc(), nullptr) << "not well-formed";
    EXPECT_EQ(file.text("//aixm:InstrumentApproachProcedureTimeSlice[aixm:name='ILS09']/aixm:missedInstruction/"
                        "aixm:MissedApproachGroup/aixm:instruction"),
              "Набор 600 м, курс 079");
    // Checks the order from both sides: one approach member stands before the holding, and no
    // holding stands before the approach.
    EXPECT_EQ(file.count("//message:hasMember[aixm:HoldingPattern]/preceding-sibling::message:hasMember"
                         "[aixm:InstrumentApproachProcedure]"), 1u);
    EXPECT_EQ(file.count("//message:hasMember[aixm:InstrumentApproachProcedure]/preceding-sibling::message:hasMember"
                         "[aixm:HoldingPattern]"), 0u);
    // The approach's legs by their phase and fix: initial to the VOR, intermediate to the final fix,
    // the missed approach climb.
    EXPECT_EQ(file.count("//aixm:InitialLegTimeSlice[aixm:legTypeARINC='IF']"), 1u);
    EXPECT_EQ(file.text("//aixm:IntermediateLegTimeSlice/aixm:endPoint/aixm:TerminalSegmentPoint/aixm:role"), "FAF");
    EXPECT_EQ(file.count("//aixm:MissedApproachLegTimeSlice[aixm:legTypeARINC='CA']/aixm:trajectory"), 1u);
    const std::string holding = "//aixm:HoldingPatternTimeSlice";
    EXPECT_EQ(file.text(holding + "/aixm:inboundCourse"), "90");   // magnetic 79, variation 11° E
    EXPECT_EQ(file.text(holding + "/aixm:turnDirection"), "RIGHT");
    EXPECT_EQ(file.text(holding + "/aixm:speedLimit"), "430");
    // The holding point is a navaid, so it must be written as a navaid system and not as a
    // designated point.
    EXPECT_EQ(file.count(holding + "/aixm:holdingPoint/aixm:TerminalSegmentPoint/aixm:pointChoice_navaidSystem"), 1u);
    EXPECT_EQ(file.count(holding + "/aixm:extent/aixm:Curve"), 1u);
    expectValidAgainstTheSchema(file);
}

// Each procedure starts at the threshold of its own runway direction; a procedure without a runway
// direction of the aerodrome comes without legs.
TEST_F(AixmRouteRunTest, EachProcedureStartsAtItsOwnThreshold) {
    exec(kMoreSids);
    // The copies start with BERIN1A's direction. BERIN1B is moved to that of the approach ILS09
    // and BERIN1C loses its own, so three departures in one file need three different treatments.
    exec("UPDATE sid SET rwydir = (SELECT rwydir FROM iap WHERE txt_desig = 'ILS09') WHERE txt_desig = 'BERIN1B';"
         "UPDATE sid SET rwydir = NULL WHERE txt_desig = 'BERIN1C'");
    EXPECT_EQ(run("starts.xml", {idOf("sid", "BERIN1A"), idOf("sid", "BERIN1B"), idOf("sid", "BERIN1C")}),
              (std::vector<int>{33, 67, 100}));
    const aixmtest::XmlFile file(chartFolder.file("starts.xml").string());
    ASSERT_NE(file.doc(), nullptr);
    // Each row names a departure and the record that gives its expected direction. For BERIN1B
    // that is the approach the direction was copied from, which makes the expected threshold
    // independent of the sid table.
    for (const auto& [designator, table, designatorOfDirection] :
         {std::tuple{"BERIN1A", "sid", "BERIN1A"}, std::tuple{"BERIN1B", "iap", "ILS09"}}) {
        SCOPED_TRACE(designator);
        const std::string sid = file.text("//aixm:StandardInstrumentDeparture[aixm:timeSlice/*/aixm:designator='" +
                                          std::string(designator) + "']/gml:identifier");
        // CA is the first leg sent, so the first pair in its position list is where the whole
        // flight path starts.
        std::istringstream points(file.text("//aixm:DepartureLegTimeSlice[aixm:departure/@xlink:href='urn:uuid:" + sid +
                                            "'][aixm:legTypeARINC='CA']/aixm:trajectory//gml:posList"));
        double lat = 0, lon = 0;
        points >> lat >> lon;
        TRwyDirectionRec runway;
        reader.ReadRwyDirection(db::Variant(static_cast<long long>(sqlInt(std::string("SELECT rwydir FROM ") + table +
                                                                          " WHERE txt_desig = '" + designatorOfDirection + "'"))),
                                runway);
        // Database points are in radians with latitude in x and longitude in y, while the file has
        // degrees. The tolerance of 1e-9 degrees is about a tenth of a millimetre on the ground.
        EXPECT_NEAR(lat, runway.threshold.x * 180 / std::numbers::pi, 1e-9);
        EXPECT_NEAR(lon, runway.threshold.y * 180 / std::numbers::pi, 1e-9);
    }
    EXPECT_EQ(file.count("//aixm:StandardInstrumentDeparture"), 3u);
    // Two legs each for BERIN1A and BERIN1B, CA and DF, make 4. BERIN1C is still among the three
    // departures counted above.
    EXPECT_EQ(file.count("//aixm:DepartureLeg"), 4u);   // none of BERIN1C
}

// A runway direction without a centre-line point has no threshold: its procedure starts at the
// aerodrome's reference point, not at latitude 0, longitude 0.
TEST_F(AixmRouteRunTest, ADirectionWithoutThresholdStartsAtTheAerodrome) {
    // Marks the centre-line points of the direction as not valid, which leaves the reader without
    // a threshold while the direction itself remains.
    exec("UPDATE rwy_cline_point SET valid = 'N' WHERE rwydir = (SELECT rwydir FROM sid WHERE txt_desig = 'BERIN1A')");
    EXPECT_EQ(run("nothreshold.xml", {idOf("sid", "BERIN1A")}), (std::vector<int>{100}));
    const aixmtest::XmlFile file(chartFolder.file("nothreshold.xml").string());
    ASSERT_NE(file.doc(), nullptr);
    // The file has a single departure, so the leg is found by its type alone, without the UUID
    // used in the test before.
    std::istringstream points(file.text("//aixm:DepartureLegTimeSlice[aixm:legTypeARINC='CA']/aixm:trajectory//gml:posList"));
    double lat = 0, lon = 0;
    points >> lat >> lon;
    TAdHpRec aerodrome;
    ASSERT_TRUE(reader.ReadAerodrome(sqlInt("SELECT adhp FROM sid WHERE txt_desig = 'BERIN1A'"), aerodrome));
    // A start at 0, 0 would miss the reference point by far; the check thus tells the fallback
    // from a threshold that was merely left at zero.
    EXPECT_NEAR(lat, aerodrome.reference.x * 180 / std::numbers::pi, 1e-9);
    EXPECT_NEAR(lon, aerodrome.reference.y * 180 / std::numbers::pi, 1e-9);
}

TEST_F(AixmFormTest, PagesShowTheirListsAndFitTheScreen) {
    TfrmAixmExport form(QORVELL_HOST_DIR);
    runForm(form, [](QDialog& f) {
        // The form has to fit a screen of 1024 by 768, whichever page it opens with.
        EXPECT_LE(f.width(), 1024);
        EXPECT_LE(f.height(), 768);
        // Pairs each page button with the grid it fills and the row count of the demo data. The
        // page of bTPL29 must stay last, because the title checked after the loop belongs to the
        // page clicked last.
        const struct { const char* button; const char* grid; const char* rows; } pages[] = {
            {"bTPL20", "vPoint", "rows 12 row 1"}, {"bTPL21", "vRoute", "rows 1 row 1"},
            {"bTPL22", "vSpace", "rows 3 row 1"},  {"bTPL23", "vADHP", "rows 2 row 1"},
            {"bTPL27", "vHolding", "rows 1 row 1"}, {"bTPL29", "vStruct", "rows 2 row 1"}};
        for (const auto& p : pages) {
            SCOPED_TRACE(p.button);
            ui::clickControl(f, p.button);
            EXPECT_EQ(ui::controlValue(f, p.grid), p.rows);
        }
        EXPECT_EQ(f.windowTitle().toStdString(), "Экспорт светотехники в формат AIXM 5.1");
    });
}

} // namespace
