// New aeronautical charts: names, scales and files of each creation method, the project file that
// ties several charts, the host's request to open it, the chart name dialog, and the guards on
// typed names and existing files.

#include "ChartMaps.h"
#include "RecordingHost.h"

#include "IniFile.h"
#include "ScriptedSeam.h"
#include "dlgCreateMap.h"
#include "uQveTask.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using charttest::fileScale;
using charttest::kQorRsc;
using charttest::siteName;

// Throwing with the widget's name makes a renamed or missing control fail the test readably
// instead of crashing on a null pointer. The reference is borrowed: the widget still belongs to
// its dialog.
template <typename T>
T& child(QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(name);
    if (!found) throw std::runtime_error(std::string("no child ") + name);
    return *found;
}

// Widget names of the two radio buttons and an index into the class list. Tests give the leading
// fields in braces, and those left out keep their defaults, so {"_rbReg", "_rbWgs84"} means class
// 0.
struct Choice {
    const char* kind = "_rbRoute";
    const char* method = "_rbOnMap";
    int chartClass = 0;
};

class ChartCreationTest : public ::testing::Test {
protected:
    // The order matters: the map has to be open before a document can carry it, and the task is
    // created from that document. A failed ASSERT here keeps the test body from running, while
    // TearDown still does.
    void SetUp() override {
        mDocument = mFolder.createMap(kMainMap, kQorRsc);
        ASSERT_NE(mDocument, nullptr);
        mParams = mHost.params(2, QORVELL_HOST_DIR);
        ASSERT_NE(CreateQveTask(mHost.newDocument(mDocument), &mParams, nullptr), nullptr);
        ASSERT_TRUE(mSeam.boxes().empty());
    }
    // A recorded task may be gone already, so IsLive is asked before the delete. Tasks go before
    // the maps close, because they were created on a document that carries one of those maps.
    void TearDown() override {
        for (void* task : mHost.tasks)
            if (TGevTask::IsLive(task)) delete static_cast<TGevTask*>(task);
        mFolder.closeMaps();
    }

    // Runs the dialog: the choice is made, `more` may press further buttons, then "Создать".
    int run(const Choice& choice, std::function<void(QDialog&)> more = {}) {
        // The script is registered first because CreateCharts opens the dialog and returns only
        // when the work is done. A script for the name dialog, a file dialog or a message box
        // therefore has to be queued before run() is called. The value returned from the lambda
        // closes the dialog; run() itself returns what CreateCharts made of it.
        mSeam.onModal("TfrmCreateMap", [choice, more](QDialog& form) {
            child<QRadioButton>(form, choice.kind).click();
            child<QRadioButton>(form, choice.method).click();
            child<QComboBox>(form, "_class").setCurrentIndex(choice.chartClass);
            if (more) more(form);
            return ui::mrOk;
        });
        TfrmCreateMap dialog;
        return dialog.CreateCharts(&mParams);
    }
    // The name dialog answers "Применить" with these texts.
    void nameDialog(const std::string& name, const std::string& runway = "") {
        // The texts are captured by value because the script runs later, inside run(), when this
        // function's arguments are gone. A test that goes through the dialog twice queues it
        // twice.
        mSeam.onModal("TdlgSetMap", [name, runway](QDialog& form) {
            child<QLineEdit>(form, "_cAdHp").setText(QString::fromStdString(name));
            child<QLineEdit>(form, "_RwyDir").setText(QString::fromStdString(runway));
            return ui::mrOk;
        });
    }
    // The filter takes .sitx files other than the main map, so a .sit base map or an .mpt project
    // has to be checked by name. Tests compare the result with alphabetical lists, not with the
    // order of creation.
    std::vector<std::string> chartFiles() const {
        std::vector<std::string> files;
        for (const auto& f : mFolder.files())
            if (f != kMainMap && f.ends_with(".sitx")) files.push_back(f);
        return files;
    }
    std::vector<RecordedMessage> projectRequests() const { return mHost.main.of(WM_HOSTOPENPROJECT); }
    // Projects go as well as charts, so the next run meets no question about an existing file and
    // cannot pass on a file left by the previous one.
    void removeCharts() {
        for (const auto& f : mFolder.files())
            if (f != kMainMap) std::filesystem::remove(mFolder.path(f));
    }

    static constexpr const char* kMainMap = "Основная.sitx";
    ui::ScriptedSeam mSeam;
    // Declared after mSeam because it is built on it. Members are destroyed in reverse, so the
    // override ends while the seam still exists.
    ui::SeamOverride mUse{mSeam};
    RecordingHost mHost;
    TTaskParams mParams{};
    charttest::ChartFolder mFolder;
    HMAP mDocument = nullptr;
};

TEST_F(ChartCreationTest, RouteChartsOnTheOpenMapBecomeItsSites) {
    EXPECT_EQ(run({"_rbRoute", "_rbOnMap", 1}), ui::mrOk);
    // Class 1 adds "(выше 8100м)" to each name. The order here is that of the sites on the map.
    const std::vector<std::string> names = {"Зоны ограничения полетов (выше 8100м)", "Система ОВД (выше 8100м)",
                                            "Аэродромы (выше 8100м)"};
    ASSERT_EQ(mapGetSiteCount(mDocument), 3);
    for (long i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[std::size_t(i)]);
        // Sites are numbered from 1, so the loop's 0 to 2 become sites 1 to 3.
        EXPECT_EQ(siteName(mDocument, mapGetSiteIdent(mDocument, i + 1)), names[std::size_t(i)]);
        EXPECT_TRUE(mFolder.exists(names[std::size_t(i)] + ".sitx"));
        EXPECT_EQ(fileScale(mFolder.path(names[std::size_t(i)] + ".sitx")), 200000);   // the open map's
    }
    EXPECT_EQ(CurrentTask->ChartKind, 1);
    EXPECT_EQ(CurrentTask->ChartClass, 1);
    ASSERT_EQ(mSeam.modalRuns().size(), 1u);   // no name dialog for route charts
    EXPECT_TRUE(projectRequests().empty());
    EXPECT_FALSE(mFolder.exists("Маршрутная карта (выше 8100м).mpt"));
    EXPECT_TRUE(mSeam.boxes().empty());
}

TEST_F(ChartCreationTest, AreaChartsInWgs84AreTiedByAProjectTheHostIsAskedToOpen) {
    nameDialog("Урал");
    EXPECT_EQ(run({"_rbReg", "_rbWgs84"}), ui::mrOk);
    const std::vector<std::string> files = {"Урал Аэродромы.sitx", "Урал Зоны ограничения полетов.sitx",
                                            "Урал Система ОВД.sitx"};
    EXPECT_EQ(chartFiles(), files);
    for (const auto& f : files) EXPECT_EQ(fileScale(mFolder.path(f)), 500000) << f;
    EXPECT_EQ(mapGetSiteCount(mDocument), 0);   // stand-alone charts, not sites

    const std::string project = mFolder.path("Район.mpt");
    win::IniFile ini(project);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"MAP", "SITELIST"}));
    EXPECT_EQ(ini.ReadSection("MAP"), (std::vector<std::string>{"PATH", "VISIBLE"}));
    // The project holds bare file names for charts in its own folder, while the host's request
    // below carries the full path of the project.
    EXPECT_EQ(ini.ReadString("MAP", "PATH", ""), kMainMap);
    EXPECT_EQ(ini.ReadString("MAP", "VISIBLE", ""), "1");
    EXPECT_EQ(ini.ReadSection("SITELIST"),
              (std::vector<std::string>{"COUNT", "PATH0", "EDIT0", "PATH1", "EDIT1", "PATH2", "EDIT2"}));
    EXPECT_EQ(ini.ReadString("SITELIST", "COUNT", ""), "3");
    // The list keeps the order of creation, so the zones chart is PATH0 although the aerodromes
    // chart leads the alphabetical listing above. COUNT=3 goes with the indices 0 to 2.
    EXPECT_EQ(ini.ReadString("SITELIST", "PATH0", ""), "Урал Зоны ограничения полетов.sitx");
    EXPECT_EQ(ini.ReadString("SITELIST", "PATH1", ""), "Урал Система ОВД.sitx");
    EXPECT_EQ(ini.ReadString("SITELIST", "PATH2", ""), "Урал Аэродромы.sitx");
    for (const char* key : {"EDIT0", "EDIT1", "EDIT2"}) EXPECT_EQ(ini.ReadString("SITELIST", key, ""), "1") << key;

    const auto requests = projectRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, project);
    EXPECT_EQ(requests[0].lParam, 0);
}

TEST_F(ChartCreationTest, AnEarlierProjectOfThatNameKeepsNoStaleCharts) {
    {
        std::ofstream old(mFolder.path("Район.mpt"));
        // The new project writes PATH0 to PATH2, so overwriting keys alone would leave PATH4 in
        // place: SITELIST has to be cleared first. The NOTES section shows that the rest of the
        // file is kept.
        old << "[SITELIST]\nCOUNT=5\nPATH4=old.sitx\n[NOTES]\nkept=1\n";
    }
    mSeam.onModal("TdlgSetMap", [](QDialog&) { return ui::mrCancel; });
    run({"_rbReg", "_rbWgs84"});
    win::IniFile ini(mFolder.path("Район.mpt"));
    EXPECT_EQ(ini.ReadString("SITELIST", "COUNT", ""), "3");
    EXPECT_FALSE(ini.ValueExists("SITELIST", "PATH4"));
    EXPECT_EQ(ini.ReadString("NOTES", "kept", ""), "1");
}

TEST_F(ChartCreationTest, CancellingTheNameDialogKeepsTheBareNames) {
    mSeam.onModal("TdlgSetMap", [](QDialog&) { return ui::mrCancel; });
    run({"_rbReg", "_rbWgs84"});
    // Cancelling drops just the typed prefix: "Урал Аэродромы" of the earlier test is plain
    // "Аэродромы" here, and creation goes on.
    EXPECT_EQ(chartFiles(), (std::vector<std::string>{"Аэродромы.sitx", "Зоны ограничения полетов.sitx", "Система ОВД.sitx"}));
    EXPECT_TRUE(mFolder.exists("Район.mpt"));
}

TEST_F(ChartCreationTest, DepartureChartWithRunwayIsOneChartWithoutProject) {
    nameDialog("Пулково", "10");
    run({"_rbSID", "_rbWgs84"});
    // The file name is put together from the typed name, the chart kind and the runway: "Пулково"
    // + "ВЫЛЕТ" + "10". A single chart has nothing to be tied to, so neither a project nor a
    // request follows.
    EXPECT_EQ(chartFiles(), std::vector<std::string>{"Пулково ВЫЛЕТ 10.sitx"});
    EXPECT_EQ(fileScale(mFolder.path("Пулково ВЫЛЕТ 10.sitx")), 500000);
    EXPECT_TRUE(projectRequests().empty());
    EXPECT_FALSE(mFolder.exists("ВЫЛЕТ.mpt"));
}

TEST_F(ChartCreationTest, AnotherBaseMapIsMadeAsASecondChartOfTheProject) {
    nameDialog("Пулково", "10");
    mSeam.answerFileDialog(mFolder.path("Другая"));   // no extension: ".sit" is added
    // The button is pressed inside the chart dialog, after the choices are made, and takes the
    // file answer queued above.
    run({"_rbSID", "_rbWgs84"}, [](QDialog& form) { child<QPushButton>(form, "_SelPath").click(); });
    ASSERT_EQ(mSeam.fileDialogs().size(), 1u);
    EXPECT_EQ(mSeam.fileDialogs()[0].title, "Пользовательские карты");

    win::IniFile ini(mFolder.path("ВЫЛЕТ.mpt"));
    EXPECT_EQ(ini.ReadString("MAP", "PATH", ""), "Другая.sit");
    EXPECT_EQ(ini.ReadString("SITELIST", "COUNT", ""), "2");
    EXPECT_EQ(ini.ReadString("SITELIST", "PATH0", ""), "Пулково ВЫЛЕТ 10.sitx");
    // The chosen base map appears twice: as MAP/PATH and as the last entry of the list. With it
    // the departure chart is no longer alone, which is why this run has a project and the previous
    // test has none.
    EXPECT_EQ(ini.ReadString("SITELIST", "PATH1", ""), "Другая.sit");
    // The project's base map is a chart file that exists, made at that very name.
    EXPECT_EQ(fileScale(mFolder.path("Другая.sit")), 500000);
    EXPECT_EQ(fileScale(mFolder.path("Пулково ВЫЛЕТ 10.sitx")), 500000);
    EXPECT_EQ(projectRequests().size(), 1u);
}

TEST_F(ChartCreationTest, WorkingScaleFollowsTheChartKindInWgs84) {
    struct Case {
        const char* kind;
        int chartClass;
        const char* firstChart;
        long scale;
    };
    // The scale depends on the kind and, for route charts, on the class too: classes 0 and 2 give
    // 1000000, class 3 gives 500000. Where a kind makes several charts, the first one stands for
    // the set.
    const Case cases[] = {
        {"_rbRoute", 0, "Зоны ограничения полетов.sitx", 1000000},
        {"_rbRoute", 2, "Зоны ограничения полетов (ниже 8100м).sitx", 1000000},
        {"_rbRoute", 3, "Зоны ограничения полетов (VFR).sitx", 500000},
        {"_rbReg", 0, "Зоны ограничения полетов.sitx", 500000},
        {"_rbSID", 0, "ВЫЛЕТ.sitx", 500000},
        {"_rbStar", 0, "ПОДХОД.sitx", 500000},
        {"_rbIAP", 0, "ПОСАДКА.sitx", 200000},
        {"_rbVis", 0, "Визуальная посадка.sitx", 100000},
        {"_rbADHp", 0, "Аэродром.sitx", 50000},
        {"_rbObst", 0, "Препятсвий класса А.sitx", 25000},
        {"_rbRudd", 0, "Наземного аэродромное движение.sitx", 25000},
        {"_rbApron", 0, "Перронов и стоянок.sitx", 25000},
        {"_rbSurf", 0, "Поверхности посадки.sitx", 25000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstChart);
        // Needed between cases: route class 0 and the area chart both make "Зоны ограничения
        // полетов.sitx", at 1000000 and 500000, so a leftover file would bring up the replace
        // question.
        removeCharts();
        run({c.kind, "_rbWgs84", c.chartClass});   // the name dialog is left without a script: "Отмена"
        EXPECT_EQ(fileScale(mFolder.path(c.firstChart)), c.scale);
    }
}

TEST_F(ChartCreationTest, TypedNamesNeverLeadOutOfTheChartFolder) {
    // Separators of both styles and the ".." parts vanish while the remaining text is joined:
    // "../..\outside/Пулково" becomes "outsideПулково" and "../10" becomes "10". The chart
    // therefore lands in the folder under one plain name.
    nameDialog("../..\\outside/Пулково", "../10");
    run({"_rbSID", "_rbWgs84"});
    EXPECT_EQ(chartFiles(), std::vector<std::string>{"outsideПулково ВЫЛЕТ 10.sitx"});
    EXPECT_EQ(CleanChartName(" ../a/..\\b.. "), "ab");
}

TEST_F(ChartCreationTest, AnExistingChartIsReplacedOnlyAfterYes) {
    // This has to be exactly the name that the typed texts produce, otherwise no question would
    // come up.
    const std::string file = mFolder.path("Пулково ВЫЛЕТ 10.sitx");
    { std::ofstream(file) << "earlier chart"; }
    nameDialog("Пулково", "10");
    mSeam.answerNext(ui::Answer::No);
    run({"_rbSID", "_rbWgs84"});
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    const ui::Box& question = mSeam.boxes()[0].box;
    EXPECT_NE(question.text.find(file), std::string::npos);
    EXPECT_EQ(question.icon, ui::Icon::Question);
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    std::ifstream kept(file);
    // The untouched content proves that No kept the file; its mere existence would not, since a
    // replaced chart has the same name.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "earlier chart");

    nameDialog("Пулково", "10");
    mSeam.answerNext(ui::Answer::Yes);
    run({"_rbSID", "_rbWgs84"});
    // The seam keeps the boxes of both runs, so 2 means one question in each.
    EXPECT_EQ(mSeam.boxes().size(), 2u);
    EXPECT_EQ(fileScale(file), 500000);
}

TEST_F(ChartCreationTest, AForeignClassifierIsRefused) {
    const std::string foreign = mFolder.foreignRsc();
    mSeam.answerFileDialog(foreign);
    // Scripted directly instead of through run(), because the state of the button has to be
    // checked before and after the choice, and the dialog is then cancelled.
    mSeam.onModal("TfrmCreateMap", [](QDialog& form) {
        EXPECT_TRUE(child<QPushButton>(form, "_btnExecute").isEnabled());   // qor.rsc of the document
        child<QPushButton>(form, "_SelRsc").click();
        EXPECT_FALSE(child<QPushButton>(form, "_btnExecute").isEnabled());
        EXPECT_TRUE(child<QLineEdit>(form, "_rscFile").text().isEmpty());
        return ui::mrCancel;
    });
    TfrmCreateMap dialog;
    EXPECT_EQ(dialog.CreateCharts(&mParams), ui::mrCancel);
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_EQ(mSeam.boxes()[0].box.text, "Выбраный классификатор не является аэронавигационным.");
    EXPECT_EQ(mSeam.boxes()[0].box.icon, ui::Icon::Error);
    EXPECT_EQ(mSeam.fileDialogs()[0].title, "Аэронавигационный классификатор");
    EXPECT_TRUE(dialog.RscPath().empty());
    EXPECT_TRUE(chartFiles().empty());
}

TEST_F(ChartCreationTest, CreatingWithoutAClassifierMakesNothing) {
    mSeam.answerFileDialog(mFolder.foreignRsc());
    // The script ends the dialog with mrOk although the refused classifier has disabled the
    // button, so CreateCharts has to notice the missing classifier itself. Box 0 is the refusal
    // and box 1 the warning that nothing was made.
    EXPECT_EQ(run({"_rbRoute", "_rbWgs84"}, [](QDialog& form) { child<QPushButton>(form, "_SelRsc").click(); }), ui::mrOk);
    ASSERT_EQ(mSeam.boxes().size(), 2u);
    EXPECT_EQ(mSeam.boxes()[1].box.text, "Карты не созданы\r\nРабота в режиме ввода данных!");
    EXPECT_EQ(mSeam.boxes()[1].box.icon, ui::Icon::Warning);
    EXPECT_TRUE(chartFiles().empty());
    EXPECT_TRUE(projectRequests().empty());
}

TEST_F(ChartCreationTest, WithoutAnOpenMapNoChartIsMadeOnItAndOthersGoToTheHostFolder) {
    const std::string hostFolder = std::filesystem::path(mFolder.path(kMainMap)).parent_path().string() + "/";
    TTaskParams params = mHost.params(2, hostFolder.c_str());
    // Entries of the working directory are counted before and after: with no map to give a folder,
    // a chart saved under a relative path would land here and change the count.
    const auto before = std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator());
    TTaskContext* const started = CurrentTask;
    // The host's task library is found in that folder too: the same library, by another path.
    std::filesystem::create_symlink(QORVELL_HOST_DIR "libgevhost.so", hostFolder + "libgevhost.so");
    TQveGevTask bare;
    bare.Create(mHost.newDocument(nullptr), &params, nullptr);   // a document without a map
    ASSERT_EQ(bare.MapHandle(), nullptr);
    CurrentTask = &bare;
    removeCharts();

    EXPECT_EQ(run({"_rbRoute", "_rbOnMap"}), ui::mrOk);
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_EQ(mSeam.boxes()[0].box.text,
              "Нет открытой карты: карты по открытой карте не созданы.\r\nРабота возможна в режиме ввода данных!");
    EXPECT_TRUE(chartFiles().empty());

    EXPECT_EQ(run({"_rbRoute", "_rbWgs84"}), ui::mrOk);
    // CurrentTask has to point back to the fixture's task before the local one goes out of scope,
    // or it would be left dangling.
    CurrentTask = started;
    EXPECT_EQ(chartFiles().size(), 3u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), before);
}

TEST_F(ChartCreationTest, WithoutTheMapSheetLibraryNoChartsAreMade) {
    TTaskContext* const started = CurrentTask;
    TQveGevTask bare;   // its host folder is empty, so the map-sheet library is not found
    CurrentTask = &bare;
    EXPECT_EQ(run({"_rbRoute", "_rbUser"}), ui::mrOk);
    CurrentTask = started;
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_EQ(mSeam.boxes()[0].box.text, "Операция отменена, карты не созданы.\r\nРабота возможна в режиме ввода данных!");
    EXPECT_TRUE(chartFiles().empty());
}

TEST_F(ChartCreationTest, AUserSheetFromTheMapSheetLibraryCarriesTheCharts) {
    run({"_rbRoute", "_rbUser"});
    EXPECT_EQ(chartFiles(), (std::vector<std::string>{"Аэродромы.sitx", "Зоны ограничения полетов.sitx",
                                                      "Новая карта.sitx", "Система ОВД.sitx"}));
    win::IniFile ini(mFolder.path("Новая карта.mpt"));
    EXPECT_EQ(ini.ReadString("MAP", "PATH", ""), "Новая карта.sitx");
    // Four .sitx files but COUNT=3: the new sheet is the base map under MAP/PATH and is not
    // repeated in the list, unlike a base map chosen by hand.
    EXPECT_EQ(ini.ReadString("SITELIST", "COUNT", ""), "3");
    EXPECT_EQ(ini.ReadString("SITELIST", "PATH0", ""), "Зоны ограничения полетов.sitx");
    ASSERT_EQ(projectRequests().size(), 1u);
    EXPECT_EQ(projectRequests()[0].text, mFolder.path("Новая карта.mpt"));

    // A second sheet finds the name taken and goes beside it; the first sheet is left as it was.
    run({"_rbADHp", "_rbUser"});
    EXPECT_TRUE(mFolder.exists("Новая карта (2).sitx"));
    EXPECT_TRUE(mFolder.exists("Аэродром.sitx"));
}

TEST_F(ChartCreationTest, NameDialogShowsTheRunwayOnlyForChartsOfARunway) {
    struct Seen {
        std::string label;
        bool runwayHidden = false;
    };
    std::vector<Seen> seen;
    // One script serves both runs and is queued again for the second. It collects what it saw in a
    // vector outside, so the two forms can be compared after they are gone.
    const auto look = [&seen](QDialog& form) {
        // isHidden reports an explicit hide even when the form is not on screen, whereas isVisible
        // would be false for every child of an unshown dialog.
        seen.push_back({child<QLabel>(form, "_l5").text().toStdString(), child<QLineEdit>(form, "_RwyDir").isHidden()});
        EXPECT_EQ(child<QLabel>(form, "_l1").isHidden(), seen.back().runwayHidden);
        EXPECT_EQ(form.windowTitle().toStdString(), "Название карты");
        return ui::mrCancel;
    };
    mSeam.onModal("TdlgSetMap", look);
    run({"_rbReg", "_rbWgs84"});
    mSeam.onModal("TdlgSetMap", look);
    run({"_rbIAP", "_rbWgs84"});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].label, "Наименование");
    EXPECT_TRUE(seen[0].runwayHidden);
    EXPECT_EQ(seen[1].label, "Аэродром");
    EXPECT_FALSE(seen[1].runwayHidden);
}

TEST_F(ChartCreationTest, HelpShowsTheDialogsTopic) {
    mSeam.onModal("TfrmCreateMap", [](QDialog& form) {
        child<QPushButton>(form, "_help").click();
        return ui::mrCancel;
    });
    TfrmCreateMap dialog;
    dialog.CreateCharts(&mParams);
    ASSERT_EQ(mSeam.helpCalls().size(), 1u);
    // Only the end is compared, because the folder in front of the help file depends on where the
    // program is installed.
    EXPECT_TRUE(mSeam.helpCalls()[0].ends_with("qorvell.chm::/idn_3.htm"));
}

} // namespace
