// The task settings without a database: the sections of the host settings file, the first-run keys,
// the refresh period, the level limits, the label shift and the output sites kept per map.

#include "ChartMaps.h"
#include "FormChild.h"

#include "Codec.h"
#include "GeoidMagVar.h"
#include "IniFile.h"
#include "ScriptedSeam.h"
#include "TaskSettings.h"
#include "uConnect.h"
#include "uDataModule.h"
#include "uQveTask.h"
#include "uSetupForm.h"
#include "uTaskForms.h"
#include "uTransJournal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using formtest::child;

// Exercises the settings form without a database. Values go from the settings file into the form's
// fields with LoadSettingsFile, from there into the shared settings with ApplySettings, and back
// to the file with SaveSettingsFile; the tests check each end of that path. Output sites take
// another way: SetMap fills the site lists from a map and restores the choices kept in a file
// beside it. DM, the journal, the level limits and the label shift are globals, so the fixture
// renews them for each test, before any form is made.
std::vector<std::string> itemTexts(const QComboBox& combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo.count(); ++i) texts.push_back(combo.itemText(i).toStdString());
    return texts;
}

class SetupFormTest : public ::testing::Test {
protected:
    // The limits and the label shift would otherwise carry over from the previous test. 20000 is
    // the distance in metres that a bad entry also falls back to.
    void SetUp() override {
        DM = new TDM;
        FJournal = new TJournalQVE;
        LevelLimits = TLevelLimits{};
        LabelShiftQuadrant = 0;
        LabelShiftDistance = 20000;
    }
    // The journal goes before DM, the reverse of their creation. Forms are locals of the test
    // bodies and are already gone by now.
    void TearDown() override {
        delete FJournal;
        FJournal = nullptr;
        delete DM;
        DM = nullptr;
    }
    std::string iniPath() const { return mDir.filePath("gevmap.ini").toStdString(); }
    // Each call opens the file anew, so a check after a save sees what is in the file at that
    // moment.
    win::IniFile ini() const { return win::IniFile(iniPath()); }

    // A document on the program's classifier with sites "Points", "Topo" (a foreign classifier),
    // "Routes" and a second "Points".
    HMAP documentWithSites() {
        HMAP map = mCharts.createMap("main", charttest::kQorRsc);
        EXPECT_NE(map, nullptr);
        // The order of these calls fixes the site numbers used below: the main map is 0, then
        // Points 1, Topo 2, Routes 3 and the second Points 4.
        appendSite(map, "points1", "Points", charttest::kQorRsc);
        appendSite(map, "topo", "Topo", mCharts.foreignRsc());
        appendSite(map, "routes", "Routes", charttest::kQorRsc);
        appendSite(map, "points2", "Points", charttest::kQorRsc);
        return map;
    }
    // File and site name are separate arguments because two sites share the name "Points" but need
    // different files. The name has to be shorter than MapName: the copy does not check, and the
    // zero fill supplies the terminator.
    void appendSite(HMAP map, const std::string& file, const std::string& name, const std::string& rsc) {
        CREATESITE create{};
        create.Length = sizeof create;
        std::copy(name.begin(), name.end(), create.MapName);
        create.Scale = 500000;
        ASSERT_NE(mapCreateAndAppendSite(map, mCharts.path(file + ".sitx").c_str(), rsc.c_str(), &create), nullptr);
    }

    QTemporaryDir mDir;
    charttest::ChartFolder mCharts;
    ui::ScriptedSeam mSeam;
    ui::SeamOverride mUse{mSeam};
};

// Reading falls back to QVE until the user's section exists, while writing goes to the user's
// section from the first save. No fixture is needed, as both functions work from the file and the
// nickname alone.
TEST(SettingsSections, UserSectionIsReadWhenItExistsAndWrittenWheneverLoggedIn) {
    QTemporaryDir dir;
    win::IniFile ini(dir.filePath("s.ini").toStdString());
    ini.WriteString("QVE", "DefaultRegion", "UU");
    struct Case { const char* name; std::string nickname; bool ownSectionExists; const char* read; const char* write; };
    const Case cases[] = {
        {"nobody logged in", "", false, "QVE", "QVE"},
        {"user without a section yet", "ivanov", false, "QVE", "QVE-ivanov"},
        {"user with a section", "petrov", true, "QVE-petrov", "QVE-petrov"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing any key creates the section, and its existence is all that the choice for
        // reading looks at.
        if (c.ownSectionExists) ini.WriteString("QVE-" + c.nickname, "viewcalc", "1");
        EXPECT_EQ(SettingsReadSection(ini, c.nickname), c.read);
        EXPECT_EQ(SettingsWriteSection(c.nickname), c.write);
    }
}

TEST_F(SetupFormTest, WithoutUserEveryKeyIsReadFromAndWrittenToQve) {
    win::IniFile file = ini();
    // The spaces are trimmed on reading, so both the applied code and the saved one are "UL".
    file.WriteString("QVE", "DefaultRegion", " UL ");
    file.WriteInteger("QVE", "accuracy.point", 2);
    file.WriteInteger("QVE", "accuracy.space", 9);   // outside its list: the first entry
    file.WriteBool("QVE", "IsNewSts", true);
    file.WriteString("QVE", "timerefresh", "10");
    file.WriteInteger("QVE", "Output.MarkerPos", 3);
    file.WriteInteger("QVE", "Output.MarkerSize", 35);
    file.WriteInteger("QVE", "Output.Pole", 2);
    TfrmSetup form;
    form.ReloadSettings(nullptr);   // no task: nothing read
    form.LoadSettingsFile(iniPath());
    form.ApplySettings();
    EXPECT_EQ(DefaultRegionCode, "UL");
    EXPECT_EQ(DM->CoordAccuracy[0], 2);
    EXPECT_EQ(DM->CoordAccuracy[1], 0);
    EXPECT_TRUE(DM->NewAsActive);
    // The setting is in seconds and the timer in milliseconds: 10 becomes 10000.
    EXPECT_EQ(FJournal->PollTimer().interval(), 10000);
    EXPECT_EQ(LabelShiftQuadrant, 3);
    // Kilometres in the file, metres in the global: 35 becomes 35000.
    EXPECT_EQ(LabelShiftDistance, 35000);
    EXPECT_EQ(DM->LatHemisphere, 'N');
    // The single value Output.Pole sets both hemispheres; 2 stands for north and west.
    EXPECT_EQ(DM->LongHemisphere, 'W');

    form.SaveSettingsFile(iniPath());
    const win::IniFile saved = ini();
    // The exact list shows that a save with nobody logged in makes no second section.
    EXPECT_EQ(saved.ReadSections(), (std::vector<std::string>{"QVE"}));
    EXPECT_EQ(saved.ReadString("QVE", "DefaultRegion", ""), "UL");
    // The 9 was replaced by the first entry on loading, and the save writes that 0 back.
    EXPECT_EQ(saved.ReadInteger("QVE", "accuracy.space", -1), 0);
    EXPECT_EQ(saved.ReadString("QVE", "timerefresh", ""), "10");
    // This key was not in the file; the save writes the default limit for it.
    EXPECT_EQ(saved.ReadInteger("QVE", "Output.LevelG2", 0), 22400);
    EXPECT_EQ(saved.ReadInteger("QVE", "Output.MarkerPos", -1), 3);
    EXPECT_EQ(saved.ReadInteger("QVE", "Output.MarkerSize", -1), 35);
}

TEST_F(SetupFormTest, FirstRunRemembersTheInitialPasswordSetting) {
    struct Case { const char* name; std::optional<std::string> setting; std::string expected; };
    const Case cases[] = {{"no setting: the old default", std::nullopt, "730629"}, {"set", "Kv9#start", "Kv9#start"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win::IniFile file = ini();
        // Erased so that each case is a first run again. The keys written by the case before would
        // otherwise be kept.
        file.EraseSection("QVE");
        if (c.setting) file.WriteString("QVE", "InitialPassword", *c.setting);
        TfrmSetup form;
        form.LoadSettingsFile(iniPath());
        const win::IniFile saved = ini();
        EXPECT_TRUE(saved.ReadBool("QVE", "AutoEntry", false));
        EXPECT_EQ(saved.ReadString("QVE", "qveuser", ""), "qveuser");
        // Compared through ReadIniPassword and not as a plain string, so the check does not depend
        // on how the value is stored.
        EXPECT_EQ(ReadIniPassword(&saved, "QVE", "qvepass"), c.expected);
    }
    // A later run leaves what the operator keeps there.
    win::IniFile file = ini();
    file.WriteString("QVE", "qveuser", "sidorov");
    TfrmSetup form;
    form.LoadSettingsFile(iniPath());
    EXPECT_EQ(ini().ReadString("QVE", "qveuser", ""), "sidorov");
}

TEST_F(SetupFormTest, MissingGeoidFileOpensNothing) {
    win::IniFile file = ini();
    // The path is set and the geoid switched on, but no file was created there. The handle stays
    // null and the path is not shown in the edit.
    file.WriteString("QVE", "Geoid.File", mDir.filePath("egm2008.mtw").toStdString());
    file.WriteBool("QVE", "Output.UseGeoid", true);
    TfrmSetup form;
    form.LoadSettingsFile(iniPath());
    EXPECT_EQ(GeoidState.Handle, nullptr);
    EXPECT_TRUE(child<QLineEdit>(form, "edGeoid").text().isEmpty());
}

TEST_F(SetupFormTest, PollingOffSurvivesARestart) {
    {
        TfrmSetup form;
        form.LoadSettingsFile(iniPath());
        child<QComboBox>(form, "cbRefresh").setCurrentText("отключено");
        // Applying "off" stops the timer; the save then has to record it in a form the next load
        // recognises.
        form.ApplySettings();
        EXPECT_FALSE(FJournal->PollTimer().isActive());
        form.SaveSettingsFile(iniPath());
    }
    // Stands for a restart, where the timer is running again. Without it the last check would pass
    // even if the loaded setting did nothing.
    FJournal->SetPollInterval(5);
    FJournal->PollTimer().start();
    TfrmSetup form;
    form.ReloadSettings(nullptr);
    form.LoadSettingsFile(iniPath());
    EXPECT_EQ(child<QComboBox>(form, "cbRefresh").currentText().toStdString(), "отключено");
    form.ApplySettings();
    EXPECT_FALSE(FJournal->PollTimer().isActive());
}

TEST_F(SetupFormTest, LevelLimitsFromTheSettings) {
    struct Case { const char* name; std::optional<int> g1, up, g2; std::array<int, 3> expected; };
    const Case cases[] = {
        {"absent: the defaults", std::nullopt, std::nullopt, std::nullopt, {1500, 8100, 22400}},
        {"in order", 1000, 6000, 12000, {1000, 6000, 12000}},
        {"the defaults written", 1500, 8100, 22400, {1500, 8100, 22400}},
        {"G1 above Up: all three defaults", 9000, 8100, 22400, {1500, 8100, 22400}},
        {"Up equal to G2: all three defaults", 1000, 9000, 9000, {1500, 8100, 22400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win::IniFile file = ini();
        // Without this, a case that leaves a key out would read the value of the case before.
        file.EraseSection("QVE");
        if (c.g1) file.WriteInteger("QVE", "Output.LevelG1", *c.g1);
        if (c.up) file.WriteInteger("QVE", "Output.LevelUp", *c.up);
        if (c.g2) file.WriteInteger("QVE", "Output.LevelG2", *c.g2);
        // Reset for the same reason, so that the defaults seen below are not left over from an
        // earlier case.
        LevelLimits = TLevelLimits{};
        TfrmSetup form;
        form.LoadSettingsFile(iniPath());
        form.ApplySettings();
        EXPECT_EQ((std::array<int, 3>{LevelLimits.LevelG1, LevelLimits.LevelUp, LevelLimits.LevelG2}), c.expected);
        EXPECT_EQ(LevelLimits.First, 0);     // read by no band: left as they start
        EXPECT_EQ(LevelLimits.Fourth, 50);
    }
    // Edits that hold no number take that limit's default.
    TfrmSetup form;
    // setText does not emit editingFinished, so the bad text reaches ApplySettings unrefused. Only
    // that limit falls back, to 8100, and 1000 < 8100 < 30000 is still in order.
    child<QLineEdit>(form, "edLevelG1").setText("1000");
    child<QLineEdit>(form, "edLevelUp").setText("высоко");
    child<QLineEdit>(form, "edLevelG2").setText("30000");
    form.ApplySettings();
    EXPECT_EQ((std::array<int, 3>{LevelLimits.LevelG1, LevelLimits.LevelUp, LevelLimits.LevelG2}),
              (std::array<int, 3>{1000, 8100, 30000}));
}

TEST_F(SetupFormTest, FitsA1024x768Screen) {
    TfrmSetup form;
    // The size hint comes from the layout, so the form need not be shown on a screen.
    const QSize hint = form.sizeHint();
    EXPECT_LE(hint.width(), 1024);
    EXPECT_LE(hint.height(), 768 - 60);   // the window's title and frame, and a task bar
}

TEST_F(SetupFormTest, ALevelThatIsNoNumberIsRefusedAndTheLastValueKept) {
    // A seam of its own replaces the fixture's for this test, so the box counts start from zero.
    ui::ScriptedSeam seam;
    ui::SeamOverride use(seam);
    TfrmSetup form;
    auto& up = child<QLineEdit>(form, "edLevelUp");
    EXPECT_EQ(up.text().toStdString(), "8100");
    up.setText("9000");
    // Emitted by hand, because setText does not do it. This makes 9000 the last accepted value.
    emit up.editingFinished();
    up.setText("abc");
    emit up.editingFinished();
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Некорректное число: abc");
    EXPECT_EQ(seam.boxes()[0].box.icon, ui::Icon::Error);
    // Back to 9000, the last accepted number, not to the default 8100.
    EXPECT_EQ(up.text().toStdString(), "9000");

    // Typed and saved at once: refused the same way, and the dialog stays open.
    up.setText("abc");
    // Clears the result first, so that the check below sees only what the click sets.
    form.setResult(ui::mrNone);
    // editingFinished was not emitted for this text, so the save has to check the field itself
    // before it closes the dialog.
    child<QPushButton>(form, "btnSave").click();
    EXPECT_EQ(seam.boxes().size(), 2u);
    EXPECT_NE(form.result(), ui::mrYes);
    EXPECT_EQ(up.text().toStdString(), "9000");
    form.SaveSettingsFile(iniPath());
    // The refused text never gets to the file; the restored 9000 does.
    EXPECT_EQ(ini().ReadInteger("QVE", "Output.LevelUp", 0), 9000);
}

TEST_F(SetupFormTest, LabelDistanceIsClampedToOneToHundredKilometres) {
    struct Case { const char* text; int metres; };
    // A value outside 1 to 100 is not moved to the nearer bound: 101 gives the default 20000, not
    // 100000. Empty text and words give the same default, and spaces around a number are ignored.
    const Case cases[] = {{"1", 1000}, {"35", 35000}, {" 100 ", 100000}, {"101", 20000},
                          {"0", 20000}, {"-5", 20000}, {"", 20000}, {"двадцать", 20000}};
    TfrmSetup form;
    auto& position = child<QComboBox>(form, "cbMarkerPos");
    auto& distance = child<QLineEdit>(form, "edMarkerSize");
    position.setCurrentIndex(2);
    EXPECT_TRUE(distance.isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text change alone updates the global, with no ApplySettings and no end of editing.
        distance.setText(c.text);
        EXPECT_EQ(LabelShiftDistance, c.metres);
        EXPECT_EQ(LabelShiftQuadrant, 2);
    }
    position.setCurrentIndex(0);   // at the point: no distance to give
    EXPECT_FALSE(distance.isEnabled());
    EXPECT_EQ(LabelShiftQuadrant, 0);
}

TEST_F(SetupFormTest, SiteCombosListOnlySitesOfTheOwnClassifier) {
    HMAP map = documentWithSites();
    TfrmSetup form;
    form.SetMap(map);
    const std::vector<std::string> expected = {"main", "Points", "Routes", "Points"};
    for (int kind : TfrmSetup::kSiteKinds) {
        SCOPED_TRACE(kind);
        ASSERT_NE(form.SiteCombo(kind), nullptr);
        EXPECT_EQ(itemTexts(*form.SiteCombo(kind)), expected);
        // A map with no stored choices starts with nothing selected, not with the first site, so
        // no kind writes to a site nobody chose.
        EXPECT_EQ(form.SiteCombo(kind)->currentIndex(), -1);
        EXPECT_EQ(form.OutputSiteIdent(kind), nullptr);
    }
    // The entries carry the site numbers plus 1: the foreign site 2 is left out.
    EXPECT_EQ(form.SiteCombo(0)->itemData(2).toInt(), 4);
    // Kind 8 has no combo, so callers have to expect null here.
    EXPECT_EQ(form.SiteCombo(8), nullptr);
    QComboBox borrowed;
    for (int kind : {8, 10, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(form.OutputSiteIdent(kind), nullptr);
        // Mode 1 normally fills the combo it is given. For these kinds it returns null and leaves
        // the combo empty.
        EXPECT_EQ(form.FillSiteCombo(borrowed, kind, 1), nullptr);
        EXPECT_EQ(borrowed.count(), 0);
    }
}

TEST_F(SetupFormTest, ChosenSitePerKindIsKeptBesideTheMap) {
    HMAP map = documentWithSites();
    {
        TfrmSetup form;
        form.SetMap(map);
        // Position 2 in the list is site 3, because the foreign site 2 is not listed. It is stored
        // as 3 + 1 = 4.
        form.SiteCombo(1)->setCurrentIndex(2);   // Routes
        form.SiteCombo(9)->setCurrentIndex(1);   // the first Points
        form.ApplySettings();
        EXPECT_EQ(DM->OutputSites[1], 4);
        // The stored number minus 1 is the site number the map is asked for: 4 gives site 3.
        EXPECT_EQ(form.OutputSiteIdent(1), mapGetSiteIdent(map, 3));
        form.SaveSettingsFile(iniPath());
    }
    // The choices belong to the map, so they go into a file named after it and not into the
    // settings file passed to the save.
    const std::string mapIni = mCharts.path("main") + ".ini";
    win::IniFile perMap(mapIni);
    EXPECT_EQ(perMap.ReadString("QORVELL", "routemap", "?"), "Routes");
    EXPECT_EQ(perMap.ReadString("QORVELL", "dangermap", "?"), "Points");
    // The default "?" tells an empty value from an absent key: a kind without a site is still
    // written, as an empty string.
    EXPECT_EQ(perMap.ReadString("QORVELL", "pointmap", "?"), "");
    EXPECT_FALSE(perMap.ValueExists("QORVELL", "8"));
    // A site no longer in the document leaves its kind without a site.
    perMap.WriteString("QORVELL", "spacemap", "Airspaces");

    // Filled with a wrong number, so that each value checked below must have been set by SetMap.
    // ApplySettings is not called here.
    DM->OutputSites.fill(7);
    TfrmSetup form;
    form.SetMap(map);
    EXPECT_EQ(form.SiteCombo(1)->currentText().toStdString(), "Routes");
    EXPECT_EQ(DM->OutputSites[1], 4);
    // Only the name is stored, so the second "Points" cannot be told from the first. Site 1 is
    // kept as 2.
    EXPECT_EQ(DM->OutputSites[9], 2);   // of two sites of that name, the first in site order
    EXPECT_EQ(form.OutputSiteIdent(9), mapGetSiteIdent(map, 1));
    EXPECT_EQ(DM->OutputSites[2], 0);
    EXPECT_EQ(form.OutputSiteIdent(2), nullptr);
    EXPECT_EQ(DM->OutputSites[0], 0);
    EXPECT_EQ(DM->OutputSites[8], 0);   // cleared with the rest, never set
}

TEST_F(SetupFormTest, BorrowedSiteComboGivesItsChoiceBack) {
    HMAP map = documentWithSites();
    TfrmSetup form;
    form.SetMap(map);
    form.SiteCombo(4)->setCurrentIndex(2);
    form.ApplySettings();
    QComboBox other;
    // Mode 1 copies the list and the current choice into the other form's combo and returns the
    // site chosen.
    EXPECT_EQ(form.FillSiteCombo(other, 4, 1), mapGetSiteIdent(map, 3));
    EXPECT_EQ(itemTexts(other), itemTexts(*form.SiteCombo(4)));
    EXPECT_EQ(other.currentIndex(), 2);
    // Unchanged: the kind keeps its site.
    EXPECT_EQ(form.FillSiteCombo(other, 4, 0), mapGetSiteIdent(map, 3));
    EXPECT_EQ(DM->OutputSites[4], 4);
    // Another choice comes back into the settings combo.
    other.setCurrentIndex(3);
    EXPECT_EQ(form.FillSiteCombo(other, 4, 0), mapGetSiteIdent(map, 4));
    EXPECT_EQ(form.SiteCombo(4)->currentIndex(), 3);
    // Position 3 is the second "Points", site 4, stored as 5. The change reaches DM without
    // ApplySettings.
    EXPECT_EQ(DM->OutputSites[4], 5);
    EXPECT_EQ(form.FillSiteCombo(other, 4, 2), nullptr);   // other modes do nothing
    EXPECT_EQ(DM->OutputSites[4], 5);
    // No selection is a choice too: it clears the kind to 0 and there is no site to return.
    other.setCurrentIndex(-1);
    EXPECT_EQ(form.FillSiteCombo(other, 4, 0), nullptr);
    EXPECT_EQ(DM->OutputSites[4], 0);
}

TEST_F(SetupFormTest, SaveAppliesTheDialogAndExitLeavesTheSettings) {
    struct Case { const char* button; int result; int levelG1; };
    const Case cases[] = {{"btnExit", ui::mrCancel, 1500}, {"btnSave", ui::mrYes, 1200}};
    TfrmSetup form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Both cases type 1200 into the same form, so the limit is put back to 1500 before each to
        // show which button applied it.
        LevelLimits = TLevelLimits{};
        LevelLimits.LevelG1 = 1500;
        // Registered before ShowSettings because it plays the operator while the dialog is modal;
        // its return value becomes the result of the dialog.
        mSeam.onModal("TfrmSetup", [&](QDialog& shown) {
            child<QLineEdit>(shown, "edLevelG1").setText("1200");
            child<QPushButton>(shown, c.button).click();
            return shown.result();
        });
        EXPECT_EQ(form.ShowSettings(nullptr), c.result);
        EXPECT_EQ(LevelLimits.LevelG1, c.levelG1);
    }
    EXPECT_FALSE(child<QPushButton>(form, "btnExtOps").isEnabled());   // no connection
}

TEST_F(SetupFormTest, StatusCleanupWithoutConnectionAsksNothing) {
    TfrmSetup form;
    // Called directly, since the button is disabled without a connection and a click on it would
    // do nothing. The handler has to leave by itself before it asks the question.
    form._ExtOpsClick();
    EXPECT_TRUE(mSeam.boxes().empty());
}

} // namespace
