#pragma once
// The record history dialog: the journal entries that created or changed one row, each compared
// with the row as it is now, with rolling back to an entry and restoring what was rolled back.

#include "Query.h"
#include "uSharedForms.h"

#include <QDialog>

#include <memory>
#include <string>

namespace Ui { class TdlgOControl; }
namespace dbctrls { class TDBGridEh; }

class TdlgOControl : public QDialog {
    Q_OBJECT
public:
    explicit TdlgOControl(QWidget* parent = nullptr);
    ~TdlgOControl() override;

    // The whole dialog for the current row of the grid's dataset (a table dataset only).
    void ShowHistory(dbctrls::TDBGridEh* grid);

    db::TPSQLQuery& Journal() { return ops_lournal; }
    long long RowId() const { return mRowId; }

public slots:
    void btnSetValueClick();
    void btnRestoreClick();
    void _UniqueClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ops_lournalAfterScroll(db::TDataSet& dataset);
    void ops_lournalopsGetText(db::TField& field, std::string& text, bool display);
    void FormResize();
    void prepareQueries(const std::string& tableName);
    void openJournal();
    void fillComparison();
    void runInTransaction(db::TPSQLQuery& query);

    std::unique_ptr<Ui::TdlgOControl> mUi;
    dbctrls::TDBGridEh* mJournalGrid = nullptr;
    db::TPSQLQuery ops_lournal;
    db::TPSQLQuery mBackup;
    db::TPSQLQuery mRowFunction;
    db::TDataSource mJournalSource;
    std::string mTableName;
    long long mRowId = 0;
    long long mTableId = 0;
};
