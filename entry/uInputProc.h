#pragma once
// The terminal procedure editor of one aerodrome: SIDs, STARs, approaches and holdings by runway
// direction, each with its legs (edited through the leg dialog), copies and deletes procedures.

#include "InputStateDialog.h"
#include "Variant.h"

#include <memory>
#include <string>

namespace Ui { class TfrmInputAdRoute; }
namespace db { class TDataSet; class TPSQLTable; }
namespace dbctrls { class TDBGridEh; }
class TfrmLegParam;

class TfrmInputAdRoute : public TInputStateDialog {
    Q_OBJECT
public:
    explicit TfrmInputAdRoute(QWidget* parent = nullptr);
    ~TfrmInputAdRoute() override;

    // Runs the editor for kind 1 SID, 2 STAR, 3 approach, 4 holding; the modal result (0 without a
    // database connection).
    int OpenProcedureEditor(int kind);
    // Binds (true) or releases (false) the datasets and lists of the current kind.
    void SetProcedureDatasets(bool open);
    void WMInputState(WPARAM code, LPARAM state) override;
    TfrmLegParam& LegDialog() { return *mLegDialog; }

public slots:
    void OnEditLegClick(int mode);
    void _delProcClick();
    void btnDeleteClick();
    void OnSelectRoutePoint();
    void _copyRteClick(bool enRoute);
    void _FilterChange();
    void _UNDOClick();
    void btnExitClick();
    void Button3Click();

private:
    void defineGrids();
    void connectControls();
    void bindSources();
    db::TPSQLTable* procedureOfKind() const;
    // Copies the current row of the dataset as a new one; its id.
    db::Variant CopyProcedureRecord(db::TPSQLTable& source);
    void copyLegs(const db::Variant& oldRoute, const db::Variant& newRoute);
    void noticeLegs();
    void setMode(char mode);
    void showMode();
    void _groControlClick(dbctrls::TDBGridEh& grid);

    std::unique_ptr<Ui::TfrmInputAdRoute> mUi;
    std::unique_ptr<TfrmLegParam> mLegDialog;
    int mKind = 0;
    db::TPSQLTable* mProcedure = nullptr;
    bool mBound = false;
};
