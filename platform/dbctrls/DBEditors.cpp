/*
 * Ties each Qt input widget to one dataset field through callbacks set on its mLink: onShow fills
 * the widget, onState adjusts whether it accepts input, and onWrite stores its content. An
 * operator's change first asks mLink.edit() for edit state, then is marked with setModified() and
 * goes to the field through writeNow(). Asking for edit state can show the old field value again,
 * so handlers must not count on the widget or its cached key staying unchanged across that call.
 * Widget updates made by the code itself are kept from looking like operator input by blocked
 * signals, a flag or signals that only the operator triggers.
 */
#include "DBEditors.h"

#include "EditMask.h"
#include "SqlParams.h"

#include <QKeyEvent>

#include <cmath>

namespace dbctrls {

// Seconds become whole milliseconds by rounding, not truncation, so 29.9999999 left by the
// floating-point day fraction gives 30000 ms, a clean 30 s.
QDateTime toQDateTime(db::TDateTime value) {
    const db::DateParts p = db::decodeDateTime(value);
    const int ms = int(std::lround(p.second * 1000));
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute).addMSecs(ms));
}

// Seconds and milliseconds are joined into one fraction: 30 s and 250 ms become 30.25. Only the
// date and clock time are read, so a time zone on the value has no effect.
db::TDateTime fromQDateTime(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    return db::encodeDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0});
}

// ---- TDBEditEh ----

TDBEditEh::TDBEditEh(QWidget* parent) : QLineEdit(parent) {
    mLink.onShow = [this] { showField(); };
    mLink.onState = [this] { setReadOnly(!mLink.CanModify()); };
    mLink.onWrite = [this] {
        if (db::TField* f = Field()) f->setText(text().toStdString());
    };
    // textEdited comes from the operator's editing and not from setText, so showField cannot lead
    // back into typed.
    connect(this, &QLineEdit::textEdited, this, &TDBEditEh::typed);
    connect(this, &QLineEdit::editingFinished, this, [this] { mLink.writeNow(this); });
}

void TDBEditEh::showField() {
    db::TField* f = Field();
    if (!f) {
        setText({});
        return;
    }
    const bool editing = hasFocus() && mLink.Editing();
    // The rules go before the text because a new mask reshapes what is in the box; the text set
    // next must be laid out under the mask that stays. They apply on focus, before edit state
    // begins, so the very first keystroke is already checked.
    applyEditRules(hasFocus() && mLink.CanModify() ? f : nullptr);
    setText(QString::fromStdString(editing ? f->Text() : f->DisplayText()));
}

// While the operator is in an editor that can change its field, the field's edit mask shapes the
// text, and a number field without text handlers of its own takes only a number; out of it the
// display text is shown without either.
void TDBEditEh::applyEditRules(const db::TField* field) {
    const std::string mask = field ? qtInputMask(field->EditMask) : std::string();
    // Setting a mask again would disturb the text and cursor, so it is touched only when it
    // differs.
    if (inputMask().toStdString() != mask) setInputMask(QString::fromStdString(mask));
    const bool number = field && mask.empty() && !field->OnGetText && !field->OnSetText &&
                        (field->DataType() == db::ftInteger || field->DataType() == db::ftLargeint ||
                         field->DataType() == db::ftFloat);
    if (!number) {
        if (validator()) setValidator(nullptr);
        return;
    }
    // Both validators are made on first need and kept, since setValidator(nullptr) merely detaches
    // one and a later focus can reuse it.
    if (!mNumber) mNumber = numberValidator(true, this);
    if (!mWholeNumber) mWholeNumber = numberValidator(false, this);
    setValidator(field->DataType() == db::ftFloat ? mNumber : mWholeNumber);
}

// Only the first change since the last write or reset needs edit state; later keystrokes return at
// once. Text and cursor are put back after edit() because the field's old value has replaced them
// by then. If edit() fails or declines, the keystroke is undone by showing the field.
void TDBEditEh::typed(const QString& text) {
    if (mLink.isModified()) return;
    const int cursor = cursorPosition();
    bool editing = false;
    runReported(this, [&] { editing = mLink.edit(); });   // shows the field again on the way
    if (!editing) {
        showField();
        return;
    }
    setText(text);
    setCursorPosition(cursor);
    mLink.setModified();
}

void TDBEditEh::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Text still waiting to be written must survive a return of the focus; otherwise the display
    // text gives way to the edit text here.
    if (!mLink.isModified()) showField();
}

void TDBEditEh::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The field is shown again only when writeNow gives true; after a failed write the typed text
    // stays for correction.
    if (mLink.writeNow(this)) showField();
}

void TDBEditEh::keyPressEvent(QKeyEvent* event) {
    // Escape is consumed only while there is pending text to drop; otherwise it takes its usual
    // way through QLineEdit.
    if (event->key() == Qt::Key_Escape && mLink.isModified()) {
        mLink.reset();
        showField();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- TDBComboBoxEh ----

TDBComboBoxEh::TDBComboBoxEh(QWidget* parent) : QComboBox(parent) {
    mLink.onShow = [this] { showField(); };
    // A combo box has no read-only state, so it is disabled as a whole when the link is inactive.
    mLink.onState = [this] { setEnabled(mLink.Active()); };
    mLink.onWrite = [this] {
        db::TField* f = Field();
        if (!f) return;
        // With items Open and Closed and keys O and C, index 1 stores C; without keys it stores
        // Closed. No selection clears the field to null.
        const int i = currentIndex();
        if (i < 0) f->Clear();
        else f->setAsString(i < int(mKeys.size()) ? mKeys[std::size_t(i)] : currentText().toStdString());
    };
    // activated reports the operator's choice alone, so setCurrentIndex in showField does not
    // start an edit.
    connect(this, &QComboBox::activated, this, &TDBComboBoxEh::chosen);
}

void TDBComboBoxEh::setItems(const std::vector<std::string>& items) {
    const QSignalBlocker quiet(this);
    clear();
    for (const auto& item : items) addItem(QString::fromStdString(item));
    // Adding to an empty combo box selects its first item, so the field's real value has to be
    // selected afterwards.
    showField();
}

void TDBComboBoxEh::setKeyItems(const std::vector<std::string>& keys) {
    mKeys = keys;
    showField();
}

void TDBComboBoxEh::showField() {
    const QSignalBlocker quiet(this);
    db::TField* f = Field();
    int index = -1;
    if (f && !f->IsNull()) {
        const db::Variant value = f->Value();
        // The first match wins. Comparing as variants lets key "5" match an integer 5, and
        // comparing trimmed text lets "A" match a padded "A  ". A value found nowhere leaves index
        // -1, an empty box.
        for (int i = 0; i < int(mKeys.size()) && index < 0; ++i)
            if (db::Variant(mKeys[std::size_t(i)]) == value || mKeys[std::size_t(i)] == f->AsTrimmed()) index = i;
        if (mKeys.empty()) index = findText(QString::fromStdString(f->AsTrimmed()));
    }
    setCurrentIndex(index);
}

void TDBComboBoxEh::chosen(int) {
    bool editing = false;
    if (!runReported(this, [&] { editing = mLink.edit(); }) || !editing) {
        showField();
        return;
    }
    const int index = currentIndex();
    showField();            // entering edit state showed the old value; take the choice again
    setCurrentIndex(index);
    mLink.setModified();
    // Unlike the line editor, a failed write does not keep the choice on display; the box goes
    // back to the field's value.
    if (!mLink.writeNow(this)) showField();
}

// ---- TDBLookupComboboxEh ----

class TDBLookupComboboxEh::ListLink : public db::TDataLink {
public:
    explicit ListLink(TDBLookupComboboxEh& box) : mBox(box) {}
protected:
    // Scrolling is not handled here, because the entries cover all rows and do not depend on the
    // list's current one.
    void activeChanged() override { mBox.rebuildList(); }
    void dataSetChanged() override { mBox.rebuildList(); }
    void recordChanged(db::TField*) override { mBox.rebuildList(); }
private:
    TDBLookupComboboxEh& mBox;
};

TDBLookupComboboxEh::TDBLookupComboboxEh(QWidget* parent) : QComboBox(parent), mList(std::make_unique<ListLink>(*this)) {
    mLink.onShow = [this] { showField(); };
    mLink.onState = [this] { if (mLink.DataSource()) setEnabled(mLink.Active()); };   // unbound boxes stay usable
    mLink.onWrite = [this] {
        // The field receives mKey and not the selected index, so mKey must be set before writeNow
        // is called.
        if (db::TField* f = Field()) f->setValue(mKey);
    };
    connect(this, &QComboBox::activated, this, &TDBLookupComboboxEh::chosen);
}

// Defined here, where ListLink is complete, as the unique_ptr needs the full type to delete it.
TDBLookupComboboxEh::~TDBLookupComboboxEh() = default;

db::TDataSource* TDBLookupComboboxEh::ListSource() const { return mList->DataSource(); }
void TDBLookupComboboxEh::setListSource(db::TDataSource* source) { mList->setDataSource(source); }

void TDBLookupComboboxEh::setDropDownVisible(bool visible) {
    setStyleSheet(visible ? QString() : QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
}

void TDBLookupComboboxEh::setKeyField(std::string name) {
    mKeyField = std::move(name);
    rebuildList();
}

void TDBLookupComboboxEh::setListField(std::string name) {
    mListField = std::move(name);
    rebuildList();
}

// Items and mKeys are filled in step, so item i always belongs to mKeys[i]. Until the list is
// active and both field names are found the box stays empty. mKey is left alone, so a choice
// missing from the list shows as blank and reappears once a later rebuild finds it.
void TDBLookupComboboxEh::rebuildList() {
    const QSignalBlocker quiet(this);
    clear();
    mKeys.clear();
    db::TDataSet* ds = mList->DataSet();
    if (ds && ds->Active() && !mKeyField.empty() && !mListField.empty()) {
        db::TField* key = ds->FindField(mKeyField);
        const auto names = db::splitFieldNames(mListField);
        // ListField may name several fields; only the first is displayed.
        db::TField* shown = names.empty() ? nullptr : ds->FindField(names.front());
        if (key && shown) {
            for (int row = 0; row < ds->RecordCount(); ++row) {
                const db::TDataSet::ActiveRecord at(*ds, row);
                mKeys.push_back(key->Value());
                addItem(QString::fromStdString(shown->DisplayText()));
            }
        }
    }
    showKey();
}

void TDBLookupComboboxEh::showKey() {
    const QSignalBlocker quiet(this);
    int index = -1;
    // A null key selects nothing, even if a list row has a null key itself.
    for (int i = 0; i < int(mKeys.size()) && index < 0 && !mKey.isNull(); ++i)
        if (mKeys[std::size_t(i)] == mKey) index = i;
    setCurrentIndex(index);
}

void TDBLookupComboboxEh::showField() {
    // Unbound, mKey is the sole holder of the choice and must not be overwritten from a field that
    // does not exist.
    if (mLink.DataSource()) {
        db::TField* f = Field();
        mKey = f ? f->Value() : db::Variant();
    }
    showKey();
}

void TDBLookupComboboxEh::setKeyValue(const db::Variant& key) {
    if (mLink.DataSource()) {
        bool editing = false;
        // mKey is assigned only after edit(), since showing the field on the way would set it back
        // to the old value. A refusal here leaves mKey as it was; a failed write below reloads it
        // from the field. Neither case reaches OnChange.
        if (!runReported(this, [&] { editing = mLink.edit(); }) || !editing) return;
        mKey = key;
        mLink.setModified();
        if (!mLink.writeNow(this)) {
            showField();
            return;
        }
    } else {
        mKey = key;
    }
    showKey();
    if (OnChange) OnChange();
}

void TDBLookupComboboxEh::chosen(int index) {
    if (index < 0 || index >= int(mKeys.size())) return;
    setKeyValue(mKeys[std::size_t(index)]);
    // When setKeyValue gave up early, the box still displays the clicked row; this returns it to
    // the row of mKey.
    showKey();
}

// ---- TDBDateTimeEditEh ----

namespace {
const QDateTime kBlank(QDate(100, 1, 1), QTime(0, 0));   // stands for null: the minimum, shown as a blank
}

TDBDateTimeEditEh::TDBDateTimeEditEh(QWidget* parent, Kind kind) : QDateTimeEdit(parent), mKind(kind) {
    setMinimumDateTime(kBlank);
    // A single space, because Qt takes an empty special text to mean that there is none and would
    // show the minimum date.
    setSpecialValueText(" ");
    setDisplayFormat(kind == Kind::Date ? "dd.MM.yyyy" : "dd.MM.yyyy HH:mm");
    setCalendarPopup(true);
    mLink.onShow = [this] { showField(); };
    mLink.onState = [this] { setReadOnly(!mLink.CanModify()); };
    mLink.onWrite = [this] {
        if (db::TField* f = Field()) f->setValue(Value());
    };
    // dateTimeChanged also fires for setDateTime calls in this class, which is why showField
    // raises mShowing.
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { changed(); });
    connect(this, &QDateTimeEdit::editingFinished, this, [this] { mLink.writeNow(this); });
}

db::Variant TDBDateTimeEditEh::Value() const {
    if (dateTime() == kBlank) return {};
    QDateTime shown = dateTime();
    // A date-only editor can still carry a time from the field; it is cut so that 01.03.2024 12:30
    // is read as 01.03.2024 00:00.
    if (mKind == Kind::Date) shown.setTime(QTime(0, 0));
    return db::Variant::fromDateTime(fromQDateTime(shown));
}

void TDBDateTimeEditEh::setValue(const db::Variant& value) {
    // The change passes through changed(), which asks for edit state. Setting the value already
    // shown emits no signal and so starts no edit.
    setDateTime(value.isNull() ? kBlank : toQDateTime(value.toDateTime()));
    mLink.writeNow(this);
}

void TDBDateTimeEditEh::showField() {
    mShowing = true;
    db::TField* f = Field();
    setDateTime(f && !f->IsNull() ? toQDateTime(f->AsDateTime()) : kBlank);
    mShowing = false;
}

// The first change by the operator enters edit state and then restores the typed value, which
// showing the field has replaced. Later changes only renew the modified mark, and changes made
// under mShowing are ignored.
void TDBDateTimeEditEh::changed() {
    if (mShowing || mLink.isModified()) {
        if (!mShowing) mLink.setModified();
        return;
    }
    const QDateTime typed = dateTime();
    bool editing = false;
    runReported(this, [&] { editing = mLink.edit(); });
    if (!editing) {
        showField();
        return;
    }
    mShowing = true;
    setDateTime(typed);
    mShowing = false;
    mLink.setModified();
}

void TDBDateTimeEditEh::keyPressEvent(QKeyEvent* event) {
    // Only the plain key sets null, by way of changed(); with a modifier it stays an editing key
    // of the base class.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        setDateTime(kBlank);
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void TDBDateTimeEditEh::focusOutEvent(QFocusEvent* event) {
    QDateTimeEdit::focusOutEvent(event);
    mLink.writeNow(this);
}

// ---- TDBCheckBoxEh ----

TDBCheckBoxEh::TDBCheckBoxEh(QWidget* parent) : QCheckBox(parent) {
    mLink.onShow = [this] { showField(); };
    mLink.onState = [this] { setEnabled(mLink.Active()); };
    mLink.onWrite = [this] {
        // The two values are read at the time of writing, so they may be set after construction.
        if (db::TField* f = Field()) f->setValue(isChecked() ? ValueChecked : ValueUnchecked);
    };
    // clicked is not emitted by setChecked, so showing a field never counts as a click.
    connect(this, &QCheckBox::clicked, this, &TDBCheckBoxEh::clickedByOperator);
}

void TDBCheckBoxEh::showField() {
    const QSignalBlocker quiet(this);
    db::TField* f = Field();
    bool on = false;
    if (f && !f->IsNull()) {
        const bool text = f->DataType() == db::ftString || f->DataType() == db::ftFixedChar;
        // A fixed-width "Y  " matches "Y" once trimmed, while other types compare by value. Null
        // and values equal to neither setting show as unchecked.
        on = text ? f->AsTrimmed() == ValueChecked.toString() : f->Value() == ValueChecked;
    }
    setChecked(on);
}

void TDBCheckBoxEh::clickedByOperator(bool checked) {
    bool editing = false;
    if (!runReported(this, [&] { editing = mLink.edit(); }) || !editing) {
        showField();
        return;
    }
    {
        const QSignalBlocker quiet(this);
        // The click has already toggled the box, but entering edit state may have shown the old
        // value, so the clicked state is set again.
        setChecked(checked);
    }
    mLink.setModified();
    if (!mLink.writeNow(this)) showField();
}

} // namespace dbctrls
