// The record history dialog on a row changed under logged-in users: the entries newest first, the
// comparison with the row as it is now, rolling back and restoring.

#include "DataModuleDb.h"

#include "DBGridEh.h"
#include "ScriptedSeam.h"
#include "Table.h"
#include "uControlDlg.h"
#include "uDataModule.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Builds one org_auth row with a known history and puts a grid on it, so that the history dialog
// can be opened as from a table window. The row is created and changed by the first user and then
// changed by the second, which gives three journal entries. ShowHistory takes the row from the
// grid's data set, and the scripted seam runs the test's handler while the dialog is open. Logins
// must precede the changes, because an entry carries the nickname of the user logged in at that
// moment.
class ControlDlgTest : public schematest::DataModuleDbTest {
protected:
    void SetUp() override {
        DataModuleDbTest::SetUp();
        if (IsSkipped()) return;
        run("INSERT INTO \"$register_user\" (nickname, username, password, level, active) VALUES "
            "('first', 'first', md5('x'), 0, 'Y'), ('second', 'second', md5('x'), 3, 'Y')");
        loginAs("first");
        // The key is generated by the database, so it is taken from RETURNING and used in the
        // later statements and in the Locate below.
        mRowId = std::stoll(scalar("INSERT INTO org_auth (txt_name, txt_rmk) VALUES ('Центр', 'один') RETURNING id"));
        run("UPDATE org_auth SET txt_rmk = 'два' WHERE id = " + std::to_string(mRowId));
        // A second user, the administrator, changes the row last.
        loginAs("second");
        run("UPDATE org_auth SET txt_name = 'Центр УВД' WHERE id = " + std::to_string(mRowId));

        mTable = std::make_unique<db::TPSQLTable>(&DM->DB, "I_ORG");
        mTable->setTableName("org_auth");
        mTable->Open();
        // The history shown is that of the grid's current row, so the cursor has to stand on it
        // before ShowHistory.
        ASSERT_TRUE(mTable->Locate("id", db::Variant(mRowId)));
        mSource = std::make_unique<db::TDataSource>(mTable.get());
        mGrid.setDataSource(mSource.get());
    }
    void TearDown() override {
        // Taken down from the user to the used: the grid lets go of the source, then the source
        // goes, then the table it points to. The grid is a member and outlives this function.
        mGrid.setDataSource(nullptr);
        mSource.reset();
        mTable.reset();
        DataModuleDbTest::TearDown();
    }
    // Code "0" means the login was accepted. Changes made after it are recorded under this
    // nickname until the next login.
    static void loginAs(const std::string& nickname) {
        ASSERT_EQ(scalar("SELECT code FROM public.qve_login('" + nickname + "', 'x', false)"), "0");
    }
    std::string remark() { return scalar("SELECT txt_rmk FROM org_auth WHERE id = " + std::to_string(mRowId)); }
    std::string name() { return scalar("SELECT txt_name FROM org_auth WHERE id = " + std::to_string(mRowId)); }

    static std::vector<std::string> comparison(QDialog& form) {
        std::vector<std::string> rows;
        auto* grid = form.findChild<QTableWidget*>("grdCompare");
        // Row 0 is the heading and is skipped. A row becomes its four cells joined by bars, as in
        // "txt_name|Центр УВД|!=|Центр": field, value now, sign, value in the entry. A cell
        // without an item counts as empty.
        for (int r = 1; r < grid->rowCount(); ++r) {
            std::string row;
            for (int c = 0; c < 4; ++c) row += (c ? "|" : "") + (grid->item(r, c) ? grid->item(r, c)->text().toStdString() : "");
            rows.push_back(row);
        }
        return rows;
    }

    long long mRowId = 0;
    std::unique_ptr<db::TPSQLTable> mTable;
    std::unique_ptr<db::TDataSource> mSource;
    dbctrls::TDBGridEh mGrid;
    ui::ScriptedSeam mSeam;
    // Declared after mSeam because it refers to it. Members are destroyed in reverse order, so the
    // override ends while the seam still exists.
    ui::SeamOverride mUse{mSeam};
};

TEST_F(ControlDlgTest, HistoryNewestFirstWithTheComparison) {
    TdlgOControl dialog;
    mSeam.onModal("TdlgOControl", [&](QDialog& form) {
        auto& journal = dialog.Journal();
        EXPECT_EQ(journal.RecordCount(), 3);
        std::vector<std::string> seen;
        for (journal.First(); !journal.Eof(); journal.Next())
            seen.push_back(journal.FieldByName("operation").DisplayText() + " " + journal.FieldByName("nickname").AsTrimmed());
        EXPECT_EQ(seen, (std::vector<std::string>{"изменение second", "изменение first", "создание first"}));

        journal.First();   // the newest copy: the state before the last change
        // With the box ticked just the differing fields are listed. The newest copy differs from
        // the row in the name alone, since the remark had been changed earlier.
        form.findChild<QCheckBox*>("_Unique")->click();
        EXPECT_EQ(comparison(form), (std::vector<std::string>{"txt_name|Центр УВД|!=|Центр"}));
        return ui::mrCancel;
    });
    dialog.ShowHistory(&mGrid);
    ASSERT_EQ(mSeam.modalRuns().size(), 1u);
    EXPECT_NE(dialog.windowTitle().toStdString().find("Таблица \"Организации\" запись id=" + std::to_string(mRowId)),
              std::string::npos);
    EXPECT_EQ(mTable->FieldByName("id").AsLargeInt(), mRowId);   // the grid's row again
}

TEST_F(ControlDlgTest, RollBackToAnEntryThenRestore) {
    TdlgOControl dialog;
    mSeam.onModal("TdlgOControl", [&](QDialog& form) {
        auto& journal = dialog.Journal();
        journal.First();
        journal.Next();   // the first user's update: roll back it and the newer one
        // Undoes the chosen entry and the newer one together: the second user's change gives back
        // the name "Центр", the first user's the remark "один".
        form.findChild<QPushButton*>("btnSetValue")->click();
        EXPECT_EQ(name(), "Центр");
        EXPECT_EQ(remark(), "один");
        auto* restore = form.findChild<QPushButton*>("btnRestore");
        EXPECT_TRUE(restore->isEnabled());
        // Two entries were rolled back, so it takes two clicks to get both values back, after
        // which the button is disabled.
        restore->click();
        restore->click();
        EXPECT_EQ(name(), "Центр УВД");
        EXPECT_EQ(remark(), "два");
        EXPECT_FALSE(restore->isEnabled());   // nothing left to restore
        return ui::mrCancel;
    });
    dialog.ShowHistory(&mGrid);
    EXPECT_EQ(mSeam.modalRuns().size(), 1u);
}

// A query's result has no history and is passed over without a word, while an empty table gives a
// message. One box after both calls shows that it came from the second.
TEST_F(ControlDlgTest, QueriesAndEmptyTablesOpenNothing) {
    TdlgOControl dialog;
    db::TPSQLQuery query(&DM->DB);
    query.setSql("SELECT * FROM org_auth");
    query.Open();
    db::TDataSource source(&query);
    dbctrls::TDBGridEh grid;
    grid.setDataSource(&source);
    dialog.ShowHistory(&grid);

    db::TPSQLTable empty(&DM->DB, "I_UNIT");
    empty.setTableName("unit");
    empty.Open();
    db::TDataSource emptySource(&empty);
    grid.setDataSource(&emptySource);
    dialog.ShowHistory(&grid);
    EXPECT_TRUE(mSeam.modalRuns().empty());
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_EQ(mSeam.boxes()[0].box.text, "Нет ни одной записи в таблице");
    // emptySource is destroyed before the grid, as it was declared later, so the grid has to let
    // go of it first.
    grid.setDataSource(nullptr);
}

} // namespace
