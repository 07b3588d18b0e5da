// The connection dialog offscreen through the scripted seam, against the test's database: exclusive
// mode, logins and their refusals, the settings it reads and writes, the border rows, and the panel's
// buttons by the result.

#include "SessionFixture.h"

#include "FormDriver.h"
#include "GuardedHandler.h"
#include "IniFile.h"
#include "frmPanels.h"
#include "uDataModule.h"
#include "uQveTask.h"
#include "uTaskForms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <functional>

namespace sessiontest {
namespace {

using ::testing::HasSubstr;

// The dialog gives this one text both for a role that doesn't exist and for an empty role name.
constexpr const char* kRoleError = "Ошибка подключения к базе данных\r\nРоль или пароль не существуют";

// Drives the connection dialog against a test database. Each test prepares users or settings
// through the fixture's own connection, then passes a script to connectWith, which types, clicks
// and looks at the form while it is open. ExecuteConnect answers 1 when a session is open
// afterwards and 2 when none is. The form is kept for the whole test, so a second connectWith
// meets the state that the first one left in DM and FJournal.
class ConnectTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped()) return;
        mForm = std::make_unique<TfrmConnect>();
        // ExecuteConnect reads its settings from this file, so they have to be written before the
        // first connectWith.
        writeConnectionSettings();
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp or a lost server, so the journal and both
        // connections are checked before the logout, which needs a live connection.
        if (FJournal && FJournal->Connected() && DM->DB.Connected()) FJournal->Logout();
        mForm.reset();
        SessionTest::TearDown();
    }
    // Runs the dialog; `script` acts on it as the operator does and may look at it before it closes.
    int connectWith(std::function<void(QDialog&)> script) {
        mSeam.onModal("TfrmConnect", [script](QDialog& form) {
            script(form);
            // A successful login or the exit button closes the form, and then its own result
            // counts. If the script leaves it open, as after a refused login, the run ends as a
            // cancel.
            return form.isVisible() ? ui::mrCancel : form.result();
        });
        return mForm->ExecuteConnect(iniPath());
    }
    static void typeRole(QDialog& form, const std::string& role = "qve", const std::string& password = "qve") {
        ui::setControlText(form, "edtRole", role);
        ui::setControlText(form, "edtRolePassword", password);
    }
    // The role comes first because the database connection is opened with it. The user is picked
    // by the text of the list entry, "name(nickname)", and the click on connect comes last.
    static void logIn(QDialog& form, const std::string& user, const std::string& password) {
        typeRole(form);
        ui::chooseItem(form, "cbUser", user);
        ui::setControlText(form, "edtUserPassword", password);
        ui::clickControl(form, "btnConnect");
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : mSeam.boxes()) out.push_back(b.box.text);
        return out;
    }

    std::unique_ptr<TfrmConnect> mForm;
};

TEST_F(ConnectTest, DatabaseWithoutUsersOpensInExclusiveMode) {
    std::string caption;
    // Starts with the value that would fail the check, so the test can't pass if the script never
    // ran.
    bool userPanel = true;
    const int result = connectWith([&](QDialog& form) {
        userPanel = !form.findChild<QGroupBox*>("grpUser")->isHidden();
        typeRole(form);
        ui::clickControl(form, "btnConnect");
        caption = form.windowTitle().toStdString();
    });
    // With an empty user table the role alone is enough: the database is open, but no user is
    // logged in, so the journal stays unconnected with user id 0 and no login entry is written.
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(userPanel);
    EXPECT_EQ(caption, "Монопольный доступ");
    EXPECT_TRUE(DM->DB.Connected());
    EXPECT_FALSE(FJournal->Connected());
    EXPECT_EQ(FJournal->UserId(), 0);
    // The first unexpected message is printed with the failure, since it usually tells why the
    // login went wrong.
    EXPECT_TRUE(mSeam.boxes().empty()) << (boxTexts().empty() ? "" : boxTexts().front());
    EXPECT_EQ(sql("SELECT count(*) FROM \"$operation_journal\" WHERE operation = 'L'"), "0");
}

TEST_F(ConnectTest, RegisteredUserLogsIn) {
    const int id = addUser(db(), "operator", "Оператор", "730629");
    std::string caption;
    const int result = connectWith([&](QDialog& form) {
        logIn(form, "Оператор(operator)", "730629");
        caption = form.windowTitle().toStdString();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(caption, "Сеанс пользователя operator");
    EXPECT_TRUE(mSeam.boxes().empty()) << (boxTexts().empty() ? "" : boxTexts().front());
    EXPECT_TRUE(FJournal->Connected());
    EXPECT_EQ(FJournal->UserId(), id);
    // The user's row keeps the process number of the server backend that serves the dialog's
    // connection. The later tests for busy and stale sessions depend on this value.
    EXPECT_EQ(sql("SELECT session FROM \"$register_user\" WHERE id = $1", {std::to_string(id)}),
              std::to_string(DM->DB.BackendPID()));
    EXPECT_EQ(sql("SELECT status FROM \"$operation_journal\" WHERE operation = 'L'"), "S");
    // The checks go through the fixture's own connection, as postgres, while the dialog's
    // connection belongs to the role qve.
    EXPECT_EQ(sql("SELECT current_user"), "postgres");
    EXPECT_EQ(DM->DB.UserName(), "qve");
    EXPECT_EQ(DM->DB.CharSet(), "UTF8");
}

// One refused login: what is chosen and typed, and the exact text of the box expected. The name
// labels the case in a failure.
struct RefusalCase {
    const char* name;
    const char* user;       // list entry chosen, "" for none
    const char* password;
    const char* message;
};

TEST_F(ConnectTest, RefusedUsersGetTheirMessageAndTheDialogStaysOpen) {
    addUser(db(), "operator", "Оператор", "730629");
    addUser(db(), "twin", "Близнец", "pw");
    // The same nickname twice under different names. The list entry picked below is unique, but
    // the nickname behind it is not, and the login is refused for that.
    addUser(db(), "twin", "Двойник", "pw");
    addUser(db(), "blocked", "Заблокирован", "pw", 0, "B");
    const int busy = addUser(db(), "busy", "Занят", "pw");
    // pg_backend_pid is the backend of the fixture's connection, which is alive during the test,
    // so this user looks logged in elsewhere.
    sql("UPDATE \"$register_user\" SET session = pg_backend_pid() WHERE id = $1", {std::to_string(busy)});
    const RefusalCase cases[] = {
        {"no user chosen", "", "730629", "Ошибка учётной записи"},
        {"nickname twice", "Близнец(twin)", "pw",
         "Ошибка идентификации. Обратитесь к администратору\r\nЗарегистрировано более одного пользователя"},
        {"logged in elsewhere", "Занят(busy)", "pw", "Пользователь уже подключен к базе данных"},
        {"blocked", "Заблокирован(blocked)", "pw", "Пользователь заблокирован"},
        {"wrong password", "Оператор(operator)", "wrong", "Ошибка авторизации. Не правильный пароль"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The seam gathers boxes over the whole test, so they are dropped here for the count of
        // one to hold in each case.
        mSeam.clear();
        bool stillOpen = false;
        bool connectedAfter = true;
        std::string caption;
        const int result = connectWith([&](QDialog& form) {
            typeRole(form);
            // Without this step no user is chosen, which is the first case.
            if (*c.user) ui::chooseItem(form, "cbUser", c.user);
            ui::setControlText(form, "edtUserPassword", c.password);
            ui::clickControl(form, "btnConnect");
            stillOpen = form.isVisible();
            connectedAfter = DM->DB.Connected();
            caption = form.windowTitle().toStdString();
        });
        EXPECT_EQ(result, 2);
        EXPECT_TRUE(stillOpen);
        // The role itself was accepted, so the database had been opened. A refused user must not
        // leave it open.
        EXPECT_FALSE(connectedAfter);
        EXPECT_EQ(caption, "Ошибка авторизации КВЭ");
        ASSERT_EQ(mSeam.boxes().size(), 1u);
        EXPECT_EQ(mSeam.boxes()[0].box.text, c.message);
        EXPECT_EQ(mSeam.boxes()[0].box.caption, "Авторизация КВЭ");
        EXPECT_EQ(mSeam.boxes()[0].box.icon, ui::Icon::Error);
    }
}

TEST_F(ConnectTest, StaleSessionIsClearedAndTheUserLogsIn) {
    const int id = addUser(db(), "operator", "Оператор", "730629");
    // No running backend has this process number, so the session is a leftover, for instance of a
    // crashed program. Unlike the busy user above, whose backend is alive, this one must be let
    // in.
    sql("UPDATE \"$register_user\" SET session = 2147483000 WHERE id = $1", {std::to_string(id)});
    EXPECT_EQ(connectWith([&](QDialog& form) { logIn(form, "Оператор(operator)", "730629"); }), 1);
    EXPECT_EQ(FJournal->UserId(), id);
}

TEST_F(ConnectTest, UnknownRoleIsRefusedAndNothingOpens) {
    for (const char* role : {"nosuchrole", ""}) {
        SCOPED_TRACE(role);
        mSeam.clear();
        std::string caption;
        const int result = connectWith([&](QDialog& form) {
            typeRole(form, role, "whatever");
            ui::clickControl(form, "btnConnect");
            caption = form.windowTitle().toStdString();
        });
        EXPECT_EQ(result, 2);
        // The refusal comes from the database before any user is checked, so the window title
        // differs from that of a refused user and the box carries the product title.
        EXPECT_EQ(caption, "Ошибка авторизации СУБД");
        EXPECT_FALSE(DM->DB.Connected());
        ASSERT_EQ(mSeam.boxes().size(), 1u);
        EXPECT_EQ(mSeam.boxes()[0].box.text, kRoleError);
        EXPECT_EQ(mSeam.boxes()[0].box.icon, ui::Icon::Error);
        EXPECT_EQ(mSeam.boxes()[0].box.caption, ProductTitle.Ru);
    }
}

TEST_F(ConnectTest, UnreadableUserListRefusesTheLoginInsteadOfExclusiveMode) {
    addUser(db(), "operator", "Оператор", "730629");
    // The list can no longer be read, which must not be taken for a list without users: that would
    // open the database in exclusive mode without a user's password.
    sql("REVOKE SELECT ON \"$register_user_list\" FROM testconnect");
    bool userPanel = false;
    const int result = connectWith([&](QDialog& form) {
        userPanel = !form.findChild<QGroupBox*>("grpUser")->isHidden();
        typeRole(form);
        ui::setControlText(form, "edtUserPassword", "730629");
        // Drops the messages raised while the dialog opened and the fields were filled, so that
        // the two boxes below come from the click alone: first the unreadable list, then the
        // account that could not be chosen.
        mSeam.clear();
        ui::clickControl(form, "btnConnect");
    });
    EXPECT_TRUE(userPanel);
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(DM->DB.Connected());
    ASSERT_EQ(mSeam.boxes().size(), 2u);
    EXPECT_EQ(mSeam.boxes()[0].box.text, "Таблица пользователей недоступна\r\nОбратитесь к администратору базы данных");
    EXPECT_EQ(mSeam.boxes()[1].box.text, "Ошибка учётной записи");
}

TEST_F(ConnectTest, ClosingTheConnectedDialogCompletesTheSessionAgain) {
    addUser(db(), "operator", "Оператор", "730629");
    ASSERT_EQ(connectWith([&](QDialog& form) { logIn(form, "Оператор(operator)", "730629"); }), 1);
    const int pid = DM->DB.BackendPID();
    bool connectionEditable = true;
    const int result = connectWith([&](QDialog& form) {
        // While a session is open the connection settings are locked.
        connectionEditable = form.findChild<QGroupBox*>("grpConnect")->isEnabled();
        ui::clickControl(form, "btnExit");
    });
    EXPECT_FALSE(connectionEditable);
    EXPECT_EQ(result, 1);
    // The database connection is the same one as before, but the user's session on it was ended
    // and begun again, so the journal holds two logins and one exit.
    EXPECT_EQ(DM->DB.BackendPID(), pid);
    EXPECT_NE(FJournal->UserId(), 0);
    EXPECT_EQ(sql("SELECT count(*) FROM \"$operation_journal\" WHERE operation = 'L' AND status = 'S'"), "2");
    EXPECT_EQ(sql("SELECT count(*) FROM \"$operation_journal\" WHERE operation = 'E'"), "1");
    // The default passed is true, so false can only come from a value written to the file.
    EXPECT_FALSE(win::IniFile(iniPath()).ReadBool("QVE", "AutoEntry", true));   // the box starts unchecked
}

TEST_F(ConnectTest, SettingsWithoutSectionGiveTheDefaults) {
    // Undoes what SetUp wrote, so the dialog finds no section to read.
    win::IniFile(iniPath()).EraseSection("QVE");
    std::map<std::string, std::string> shown;
    bool remember = true;
    // The script only reads the fields and leaves the form open, which ends the run as a cancel
    // without a connection.
    connectWith([&](QDialog& form) {
        for (const char* name : {"edtHost", "edtPort", "edtDatabase", "edtRole"})
            shown[name] = form.findChild<QLineEdit*>(name)->text().toStdString();
        remember = form.findChild<QCheckBox*>("chkRemember")->isChecked();
    });
    EXPECT_EQ(shown["edtHost"], "localhost");
    EXPECT_EQ(shown["edtPort"], "5432");
    EXPECT_EQ(shown["edtDatabase"], "ZEVU");
    EXPECT_EQ(shown["edtRole"], "");
    EXPECT_FALSE(remember);
    EXPECT_FALSE(DM->DB.Connected());
}

TEST_F(ConnectTest, RememberedUserIsChosenAndSettingsAreWritten) {
    addUser(db(), "operator", "Оператор", "730629");
    // A second user, so that the right choice depends on the match with the stored nickname and
    // not on there being one entry.
    addUser(db(), "admin", "Администратор", "other");
    {
        // The inner scope ends this object before the dialog opens the same file.
        win::IniFile ini(iniPath());
        ini.WriteBool("QVE", "AutoEntry", true);
        ini.WriteString("QVE", "qveuser", "oper");   // the first nickname beginning with it
        WriteIniPassword(&ini, "QVE", "qvepass", "730629");
    }
    std::string chosen, password;
    const int result = connectWith([&](QDialog& form) {
        // Read before the role is typed: the user list is already filled when the dialog opens,
        // without the operator's role.
        chosen = form.findChild<QComboBox*>("cbUser")->currentText().toStdString();
        password = form.findChild<QLineEdit*>("edtUserPassword")->text().toStdString();
        typeRole(form);
        // The box has to be ticked at the moment of connecting for the login to be remembered. The
        // file then holds the full nickname in place of "oper".
        ui::checkControl(form, "chkRemember", true);
        ui::clickControl(form, "btnConnect");
    });
    EXPECT_EQ(chosen, "Оператор(operator)");
    EXPECT_EQ(password, "730629");
    EXPECT_EQ(result, 1);
    const win::IniFile ini(iniPath());
    EXPECT_EQ(ini.ReadString("QVE", "DATABASE", ""), dbName());
    EXPECT_EQ(ini.ReadString("QVE", "UserName", ""), "qve");
    EXPECT_TRUE(ini.ReadBool("QVE", "AutoEntry", false));
    EXPECT_EQ(ini.ReadString("QVE", "qveuser", ""), "operator");
    // The settings keep a token of the server's in place of the password.
    const std::string token = ReadIniPassword(&ini, "QVE", "qvepass");
    // A password typed in plain text was in the file before, so a 24-character value shows that it
    // has been replaced.
    EXPECT_EQ(token.size(), 24u);
    EXPECT_NE(token, "730629");
}

// Follows one remembered login through three starts: the first with the typed password, which
// brings a token, the second with the token alone, and the third after a password change, when the
// token no longer counts.
TEST_F(ConnectTest, RememberedLoginByTokenUntilThePasswordChanges) {
    const int operatorId = addUser(db(), "operator", "Оператор", "730629");
    addUser(db(), "admin", "Администратор", "root", 3);
    const auto connectRemembered = [&](const std::string& password) {
        return connectWith([&](QDialog& form) {
            typeRole(form);
            ui::chooseItem(form, "cbUser", "Оператор(operator)");
            // An empty argument leaves the field as the dialog filled it from the settings, so the
            // login is tried with the remembered token.
            if (!password.empty()) ui::setControlText(form, "edtUserPassword", password);
            ui::checkControl(form, "chkRemember", true);
            ui::clickControl(form, "btnConnect");
        });
    };
    // Opens the file anew at each call, so it returns what the last run of the dialog wrote.
    const auto rememberedToken = [&] {
        const win::IniFile ini(iniPath());
        return ReadIniPassword(&ini, "QVE", "qvepass");
    };
    const auto leave = [&] {
        // The logout goes first, as it needs the connection that the next line closes.
        FJournal->Logout();   // as the exit command does: the remembered login stays
        DM->DB.Close();
    };
    ASSERT_EQ(connectRemembered("730629"), 1);
    leave();
    const std::string token = rememberedToken();

    // The next start logs in with the remembered token alone, and keeps it.
    ASSERT_EQ(connectRemembered(""), 1);
    EXPECT_EQ(FJournal->UserId(), operatorId);
    EXPECT_EQ(rememberedToken(), token);
    leave();
    // The second login must not add another token. The server keeps a SHA-256 hash and not the
    // token, so the row is found by hashing the token from the settings.
    EXPECT_EQ(sql("SELECT count(*) FROM \"$user_token\" WHERE user_id = $1", {std::to_string(operatorId)}), "1");
    EXPECT_EQ(sql("SELECT count(*) FROM \"$user_token\" WHERE token_hash = sha256(convert_to($1, 'UTF8'))", {token}), "1");

    // A password change revokes it: the remembered login is refused as a wrong password.
    ASSERT_EQ(sql("SELECT code FROM qve_login('admin', 'root', false)"), "0");
    sql("SELECT qve_set_password($1, 'renewed')", {std::to_string(operatorId)});
    mSeam.clear();
    EXPECT_EQ(connectRemembered(""), 2);
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_EQ(mSeam.boxes()[0].box.text, "Ошибка авторизации. Не правильный пароль");
    // The change removes the stored token itself, so the value left in the settings matches
    // nothing.
    EXPECT_EQ(sql("SELECT count(*) FROM \"$user_token\""), "0");
}

TEST_F(ConnectTest, BorderRowsExistAfterEveryConnectAndExistingRowsStay) {
    // One of the two fixed rows is removed and the other renamed: connecting has to add the
    // missing one with its standard values and leave the present one with its changed name.
    sql("DELETE FROM \"GEO_BORDER\" WHERE id = 15000");
    sql("UPDATE \"GEO_BORDER\" SET txt_name = 'Своё имя' WHERE id = 0");
    EXPECT_EQ(connectWith([&](QDialog& form) {
                  typeRole(form);
                  ui::clickControl(form, "btnConnect");
              }),
              1);
    // The values are trimmed before they are joined, so padding in the columns doesn't matter to
    // the comparison.
    EXPECT_EQ(sql("SELECT concat_ws('|', trim(txt_name), trim(txt_code), trim(world_region)) FROM \"GEO_BORDER\" "
                  "WHERE id = 15000"),
              "Весь мир|WRL|WRL");
    EXPECT_EQ(sql("SELECT txt_name FROM \"GEO_BORDER\" WHERE id = 0"), "Своё имя");
    // Both ids exist exactly once, so nothing was inserted a second time.
    EXPECT_EQ(sql("SELECT count(*) FROM \"GEO_BORDER\" WHERE id IN (0, 15000)"), "2");
}

TEST_F(ConnectTest, DisabledTriggersAreSwitchedBackOn) {
    sql("ALTER TABLE \"AIRAC\" DISABLE TRIGGER arac_insert");
    EXPECT_EQ(connectWith([&](QDialog& form) {
                  typeRole(form);
                  ui::clickControl(form, "btnConnect");
              }),
              1);
    // In pg_trigger "O" marks an enabled trigger and "D" a disabled one, so the connection has
    // switched it back on.
    EXPECT_EQ(sql("SELECT tgenabled FROM pg_trigger WHERE tgname = 'arac_insert'"), "O");
}

TEST_F(ConnectTest, DisconnectInTheDialogLogsOutAndCloses) {
    addUser(db(), "operator", "Оператор", "730629");
    ASSERT_EQ(connectWith([&](QDialog& form) { logIn(form, "Оператор(operator)", "730629"); }), 1);
    std::string buttonBefore, caption;
    const int result = connectWith([&](QDialog& form) {
        // The same button connects and disconnects, and its text follows the state. It is read
        // before the click changes it.
        buttonBefore = form.findChild<QPushButton*>("btnConnect")->text().toStdString();
        caption = form.windowTitle().toStdString();
        ui::clickControl(form, "btnConnect");   // disconnect: the dialog stays open
        ui::clickControl(form, "btnExit");
    });
    EXPECT_EQ(buttonBefore, "Отключить");
    EXPECT_EQ(caption, "Сеанс пользователя operator");
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(DM->DB.Connected());
    EXPECT_EQ(FJournal->UserId(), 0);
    // The disconnect has already logged the user out, so the exit button after it must not write a
    // second exit entry.
    EXPECT_EQ(sql("SELECT count(*) FROM \"$operation_journal\" WHERE operation = 'E'"), "1");
}

// Each try to connect reads the user list again, so the length of the list shows whether a step
// caused one. Moves between the fields of the group must not, as the settings may be half typed at
// that point.
TEST_F(ConnectTest, TheConnectionIsTriedOnLeavingTheRolePasswordOrTheGroupOnly) {
    addUser(db(), "operator", "Оператор", "730629");
    std::vector<int> listed;
    connectWith([&](QDialog& form) {
        auto* users = form.findChild<QComboBox*>("cbUser");
        const auto field = [&](const char* name) { return form.findChild<QWidget*>(name); };
        int added = 0;
        const auto then = [&](auto&& step) {
            // The user is added before the step, so a list read during the step already includes
            // it, while a list that isn't read again keeps its old length.
            addUser(db(), "u" + std::to_string(++added), "Новый", "730629");   // seen only by a new try
            step();
            listed.push_back(users->count());
        };
        const auto moveFocus = [&](const char* from, const char* to) {
            // The signal is emitted by hand, with the old and the new widget, so the test doesn't
            // depend on real window focus.
            then([&] { emit qApp->focusChanged(field(from), field(to)); });
        };
        const auto finishEditing = [&](const char* name) {
            then([&] { emit static_cast<QLineEdit*>(field(name))->editingFinished(); });
        };
        listed.push_back(users->count());
        moveFocus("edtHost", "edtPort");
        finishEditing("edtPort");
        moveFocus("edtPort", "edtDatabase");
        finishEditing("edtRolePassword");    // leaving the role password
        moveFocus("edtRole", "edtHost");
        moveFocus("edtHost", "btnConnect");   // leaving the group
    });
    // The list starts with the operator alone. Three steps add u1 to u3 without a new try, so it
    // stays at 1. The role password comes after u4 and gives 1 + 4 = 5, the move inside the group
    // after u5 leaves 5, and leaving the group after u6 gives 1 + 6 = 7.
    EXPECT_EQ(listed, (std::vector<int>{1, 1, 1, 1, 5, 5, 7}));
}

TEST_F(ConnectTest, ALostServerEndsTheSessionQuietlyAndANewLoginWorks) {
    addUser(db(), "operator", "Оператор", "730629");
    ASSERT_EQ(connectWith([&](QDialog& form) { logIn(form, "Оператор(operator)", "730629"); }), 1);
    // Sent over the fixture's connection, it ends the backend of the dialog's. The program doesn't
    // learn of it until its next statement.
    sql("SELECT pg_terminate_backend(" + std::to_string(DM->DB.BackendPID()) + ")");
    // The next handler that reaches the server finds it gone.
    runGuarded([] { DM->DB.exec("SELECT 1"); });
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_THAT(mSeam.boxes()[0].box.text, testing::StartsWith("Соединение с базой данных потеряно\r\n"));
    EXPECT_THAT(mSeam.boxes()[0].box.text, HasSubstr("terminating connection"));
    EXPECT_FALSE(DM->DB.Connected());
    EXPECT_EQ(FJournal->UserId(), 0);
    EXPECT_FALSE(FJournal->Connected());

    std::string caption, button;
    const int result = connectWith([&](QDialog& form) {
        caption = form.windowTitle().toStdString();
        button = form.findChild<QPushButton*>("btnConnect")->text().toStdString();
        logIn(form, "Оператор(operator)", "730629");
    });
    EXPECT_EQ(caption, "Авторизация");
    EXPECT_EQ(button, "Подключить");
    EXPECT_EQ(result, 1);
    // The seam is not cleared in between, so the count still at one means that the new login
    // raised no message.
    EXPECT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_TRUE(DM->DB.Connected());
}

// Here no handler meets the loss first: the dialog finds it on opening, reports it once and shows
// itself as not connected. Its exit then answers 2, as there is no session to complete.
TEST_F(ConnectTest, AServerLostBeforeTheDialogOpensLeavesItLoggedOut) {
    addUser(db(), "operator", "Оператор", "730629");
    ASSERT_EQ(connectWith([&](QDialog& form) { logIn(form, "Оператор(operator)", "730629"); }), 1);
    sql("SELECT pg_terminate_backend(" + std::to_string(DM->DB.BackendPID()) + ")");
    std::string caption, button;
    const int result = connectWith([&](QDialog& form) {
        caption = form.windowTitle().toStdString();
        button = form.findChild<QPushButton*>("btnConnect")->text().toStdString();
        ui::clickControl(form, "btnExit");
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(caption, "Авторизация");
    EXPECT_EQ(button, "Подключить");
    EXPECT_THAT(boxTexts(), testing::ElementsAre(testing::StartsWith("Соединение с базой данных потеряно")));
    EXPECT_EQ(FJournal->UserId(), 0);
}

// The connect command's answer sets the panel's buttons: the administrator panel only for level 3.
class ConnectCommandTest : public ConnectTest {
protected:
    void SetUp() override {
        ConnectTest::SetUp();
        if (IsSkipped()) return;
        // The titles have to be formatted before BuildTaskPanel, which is given them.
        FormatProductTitles();
        mPanel = std::make_unique<TfrmPanel>();
        BuildTaskPanel(*mPanel->gev28x28(), TaskPanel, ProductTitle.Ru, ProductTitle.En);
        // Lends the fixture's form to the global pointer. The fixture still owns it, so TearDown
        // has to clear the pointer before the base class destroys the form.
        frmConnect = mForm.get();
    }
    void TearDown() override {
        frmConnect = nullptr;
        // The entries were built on the panel, so they are cleared while it still exists.
        ClearTaskPanel(TaskPanel);
        mPanel.reset();
        ConnectTest::TearDown();
    }
    bool enabled(int tag) const {
        // Finds an entry by its command number, kCommandBase plus the tag. An unknown tag throws,
        // so that a mistyped one can't pass for a disabled button.
        for (const auto& b : TaskPanel.Buttons)
            if (b.CommandIdent == kCommandBase + tag) return b.Enabled != 0;
        throw std::runtime_error("no entry");
    }
    std::unique_ptr<TfrmPanel> mPanel;
};

TEST_F(ConnectCommandTest, ButtonsFollowTheConnectionAndTheUsersLevel) {
    addUser(db(), "operator", "Оператор", "730629", 0);
    addUser(db(), "qveuser", "Администратор", "730629", 3);
    struct LevelCase { const char* user; bool admin; };
    // Both users go through the same steps one after the other. Entry 39 is the one that follows
    // the level: disabled at level 0 and enabled at level 3.
    for (const LevelCase c : {LevelCase{"Оператор(operator)", false}, {"Администратор(qveuser)", true}}) {
        SCOPED_TRACE(c.user);
        const int answer = connectWith([&](QDialog& form) { logIn(form, c.user, "730629"); });
        ASSERT_EQ(answer, 1);
        TQveGevTask task;
        // The state given is 1 for an open session and 0 for none, so the dialog's answer of 2
        // would also become 0.
        task.UpdateCommandStates(answer == 1 ? 1 : 0);
        EXPECT_TRUE(enabled(8));
        EXPECT_TRUE(enabled(38));
        EXPECT_EQ(enabled(39), c.admin);
        EXPECT_TRUE(enabled(40));
        FJournal->Logout();
        // With state 0 the entries that need the database go off and 41 stays usable. The
        // connection is closed as well, so the next user starts from a full login.
        task.UpdateCommandStates(0);
        EXPECT_FALSE(enabled(8));
        EXPECT_FALSE(enabled(39));
        EXPECT_TRUE(enabled(41));
        EXPECT_FALSE(DM->DB.Connected());
        EXPECT_FALSE(FJournal->Connected());
    }
}

} // namespace
} // namespace sessiontest

namespace sessiontest {
namespace {

// Reads the mark that the form sets on a frame as a dynamic property. A frame on which it was
// never set reads as false.
bool missing(const QDialog& form, const char* frame) {
    return form.findChild<QWidget*>(frame)->property("missing").toBool();
}

// A plain test without the fixture: the frames depend on the form's fields alone, so no database
// is needed.
TEST(ConnectFrames, MissingValuesAreFramedRed) {
    TfrmConnect form;
    form.SetEditState(1);
    EXPECT_TRUE(missing(form, "pnlRolePassword"));   // "********" counts as no value
    EXPECT_TRUE(missing(form, "pnlUser"));
    EXPECT_TRUE(missing(form, "pnlUserPassword"));
    // The frames follow each change of a field without another SetEditState. Two blanks, as typed
    // for the user below, still count as no value.
    form.findChild<QLineEdit*>("edtRolePassword")->setText("qve");
    form.findChild<QLineEdit*>("edtUserPassword")->setText("  ");
    EXPECT_FALSE(missing(form, "pnlRolePassword"));
    EXPECT_TRUE(missing(form, "pnlUserPassword"));
    auto* users = form.findChild<QComboBox*>("cbUser");
    users->addItem("Оператор(operator)", 1);
    users->setCurrentIndex(0);
    EXPECT_FALSE(missing(form, "pnlUser"));
    // State 0 locks both groups. Nothing can be entered then, so the red frames are taken off too.
    form.SetEditState(0);
    EXPECT_FALSE(form.findChild<QGroupBox*>("grpConnect")->isEnabled());
    EXPECT_FALSE(form.findChild<QGroupBox*>("grpUser")->isEnabled());
    EXPECT_FALSE(missing(form, "pnlRolePassword"));
}

} // namespace
} // namespace sessiontest
