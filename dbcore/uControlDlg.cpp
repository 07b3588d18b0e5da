/*
 * Shows the journal entries of one table row beside the row's present values, and can roll the row
 * back to an entry or redo what was undone. ShowHistory finds the row, has prepareQueries bind the
 * queries to it and runs the dialog modally. Moving through the journal triggers fillComparison,
 * which reads the matching backup record. The undo and redo buttons call server functions inside
 * transactions and then reopen the journal. The row and table ids set in ShowHistory are what
 * these steps share.
 */
#include "uControlDlg.h"

#include "ui_uControlDlg.h"

#include "ComparisonGrid.h"
#include "DBGridEh.h"
#include "DbHelpers.h"
#include "Seam.h"
#include "Table.h"
#include "uDataModule.h"
#include "uTaskContext.h"
#include "uTransJournal.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

// Newest first is more than display order: btnSetValueClick walks from the top down to the chosen
// entry. The condition on T.name drops entries without a table record, while an entry whose user
// is gone stays, with an empty nickname.
constexpr const char* kJournalSql =
    "SELECT J.id, J.moment, U.nickname, J.bckid, J.operation, T.comment, T.id as TableID "
    "FROM public.\"$operation_journal\" J "
    "LEFT OUTER JOIN public.\"$table_info\" T ON J.tableid=T.id "
    "LEFT OUTER JOIN public.\"$register_user\" U ON J.usrid=U.id "
    "WHERE J.refid=:ref AND T.name=:table AND J.operation in ('U','C') AND J.status='S' "
    "ORDER BY J.moment DESC";

constexpr ComparisonHeadings kHeadings = {" Поле  ", " Текущее значение ", "", " Новое значение "};

// The journal's poll would refresh the entry form's datasets under the dialog.
void pausePolling(bool paused) {
    if (FJournal) FJournal->EnablePolling(paused ? 0 : 1);
}

} // namespace

// The queries start without a database; prepareQueries attaches them once a row is known.
TdlgOControl::TdlgOControl(QWidget* parent)
    : QDialog(parent), mUi(std::make_unique<Ui::TdlgOControl>()), ops_lournal(nullptr, "ops_lournal"),
      mBackup(nullptr, "backup"), mRowFunction(nullptr, "rowFunction"), mJournalSource(&ops_lournal, "_ops_lournal") {
    mUi->setupUi(this);
    mJournalGrid = new dbctrls::TDBGridEh(mUi->journalPane);
    mJournalGrid->setObjectName("grdJournal");
    mJournalGrid->ReadOnly = true;
    mUi->journalPane->layout()->addWidget(mJournalGrid);
    mJournalGrid->setDataSource(&mJournalSource);
    std::vector<dbctrls::TColumnEh> columns;
    for (const auto& [field, title] : {std::pair{"moment", "Дата/время"}, std::pair{"nickname", "Пользователь"},
                                       std::pair{"operation", "Действие"}}) {
        dbctrls::TColumnEh column;
        column.FieldName = field;
        column.Title = title;
        columns.push_back(column);
    }
    mJournalGrid->setColumns(std::move(columns));
    ops_lournal.setSql(kJournalSql);
    ops_lournal.AfterScroll = db::TDataSetNotifyEvent(this, &TdlgOControl::ops_lournalAfterScroll);
    // The handler is attached after every open, because btnSetValueClick and btnRestoreClick close
    // and reopen the journal.
    ops_lournal.AfterOpen = [this](db::TDataSet&) {
        if (db::TField* op = ops_lournal.FindField("operation"))
            op->OnGetText = db::TFieldGetTextEvent(this, &TdlgOControl::ops_lournalopsGetText);
    };
    mUi->grdCompare->setColumnCount(4);
    mUi->grdCompare->horizontalHeader()->hide();
    mUi->grdCompare->verticalHeader()->hide();

    connect(mUi->btnSetValue, &QPushButton::clicked, this, &TdlgOControl::btnSetValueClick);
    connect(mUi->btnRestore, &QPushButton::clicked, this, &TdlgOControl::btnRestoreClick);
    connect(mUi->_Unique, &QCheckBox::clicked, this, &TdlgOControl::_UniqueClick);
    connect(mUi->btnClose, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
    // The journal is still closed, so this draws just the headings.
    fillComparison();
}

// Defined here because the header only declares Ui::TdlgOControl, and unique_ptr needs the full
// type to delete it.
TdlgOControl::~TdlgOControl() = default;

void TdlgOControl::prepareQueries(const std::string& tableName) {
    // DM must exist by now, since the connection is used for quoting below; ShowHistory checks it
    // before calling.
    db::TPSQLDatabase* database = DM ? &DM->DB : nullptr;
    for (db::TPSQLQuery* q : {&ops_lournal, &mBackup, &mRowFunction}) q->setDatabase(database);
    // The table name comes from the dataset: quoted as an identifier, never spliced as it stands.
    const std::string bare = WithoutQuotes(tableName);
    const std::string quoted = database->quoteIdentifier(bare);
    // The backup record's columns come first, the present row's after them, and fillComparison
    // depends on that order. The outer join keeps the backup values when the present row no longer
    // exists.
    mBackup.setSql("SELECT B.*,P.* FROM backup." + quoted + " B LEFT OUTER JOIN public." + quoted +
                   " P ON P.id=:ref WHERE B.id=:bck ");
    // The row id is fixed for the whole dialog; the backup id, :bck, is set anew in fillComparison
    // for the entry under the cursor.
    mBackup.ParamByName("ref").setAsInteger(mRowId);
    ops_lournal.ParamByName("ref").setAsInteger(mRowId);
    ops_lournal.ParamByName("table").setAsString(bare);
}

void TdlgOControl::ShowHistory(dbctrls::TDBGridEh* grid) {
    // Zero stands for "no row": it remains when the grid has no table dataset or the table is
    // empty, and the dialog is then not opened.
    mRowId = 0;
    mUi->btnRestore->setEnabled(false);
    db::TDataSource* source = grid ? grid->DataSource() : nullptr;
    auto* table = source ? dynamic_cast<db::TPSQLTable*>(source->DataSet()) : nullptr;
    if (table) {
        if (table->IsEmpty()) ui::messageBox(nullptr, "Нет ни одной записи в таблице", ProductTitle.Ru, ui::Icon::None);
        else mRowId = table->FieldByName("id").AsLargeInt();
    }
    if (mRowId != 0 && DM) {
        mTableName = table->TableName();
        prepareQueries(mTableName);
        ops_lournal.Open();
        // A row without matching journal entries opens no dialog.
        if (!ops_lournal.IsEmpty()) {
            setWindowTitle(QString::fromStdString("Журнал обновления таблицы. Таблица \"" +
                                                  ops_lournal.FieldByName("comment").AsTrimmed() + "\" запись id=" +
                                                  std::to_string(mRowId)));
            mTableId = ops_lournal.FieldByName("TableID").AsLargeInt();
            pausePolling(true);
            ui::showModal(*this);
            pausePolling(false);
        }
        ops_lournal.Close();
        // An undo or redo may have changed the row, so the table is reread and the cursor put back
        // on the same id.
        table->Refresh();
        table->Locate("id", db::Variant(mRowId));
    }
    fillComparison();
}

void TdlgOControl::ops_lournalAfterScroll(db::TDataSet&) { fillComparison(); }

void TdlgOControl::ops_lournalopsGetText(db::TField& field, std::string& text, bool) {
    const std::string op = field.AsTrimmed();
    // Changes the shown text, not the stored code; a code other than "C" or "U" is shown as it is.
    text = op == "C" ? "создание" : op == "U" ? "изменение" : op;
}

void TdlgOControl::_UniqueClick() { fillComparison(); }

void TdlgOControl::fillComparison() {
    QTableWidget& grid = *mUi->grdCompare;
    ResetComparison(grid, kHeadings);
    if (!ops_lournal.Active() || ops_lournal.IsEmpty()) return;

    mBackup.ParamByName("bck").setAsInteger(ops_lournal.FieldByName("bckid").AsLargeInt());
    mBackup.Open();
    // The two halves mirror each other. With id, name and code in both tables there are 6 fields
    // and half is 3, so the loop compares fields 1 and 2 and leaves out the leading field 0.
    const int half = mBackup.FieldCount() / 2;
    if (!mBackup.IsEmpty() && half > 1) {
        const bool onlyChanges = mUi->_Unique->isChecked();
        int row = 1;
        for (int i = 1; i < half; ++i) {
            const db::TField& entry = mBackup.Fields(i);
            // The second column of the same name is looked up with the suffix "_1": name is
            // compared with name_1. If it is not found, the present value shows as empty.
            const db::TField* now = mBackup.FindField(entry.FieldName() + "_1");
            const std::string entryText = entry.AsString();
            const std::string nowText = now ? now->AsString() : std::string();
            if (onlyChanges && entryText == nowText) continue;
            SetComparisonRow(grid, row++, entry.FieldName(), nowText, entryText);
        }
        // Row 0 holds the headings, so with no rows added the count is 1 and the headings remain.
        grid.setRowCount(row);
    }
    mBackup.Close();
}

// The work is done by the server function in the SELECT, so opening the query runs it; its result
// is not read.
void TdlgOControl::runInTransaction(db::TPSQLQuery& query) {
    RunInTransaction(DM->DB, [&] {
        query.Open();
        query.Close();
    });
}

void TdlgOControl::btnSetValueClick() {
    if (!ops_lournal.Active() || ops_lournal.IsEmpty() || !DM) return;
    // Every entry from the newest down to the chosen one, newest first.
    const long long target = ops_lournal.FieldByName("id").AsLargeInt();
    // The ids are gathered before the journal closes. With entries 40, 37, 31, 20 and 31 chosen,
    // the list is 40, 37, 31, and 20 is left alone.
    std::vector<long long> ids;
    {
        // The walk moves the journal's cursor, so the chosen entry is bookmarked and returned to.
        const db::TBookmark chosen = ops_lournal.Bookmark();
        ops_lournal.First();
        while (!ops_lournal.Eof()) {
            ids.push_back(ops_lournal.FieldByName("id").AsLargeInt());
            if (ids.back() == target) break;
            ops_lournal.Next();
        }
        ops_lournal.GotoBookmark(chosen);
    }
    ops_lournal.Close();
    mRowFunction.setSql("SELECT _undo_row(:jid)");
    // Newest first, so that an entry is undone after the later changes built on it. Each undo has
    // a transaction of its own.
    for (const long long id : ids) {
        mRowFunction.ParamByName("jid").setAsInteger(id);
        runInTransaction(mRowFunction);
    }
    ops_lournal.Open();
    mUi->btnRestore->setEnabled(true);
}

void TdlgOControl::btnRestoreClick() {
    if (!DM) return;
    mRowFunction.setSql("SELECT _redo_row(:tid,:rid)");
    mRowFunction.ParamByName("tid").setAsInteger(mTableId);
    mRowFunction.ParamByName("rid").setAsInteger(mRowId);
    RunInTransaction(DM->DB, [&] {
        mRowFunction.Open();
        // The function's number decides whether the button stays enabled: above zero it can be
        // pressed again, while zero or an empty result disables it.
        mUi->btnRestore->setEnabled(!mRowFunction.IsEmpty() && mRowFunction.Fields(0).AsLargeInt() > 0);
        mRowFunction.Close();
    });
    // Closing and opening rereads the journal, so entries affected by the redo show their new
    // state.
    ops_lournal.Close();
    ops_lournal.Open();
}

void TdlgOControl::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TdlgOControl::FormResize() {
    QTableWidget& grid = *mUi->grdCompare;
    // The value columns share what is left evenly: a viewport of 645 with a first column of 100
    // gives (645 - 100 - 45) / 2 = 250 each. In a narrow window the result may be small or
    // negative, hence the floor of 20.
    const int side = (grid.viewport()->width() - grid.columnWidth(0) - 45) / 2;
    grid.setColumnWidth(1, std::max(side, 20));
    grid.setColumnWidth(2, 20);
    grid.setColumnWidth(3, std::max(side, 20));
}
