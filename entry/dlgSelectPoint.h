#pragma once
// The point picker: a significant point chosen from a list filtered by name, code, type and region.
// It keeps one filter for each of two callers, and after a pick also the point's region.

#include "DataSet.h"
#include "Query.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QRect;
namespace Ui { class TfrmSelectPoint; }
namespace dbctrls { struct TColumnEh; }

// The filter one caller left in the picker.
struct TWpFilter {
    std::string Name;
    std::string Code;
    int TypeIndex = 0;   // item of the type list, 0 all
};

// The picture of PointList a point type shows in the list; none for the other types (VORTAC too).
std::optional<int> PointTypeImage(int pointType);
// The point types the type list's item stands for; empty for "=ВСЕ=" and items outside the list.
std::vector<int> PointTypesOfFilter(int typeIndex);
// A packed coordinate as the list shows it: 55°48'30"N, 037°30'00"E; whole seconds, a null as 0.
std::string PointListCoordText(const db::Variant& packed, bool latitude);

class TfrmSelectPoint : public QDialog {
    Q_OBJECT
public:
    // Filter slots: 0 the segment editor and the leg editor's look-ups, 1 the procedure editor and
    // the leg editor's point field.
    static constexpr int kFilterSlots = 2;

    explicit TfrmSelectPoint(QWidget* parent = nullptr);
    ~TfrmSelectPoint() override;

    // Shows the points of the region (0: of every region, chosen in the dialog) with the slot's
    // filter. True when "Выбрать" was pressed; then the id is the chosen point's, or null on an
    // empty list, and PointRegion its region.
    bool SelectPoint(std::int32_t regionId, int slot, db::TDataSource& regions, db::Variant& pointId);
    // Rebuilds the list from the filter controls, which become the slot's filter.
    void RefreshPointList();

    // The region asked for while the dialog is open; after a pick the chosen point's region.
    std::int32_t PointRegion = 0;
    const TWpFilter& Filter(int slot) const { return mFilters.at(std::size_t(slot)); }
    db::TPSQLQuery& Points() { return rte_pnt; }

public slots:
    void _FilterChange();
    void regionEditButtons0Click();
    void Button1Click();

private:
    void _dgPntDrawColumnCell(QPainter& painter, const QRect& rect, const dbctrls::TColumnEh& column, bool selected);
    void _EmtpyGetText(db::TField& sender, std::string& text, bool display);
    void _GeoGetText(db::TField& sender, std::string& text, bool display);
    void defineFields();
    void endCall();
    void showFilter(const TWpFilter& filter);
    std::string pointSql(const TWpFilter& filter) const;

    std::unique_ptr<Ui::TfrmSelectPoint> mUi;
    db::TPSQLQuery rte_pnt{nullptr, "rte_pnt"};
    db::TDataSource _rte_pnt{&rte_pnt, "_rte_pnt"};
    std::array<TWpFilter, kFilterSlots> mFilters;
    int mSlot = 0;
    db::TDataSource* mRegions = nullptr;
    bool mDrawIcons = false;
    bool mShowing = false;   // the controls are being set from a slot: no rebuild
};
