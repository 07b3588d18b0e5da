/*
 * Ties one named field to a control through callbacks for showing, state and writing. Dataset
 * notifications lead to show(), which forgets a pending change, while updateData() writes only
 * when one is pending.
 */
#include "FieldDataLink.h"

#include "Seam.h"

#include <QCoreApplication>

namespace dbctrls {

void TFieldDataLink::setFieldName(std::string name) {
    mFieldName = std::move(name);
    mModified = false;
    show();
}

db::TField* TFieldDataLink::Field() const {
    if (!Active() || mFieldName.empty()) return nullptr;
    return DataSet()->FindField(mFieldName);
}

bool TFieldDataLink::CanModify() const {
    db::TField* f = Field();
    if (!f || f->ReadOnly || f->FieldKind() != db::fkData) return false;
    // In edit state the field can be written directly; otherwise the source must allow an
    // automatic edit and the dataset must be modifiable.
    if (Editing()) return true;
    return DataSource()->AutoEdit && DataSet()->CanModify();
}

bool TFieldDataLink::edit() {
    if (!CanModify()) return false;
    return Edit();
}

void TFieldDataLink::show() {
    // Setting the field can notify this link in the middle of onWrite; showing then would
    // overwrite the control being read.
    if (mWriting) return;
    mModified = false;
    if (onShow) onShow();
    if (onState) onState();
}

void TFieldDataLink::recordChanged(db::TField* field) {
    // A null field stands for no particular one, so the control is shown again to be sure.
    if (!field || field == Field()) show();
}

void TFieldDataLink::editingChanged() {
    if (onState) onState();
    if (!Editing()) show();
}

void TFieldDataLink::updateData() {
    if (!mModified || !onWrite) return;
    mWriting = true;
    try {
        onWrite();
    } catch (...) {
        // Left set, the flag would block every later show(). mModified stays true, so the refused
        // change can be written again.
        mWriting = false;
        throw;
    }
    mWriting = false;
    mModified = false;
}

bool TFieldDataLink::writeNow(QWidget* control) {
    if (!mModified) return true;
    return runReported(control, [this] { updateData(); });
}

void reportError(QWidget* owner, const std::exception& error) {
    if (dynamic_cast<const db::EAbort*>(&error)) return;
    ui::messageBox(owner, error.what(), QCoreApplication::applicationName().toStdString(), ui::Icon::Error);
}

bool runReported(QWidget* owner, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        reportError(owner, e);
        return false;
    }
}

} // namespace dbctrls
