// The aerodrome output form on the demo database and a fresh chart: its site choice, selection,
// help, settings, the procedure runs of page 0 and the rules of the pages of AIP sheets and chart frames.
#include "MapFixture.h"

#include "DBGridEh.h"
#include "DemoDb.h"
#include "FormDriver.h"
#include "IniFile.h"
#include "Table.h"
#include "uChmView.h"
#include "uOutputProc.h"
#include "uQveReader.h"
#include "uSharedForms.h"
#include "uTaskContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A task with the settings file of the test and one site, the chart itself, for every kind.
class SiteTask : public TTaskContext {
public:
    // Builds the task entirely from a settings file in the test's own folder. The file gets its
    // first key before Create runs, so a settings file already exists by the time the base class
    // is handed its path. The two casts-and-null arguments stand for a host that offers no
    // functions.
    explicit SiteTask(const std::string& settingsFolder) : mFolder(settingsFolder) {
        mSettings = mFolder + "/host.ini";
        win::IniFile(mSettings).WriteString("QVE", "Created", "1");
        mParams.Language = 2;
        // The pointer is taken from the member mSettings, not from a temporary string, so the text
        // stays valid for as long as this task lives. mSettings must not be changed after this
        // point.
        mParams.IniFile = mSettings.c_str();
        // The form derives its default template folder from this value: "/nowhere/" gives
        // "/nowhere/Data.Qve/AIP", which EditedAuthorIsReadByTheNextForm expects in the settings.
        mParams.HostFolder = "/nowhere/";
        Create(reinterpret_cast<GevHostValue>(this), &mParams, nullptr);   // no host library: settings only
    }
    void LockCommands(int) override {}
    void SaveSettings() override {}
    void UpdateCommandStates(int) override {}
    // Records the pair of kind and mode on every call, so a test can check which sites the form
    // asked for and in what order. Only mode 1 touches the combo: it leaves one entry "Test" with
    // data 1, selected. The null result means that there is no separate site to draw on.
    HSITE FillSiteCombo(QComboBox& combo, int kind, int mode) override {
        siteCalls.emplace_back(kind, mode);
        if (mode == 1) {
            combo.clear();
            combo.addItem("Test", 1);
            combo.setCurrentIndex(0);
        }
        return nullptr;
    }
    // Keeps the object key instead of moving a map, and reports success, so the double click test
    // can read afterwards which object was asked for.
    bool CenterMapObject(HSITE, long key) override {
        centred.push_back(key);
        return true;
    }
    std::vector<std::pair<int, int>> siteCalls;
    std::vector<long> centred;

private:
    std::string mFolder, mSettings;
};

// Joins two fixtures: the demo database, whose SetUp and TearDown are called by hand below, and a
// chart of its own that the form draws on through map. Tests drive the form through the recorded
// seam, which runs scripts in place of a user and collects the message boxes.
class OutputProcTest : public dmtest::DemoDbTest, public maptest::ScratchChart {
protected:
    // The order matters. The form reads its settings through CurrentTask while it is constructed,
    // so the task must exist and be published first. The query for uxaa needs the database opened
    // by the base SetUp.
    void SetUp() override {
        dmtest::DemoDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is asked for
        // again here. Without this return the rest would run with no database behind it.
        if (IsSkipped()) return;
        task = std::make_unique<SiteTask>(settings.path().toStdString());
        CurrentTask = task.get();
        form = std::make_unique<TfrmOutputAdRoute>();
        form->SetMap(map);
        uxaa = sqlInt("SELECT id FROM ad_hp WHERE code_icao = 'UXAA'");
        // Forgets what was recorded while the form was being built, so the box counts and indexes
        // in the tests start from zero.
        seam.clear();
    }
    // Undoes SetUp in reverse: the form goes while the task and its settings file still exist,
    // then the global pointer is cleared before the task it points to is destroyed. After a skip
    // the pointers are empty and the resets do nothing.
    void TearDown() override {
        form.reset();
        CurrentTask = nullptr;
        task.reset();
        dmtest::DemoDbTest::TearDown();
    }
    // Shows the procedures of the mode and runs the script on the shown form.
    int showProcedures(int mode, std::function<void()> script) {
        // The handler must be registered before the form is shown, because the show call runs the
        // dialog and returns only when it ends. The script therefore works while the tables of the
        // page are open, and mrCancel then closes the dialog. Checks that need open data sets
        // belong in the script, as they are closed afterwards.
        seam.onModal("TfrmOutputAdRoute", [script](QDialog&) {
            script();
            return ui::mrCancel;
        });
        return form->ShowProcedures(mode);
    }
    // The same arrangement for aerodrome objects. Kind 0 is the infrastructure sketch and kind 1
    // the lighting, as the box texts and window titles in the tests below show.
    int showObjects(int kind, std::function<void()> script) {
        seam.onModal("TfrmOutputAdRoute", [script](QDialog&) {
            script();
            return ui::mrCancel;
        });
        return form->ShowAerodromeObjects(kind);
    }
    // Zorevsk, and of it the runway direction (the direction list begins with the aerodrome itself).
    void chooseUxaa(const char* runway = nullptr) {
        // Locate moves the cursor of the aerodrome table, and the form follows that cursor, so
        // this acts like a user picking the row. It must come before the runway search, which
        // looks among the directions of the chosen aerodrome. A failed ASSERT leaves only this
        // helper; the calling script goes on.
        ASSERT_TRUE(dm().I_ADHP.Locate("id", db::Variant(static_cast<long long>(uxaa))));
        if (runway) { ASSERT_TRUE(dm().rwyproc.Locate("txt_desig", db::Variant(runway))); }
    }
    // Calls the click handler directly for column 0 of the named grid, so it acts on the row where
    // the cursor stands. It toggles: a second call on the same row takes the tick away again.
    void tickCurrent(const char* grid) { form->_grROUTECellClick(*form->findChild<dbctrls::TDBGridEh*>(grid), 0); }
    bool outputEnabled() const { return form->findChild<QPushButton*>("_Output")->isEnabled(); }
    // Collects the texts in the order the boxes appeared, so a single ElementsAre checks the
    // wording, the order and that no further box came up.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : seam.boxes()) texts.push_back(b.box.text);
        return texts;
    }
    // The leg lines on the chart carrying the id.
    long linesOf(int legId) const {
        // Goes through the leg lines on the chart and compares the stored id as text, since the
        // semantic holds a string. The comparison adds 1 for a match and 0 otherwise, so a leg
        // drawn twice without removing the old line would give 2.
        long n = 0;
        for (const long key : keysOf(ocLegPath)) n += sem(key, DbIdSemantic) == std::to_string(legId);
        return n;
    }
    // A leg of the procedure: path terminator, sequence number and fix (0 none).
    void addLeg(int route, const char* pathTerminator, int seqnr, int point) {
        // A point of 0 is written as NULL, which makes a leg without a fix. The phase and the path
        // terminator are stored as ids of catalogue rows, so both are looked up by domain and code
        // inside the statement instead of being fixed numbers.
        exec("INSERT INTO procedure_leg (route, point, seqnr, code_phase, code_type) VALUES (" + std::to_string(route) +
             ", " + (point ? std::to_string(point) : std::string("NULL")) + ", " + std::to_string(seqnr) +
             ", (SELECT id FROM \"CATALOG\" WHERE domain = 'CODE_PHASE_PROC' AND txt_code = '2'), (SELECT id FROM "
             "\"CATALOG\" WHERE domain = 'CODE_TYPE_PROC_PATH' AND txt_code = '" +
             pathTerminator + "'))");
    }
    // Directions hold no aerodrome themselves, so the query goes through the runway to reach it.
    // Limiting by uxaa keeps a direction of the same designator at another aerodrome out of the
    // result.
    int runwayOf(const char* designator) {
        return sqlInt("SELECT D.id FROM rwy_direction D JOIN rwy R ON R.id = D.rwy WHERE R.adhp = " +
                      std::to_string(uxaa) + " AND D.txt_desig = '" + designator + "'");
    }

    QTemporaryDir settings;
    std::unique_ptr<SiteTask> task;
    std::unique_ptr<TfrmOutputAdRoute> form;
    int uxaa = 0;
};

// Checks the two selection helpers without a form or a database. Of the entries 27, 27, 0 and 9
// only 27 and 9 are read: the repeated id is read once and 0, meaning no runway direction, is
// passed over. The lookup goes by the second field, so id 3 is found at index 2 and the absent id
// 5 gives -1.
TEST(OutputProcSelection, RunwayDirectionsAreReadOncePerId) {
    const TSelectArray selection = {{27, 1, skProcedure}, {27, 2, skProcedure}, {0, 3, skProcedure}, {9, 4, skHolding}};
    std::vector<int> reads;
    const TSelectedRunways runways = ReadSelectedRunways(selection, [&](int id, TRwyDirectionRec& r) {
        reads.push_back(id);
        r.id = id;
    });
    EXPECT_THAT(reads, ElementsAre(27, 9));
    ASSERT_EQ(runways.size(), 2u);
    EXPECT_EQ(runways[1].second.id, 9);
    EXPECT_EQ(SelectionIndex(selection, 3), 2);
    EXPECT_EQ(SelectionIndex(selection, 5), -1);
}

// The form has to fit a screen of 1024 by 768 with 60 pixels of the height kept back. The minimum
// size is checked again with each of the five pages in front, so that a page with wide or tall
// contents is named in the failure by its index.
TEST_F(OutputProcTest, FitsTheScreen) {
    EXPECT_LE(form->width(), 1024);
    EXPECT_LE(form->height(), 768 - 60);
    for (int page = 0; page < 5; ++page) {
        form->findChild<QTabWidget*>("_PcMode")->setCurrentIndex(page);
        EXPECT_LE(form->minimumSizeHint().width(), 1024) << page;
        EXPECT_LE(form->minimumSizeHint().height(), 768 - 60) << page;
    }
}

// Without a connection each of the four ways in answers 0 and shows one error box, and the dialog
// is not run at all. The size is asserted first because the lines after it index the boxes
// directly.
TEST_F(OutputProcTest, WithoutConnectionEveryPageRefuses) {
    dm().CloseConnection();
    EXPECT_EQ(form->ShowProcedures(1), 0);
    EXPECT_EQ(form->ShowAerodromeObjects(0), 0);
    EXPECT_EQ(form->ShowAipPages(0, nullptr), 0);
    EXPECT_EQ(form->ShowAipPages(1, nullptr), 0);
    ASSERT_EQ(seam.boxes().size(), 4u);
    EXPECT_EQ(seam.boxes()[3].box.text, "Ошибка инициализации БД");
    EXPECT_EQ(seam.boxes()[2].box.text, "Ошибка инициализации БД");
    EXPECT_EQ(seam.boxes()[0].box.text, "Ошибка инициализации БД");
    EXPECT_EQ(seam.boxes()[0].box.icon, ui::Icon::Error);
    EXPECT_EQ(seam.boxes()[0].box.buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(seam.modalRuns().empty());
}

// The departure page uses site kind 5 and the arrival page kind 6. Each is asked for twice, with
// mode 1 on opening and mode 0 on closing, and no other kind appears between them. The later
// checks show that closing also shuts the tables and detaches the shared data source.
TEST_F(OutputProcTest, SidPageLendsAndTakesBackTheSidSiteOnly) {
    showProcedures(1, [] {});
    EXPECT_THAT(task->siteCalls, ElementsAre(std::pair(5, 1), std::pair(5, 0)));
    task->siteCalls.clear();
    showProcedures(2, [] {});
    EXPECT_THAT(task->siteCalls, ElementsAre(std::pair(6, 1), std::pair(6, 0)));
    EXPECT_FALSE(dm().I_ADHP.Active());
    EXPECT_FALSE(dm().I_SID.Active());
    EXPECT_EQ(dm()._ADPROC.DataSet(), nullptr);
}

TEST_F(OutputProcTest, TickingTheOnlySelectedProcedureAgainClearsTheSelection) {
    showProcedures(1, [&] {
        chooseUxaa("27");
        // Guards the tick that follows: with no procedure in the list there would be no row to
        // toggle. Inside the script a failed ASSERT ends the script only, after which the dialog
        // is closed as usual.
        ASSERT_FALSE(dm().I_SID.IsEmpty());
        tickCurrent("_grROUTE");
        ASSERT_EQ(form->Selection().size(), 1u);
        EXPECT_EQ(form->Selection()[0].rwyDirection, runwayOf("27"));
        EXPECT_EQ(form->Selection()[0].kind, skProcedure);
        EXPECT_TRUE(outputEnabled());
        tickCurrent("_grROUTE");
        EXPECT_TRUE(form->Selection().empty());
        EXPECT_FALSE(outputEnabled());
    });
}

// An entry made by a tick carries its runway direction, an entry made by the select-all button
// carries 0. Finding 0 in both entries after a tick shows that the list was rebuilt and not just
// extended by the second procedure. Inverting a full selection must then leave it empty.
TEST_F(OutputProcTest, SelectAllReplacesAPartialSelectionWithoutRunwayDirections) {
    // The demo data has one departure of this kind, so a copy under another name is added to make
    // a partial selection possible. It takes over the runway direction and aerodrome of the
    // original and is marked valid, which lets it appear in the same list; RETURNING hands back
    // its new key.
    const int second = sqlInt(
        "INSERT INTO sid (rwydir, txt_desig, mode, adhp, valid) SELECT rwydir, 'BERIN2A', mode, adhp, "
        "'Y' FROM sid WHERE txt_desig = 'BERIN1A' RETURNING id");
    showProcedures(1, [&] {
        chooseUxaa("27");
        ASSERT_EQ(dm().I_SID.RecordCount(), 2);
        tickCurrent("_grROUTE");
        ui::clickControl(*form, "_selectAll");
        ASSERT_EQ(form->Selection().size(), 2u);
        for (const TSelectEntry& entry : form->Selection()) EXPECT_EQ(entry.rwyDirection, 0);
        EXPECT_GE(SelectionIndex(form->Selection(), second), 0);
        ui::clickControl(*form, "_selectInvert");
        EXPECT_TRUE(form->Selection().empty());
    });
}

TEST_F(OutputProcTest, NewAerodromeRowClearsOrSelectsAll) {
    showProcedures(1, [&] {
        chooseUxaa("27");
        tickCurrent("_grROUTE");
        // First followed by Next changes the row wherever UXAA stands: if it is the first row,
        // Next leaves it, and if it is a later one, First already does. Either way the procedure
        // ticked for UXAA must be dropped.
        dm().I_ADHP.First();
        dm().I_ADHP.Next();
        EXPECT_TRUE(form->Selection().empty());
        EXPECT_THAT(form->windowTitle().toStdString(), HasSubstr("Вывод схемы "));
    });
    // Counts the rows the form is expected to offer. Rows marked 'N' are left out, and so would be
    // rows with a NULL mark, since comparing NULL with <> does not yield true in SQL.
    const int lights =
        sqlInt("SELECT count(*) FROM surface_lgt_sys WHERE adhp = " + std::to_string(uxaa) + " AND valid <> 'N'");
    // With no lights at the aerodrome the comparison in the script would hold as 0 equals 0 and
    // prove nothing.
    ASSERT_GT(lights, 0);
    showObjects(1, [&] {
        chooseUxaa();
        EXPECT_EQ(int(form->Selection().size()), lights);
        EXPECT_THAT(form->windowTitle().toStdString(), HasSubstr("Вывод светотехники "));
    });
}

// Opens the help from four page variants and compares the topics in call order. Departures have a
// topic of their own, modes 2 and 3 share one, and the aerodrome objects have a third.
TEST_F(OutputProcTest, HelpTopicFollowsTheKind) {
    TAssignChm help;
    help.SetFile("/opt/host/qorvell.chm");
    fCHM = &help;
    for (int mode : {1, 2, 3}) showProcedures(mode, [&] { form->Button3Click(); });
    showObjects(0, [&] { form->Button3Click(); });
    // The global must not keep pointing at the local object once the test body ends, because the
    // form is destroyed later, in TearDown.
    fCHM = nullptr;
    ASSERT_EQ(seam.helpCalls().size(), 4u);
    EXPECT_THAT(seam.helpCalls()[0], HasSubstr("idn_26"));
    EXPECT_THAT(seam.helpCalls()[1], HasSubstr("idn_27"));
    EXPECT_THAT(seam.helpCalls()[2], HasSubstr("idn_27"));
    EXPECT_THAT(seam.helpCalls()[3], HasSubstr("idn_95"));
}

TEST_F(OutputProcTest, EditedAuthorIsReadByTheNextForm) {
    EXPECT_EQ(form->findChild<QLineEdit*>("_authorR")->text().toStdString(), kDefaultAuthorRu);
    form->findChild<QLineEdit*>("_authorR")->setText("ЦАИ");
    // The old form is destroyed before the next is made, so whatever it stores on the way out is
    // in the file when the new one reads. A single assignment from make_unique would construct the
    // new form while the old one was still alive.
    form.reset();
    form = std::make_unique<TfrmOutputAdRoute>();
    EXPECT_EQ(form->findChild<QLineEdit*>("_authorR")->text().toStdString(), "ЦАИ");
    EXPECT_EQ(win::IniFile(task->IniFile()).ReadString("QVE", "AipTemplatePath", ""), "/nowhere/Data.Qve/AIP");
}

// The second run must replace the lines of the first instead of adding to them. A run also empties
// the selection and disables the button, so the procedures have to be selected again before the
// second click. Both runs report one route, as the approach page lists one procedure for 09.
TEST_F(OutputProcTest, DrawingEveryProcedureTwiceLeavesOneLinePerLegAndEmptiesTheSelection) {
    showProcedures(3, [&] {
        chooseUxaa("09");
        ui::clickControl(*form, "_selectAll");
        ASSERT_TRUE(outputEnabled());
        ui::clickControl(*form, "_Output");
        EXPECT_TRUE(form->Selection().empty());
        EXPECT_FALSE(outputEnabled());
        ui::clickControl(*form, "_selectAll");
        ui::clickControl(*form, "_Output");
    });
    EXPECT_THAT(boxTexts(), ElementsAre("Нанесено 1 маршрутов", "Нанесено 1 маршрутов"));
    // The IF fix is a point of its own and gets no line; every other leg one.
    const std::string route = sql("SELECT id FROM iap WHERE txt_desig = 'ILS09'");
    // The common part of three queries: the legs that should have a line. It leaves out legs
    // marked 'N' and the initial fix, and trims the code so that padding blanks do not hide an IF.
    const std::string drawn = "FROM procedure_leg L JOIN \"CATALOG\" C ON C.id = L.code_type WHERE L.route = " + route +
                              " AND L.valid <> 'N' AND trim(C.txt_code) <> 'IF'";
    EXPECT_EQ(long(keysOf(ocLegPath).size()), sqlInt("SELECT count(*) " + drawn));
    // The total alone could also come out right if one leg were doubled and another missing.
    // Counting the lines of the legs with the lowest and the highest id checks two of them one by
    // one.
    for (const char* which : {"min", "max"})
        EXPECT_EQ(linesOf(sqlInt(std::string("SELECT ") + which + "(L.id) " + drawn)), 1);
}

// The legs of the demo departure are replaced by three of known outcome: a starting fix, a leg to
// a second fix that can be drawn, and a course leg without a fix that cannot. The warning names
// segment 3, and the final box still counts the route as drawn, so one bad leg does not stop the
// run.
TEST_F(OutputProcTest, FailedLegIsReportedAndTheOthersDrawn) {
    const int sid = sqlInt("SELECT id FROM sid WHERE txt_desig = 'BERIN1A'");
    exec("DELETE FROM procedure_leg WHERE route = " + std::to_string(sid));
    const int berin = sqlInt("SELECT id FROM significant_point WHERE txt_name = 'BERIN'");
    addLeg(sid, "IF", 1, berin);
    addLeg(sid, "TF", 2, sqlInt("SELECT id FROM significant_point WHERE txt_name = 'ЗОРЕВСК' AND point_type = 1"));
    addLeg(sid, "CF", 3, 0);
    showProcedures(1, [&] {
        chooseUxaa("27");
        tickCurrent("_grROUTE");
        ui::clickControl(*form, "_Output");
    });
    EXPECT_THAT(boxTexts(),
                ElementsAre("Маршрут BERIN1A\r\nСегмент 3 : ошибка параметров разворота", "Нанесено 1 маршрутов"));
    EXPECT_EQ(seam.boxes()[0].box.icon, ui::Icon::Warning);
    // At least the second leg has to be on the chart, which shows that the failure of the third
    // did not discard the work before it.
    EXPECT_GE(keysOf(ocLegPath).size(), 1u);
}

// The holding of the STAR page as a course arrow, then leg by leg; a procedure deleted after it was
// ticked is passed over and still counted.
TEST_F(OutputProcTest, HoldingAsArrowOrLegsAndDeletedProcedureSkipped) {
    showProcedures(2, [&] {
        chooseUxaa("09");
        tickCurrent("_grHOLD");
        ASSERT_EQ(form->Selection().size(), 1u);
        EXPECT_EQ(form->Selection()[0].kind, skHolding);
        ui::clickControl(*form, "_Output");
        EXPECT_EQ(keysOf(ocHoldingArrow).size(), 1u);
        EXPECT_TRUE(keysOf(ocLegPath).empty());
        // The holding is ticked again because the run just finished emptied the selection. With
        // _fullHold on, the same entry now gives a leg line where the first run gave only the
        // arrow.
        tickCurrent("_grHOLD");
        ui::checkControl(*form, "_fullHold", true);
        ui::clickControl(*form, "_Output");
        EXPECT_EQ(keysOf(ocLegPath).size(), 1u);
        tickCurrent("_grROUTE");
        // The rows are removed behind the back of the form, after the tick, so its selection holds
        // an id that no longer exists. The legs go first because they refer to the procedure
        // through route.
        exec("DELETE FROM procedure_leg WHERE route = " + sql("SELECT id FROM star WHERE txt_desig = 'ALMOS1B'"));
        exec("DELETE FROM star WHERE txt_desig = 'ALMOS1B'");
        ui::clickControl(*form, "_Output");
    });
    EXPECT_THAT(boxTexts(), ElementsAre("Нанесено 1 маршрутов", "Нанесено 1 маршрутов", "Нанесено 1 маршрутов"));
}

// The threshold of 27 stands in for the reference point of its own entry only: the same SID drawn
// again as an entry without a runway direction starts at the reference point.
TEST_F(OutputProcTest, EntryWithoutRunwayStartsAtTheReferencePoint) {
    const int sid = sqlInt("SELECT id FROM sid WHERE txt_desig = 'BERIN1A'");
    TRwyDirectionRec runway;
    TAdHpRec aerodrome;
    showProcedures(1, [&] {
        form->Reader().ReadRwyDirection(db::Variant(static_cast<long long>(runwayOf("27"))), runway);
        form->Reader().ReadAerodrome(uxaa, aerodrome);
        chooseUxaa();
        // The selection is written directly, which allows the same departure to stand in it twice,
        // once with the runway direction and once with 0. The order matters: the second entry
        // redraws the legs of the first, so the line left on the chart shows where an entry
        // without a runway starts.
        form->Selection() = {{runwayOf("27"), sid, skProcedure}, {0, sid, skProcedure}};
        // Writing to the selection does not pass through the grid handler, so the button state has
        // to be refreshed by hand before it can be clicked.
        form->UpdateOutputButton();
        ui::clickControl(*form, "_Output");
    });
    ASSERT_EQ(runway.threshold.kind, 9);
    const int climb = sqlInt("SELECT id FROM procedure_leg WHERE route = " + std::to_string(sid) + " AND seqnr = 10");
    long line = 0;
    // Finds the line of the climb leg by its database id. A key of 0 means that none was found,
    // which the next assertion rules out before the geometry is read.
    for (const long key : keysOf(ocLegPath))
        if (sem(key, DbIdSemantic) == std::to_string(climb)) line = key;
    ASSERT_GT(line, 0);
    // Latitude and longitude go in and are overwritten in place with plane coordinates of the
    // chart, which makes them comparable with the points of the drawn line.
    double x = aerodrome.reference.x, y = aerodrome.reference.y, h = 0;
    double tx = runway.threshold.x, ty = runway.threshold.y, th = 0;
    mapGeoWGS84ToPlane3D(map, &x, &y, &h);
    mapGeoWGS84ToPlane3D(map, &tx, &ty, &th);
    // The closing check allows a distance of 1 from the reference point. It can tell the two
    // possible starts apart only if they are much farther from each other than that, so more than
    // 100 is demanded first.
    ASSERT_GT(std::hypot(tx - x, ty - y), 100);   // the two starts lie apart
    EXPECT_LT(std::hypot(planeX(line, 1) - x, planeY(line, 1) - y), 1);
}

// An outline may be drawn under one of four object codes, so the counts of the four are added. A
// test can then ask how many outlines there are without knowing which code was chosen.
long surfaces(const maptest::ScratchChart& chart) {
    long n = 0;
    for (const long code : {ocSurfaceFirst, ocSurfaceSecond, ocSurfaceThird, ocSurfaceFourth})
        n += long(chart.keysOf(code).size());
    return n;
}

// Without a ticked row the sketch draws the ticked options but no surface outline; ticked, the
// outline too. Each run twice leaves its objects once.
TEST_F(OutputProcTest, SketchDrawsTheTickedOptionsAndOnlyTickedSurfaces) {
    // The sketch lists surface borders, so one is attached to the taxiway of the aerodrome to have
    // a row to tick. Its four vertices, in seqnr order, run round a rectangle from 554500, 380000
    // to 554510, 380100.
    const int border = sqlInt("INSERT INTO ad_hp_surface_border (adhp, object) SELECT adhp, id FROM twy WHERE adhp = " +
                              std::to_string(uxaa) + " RETURNING id");
    exec("INSERT INTO ad_hp_surface_vertex (border, seqnr, geo_lat, geo_long) VALUES (" + std::to_string(border) +
         ", 1, 554500, 380000), (" + std::to_string(border) + ", 2, 554500, 380100), (" + std::to_string(border) +
         ", 3, 554510, 380100), (" + std::to_string(border) + ", 4, 554510, 380000)");
    std::size_t names = 0;
    showObjects(0, [&] {
        chooseUxaa();
        // Choosing the aerodrome ticks its surface rows by itself, which is why the selection
        // holds one entry before anything was clicked and has to be cleared for the first half of
        // the test.
        ASSERT_EQ(form->Selection().size(), 1u);
        ui::clickControl(*form, "_selectNone");
        EXPECT_FALSE(outputEnabled());
        ui::checkControl(*form, "_twy", true);
        ui::checkControl(*form, "_navaids", true);
        ui::clickControl(*form, "_Output");
        ui::clickControl(*form, "_Output");
        EXPECT_EQ(surfaces(*this), 0);
        // Taken after two runs without a ticked row. Two more runs follow with the row ticked, and
        // an equal count at the end shows that the names were replaced and not written again.
        names = keysOf(ocNameText).size();
        ui::clickControl(*form, "_selectAll");
        ui::clickControl(*form, "_Output");
        ui::clickControl(*form, "_Output");
    });
    // Equal counts would also hold if no name had ever been drawn, so a count above zero is
    // required first.
    EXPECT_GT(names, 0u);
    EXPECT_EQ(keysOf(ocNameText).size(), names);
    EXPECT_EQ(surfaces(*this), 1);
    EXPECT_THAT(
        boxTexts(),
        ElementsAre("Инфраструктура аэродрома Зоревск нанесена.", "Инфраструктура аэродрома Зоревск нанесена.",
                    "Инфраструктура аэродрома Зоревск нанесена.", "Инфраструктура аэродрома Зоревск нанесена."));
}

// Unlike a procedure run, a lighting run without ticked rows is not empty: it falls back to the
// light systems of the aerodrome. The button is disabled right after clearing the rows, and
// ticking _lgAero gives the run something to do and adds the beacon.
TEST_F(OutputProcTest, LightingWithoutTickedRowsDrawsEveryLightSystemAndTheBeacons) {
    showObjects(1, [&] {
        chooseUxaa();
        ui::clickControl(*form, "_selectNone");
        EXPECT_FALSE(outputEnabled());
        ui::checkControl(*form, "_lgAero", true);
        ui::clickControl(*form, "_Output");
    });
    EXPECT_EQ(keysOf(ocLightGroup).size(), 1u);    // the approach lights of 09
    EXPECT_EQ(keysOf(ocGroundLight).size(), 1u);   // the aerodrome beacon
    EXPECT_THAT(boxTexts(), ElementsAre("Светотехника аэродрома Зоревск нанесена."));
}

// The procedure is drawn first because the double click looks for the line of the current leg on
// the chart. The task records the key it is asked to centre on; exactly one request with a real
// key is expected.
TEST_F(OutputProcTest, LegDoubleClickCentresTheMapOnItsLine) {
    showProcedures(1, [&] {
        chooseUxaa("27");
        tickCurrent("_grROUTE");
        ui::clickControl(*form, "_Output");
        dm().PROC_LEQ.First();
        form->_u_procDblClick();
    });
    ASSERT_EQ(task->centred.size(), 1u);
    EXPECT_GT(task->centred[0], 0);
}

}   // namespace

namespace {

// The generators as the page of AIP sheets sees them: a fixed template list, folders that exist,
// the AIRAC text from the day of the date, and a record of what was made.
class FakeAipPages : public TAipPagesPort {
public:
    // One call of MakeAipPages: the volume, the files ticked for it, the aerodrome code and the
    // texts as they reached the generator.
    struct Made {
        int volume;
        std::vector<std::string> files;
        std::string code;
        TAipPageTexts texts;
    };
    // The record belongs to the fixture and is only pointed to, because the form owns the
    // generator and the tests read the results after the form has worked with it. Both folders
    // start out equal until SetDirectory changes one, index 0 being the templates and 1 the
    // results.
    explicit FakeAipPages(std::vector<Made>* made, const std::string& folder) : mMade(made) {
        mFolders[0] = mFolders[1] = folder;
    }
    void Bind(db::TPSQLDatabase*, HMAP, const std::string&, TDbPolitical*) override {}
    void SetRegion(std::int32_t) override {}
    void SetDirectory(int kind, const std::string& path) override { mFolders[kind] = path; }
    std::string TemplateDirectory() const override { return mFolders[0]; }
    std::string ResultDirectory() const override { return mFolders[1]; }
    // Makes the label depend on the date in a way a test can work out: 19 March 2026 gives
    // "19/26".
    std::string SetPublicationDate(db::TDateTime date) override {
        return std::to_string(db::decodeDateTime(date).day) + "/26";
    }
    // The third field is the kind that decides the list a template goes to: 1 for GEN, 2 for ENR,
    // 3 for AD. The last entry has a file but no caption, to check that the form leaves such a
    // template out.
    void ListPages(TSelectPageAIP& pages) override {
        pages = {{"GEN2.4: Указатели (рус.)", "GEN_24_R.rtf", 1, 24, 1, 0, 0},
                 {"GEN3.3: ОВД (рус.)", "GEN_33_R.rtf", 1, 33, 1, 0, 0},
                 {"ENR3.6: Ожидание (рус.)", "ENR_36_R.rtf", 2, 36, 1, 0, 0},
                 {"AD2 лист 5 (рус.)", "AD2_25_R.rtf", 3, 25, 1, 0, 0},
                 {"", "nameless.rtf", 3, 26, 1, 0, 0}};
    }
    std::vector<TAipRefusal> MakeAipPages(int volume, const TSelectPageAIP& pages, const TAipPageTexts& texts,
                                          db::TDateTime, const std::string& code, db::TDataSet*, QWidget*) override {
        Made m{volume, {}, code, texts};
        // Kinds count from 1 and volumes from 0, hence the + 1: a sheet of kind 3 belongs to
        // volume 2. Ticked sheets of other volumes are passed over, so the record shows just what
        // this call had to make.
        for (const TAipPageItem& page : pages)
            if (page.checked && page.kind == volume + 1) m.files.push_back(page.fileName);
        mMade->push_back(m);
        // The aerodrome volume reports one refusal, whichever sheets were ticked, so that a test
        // can follow the file name and reason into the closing box. The other volumes report none.
        if (volume == kVolumeAd) return {{"AD2_25_R.rtf", "Шаблон слишком короткий"}};
        return {};
    }

private:
    std::vector<Made>* mMade;
    std::string mFolders[2];
};

// The chart frame generator as the page of chart frames sees it: the templates of the folder it is
// given (a file "bad.sitx" makes no chart, any other a site file of its own), the AIRAC text from
// the day of the date, and a record of the run and of the templates made.
class FakeAipCharts : public TAipChartsPort {
public:
    // Kept outside the generator and owned by the fixture, so it can still be read when the form
    // has dropped the generator. runs holds what each run was prepared with, made the template
    // names in the order they were tried.
    struct Record {
        std::vector<TAipChartRun> runs;
        std::vector<std::string> made;
        std::string folder;   // the template folder
    };
    explicit FakeAipCharts(Record* record, const gevtest::ScratchFolder* sites) : mRecord(record), mSites(sites) {}
    void Bind(db::TPSQLDatabase*) override {}
    // Only kind 0, the template folder, is kept; other kinds are accepted and ignored.
    void SetDirectory(int kind, const std::string& path) override {
        if (kind == 0) mRecord->folder = path;
    }
    std::string TemplateDirectory() const override { return mRecord->folder; }
    std::string SetPublicationDate(db::TDateTime date) override {
        return std::to_string(db::decodeDateTime(date).day) + "/26";
    }
    // Builds the list from fixed captions without reading the folder. The list is cleared first,
    // so listing twice does not double it. The type gives the file name: 7 becomes "7.sitx", while
    // 10 becomes "bad.sitx", the template that fails later.
    void ListCharts(TSelectPageAIP& pages, const std::function<void(int)>& gauge) override {
        pages.clear();
        const std::vector<std::pair<std::string, std::uint8_t>> charts = {
            {"Маршрутная карта (дв.)", 1}, {"Убытие SID (дв.)", 3},     {"Прибытие STAR (дв.)", 4},
            {"Инструментальная посадка (дв.)", 5}, {"Аэродром (рус.)", 7}, {"Препятствия класс А (дв.)", 8},
            {"Стоянки (дв.)", 10},         {"Поверхность посадки (дв.)", 11}};
        for (const auto& [caption, type] : charts) {
            // The gauge may be empty and is tested before use. It receives the share finished
            // before the current entry, in whole percent: with eight charts 0, 12, 25 and so on up
            // to 87.
            if (gauge) gauge(int(pages.size() * 100 / charts.size()));
            const std::string file = mRecord->folder + "/" + (type == 10 ? std::string("bad") : std::to_string(type)) + ".sitx";
            pages.push_back(TAipPageItem{.caption = caption, .fileName = file, .chartType = type});
        }
    }
    void PrepareRun(const TAipChartRun& run) override { mRecord->runs.push_back(run); }
    // The name is recorded before the outcome is decided, so failed templates show up in made as
    // well. An empty result means failure; otherwise it is the path of a new site file, which the
    // caller can add to its document.
    std::string MakeChart(const std::string& fileName) override {
        mRecord->made.push_back(std::filesystem::path(fileName).filename().string());
        if (fileName.ends_with("bad.sitx")) return {};
        // Numbered by the count of templates tried so far, so two charts of one test do not share
        // a file: the first gives chart1.sit, the second chart2.sit.
        const std::filesystem::path site = mSites->file("chart" + std::to_string(mRecord->made.size()) + ".sit");
        // The site is created only to have a valid file on disk. It is closed at once, so the file
        // is not held open here when the form opens it by path.
        mapCloseMap(gevtest::createMap(site));
        return site.string();
    }

private:
    Record* mRecord;
    const gevtest::ScratchFolder* mSites;
};

class OutputProcAipTest : public OutputProcTest {
protected:
    void SetUp() override {
        OutputProcTest::SetUp();
        if (IsSkipped()) return;
        // The factories are globals that the form uses to get its generators. Replacing them gives
        // the form the fakes above, whose records are members of this fixture.
        CreateAipPages = [this] { return std::make_unique<FakeAipPages>(&made, "/nowhere"); };
        CreateAipCharts = [this](db::TDataSet*) { return std::make_unique<FakeAipCharts>(&charts, &chartSites); };
        win::IniFile ini(task->IniFile());   // the folders come from the settings
        ini.WriteString("QVE", "AipTemplatePath", folders.path().toStdString());
        ini.WriteString("QVE", "AipResultPath", folders.path().toStdString());
        // The form built by the base SetUp predates the folders written above, so a second one is
        // made. It is fully constructed, and has read the settings, before the assignment destroys
        // the first one, which therefore cannot change what the new form sees.
        form = std::make_unique<TfrmOutputAdRoute>();
        form->SetMap(map);
    }
    void TearDown() override {
        // The functions capture this fixture or locals of a test, so they are cleared before those
        // are gone and the next test starts without them.
        CreateAipPages = nullptr;
        CreateAipCharts = nullptr;
        ChooseAipFolder = nullptr;
        OutputProcTest::TearDown();
    }
    int showAip(std::function<void()> script) {
        seam.onModal("TfrmOutputAdRoute", [script](QDialog&) {
            script();
            return ui::mrCancel;
        });
        return form->ShowAipPages(0, nullptr);
    }
    QListWidget& list(const char* name) const { return *form->findChild<QListWidget*>(name); }
    // Finds the template by its full caption and insists on exactly one hit before touching it.
    // Setting the check state sends the same change signal as a click on the box, which is how the
    // form learns of it.
    void tick(const char* listName, const char* text, bool on = true) {
        const auto items = list(listName).findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text;
        items[0]->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Asks whether the label itself was hidden. isVisible would also depend on its parents being
    // on screen, and so on how the dialog is run in a test.
    bool warningShown() const { return !form->findChild<QLabel*>("_error")->isHidden(); }

    QTemporaryDir folders;
    std::vector<FakeAipPages::Made> made;
    FakeAipCharts::Record charts;
    gevtest::ScratchFolder chartSites;
};

}   // namespace

// Of the five templates offered by the generator four reach the lists. The output button says
// "Создать" only while this page is open and gets its usual text back on closing, as the same form
// also serves the drawing pages.
TEST_F(OutputProcAipTest, ListsGetTheirKindsAndTheButtonTheTicks) {
    showAip([&] {
        EXPECT_EQ(list("_GenList").count(), 2);
        EXPECT_EQ(list("_EnrList").count(), 1);
        EXPECT_EQ(list("_AdList").count(), 1);   // a template without a caption is not offered
        EXPECT_EQ(form->findChild<QPushButton*>("_Output")->text().toStdString(), "Создать");
        EXPECT_FALSE(outputEnabled());
        tick("_AdList", "AD2 лист 5 (рус.)");
        EXPECT_TRUE(outputEnabled());
    });
    EXPECT_EQ(form->findChild<QPushButton*>("_Output")->text().toStdString(), "Нанести");
}

TEST_F(OutputProcAipTest, MapDependentPagesWithoutASiteShowTheWarning) {
    showAip([&] {
        form->findChild<QComboBox*>("_mapList")->setCurrentIndex(-1);
        tick("_GenList", "GEN3.3: ОВД (рус.)");
        EXPECT_FALSE(warningShown());
        tick("_GenList", "GEN2.4: Указатели (рус.)");
        EXPECT_TRUE(warningShown());
        // The first sheet is unticked again so that the next warning can come only from the ENR
        // sheet, which shows that both of them need a site while GEN3.3 does not.
        tick("_GenList", "GEN2.4: Указатели (рус.)", false);
        tick("_EnrList", "ENR3.6: Ожидание (рус.)");
        EXPECT_TRUE(warningShown());
        ui::chooseItem(*form, "_mapList", "Test");
        EXPECT_FALSE(warningShown());
    });
}

TEST_F(OutputProcAipTest, AiracLabelFollowsTheDate) {
    showAip([&] {
        form->findChild<QDateEdit*>("_PublDate")->setDate(QDate(2026, 3, 19));
        EXPECT_EQ(form->findChild<QLabel*>("_airacAIP")->text().toStdString(), "AIRAC 19/26");
    });
}

TEST_F(OutputProcAipTest, ResultFolderChooserStartsThereAndTakesTheChoice) {
    QTemporaryDir chosen;
    std::vector<std::pair<std::string, std::string>> asked;
    // Stands in for the folder dialog: it notes the caption and the starting folder and always
    // returns the same choice. The first call must start at the folder from the settings, the
    // second at the folder just chosen.
    ChooseAipFolder = [&](const std::string& caption, const std::string& start) -> std::optional<std::string> {
        asked.emplace_back(caption, start);
        return chosen.path().toStdString();
    };
    showAip([&] {
        form->findChild<QPushButton*>("btnOutPath")->click();
        form->findChild<QPushButton*>("btnOutPath")->click();
    });
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::pair(std::string("Выбор каталога для сохранения данных"), folders.path().toStdString()));
    EXPECT_EQ(asked[1].second, chosen.path().toStdString());
    // The form is destroyed before the file is read, so that a value it writes no later than its
    // own end is found there.
    form.reset();
    EXPECT_EQ(win::IniFile(task->IniFile()).ReadString("QVE", "AipResultPath", ""), chosen.path().toStdString());
}

// Follows two ticked sheets of different volumes to the generator. There is one call for GEN and
// one for AD, and none for ENR, where nothing is ticked. The region typed in small letters arrives
// in capitals, and the refusal of the AD call is added to the closing box as file name and reason.
TEST_F(OutputProcAipTest, OutputMakesEachTickedVolumeAndNamesTheRefusals) {
    showAip([&] {
        chooseUxaa();
        form->findChild<QLineEdit*>("_regionR")->setText("зоревия");
        tick("_GenList", "GEN3.3: ОВД (рус.)");
        tick("_AdList", "AD2 лист 5 (рус.)");
        EXPECT_EQ(form->MarkTemplates(list("_GenList"), true), 1);
        EXPECT_EQ(form->MarkTemplates(list("_EnrList"), false), 0);
        form->findChild<QPushButton*>("_Output")->click();
    });
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].volume, kVolumeGen);
    EXPECT_THAT(made[0].files, ElementsAre("GEN_33_R.rtf"));
    EXPECT_EQ(made[0].texts.regionRu, "ЗОРЕВИЯ");
    EXPECT_EQ(made[1].volume, kVolumeAd);
    EXPECT_THAT(made[1].files, ElementsAre("AD2_25_R.rtf"));
    EXPECT_EQ(made[1].code, "UXAA");
    ASSERT_FALSE(seam.boxes().empty());
    EXPECT_EQ(seam.boxes().back().box.text,
              "Листы АИП разделов GEN,AD2 для \"Зоревск\", сформированы.\r\nРезультат в папке :" +
                  folders.path().toStdString() + "\r\nAD2_25_R.rtf: Шаблон слишком короткий");
}

namespace {

// The page of chart frames, its templates listed from a folder of their own.
class OutputProcChartTest : public OutputProcAipTest {
protected:
    void SetUp() override {
        OutputProcAipTest::SetUp();
        if (IsSkipped()) return;
        // Puts a file on disk for each name that the fake generator lists, so the folder chosen in
        // the tests matches its list of eight.
        for (const char* name : {"1.sitx", "3.sitx", "4.sitx", "5.sitx", "7.sitx", "8.sitx", "bad.sitx", "11.sitx"})
            std::ofstream(chartFolder.filePath(name).toStdString()) << "template";
        // Answers each folder request with the chart folder and records where the dialog would
        // have started. The base TearDown clears it again.
        ChooseAipFolder = [this](const std::string& caption, const std::string& start) -> std::optional<std::string> {
            asked.emplace_back(caption, start);
            return chartFolder.path().toStdString();
        };
    }
    int showCharts(std::function<void()> script) {
        seam.onModal("TfrmOutputAdRoute", [script](QDialog&) {
            script();
            return ui::mrCancel;
        });
        return form->ShowAipPages(1, nullptr);
    }
    // Chooses the chart folder through its "..." button and lists its templates.
    void listCharts() { form->findChild<QPushButton*>("btnChartPath")->click(); }
    template <class W> W& child(const char* name) const {
        W* w = form->findChild<W*>(name);
        EXPECT_TRUE(w) << name;
        return *w;
    }
    bool shown(const char* name) const { return !form->findChild<QWidget*>(name)->isHidden(); }

    QTemporaryDir chartFolder;
    std::vector<std::pair<std::string, std::string>> asked;
};

}   // namespace

TEST_F(OutputProcChartTest, OpensOnTheChartPageWithTheRegionAndCreateButton) {
    // Must come before the page is shown, since the region field is filled from these lookups on
    // opening.
    dm().OpenLookups("UX");   // the region of the settings: Zorevia
    showCharts([&] {
        // The chart frames are page 4 of the form. The region goes into the field of this page
        // while the one of the AIP sheets stays empty, so the two pages keep separate texts.
        EXPECT_EQ(form->Page(), 4);
        EXPECT_EQ(child<QPushButton>("_Output").text().toStdString(), "Создать");
        EXPECT_FALSE(child<QPushButton>("_Output").isEnabled());
        EXPECT_EQ(child<QLineEdit>("_regRusChart").text().toStdString(), "Зоревия");
        EXPECT_TRUE(child<QLineEdit>("_regionR").text().isEmpty());
        EXPECT_FALSE(shown("_AipParam"));
        for (const char* name : {"_authRusChart", "_regEngChart", "_authEngChart", "_boxdate", "_airacBox", "_SitxList",
                                 "_aipMapPath", "LoadGuage", "_AddToCurrent", "_grid", "_rotNorth", "_MatrixMsg",
                                 "_ShSID", "_shSTAR", "_shIAP", "_BasePos", "dX", "dY"})
            EXPECT_TRUE(form->findChild<QWidget*>(name)) << name;
        EXPECT_EQ(child<QTabWidget>("_AipParam").count(), 6);
    });
    EXPECT_EQ(child<QPushButton>("_Output").text().toStdString(), "Нанести");
    EXPECT_FALSE(dm().I_IAP.Active());
}

TEST_F(OutputProcChartTest, AiracLabelFollowsTheChartDate) {
    showCharts([&] {
        child<QDateEdit>("_boxdate").setDate(QDate(2026, 5, 14));
        EXPECT_EQ(child<QLabel>("_airacBox").text().toStdString(), "AIRAC 14/26");
        EXPECT_EQ(child<QLabel>("_airacAIP").text().toStdString(), "AIRAC 00/00");   // the AIP date is its own
    });
}

// The first request starts at the template folder from the settings, the second at the folder
// chosen by the first. The progress bar must be hidden again once the eight templates are listed.
TEST_F(OutputProcChartTest, FolderChooserStartsAtTheChartTemplatesAndListsThem) {
    showCharts([&] {
        listCharts();
        EXPECT_EQ(child<QListWidget>("_SitxList").count(), 8);
        EXPECT_FALSE(shown("LoadGuage"));
        listCharts();
    });
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::pair(std::string("Выбор каталога с шаблонами карт КВЭ"), folders.path().toStdString()));
    EXPECT_EQ(asked[1].second, chartFolder.path().toStdString());
}

TEST_F(OutputProcChartTest, TheTemplateUnderTheCursorShowsItsParameterPage) {
    struct Case {
        const char* caption;
        int page;   // -1 none
        bool positioning;
    };
    // Expected parameter page and positioning box for each template. The page does not follow the
    // template order: the obstacle chart opens page 0 and the departure chart page 2. The route
    // chart is the one case with no positioning, and like the aerodrome chart it has no page of
    // its own.
    const Case cases[] = {{"Маршрутная карта (дв.)", -1, false}, {"Убытие SID (дв.)", 2, true},
                          {"Прибытие STAR (дв.)", 3, true},      {"Инструментальная посадка (дв.)", 4, true},
                          {"Аэродром (рус.)", -1, true},         {"Препятствия класс А (дв.)", 0, true},
                          {"Стоянки (дв.)", 5, true},            {"Поверхность посадки (дв.)", 1, true}};
    showCharts([&] {
        listCharts();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.caption);
            ui::checkListItem(*form, "_SitxList", c.caption, true);
            EXPECT_EQ(shown("_AipParam"), c.page >= 0);
            if (c.page >= 0) {
                EXPECT_EQ(child<QTabWidget>("_AipParam").currentIndex(), c.page);
            }
            EXPECT_EQ(shown("_BasePos"), c.positioning);
            // Unticked before the next case, so that each caption is judged without a tick left
            // over from the one before.
            ui::checkListItem(*form, "_SitxList", c.caption, false);
        }
        ui::checkListItem(*form, "_SitxList", "Поверхность посадки (дв.)", true);
        EXPECT_TRUE(shown("_MatrixMsg"));   // the scratch chart has no height matrix
        EXPECT_TRUE(dm().I_ADHP.Active());
    });
}

// Walks through the conditions of the button. A tick is enough while a new site is made, even with
// no site chosen; once the chart is to go onto the current one, a chosen site is needed as well,
// and choosing it enables the button again.
TEST_F(OutputProcChartTest, OutputNeedsATickAndOnTheCurrentChartASite) {
    showCharts([&] {
        listCharts();
        EXPECT_FALSE(outputEnabled());
        ui::checkListItem(*form, "_SitxList", "Аэродром (рус.)", true);
        EXPECT_TRUE(outputEnabled());
        child<QComboBox>("_mapList").setCurrentIndex(-1);
        EXPECT_TRUE(outputEnabled());   // a new site needs none
        ui::checkControl(*form, "_AddToCurrent", true);
        EXPECT_FALSE(outputEnabled());
        ui::chooseItem(*form, "_mapList", "Test");
        EXPECT_TRUE(outputEnabled());
    });
}

// The refusal comes before any work: the generator is neither prepared nor asked for a chart, and
// a single warning tells the user to leave one template ticked.
TEST_F(OutputProcChartTest, TwoTemplatesOntoTheCurrentChartAreRefused) {
    showCharts([&] {
        chooseUxaa();
        listCharts();
        ui::checkListItem(*form, "_SitxList", "Аэродром (рус.)", true);
        ui::checkListItem(*form, "_SitxList", "Маршрутная карта (дв.)", true);
        ui::checkControl(*form, "_AddToCurrent", true);
        ui::clickControl(*form, "_Output");
    });
    EXPECT_TRUE(charts.made.empty());
    EXPECT_TRUE(charts.runs.empty());
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text,
              "Попытка нанести несколько шаблонов на одну карту\r\nВыделите один шаблон и повторите попытку");
    EXPECT_EQ(seam.boxes()[0].box.icon, ui::Icon::Warning);
}

TEST_F(OutputProcChartTest, MadeChartsAreAddedToTheDocumentAndReported) {
    const long sitesBefore = mapGetSiteCount(map);
    double north = 0, east = 0;
    showCharts([&] {
        chooseUxaa();
        listCharts();
        ui::checkListItem(*form, "_SitxList", "Аэродром (рус.)", true);
        ui::checkListItem(*form, "_SitxList", "Маршрутная карта (дв.)", true);
        child<QLineEdit>("_regRusChart").setText("зоревия");
        child<QLineEdit>("_authEngChart").setText("ais");
        child<QLineEdit>("dX").setText("100");
        child<QLineEdit>("dY").setText("-250");
        child<QDateEdit>("_boxdate").setDate(QDate(2026, 3, 19));
        ui::checkControl(*form, "_grid", true);
        TAdHpRec aerodrome;
        form->Reader().ReadAerodrome(uxaa, aerodrome);
        north = aerodrome.reference.x;
        east = aerodrome.reference.y;
        // The reference point is converted to plane coordinates in the script, where the aerodrome
        // can be read, and kept in variables outside it for the check of the anchor.
        double h = 0;
        mapGeoWGS84ToPlane3D(map, &north, &east, &h);
        ui::clickControl(*form, "_Output");
    });
    // The templates are made in list order, the route chart first, although the aerodrome chart
    // was ticked first.
    EXPECT_THAT(charts.made, ElementsAre("1.sitx", "7.sitx"));
    // One prepared run serves both charts, so texts, date and anchor are the same for them.
    ASSERT_EQ(charts.runs.size(), 1u);
    const TAipChartRun& run = charts.runs[0];
    EXPECT_EQ(run.texts.regionRu, "ЗОРЕВИЯ");
    EXPECT_EQ(run.texts.authorEn, "AIS");
    EXPECT_EQ(run.document, map);
    EXPECT_EQ(run.targetSite, nullptr);
    EXPECT_TRUE(run.graticule);
    // The new sites go into the folder of the open chart; the path is taken from a file name in
    // that folder.
    EXPECT_EQ(run.resultFolder, folder.file("").parent_path().string());
    // The anchor is the reference point moved by the two offset fields: dX = 100 adds to the north
    // value and dY = -250 takes 250 off the east value.
    EXPECT_NEAR(run.anchor.x, north + 100, 1e-6);
    EXPECT_NEAR(run.anchor.y, east - 250, 1e-6);
    EXPECT_EQ(run.anchor.h, 0);   // not turned to the north
    EXPECT_EQ(run.date, db::encodeDate(2026, 3, 19));
    EXPECT_EQ(mapGetSiteCount(map), sitesBefore + 2);
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Зарамочное оформление \"Зоревск\" создано.\r\nКарты добавлены в набор");
    EXPECT_EQ(seam.boxes()[0].box.icon, ui::Icon::Information);
}

// The good template comes first in the list and the failing one second. Both are tried, the first
// chart remains in the document, and a single error box replaces the success message.
TEST_F(OutputProcChartTest, OneFailingTemplateIsAnError) {
    const long sitesBefore = mapGetSiteCount(map);
    showCharts([&] {
        chooseUxaa();
        listCharts();
        ui::checkListItem(*form, "_SitxList", "Аэродром (рус.)", true);
        ui::checkListItem(*form, "_SitxList", "Стоянки (дв.)", true);
        ui::checkControl(*form, "_rotNorth", true);
        ui::clickControl(*form, "_Output");
    });
    EXPECT_THAT(charts.made, ElementsAre("7.sitx", "bad.sitx"));
    ASSERT_EQ(charts.runs.size(), 1u);
    EXPECT_GT(std::abs(charts.runs[0].anchor.h), 0.1);   // turned to the meridian, away from the central one
    EXPECT_EQ(mapGetSiteCount(map), sitesBefore + 1);   // the one made stays
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Ошибка при создании карты");
    EXPECT_EQ(seam.boxes()[0].box.icon, ui::Icon::Error);
}

// Drawing onto the current chart with its main site chosen leaves no target site to pass on, so
// the run looks like one for a new site. The finished chart is therefore added to the document,
// and the report is the same as for a new chart.
TEST_F(OutputProcChartTest, OntoTheMainSiteTheChartStillJoinsTheDocument) {
    const long sitesBefore = mapGetSiteCount(map);
    showCharts([&] {
        chooseUxaa();
        listCharts();
        ui::checkListItem(*form, "_SitxList", "Аэродром (рус.)", true);
        ui::checkControl(*form, "_AddToCurrent", true);
        ui::chooseItem(*form, "_mapList", "Test");   // the first entry: the main site, no site to draw on
        ui::clickControl(*form, "_Output");
    });
    ASSERT_EQ(charts.runs.size(), 1u);
    EXPECT_EQ(charts.runs[0].targetSite, nullptr);
    EXPECT_EQ(mapGetSiteCount(map), sitesBefore + 1);
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Зарамочное оформление \"Зоревск\" создано.\r\nКарты добавлены в набор");
}

// Shows three pages in turn on one form. Opening the AIP sheets clears the chart templates and
// their folder label while its own lists are filled, and going back does not restore the charts,
// so the output button stays disabled there.
TEST_F(OutputProcChartTest, ThePageOfAipSheetsEmptiesTheChartList) {
    showCharts([&] {
        listCharts();
        EXPECT_FALSE(child<QLabel>("_aipMapPath").text().isEmpty());
    });
    showAip([&] {
        EXPECT_EQ(child<QListWidget>("_SitxList").count(), 0);
        EXPECT_TRUE(child<QLabel>("_aipMapPath").text().isEmpty());
        EXPECT_EQ(child<QListWidget>("_AdList").count(), 1);
    });
    showCharts([&] {
        EXPECT_EQ(child<QListWidget>("_SitxList").count(), 0);   // listed again once the folder is chosen
        EXPECT_FALSE(outputEnabled());
    });
}
