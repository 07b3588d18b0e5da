// The start-up's question for an aeronautical chart: asked only when no site of the document uses the
// program's classifier, and its three outcomes, each of which goes on with the set-up.

#include "ChartMaps.h"
#include "RecordingHost.h"

#include "ScriptedSeam.h"
#include "frmPanels.h"
#include "uQveTask.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QRadioButton>

#include <filesystem>

namespace {

using charttest::kQorRsc;

// The tests compare whole strings, so the \r\n between the two sentences is part of what is
// checked.
const std::string kQuestion =
    "В перечне карт отсутствуют аэронавигационные карты.\r\nСоздать новую аэронавигационную карту ?";
const std::string kNoChartsWarning = "Аэронавигационные карты отсутствуют.\r\nРабота возможна только в режиме ввода данных.";
const std::string kNotMadeWarning = "Аэронавигационные карты не созданы.\r\nРабота возможна только в режиме ввода данных.";

class StartupChartTest : public ::testing::Test {
protected:
    // The task receives the address of mParams, so the parameters sit in the fixture and not in a
    // local that would be gone once start returns. Answers for the boxes must be queued before
    // this call, because the question is asked inside CreateQveTask.
    GevHostTask start(HMAP map) {
        mParams = mHost.params(2, QORVELL_HOST_DIR);
        return CreateQveTask(mHost.newDocument(map), &mParams, nullptr);
    }
    // Tasks go before maps, because each task was started on a document holding one of these maps.
    // IsLive skips a pointer whose task has already been destroyed, for instance after a refused
    // start, which would otherwise be deleted twice.
    void TearDown() override {
        for (void* task : mHost.tasks)
            if (TGevTask::IsLive(task)) delete static_cast<TGevTask*>(task);
        mFolder.closeMaps();
    }
    // The set-up after the question ran: the panel was made and shown.
    void expectSetUpWentOn(GevHostTask handle) const {
        // These are EXPECT checks, so one failure still lets the others report.
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(mHost.main.of(WM_HOSTCREATEPANEL).size(), 1u);
        EXPECT_EQ(mHost.main.of(WM_HOSTSHOWPANEL).size(), 1u);
        EXPECT_FALSE(TaskPanel.Buttons.empty());
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : mSeam.boxes()) texts.push_back(b.box.text);
        return texts;
    }

    ui::ScriptedSeam mSeam;
    // Declared after mSeam so that it is destroyed first: the override refers to the seam. It also
    // stands before mHost, so the scripted boxes stay in force while the host is torn down.
    ui::SeamOverride mUse{mSeam};
    RecordingHost mHost;
    TTaskParams mParams{};
    charttest::ChartFolder mFolder;
};

TEST_F(StartupChartTest, MainMapOnTheProgramsClassifierAsksNothing) {
    HMAP map = mFolder.createMap("main.sitx", kQorRsc);
    ASSERT_NE(map, nullptr);
    expectSetUpWentOn(start(map));
    EXPECT_TRUE(mSeam.boxes().empty());
}

TEST_F(StartupChartTest, AChartAmongTheFurtherSitesAsksNothing) {
    HMAP map = mFolder.createMap("topo.sitx", mFolder.foreignRsc());
    HMAP chart = mFolder.createMap("chart.sitx", kQorRsc);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(chart, nullptr);
    mapCloseMap(chart);   // the same file, now a further site of the document
    // A result of zero or less means the site was not opened. Going on would then test a document
    // without the chart.
    ASSERT_GT(mapOpenSiteForMap(map, win::utf8ToCp1251(mFolder.path("chart.sitx")).c_str(), 0), 0);
    expectSetUpWentOn(start(map));
    EXPECT_TRUE(mSeam.boxes().empty());
}

TEST_F(StartupChartTest, NoChartAsksAndNoGivesTheDataEntryWarning) {
    HMAP map = mFolder.createMap("topo.sitx", mFolder.foreignRsc());
    // One answer is queued though two boxes follow: it goes to the question, and the warning needs
    // none.
    mSeam.answerNext(ui::Answer::No);
    const GevHostTask handle = start(map);
    // Must stop the test on a mismatch, as entries 0 and 1 are read below.
    ASSERT_EQ(mSeam.boxes().size(), 2u);
    const ui::Box& question = mSeam.boxes()[0].box;
    EXPECT_EQ(question.text, kQuestion);
    EXPECT_EQ(question.caption, "Подготовка документов КВЭ версия 6.8");
    EXPECT_EQ(question.icon, ui::Icon::Question);
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(mSeam.boxes()[1].box.text, kNoChartsWarning);
    EXPECT_EQ(mSeam.boxes()[1].box.icon, ui::Icon::Warning);
    EXPECT_TRUE(mSeam.modalRuns().empty());
    expectSetUpWentOn(handle);
}

TEST_F(StartupChartTest, YesAndLeavingTheDialogWarnsThatNoChartsWereMade) {
    HMAP map = mFolder.createMap("topo.sitx", mFolder.foreignRsc());
    mSeam.answerNext(ui::Answer::Yes);
    // The handler stands in for the user: it receives the form shown under this name and its
    // return value becomes the dialog's result. The form is left untouched.
    mSeam.onModal("TfrmCreateMap", [](QDialog&) { return ui::mrCancel; });
    const GevHostTask handle = start(map);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{kQuestion, kNotMadeWarning}));
    ASSERT_EQ(mSeam.modalRuns().size(), 1u);
    expectSetUpWentOn(handle);
}

TEST_F(StartupChartTest, YesAndCreatingMakesTheChartsWithoutAFurtherWord) {
    HMAP map = mFolder.createMap("topo.sitx", mFolder.foreignRsc());
    mSeam.answerNext(ui::Answer::Yes);
    // Route charts on the open map, with the program's classifier from the host folder.
    mSeam.onModal("TfrmCreateMap", [](QDialog&) { return ui::mrOk; });
    const GevHostTask handle = start(map);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{kQuestion});
    // The test opens no further site itself, so the sites found here were added during start.
    EXPECT_EQ(mapGetSiteCount(map), 3);
    EXPECT_EQ(charttest::siteName(map, mapGetSiteIdent(map, 1)), "Зоны ограничения полетов");
    expectSetUpWentOn(handle);
}

TEST_F(StartupChartTest, AnErrorWhileMakingChartsEndsTheStartUpWithoutAMessage) {
    HMAP map = mFolder.createMap("topo.sitx", mFolder.foreignRsc());
    // A directory already holding the file's name makes opening that name for writing fail. It has
    // to exist before start, since the charts are made within that call.
    std::filesystem::create_directory(mFolder.path("Район.mpt"));   // the project file cannot be written
    mSeam.answerNext(ui::Answer::Yes);
    mSeam.onModal("TfrmCreateMap", [](QDialog& form) {
        // click() is used rather than setChecked() because it also emits the clicked signal, so
        // handlers tied to that signal run as for a user.
        form.findChild<QRadioButton*>("_rbReg")->click();
        form.findChild<QRadioButton*>("_rbWgs84")->click();
        return ui::mrOk;
    });
    // Unlike a cancelled dialog, which warns and still yields a task, a failure after mrOk yields
    // a null handle.
    EXPECT_EQ(start(map), nullptr);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{kQuestion});
    // Nothing of the shared set-up was begun.
    EXPECT_TRUE(mHost.main.of(WM_HOSTCREATEPANEL).empty());
    EXPECT_TRUE(TaskPanel.Buttons.empty());
    EXPECT_EQ(frmPanel, nullptr);
}

} // namespace
