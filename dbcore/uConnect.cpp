/*
 * Opens the program's database connection through a modal dialog and, when the database lists
 * registered users, logs one of them in. ExecuteConnect loads the settings, lets TestConnection
 * fetch the user list over a separate connection under a fixed role, and shows the dialog; the
 * connect button then checks role and user and opens DM->DB. After the dialog closes,
 * completeSession saves the settings, checks the database version and does the journal login. The
 * hidden state of the user panel decides between user login and exclusive access, so
 * TestConnection must run before that state is used. The free functions keep a scrambled value in
 * the settings file and wind up a session the server has dropped.
 */
#include "uConnect.h"

#include "Codec.h"
#include "DatabaseVersion.h"
#include "GuardedHandler.h"
#include "IniFile.h"
#include "Number.h"
#include "PasswordEdit.h"
#include "TaskSettings.h"
#include "uDataModule.h"
#include "uTaskContext.h"
#include "uTransJournal.h"

#include "ui_uConnect.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>

#include <array>

namespace {

constexpr const char* kSection = kCommonSettingsSection;
constexpr const char* kKeyHost = "HOST";
constexpr const char* kKeyPort = "PORT";
constexpr const char* kKeyDatabase = "DATABASE";
constexpr const char* kKeyUserName = "UserName";
constexpr const char* kKeyAutoEntry = "AutoEntry";
constexpr const char* kKeyNickname = "qveuser";
constexpr const char* kKeyPassword = "qvepass";
constexpr const char* kKeyTestPassword = "TestConnectionPassword";
constexpr const char* kDefaultTestPassword = "Kp41xWh0Li34Wp5w";
constexpr const char* kTestRole = "testconnect";
constexpr const char* kNoValue = "********";   // the password edits' initial text
constexpr int kDefaultPort = 5432;
constexpr int kAllRegionsId = 15000;

// fillUserList and TestConnection read id, nickname and vuser by these column names.
constexpr const char* kUserListSql =
    "SELECT id, nickname, vuser, session FROM public.\"$register_user_list\" ORDER BY username";

// The combo box keeps the user id in Qt::UserRole, where addItem puts its data, so the nickname
// takes the next role.
constexpr int kNicknameRole = Qt::UserRole + 1;

// The password store: 64 bytes, each starting from a fixed pattern of its position; one byte holds
// the length, 30 others one character each.
constexpr std::size_t kBlockSize = 64;
constexpr std::size_t kLengthPosition = 47;
constexpr unsigned char kLengthMask = 0x5C;
// These positions are all different and none is 47, so the first 30 characters share no byte with
// each other or with the length. Writer and reader walk the table in the same order; changing it
// makes stored values unreadable.
constexpr std::array<std::size_t, 30> kCharPositions = {3,  10, 17, 24, 31, 38, 45, 52, 59, 2,  9,  16, 23, 30, 37,
                                                        44, 51, 58, 1,  8,  15, 22, 29, 36, 43, 50, 57, 0,  7,  14};

// The result is cut to one byte: position 10 gives 381, kept as 0x7D, and position 38 gives 2014 ^
// 0xA5 = 1915, kept as 0x7B. Characters are XORed onto this pattern, so the same XOR on reading
// brings them back.
constexpr unsigned char startPattern(std::size_t position) {
    return position < 32 ? static_cast<unsigned char>(position * 37 + 11)
                         : static_cast<unsigned char>((position * 53) ^ 0xA5);
}

std::string trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }
std::string trimmedText(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

// The caller handles ucAccepted before asking for a text; that code, like an unlisted one, would
// give an empty message.
const char* userCheckMessage(int code) {
    switch (code) {
    case ucNoAccount: return "Ошибка учётной записи";
    case ucUnknownUser: return "Ошибка авторизации. Пользователь не существует";
    case ucAmbiguousUser: return "Ошибка идентификации. Обратитесь к администратору\r\nЗарегистрировано более одного пользователя";
    case ucLoggedInElsewhere: return "Пользователь уже подключен к базе данных";
    case ucBlocked: return "Пользователь заблокирован";
    case ucWrongPassword: return "Ошибка авторизации. Не правильный пароль";
    default: return "";
    }
}

std::string hostFolder() { return CurrentTask ? trimmed(CurrentTask->HostFolder()) : std::string(); }

} // namespace

// Traced for "A": the length 1 is stored as 1 ^ 0x5C = 0x5D in byte 47, and the character 0x41
// goes to position 3, whose pattern 0x7A becomes 0x3B. ReadIniPassword undoes both steps with the
// same constants.
void WriteIniPassword(win::IniFile* ini, const std::string& section, const std::string& key, const std::string& password) {
    if (!ini) return;
    // An empty value is not 64 bytes long, so ReadIniPassword takes it for an empty password.
    if (password.empty()) {
        ini->WriteString(section, key, "");
        return;
    }
    // Windows-1251 gives a Cyrillic letter one byte where UTF-8 needs two, so one character fills
    // one position.
    const std::string bytes = win::utf8ToCp1251(password);
    std::string block(kBlockSize, '\0');
    for (std::size_t p = 0; p < kBlockSize; ++p) block[p] = static_cast<char>(startPattern(p));
    // The length has a single byte to live in, hence the cap at 255.
    const auto length = static_cast<unsigned char>(std::min<std::size_t>(bytes.size(), 255));
    block[kLengthPosition] = static_cast<char>(length ^ kLengthMask);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // From index 30 on, the last position, 14, is used again, which keeps the index inside the
        // table.
        const std::size_t p = kCharPositions[std::min(i, kCharPositions.size() - 1)];
        block[p] = static_cast<char>(static_cast<unsigned char>(block[p]) ^ static_cast<unsigned char>(bytes[i]));
    }
    ini->WriteBytes(section, key, block);
}

std::string ReadIniPassword(const win::IniFile* ini, const std::string& section, const std::string& key) {
    if (!ini) return {};
    std::string block = ini->ReadBytes(section, key).value_or(std::string());
    // A missing or odd-sized value becomes a block of zeros, so the indexing below stays in range.
    if (block.size() != kBlockSize) block.assign(kBlockSize, '\0');
    const auto stored = static_cast<unsigned char>(block[kLengthPosition]);
    // A zero length byte means nothing is stored. Without this test it would decode as 0 ^ 0x5C =
    // 92 and the loop would return 30 characters of noise.
    const std::size_t length = stored == 0 ? 0 : static_cast<unsigned char>(stored ^ kLengthMask);
    std::string bytes;
    // Both limits are needed: the stored length can be as high as 255, while the table has 30
    // entries.
    for (std::size_t i = 0; i < length && i < kCharPositions.size(); ++i) {
        const std::size_t p = kCharPositions[i];
        bytes.push_back(static_cast<char>(static_cast<unsigned char>(block[p]) ^ startPattern(p)));
    }
    return win::cp1251ToUtf8(bytes);
}

TfrmConnect::TfrmConnect(QWidget* parent) : QDialog(parent), mUi(std::make_unique<Ui::TfrmConnect>()) {
    mUi->setupUi(this);
    for (QLineEdit* password : {mUi->edtRolePassword, mUi->edtUserPassword}) ui::replaceMaskOnTyping(*password, kNoValue);
    connect(mUi->btnConnect, &QPushButton::clicked, this, [this] { runGuarded([this] { _CheckConnectClick(); }); });
    connect(mUi->btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(mUi->edtRolePassword, &QLineEdit::editingFinished, this, [this] { runGuarded([this] { _hostExit(); }); });
    // The signal covers the whole application, so focusMoved has to filter out moves that do not
    // concern this dialog.
    connect(qApp, &QApplication::focusChanged, this, &TfrmConnect::focusMoved);
    connect(mUi->edtRolePassword, &QLineEdit::textChanged, this, [this] { _btnConnectStatus(mUi->edtRolePassword); });
    connect(mUi->cbUser, &QComboBox::currentIndexChanged, this, [this] { _btnConnectStatus(mUi->cbUser); });
    connect(mUi->edtUserPassword, &QLineEdit::textChanged, this, [this] { _btnConnectStatus(mUi->edtUserPassword); });
    // These settings stay the same for every test; TestConnection fills in host, port, database
    // and role each time. The timeout, in seconds, limits how long an unreachable server holds up
    // the dialog.
    mTestDB.setCharSet("UTF8");
    mTestDB.setParam("connect_timeout", "15");
    mTestDB.setParam("sslmode", "prefer");
}

// Defined here, where Ui::TfrmConnect is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
TfrmConnect::~TfrmConnect() = default;

// ---- the whole dialog ----

int TfrmConnect::ExecuteConnect(const std::string& iniPath) {
    mUi->chkRemember->setChecked(false);
    if (!DM) return 2;
    int result = 2;
    win::IniFile ini(iniPath);
    mTestPassword = ini.ReadString(kSection, kKeyTestPassword, kDefaultTestPassword);
    // Must come before Connected() is read: a connection the server has dropped is closed here,
    // and the dialog then starts in its disconnected form.
    confirmConnection();
    const bool connected = DM->DB.Connected();
    SetEditState(connected ? 0 : 1);
    if (!connected) {
        mUi->btnConnect->setText("Подключить");
        setWindowTitle("Авторизация");
        // The fields have to be filled first, since TestConnection takes host, port and database
        // from them.
        readSettings(ini);
        TestConnection();
    } else {
        TestConnection();
        mUi->btnConnect->setText("Отключить");
        // The open session's user is picked by id from the list just read; chosenNickname below
        // then finds the name for the title.
        if (mUserListOpen && FJournal) selectUserId(FJournal->UserId());
        setWindowTitle(QString::fromStdString("Сеанс пользователя " + chosenNickname()));
    }
    mUi->grpConnect->setTitle(
        QString::fromStdString(" Подключение к БД. Версия " + win::formatFixed(ProgramVersion / 10.0, 1) + " "));
    ui::showModal(*this);
    setWindowTitle("Авторизация");

    // The state of the connection decides, not the way the dialog was closed: leaving it with the
    // connection still open also goes through completeSession.
    if (DM->DB.Connected()) {
        try {
            result = completeSession(ini);
        } catch (const std::exception& e) {
            // For a lost connection CloseLostSession shows its own box, so the operator sees one
            // message, not two.
            if (!CloseLostSession(e.what())) ui::messageBox(this, e.what(), ProductTitle.Ru, ui::Icon::Error);
            if (FJournal) FJournal->SetDatabase(nullptr);
            result = 2;
        }
    }
    // The list query is closed before the connection it runs on. The test connection lasts no
    // longer than the dialog.
    mUserList.Close();
    mUserListOpen = false;
    mTestDB.Close();
    return result;
}

void TfrmConnect::confirmConnection() {
    if (!DM->DB.Connected()) return;
    try {
        // A trivial query makes the server answer, so a dropped link shows up now and not in the
        // middle of later work. Errors that do not come from a lost connection are passed on.
        DM->DB.exec("SELECT 1");
    } catch (const db::DatabaseError& e) {
        if (!CloseLostSession(e.what())) throw;
    }
}

// Meant for catch blocks: false tells the caller that the error has another cause and is still the
// caller's to report or rethrow.
bool CloseLostSession(const std::string& serverText) {
    if (!DM || !DM->DB.ConnectionLost()) return false;
    // Closing comes before the journal's Logout, which is what keeps that call off the server.
    DM->CloseConnection();
    if (FJournal) {
        FJournal->Logout();   // nothing reaches the server: only the journal's user is forgotten
        FJournal->SetDatabase(nullptr);
    }
    // The commands are updated before the box opens, so they already match the closed session
    // while the operator reads it.
    if (CurrentTask) CurrentTask->UpdateCommandStates(0);
    ui::messageBox(HostMainWindow(), "Соединение с базой данных потеряно\r\n" + trimmed(serverText), ProductTitle.Ru, ui::Icon::Error);
    return true;
}

void TfrmConnect::readSettings(const win::IniFile& ini) {
    mUi->edtHost->setText(QString::fromStdString(ini.ReadString(kSection, kKeyHost, "localhost")));
    mUi->edtPort->setText(QString::fromStdString(ini.ReadString(kSection, kKeyPort, std::to_string(kDefaultPort))));
    mUi->edtDatabase->setText(QString::fromStdString(ini.ReadString(kSection, kKeyDatabase, "ZEVU")));
    mUi->edtRole->setText(QString::fromStdString(ini.ReadString(kSection, kKeyUserName, "")));
    mUi->chkRemember->setChecked(ini.ReadBool(kSection, kKeyAutoEntry, false));
    // The remembered pair is loaded only when the box is ticked and cleared otherwise, so values
    // from an earlier run of the dialog cannot fill in a login. The role password is not read from
    // the file; the operator types it.
    if (mUi->chkRemember->isChecked()) {
        mRememberedNick = ini.ReadString(kSection, kKeyNickname, "");
        mRememberedPassword = ReadIniPassword(&ini, kSection, kKeyPassword);
    } else {
        mRememberedNick.clear();
        mRememberedPassword.clear();
    }
}

// Host, port, database and role come from the open connection, not the fields, so what is saved is
// what actually connected. A replaced port is saved as replaced: "70000" in the field leaves 5432
// in the file.
void TfrmConnect::writeSettings(win::IniFile& ini) {
    ini.WriteString(kSection, kKeyHost, DM->DB.Host());
    ini.WriteInteger(kSection, kKeyPort, DM->DB.Port());
    ini.WriteString(kSection, kKeyDatabase, DM->DB.DatabaseName());
    ini.WriteString(kSection, kKeyUserName, DM->DB.UserName());
    ini.WriteBool(kSection, kKeyAutoEntry, mUi->chkRemember->isChecked());
    // With remembering off, the old login is wiped here. With it on, completeSession writes the
    // new one after Login, when the token exists.
    if (!rememberLogin()) writeRememberedLogin(ini, "", "");
}

bool TfrmConnect::rememberLogin() const { return mUi->chkRemember->isChecked() && userPanelShown(); }

// The settings file keeps the token the server gave the login, never the password.
void TfrmConnect::writeRememberedLogin(win::IniFile& ini, const std::string& nickname, const std::string& token) {
    // Without a token the nickname is blanked too, and an empty nickname makes TestConnection skip
    // the automatic choice.
    ini.WriteString(kSection, kKeyNickname, token.empty() ? std::string() : nickname);
    WriteIniPassword(&ini, kSection, kKeyPassword, token);
}

// After the dialog, with the connection open: triggers on, settings saved, version checked, login.
int TfrmConnect::completeSession(win::IniFile& ini) {
    DM->DB.exec("SELECT _enable_triggers()");
    // Saved before the version check, so the connection values are kept even when that check ends
    // the attempt.
    writeSettings(ini);
    if (CheckDatabaseVersion(DM->FQuery, trimmed(DM->DB.DatabaseName()), ProductTitle.Ru, hostFolder()) == 0) {
        if (FJournal) FJournal->SetDatabase(nullptr);
        return 2;
    }
    // Without a journal there is nobody to log in, and the open connection alone counts as
    // success.
    if (!FJournal) return 1;
    if (userPanelShown()) {
        FJournal->SetDatabase(&DM->DB);
        // The field holds either a typed password or the remembered value that TestConnection put
        // there; both go to Login the same way.
        FJournal->Login(chosenNickname(), mUi->edtUserPassword->text().toStdString(), rememberLogin());
        if (rememberLogin()) writeRememberedLogin(ini, chosenNickname(), FJournal->RememberToken());
    } else {
        FJournal->SetDatabase(nullptr);
    }
    return 1;
}

// ---- the test connection and the user list ----

int TfrmConnect::testPort() const {
    const auto port = win::parseInteger(mUi->edtPort->text().toStdString());
    // Text that is no number, and numbers outside 1 to 65535, fall back to 5432: "0" and "70000"
    // do, "65535" is kept.
    return port && *port > 0 && *port <= 65535 ? static_cast<int>(*port) : kDefaultPort;
}

// Returns true only when the test connection opened and the user list was read. Even on failure
// the test connection's host, port and database hold the current field values, and
// openMainConnection relies on that.
bool TfrmConnect::TestConnection() {
    // Shown before anything can fail: if the server does not answer, the panel stays up and the
    // connect button still demands a user, not exclusive access.
    mUi->grpUser->setHidden(false);
    // The query goes first, then its connection; the new parameters are set while the connection
    // is closed.
    mUserList.Close();
    mUserListOpen = false;
    mTestDB.Close();
    mTestDB.setDatabaseName(trimmedText(mUi->edtDatabase));
    mTestDB.setUserName(kTestRole);
    mTestDB.setUserPassword(mTestPassword);
    mTestDB.setPort(testPort());
    mTestDB.setHost(trimmedText(mUi->edtHost));
    try {
        mTestDB.Open();
    } catch (const db::DatabaseError&) {
        // Quiet on purpose of the flow: this also runs when focus moves, and the connect button
        // reports a failure itself through openMainConnection.
        return false;
    }
    try {
        mUserList.setSql(kUserListSql);
        mUserList.Open();
        mUserListOpen = true;
    } catch (const db::DatabaseError&) {
        // The user panel stays shown without users: a database whose users cannot be listed is not
        // opened in exclusive mode, the login is refused instead.
        mUi->cbUser->clear();
        _btnConnectStatus(mUi->cbUser);
        showError("Таблица пользователей недоступна\r\nОбратитесь к администратору базы данных", ProductTitle.Ru);
        return false;
    }
    fillUserList();
    // Comes after fillUserList because selectUserId can only choose among items already in the
    // combo box.
    if (userPanelShown() && mUi->chkRemember->isChecked() && !mRememberedNick.empty() &&
        mUserList.Locate("nickname", db::Variant(mRememberedNick), db::loPartialKey)) {
        selectUserId(mUserList.FieldByName("id").AsInteger());
        mUi->edtUserPassword->setText(QString::fromStdString(mRememberedPassword));
    }
    return true;
}

// The user panel shows only while the list holds rows.
void TfrmConnect::fillUserList() {
    // Clearing and adding items changes the current index and would recolour the frame on the way;
    // with signals blocked, the call at the end does it once for the final choice.
    const QSignalBlocker blocker(mUi->cbUser);
    const QVariant chosen = mUi->cbUser->currentData();   // the choice outlives a reread of the list
    mUi->cbUser->clear();
    if (mUserListOpen)
        for (mUserList.First(); !mUserList.Eof(); mUserList.Next()) {
            mUi->cbUser->addItem(QString::fromStdString(mUserList.FieldByName("vuser").AsString()),
                                 mUserList.FieldByName("id").AsInteger());
            mUi->cbUser->setItemData(mUi->cbUser->count() - 1,
                                     QString::fromStdString(mUserList.FieldByName("nickname").AsTrimmed()), kNicknameRole);
        }
    // With no earlier choice, or when the chosen id is gone from the list, the index becomes -1,
    // so the first user is not selected by default.
    mUi->cbUser->setCurrentIndex(chosen.isValid() ? mUi->cbUser->findData(chosen) : -1);
    mUi->grpUser->setHidden(mUi->cbUser->count() == 0);
    _btnConnectStatus(mUi->cbUser);
}

// An id that is not in the list gives findData's -1 and clears the choice.
void TfrmConnect::selectUserId(int id) { mUi->cbUser->setCurrentIndex(mUi->cbUser->findData(id)); }

std::string TfrmConnect::chosenNickname() const {
    const int index = mUi->cbUser->currentIndex();
    return index < 0 ? std::string() : mUi->cbUser->itemData(index, kNicknameRole).toString().trimmed().toStdString();
}

// Asks isHidden, not isVisible: completeSession calls this after the dialog has closed, when
// isVisible would be false for the panel in any case.
bool TfrmConnect::userPanelShown() const { return !mUi->grpUser->isHidden(); }

// ---- connect and disconnect ----

void TfrmConnect::_CheckConnectClick() {
    setResult(ui::mrNone);
    // With the connection open the button disconnects. The dialog stays up afterwards, so the
    // operator can connect again at once.
    if (DM && DM->DB.Connected()) {
        if (CurrentTask) CurrentTask->SaveSettings();
        // Logging out here forgets the remembered login of this session; leaving the program keeps it.
        try {
            // The journal logs out while the connection is still open, so Close has to follow it.
            // If the server is gone, CloseLostSession finishes the session and the steps below go
            // on.
            if (FJournal) FJournal->Logout(true);
        } catch (const db::DatabaseError& e) {
            if (!CloseLostSession(e.what())) throw;
        }
        SetEditState(1);
        mUi->btnConnect->setText("Авторизация");
        setWindowTitle("Авторизация");
        DM->DB.Close();
        return;
    }
    if (!DM) return;
    setWindowTitle("Подключение...");
    // The role is tried on its own only when the test got through. Otherwise the click moves on to
    // openMainConnection, whose failure is then the one reported.
    if (TestConnection() && !roleAccepted()) {
        setWindowTitle("Ошибка авторизации СУБД");
        showError("Ошибка подключения к базе данных\r\nРоль или пароль не существуют", ProductTitle.Ru);
        return;
    }
    if (!openMainConnection()) return;
    if (userPanelShown()) {
        const std::string nickname = chosenNickname();
        // CheckUser runs over the main connection, which is why that is opened first. Without a
        // journal no user can be checked and the click is refused.
        const int code = FJournal ? FJournal->CheckUser(&DM->DB, nickname, mUi->edtUserPassword->text().toStdString())
                                  : ucNoAccount;
        if (code != ucAccepted) {
            setWindowTitle("Ошибка авторизации КВЭ");
            showError(userCheckMessage(code), "Авторизация КВЭ");
            // Closed again, or ExecuteConnect would find an open connection and carry on with a
            // refused user.
            DM->DB.Close();
            return;
        }
        mUi->btnConnect->setText("Отключение");
        setWindowTitle(QString::fromStdString("Сеанс пользователя " + nickname));
    } else {
        setWindowTitle("Монопольный доступ");
    }
    // Needs the main connection, because the rows are written through DM->FQuery. accept then ends
    // the modal loop and ExecuteConnect goes on to completeSession.
    EnsureBorderRows();
    accept();
}

// The server authenticates the typed role: a connection as that role is opened and closed again.
bool TfrmConnect::roleAccepted() {
    const std::string role = trimmedText(mUi->edtRole);
    // An empty role is refused without asking the server.
    if (role.empty()) return false;
    // A local connection keeps this trial apart from both the test connection and DM->DB.
    db::TPSQLDatabase check;
    check.setHost(mTestDB.Host());
    check.setPort(mTestDB.Port());
    check.setDatabaseName(mTestDB.DatabaseName());
    check.setUserName(role);
    check.setUserPassword(trimmedText(mUi->edtRolePassword));
    check.setParam("connect_timeout", "15");
    try {
        check.Open();
    } catch (const db::DatabaseError&) {
        return false;
    }
    check.Close();
    return true;
}

// Uses the host, port and database given to the test connection, so TestConnection has to run
// first, though it need not have succeeded. On failure it tells the operator and leaves DM->DB
// closed.
bool TfrmConnect::openMainConnection() {
    db::TPSQLDatabase& db = DM->DB;
    if (db.Connected()) db.Close();
    db.setHost(mTestDB.Host());
    db.setPort(mTestDB.Port());
    db.setDatabaseName(mTestDB.DatabaseName());
    db.setUserName(trimmedText(mUi->edtRole));
    db.setUserPassword(trimmedText(mUi->edtRolePassword));
    db.setCharSet("UTF8");
    try {
        db.Open();
        return true;
    } catch (const db::DatabaseError&) {
        db.Close();
        setWindowTitle("Сбой при подключении");
        showError("Сбой при подключении", ProductTitle.Ru);
        return false;
    }
}

void TfrmConnect::_hostExit() { TestConnection(); }

// The connection values are tried when the operator leaves the role password (its editingFinished)
// or the whole group, not on every move between its fields: with a server that does not answer each
// try waits.
void TfrmConnect::focusMoved(QWidget* from, QWidget* to) {
    if (!from || !to || !isAncestorOf(to)) return;   // a box or another window took the focus
    if (from == mUi->edtRolePassword) return;       // tried as its editing finished
    const QWidget* group = mUi->grpConnect;
    if (group->isAncestorOf(from) && !group->isAncestorOf(to)) runGuarded([this] { _hostExit(); });
}

void TfrmConnect::EnsureBorderRows() {
    EnsureBorderRow(0, "Россия", "@");
    EnsureBorderRow(kAllRegionsId, "Весь мир", "WRL");
}

// Adds the row only when the id is absent; an existing row keeps its name and code even if they
// differ. The code also fills world_region, so id 15000 gets "WRL" in both columns.
void TfrmConnect::EnsureBorderRow(int id, const std::string& name, const std::string& code) {
    db::TPSQLQuery& q = DM->FQuery;
    q.setSql("SELECT count(id) FROM \"GEO_BORDER\" WHERE id=:id");
    q.ParamByName("id").setAsInteger(id);
    q.Open();
    const bool missing = q.Fields(0).AsLargeInt() == 0;
    // The same query object carries the INSERT next, so the count is closed before its text is
    // replaced.
    q.Close();
    if (missing) {
        q.setSql("INSERT INTO \"GEO_BORDER\" (id, txt_name, txt_code, world_region) VALUES(:id, :name, :code, :region)");
        q.ParamByName("id").setAsInteger(id);
        q.ParamByName("name").setAsString(name);
        q.ParamByName("code").setAsString(code);
        q.ParamByName("region").setAsString(code);
        q.ExecSQL();
    }
    // DM->FQuery is shared with other code, so no text is left behind in it.
    q.clearSql();
}

// ---- colours ----

void TfrmConnect::SetEditState(int state) {
    // State 0 locks both groups and greys the fields, 1 opens them for editing, and another value
    // paints the fields black. The groups are switched first because colourFrame, reached through
    // the calls at the end, reads whether they are enabled.
    mUi->grpConnect->setEnabled(state != 0);
    mUi->grpUser->setEnabled(state != 0);
    const QColor colour = state == 0   ? palette().color(QPalette::Button)
                          : state == 1 ? palette().color(QPalette::Base)
                                       : QColor(Qt::black);
    for (QWidget* w : std::initializer_list<QWidget*>{mUi->edtHost, mUi->edtPort, mUi->edtDatabase, mUi->edtRole,
                                                      mUi->edtRolePassword, mUi->cbUser, mUi->edtUserPassword}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, colour);
        w->setPalette(p);
    }
    _btnConnectStatus(mUi->edtRolePassword);
    _btnConnectStatus(mUi->cbUser);
    _btnConnectStatus(mUi->edtUserPassword);
}

void TfrmConnect::_btnConnectStatus(QObject* sender) {
    if (!sender) return;
    // The tag comes from the form: 1 and 3 mark the line edits, 2 the user box. A sender without a
    // tag reads as 0 and is ignored.
    switch (sender->property("tag").toInt()) {
    case 1: case 3: {
        auto* edit = qobject_cast<QLineEdit*>(sender);
        const QString text = edit->text().trimmed();
        // The untouched mask counts as missing, just like an empty field.
        colourFrame(edit->parentWidget(), edit, text.isEmpty() || text == kNoValue);
        break;
    }
    case 2: colourFrame(mUi->pnlUser, mUi->cbUser, mUi->cbUser->currentIndex() < 0); break;
    default: break;
    }
}

// A red frame marks a missing value; otherwise the frame is plain and the control shows whether its
// group can be edited.
void TfrmConnect::colourFrame(QWidget* frame, QWidget* control, bool missing) {
    frame->setProperty("missing", missing);
    QPalette framePalette = frame->palette();
    framePalette.setColor(QPalette::Window, missing ? QColor(Qt::red) : palette().color(QPalette::Button));
    frame->setPalette(framePalette);
    if (missing) return;
    // Looks two levels up: the control sits in its frame and the frame in the group. A missing
    // parent counts as disabled.
    const bool enabled = control->parentWidget() && control->parentWidget()->parentWidget() &&
                         control->parentWidget()->parentWidget()->isEnabled();
    QPalette controlPalette = control->palette();
    controlPalette.setColor(QPalette::Base, palette().color(enabled ? QPalette::Base : QPalette::Button));
    control->setPalette(controlPalette);
}

void TfrmConnect::showError(const std::string& text, const std::string& caption) {
    ui::messageBox(this, text, caption, ui::Icon::Error);
}
