// The AIXM export form: its parameter strings and file names as tables, and its runs over the demo
// database through the AIXM library: the result message, a stop by the operator, a refused
// connection and the two refusals of ShowModal.
#include "DemoDb.h"
#include "FormDriver.h"
#include "RecordingTask.h"
#include "uAixmExport.h"
#include "uAixmExportParams.h"
#include "uTaskContext.h"

#include <QPushButton>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

constexpr TLevelLimits kLimits{0, 8100, 1500, 50, 22400};

TEST(AixmParams, ItemsOfThePages) {
    struct Case { const char* name; std::string got, wanted; };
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
        EXPECT_EQ(c.got, c.wanted);
    }
}

TEST(AixmParams, InfrastructureFiles) {
    AixmInfrastructureChoice defaults;
    defaults.ils = defaults.mls = defaults.units = defaults.organisations = {true, false, ""};
    const auto all = AixmInfrastructureExports(defaults, "/data/ad.xml");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].path, "/data/ad.xml");
    EXPECT_EQ(all[0].item, "feature=\"rwy,protect,twy,apron,stand,ils,mls,unit,orgauth\"");

    AixmInfrastructureChoice separate = defaults;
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
    EXPECT_EQ(files[2].item, "feature=\"rwy,protect,twy,apron,stand,orgauth\"");

    AixmInfrastructureChoice noAids = defaults;
    noAids.landingAids = false;
    EXPECT_EQ(AixmInfrastructureExports(noAids, "a.xml").back().item, "feature=\"rwy,protect,twy,apron,stand,unit,orgauth\"");
}

TEST(AixmParams, FileNameFollowsTheChosenFilter) {
    struct Case { const char* path; int filter; const char* wanted; };
    const Case cases[] = {{"/d/out.xml", 2, "/d/out.aixm"}, {"/d/out", 2, "/d/out.aixm"}, {"/d/out.aixm", 1, "/d/out.xml"},
                          {"/d/out", 3, "/d/out.xml"},      {"/d/out", 0, "/d/out.xml"},  {"/d/out.aixm", 0, "/d/out.aixm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AixmExportFileName(c.path, c.filter), c.wanted);
    }
}

using testsupport::RecordingTask;

class AixmFormTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        dmtest::DemoDbTest::SetUp();
        if (IsSkipped()) return;
        CurrentTask = &task;
        folder = fs::temp_directory_path() / ("aixm-form-" + dbName());
        fs::create_directories(folder);
    }
    void TearDown() override {
        CurrentTask = nullptr;
        fs::remove_all(folder);
        dmtest::DemoDbTest::TearDown();
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : seam.boxes()) texts.push_back(b.box.text);
        return texts;
    }
    // Runs the form modally: `script` drives it, then it is closed.
    void runForm(TfrmAixmExport& form, std::function<void(QDialog&)> script) {
        seam.onModal("TfrmAixmExport", [script](QDialog& f) {
            script(f);
            return ui::mrCancel;
        });
        form.ShowModal();
    }

    RecordingTask task;
    fs::path folder;
};

TEST_F(AixmFormTest, PointsAreExportedWithTheResultMessage) {
    TfrmAixmExport form(QORVELL_HOST_DIR);
    seam.answerFileDialog((folder / "points").string());
    runForm(form, [](QDialog& f) {
        ui::chooseItem(f, "_sRegPnt", "UX : Зоревия");
        ui::clickControl(f, "_Execute");
    });
    EXPECT_THAT(boxTexts(), ElementsAre("Экспортировано 12 объектов из 12"));
    EXPECT_TRUE(fs::exists(folder / "points.xml"));
    EXPECT_THAT(task.locks, ElementsAre(1, 0));
    EXPECT_EQ(seam.fileDialogs().at(0).title, "Экспорт в AIXM 5.1");
    EXPECT_EQ(form.BuildAixmHead().substr(0, 28), "head=\"route,UX,aixm,10000,20");
}

TEST_F(AixmFormTest, TheOperatorStopsTheExport) {
    TfrmAixmExport form(QORVELL_HOST_DIR);
    seam.answerFileDialog((folder / "points.xml").string());
    seam.answerNext(ui::Answer::Yes);   // "Прервать работу ?"
    runForm(form, [](QDialog& f) {
        // Pressed again while the first progress message lets the form take its events.
        QTimer::singleShot(0, &f, [&f] { f.findChild<QPushButton*>("_Execute")->click(); });
        ui::clickControl(f, "_Execute");
    });
    const std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Прервать работу ?");
    EXPECT_EQ(texts[1].rfind("Задача прервана !\r\n", 0), 0u);
    EXPECT_THAT(texts[2], ::testing::MatchesRegex("Экспортировано [0-9]+ объектов из 12"));
    EXPECT_NE(texts[2], "Экспортировано 12 объектов из 12");
    EXPECT_TRUE(fs::exists(folder / "points.xml"));
}

TEST_F(AixmFormTest, ARefusedConnectionWritesNoFile) {
    TfrmAixmExport form(QORVELL_HOST_DIR);
    seam.answerFileDialog((folder / "points.xml").string());
    runForm(form, [this](QDialog& f) {
        dm().DB.setDatabaseName("no_such_database");   // the settings the library is given
        ui::clickControl(f, "_Execute");
    });
    EXPECT_THAT(boxTexts(), ElementsAre("Экспортировано 0 объектов из 0"));
    EXPECT_FALSE(fs::exists(folder / "points.xml"));
}

TEST_F(AixmFormTest, WithoutDatabaseOrLibraryTheFormIsNotShown) {
    TfrmAixmExport withoutLibrary("/nonexistent/");
    EXPECT_EQ(withoutLibrary.ShowModal(), ui::mrNone);
    dm().CloseConnection();
    TfrmAixmExport form(QORVELL_HOST_DIR);
    EXPECT_EQ(form.ShowModal(), ui::mrNone);
    EXPECT_THAT(boxTexts(), ElementsAre("Не найдена библиотека gevxchg.dll\r\nЭкспорт невозможен.",
                                        "Нет соединения с БД\r\nЭкспорт невозможен."));
    EXPECT_TRUE(seam.modalRuns().empty());
    EXPECT_TRUE(task.locks.empty());
}

TEST_F(AixmFormTest, PagesShowTheirListsAndFitTheScreen) {
    TfrmAixmExport form(QORVELL_HOST_DIR);
    runForm(form, [](QDialog& f) {
        EXPECT_LE(f.width(), 1024);
        EXPECT_LE(f.height(), 768);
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
