#pragma once
// Parts that forms built in code share: a named child with its text, a combo with its items, a
// read-only grid with its columns, a region lookup with its ellipsis button, a date picker, and
// the dates between a picker and the datasets.

#include "DBEditors.h"
#include "DBGridEh.h"
#include "Variant.h"

#include <QComboBox>
#include <QDateEdit>
#include <QStringList>

#include <functional>
#include <vector>

namespace dbctrls {

// A child of `parent` with the object name the host scripts and tests reach it by.
template <typename T>
T* named(QWidget* parent, const char* name, const char* text = nullptr) {
    auto* w = new T(parent);
    w->setObjectName(name);
    if constexpr (requires { w->setText(QString()); })
        if (text) w->setText(QString::fromUtf8(text));
    return w;
}

QComboBox* comboWith(QWidget* parent, const char* name, const QStringList& items);

TColumnEh col(const char* field, const char* title);
dbctrls::TDBGridEh* grid(QWidget* parent, const char* name, std::vector<TColumnEh> columns);

// A box of the regions list (key "id", text "_text"): its ellipsis button opens the picker.
TDBLookupComboboxEh* regionLookup(QWidget* parent, const char* name, std::function<void()> onEllipsis,
                                  std::function<void()> onChange);
// A date box in the program's "dd.MM.yyyy" with a calendar.
QDateEdit* datePicker(QWidget* parent, const char* name);

db::TDateTime dateOf(const QDateEdit& picker);
void setDate(QDateEdit& picker, db::TDateTime value);

} // namespace dbctrls
