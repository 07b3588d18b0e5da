// The administrator's panel against a database with registered users: adding users, passwords,
// deleting, and cleaning the history before a date.

#include "DataModuleDb.h"

#include "DBGridEh.h"
#include "ScriptedSeam.h"
#include "uAdminPanel.h"
#include "uDataModule.h"
#include "uTransJournal.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Signs an administrator in through the journal, then works the real panel through its controls
// and reads the database to see what the clicks stored. SetUp reconnects DM->DB under another role
// and adds the administrator's row over the separate db() connection, so a test starts with that
// one registered user plus those it inserts itself. A test hands its steps to withPanel, which
// runs them while Execute is under way; checks on stored data follow once the panel has closed.
class AdminPanelTest : public schematest::DataModuleDbTest {
protected:
    void SetUp() override {
        DataModuleDbTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so without this check
        // the lines below would go on to use a database that is not there.
        if (IsSkipped()) return;
        // The panel works as the program does: as the users' role, within the server's policies.
        DM->DB.Close();
        // The user name takes effect when connecting, so it is changed between Close and Open.
        DM->DB.setUserName("qve");
        DM->DB.Open();
        // The row gets md5('secret') while Login below is given the plain word.
        // PasswordsChangeOnlyWhenTyped reads this user's hash from "$user_secret", not from the
        // password column filled here.
        owner("INSERT INTO \"$register_user\" (nickname, username, password, level, active) "
              "VALUES ('admin', 'Администратор', md5('secret'), 3, 'Y')");
        FJournal = new TJournalQVE;
        FJournal->SetDatabase(&DM->DB);
        // Login answers 0 on success. A fatal failure in SetUp keeps the test body from running,
        // so no test works on the panel without a logged-in user.
        ASSERT_EQ(FJournal->Login("admin", "secret"), 0);
    }
    // Statements and readings on the test's own connection, as the cluster's user.
    void owner(const std::string& sql) { testsupport::execSql(db(), sql); }
    std::string ownerValue(const std::string& sql) { return schematest::value(db(), sql); }
    // Runs the panel with a script that works on it while it is shown.
    void withPanel(std::function<void(TfrmAdminPanel&)> script) {
        TfrmAdminPanel panel;
        // The handler has to be registered before Execute, which is where the seam calls it. It
        // passes on the concrete panel instead of the QDialog it receives, so scripts can reach
        // Users().
        mSeam.onModal("TfrmAdminPanel", [&](QDialog&) {
            // An ASSERT_ that fails in the script leaves the script alone: the panel still closes
            // with mrCancel, and the checks after withPanel still run.
            script(panel);
            return ui::mrCancel;
        });
        panel.Execute();
    }
    template <class T>
    static T* child(QWidget& form, const char* name) {
        // The search goes through all levels of children and gives null for a missing name or
        // another class. Throwing on null lets callers use the result at once; an ASSERT_ would
        // not compile in a function that returns a value.
        T* w = form.findChild<T*>(name);
        if (!w) throw std::runtime_error(std::string("no control ") + name);
        return w;
    }

    ui::ScriptedSeam mSeam;
    // Built from mSeam, so it must be declared after it; destruction runs in reverse, and the
    // override ends while the seam still exists.
    ui::SeamOverride mUse{mSeam};
};

TEST_F(AdminPanelTest, FitsA1024x768ScreenWithTitledGridsAndTabs) {
    withPanel([&](TfrmAdminPanel& panel) {
        const QSize hint = panel.sizeHint();
        EXPECT_LE(hint.width(), 1024);
        // 60 pixels of the screen's height are kept free, which leaves 708 for the panel.
        EXPECT_LE(hint.height(), 768 - 60);
        // expandedTo takes the larger value of each dimension: a hint of 900x600 gives 980x600.
        panel.resize(hint.expandedTo(QSize(980, 520)));
        // isVisible is true only when the widget and its parents are shown, so the script shows
        // the panel itself and hides it again at the end.
        panel.show();
        auto* pages = child<QTabWidget>(panel, "_PC");
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            // A page just brought to the front gets its layout through queued events; without this
            // the geometry read below could be stale.
            QApplication::processEvents();
            for (auto* view : pages->currentWidget()->findChildren<QTableView*>()) {
                auto* grid = dynamic_cast<dbctrls::TDBGridEh*>(view);
                if (!grid) continue;   // the comparison grid has its headings in its first row
                SCOPED_TRACE(grid->objectName().toStdString());
                grid->resize(grid->size() + QSize(1, 0));   // as the operator widens the panel
                const QHeaderView* titles = grid->horizontalHeader();
                EXPECT_TRUE(titles->isVisible());
                EXPECT_GE(titles->height(), titles->sizeHint().height());
                EXPECT_GE(titles->geometry().top(), 0);   // inside the grid, not above it
                // QRect::bottom is top + height - 1: titles of height 20 at 0 end at 19, and rows
                // right below them start at 20.
                EXPECT_GE(grid->viewport()->geometry().top(), titles->geometry().bottom());   // rows below the titles
            }
        }
        // The comparison's value columns share what its grid's width leaves.
        pages->setCurrentIndex(1);
        QApplication::processEvents();
        auto* compare = child<QTableWidget>(panel, "_compare");
        EXPECT_GT(compare->columnWidth(1), 80);
        EXPECT_EQ(compare->columnWidth(1), compare->columnWidth(3));
        panel.hide();
    });
}

TEST_F(AdminPanelTest, AddedUsersAreNumberedByTheRowCount) {
    for (int i = 0; i < 6; ++i)
        owner("INSERT INTO \"$register_user\" (nickname, username, active) VALUES ('u" + std::to_string(i) + "', 'x', 'Y')");
    withPanel([&](TfrmAdminPanel& panel) {
        // Six users inserted above and the administrator of SetUp. The new user's number is this
        // count before the click, padded to three digits: 7 gives user007.
        ASSERT_EQ(panel.Users().RecordCount(), 7);
        child<QPushButton>(panel, "Ops1")->click();
    });
    EXPECT_EQ(scalar("SELECT username FROM \"$register_user\" WHERE nickname = 'user007'"), "Ф.И.О");
    // Level and active flag are joined into one text: level 0 and 'Y' read as "0Y".
    EXPECT_EQ(scalar("SELECT level || active FROM \"$register_user\" WHERE nickname = 'user007'"), "0Y");
    EXPECT_TRUE(schematest::passwordIs(db(), "user007", "730629"));
}

TEST_F(AdminPanelTest, PasswordsChangeOnlyWhenTyped) {
    owner("INSERT INTO \"$register_user\" (nickname, username, active) VALUES ('nopass', 'x', 'Y')");
    // Had the mask been saved as a password, the hash read after the panel closes would differ
    // from this one.
    const std::string before = ownerValue("SELECT hash FROM \"$user_secret\" S JOIN \"$register_user\" U "
                                          "ON U.id = S.user_id WHERE U.nickname = 'admin'");
    withPanel([&](TfrmAdminPanel& panel) {
        auto* password = child<QLineEdit>(panel, "_passw");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);   // what is typed is not shown
        // Moving the Users() dataset is how the test picks a user; the password field follows the
        // current row.
        ASSERT_TRUE(panel.Users().Locate("nickname", db::Variant("admin")));
        EXPECT_EQ(password->text().toStdString(), "********");
        child<QPushButton>(panel, "_Save")->click();             // the mask left as it is: no change
        ASSERT_TRUE(panel.Users().Locate("nickname", db::Variant("nopass")));
        EXPECT_EQ(password->text().toStdString(), "");
        password->setText("нов1");
        // Qt sends textEdited for the user's typing but not for setText, so the test sends it
        // itself to pass the text off as typed.
        emit password->textEdited(password->text());
        child<QPushButton>(panel, "_Save")->click();
        EXPECT_EQ(password->text().toStdString(), "********");
    });
    EXPECT_EQ(ownerValue("SELECT hash FROM \"$user_secret\" S JOIN \"$register_user\" U "
                         "ON U.id = S.user_id WHERE U.nickname = 'admin'"),
              before);
    EXPECT_TRUE(schematest::passwordIs(db(), "nopass", "нов1"));
}

TEST_F(AdminPanelTest, TheLoggedInUserCannotBeDeleted) {
    owner("INSERT INTO \"$register_user\" (nickname, username, active) VALUES ('other', 'x', 'Y')");
    withPanel([&](TfrmAdminPanel& panel) {
        ASSERT_TRUE(panel.Users().Locate("nickname", db::Variant("admin")));
        // isHidden tells whether the group itself was hidden, even if the panel is not on screen,
        // where isVisible would be false in both cases.
        EXPECT_FALSE(child<QGroupBox>(panel, "_sessionGroup")->isHidden());
        EXPECT_FALSE(child<QPushButton>(panel, "Ops2")->isEnabled());
        ASSERT_TRUE(panel.Users().Locate("nickname", db::Variant("other")));
        EXPECT_TRUE(child<QGroupBox>(panel, "_sessionGroup")->isHidden());
        ASSERT_TRUE(child<QPushButton>(panel, "Ops2")->isEnabled());
        // The answer is queued before the click, because the question is asked while the click is
        // being handled.
        mSeam.answerNext(ui::Answer::Yes);
        child<QPushButton>(panel, "Ops2")->click();
    });
    EXPECT_EQ(mSeam.boxes().back().box.text, "Удалить пользователя other ?");
    EXPECT_EQ(scalar("SELECT count(*) FROM \"$register_user\" WHERE nickname = 'other'"), "0");
}

TEST_F(AdminPanelTest, CleanUpRemovesExactlyTheOlderHistoryAndKeepsReferencedCopies) {
    // Changes journalled under the administrator's subsession; the older ones are dated back.
    const std::string id = scalar("INSERT INTO org_auth (txt_name) VALUES ('A') RETURNING id");
    run("UPDATE org_auth SET txt_name = 'B' WHERE id = " + id);
    // Has to stand between the two updates: it dates back every entry of this row so far, the
    // insert and the change to 'B', and the change to 'C' must keep its present moment.
    owner("UPDATE \"$operation_journal\" SET moment = '2020-01-01' WHERE refid = " + id);
    run("UPDATE org_auth SET txt_name = 'C' WHERE id = " + id);
    const std::string young = scalar("SELECT count(*) FROM \"$operation_journal\" WHERE moment >= '2021-01-01'");
    // The highest copy number among this row's entries; this copy must outlive the cleaning.
    const std::string youngCopy = scalar("SELECT max(bckid) FROM \"$operation_journal\" WHERE refid = " + id);
    withPanel([&](TfrmAdminPanel& panel) {
        auto* date = child<QDateEdit>(panel, "_hystdate");
        date->setDate(QDate(2019, 1, 1));
        EXPECT_EQ(child<QLineEdit>(panel, "_count")->text().toStdString(), "0");
        date->setDate(QDate(2021, 1, 1));
        // The tab is chosen before the click: the button Ops1, which adds a user in
        // AddedUsersAreNumberedByTheRowCount, starts the cleaning here.
        child<QTabWidget>(panel, "_PC")->setCurrentIndex(2);
        EXPECT_EQ(child<QLineEdit>(panel, "_count")->text().toStdString(), "2");
        ASSERT_TRUE(child<QPushButton>(panel, "Ops1")->isEnabled());
        mSeam.answerNext(ui::Answer::Yes);
        child<QPushButton>(panel, "Ops1")->click();
        EXPECT_EQ(child<QLineEdit>(panel, "_count")->text().toStdString(), "0");
    });
    EXPECT_EQ(mSeam.boxes().back().box.text, "Очистка завершена");
    // Entries with a null status are left out, so this check says nothing about them.
    EXPECT_EQ(scalar("SELECT count(*) FROM \"$operation_journal\" WHERE moment < '2021-01-01' AND status IS NOT NULL"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM \"$operation_journal\" WHERE moment >= '2021-01-01'"), young);
    EXPECT_EQ(scalar("SELECT count(*) FROM backup.org_auth WHERE id = " + youngCopy), "1");
    // Counts the whole backup table: with the line above, the younger entry's copy is the only one
    // left.
    EXPECT_EQ(scalar("SELECT count(*) FROM backup.org_auth"), "1");
}

} // namespace
