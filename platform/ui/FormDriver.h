#pragma once
// Drives a form's controls by object name, as an operator would: type, tick, choose, click.
// Each call throws std::runtime_error for a missing control or one that cannot take the action.

#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace ui {

void setControlText(QWidget& form, const std::string& name, const std::string& text);
void checkControl(QWidget& form, const std::string& name, bool checked);
void chooseItem(QWidget& form, const std::string& name, const std::string& itemText);
void clickControl(QWidget& form, const std::string& name);

// Runs script lines ("set NAME TEXT", "check NAME 0|1", "choose NAME ITEM", "click NAME") on a shown
// modal form; answers the modal result the form was closed with, mrCancel when it was not closed.
int runFormScript(QDialog& form, const std::vector<std::string>& lines);

} // namespace ui
