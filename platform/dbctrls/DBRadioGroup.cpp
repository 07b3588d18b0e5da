/*
 * Shows one field as a set of exclusive radio buttons and writes the field when one is clicked. To
 * show, the field's text is compared with the value of each button, giving one index to check or
 * -1 for none. A click goes the other way: it asks for edit state, marks the change and writes it
 * at once, and a refusal shows the field again. A button's position is also its group id and its
 * index into the stored values, so these must stay in step.
 */
#include "DBRadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace dbctrls {

TDBRadioGroup::TDBRadioGroup(QWidget* parent)
    : QGroupBox(parent), mGroup(new QButtonGroup(this)), mLayout(new QGridLayout(this)) {
    mGroup->setExclusive(true);
    mLink.onShow = [this] { showField(); };
    mLink.onState = [this] { setEnabled(mLink.Active() && mLink.CanModify()); };
    mLink.onWrite = [this] {
        db::TField* f = Field();
        const int index = ItemIndex();
        // With no button checked nothing is written, and the field keeps its value.
        if (f && index >= 0) f->setAsString(valueOf(index));
    };
    // idClicked comes from clicks and not from setChecked, so check() can show a value without
    // starting an edit.
    connect(mGroup, &QButtonGroup::idClicked, this, &TDBRadioGroup::chosen);
    connect(this, &QObject::objectNameChanged, this, [this] {
        for (std::size_t i = 0; i < mButtons.size(); ++i)
            mButtons[i]->setObjectName(objectName() + "_item" + QString::number(i));
    });
}

void TDBRadioGroup::setItems(const std::vector<std::string>& items) {
    for (QRadioButton* b : mButtons) delete b;
    mButtons.clear();
    for (const std::string& text : items) {
        auto* b = new QRadioButton(QString::fromStdString(text), this);
        b->setObjectName(objectName() + "_item" + QString::number(mButtons.size()));
        mGroup->addButton(b, int(mButtons.size()));
        mButtons.push_back(b);
    }
    layOut();
    showField();
}

void TDBRadioGroup::setValues(const std::vector<std::string>& values) {
    mValues = values;
    showField();
}

void TDBRadioGroup::setColumns(int columns) {
    // layOut() divides by the column count, so it must be at least 1.
    mColumns = std::max(1, columns);
    layOut();
}

void TDBRadioGroup::layOut() {
    for (QRadioButton* b : mButtons) mLayout->removeWidget(b);
    // Rounds up: 5 buttons in 2 columns take 3 rows, and button 4 lands in row 1, column 1.
    const int rows = (int(mButtons.size()) + mColumns - 1) / mColumns;
    for (int i = 0; i < int(mButtons.size()); ++i)
        mLayout->addWidget(mButtons[std::size_t(i)], rows ? i % rows : 0, rows ? i / rows : 0);
}

int TDBRadioGroup::ItemIndex() const { return mGroup->checkedId(); }

QRadioButton* TDBRadioGroup::item(int index) const {
    return index >= 0 && index < count() ? mButtons[std::size_t(index)] : nullptr;
}

// The index must lie within the buttons. When there are fewer values than buttons, the remaining
// buttons stand for their own text.
std::string TDBRadioGroup::valueOf(int index) const {
    if (index < int(mValues.size())) return mValues[std::size_t(index)];
    return mButtons[std::size_t(index)]->text().toStdString();
}

void TDBRadioGroup::showField() {
    db::TField* f = Field();
    int index = -1;
    if (f && !f->IsNull()) {
        const std::string value = f->AsTrimmed();
        // The search stops at the first match, so of two buttons with equal values the lower index
        // is checked.
        for (int i = 0; i < count() && index < 0; ++i)
            if (valueOf(i) == value) index = i;
    }
    check(index);
}

void TDBRadioGroup::check(int index) {
    // An exclusive group keeps one button checked; clearing it takes the exclusivity off a moment.
    mGroup->setExclusive(false);
    for (int i = 0; i < count(); ++i) mButtons[std::size_t(i)]->setChecked(i == index);
    mGroup->setExclusive(true);
}

void TDBRadioGroup::chosen(int index) {
    bool editing = false;
    if (!runReported(this, [&] { editing = mLink.edit(); }) || !editing) {
        showField();
        return;
    }
    // edit() can show the field again and check the old button; the clicked one must be checked
    // before onWrite reads ItemIndex().
    check(index);
    mLink.setModified();
    if (!mLink.writeNow(this)) {
        showField();
        return;
    }
    if (OnChange) OnChange();
}

} // namespace dbctrls
