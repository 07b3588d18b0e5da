#pragma once
// The region picker: one region, or in multi-select mode several ticked regions (or "Весь мир"),
// chosen from a "GEO_BORDER" list filtered by name, ISO code and ICAO code.

#include "DataSet.h"
#include "uSharedForms.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QModelIndex;
class QPainter;
class QPoint;
class QRect;
namespace Ui { class TfrmSelectRegion; }
namespace dbctrls { struct TColumnEh; }

class TfrmSelectRegion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectRegion(QWidget* parent = nullptr);
    ~TfrmSelectRegion() override;

    // Shows the regions of the source's dataset and answers the modal result (1 OK, 2 cancel). On
    // OK the id is the chosen region; in multi-select mode with ticked regions it becomes null
    // and TDM::SelectedRegions lists their codes (or, with "Весь мир" ticked, AllRegionsId).
    int SelectRegion(db::TDataSource& source, db::Variant& id, bool multi);

    std::vector<std::int32_t> SelectedIds;   // the ticked regions of the last multi-select run

private slots:
    void _fltnameChange();
    void Button2Click();
    void OnCellClick(const QModelIndex& index);
    void N1Click();

private:
    void FormCreate();
    void FilterRecord(db::TDataSet& dataSet, bool& accept);
    void _GRIDTitleClick(dbctrls::TColumnEh& column);
    void OnDrawColumnCell(QPainter& painter, const QRect& rect, const dbctrls::TColumnEh& column, bool selected);
    void tickMenuRequested(const QPoint& pos);
    bool isTickColumn(int column) const;
    bool ticked(std::int32_t id) const;
    void collectTickedRegions(db::Variant& id, db::Variant& kept);

    std::unique_ptr<Ui::TfrmSelectRegion> mUi;
    QMenu* mTickMenu;   // the tick column's pop-up menu, owned by the form
    db::TDataSet* mDataSet = nullptr;
    std::string mNameFilter, mIsoFilter, mIcaoFilter;
    std::string mHelpTopic;
};
