#pragma once
// What the entry forms and their dialogs share in their controls: posting a panel's edit when the
// focus leaves it, the hemisphere menus of coordinate editors, and the row history of a grid.

#include "DBGridEh.h"

#include <functional>

class QWidget;
namespace dbctrls { class TDBEditEh; }

// A grid column showing the field under the title ("A|B" for two levels).
dbctrls::TColumnEh GridColumn(const char* field, const char* title);

// Runs the action when the focus moves from a control inside the container to one outside it.
void OnFocusLeaving(QWidget& container, std::function<void()> action);
// Runs the action when the focus moves into the container from outside it.
void OnFocusEntering(QWidget& container, std::function<void()> action);

// A drop-down button in the coordinate editor with the data module's hemisphere menu
// (latitude: "Ю.Ш." / "С.Ш.", longitude: "З.Д." / "В.Д."); before the menu opens its items are
// named after the editor's field, so that choosing one sets that field's sign.
void AttachHemisphereMenu(dbctrls::TDBEditEh& editor, bool latitude);

// The change history of the grid's row, while the history dialog exists.
void ShowRowHistory(dbctrls::TDBGridEh& grid);
