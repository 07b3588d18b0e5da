// The task settings with a database: a logged-in user's own section, and the status clean-up of an
// output site against the rows valid on the working date.

#include "ChartMaps.h"
#include "FormChild.h"
#include "DataModuleDb.h"

#include "IniFile.h"
#include "ScriptedSeam.h"
#include "uDataModule.h"
#include "uQveTypes.h"
#include "uSetupForm.h"
#include "uTaskForms.h"
#include "uTransJournal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using formtest::child;

// Runs the settings form with a database and a logged-in user. The first tests write a settings
// file, let a form load, apply and save it, and then look at the file, the form's lists and the
// shared DM. The clean-up tests put objects on an output site, give some of them database rows,
// and read each object's status back from the map after the form's operation has run. The base
// fixture has to finish its own set-up before a user can be logged in, and every later set-up step
// stops if the test was skipped there.
class SetupFormDbTest : public schematest::DataModuleDbTest {
protected:
    void SetUp() override {
        DataModuleDbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so the derived one has to stop
        // by itself.
        if (IsSkipped()) return;
        logIn("ivanov", "Иванов", 0);
    }
    std::string iniPath() const { return mDir.filePath("gevmap.ini").toStdString(); }

    QTemporaryDir mDir;
    ui::ScriptedSeam mSeam;
    ui::SeamOverride mUse{mSeam};
};

TEST_F(SetupFormDbTest, LoggedInUserReadsQveUntilTheFirstSaveMakesTheOwnSection) {
    {
        // The inner block ends the writer before the form opens the same file.
        win::IniFile ini(iniPath());
        ini.WriteInteger("QVE", "accuracy.point", 3);
        ini.WriteString("QVE", "timerefresh", "15");
        ini.WriteInteger("QVE", "Output.MarkerPos", 1);
    }
    TfrmSetup form;
    form.LoadSettingsFile(iniPath());
    auto& accuracy = child<QComboBox>(form, "cbAccPoint");
    // QVE-ivanov does not exist yet, so the 3 comes from the common section.
    EXPECT_EQ(accuracy.currentIndex(), 3);
    accuracy.setCurrentIndex(1);
    child<QComboBox>(form, "cbRefresh").setCurrentText("20");
    child<QComboBox>(form, "cbMarkerPos").setCurrentIndex(4);
    // This save splits the keys: the accuracy goes to the user's new section, the refresh period
    // and label placement to QVE.
    form.SaveSettingsFile(iniPath());

    const win::IniFile saved(iniPath());
    ASSERT_TRUE(saved.SectionExists("QVE-ivanov"));
    EXPECT_EQ(saved.ReadInteger("QVE-ivanov", "accuracy.point", -1), 1);
    EXPECT_EQ(saved.ReadInteger("QVE", "accuracy.point", -1), 3);   // the common section keeps its own
    // The refresh period, the label placement and the first-run keys stay common.
    for (const char* key : {"timerefresh", "Output.MarkerPos", "Output.MarkerSize", "AutoEntry", "qveuser", "qvepass"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(saved.ValueExists("QVE", key));
        // Checked as well as the presence in QVE, because a key written to both sections would
        // pass the first check alone.
        EXPECT_FALSE(saved.ValueExists("QVE-ivanov", key));
    }
    EXPECT_EQ(saved.ReadString("QVE", "timerefresh", ""), "20");
    EXPECT_EQ(saved.ReadInteger("QVE", "Output.MarkerPos", -1), 4);

    TfrmSetup again;
    again.LoadSettingsFile(iniPath());
    // The second form finds the user's section and takes 1 from it, not the 3 still in QVE, while
    // the other two values come from QVE.
    EXPECT_EQ(child<QComboBox>(again, "cbAccPoint").currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>(again, "cbRefresh").currentText().toStdString(), "20");
    EXPECT_EQ(child<QComboBox>(again, "cbMarkerPos").currentIndex(), 4);
}

TEST_F(SetupFormDbTest, ConnectedApplyFillsTheUnitListsWithTheChoicesRead) {
    {
        win::IniFile ini(iniPath());
        // The stored number is a list position with the blank entry counted as 0, so 2 means the
        // second unit, elevations[1].
        ini.WriteInteger("QVE", "Output.UomElev", 2);
        ini.WriteInteger("QVE", "Output.UomLen", 1);
    }
    TfrmSetup form;
    form.LoadSettingsFile(iniPath());   // the lists are empty until the code lists are loaded
    form.ApplySettings();
    const auto& elevations = DM->DomainLists[dlElev];
    // Fatal, because elevations[1] is read below.
    ASSERT_GE(elevations.size(), 2u);
    auto& elev = child<QComboBox>(form, "cbUomElev");
    ASSERT_EQ(elev.count(), int(elevations.size()) + 1);
    EXPECT_EQ(elev.itemText(0).toStdString(), " ");
    EXPECT_EQ(elev.itemText(2).toStdString(), elevations[1].txt_name);
    EXPECT_EQ(elev.currentIndex(), 2);
    // DefaultUnits is indexed by the unit kind minus 1 and holds the id of the unit, not its
    // position in the list.
    EXPECT_EQ(DM->DefaultUnits[ukElev - 1], elevations[1].id);
    EXPECT_EQ(DM->DefaultUnits[ukDistHorz - 1], DM->DomainLists[dlDistHorz].at(0).id);
    EXPECT_EQ(DM->DefaultUnits[ukDur - 1], 0);   // the blank entry
    // The file names no datum, and the WGS entry is the default.
    EXPECT_EQ(DM->DefaultDatum, DomainId("WGS", DM->DomainLists[dlDatum]));
    // Choosing an entry takes effect at once, without another ApplySettings; the blank one gives
    // id 0.
    elev.setCurrentIndex(0);
    EXPECT_EQ(DM->DefaultUnits[ukElev - 1], 0);
}

TEST_F(SetupFormDbTest, CurrentRegionShowsTheRegionsName) {
    // UUW stands in both code columns, so the test does not depend on which of them the lookup
    // uses.
    run("INSERT INTO \"GEO_BORDER\" (id, txt_name, txt_code, world_region) VALUES (5, 'Московская зона', 'UUW', 'UUW')");
    // The temporary IniFile is gone at the end of this statement, before the form reads the file.
    win::IniFile(iniPath()).WriteString("QVE", "DefaultRegion", "UUW");
    TfrmSetup form;
    form.LoadSettingsFile(iniPath());
    form.ApplySettings();
    EXPECT_EQ(child<QLineEdit>(form, "edRegion").text().toStdString(), "Московская зона");
}

class StatusCleanupTest : public SetupFormDbTest {
protected:
    void SetUp() override {
        SetupFormDbTest::SetUp();
        if (IsSkipped()) return;
        // Row 11 is valid all year, row 12 is flagged N within its dates, and row 13 ends on 31
        // May, one day before the working date set below.
        run("INSERT INTO significant_point (id, valid, data_wef, data_til) VALUES "
            "(11, 'Y', '2026-01-01', '2026-12-31'), (12, 'N', '2026-01-01', '2026-12-31'), "
            "(13, 'Y', '2025-01-01', '2026-05-31')");
        DM->WorkDate = db::encodeDateTime({2026, 6, 1, 15, 30, 0});   // the time of day does not count
        mMap = mCharts.createMap("main", charttest::kQorRsc);
        ASSERT_NE(mMap, nullptr);
        CREATESITE create{};
        // The structure carries its own size, and the zero fill supplies the terminator after the
        // six characters of the name.
        create.Length = sizeof create;
        std::copy_n("Points", 6, create.MapName);
        create.Scale = 500000;
        mSite = mapCreateAndAppendSite(mMap, mCharts.path("points.sitx").c_str(), charttest::kQorRsc.c_str(), &create);
        ASSERT_NE(mSite, nullptr);
        // Id 0 stands for an object without a database row. The statuses differ, so that a changed
        // one can be told from one left alone.
        for (const auto& [id, status] : std::vector<std::pair<int, const char*>>{{11, "2"}, {12, "2"}, {13, "0"}, {0, "3"}})
            mKeys[id] = addObject(id, status);
    }
    long addObject(int id, const char* status) {
        HOBJ obj = mapCreateSiteObject(mMap, mSite, kMetricDouble2D, 0);
        mapRegisterObject(obj, ocPoint, kLocalPoint);   // a code the point output owns
        mapAppendPointGeoWGS84(obj, 0.96, 0.65, 0);
        if (id > 0) mapAppendSemanticDouble(obj, 32900, id);   // 0: an object the output did not write
        // Semantic 99 holds the status and 32900 the database id; both are added before the commit
        // that stores the object.
        mapAppendSemantic(obj, 99, status, 2);
        // Only the key is kept. The handle is a working copy and is freed, and statusOf finds the
        // object again by its key.
        const long key = mapCommitObject(obj);
        mapFreeObject(obj);
        return key;
    }
    // The status of the object, "gone" when it is no longer on the site.
    std::string statusOf(int id) {
        HOBJ obj = mapCreateSiteObject(mMap, mSite, kMetricDouble2D, 0);
        std::string status = "gone";
        // A result below 1 means the key was not found, and status then keeps its initial "gone".
        if (mapSeekSiteObject(mMap, mSite, obj, mKeys[id]) >= 1) {
            char text[16] = {};
            mapSemanticCodeValue(obj, 99, text, sizeof text, 1);
            status = text;
        }
        mapFreeObject(obj);
        return status;
    }
    void runCleanup(TfrmSetup& form, bool deleteObjects, bool resetStatus) {
        // SetMap comes first because it fills the combo searched on the next line.
        form.SetMap(mMap);
        form.SiteCombo(0)->setCurrentIndex(form.SiteCombo(0)->findText("Points"));
        // The item data is the site number plus 1, the form in which OutputSites keeps a site.
        DM->OutputSites[0] = form.SiteCombo(0)->currentData().toInt();
        child<QCheckBox>(form, "cbDeleteShink").setChecked(deleteObjects);
        child<QCheckBox>(form, "cbWorkStatus").setChecked(resetStatus);
        // Queued before the click handler runs, because the question is asked inside it.
        mSeam.answerNext(ui::Answer::Yes);
        form._ExtOpsClick();
    }

    charttest::ChartFolder mCharts;
    HMAP mMap = nullptr;
    HSITE mSite = nullptr;
    std::map<int, long> mKeys;
};

TEST_F(StatusCleanupTest, MarksObjectsNotValidOnTheDateAndAcceptsTheRest) {
    TfrmSetup form;
    runCleanup(form, false, true);
    ASSERT_EQ(mSeam.boxes().size(), 2u);
    EXPECT_EQ(mSeam.boxes()[0].box.text, "Очистить объекты не валидные на 01.06.2026 ?");
    EXPECT_EQ(mSeam.boxes()[0].box.icon, ui::Icon::Question);
    EXPECT_EQ(statusOf(11), "0");   // valid and new: accepted
    EXPECT_EQ(statusOf(12), "1");   // not valid
    EXPECT_EQ(statusOf(13), "1");   // expired before the date
    EXPECT_EQ(statusOf(0), "0");    // no database id: only accepted
    // The two marked objects are 12 and 13. The two with a cleared status are 11 and the one
    // without an id.
    EXPECT_EQ(mSeam.boxes()[1].box.text,
              "Отмечено 2 объектов :\r\n2 - точек  0 - участков маршрутов\r\n0 - элементов ВП  0 - аэропортов\r\n"
              "Очищен статус у 2 объектов :\r\n2 - точек  0 - участков маршрутов\r\n0 - элементов ВП  0 - аэропортов\r\n");
    EXPECT_EQ(mSeam.boxes()[1].box.icon, ui::Icon::Information);
}

TEST_F(StatusCleanupTest, DeletesObjectsNotValidWhenAskedAndReportsNothingWhenNothingChanged) {
    TfrmSetup form;
    runCleanup(form, true, false);
    // With the status reset off, valid objects and those without an id keep what they had.
    EXPECT_EQ(statusOf(11), "2");
    EXPECT_EQ(statusOf(12), "gone");
    EXPECT_EQ(statusOf(13), "gone");
    EXPECT_EQ(statusOf(0), "3");
    ASSERT_EQ(mSeam.boxes().size(), 2u);
    EXPECT_EQ(mSeam.boxes()[1].box.text,
              "Удалено 2 объектов :\r\n2 - точек  0 - участков маршрутов\r\n0 - элементов ВП  0 - аэропортов\r\n");
    // Empties the record of boxes, so the count below belongs to the second run only.
    mSeam.clear();
    // Objects 12 and 13 are already gone, so this run changes nothing and shows no report.
    runCleanup(form, true, false);
    EXPECT_EQ(mSeam.boxes().size(), 1u);   // the question alone
}

TEST_F(StatusCleanupTest, NoAnswerChangesNothing) {
    TfrmSetup form;
    form.SetMap(mMap);
    // Site 1, "Points", in the plus 1 form, set directly without going through the combo.
    DM->OutputSites[0] = 2;
    mSeam.answerNext(ui::Answer::No);
    form._ExtOpsClick();
    // Row 12 is not valid, so this is an object the clean-up would pick out if it ran.
    EXPECT_EQ(statusOf(12), "2");
    EXPECT_EQ(mSeam.boxes().size(), 1u);
}

} // namespace
