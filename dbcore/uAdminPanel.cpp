/*
 * Runs a modal dialog with three pages: user accounts, recent transactions with a field-by-field
 * comparison of old and new values, and the journal history with its clean-up. The constructor
 * wires datasets to grids and edits, and Execute binds the database, opens masters before their
 * details and starts a timer that refreshes the visible page. Moving through USERS or the journal
 * drives the rest through the AfterScroll handlers, which set the buttons, the password mask and
 * the comparison grid. The current page index decides what the shared buttons do, so the handlers
 * test it before acting.
 */
#include "uAdminPanel.h"

#include "ui_uAdminPanel.h"

#include "ComparisonGrid.h"
#include "DBEditors.h"
#include "DBGridEh.h"
#include "DbHelpers.h"
#include "PasswordEdit.h"
#include "Seam.h"
#include "TaskSettings.h"
#include "uChmView.h"
#include "uDataModule.h"
#include "uTaskContext.h"
#include "uTransJournal.h"

#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>

#include <cstdio>


namespace {

// Shown in place of a stored password. _SaveClick compares the typed text with it, so a password
// equal to this mask cannot be set here.
constexpr const char* kMaskedPassword = "********";
constexpr int kRefreshMs = 4000;

// The two lists are matched by position: key "3" is at index 3 and so reads "администратор". A new
// level needs an entry at the same place in both.
const std::vector<std::string> kLevelNames = {"пользователь", "WEB аккаунт", "=тест аккаунт=", "администратор"};
const std::vector<std::string> kLevelKeys = {"0", "1", "2", "3"};

// One row per logged-in user, carrying the highest transaction number. The inner join leaves out
// users with no journal entry, and entries with transid 0 do not count.
constexpr const char* kActiveUsersSql =
    "SELECT U.nickname, U.username, max(J.transid) AS transid FROM public.\"$register_user\" U "
    "JOIN public.\"$operation_journal\" J ON J.usrid = U.id "
    "WHERE U.session IS NOT NULL AND J.transid <> 0 GROUP BY U.nickname, U.username";
// The parameter bears the name of the act_user field, which is the master of this query. The left
// join keeps entries whose table is not registered; their table_name is then NULL and
// journalAfterScroll skips them. The id decides the order of entries with the same moment.
constexpr const char* kActionsSql =
    "SELECT J.id, J.moment, T.comment, T.name AS table_name, J.refid, J.bckid, J.operation "
    "FROM public.\"$operation_journal\" J LEFT OUTER JOIN public.\"$table_info\" T ON J.tableid = T.id "
    "WHERE J.transid = :transid ORDER BY J.moment DESC, J.id DESC";
// The bound is strict: with 10 March chosen, entries of 9 March are listed and those of 10 March
// are not. Entries without a status stay out, and cleanUpHistory applies the same two conditions
// when it deletes.
constexpr const char* kHistorySql =
    "SELECT J.id, J.moment, U.username, T.comment, J.refid, J.bckid, J.operation, J.status "
    "FROM public.\"$operation_journal\" J LEFT OUTER JOIN public.\"$register_user\" U ON J.usrid = U.id "
    "LEFT OUTER JOIN public.\"$table_info\" T ON J.tableid = T.id "
    "WHERE J.moment < :D1 AND J.status IS NOT NULL ORDER BY J.moment, T.comment DESC";

dbctrls::TColumnEh column(const char* field, const char* title, int width) {
    dbctrls::TColumnEh c;
    c.FieldName = field;
    c.Title = title;
    c.Width = width;
    return c;
}

constexpr ComparisonHeadings kHeadings = {" Поле  ", " Старое значение ", "", " Новое значение "};
const QColor kDiffers(255, 128, 128);

// Without a current task the ini path passed on is an empty string.
std::string initialPassword() { return InitialPassword(CurrentTask ? CurrentTask->IniFile() : std::string()); }

// Accepts a null pointer as well as a NULL value and answers "" for both, so the result of
// FindField can be passed in unchecked.
std::string trimmedText(const db::TField* field) { return field && !field->IsNull() ? field->AsTrimmed() : std::string(); }

} // namespace

// Connects everything but opens nothing: the datasets start without a database, and bindDatabase
// supplies it when Execute runs. The AfterOpen hooks therefore are in place before the first Open.
TfrmAdminPanel::TfrmAdminPanel(QWidget* parent)
    : QDialog(parent), mUi(std::make_unique<Ui::TfrmAdminPanel>()), USERS(nullptr, "USERS"),
      user_session(nullptr, "user_session"), act_user(nullptr, "act_user"), journal(nullptr, "journal"),
      hystory(nullptr, "hystory"), mCompare(nullptr, "compare"), mWork(nullptr, "work"), _USERS(&USERS, "_USERS"),
      _user_session(&user_session, "_user_session"), _act_user(&act_user, "_act_user"), _journal(&journal, "_journal"),
      _hystory(&hystory, "_hystory") {
    mUi->setupUi(this);
    ui::replaceMaskOnTyping(*mUi->_passw, kMaskedPassword);

    USERS.setTableName("$register_user");
    USERS.setIndexFieldNames("id");
    // The session field of a user holds the process id of a server backend, so this detail query
    // finds the live connection of the user the cursor stands on.
    user_session.setSql("select * from pg_catalog.pg_stat_activity WHERE pid=:session");
    user_session.setDataSource(&_USERS);
    act_user.setSql(kActiveUsersSql);
    journal.setSql(kActionsSql);
    journal.setDataSource(&_act_user);
    hystory.setSql(kHistorySql);
    USERS.AfterScroll = db::TDataSetNotifyEvent(this, &TfrmAdminPanel::USERSAfterScroll);
    journal.AfterScroll = db::TDataSetNotifyEvent(this, &TfrmAdminPanel::journalAfterScroll);
    installTextHandlers();

    mUi->_gridUsers->setDataSource(&_USERS);
    mUi->_gridUsers->ReadOnly = true;
    mUi->_gridUsers->setColumns({column("level", "Статус", 110), column("nickname", "Идентификатор", 110),
                                 column("username", "Пользователь", 200)});
    // Marks logged-in users in the level column only: green where the session is this program's
    // own backend, pink for any other session. Users without a session keep the default colour.
    mUi->_gridUsers->OnGetCellParams = [this](dbctrls::CellParams& p) {
        if (p.column.FieldName != "level" || USERS.FieldByName("session").IsNull()) return;
        const bool own = DM && USERS.FieldByName("session").AsInteger() == DM->DB.BackendPID();
        p.background = own ? QColor(0, 196, 98) : QColor(255, 185, 255);
    };
    mUi->_gridActUsers->setDataSource(&_act_user);
    mUi->_gridActUsers->ReadOnly = true;
    mUi->_gridActUsers->setColumns({column("nickname", "Идентификатор", 100), column("username", "Пользователь", 100),
                                    column("transid", "Сеанс", 50)});
    mUi->_gridActions->setDataSource(&_journal);
    mUi->_gridActions->ReadOnly = true;
    mUi->_gridActions->setColumns({column("moment", "Дата/время", 120), column("operation", "Действие", 80),
                                   column("comment", "Таблица", 100)});
    mUi->_gridHistory->setDataSource(&_hystory);
    mUi->_gridHistory->ReadOnly = true;
    mUi->_gridHistory->setColumns({column("moment", "Дата/время", 130), column("username", "Пользователь", 150),
                                   column("operation", "Действие", 90), column("status", "Статус", 80),
                                   column("comment", "Выполнена модификация таблицы", 220),
                                   column("refid", "Ссылка на запись|данных", 110),
                                   column("bckid", "Ссылка на запись|отката", 110)});

    for (auto [edit, field] : {std::pair{mUi->_nickname, "nickname"}, std::pair{mUi->_username, "username"}}) {
        edit->setDataSource(&_USERS);
        edit->setDataField(field);
    }
    mUi->_level->setItems(kLevelNames);
    mUi->_level->setKeyItems(kLevelKeys);
    mUi->_level->setDataSource(&_USERS);
    mUi->_level->setDataField("level");
    // The box is the inverse of the field: a tick writes "N" to active, and a user with active "Y"
    // shows it unticked.
    mUi->_blocked->ValueChecked = db::Variant("N");
    mUi->_blocked->ValueUnchecked = db::Variant("Y");
    mUi->_blocked->setDataSource(&_USERS);
    mUi->_blocked->setDataField("active");
    const std::pair<dbctrls::TDBEditEh*, const char*> sessionFields[] = {
        {mUi->_backendStart, "backend_start"}, {mUi->_queryStart, "query_start"}, {mUi->_clientHost, "client_hostname"},
        {mUi->_clientAddr, "client_addr"},     {mUi->_datname, "datname"},        {mUi->_usename, "usename"}};
    for (auto [edit, field] : sessionFields) {
        edit->setDataSource(&_user_session);
        edit->setDataField(field);
    }

    // The filter sits on the viewport, not on the table, because FormResize computes the column
    // widths from the viewport's width.
    mUi->_compare->viewport()->installEventFilter(this);
    mUi->_compare->setColumnCount(4);
    mUi->_compare->horizontalHeader()->hide();
    mUi->_compare->verticalHeader()->hide();
    clearComparison();

    connect(mUi->_PC, &QTabWidget::currentChanged, this, &TfrmAdminPanel::_PCChange);
    // Only the operator's typing counts as a change of the password; the panel's own resets do not.
    connect(mUi->_passw, &QLineEdit::textEdited, this, &TfrmAdminPanel::_passwChange);
    connect(mUi->_Save, &QPushButton::clicked, this, &TfrmAdminPanel::_SaveClick);
    connect(mUi->Ops1, &QPushButton::clicked, this, &TfrmAdminPanel::Ops1Click);
    connect(mUi->Ops2, &QPushButton::clicked, this, &TfrmAdminPanel::Ops2Click);
    connect(mUi->Button2, &QPushButton::clicked, this, &TfrmAdminPanel::Button2Click);
    connect(mUi->btnExit, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
    connect(mUi->_hystdate, &QDateEdit::dateChanged, this, &TfrmAdminPanel::_hystdateChange);
    // Only the interval is set here; the timer runs just for the time Execute shows the dialog.
    mTimer.setInterval(kRefreshMs);
    connect(&mTimer, &QTimer::timeout, this, &TfrmAdminPanel::Timer1Timer);
}

TfrmAdminPanel::~TfrmAdminPanel() = default;

// The display handlers belong to fields, which are looked up by name once a dataset is open, so
// each AfterOpen attaches them anew. A query that loses one of these columns must lose its line
// here too.
void TfrmAdminPanel::installTextHandlers() {
    USERS.AfterOpen = [this](db::TDataSet&) {
        USERS.FieldByName("level").OnGetText = db::TFieldGetTextEvent(this, &TfrmAdminPanel::USERS_statusGetText);
    };
    journal.AfterOpen = [this](db::TDataSet&) {
        journal.FieldByName("operation").OnGetText = db::TFieldGetTextEvent(this, &TfrmAdminPanel::journalopsGetText);
        journal.FieldByName("comment").OnGetText = db::TFieldGetTextEvent(this, &TfrmAdminPanel::journaltable_nameGetText);
    };
    act_user.AfterOpen = [this](db::TDataSet&) {
        act_user.FieldByName("transid").OnGetText = db::TFieldGetTextEvent(this, &TfrmAdminPanel::act_usertransidGetText);
    };
    hystory.AfterOpen = [this](db::TDataSet&) {
        hystory.FieldByName("operation").OnGetText = db::TFieldGetTextEvent(this, &TfrmAdminPanel::journalopsGetText);
        hystory.FieldByName("status").OnGetText = db::TFieldGetTextEvent(this, &TfrmAdminPanel::hystorystatusGetText);
        hystory.FieldByName("comment").OnGetText = db::TFieldGetTextEvent(this, &TfrmAdminPanel::journaltable_nameGetText);
    };
    user_session.AfterOpen = [this](db::TDataSet&) {
        user_session.FieldByName("client_addr").OnGetText =
            db::TFieldGetTextEvent(this, &TfrmAdminPanel::user_sessionclient_addrGetText);
        user_session.FieldByName("client_hostname").OnGetText =
            db::TFieldGetTextEvent(this, &TfrmAdminPanel::user_sessionclient_hostnameGetText);
    };
}

// Called at each Execute rather than once in the constructor, so the datasets follow the data
// module that exists at that time. Without one they all get a null database.
void TfrmAdminPanel::bindDatabase() {
    db::TPSQLDatabase* database = DM ? &DM->DB : nullptr;
    USERS.setDatabase(database);
    for (db::TPSQLQuery* q : {&user_session, &act_user, &journal, &hystory, &mCompare, &mWork}) q->setDatabase(database);
}

// Masters are opened before details, USERS before user_session and act_user before journal,
// because the details take their parameter from the master's row. Closing goes the other way
// round. The result is the modal result of the dialog.
int TfrmAdminPanel::Execute() {
    bindDatabase();
    USERS.Open();
    user_session.Open();
    USERSAfterScroll(USERS);   // "Удалить" for the first row too, as for any row it stands on
    act_user.Open();
    journal.Open();
    _PCChange(0);
    {
        // The signal is held back so that setting the date does not run the history query; the
        // explicit call below runs it once, also when the date was already today's and no signal
        // would come.
        const QSignalBlocker quiet(mUi->_hystdate);
        mUi->_hystdate->setDate(QDate::currentDate());
    }
    _hystdateChange();
    mTimer.start();
    const int result = ui::showModal(*this);
    mTimer.stop();
    hystory.Close();
    journal.Close();
    act_user.Close();
    user_session.Close();
    SetDatasetMode(USERS, dmClose);
    return result;
}

int TfrmAdminPanel::page() const { return mUi->_PC->currentIndex(); }

// Gives the shared buttons their meaning for the page. Ops1 adds a user on page 0, is hidden on
// page 1 and clears the history on the last one, while Ops2 and _Save serve page 0 alone.
// Ops1Click and Ops2Click test the page again, so a change of roles has to be made in both places.
void TfrmAdminPanel::_PCChange(int pageIndex) {
    {
        const QSignalBlocker quiet(mUi->_PC);   // a page chosen in code runs this once, as one chosen by a click
        mUi->_PC->setCurrentIndex(pageIndex);
    }
    // Forgetting the table makes the next comparison build its SQL again.
    mLastTable.clear();
    switch (pageIndex) {
    case 0:
        mUi->Ops1->setText("Добавить");
        mUi->Ops1->setVisible(true);
        mUi->Ops1->setEnabled(true);
        mUi->Ops2->setVisible(true);
        mUi->_Save->setEnabled(true);
        break;
    case 1:
        mUi->Ops1->setText("Применить");
        mUi->Ops1->setVisible(false);
        mUi->Ops2->setVisible(false);
        mUi->_Save->setEnabled(false);
        break;
    default:
        mUi->Ops1->setText("Очистить");
        mUi->Ops1->setVisible(true);
        // Nothing to clear means no clearing: _hystdateChange keeps this state current when the
        // date changes while the page is open.
        mUi->Ops1->setEnabled(hystory.Active() && !hystory.IsEmpty());
        mUi->Ops2->setVisible(false);
        mUi->_Save->setEnabled(false);
        break;
    }
    // Off page 1 journalAfterScroll returns at once, so the comparison may lag behind the cursor
    // and is caught up here.
    if (pageIndex == 1 && journal.Active()) journalAfterScroll(journal);
}

void TfrmAdminPanel::setPasswordText(const QString& text) { mUi->_passw->setText(text); }

// Reads USERS itself and ignores the argument, so it can also be called by hand after an insert, a
// delete or the first opening. The password field only tells whether the mask or an empty edit is
// shown; its value never reaches the widget. With no users the session group is hidden and
// deletion is off.
void TfrmAdminPanel::USERSAfterScroll(db::TDataSet&) {
    const bool loggedIn = !USERS.IsEmpty() && !USERS.FieldByName("session").IsNull();
    mUi->_sessionGroup->setVisible(loggedIn);
    mUi->Ops2->setEnabled(!USERS.IsEmpty() && !loggedIn);   // a logged-in user cannot be deleted
    const bool hasPassword = !USERS.IsEmpty() && !trimmedText(USERS.FindField("password")).empty();
    setPasswordText(hasPassword ? kMaskedPassword : "");
}

// Puts the record into edit state at the first keystroke. Timer1Timer skips page 0 in any state
// but dsBrowse, so no refresh comes in while a password is being typed.
void TfrmAdminPanel::_passwChange() {
    if (USERS.Active() && !USERS.IsEmpty() && USERS.State() == db::dsBrowse) USERS.Edit();
}

// With a new password, pending field edits are posted first, then the password goes through
// FJournal by user id, and the refresh rereads the table. Without one, only the last line does any
// work and posts the edited fields.
void TfrmAdminPanel::_SaveClick() {
    if (page() != 0 || !USERS.Active() || USERS.IsEmpty()) return;
    const std::string typed = mUi->_passw->text().trimmed().toStdString();
    // Only a typed password changes it: the mask, and an edit left empty, change nothing.
    if (!typed.empty() && typed != kMaskedPassword) {
        if (USERS.State() != db::dsBrowse) USERS.Post();
        if (FJournal) FJournal->ChangePassword(USERS.FieldByName("id").AsInteger(), typed);
        SetDatasetMode(USERS, dmRefresh, "id");
        setPasswordText(kMaskedPassword);
    }
    if (USERS.State() != db::dsBrowse) USERS.Post();
}

void TfrmAdminPanel::Ops1Click() {
    if (page() == 0) {
        // The number is the current record count, padded to three digits: 7 users give "user007",
        // 1000 give "user1000". Sixteen bytes hold the prefix, any 32-bit int with its sign and
        // the terminator.
        char nickname[16];
        std::snprintf(nickname, sizeof nickname, "user%03d", USERS.RecordCount());
        if (FJournal) FJournal->AddUser("Ф.И.О", nickname, initialPassword());
        SetDatasetMode(USERS, dmRefresh, "id");
        USERSAfterScroll(USERS);
    } else if (page() == 2) {
        cleanUpHistory();
    }
}

// Repeats the test behind the button's enabled state, so a user with a session is refused even if
// the click arrives by another route. After the delete the cursor goes to the first user and the
// controls are set for that row.
void TfrmAdminPanel::Ops2Click() {
    if (page() != 0 || USERS.IsEmpty() || !USERS.FieldByName("session").IsNull()) return;
    const std::string question = "Удалить пользователя " + USERS.FieldByName("nickname").AsTrimmed() + " ?";
    if (ui::messageBox(this, question, ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) return;
    USERS.Delete();
    USERS.First();
    USERSAfterScroll(USERS);
}

void TfrmAdminPanel::clearComparison() { ResetComparison(*mUi->_compare, kHeadings); }

// Fills the comparison for the journal entry under the cursor. It joins the live row (refid) with
// its backup copy (bckid) and pairs the columns by name. The left join keeps the live row when
// there is no copy; when the live row is gone the result is empty and both sides read "null".
void TfrmAdminPanel::journalAfterScroll(db::TDataSet&) {
    if (page() != 1 || !journal.Active() || journal.IsEmpty()) return;
    const std::string table = trimmedText(journal.FindField("table_name"));
    if (table.empty() || !DM) return;
    mCompare.Close();
    // Entries of the same table differ only in the two parameters, so the SQL is kept until the
    // table changes.
    if (table != mLastTable) {
        // The table name comes from "$table_info": quoted as an identifier, never spliced as it stands.
        const std::string quoted = DM->DB.quoteIdentifier(WithoutQuotes(table));
        mCompare.setSql("SELECT B.*,P.* FROM public." + quoted + " P LEFT OUTER JOIN backup." + quoted +
                        " B ON B.id=:bck WHERE P.id=:ref ");
    }
    mCompare.ParamByName("ref").setAsInteger(journal.FieldByName("refid").AsLargeInt());
    db::TParam& bck = mCompare.ParamByName("bck");
    if (journal.FieldByName("bckid").IsNull()) {
        // The parameter gets a type before it is cleared, so the NULL is sent as an integer.
        // B.id=NULL matches no row, which leaves the backup half empty.
        bck.setDataType(db::ftInteger);
        bck.Clear();
    } else {
        bck.setAsInteger(journal.FieldByName("bckid").AsLargeInt());
    }
    mCompare.Open();
    const bool created = journal.FieldByName("operation").AsTrimmed() == "C";
    // The backup columns come first and the live ones second, so half the fields is one table,
    // provided both have the same number of columns. With 5 columns each, FieldCount is 10, half
    // is 5 and the loop shows fields 1 to 4, leaving out the first column.
    const int half = mCompare.FieldCount() / 2;
    QTableWidget& grid = *mUi->_compare;
    ResetComparison(grid, kHeadings);
    // The loop starts at row 1, so row 0 is left as ResetComparison made it and is kept even when
    // half is 0.
    grid.setRowCount(std::max(half, 1));
    const bool hasRow = !mCompare.IsEmpty();
    for (int i = 1; i < half; ++i) {
        const db::TField& old = mCompare.Fields(i);
        const std::string oldText = created || !hasRow ? "null" : trimmedText(&old);
        // Both halves use the same column names; the live one is looked up with the suffix "_1",
        // so backup field "name" pairs with "name_1". A name not found gives an empty text and
        // ends up as "null".
        std::string nowText = hasRow ? trimmedText(mCompare.FindField(old.FieldName() + "_1")) : std::string();
        if (nowText.empty()) nowText = "null";
        SetComparisonRow(grid, i, old.FieldName(), oldText, nowText, kDiffers);
    }
    mLastTable = table;
    mCompare.Close();
}

// Refreshes only what the visible page shows; the history page is left alone. On page 0 it waits
// until no record is being edited, as a refresh would disturb the unsaved input.
void TfrmAdminPanel::Timer1Timer() {
    if (page() == 0) {
        if (!USERS.Active() || USERS.State() != db::dsBrowse) return;
        if (user_session.Active() && mUi->_sessionGroup->isVisible()) user_session.Refresh();
        SetDatasetMode(USERS, dmRefresh, "id");
    } else if (page() == 1) {
        if (act_user.Active()) SetDatasetMode(act_user, dmRefresh, "transid");
        if (journal.Active()) SetDatasetMode(journal, dmRefresh, "id");
        // journalAfterScroll leaves the grid untouched when the journal is empty, so the last
        // comparison has to be removed here.
        if (!journal.Active() || journal.IsEmpty()) clearComparison();
    }
}

// Reruns the history query for the chosen date. The query is closed before the parameter changes,
// and the count written to the label is the one cleanUpHistory quotes in its question.
void TfrmAdminPanel::_hystdateChange() {
    if (!DM) return;
    const QDate date = mUi->_hystdate->date();
    hystory.Close();
    hystory.ParamByName("D1").setAsDateTime(db::encodeDate(date.year(), date.month(), date.day()));
    hystory.Open();
    mUi->_count->setText(QString::number(hystory.RecordCount()));
    if (page() == 2) mUi->Ops1->setEnabled(hystory.RecordCount() != 0);
}

// Works in four steps: list the tables with entries to remove, delete their backup copies, delete
// the entries, then sweep copies that no entry names. The copies are found through the journal, so
// the entries must not go first. The same d1 serves each dated step.
void TfrmAdminPanel::cleanUpHistory() {
    const std::string count = mUi->_count->text().toStdString();
    const std::string question = "Очистить " + count + " записей с журнала ?\r\n" +
                                 "Все записи отката до указанной даты \r\nудаляются автоматически.";
    if (ui::messageBox(this, question, ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) return;
    const QDate date = mUi->_hystdate->date();
    const db::TDateTime d1 = db::encodeDate(date.year(), date.month(), date.day());

    // One transaction: either the whole history before the date goes, or nothing does.
    DM->DB.StartTransaction();
    try {
        mWork.setSql("SELECT DISTINCT T.name FROM public.\"$operation_journal\" J, public.\"$table_info\" T "
                     "WHERE J.tableid=T.id AND J.moment<:D1 AND J.status IS NOT NULL");
        mWork.ParamByName("D1").setAsDateTime(d1);
        mWork.Open();
        // The names are gathered before any delete because mWork is reused for the deletes and can
        // hold one statement at a time.
        std::vector<std::string> tables;
        for (mWork.First(); !mWork.Eof(); mWork.Next()) tables.push_back(mWork.Fields(0).AsTrimmed());
        mWork.Close();
        // The copies only the removed entries of that table name, and that no younger entry still needs.
        for (const std::string& table : tables) {
            // A table name cannot be a parameter, so it is quoted into the text and also bound as
            // :name for the comparison. Example for 10 March: copy 7 named by entries of 1 and 20
            // March stays, since the second entry survives. An old entry without a status keeps
            // its copy too, as it is not deleted either.
            mWork.setSql("DELETE FROM backup." + DM->DB.quoteIdentifier(table) +
                         " B USING public.\"$operation_journal\" J, public.\"$table_info\" T "
                         "WHERE J.tableid=T.id AND T.name=:name AND J.bckid=B.id AND J.moment<:D1 "
                         "AND J.status IS NOT NULL AND NOT EXISTS (SELECT 1 FROM public.\"$operation_journal\" Y "
                         "WHERE Y.tableid=T.id AND Y.bckid=B.id AND NOT (Y.moment<:D1 AND Y.status IS NOT NULL))");
            mWork.ParamByName("name").setAsString(table);
            mWork.ParamByName("D1").setAsDateTime(d1);
            mWork.ExecSQL();
            win::ProcessMessages();
        }
        mWork.setSql("DELETE FROM public.\"$operation_journal\" WHERE moment<:d1 AND status IS NOT NULL");
        mWork.ParamByName("d1").setAsDateTime(d1);
        mWork.ExecSQL();
        mWork.setSql("SELECT name FROM public.\"$table_info\"");
        mWork.Open();
        std::vector<std::string> all;
        for (mWork.First(); !mWork.Eof(); mWork.Next()) all.push_back(mWork.Fields(0).AsTrimmed());
        mWork.Close();
        // Goes through each registered table, not just those cleaned above, and has no date
        // condition: a copy with id 12 goes if no remaining entry for that table has bckid 12.
        for (const std::string& table : all) {
            mWork.setSql("DELETE FROM backup." + DM->DB.quoteIdentifier(table) +
                         " B WHERE NOT EXISTS (SELECT 1 FROM public.\"$operation_journal\" J JOIN public.\"$table_info\" T "
                         "ON J.tableid=T.id WHERE T.name=:name AND J.bckid=B.id)");
            mWork.ParamByName("name").setAsString(table);
            mWork.ExecSQL();
            win::ProcessMessages();
        }
        DM->DB.Commit();
    } catch (...) {
        // An exception may leave the query open, so it is closed before the rollback. The rethrow
        // skips the refresh and the completion message below.
        mWork.Close();
        DM->DB.Rollback();
        throw;
    }
    mWork.clearSql();
    hystory.Refresh();
    mUi->_count->setText("0");
    ui::messageBox(this, "Очистка завершена", ProductTitle.Ru, ui::Icon::None);
}

void TfrmAdminPanel::Button2Click() {
    if (fCHM) fCHM->ShowTopic("idn_150");
}

void TfrmAdminPanel::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

// The comparison grid gets its width only once its page is laid out: its columns follow it then.
bool TfrmAdminPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mUi->_compare->viewport() && event->type() == QEvent::Resize) FormResize();
    return QDialog::eventFilter(watched, event);
}

// Columns 0 and 2 are fixed, and the two value columns share the rest equally. A viewport 628 wide
// gives (628 - 128) / 2 = 250 each, 600 in total with the fixed 100, so 28 stay free. At a width
// of 100 the result is -14 and the minimum of 20 applies.
void TfrmAdminPanel::FormResize() {
    QTableWidget& grid = *mUi->_compare;
    const int side = static_cast<int>(std::lround((grid.viewport()->width() - 128) / 2.0));
    grid.setColumnWidth(0, 80);
    grid.setColumnWidth(1, std::max(side, 20));
    grid.setColumnWidth(2, 20);
    grid.setColumnWidth(3, std::max(side, 20));
}

// Turns the level key into its name through the paired lists; NULL or an unknown key shows "?".
void TfrmAdminPanel::USERS_statusGetText(db::TField& field, std::string& text, bool) {
    const std::string level = field.IsNull() ? std::string() : field.AsTrimmed();
    const auto at = std::find(kLevelKeys.begin(), kLevelKeys.end(), level);
    text = at == kLevelKeys.end() ? "?" : kLevelNames[static_cast<std::size_t>(at - kLevelKeys.begin())];
}

// Shared by the journal and the history. A code outside the four known ones is shown as it stands.
void TfrmAdminPanel::journalopsGetText(db::TField& field, std::string& text, bool) {
    const std::string op = field.AsTrimmed();
    text = op == "C" ? "создание" : op == "D" ? "удаление" : op == "T" ? "отмена действия" : op == "U" ? "изменение" : op;
}

// Attached to the comment field of both journal and hystory, so it is the table's comment that
// loses its quotes here.
void TfrmAdminPanel::journaltable_nameGetText(db::TField& field, std::string& text, bool) {
    text = WithoutQuotes(field.AsString());
}

void TfrmAdminPanel::hystorystatusGetText(db::TField& field, std::string& text, bool) {
    const std::string status = field.AsTrimmed();
    text = status == "R" ? "отменена" : status == "S" ? "сохранена" : status;
}

// Shows the transaction number less a fixed offset, so 2147483650 reads 4. The subtraction is done
// in 64 bits, and only the display text changes, not the field's value.
void TfrmAdminPanel::act_usertransidGetText(db::TField& field, std::string& text, bool) {
    text = field.IsNull() ? std::string() : std::to_string(field.AsLargeInt() - 2147483646LL);
}

void TfrmAdminPanel::user_sessionclient_addrGetText(db::TField& field, std::string& text, bool) {
    text = field.AsTrimmed();
    // "::1" is the IPv6 loopback address, meaning a client on the server's own machine.
    if (text == "::1") text = "localhost";
}

void TfrmAdminPanel::user_sessionclient_hostnameGetText(db::TField& field, std::string& text, bool) {
    text = field.AsTrimmed();
}
