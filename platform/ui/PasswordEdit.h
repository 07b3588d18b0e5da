#pragma once
// Password edits that show a mask text while no password has been typed ("********"): the mask is
// selected when the edit is entered, and typing or deleting replaces it as a whole, so that the edit
// never holds the mask with typed characters run on after it.

#include <QString>

class QLineEdit;

namespace ui {

void replaceMaskOnTyping(QLineEdit& edit, const QString& mask);

} // namespace ui
