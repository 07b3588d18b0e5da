#pragma once
// The terminal procedure editor of one aerodrome: SIDs, STARs, approaches and holdings by runway
// direction, each with its legs (edited through the leg dialog), copies and deletes procedures.

#include "InputStateDialog.h"
#include "Variant.h"

#include "ImageList.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui { class TfrmInputAdRoute; }
class QCheckBox;
class QPainter;
namespace db { class TDataSet; class TDataSource; class TPSQLTable; }
namespace dbctrls { class TDBComboBoxEh; class TDBGridEh; class TDBLookupComboboxEh; }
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
    // The picture index of a point type in the form's image list; none for a type without one.
    static std::optional<int> HoldPointImage(int pointType);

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
    struct CodeCombo {
        dbctrls::TDBComboBoxEh* combo;
        const char* domain;
        const char* filter;
        int kind;   // the procedure kind whose opening fills it
    };

    void buildPanels();
    void bindEditors(const std::vector<QWidget*>& editors, db::TDataSource* source);
    void fillCodeLists();
    void filterHoldPoints();
    void vADHPDrawColumnCell(QPainter& painter, const QRect& cell);
    void _u_procDrawColumnCell(QPainter& painter, const QRect& cell);
    void vPointDrawColumnCell(QPainter& painter, const QRect& cell);
    void defineGrids();
    void connectControls();
    void bindSources();
    db::TPSQLTable* procedureOfKind() const;
    // Copies the current row of the dataset as a new one; its id.
    db::Variant CopyProcedureRecord(db::TPSQLTable& source);
    void copyLegs(const db::Variant& oldRoute, const db::Variant& newRoute);
    void noticeLegs();
    void setMode(db::TPSQLTable* dataSet, char mode);
    void showMode();
    void _groControlClick(dbctrls::TDBGridEh& grid);

    std::unique_ptr<Ui::TfrmInputAdRoute> mUi;
    std::unique_ptr<TfrmLegParam> mLegDialog;
    int mKind = 0;
    db::TPSQLTable* mProcedure = nullptr;
    bool mBound = false;
    std::array<std::vector<QWidget*>, 4> mProcedureEditors;   // the _PRTE2 page of each kind
    std::vector<QWidget*> mHoldingEditors;                   // the en-route holding's
    std::vector<CodeCombo> mCodeCombos;
    dbctrls::TDBLookupComboboxEh* mStarLookup = nullptr;
    QCheckBox* mHoldPublished = nullptr;
    QCheckBox* mHoldPlanned = nullptr;
    ui::ImageList mPointImages;
};
