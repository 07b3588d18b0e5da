// The ARINC 424 export of the aerodrome output form offscreen on the demo database: the button by
// page and parts, the procedures of the current aerodrome (all or the selected ones) and of every
// listed one, the ILS and MSA of page 1, the file name's extension, no file without records, and a
// writer error that writes nothing.
#include "DemoDb.h"
#include "FormDriver.h"
#include "MapFixture.h"
#include "Table.h"
#include "uDBtoArincLists.h"
#include "uDataModule.h"
#include "uOutputForm.h"
#include "uOutputProc.h"
#include "uSharedForms.h"
#include "uTaskContext.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// No site is ever offered here: the combo is emptied in mode 1 and the result is null. The export
// reads the database and needs no chosen chart.
class ArincTask : public TTaskContext {
public:
    void LockCommands(int) override {}
    void SaveSettings() override {}
    void UpdateCommandStates(int) override {}
    HSITE FillSiteCombo(QComboBox& combo, int, int mode) override {
        if (mode == 1) combo.clear();
        return nullptr;
    }
    std::unique_ptr<TArincListWriter> CreateArincWriter() override { return std::make_unique<TArincListExport>(); }
};

// Opened in binary so that line ends arrive as written; getline takes the line feed and one
// carriage return is removed here. A file that cannot be opened gives an empty list, so comparing
// it with expected records fails.
std::vector<std::string> fileLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class OutputProcArincTest : public dmtest::DemoDbTest, public maptest::ScratchChart {
protected:
    void SetUp() override {
        dmtest::DemoDbTest::SetUp();
        // A skip in the base SetUp only returns from that call, so nothing below may run without
        // the database.
        if (IsSkipped()) return;
        CurrentTask = &task;
        form = std::make_unique<TfrmOutputAdRoute>();
        form->SetMap(map);
        uxaa = sqlInt("SELECT id FROM ad_hp WHERE code_icao = 'UXAA'");
        // Drops boxes raised while the form was set up, so tests see only their own.
        seam.clear();
    }
    void TearDown() override {
        // The form goes first, while the task is still current. Deleting frmOutput is harmless
        // when it is null.
        form.reset();
        delete frmOutput;
        frmOutput = nullptr;
        CurrentTask = nullptr;
        dmtest::DemoDbTest::TearDown();
    }
    // Shows the form (mode 1-3 procedures, 0 the infrastructure page) with Zorevsk current and runs
    // the script on it.
    void show(int mode, const std::function<void()>& script) {
        // Registered before the form is opened, since opening blocks until the dialog ends. The
        // script therefore runs inside the modal loop, with Zorevsk as the current row, and the
        // cancel result then closes the form.
        seam.onModal("TfrmOutputAdRoute", [this, script](QDialog&) {
            EXPECT_TRUE(dm().I_ADHP.Locate("id", db::Variant(static_cast<long long>(uxaa))));
            script();
            return ui::mrCancel;
        });
        if (mode > 0) form->ShowProcedures(mode);
        else form->ShowAerodromeObjects(0);
    }
    // Exports to the name the save dialog answers.
    void exportTo(const std::string& name) {
        // The answer must wait in the queue before the click, because the click opens the save
        // dialog at once.
        seam.answerFileDialog(folder.file(name));
        ui::clickControl(*form, "_expArinc");
    }
    bool exportEnabled() const { return form->findChild<QPushButton*>("_expArinc")->isEnabled(); }
    // Builds the expected records with a separate writer on the same database, so the tests check
    // what the form selects and not the record format. An empty id list means all procedures of
    // that kind.
    TArincLines expectedProcedures(int adhpId, int kind, const std::vector<int>& ids = {}) {
        TArincListExport writer;
        writer.OpenDatabase(&dm().DB, nullptr);
        TArincLines lines;
        writer.AppendProcedures(adhpId, kind, ids, lines);
        return lines;
    }
    std::string lastBox() const { return seam.boxes().empty() ? std::string() : seam.boxes().back().box.text; }

    ArincTask task;
    std::unique_ptr<TfrmOutputAdRoute> form;
    int uxaa = 0;
};

TEST_F(OutputProcArincTest, CurrentAerodromesProceduresAllOrSelected) {
    show(1, [this] {
        EXPECT_TRUE(exportEnabled());
        exportTo("sid");
        const TArincLines all = expectedProcedures(uxaa, 1);
        // Guards against two empty lists comparing as equal.
        ASSERT_FALSE(all.empty());
        // The name was given as "sid"; a name without an extension gets .txt.
        EXPECT_EQ(fileLines(folder.file("sid.txt")), all);
        EXPECT_EQ(seam.boxes().back().box.icon, ui::Icon::None);
        EXPECT_EQ(lastBox(), "Информация успешно экспортирована");

        // Takes the lowest id among the departures whose runway direction belongs to this
        // aerodrome, so the choice is the same on every run.
        const int sid = sqlInt("SELECT min(id) FROM sid WHERE rwydir IN (SELECT d.id FROM rwy_direction d JOIN rwy r "
                               "ON r.id = d.rwy WHERE r.adhp = " + std::to_string(uxaa) + ")");
        // Fills the form's selection directly. Once it is not empty, only the selected procedures
        // are exported.
        form->Selection().push_back({0, sid, skProcedure});
        exportTo("one.dat");
        EXPECT_EQ(fileLines(folder.file("one.dat")), expectedProcedures(uxaa, 1, {sid}));
        // A name that already has an extension keeps it and gets no second one.
        EXPECT_FALSE(std::filesystem::exists(folder.file("one.dat.txt")));
    });
}

TEST_F(OutputProcArincTest, EveryListedAerodromeAndTheListBackOnItsRow) {
    show(3, [this] {
        TArincLines expected;
        db::TPSQLTable& list = dm().I_ADHP;
        // Walks the same table the form shows, so the expected records come in the list's order.
        // This leaves the cursor at the end, and the Locate below restores the row before the
        // export.
        for (list.First(); !list.Eof(); list.Next())
            for (const std::string& line : expectedProcedures(int(list.FieldByName("id").AsInteger()), 3))
                expected.push_back(line);
        ASSERT_TRUE(list.Locate("id", db::Variant(static_cast<long long>(uxaa))));
        ui::checkControl(*form, "_arincAll", true);
        exportTo("approaches.txt");
        std::vector<std::string> written = fileLines(folder.file("approaches.txt"));
        // Numbered through the file: compare without cols 124-128.
        ASSERT_EQ(written.size(), expected.size());
        // Each expected block came from its own writer, while the file is numbered in one
        // sequence, so only the first 123 columns can agree.
        for (std::size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i].substr(0, 123), expected[i].substr(0, 123));
        // The export walks the list as well and must return it to the row the user had.
        EXPECT_EQ(dm().I_ADHP.FieldByName("id").AsInteger(), uxaa);
    });
}

TEST_F(OutputProcArincTest, LandingAidsByTheTickedParts) {
    show(0, [this] {
        // With no part ticked there is nothing to export; one tick is enough to enable the button.
        EXPECT_FALSE(exportEnabled());
        ui::checkControl(*form, "_aMSA", true);
        EXPECT_TRUE(exportEnabled());
        ui::checkControl(*form, "_aILS", true);
        exportTo("aids");
        std::string subsections;
        for (const std::string& line : fileLines(folder.file("aids.txt"))) {
            EXPECT_EQ(line.substr(0, 12), "SZAVP UXAAUX");
            // Index 12 is column 13, right after the twelve characters checked above. Collecting
            // it per line turns the order of the records into a short string such as IIS.
            subsections += line[12];
        }
        EXPECT_EQ(subsections.front(), 'I');
        EXPECT_EQ(subsections.find_first_not_of('I'), subsections.find('S'));
        EXPECT_EQ(subsections.find_last_not_of('S'), subsections.rfind('I'));
        EXPECT_EQ(lastBox(), "Информация успешно экспортирована");
    });
}

TEST_F(OutputProcArincTest, NoRecordsWritesNoFile) {
    show(0, [this] {
        ui::checkControl(*form, "_aMLS", true);   // the demo has no MLS
        exportTo("none");
        EXPECT_FALSE(std::filesystem::exists(folder.file("none.txt")));
        // Having no records is not an error: the usual message appears and just the file is
        // missing.
        EXPECT_EQ(lastBox(), "Информация успешно экспортирована");
    });
}

TEST_F(OutputProcArincTest, WriterErrorShowsItsReasonAndWritesNoFile) {
    // Takes the latitude from every localizer before the form opens, so the writer fails on a
    // position it needs.
    exec("UPDATE ils_llz SET geo_lat = NULL");
    show(0, [this] {
        ui::checkControl(*form, "_aILS", true);
        exportTo("broken");
        ASSERT_FALSE(seam.boxes().empty());
        EXPECT_EQ(seam.boxes().back().box.icon, ui::Icon::Error);
        // Only the start is fixed; the reason given by the writer follows it.
        EXPECT_EQ(lastBox().rfind(kArincExportStopped, 0), 0u) << lastBox();
        EXPECT_FALSE(std::filesystem::exists(folder.file("broken.txt")));
    });
}

} // namespace
