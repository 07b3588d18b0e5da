// The general output form offscreen on the demo database and a fresh chart: the pages' lists and
// filters as one table, the warnings of a run without its sites, the points run over the points on
// no route, a route cut by region, routes sharing segments, an obstacle's height from the height
// matrix, zone labels numbered on each run, a second press during a run, a connection lost during
// a run, and the ARINC 424 export stopped by a point it cannot write.
#include "DemoDb.h"
#include "FormDriver.h"
#include "DBEditors.h"
#include "MapFixture.h"
#include "TaskSettings.h"
#include "dlgRegion.h"
#include "uDBtoArincLists.h"
#include "uOutputForm.h"
#include "uTaskContext.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace {

// The task as the output form sees it: one site, the chart's own, offered for the kinds it keeps.
class ChartTask : public TTaskContext {
public:
    // The command and settings hooks do nothing, since these tests only need the sites and the
    // ARINC writer from the task.
    void LockCommands(int) override {}
    void SaveSettings() override {}
    void UpdateCommandStates(int) override {}
    // A kind outside the set yields a null site, which is how a test makes the form believe that
    // no map is chosen for it.
    HSITE OutputSiteIdent(int kind) override { return kinds.count(kind) ? site : nullptr; }
    HSITE FillSiteCombo(QComboBox& combo, int kind, int mode) override {
        // Only mode 1 refills the list; other modes just resolve the present choice. With no item
        // added, count() - 1 is -1, so nothing is selected and the function returns null. With one
        // item the index is 0.
        if (mode == 1) {
            combo.clear();
            if (kinds.count(kind)) combo.addItem("Test map");
            combo.setCurrentIndex(combo.count() - 1);
        }
        return combo.currentIndex() >= 0 ? OutputSiteIdent(kind) : nullptr;
    }
    std::unique_ptr<TArincListWriter> CreateArincWriter() override { return std::make_unique<TArincListExport>(); }

    HSITE site = nullptr;
    // Kind 0 is the points' site and kind 1 the routes' site, as the missing-site cases below
    // show. Tests replace this set to take sites away.
    std::set<int> kinds = {0, 1, 2, 3, 4, 9};
};

class OutputFormTest : public dmtest::DemoDbTest, public maptest::ScratchChart {
protected:
    void SetUp() override {
        dmtest::DemoDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that call, so it has to be checked
        // again here before the form is built on a database that is not there.
        if (IsSkipped()) return;
        task.site = map;
        // The task is published before the form is created and withdrawn after the form is
        // destroyed, so the form has a current task for its whole life.
        CurrentTask = &task;
        form = std::make_unique<TfrmOutput>();
        form->SetMap(map, nullptr);
    }
    void TearDown() override {
        // The form is null when the test was skipped. Otherwise it is closed and destroyed while
        // the task and the database are still up, and the base TearDown comes last.
        if (form) form->close();
        form.reset();
        CurrentTask = nullptr;
        dmtest::DemoDbTest::TearDown();
    }
    // The page shown for region UX with the chart chosen.
    void show(int page) {
        form->ShowPage(page);
        // Indexed by page number, 0 to 5, so the order of the names must follow the order of the
        // tabs.
        const char* boxes[] = {"_sRegPt", "_sRegRte", "_sRegSp", "_sRegDn", "_sRegAd", "_obstReg"};
        ui::chooseItem(*form, boxes[page], "UX : Зоревия");
    }
    void execute() { ui::clickControl(*form, "_Execute"); }
    // Gives an empty string when no box was shown, so a comparison fails with readable output
    // instead of reading past an empty list.
    std::string lastBox() const { return seam.boxes().empty() ? std::string() : seam.boxes().back().box.text; }

    ChartTask task;
    std::unique_ptr<TfrmOutput> form;
};

// The points' site is needed only when the run also draws the points. With kind 1 alone and the
// points ticked, the box names the points; with kind 0 alone it names the routes whether or not
// they are ticked. In each case the run stops at one box and draws nothing.
TEST_F(OutputFormTest, RoutesRunNamesTheSitesItLacks) {
    struct Case {
        std::set<int> kinds;
        bool withPoints;
        const char* missing;
    };
    const Case cases[] = {
        {{1}, true, "точек"},
        {{}, true, "точек и маршрутов"},
        {{0}, true, " маршрутов"},
        {{0}, false, " маршрутов"},
    };
    for (const Case& c : cases) {
        // Names the failing case by its expected text, since all cases share the same assertions.
        SCOPED_TRACE(c.missing);
        task.kinds = c.kinds;
        form->SetMap(map, nullptr);   // detaches every output object
        show(1);
        ui::checkControl(*form, "_appoint", c.withPoints);
        seam.clear();
        execute();
        ASSERT_EQ(seam.boxes().size(), 1u);
        EXPECT_EQ(lastBox(), std::string("Не выбрана карта ") + c.missing + "\r\nЗадача прервана !");
        EXPECT_TRUE(keysOf(3000100).empty() && keysOf(3000200).empty());
    }
}

TEST_F(OutputFormTest, PointsOnNoRouteAreCountedAsSkipped) {
    show(0);
    ui::checkControl(*form, "_InRoute", true);
    execute();
    const std::string rows = ui::controlValue(*form, "vPoint");   // "rows N row R"
    // Skips the five characters of "rows " and stoi stops at the next space, so "rows 12 row 1"
    // gives 12.
    const int listed = std::stoi(rows.substr(5));
    // Counts independently of the form: each point once, however many segments use it, leaving out
    // segments marked invalid and points of other regions.
    const int onRoute = sqlInt("SELECT count(DISTINCT S.point) FROM rte_seg S JOIN significant_point P ON P.id = S.point "
                               "WHERE S.valid <> 'N' AND P.border = 1");
    // Without at least one point off the routes, the message checked next would have nothing to
    // count.
    ASSERT_GT(listed - onRoute, 0);
    EXPECT_NE(lastBox().find("Через " + std::to_string(listed - onRoute) + " не проходят в маршруты."), std::string::npos)
        << lastBox();
    // The skipped points must also be absent from the chart, not just mentioned in the summary.
    EXPECT_EQ(keysOf(2000100).size(), std::size_t(onRoute));
}

TEST_F(OutputFormTest, RouteCutByRegionLeavesTheSegmentsOfOtherRegions) {
    // Moves one of the route's three segments to another region, so a run cut by region has two
    // left to draw.
    exec("UPDATE rte_seg SET border = 2 WHERE id = (SELECT min(id) FROM rte_seg)");
    show(1);
    ui::checkControl(*form, "_CutRteReg", true);
    execute();
    // The first figure counts routes although the text speaks of segments: one route was processed
    // and two of its segments were created.
    EXPECT_EQ(lastBox(), "Обработано участков : 1\r\nСоздано участков - 2, изменено - 0,\r\nне изменилось - 0, удалено с карты - 0");
    ui::checkControl(*form, "_CutRteReg", false);
    execute();
    // The second run works on the same chart. It finds the two earlier segments unchanged and adds
    // only the one that the cut had left out.
    EXPECT_EQ(lastBox(), "Обработано участков : 1\r\nСоздано участков - 1, изменено - 0,\r\nне изменилось - 2, удалено с карты - 0");
}

// The lists and filters of the pages, each case from a freshly shown page.
TEST_F(OutputFormTest, PagesSetUpTheirListsFromTheirControls) {
    // Reduces "rows 2 row 1" to "rows 2". The search text starts with a space, so it matches
    // before the second word and not at the start of the string.
    auto rows = [this](const char* grid) { return ui::controlValue(*form, grid).substr(0, ui::controlValue(*form, grid).find(" row")); };
    auto enabled = [this](const char* name) { return form->findChild<QWidget*>(name)->isEnabled(); };
    // The action and the check are kept apart so that each case reads as a cause and its effect.
    // Both run on the one form, so a case that leaves a filter set must clear it itself.
    struct Case {
        const char* name;
        int page;
        std::function<void()> act;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a zone page without a region lists the current region's zones", 3, [] {},
         [&] {
             // The key is 1, the id of region UX, although this case chose no region. It comes
             // from the default region code set before the loop.
             EXPECT_EQ(form->findChild<dbctrls::TDBLookupComboboxEh*>("_sRegDn")->KeyValue().toInt64(), 1);
             EXPECT_EQ(rows("vDanger"), "rows 1");
         }},
        {"the whole world lists every valid route", 1, [&] { ui::chooseItem(*form, "_sRegRte", "WRL : Весь мир"); },
         [&] { EXPECT_EQ(rows("vRoute"), "rows 1"); }},
        {"a region without segments lists no route", 1, [&] { ui::chooseItem(*form, "_sRegRte", "UY : Велария"); },
         [&] {
             EXPECT_EQ(rows("vRoute"), "rows 0");
             // With an empty list there is nothing to draw, so both drawing buttons go grey.
             EXPECT_FALSE(enabled("_Execute"));
             EXPECT_FALSE(enabled("_DrawCurrent"));
         }},
        {"a name filter, then the same text as a code, then none", 2,
         [&] { ui::setControlText(*form, "_fltNameACC", "рпи"); },
         [&] {
             EXPECT_EQ(rows("vSpace"), "rows 1");
             // The text was typed in lower case and reaches the filter in upper case.
             EXPECT_EQ(DM->SpaceFilter.Name, "РПИ");
             // Ticking the box moves the same text from the name to the code and empties the name,
             // so the two filters do not apply together. No area has this code, hence no rows.
             ui::checkControl(*form, "_IsAccCode", true);
             EXPECT_EQ(DM->SpaceFilter.Code, "РПИ");
             EXPECT_EQ(DM->SpaceFilter.Name, "");
             EXPECT_EQ(rows("vSpace"), "rows 0");
             ui::setControlText(*form, "_fltNameACC", "");
             // Clearing the text brings back both areas even with the box still ticked.
             EXPECT_EQ(rows("vSpace"), "rows 2");
         }},
        {"ATS area types", 2, [&] { ui::chooseItem(*form, "_fltTypeACC", "T-зона (тренировочная зона)"); },
         [&] {
             EXPECT_EQ(DM->SpaceFilter.SpaceType, 5);
             ui::chooseItem(*form, "_fltTypeACC", "FIZ (не контролируемое ВП)");
             EXPECT_EQ(DM->SpaceFilter.SpaceType, 11);
             // Puts the list back to all types, because the same form serves the cases that
             // follow.
             ui::chooseItem(*form, "_fltTypeACC", "=ВСЕ=");
         }},
        {"zone types", 3, [&] { ui::chooseItem(*form, "_fltTypeDang", "Запретная зона (P)"); },
         [&] {
             EXPECT_EQ(DM->SpaceFilter.SpaceType, 7);
             ui::chooseItem(*form, "_fltTypeDang", "Зона ограничения полётов (R)");
             EXPECT_EQ(DM->SpaceFilter.SpaceType, 6);
             ui::chooseItem(*form, "_fltTypeDang", "=ВСЕ=");
         }},
        {"a class of the areas page is not carried to the zones", 2, [&] { ui::chooseItem(*form, "IsClass", "B"); },
         [&] {
             EXPECT_EQ(DM->SpaceFilter.SpaceClass, "B");
             // Changing the page must drop the class, otherwise the zones would be filtered by a
             // control that belongs to the areas page.
             show(3);
             EXPECT_EQ(DM->SpaceFilter.SpaceClass, "");
             EXPECT_EQ(rows("vDanger"), "rows 1");
             // Goes back to the areas page only to reset its class box for the later cases.
             show(2);
             ui::chooseItem(*form, "IsClass", "=ВСЕ=");
         }},
        {"route level bands from the level limits", 1, [] {},
         [&] {
             auto* bands = form->findChild<QComboBox*>("_rteType");
             // An assertion failing here leaves only this lambda, which is enough to keep itemText
             // from being asked for rows that do not exist.
             ASSERT_EQ(bands->count(), 5);
             // The upper bound of 22400 comes from the level limit set before the loop, which
             // shows that the captions are built from the settings.
             EXPECT_EQ(bands->itemText(1).toStdString(), "верхнее (от 8100 до 22400 м)");
             EXPECT_EQ(bands->itemText(3).toStdString(), "МВЛ(VFR) (ниже 1500 м)");
         }},
        {"no height matrix, no height computed", 5, [] {}, [&] { EXPECT_FALSE(enabled("_IsCalcHo")); }},
        {"one segment disables the export, one route no more", 1,
         [&] {
             ui::checkControl(*form, "_oneroute", true);
             ui::checkControl(*form, "_onerte", true);
         },
         [&] {
             EXPECT_FALSE(enabled("_ExtOps"));
             // Removing the outer tick also clears and disables the inner one, and that makes the
             // export available again.
             ui::checkControl(*form, "_oneroute", false);
             EXPECT_FALSE(enabled("_onerte"));
             EXPECT_EQ(ui::controlValue(*form, "_onerte"), "0");
             EXPECT_TRUE(enabled("_ExtOps"));
         }},
        {"the current row is offered from the ATS areas on", 0, [] {},
         [&] {
             EXPECT_EQ(DM->InputWindow, form->handle());   // the data module's boxes belong to the form
             EXPECT_TRUE(enabled("_Execute"));
             // isVisibleTo asks whether the button would show if the form did, so the check works
             // although the form itself is not on screen.
             EXPECT_FALSE(form->findChild<QWidget*>("_DrawCurrent")->isVisibleTo(form.get()));
             show(2);
             EXPECT_TRUE(enabled("_DrawCurrent"));
         }},
    };
    // Set before any page is shown, since the first case depends on it, and put back after the
    // loop because it is a global that other tests read too.
    DefaultRegionCode = "UX";   // Zorevia, as the settings give it
    LevelLimits.LevelG2 = 22400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zones page is shown without choosing a region, so that its default can be seen;
        // show() would choose one.
        if (c.page == 3) {
            form->ShowPage(3);
        } else {
            show(c.page);
        }
        c.act();
        c.check();
        // Closing after each case makes the next ShowPage start from a freshly shown form.
        form->close();
    }
    DefaultRegionCode = "UU";
}

// Two more routes over R11's points: their segments lie on the same lines, which the run merges.
TEST_F(OutputFormTest, RoutesSharingSegmentsReportTheMergedLinesAsRemoved) {
    for (const char* desig : {"R12", "R13"}) {
        // Copies the whole R11 row and replaces only the id and the designator, so the new route
        // keeps every other column. The returned id links the copied segments to it.
        const int route = sqlInt(std::string("INSERT INTO en_route_rte SELECT (jsonb_populate_record(R, jsonb_build_object("
                                             "'id', nextval('s_owner'), 'txt_desig', '") + desig + "'))).* "
                                             "FROM en_route_rte R WHERE txt_desig = 'R11' RETURNING id");
        // Each of the three segments is copied with a new id and the new route, while its points
        // stay the same. That is what puts the copies on the same lines.
        exec("INSERT INTO rte_seg SELECT (jsonb_populate_record(S, jsonb_build_object('id', nextval('s_child'), 'route', " +
             std::to_string(route) + "))).* FROM rte_seg S WHERE route = (SELECT id FROM en_route_rte WHERE txt_desig = 'R11')");
    }
    show(1);
    execute();
    // Three routes of three segments create 9 objects. Merging the coinciding ones removes 6 and
    // leaves 3.
    EXPECT_EQ(lastBox(), "Обработано участков : 3\r\nСоздано участков - 9, изменено - 0,\r\nне изменилось - 0, удалено с карты - 6");
    // Summed over three codes, so the check does not depend on which code a merged line ends up
    // with.
    EXPECT_EQ(keysOf(ocSegmentOneWay).size() + keysOf(ocSegmentTwoWay).size() + keysOf(ocMrRoute).size(), 3u);
}

// The demo mast with no height above ground, its top at 187.4 m over ground at 141.0 m.
TEST_F(OutputFormTest, ObstacleHeightComputedFromTheHeightMatrix) {
    exec("UPDATE constr_time SET val_hgt = 187.4");
    exec("UPDATE obstacle_vertex SET val_elev = 0");
    // A grid of 2 by 2 one-degree cells from 37 east and 55 north, all at 141 m. The temporary
    // stream closes the file before the map library opens it.
    const std::string grid = folder.file("ground.asc");
    std::ofstream(grid) << "ncols 2\nnrows 2\nxllcorner 37\nyllcorner 55\ncellsize 1\nNODATA_value -9999\n"
                           "141 141\n141 141\n";
    // The matrix has to be open before the page is shown, because the box ticked below is disabled
    // without one.
    ASSERT_EQ(mapOpenMtrForMap(map, grid.c_str(), 0), 1);
    show(5);
    ui::checkControl(*form, "_IsCalcHo", true);
    execute();
    const std::vector<long> obstacles = keysOf(ocObstacle);
    ASSERT_EQ(obstacles.size(), 1u);
    // 187.4 - 141.0 is 46.4, which is stored as 46.
    EXPECT_DOUBLE_EQ(std::stod(sem(obstacles[0], smHeightAboveGround)), 46);
}

TEST_F(OutputFormTest, ZoneLabelsAreNumberedAfreshOnEachRun) {
    show(3);
    // The second run meets the label of the first one. There must still be a single label,
    // numbered 1 and with one value of the semantic, so the number neither counts on from the last
    // run nor is added as a second value.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        execute();
        const std::vector<long> labels = keysOf(ocAirspaceLabel);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(sem(labels[0], 704), "1");
        EXPECT_EQ(semCount(labels[0], 704), 1);
    }
}

// Each aerodrome row shows its use as a coloured disc in the second column.
TEST_F(OutputFormTest, AerodromeRowsShowTheirUse) {
    show(4);
    form->resize(900, 600);
    form->show();
    // grab() paints the grid into an image, so the drawing code really runs even offscreen.
    const QImage picture = form->findChild<QWidget*>("vADHP")->grab().toImage();
    // These must equal the colours of the painting code exactly, as pixels are compared without
    // tolerance.
    const QColor civil(0, 90, 200), military(200, 0, 0), joint(130, 0, 160), special(110, 60, 0), experimental(0, 140, 60);
    int discs = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            for (const QColor& c : {civil, military, joint, special, experimental}) discs += picture.pixelColor(x, y) == c;
    EXPECT_GT(discs, 0);
}

// Two regions ticked in the region picker: the box shows 0 and cannot be typed into, and both ids
// go into the route filter and the route list's region array.
TEST_F(OutputFormTest, TwoRegionsChosenFillTheFilterAndTheRouteQuery) {
    // The form uses this global picker, so the test creates it first and deletes it only after
    // closing the form.
    frmSelReg = new TfrmSelectRegion;
    show(1);
    // Stands in for the user: when the picker opens, it ticks two regions and answers OK.
    seam.onModal("TfrmSelectRegion", [](QDialog& picker) {
        static_cast<TfrmSelectRegion&>(picker).SelectedIds = {1, 2};
        return ui::mrOk;
    });
    ui::clickControl(*form, "_sRegRte_button0");
    auto* box = form->findChild<dbctrls::TDBLookupComboboxEh*>("_sRegRte");
    EXPECT_FALSE(box->isEnabled());
    // Zero is no region's key here; the real choice is in the filter's list.
    EXPECT_EQ(box->KeyValue().toInt64(), 0);
    EXPECT_EQ(DM->RouteFilter.Regions, (TIntegerArray{1, 2}));
    // The ids reach the query as a PostgreSQL array literal.
    EXPECT_EQ(DM->O_ENROUTE.ParamByName("border").AsString(), "{1,2}");
    EXPECT_EQ(DM->O_ENROUTE.ParamByName("isbrd").AsInteger(), 0);
    EXPECT_EQ(ui::controlValue(*form, "vRoute").substr(0, 6), "rows 1");
    // The form empties the picker's selection after taking it over, so the next opening starts
    // with nothing ticked.
    EXPECT_TRUE(frmSelReg->SelectedIds.empty());
    form->close();
    delete frmSelReg;
    frmSelReg = nullptr;
}

// "Нанести" pressed again while the run lets the messages through after its first row.
TEST_F(OutputFormTest, SecondPressDuringARunAsksWhetherToStop) {
    show(0);
    const int listed = std::stoi(ui::controlValue(*form, "vPoint").substr(5));
    struct Case {
        ui::Answer answer;
        int rows;
    };
    // With No the run goes on through all listed rows. With Yes it stops at 1, because messages
    // are first let through after the first row.
    for (const Case c : {Case{ui::Answer::No, listed}, Case{ui::Answer::Yes, 1}}) {
        SCOPED_TRACE(int(c.answer));
        seam.clear();
        seam.answerNext(c.answer);
        // Queued before the run starts and delivered when the run processes messages, so this
        // second press happens inside the first one. The answer must be queued before either
        // press.
        QTimer::singleShot(0, [this] { execute(); });
        execute();
        std::vector<std::string> texts;
        for (const auto& box : seam.boxes()) texts.push_back(box.box.text);
        const std::string summary = "Обработано основных точек : " + std::to_string(c.rows) + "\r\n";
        // No gives the question and the summary. Yes adds the notice of the stop between them.
        ASSERT_EQ(texts.size(), c.answer == ui::Answer::Yes ? 3u : 2u);
        EXPECT_EQ(texts.front(), "Прервать работу ?");
        if (c.answer == ui::Answer::Yes) {
            EXPECT_EQ(texts[1], "Задача прервана !\r\n");
        }
        // rfind from position 0 is a prefix test, so the rest of the summary is free to vary.
        EXPECT_EQ(texts.back().rfind(summary, 0), 0u) << texts.back();
        // The button has its normal caption again after both endings.
        EXPECT_EQ(form->findChild<QPushButton*>("_Execute")->text(), "Нанести");
    }
}

TEST_F(OutputFormTest, ConnectionLostDuringARunEndsItQuietly) {
    // The query queued below ends all other sessions on this test's database and spares the one
    // that runs it, so the form loses its connection in the middle of the run.
    show(0);
    // The server ends the session while the run lets the messages through after its first row.
    QTimer::singleShot(0, [this] { exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                                        dbName() + "' AND pid <> pg_backend_pid()"); });
    seam.clear();
    execute();
    auto* pages = form->findChild<QTabWidget*>("_PC");
    // The pages and the button must be usable again although the run did not reach its normal end.
    EXPECT_TRUE(pages->isEnabled());
    EXPECT_EQ(form->findChild<QPushButton*>("_Execute")->text(), "Нанести");
    // A broken run must not report a count as if it had finished.
    for (const auto& box : seam.boxes()) EXPECT_EQ(box.box.text.find("Обработано"), std::string::npos);
    long drawn = 0;
    // Adds up the objects of all output codes, so it does not matter what kind the first row drew.
    for (const long code : ObjectCodes) drawn += long(keysOf(code).size());
    EXPECT_GT(drawn, 0);   // what was drawn before stays
}

TEST_F(OutputFormTest, ArincExportStoppedByAPointItCannotWriteWritesNoFile) {
    // The new point copies its dates and region from an existing one, so the list takes it in like
    // any other. Both inserts must come before the page is shown, and the second finds its id
    // through the name given by the first.
    exec("INSERT INTO significant_point (airac, mode, data_wef, data_til, border, point_type, txt_name) "
         "SELECT airac, mode, data_wef, data_til, border, 8, 'БЕЗ КООРДИНАТ' FROM significant_point WHERE txt_name = 'ЗОРЕВСК'");
    exec("INSERT INTO designated_point (id, code_id) SELECT id, 'NOPOS' FROM significant_point WHERE txt_name = 'БЕЗ КООРДИНАТ'");
    show(0);
    const std::string file = folder.file("points.txt");
    seam.clear();
    // The export first asks a question and then for the file name, so both answers are queued
    // before the click.
    seam.answerNext(ui::Answer::Yes);
    seam.answerFileDialog(file);
    ui::clickControl(*form, "_ExtOps");
    // The first box is the question and the second the error; no success message may follow.
    ASSERT_EQ(seam.boxes().size(), 2u);
    EXPECT_EQ(seam.boxes()[1].box.icon, ui::Icon::Error);
    EXPECT_EQ(seam.boxes()[1].box.text.rfind("Экспорт в ARINC прерван, файл не записан:\r\n", 0), 0u) << seam.boxes()[1].box.text;
    // The other points could be written, yet one failure must leave no partial file behind.
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
