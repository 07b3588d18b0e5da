/*
 * Connects a form's tables to a change journal kept on a PostgreSQL server. SetDatabase comes
 * first, then Login; RegisterTables and AttachUndoButtons do nothing useful until a user is logged
 * in. Registration puts hooks in front of the tables' own event handlers, so that a change finds a
 * journal subsession drawn before it happens, and that same subsession number is what the undo and
 * redo calls send. A timer compares server counters with the last ones seen and refreshes tables
 * that changed. Most statements share one query object, so a result has to be read and closed
 * before the next statement.
 */
#include "uTransJournal.h"

#include "DBGridEh.h"
#include "GuardedHandler.h"

#include <QAbstractButton>
#include <QWidget>

#include <exception>


namespace {

// Stands in for intervals outside 4 to 60 seconds too; see SetPollInterval.
constexpr int kDefaultPollMs = 4000;

// Yields 3 when all the named tables exist in the public schema. The aliases C and c are the same
// to PostgreSQL, which folds unquoted names to lower case.
constexpr const char* kSystemTables =
    "SELECT count(C.relowner) FROM pg_class C LEFT JOIN pg_namespace n ON n.oid = c.relnamespace "
    "WHERE n.nspname='public' and (c.relname='$operation_journal' OR c.relname='$register_user' OR "
    "c.relname='$table_info')";
// A table's change counter: the sum of the counter rows that the server's journal triggers advance.
constexpr const char* kCounter =
    "SELECT coalesce(sum(changes), 0) FROM public.\"$table_counter\" WHERE table_id=:id";
// Reads the id and the counter in one statement, so both belong to the same moment. A name that is
// not registered gives no row at all, whereas a registered table without counter rows gives 0.
constexpr const char* kTableInfo =
    "SELECT T.id, (SELECT coalesce(sum(C.changes), 0) FROM public.\"$table_counter\" C WHERE C.table_id = T.id) "
    "AS \"lastID\" FROM public.\"$table_info\" T WHERE T.name=:name";
// Logins, sessions and users go through the server's functions, which check the password against
// its salted hash, bind the server process to the user and check the caller's level.
constexpr const char* kUserCheck = "SELECT code, user_id, level FROM public.qve_check_user(:user, :inpass)";
constexpr const char* kLogin =
    "SELECT code, user_id, level, subsession, login_id, token FROM public.qve_login(:user, :inpass, :remember)";
constexpr const char* kLogout = "SELECT public.qve_logout(:login, :token)";
constexpr const char* kNewSubsession = "SELECT public.qve_new_subsession(:draw)";
constexpr const char* kPassword = "SELECT public.qve_set_password(:id, :text)";
constexpr const char* kNewUser = "SELECT public.qve_add_user(:usr, :nick, :pw)";

// Binds a query to another connection for one call and back afterwards.
class BoundTo {
public:
    // The previous connection is remembered by the initialiser list, before the body switches the
    // query over.
    BoundTo(db::TPSQLQuery& q, db::TPSQLDatabase* database) : mQuery(q), mPrevious(q.Database()) {
        q.setDatabase(database);
    }
    // Runs on a normal return and on an exception alike. The result is closed while the query
    // still belongs to the borrowed connection, so its fields must be read before the scope ends.
    ~BoundTo() {
        mQuery.Close();
        mQuery.setDatabase(mPrevious);
    }
    BoundTo(const BoundTo&) = delete;
    BoundTo& operator=(const BoundTo&) = delete;

private:
    db::TPSQLQuery& mQuery;
    db::TPSQLDatabase* mPrevious;
};

// Gives 0 for empty text, text that does not start with a number, and values beyond 64 bits, so a
// bad counter never throws into a poll.
long long integerOf(const std::string& text) {
    try {
        return text.empty() ? 0 : std::stoll(text);
    } catch (const std::exception&) {
        return 0;
    }
}

// A table name may be written quoted, as in "$table_info", while the lookup compares with the bare
// name.
std::string withoutQuotes(std::string name) {
    std::erase(name, '"');
    return name;
}

// Switching the filter off and on makes the rows pass through it again. Filtering is on
// afterwards, whatever it was before.
void refilter(db::TDataSet& ds) {
    ds.setFiltered(false);
    ds.setFiltered(true);
}

} // namespace

// Connects the timeout handler but does not start the timer; RegisterTables does that once there
// is a table to watch.
TJournalQVE::TJournalQVE(QObject* parent) : QObject(parent) {
    mTimer.setInterval(kDefaultPollMs);
    EnablePolling(1);
}

TJournalQVE::~TJournalQVE() {
    EnablePolling(0);
    mTimer.stop();
}

// True means the journal tables are not known to be there: either fewer than three were found or
// the connection is not open yet. A null database detaches both queries and gives false.
bool TJournalQVE::SetDatabase(db::TPSQLDatabase* database) {
    mQuery.Close();
    mCounterQuery.Close();
    mQuery.setDatabase(database);
    mCounterQuery.setDatabase(database);
    if (!database) return false;
    mCounterQuery.setSql(kCounter);
    if (!database->Connected()) return true;
    mQuery.setSql(kSystemTables);
    mQuery.Open();
    const bool missing = mQuery.Fields(0).AsLargeInt() < 3;
    mQuery.Close();
    mQuery.clearSql();
    return missing;
}

void TJournalQVE::clearUser() {
    mUserId = 0;
    mNickname.clear();
    mLevel = 0;
    mLoginRowId = 0;
    mRememberToken.clear();
}

// Checks a user over a connection other than the journal's own, without opening a login. An
// accepted user becomes the current one; any other code leaves user id 0, since the old user is
// cleared first.
int TJournalQVE::CheckUser(db::TPSQLDatabase* database, const std::string& nickname, const std::string& password) {
    mUserId = 0;
    mNickname.clear();
    mLevel = 0;
    if (!database || !database->Connected() || nickname.empty() || password.empty()) return ucNoAccount;
    const BoundTo bound(mQuery, database);
    mQuery.setSql(kUserCheck);
    mQuery.ParamByName("user").setAsString(nickname);
    mQuery.ParamByName("inpass").setAsString(password);
    mQuery.Open();
    const int code = mQuery.FieldByName("code").AsInteger();
    if (code == ucAccepted) takeUser(nickname);
    return code;
}

// Needs mQuery still open on a result with user_id and level, so callers run it before closing the
// query.
void TJournalQVE::takeUser(const std::string& nickname) {
    mUserId = mQuery.FieldByName("user_id").AsInteger();
    mLevel = static_cast<std::uint8_t>(mQuery.FieldByName("level").AsInteger());
    mNickname = nickname;
}

// A user still logged in is logged out first, so that the login row is ended before its id is
// overwritten.
int TJournalQVE::Login(const std::string& nickname, const std::string& password, bool remember) {
    if (mUserId != 0) Logout();
    clearUser();
    if (!Connected() || nickname.empty() || password.empty()) return ucNoAccount;
    // The server checks the user, draws the subsession, binds this connection to the user and writes
    // the login row; the typed password is never written anywhere.
    mQuery.setSql(kLogin);
    mQuery.ParamByName("user").setAsString(nickname);
    mQuery.ParamByName("inpass").setAsString(password);
    mQuery.ParamByName("remember").setAsBoolean(remember);
    mQuery.Open();
    const int result = mQuery.FieldByName("code").AsInteger();
    mSubsession = mQuery.FieldByName("subsession").AsLargeInt();
    if (result == ucAccepted) {
        takeUser(nickname);
        mLoginRowId = mQuery.FieldByName("login_id").AsInteger();
        mRememberToken = mQuery.FieldByName("token").AsString();
    }
    mQuery.Close();
    mQuery.clearSql();
    return result;
}

// The remember token is sent only when it is to be forgotten. The local user is cleared even if
// the connection is down and the server cannot be told.
void TJournalQVE::Logout(bool forget) {
    if (Connected() && mQuery.Database()->Connected()) {
        mQuery.setSql(kLogout);
        mQuery.ParamByName("login").setAsInteger(mLoginRowId);
        mQuery.ParamByName("token").setAsString(forget ? mRememberToken : std::string());
        mQuery.Open();
        mQuery.Close();
        mQuery.clearSql();
    }
    clearUser();
}

void TJournalQVE::NewSubsession(bool draw) {
    if (!Connected()) return;
    mQuery.setSql(kNewSubsession);
    mQuery.ParamByName("draw").setAsBoolean(draw);
    mQuery.Open();
    mSubsession = mQuery.Fields(0).AsLargeInt();
    mQuery.Close();
    mQuery.clearSql();
}

// ---- watched tables ----

void TJournalQVE::RegisterTables(QWidget* form, const std::vector<db::TPSQLTable*>& tables) {
    // Zero means no subsession is drawn yet; the first change after registration draws one in
    // beforeChange.
    mSubsession = 0;
    // Tables of an earlier registration get their own handlers back before they are forgotten.
    for (WatchedTable& t : mTables) restoreHandlers(t);
    mTables.clear();
    mGrids.clear();
    mTimer.stop();
    if (!Connected() || mUserId == 0) return;
    // A form that is not a win::Window leaves the handle null, and the hooks then skip their
    // messages.
    auto* window = dynamic_cast<win::Window*>(form);
    mFormWindow = window ? window->handle() : nullptr;
    if (form)
        for (dbctrls::TDBGridEh* grid : form->findChildren<dbctrls::TDBGridEh*>()) mGrids.push_back({grid, 0});
    for (db::TPSQLTable* table : tables)
        if (table) watch(*table);
    mQuery.clearSql();
    if (!mTables.empty()) mTimer.start();
}

void TJournalQVE::watch(db::TPSQLTable& table) {
    WatchedTable t;
    t.dataSet = &table;
    // The form's handlers are copied before they are replaced below; otherwise the hooks could
    // neither call them nor put them back.
    t.key = table.TableID();
    // True when the table has no filter handler of its own. Only then is FilterValid installed,
    // and only then does restoreHandlers remove it.
    t.filterInstalled = !table.OnFilterRecord;
    t.afterDelete = table.AfterDelete;
    t.beforeInsert = table.BeforeInsert;
    t.beforeEdit = table.BeforeEdit;
    t.beforeDelete = table.BeforeDelete;
    table.AfterDelete = db::TDataSetNotifyEvent(this, &TJournalQVE::HookAfterDelete);
    table.BeforeInsert = db::TDataSetNotifyEvent(this, &TJournalQVE::HookBeforeInsert);
    table.BeforeEdit = db::TDataSetNotifyEvent(this, &TJournalQVE::HookBeforeEdit);
    table.BeforeDelete = db::TDataSetNotifyEvent(this, &TJournalQVE::HookBeforeDelete);
    if (t.filterInstalled) {
        table.OnFilterRecord = db::TFilterRecordEvent(this, &TJournalQVE::FilterValid);
        refilter(table);
    }
    mQuery.setSql(kTableInfo);
    mQuery.ParamByName("name").setAsString(withoutQuotes(table.TableName()));
    mQuery.Open();
    if (table.Active() && !table.IsEmpty() && !mQuery.IsEmpty()) {
        t.tableId = mQuery.FieldByName("id").AsInteger();
        t.lastCounter = integerOf(mQuery.FieldByName("lastID").AsTrimmed());
    }
    mQuery.Close();
    // Makes the first poll refresh the table even if its counter has not moved since registration.
    t.changed = true;
    mTables.push_back(std::move(t));
}

void TJournalQVE::restoreHandlers(WatchedTable& t) {
    t.dataSet->AfterDelete = t.afterDelete;
    t.dataSet->BeforeInsert = t.beforeInsert;
    t.dataSet->BeforeEdit = t.beforeEdit;
    t.dataSet->BeforeDelete = t.beforeDelete;
    if (t.filterInstalled) t.dataSet->OnFilterRecord = nullptr;
}

// Handlers go back while mTables still holds them. The subsession is zeroed after the server call
// because NewSubsession stores its result there.
void TJournalQVE::UnregisterTables() {
    mTimer.stop();
    for (WatchedTable& t : mTables) restoreHandlers(t);
    if (Connected() && mUserId != 0) NewSubsession(false);
    mTables.clear();
    mGrids.clear();
    mSubsession = 0;
    mFormWindow = nullptr;
    AfterPoll = nullptr;
}

// Key 0 counts as no key and matches nothing, even a watched table whose own key is 0.
int TJournalQVE::IndexOfTable(unsigned key) const {
    if (key == 0) return -1;
    for (std::size_t i = 0; i < mTables.size(); ++i)
        if (mTables[i].key == key) return static_cast<int>(i);
    return -1;
}

// Matches by address, not by name, so two datasets on the same table stay separate entries. Null
// for a dataset that is not watched.
TJournalQVE::WatchedTable* TJournalQVE::watchedOf(const db::TDataSet& dataSet) {
    for (WatchedTable& t : mTables)
        if (t.dataSet == &dataSet) return &t;
    return nullptr;
}

// Can only hide rows, never bring back one already rejected. A row goes when its trimmed "valid"
// is exactly N; null or other text keeps it, as does a dataset without that field.
void TJournalQVE::FilterValid(db::TDataSet& dataSet, bool& accept) {
    if (!accept) return;
    if (const db::TField* valid = dataSet.FindField("valid")) accept = valid->AsTrimmed() != "N";
}

// `saved` picks which stored handler to call, for example &WatchedTable::beforeEdit. The
// subsession comes first, so changes made inside the form's own handler also fall under it.
void TJournalQVE::beforeChange(db::TDataSet& dataSet, db::TDataSetNotifyEvent WatchedTable::*saved) {
    if (mSubsession == 0) NewSubsession(true);
    if (WatchedTable* t = watchedOf(dataSet); t && t->*saved) (t->*saved)(dataSet);
}

void TJournalQVE::HookBeforeInsert(db::TDataSet& dataSet) {
    beforeChange(dataSet, &WatchedTable::beforeInsert);
    if (mFormWindow) win::SendMessage(mFormWindow, WM_INPUTSTATE, 1, dataSet.Tag);
    enableUndo();
}

void TJournalQVE::HookBeforeEdit(db::TDataSet& dataSet) {
    beforeChange(dataSet, &WatchedTable::beforeEdit);
    if (mFormWindow) win::SendMessage(mFormWindow, WM_INPUTSTATE, 1, dataSet.Tag);
    enableUndo();
}

// The subsession is drawn before the row goes, so that the delete is journalled under it.
void TJournalQVE::HookBeforeDelete(db::TDataSet& dataSet) { beforeChange(dataSet, &WatchedTable::beforeDelete); }

void TJournalQVE::HookAfterDelete(db::TDataSet& dataSet) {
    if (mSubsession == 0) NewSubsession(true);
    // The record count is taken before the refresh below; the last parameter is 1 when more than
    // one record is counted, otherwise 0.
    if (mFormWindow) win::SendMessage(mFormWindow, WM_INPUTSTATE, 2, dataSet.RecordCount() > 1 ? 1 : 0);
    if (WatchedTable* t = watchedOf(dataSet); t && t->afterDelete) t->afterDelete(dataSet);
    dataSet.Refresh();
    refilter(dataSet);
    enableUndo();
}

void TJournalQVE::enableUndo() {
    if (mUndoButton) mUndoButton->setEnabled(true);
}

// ---- undo and redo ----

void TJournalQVE::detachButtons() {
    // Dropping the stored connections keeps a button from an earlier attachment from still
    // triggering undo or redo.
    QObject::disconnect(mUndoClick);
    QObject::disconnect(mRedoClick);
    mUndoButton = nullptr;
    mRedoButton = nullptr;
}

void TJournalQVE::AttachUndoButtons(QAbstractButton* undo, QAbstractButton* redo, const std::string&) {
    if (!Connected() || mUserId == 0) return;
    detachButtons();
    mUndoButton = undo;
    mRedoButton = redo;
    // The journal's handlers take the place of the form's own.
    if (undo) {
        QObject::disconnect(undo, &QAbstractButton::clicked, nullptr, nullptr);
        mUndoClick = connect(undo, &QAbstractButton::clicked, this, [this] { runGuarded([this] { UndoClick(); }); });
        // Disabled until there is something to undo; the change hooks enable it through
        // enableUndo.
        undo->setEnabled(false);
    }
    if (redo) {
        QObject::disconnect(redo, &QAbstractButton::clicked, nullptr, nullptr);
        mRedoClick = connect(redo, &QAbstractButton::clicked, this, [this] { runGuarded([this] { RedoClick(); }); });
        redo->setEnabled(false);
    }
}

// Runs one undo or redo step in its own transaction and returns the number the server function
// reports. The function name is joined into the SQL because a parameter cannot stand for an
// identifier; the callers here pass only the constants UNDO and REDO.
int TJournalQVE::runStep(const char* function) {
    db::TPSQLDatabase& database = *mQuery.Database();
    database.StartTransaction();
    try {
        mQuery.setSql(std::string("SELECT ") + function + "(:sess)");
        mQuery.ParamByName("sess").setAsInteger(mSubsession);
        mQuery.Open();
        const int remaining = mQuery.Fields(0).AsInteger();
        mQuery.Close();
        mQuery.clearSql();
        database.Commit();
        return remaining;
    } catch (...) {
        mQuery.Close();
        // The check matters when Commit itself fails and may already have ended the transaction.
        // The error then goes on to the caller, so stepClick leaves the buttons as they were.
        if (database.InTransaction()) database.Rollback();
        throw;
    }
}

void TJournalQVE::stepClick(const char* function, QAbstractButton* own, QAbstractButton* other) {
    if (!Connected()) return;
    const int remaining = runStep(function);
    // After an undo that reports 0, undo is disabled and redo enabled; a redo works the other way
    // round.
    if (own) own->setEnabled(remaining > 0);
    if (other) other->setEnabled(true);
    if (mFormWindow) win::SendMessage(mFormWindow, WM_INPUTSTATE, 1, 0);
    PollChanges(1);
}

void TJournalQVE::UndoClick() { stepClick("UNDO", mUndoButton, mRedoButton); }
void TJournalQVE::RedoClick() { stepClick("REDO", mRedoButton, mUndoButton); }

// ---- polling ----

void TJournalQVE::SetPollInterval(std::uint8_t seconds) {
    // Values 0 and 255 switch polling off. 10 gives 10000 ms, while 2 or 90 falls back to 4000 ms.
    // The timer restarts only if it was running, so a change of interval does not start polling
    // without registered tables.
    EnablePolling(0);
    const bool running = mTimer.isActive();
    mTimer.stop();
    if (seconds == 0 || seconds == 255) return;
    mTimer.setInterval(seconds >= 4 && seconds <= 60 ? seconds * 1000 : kDefaultPollMs);
    EnablePolling(1);
    if (running) mTimer.start();
}

void TJournalQVE::EnablePolling(int on) {
    // Disconnecting first keeps repeated calls with 1 from stacking handlers, which would poll
    // several times per tick. The timer itself is not touched.
    QObject::disconnect(mTimerHandler);
    if (on == 1)
        mTimerHandler = connect(&mTimer, &QTimer::timeout, this, [this] { runGuarded([this] { OnPollTimer(); }); });
}

// AfterPoll runs on each tick that does not throw, even when the poll gave up because of an open
// edit.
void TJournalQVE::OnPollTimer() {
    PollChanges(0);
    if (AfterPoll) AfterPoll();
}

// An id without counter rows still gives 0, because the sum is coalesced.
std::optional<long long> TJournalQVE::counterOf(int tableId) {
    mCounterQuery.setSql(kCounter);
    mCounterQuery.ParamByName("id").setAsInteger(tableId);
    mCounterQuery.Open();
    std::optional<long long> counter;
    if (!mCounterQuery.IsEmpty()) counter = integerOf(mCounterQuery.Fields(0).AsTrimmed());
    mCounterQuery.Close();
    return counter;
}

// Zero stands for no row to return to: an empty dataset or one without an id field.
long long TJournalQVE::currentRowId(db::TDataSet& ds) const {
    const db::TField* id = ds.FindField("id");
    return id && !ds.IsEmpty() ? id->AsLargeInt() : 0;
}

void TJournalQVE::refresh(WatchedTable& t) {
    db::TDataSet& ds = *t.dataSet;
    ds.DisableControls();
    try {
        ds.Refresh();
        refilter(ds);
    } catch (...) {
        // Controls are enabled again on failure too, or the grids would stay frozen.
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    if (t.rowId != 0) ds.Locate("id", db::Variant(t.rowId));
    // Cleared only after success. The new counter is already stored by now, so this flag is what
    // makes the next poll retry a refresh that failed.
    t.changed = false;
}

// Mode 0 is the timer's poll and refreshes only changed tables; mode 1 follows an undo or redo and
// refreshes all active ones. Row ids and counters are gathered for all tables before the first
// refresh.
void TJournalQVE::PollChanges(int mode) {
    if (!Connected()) return;
    // Edits are looked at before any counter is taken over: a poll given up for an edit leaves every
    // change it would have seen to the next poll.
    for (auto it = mTables.rbegin(); it != mTables.rend(); ++it) {
        db::TDataSet& ds = *it->dataSet;
        if (!ds.Active() || (ds.State() != db::dsEdit && ds.State() != db::dsInsert)) continue;
        // The timer must not disturb a user who is typing, so it gives up; mode 1 posts the open
        // row and continues.
        if (mode == 0) return;
        ds.Post();
    }
    for (auto it = mTables.rbegin(); it != mTables.rend(); ++it) {
        if (!it->dataSet->Active()) continue;
        it->rowId = currentRowId(*it->dataSet);
        if (const auto counter = counterOf(it->tableId)) {
            // With 17 stored and 19 read, the table is marked and 19 becomes the new mark. An
            // earlier mark is kept even if the counter is now equal.
            it->changed = it->changed || *counter != it->lastCounter;
            it->lastCounter = *counter;
        }
    }
    // Refreshing and locating can scroll a grid, so the top rows are saved before the first
    // refresh and put back after the last.
    for (WatchedGrid& g : mGrids)
        if (g.grid) g.topRow = g.grid->TopRow();
    for (auto it = mTables.rbegin(); it != mTables.rend(); ++it)
        if (it->dataSet->Active() && (it->changed || mode == 1)) refresh(*it);
    for (WatchedGrid& g : mGrids)
        if (g.grid) g.grid->setTopRow(g.topRow);
}

// ---- administration ----

void TJournalQVE::ChangePassword(int userId, const std::string& text) {
    // Below level 3 the call returns silently, without telling the caller that nothing was
    // changed.
    if (!Connected() || mLevel < 3) return;
    mQuery.setSql(kPassword);
    mQuery.ParamByName("id").setAsInteger(userId);
    mQuery.ParamByName("text").setAsString(text);
    mQuery.Open();
    mQuery.Close();
    mQuery.clearSql();
}

// Returns 0 without asking the server when there is no connection or the level is below 3,
// otherwise the number the server function gives.
int TJournalQVE::AddUser(const std::string& userName, const std::string& nickname, const std::string& password) {
    if (!Connected() || mLevel < 3) return 0;
    mQuery.setSql(kNewUser);
    mQuery.ParamByName("usr").setAsString(userName);
    mQuery.ParamByName("nick").setAsString(nickname);
    mQuery.ParamByName("pw").setAsString(password);
    mQuery.Open();
    const int id = mQuery.Fields(0).AsInteger();
    mQuery.Close();
    mQuery.clearSql();
    return id;
}
