#pragma once
// TJournalQVE: the operator's user session in the database and the tie of the entry forms to the
// server's journal of operations: login and logout rows, journal subsessions, the watched tables of
// the open entry form, Undo and Redo through the server functions UNDO and REDO, and the polling of
// the server's change counters so that other users' changes appear in the open form.

#include "Database.h"
#include "Query.h"
#include "Table.h"
#include "Windows.h"
#include "uSharedForms.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QWidget;
namespace dbctrls { class TDBGridEh; }

// Input-state notice to the registered form: wParam 1 editing (lParam the dataset's tag, 0 after undo
// or redo), 2 a row deleted (lParam 1 while more than one row remains).
inline constexpr UINT WM_INPUTSTATE = 0x700;

// Result codes of TJournalQVE::CheckUser and TJournalQVE::Login.
enum TUserCheck : int {
    ucAccepted = 0,
    ucNoAccount = 1,      // no open connection, empty nickname or empty password
    ucUnknownUser = 2,
    ucAmbiguousUser = 3,
    ucLoggedInElsewhere = 4,
    ucBlocked = 5,
    ucWrongPassword = 6,
};

class TJournalQVE : public QObject {
    Q_OBJECT
public:
    explicit TJournalQVE(QObject* parent = nullptr);
    ~TJournalQVE() override;

    // Binds the journal to a connection (nullptr detaches). With a connection: true when the three
    // system tables are not all present.
    bool SetDatabase(db::TPSQLDatabase* database);
    bool Connected() const { return mQuery.Database() != nullptr; }

    int CheckUser(db::TPSQLDatabase* database, const std::string& nickname, const std::string& password);
    // With remember, an accepted login gets a token for the next automatic login (RememberToken).
    int Login(const std::string& nickname, const std::string& password, bool remember = false);
    // Ends the session; forget also revokes the token of this session's remembered login.
    void Logout(bool forget = false);
    void NewSubsession(bool draw);

    // Watches the tables of a form (after the user logged in); the form's TDBGridEh grids keep their
    // top rows across refreshes; a form that is also a window receives WM_INPUTSTATE.
    void RegisterTables(QWidget* form, const std::vector<db::TPSQLTable*>& tables);
    void UnregisterTables();
    // The third argument (the caller's table names) is not used.
    void AttachUndoButtons(QAbstractButton* undo, QAbstractButton* redo, const std::string& tableNames = {});
    void UndoClick();
    void RedoClick();

    void SetPollInterval(std::uint8_t seconds);
    void EnablePolling(int on);
    // Mode 0 (timer): refreshes the tables whose counters moved, unless one is being edited. Mode 1
    // (after undo or redo): posts pending rows and refreshes every open watched table.
    void PollChanges(int mode);
    void OnPollTimer();
    int IndexOfTable(unsigned key) const;

    void ChangePassword(int userId, const std::string& text);
    int AddUser(const std::string& userName, const std::string& nickname, const std::string& password);

    int UserId() const { return mUserId; }
    const std::string& Nickname() const { return mNickname; }
    int UserLevel() const { return mLevel; }
    long long Subsession() const { return mSubsession; }
    // The token the last login with remember received ("" without one).
    const std::string& RememberToken() const { return mRememberToken; }
    QTimer& PollTimer() { return mTimer; }
    // Set by a form; runs after each timer poll.
    std::function<void()> AfterPoll;

private:
    struct WatchedTable {
        int tableId = 0;
        unsigned key = 0;
        bool filterInstalled = false;
        db::TPSQLTable* dataSet = nullptr;
        long long rowId = 0;
        long long lastCounter = 0;
        bool changed = false;
        db::TDataSetNotifyEvent afterDelete, beforeInsert, beforeEdit, beforeDelete;
    };
    struct WatchedGrid {
        QPointer<dbctrls::TDBGridEh> grid;
        int topRow = 0;
    };

    void HookAfterDelete(db::TDataSet& dataSet);
    void HookBeforeInsert(db::TDataSet& dataSet);
    void HookBeforeEdit(db::TDataSet& dataSet);
    void HookBeforeDelete(db::TDataSet& dataSet);
    void FilterValid(db::TDataSet& dataSet, bool& accept);

    void watch(db::TPSQLTable& table);
    void clearUser();
    void takeUser(const std::string& nickname);
    void restoreHandlers(WatchedTable& t);
    void beforeChange(db::TDataSet& dataSet, db::TDataSetNotifyEvent WatchedTable::*saved);
    WatchedTable* watchedOf(const db::TDataSet& dataSet);
    void enableUndo();
    int runStep(const char* function);
    void stepClick(const char* function, QAbstractButton* own, QAbstractButton* other);
    void detachButtons();
    std::optional<long long> counterOf(int tableId);
    void refresh(WatchedTable& t);
    long long currentRowId(db::TDataSet& ds) const;

    HWND mFormWindow = nullptr;
    long long mSubsession = 0;
    int mUserId = 0;
    std::string mNickname;
    std::uint8_t mLevel = 0;
    int mLoginRowId = 0;   // the 'L' row of this session, closed by the logout's 'E' row
    std::string mRememberToken;
    db::TPSQLQuery mQuery{nullptr, "JournalQuery"};
    db::TPSQLQuery mCounterQuery{nullptr, "CounterQuery"};
    QPointer<QAbstractButton> mUndoButton, mRedoButton;
    QMetaObject::Connection mUndoClick, mRedoClick;
    std::vector<WatchedTable> mTables;
    std::vector<WatchedGrid> mGrids;
    QTimer mTimer;
    QMetaObject::Connection mTimerHandler;
};
