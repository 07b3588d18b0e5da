#pragma once
// TfrmConnect: the modal dialog through which the operator opens the data module's connection and,
// when the database holds registered users, logs in as one of them; and the remembered-password
// store of the host settings file.

#include "Database.h"
#include "Query.h"
#include "uSharedForms.h"

#include <QDialog>

#include <memory>
#include <string>

namespace Ui { class TfrmConnect; }
namespace win { class IniFile; }
class QWidget;

// Writes the password scrambled into the 64-byte value of the key; an empty password writes an
// empty value. Only 30 characters have a place: a longer password does not read back as written.
// The dialog keeps the server's remembered-login token here (24 characters), not the password.
void WriteIniPassword(win::IniFile* ini, const std::string& section, const std::string& key, const std::string& password);
std::string ReadIniPassword(const win::IniFile* ini, const std::string& section, const std::string& key);

// When the server has dropped the data module's connection: the session is closed without a word to
// the server, the panel's commands follow, and one box tells the operator, with the server's text
// below. False, doing nothing, while the connection stands.
bool CloseLostSession(const std::string& serverText);

class TfrmConnect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConnect(QWidget* parent = nullptr);
    ~TfrmConnect() override;

    // Runs the whole dialog on the settings file: 1 connected, 2 not connected.
    int ExecuteConnect(const std::string& iniPath);
    // The database name the test connection was given ("" before the first dialog).
    std::string TestDatabaseName() const { return mTestDB.DatabaseName(); }

    bool TestConnection();
    void SetEditState(int state);
    void EnsureBorderRows();
    void EnsureBorderRow(int id, const std::string& name, const std::string& code);

public slots:
    void _CheckConnectClick();
    void _hostExit();
    void _btnConnectStatus(QObject* sender);

private:
    void focusMoved(QWidget* from, QWidget* to);
    // Asks the server whether the open connection still stands; a lost one ends the session.
    void confirmConnection();
    void readSettings(const win::IniFile& ini);
    void writeSettings(win::IniFile& ini);
    bool rememberLogin() const;
    void writeRememberedLogin(win::IniFile& ini, const std::string& nickname, const std::string& token);
    int completeSession(win::IniFile& ini);
    bool roleAccepted();
    bool openMainConnection();
    bool userPanelShown() const;
    void fillUserList();
    void selectUserId(int id);
    std::string chosenNickname() const;
    int testPort() const;
    void colourFrame(QWidget* frame, QWidget* control, bool missing);
    void showError(const std::string& text, const std::string& caption);

    std::unique_ptr<Ui::TfrmConnect> mUi;
    db::TPSQLDatabase mTestDB;
    db::TPSQLQuery mUserList{&mTestDB, "UserList"};
    bool mUserListOpen = false;
    std::string mRememberedNick, mRememberedPassword;
    std::string mTestPassword;
};
