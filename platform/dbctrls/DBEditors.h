#pragma once
// The data-aware editors: each shows one field of the current row of its data source's dataset
// and writes what the operator changes back into it, putting the dataset into edit state first
// (when the data source allows automatic editing). They follow the dataset both ways: a scroll,
// a refresh or another control's change shows the new value; a post writes their pending text.

#include "EditButtons.h"
#include "FieldDataLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dbctrls {

// The binding every editor has: a data source and a field name.
class FieldControl {
public:
    db::TDataSource* DataSource() const { return mLink.DataSource(); }
    void setDataSource(db::TDataSource* source) { mLink.setDataSource(source); }
    const std::string& DataField() const { return mLink.FieldName(); }
    void setDataField(std::string name) { mLink.setFieldName(std::move(name)); }
    db::TField* Field() const { return mLink.Field(); }

protected:
    TFieldDataLink mLink;
};

// A line editor; focused, it shows the field's edit text, else its display text.
class TDBEditEh : public QLineEdit, public FieldControl {
public:
    explicit TDBEditEh(QWidget* parent = nullptr);
    EditButtons& Buttons() { return mButtons; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showField();
    void typed(const QString& text);
    void applyEditRules(const db::TField* field);
    EditButtons mButtons{*this};
    QValidator* mNumber = nullptr;
    QValidator* mWholeNumber = nullptr;
};

// A list of texts; the field holds the key of the chosen text (KeyItems), or the text itself
// when there are no keys.
class TDBComboBoxEh : public QComboBox, public FieldControl {
public:
    explicit TDBComboBoxEh(QWidget* parent = nullptr);
    void setItems(const std::vector<std::string>& items);
    void setKeyItems(const std::vector<std::string>& keys);
    const std::vector<std::string>& KeyItems() const { return mKeys; }

private:
    void showField();
    void chosen(int index);
    std::vector<std::string> mKeys;
};

// Picks a row of a list dataset (ListSource) by its KeyField, showing its ListField. Bound to a
// field, the field holds the key; unbound, KeyValue is the choice. OnChange follows every change.
class TDBLookupComboboxEh : public QComboBox, public FieldControl {
public:
    explicit TDBLookupComboboxEh(QWidget* parent = nullptr);
    ~TDBLookupComboboxEh() override;
    db::TDataSource* ListSource() const;
    void setListSource(db::TDataSource* source);
    const std::string& KeyField() const { return mKeyField; }
    void setKeyField(std::string name);
    const std::string& ListField() const { return mListField; }
    void setListField(std::string name);

    EditButtons& Buttons() { return mButtons; }
    void setDropDownVisible(bool visible);   // a box that only its ellipsis button changes hides it

    const db::Variant& KeyValue() const { return mKey; }
    void setKeyValue(const db::Variant& key);   // bound: written into the field
    std::function<void()> OnChange;

private:
    class ListLink;
    void rebuildList();
    void showKey();
    void showField();
    void chosen(int index);
    std::unique_ptr<ListLink> mList;
    EditButtons mButtons{*this};
    std::string mKeyField, mListField;
    std::vector<db::Variant> mKeys;
    db::Variant mKey;
};

// A date (or date and time) editor; a null value shows blank, the Delete key makes it null.
class TDBDateTimeEditEh : public QDateTimeEdit, public FieldControl {
public:
    enum class Kind { Date, DateTime };
    explicit TDBDateTimeEditEh(QWidget* parent = nullptr, Kind kind = Kind::Date);
    db::Variant Value() const;     // null, or the date-time shown
    void setValue(const db::Variant& value);   // as the operator would: edits the field

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void changed();
    Kind mKind;
    bool mShowing = false;
};

// A check box writing ValueChecked or ValueUnchecked (true and false unless set, or ids such as
// those of "Y" and "N"); a text field compares trimmed.
class TDBCheckBoxEh : public QCheckBox, public FieldControl {
public:
    explicit TDBCheckBoxEh(QWidget* parent = nullptr);
    db::Variant ValueChecked = db::Variant(true);
    db::Variant ValueUnchecked = db::Variant(false);

private:
    void showField();
    void clickedByOperator(bool checked);
};

// TDateTime and Qt date-times (no time zone: the values are as the server shows them).
QDateTime toQDateTime(db::TDateTime value);
db::TDateTime fromQDateTime(const QDateTime& value);

} // namespace dbctrls
