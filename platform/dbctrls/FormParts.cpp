/*
 * Builds configured child widgets for forms made in code and converts dates between a picker and
 * the datasets. The builders all create their widget through named(), so it belongs to the Qt
 * parent, which deletes it; the returned pointer is for further setup and must not outlive that
 * parent.
 */
#include "FormParts.h"

namespace dbctrls {

QComboBox* comboWith(QWidget* parent, const char* name, const QStringList& items) {
    auto* combo = named<QComboBox>(parent, name);
    combo->addItems(items);
    combo->setCurrentIndex(0);
    return combo;
}

TColumnEh col(const char* field, const char* title) {
    TColumnEh c;
    c.FieldName = field;
    c.Title = title;
    return c;
}

TDBGridEh* grid(QWidget* parent, const char* name, std::vector<TColumnEh> columns) {
    auto* g = named<TDBGridEh>(parent, name);
    g->ReadOnly = true;
    g->setColumns(std::move(columns));
    return g;
}

// Both callbacks are moved on to the box, so whatever they capture must stay alive as long as the
// box can fire them.
TDBLookupComboboxEh* regionLookup(QWidget* parent, const char* name, std::function<void()> onEllipsis,
                                  std::function<void()> onChange) {
    auto* box = named<TDBLookupComboboxEh>(parent, name);
    box->setKeyField("id");
    box->setListField("_text");
    box->Buttons().add(EditButtonStyle::Ellipsis, std::move(onEllipsis));
    box->OnChange = std::move(onChange);
    return box;
}

QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* picker = named<QDateEdit>(parent, name);
    picker->setDisplayFormat("dd.MM.yyyy");
    picker->setCalendarPopup(true);
    return picker;
}

db::TDateTime dateOf(const QDateEdit& picker) {
    const QDate d = picker.date();
    return db::encodeDate(d.year(), d.month(), d.day());
}

// Only the day reaches the picker: the time of day in the value is dropped, and dateOf later
// returns the date alone.
void setDate(QDateEdit& picker, db::TDateTime value) {
    const db::DateParts p = db::decodeDateTime(value);
    picker.setDate(QDate(p.year, p.month, p.day));
}

} // namespace dbctrls
