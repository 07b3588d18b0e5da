#pragma once
// Drives a form's controls by object name, as an operator would: type, tick, choose, click, and reads
// what a control shows. Each call throws std::runtime_error for a missing control or one that cannot
// take the action.

#include <string>

class QWidget;

namespace ui {

// An edit's text; a spin or date edit takes it as typed.
void setControlText(QWidget& form, const std::string& name, const std::string& text);
// A check box or radio button, clicked when its state differs, so that its handlers run.
void checkControl(QWidget& form, const std::string& name, bool checked);
// A line of a check list by its text, ticked or unticked, so that the list's handlers run.
void checkListItem(QWidget& form, const std::string& name, const std::string& itemText, bool checked);
// By the text the operator sees: a combo's or a list's item, a tab page, a radio button of a group,
// or a grid's cell by the text of its column ("<column title>=<cell text>", "A|B" for a two-line title):
// the current row when it shows that text, else the first row that does.
void chooseItem(QWidget& form, const std::string& name, const std::string& itemText);
// A button, an action of a tool bar, navigator or menu, or a grid's current cell, by its object name.
void clickControl(QWidget& form, const std::string& name);
// What the control shows: an edit's text, "1" or "0" for a check box, a combo's or list's chosen
// text, a tab control's page, a grid's "rows N row R" (R 0 without a current row).
std::string controlValue(QWidget& form, const std::string& name);

// The visible top-level window of that class, null when none is shown.
QWidget* shownWindow(const std::string& className);

} // namespace ui
