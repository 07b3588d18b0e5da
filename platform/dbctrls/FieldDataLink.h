#pragma once
// The link between one data-aware editor and one field of a data source's dataset, and how the
// editors report a refused value.

#include "DataSet.h"

#include <exception>
#include <functional>
#include <string>

class QWidget;

namespace dbctrls {

class TFieldDataLink : public db::TDataLink {
public:
    const std::string& FieldName() const { return mFieldName; }
    void setFieldName(std::string name);
    db::TField* Field() const;           // null while inactive or when the dataset lacks the field
    bool CanModify() const;              // the field can be written, now or after an automatic Edit
    bool edit();                         // edit state for the control's change; false when refused

    void setModified() { mModified = true; }
    bool isModified() const { return mModified; }
    void reset() { mModified = false; }   // the control shows the field again

    std::function<void()> onShow;        // show the field's value (row moved, value changed, opened)
    std::function<void()> onWrite;       // write the control's value into the field
    std::function<void()> onState;       // the dataset's state changed: read-only look

    // Runs onWrite now when the control holds a change; false when the value was refused.
    bool writeNow(QWidget* control);

protected:
    void activeChanged() override { show(); }
    void dataSetChanged() override { show(); }
    void dataSetScrolled() override { show(); }
    void recordChanged(db::TField* field) override;
    void editingChanged() override;
    void updateData() override;

private:
    void show();

    std::string mFieldName;
    bool mModified = false;
    bool mWriting = false;
};

// Shows what refused an action (a value the field cannot take, a server error) in an error box
// through the seam; the silent abort shows nothing.
void reportError(QWidget* owner, const std::exception& error);
// Runs an action of the operator's and reports what fails; true when it succeeded.
bool runReported(QWidget* owner, const std::function<void()>& action);

} // namespace dbctrls
