#pragma once
// TDBRadioGroup: a box of radio buttons for one field. Each button stands for a stored value (Values,
// or the button's text when there are none); the field's value checks its button, a null or an
// unlisted value checks none. A click writes the button's value and runs OnChange.

#include "DBEditors.h"

#include <QGroupBox>

#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace dbctrls {

class TDBRadioGroup : public QGroupBox, public FieldControl {
public:
    explicit TDBRadioGroup(QWidget* parent = nullptr);

    void setItems(const std::vector<std::string>& items);
    void setValues(const std::vector<std::string>& values);
    const std::vector<std::string>& Values() const { return mValues; }
    int Columns() const { return mColumns; }
    void setColumns(int columns);   // buttons fill the columns top to bottom, left to right

    int ItemIndex() const;          // -1 when none is checked
    // The button is named <group>_item0, <group>_item1 ...
    QRadioButton* item(int index) const;
    int count() const { return int(mButtons.size()); }
    std::function<void()> OnChange;

private:
    std::string valueOf(int index) const;
    void showField();
    void chosen(int index);
    void check(int index);
    void layOut();

    QButtonGroup* mGroup;
    QGridLayout* mLayout;
    std::vector<QRadioButton*> mButtons;
    std::vector<std::string> mValues;
    int mColumns = 1;
};

} // namespace dbctrls
