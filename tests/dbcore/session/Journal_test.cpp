// The operation journal against the server: user checks and logins with their journal rows,
// subsessions of edits through watched datasets, Undo and Redo, and the polling of change counters
// between two connected sessions.

#include "SessionFixture.h"

#include "DBGridEh.h"
#include "Table.h"
#include "uDataModule.h"
#include "uTransJournal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>

namespace sessiontest {
namespace {

// An entry form that keeps the input-state notices it receives.
class NoticedForm : public QWidget, public win::Window {
public:
    // Field-by-field equality lets a test compare the whole list of notices in one check, order
    // included.
    struct Notice { WPARAM kind; LPARAM value; bool operator==(const Notice&) const = default; };
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Other messages are dropped, so paint or timer traffic cannot disturb a comparison of the
        // complete list.
        if (msg == WM_INPUTSTATE) notices.push_back({wParam, lParam});
        return 0;
    }
    std::vector<Notice> notices;
};

// Logs on nobody by itself: a test calls login() when it needs a user, so the refusals and the
// mode without a user can be tested from the same start. The datasets run on the data module's
// connection, which the journal also uses.
class JournalTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // steps below would run even though the test is skipped.
        if (IsSkipped()) return;
        openAsUser(DM->DB);
        FJournal->SetDatabase(&DM->DB);
        // This nickname and password are the ones login() uses; the id is kept for queries on the
        // user's row.
        mOperator = addUser(db(), "operator", "Оператор", "730629");
    }
    void TearDown() override {
        // The journal has its handlers on the registered datasets, so it must let go of them
        // before they are destroyed. The pointer may be null when SetUp was skipped.
        if (FJournal) FJournal->UnregisterTables();
        mAirac.reset();
        mSource.reset();
        SessionTest::TearDown();
    }
    // "AIRAC" with the numbers 1, 2 and 3, opened in number order on the data module's connection.
    db::TPSQLTable& airac() {
        // The rows are inserted together with the first creation, so repeated calls in one test
        // return the same dataset and do not add 1, 2 and 3 again.
        if (!mAirac) {
            sql("INSERT INTO \"AIRAC\" (number) VALUES (1), (2), (3)");
            mAirac = std::make_unique<db::TPSQLTable>(&DM->DB, "airac");
            mAirac->setTableName("\"AIRAC\"");
            // The expected lists depend on this order: after 1 is changed to 10, the rows read 2,
            // 3, 10.
            mAirac->setIndexFieldNames("number");
            mAirac->Open();
        }
        return *mAirac;
    }
    db::TPSQLTable& source() {
        if (!mSource) {
            sql("INSERT INTO source_info (information) VALUES ('first')");
            mSource = std::make_unique<db::TPSQLTable>(&DM->DB, "source");
            mSource->setTableName("source_info");
            mSource->setIndexFieldNames("id");
            mSource->Open();
        }
        return *mSource;
    }
    // The numbers of the test's own rows (the seed's cycles run from 2301 up).
    std::vector<int> numbers(db::TDataSet& ds) {
        std::vector<int> out;
        for (int row = 0; row < ds.RecordCount(); ++row) {
            // Makes FieldByName read the given row for the length of this scope. Tests check the
            // current row after calling numbers(), so the walk must not move it.
            db::TDataSet::ActiveRecord at(ds, row);
            const int number = ds.FieldByName("number").AsInteger();
            if (number < 1000) out.push_back(number);
        }
        return out;
    }
    // ASSERT_EQ leaves only this helper: after a failed login the test is marked as failed but its
    // body still runs on.
    void login() { ASSERT_EQ(FJournal->Login("operator", "730629"), ucAccepted); }

    int mOperator = 0;
    std::unique_ptr<db::TPSQLTable> mAirac, mSource;
    QWidget mForm;
};

// One row of the table of user checks; name only labels a failure, code is the expected result.
struct CheckCase {
    const char* name;
    const char* nickname;
    const char* password;
    int code;
};

TEST_F(JournalTest, UserCheckGivesTheCodeOfEachCondition) {
    addUser(db(), "twin", "Первый", "pw");
    addUser(db(), "twin", "Второй", "pw");
    addUser(db(), "blocked", "Заблокирован", "pw", 0, "B");
    const int elsewhere = addUser(db(), "elsewhere", "Занят", "pw");
    // The process id comes from the connection that runs this statement, so it belongs to a
    // backend that is alive when the check is made.
    sql("UPDATE \"$register_user\" SET session = pg_backend_pid() WHERE id = $1", {std::to_string(elsewhere)});
    const int stale = addUser(db(), "stale", "Прежний", "pw");
    // A number close to the top of the 32-bit range, standing for a backend that is no longer
    // running. A session left like this must not lock the user out.
    sql("UPDATE \"$register_user\" SET session = 2147483000 WHERE id = $1", {std::to_string(stale)});

    const CheckCase cases[] = {
        {"empty nickname", "", "730629", ucNoAccount},
        {"empty password", "operator", "", ucNoAccount},
        {"unknown nickname", "nobody", "730629", ucUnknownUser},
        {"nickname twice", "twin", "pw", ucAmbiguousUser},
        {"session of another live process", "elsewhere", "pw", ucLoggedInElsewhere},
        {"blocked", "blocked", "pw", ucBlocked},
        {"wrong password", "operator", "wrong", ucWrongPassword},
        {"accepted", "operator", "730629", ucAccepted},
        {"session of an ended process", "stale", "pw", ucAccepted},
    };
    // The two accepted cases come last, so no refused case in this loop follows an accepted one
    // that could have left a user id behind.
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FJournal->CheckUser(&DM->DB, c.nickname, c.password), c.code);
        EXPECT_EQ(FJournal->UserId() != 0, c.code == ucAccepted);
    }
    // This connection is never opened; correct credentials on it give the same code as an empty
    // nickname or password.
    db::TPSQLDatabase closed;
    EXPECT_EQ(FJournal->CheckUser(&closed, "operator", "730629"), ucNoAccount);
}

TEST_F(JournalTest, RefusedLoginWritesItsCodeWithoutUserOrPassword) {
    EXPECT_EQ(FJournal->Login("operator", "wrong"), ucWrongPassword);
    EXPECT_EQ(FJournal->UserId(), 0);
    EXPECT_EQ(sql("SELECT count(*) FROM \"$operation_journal\" WHERE operation = 'L'"), "1");
    // concat_ws leaves out nulls, so the coalesce is needed to keep the missing user visible as a
    // part of its own. For this refusal transid holds 6, where an accepted login has 0, and the
    // comment holds the nickname.
    EXPECT_EQ(sql("SELECT concat_ws('|', transid, coalesce(usrid::text, 'null'), status, comment) "
                  "FROM \"$operation_journal\" WHERE operation = 'L'"),
              "6|null|R|operator");
    EXPECT_EQ(sql("SELECT count(*) FROM \"$operation_journal\" WHERE comment LIKE '%wrong%'"), "0");
}

TEST_F(JournalTest, LoginClearsStaleSessionsAndTakesTheSession) {
    // The stale session sits on the very user who logs in, so the login has to get past it and
    // then replace it.
    sql("UPDATE \"$register_user\" SET session = 2147483000 WHERE id = $1", {std::to_string(mOperator)});
    login();
    EXPECT_EQ(FJournal->UserId(), mOperator);
    // The session column must name the backend of the data module's connection, since that is the
    // process a later check looks for.
    EXPECT_EQ(sql("SELECT session FROM \"$register_user\" WHERE id = $1", {std::to_string(mOperator)}),
              std::to_string(DM->DB.BackendPID()));
    EXPECT_NE(sql("SELECT subsession FROM \"$register_user\" WHERE id = $1", {std::to_string(mOperator)}), "");
    // No coalesce here: if usrid were null, concat_ws would drop it and the text would have three
    // parts instead of four, so the comparison would fail.
    EXPECT_EQ(sql("SELECT concat_ws('|', transid, usrid, status, comment) FROM \"$operation_journal\" WHERE operation = 'L'"),
              "0|" + std::to_string(mOperator) + "|S|operator");
}

TEST_F(JournalTest, EachLogoutClosesOnlyItsOwnLogin) {
    for (int session = 0; session < 3; ++session) {
        login();
        FJournal->Logout();
    }
    EXPECT_EQ(FJournal->UserId(), 0);
    // Three rows in all, and below three distinct references to successful logins: together they
    // show one closing row for each login. A logout that closed an earlier login again would raise
    // the total or lower the distinct count.
    EXPECT_EQ(sql("SELECT count(*) FROM \"$operation_journal\" WHERE operation = 'E'"), "3");
    // Every 'E' row names a login of its own, each login is closed once.
    EXPECT_EQ(sql("SELECT count(DISTINCT E.reference) FROM \"$operation_journal\" E JOIN \"$operation_journal\" L "
                  "ON L.id = E.reference AND L.operation = 'L' AND L.status = 'S' WHERE E.operation = 'E'"),
              "3");
    EXPECT_EQ(sql("SELECT coalesce(session::text, 'null') FROM \"$register_user\" WHERE id = $1",
                  {std::to_string(mOperator)}),
              "null");
}

TEST_F(JournalTest, OnlyAdministratorsAddUsersAndSetPasswords) {
    login();
    // The operator has no administrator level, so the refusal shows as id 0.
    EXPECT_EQ(FJournal->AddUser("Новый", "new", "pw"), 0);
    FJournal->ChangePassword(mOperator, "changed");
    // ChangePassword gives no result to look at here, so the old password is tested on the server
    // to show that nothing changed.
    EXPECT_TRUE(schematest::passwordIs(db(), "operator", "730629"));

    addUser(db(), "admin", "Администратор", "root", 3);
    // Logs in over the operator without a logout between; the following calls then run with the
    // administrator's rights.
    ASSERT_EQ(FJournal->Login("admin", "root"), ucAccepted);
    const int id = FJournal->AddUser("Новый", "new", "pw");
    ASSERT_NE(id, 0);
    EXPECT_TRUE(schematest::passwordIs(db(), "new", "pw"));
    // The password column shows only a mask of eight asterisks, which is why the real password is
    // tested through passwordIs above.
    EXPECT_EQ(sql("SELECT concat_ws('|', nickname, username, password, level, active) "
                  "FROM \"$register_user\" WHERE id = $1", {std::to_string(id)}),
              "new|Новый|********|0|Y");
    FJournal->ChangePassword(mOperator, "changed");
    EXPECT_EQ(FJournal->CheckUser(&DM->DB, "operator", "changed"), ucAccepted);
}

TEST_F(JournalTest, EditsRunInSubsessionsAndButtonsFollowUndoAndRedo) {
    login();
    db::TPSQLTable& t = airac();
    FJournal->RegisterTables(&mForm, {&t});
    QPushButton undo, redo;
    FJournal->AttachUndoButtons(&undo, &redo, "airac");
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_FALSE(redo.isEnabled());

    ASSERT_TRUE(t.Locate("number", db::Variant(1)));
    t.Edit();
    // Edit alone already opens the subsession and enables undo, before a value is changed or
    // posted.
    const long long subsession = FJournal->Subsession();
    EXPECT_NE(subsession, 0);
    EXPECT_TRUE(undo.isEnabled());
    t.FieldByName("number").setAsInteger(10);
    t.Post();
    t.Append();
    t.FieldByName("number").setAsInteger(20);
    t.Post();
    EXPECT_EQ(FJournal->Subsession(), subsession);   // one subsession for the page's edits
    // One 'U' row for the change of 1 to 10 and one 'C' row for the inserted 20, both under the
    // subsession's number as transid.
    EXPECT_EQ(sql("SELECT count(*) FROM \"$operation_journal\" WHERE transid = $1 AND operation IN ('U', 'C')",
                  {std::to_string(subsession)}),
              "2");

    undo.click();   // the insert goes; one step left
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_TRUE(redo.isEnabled());
    EXPECT_EQ(numbers(t), (std::vector<int>{2, 3, 10}));
    undo.click();   // the edit goes; nothing left to undo
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_EQ(numbers(t), (std::vector<int>{1, 2, 3}));
    // Redo starts with the step undone last: first 1 becomes 10 again, then the second click
    // brings back 20. Both buttons are enabled in between, as one step lies in each direction.
    redo.click();
    EXPECT_TRUE(redo.isEnabled());
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_EQ(numbers(t), (std::vector<int>{2, 3, 10}));
    redo.click();
    EXPECT_FALSE(redo.isEnabled());
    EXPECT_EQ(numbers(t), (std::vector<int>{2, 3, 10, 20}));
}

TEST_F(JournalTest, DeleteAsFirstChangeOfThePageCanBeUndone) {
    login();
    db::TPSQLTable& t = airac();
    FJournal->RegisterTables(&mForm, {&t});
    QPushButton undo, redo;
    FJournal->AttachUndoButtons(&undo, &redo);
    ASSERT_TRUE(t.Locate("number", db::Variant(2)));
    // No Edit or Append comes before this, so the delete has to open the subsession itself for
    // undo to have something to take back.
    t.Delete();
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_EQ(numbers(t), (std::vector<int>{1, 3}));
    undo.click();
    EXPECT_EQ(numbers(t), (std::vector<int>{1, 2, 3}));
}

TEST_F(JournalTest, TheRegisteredFormHearsEditsDeletesAndUndo) {
    login();
    db::TPSQLTable& t = airac();
    // A value unlike the default, so that the table can be recognised in the edit notice.
    t.Tag = 7;
    NoticedForm form;
    FJournal->RegisterTables(&form, {&t});
    QPushButton undo, redo;
    FJournal->AttachUndoButtons(&undo, &redo);
    ASSERT_TRUE(t.Locate("number", db::Variant(1)));
    t.Edit();
    t.Cancel();
    t.Delete();
    undo.click();
    using N = NoticedForm::Notice;
    // In order, the notices of the edit, with the table's Tag 7, of the delete and of the undo.
    // Cancel and the registration add none, as the whole list is compared.
    EXPECT_EQ(form.notices, (std::vector<N>{{1, 7}, {2, 1}, {1, 0}}));
}

TEST_F(JournalTest, UnregisterGivesBackTheTablesOwnHandlers) {
    login();
    db::TPSQLTable& plain = airac();
    int ownEdits = 0;
    plain.BeforeEdit = db::TDataSetNotifyEvent([&ownEdits](db::TDataSet&) { ++ownEdits; });
    plain.AfterDelete = db::TDataSetNotifyEvent([](db::TDataSet&) {});
    // Copies taken before registration; a handler equals its copy, so the later checks can tell
    // the original from one put in its place.
    const auto beforeEdit = plain.BeforeEdit, afterDelete = plain.AfterDelete;
    db::TPSQLTable& filtered = source();
    filtered.OnFilterRecord = db::TFilterRecordEvent([](db::TDataSet&, bool&) {});
    const auto ownFilter = filtered.OnFilterRecord;

    FJournal->RegisterTables(&mForm, {&plain, &filtered});
    // Registration puts its own handler in the event, and that one has to pass the call on, as the
    // edit below shows.
    EXPECT_FALSE(plain.BeforeEdit == beforeEdit);
    EXPECT_TRUE(static_cast<bool>(plain.OnFilterRecord));   // deleted rows hidden
    EXPECT_TRUE(filtered.OnFilterRecord == ownFilter);       // a table's own filter stays
    plain.Edit();
    plain.Cancel();
    EXPECT_EQ(ownEdits, 1);   // the table's own handler still runs

    FJournal->UnregisterTables();
    EXPECT_TRUE(plain.BeforeEdit == beforeEdit);
    EXPECT_TRUE(plain.AfterDelete == afterDelete);
    // BeforeInsert and OnFilterRecord were empty before registration, so they must end up empty
    // again and not hold a leftover journal handler.
    EXPECT_FALSE(static_cast<bool>(plain.BeforeInsert));
    EXPECT_FALSE(static_cast<bool>(plain.OnFilterRecord));
    // The flag is separate from the handler: unregistering removes the journal's filter but leaves
    // Filtered on.
    EXPECT_TRUE(plain.Filtered());
    EXPECT_TRUE(filtered.OnFilterRecord == ownFilter);
    EXPECT_EQ(sql("SELECT coalesce(subsession::text, 'null') FROM \"$register_user\" WHERE id = $1",
                  {std::to_string(mOperator)}),
              "null");
}

TEST_F(JournalTest, WatchedTablesHideDeletedRows) {
    login();
    db::TPSQLTable& t = source();
    sql("INSERT INTO source_info (information, valid) VALUES ('gone', 'N')");
    // The row was inserted past the open dataset, so it must be read in first; the count of 2
    // shows that a row with valid 'N' is visible until registration.
    t.Refresh();
    EXPECT_EQ(t.RecordCount(), 2);
    FJournal->RegisterTables(&mForm, {&t});
    EXPECT_EQ(t.RecordCount(), 1);
}

TEST_F(JournalTest, OtherSessionsChangeReachesTheOpenDatasetAtTheNextPoll) {
    login();
    db::TPSQLTable& t = airac();
    FJournal->RegisterTables(&mForm, {&t});
    FJournal->PollChanges(0);   // takes over the counters of the registration
    ASSERT_TRUE(t.Locate("number", db::Variant(2)));

    db::TPSQLDatabase other;
    openAsUser(other);
    other.exec("UPDATE \"AIRAC\" SET number = 30 WHERE number = 3");
    // The dataset keeps its fetched rows: the other session's committed 30 still reads as 3 until
    // the poll.
    EXPECT_EQ(numbers(t), (std::vector<int>{1, 2, 3}));
    FJournal->PollChanges(0);
    EXPECT_EQ(numbers(t), (std::vector<int>{1, 2, 30}));
    EXPECT_EQ(t.FieldByName("number").AsInteger(), 2);   // the current row stays
}

TEST_F(JournalTest, RefreshKeepsTheGridsTopRow) {
    login();
    db::TPSQLTable& t = airac();   // with the seed's cycles: enough rows to scroll
    db::TDataSource source(&t);
    auto* grid = new dbctrls::TDBGridEh(&mForm);
    grid->setDataSource(&source);
    mForm.resize(400, 300);
    grid->resize(400, 300);
    mForm.show();
    FJournal->RegisterTables(&mForm, {&t});
    FJournal->PollChanges(0);
    grid->setTopRow(20);
    ASSERT_EQ(grid->TopRow(), 20);
    // Row 25 lies below the top row 20, so the current row and the top row are checked as two
    // different positions.
    t.setRecNo(25);
    db::TPSQLDatabase other;
    openAsUser(other);
    // 4 sorts after 3 and before the seed's cycles, so it enters above the visible rows and pushes
    // the later ones down by one. The current row must therefore be found again by its content, as
    // record number 25 now belongs to its former predecessor.
    other.exec("INSERT INTO \"AIRAC\" (number) VALUES (4)");
    const int current = t.FieldByName("number").AsInteger();
    FJournal->PollChanges(0);
    EXPECT_EQ(grid->TopRow(), 20);
    EXPECT_EQ(t.FieldByName("number").AsInteger(), current);
}

TEST_F(JournalTest, PollDuringAnEditRefreshesNothingAndLosesNothing) {
    login();
    db::TPSQLTable& first = airac();
    db::TPSQLTable& last = source();
    FJournal->RegisterTables(&mForm, {&first, &last});
    FJournal->PollChanges(0);

    db::TPSQLDatabase other;
    openAsUser(other);
    // The change is in source_info while the edit is in "AIRAC": an edit in one registered table
    // holds back the refresh of the others too.
    other.exec("INSERT INTO source_info (information) VALUES ('other')");
    first.Edit();
    FJournal->PollChanges(0);
    EXPECT_EQ(last.RecordCount(), 1);              // nothing refreshed while editing
    EXPECT_EQ(first.State(), db::dsEdit);          // and the edit goes on
    first.Cancel();
    // Nothing new happened on the server since the poll during the edit, so this refresh works
    // only if that poll did not mark the change as handled.
    FJournal->PollChanges(0);
    EXPECT_EQ(last.RecordCount(), 2);              // the change seen before is not lost
}

TEST_F(JournalTest, PollAfterUndoPostsThePendingRow) {
    login();
    db::TPSQLTable& t = airac();
    FJournal->RegisterTables(&mForm, {&t});
    ASSERT_TRUE(t.Locate("number", db::Variant(1)));
    t.Edit();
    t.FieldByName("number").setAsInteger(5);
    // With 1 the poll posts the pending row, whereas with 0, as in the test above, it leaves the
    // dataset in edit state.
    FJournal->PollChanges(1);
    EXPECT_EQ(t.State(), db::dsBrowse);
    EXPECT_EQ(sql("SELECT count(*) FROM \"AIRAC\" WHERE number = 5"), "1");
}

TEST_F(JournalTest, PollPeriods) {
    login();
    db::TPSQLTable& t = airac();
    FJournal->RegisterTables(&mForm, {&t});
    QTimer& timer = FJournal->PollTimer();
    ASSERT_TRUE(timer.isActive());
    struct PeriodCase { int seconds; int intervalMs; };
    // Periods from 4 to 60 seconds are taken as they are, for example 10 gives 10000 ms; 3 and 61
    // lie just outside and fall back to 4 seconds.
    for (const PeriodCase c : {PeriodCase{3, 4000}, {61, 4000}, {60, 60000}, {10, 10000}, {4, 4000}}) {
        SCOPED_TRACE(c.seconds);
        FJournal->SetPollInterval(static_cast<std::uint8_t>(c.seconds));
        EXPECT_EQ(timer.interval(), c.intervalMs);
        EXPECT_TRUE(timer.isActive());
    }
    FJournal->SetPollInterval(255);
    EXPECT_FALSE(timer.isActive());
    FJournal->RegisterTables(&mForm, {&t});
    // 0 switches polling off, as 255 does, and is not raised to 4 seconds like the 3 above.
    FJournal->SetPollInterval(0);
    EXPECT_FALSE(timer.isActive());
}

TEST_F(JournalTest, WithoutUserNothingIsWatched) {
    db::TPSQLTable& t = airac();
    FJournal->RegisterTables(&mForm, {&t});
    // The dataset has no handlers of its own, so an empty event shows that registration without a
    // user put nothing there.
    EXPECT_FALSE(static_cast<bool>(t.BeforeEdit));
    QPushButton undo;
    int own = 0;
    // Connected before the buttons are attached, so the click shows whether attaching took this
    // handler away. The redo button may be left out as null.
    QObject::connect(&undo, &QPushButton::clicked, [&own] { ++own; });
    FJournal->AttachUndoButtons(&undo, nullptr);
    undo.click();
    EXPECT_EQ(own, 1);   // exclusive mode: the form's buttons keep their own handlers
}

} // namespace
} // namespace sessiontest
