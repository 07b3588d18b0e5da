/*
 * Declares a dialog that owns its datasets, the data sources feeding its grids and edits, and its
 * refresh timer. A caller constructs it and calls Execute, which opens the datasets, shows the
 * dialog and closes them before it returns.
 */
#pragma once
// The administrator's panel: registered users, the latest transactions of the logged-in users with
// the rows they changed, and the clean-up of the journal and the backup schema before a date.

#include "Query.h"
#include "Table.h"
#include "uSharedForms.h"

#include <QDialog>
#include <QTimer>

#include <memory>
#include <string>

namespace Ui { class TfrmAdminPanel; }

class TfrmAdminPanel : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdminPanel(QWidget* parent = nullptr);
    ~TfrmAdminPanel() override;

    int Execute();

    // These return references to the panel's own members, valid only as long as the panel exists.
    db::TPSQLTable& Users() { return USERS; }
    db::TPSQLQuery& Actions() { return journal; }
    db::TPSQLQuery& History() { return hystory; }
    QTimer& Timer1() { return mTimer; }

public slots:
    // Also called directly by Execute, so it selects the tab itself instead of relying on the
    // signal.
    void _PCChange(int page);
    void _SaveClick();
    void _passwChange();
    void Timer1Timer();
    void Ops1Click();
    void Ops2Click();
    void _hystdateChange();
    void Button2Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void USERSAfterScroll(db::TDataSet& dataSet);
    void journalAfterScroll(db::TDataSet& dataSet);
    void USERS_statusGetText(db::TField& field, std::string& text, bool display);
    void journalopsGetText(db::TField& field, std::string& text, bool display);
    void journaltable_nameGetText(db::TField& field, std::string& text, bool display);
    void hystorystatusGetText(db::TField& field, std::string& text, bool display);
    void act_usertransidGetText(db::TField& field, std::string& text, bool display);
    void user_sessionclient_addrGetText(db::TField& field, std::string& text, bool display);
    void user_sessionclient_hostnameGetText(db::TField& field, std::string& text, bool display);
    void FormResize();
    void bindDatabase();
    void installTextHandlers();
    void setPasswordText(const QString& text);
    void clearComparison();
    void cleanUpHistory();
    int page() const;

    std::unique_ptr<Ui::TfrmAdminPanel> mUi;
    db::TPSQLTable USERS;
    // The datasets must stay declared before the data sources below, which receive their addresses
    // in the constructor.
    db::TPSQLQuery user_session, act_user, journal, hystory, mCompare, mWork;
    db::TDataSource _USERS, _user_session, _act_user, _journal, _hystory;
    QTimer mTimer;
    // The table that the SQL in mCompare was last built for; empty forces a rebuild.
    std::string mLastTable;
    bool mSettingPassword = false;
};
