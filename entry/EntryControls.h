#pragma once
// What the entry forms and their dialogs share in their controls: posting a panel's edit when the
// focus leaves it, the hemisphere menus of coordinate editors, and the row history of a grid.

#include "DBGridEh.h"

#include <functional>
#include <vector>

class QMenu;
class QWidget;
namespace db { class TDataSet; class TField; class TDataSource; class TPSQLTable; }
namespace dbctrls { class TDBEditEh; }

// A grid column showing the field under the title ("A|B" for two levels).
dbctrls::TColumnEh GridColumn(const char* field, const char* title);

// Posts the dataset's pending insert or edit; nothing while it is closed or browsing.
void PostPendingEdit(db::TDataSet& dataSet);

// Runs the action when the focus moves from a control inside the container to one outside it.
void OnFocusLeaving(QWidget& container, std::function<void()> action);
// Runs the action when the focus moves into the container from outside it.
void OnFocusEntering(QWidget& container, std::function<void()> action);

// A drop-down button in the coordinate editor with the data module's hemisphere menu
// (latitude: "Ю.Ш." / "С.Ш.", longitude: "З.Д." / "В.Д."); before the menu opens its items are
// named after the editor's field, so that choosing one sets that field's sign.
void AttachHemisphereMenu(dbctrls::TDBEditEh& editor, bool latitude);

// Prepares a hemisphere menu for the field: item 1 checked when the value is positive, item 0
// otherwise, and the items named "tu_" and "td_" + the field's component name (dataset and field),
// by which the data module's item handler finds the field. Nothing for a null field or a menu of
// fewer than two items.
void CheckHemisphereItem(const db::TField* field, QMenu* menu);

// The change history of the grid's row, while the history dialog exists.
void ShowRowHistory(dbctrls::TDBGridEh& grid);

// For one call of a dialog over a caller's row: the table follows the caller's data source as its
// master. On every way out the datasets named are closed (an edit still pending then, after a
// failure, is cancelled) and the table leaves the master, so no dataset points at the caller's
// source once the call is over. The dialog posts what it keeps before the scope ends.
class CallerMasterScope {
public:
    CallerMasterScope(db::TPSQLTable& table, db::TDataSource& master, std::vector<db::TDataSet*> closeOnExit);
    ~CallerMasterScope();
    CallerMasterScope(const CallerMasterScope&) = delete;
    CallerMasterScope& operator=(const CallerMasterScope&) = delete;

private:
    db::TPSQLTable& mTable;
    std::vector<db::TDataSet*> mClose;
};
