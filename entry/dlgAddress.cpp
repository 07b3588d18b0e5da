/*
 * Runs a modal dialog over the current row of the data module's address table. EditAddress first
 * loads that row into the controls or, when adding, inserts and posts a row holding just its
 * owner; after OK it calls save to write the controls back. Both paths therefore end in an edit of
 * an existing row. _typeChange keeps the OK button in step with the type and text.
 */
#include "dlgAddress.h"

#include "ui_dlgAddress.h"

#include "Seam.h"
#include "Table.h"
#include "uDataModule.h"

TfrmAddress::TfrmAddress(QWidget* parent) : QDialog(parent), mUi(std::make_unique<Ui::TfrmAddress>()) {
    mUi->setupUi(this);
    connect(mUi->_type, &QComboBox::currentIndexChanged, this, &TfrmAddress::_typeChange);
    connect(mUi->_text, &QPlainTextEdit::textChanged, this, &TfrmAddress::_typeChange);
    connect(mUi->btnCancel, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
    connect(mUi->_Save, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
}

TfrmAddress::~TfrmAddress() = default;

void TfrmAddress::fillTypes() {
    if (mTypesFilled) return;
    // Adding the first item to an empty combo box selects it and would fire _typeChange; the
    // blocker holds that back until the selection is cleared below.
    const QSignalBlocker quiet(mUi->_type);
    for (const TDomainRec& type : DM->AddressTypes)
        mUi->_type->addItem(QString::fromStdString(type.txt_name), type.id);
    mUi->_type->setCurrentIndex(-1);
    mTypesFilled = true;
}

void TfrmAddress::showRow() {
    const db::TPSQLTable& address = DM->ADDRESS;
    mUi->_text->setPlainText(QString::fromStdString(address.FieldByName("txt_address").AsString()));
    mUi->_rmk->setPlainText(QString::fromStdString(address.FieldByName("txt_rmk").AsString()));
    const db::TField& type = address.FieldByName("code_type");
    // findData gives -1 for a type id that is not in the list, so such a row shows no type and
    // cannot be saved until one is chosen.
    mUi->_type->setCurrentIndex(type.IsNull() ? -1 : mUi->_type->findData(type.AsInteger()));
}

int TfrmAddress::EditAddress(long long ownerId, int mode) {
    if (!DM) return ui::mrCancel;
    fillTypes();
    db::TPSQLTable& address = DM->ADDRESS;
    if (!address.Active()) address.Open();
    if (mode == amEdit) {
        setWindowTitle("Редактирование адреса(контакта)");
        showRow();
    } else {
        setWindowTitle("Добавление адреса(контакта)");
        address.Insert();
        address.FieldByName("object").setAsInteger(ownerId);
        address.Post();
    }
    // Called directly because the change signals stay silent when the controls already hold the
    // same values.
    _typeChange();

    const int result = ui::showModal(*this);
    if (result != ui::mrOk) {
        if (mode == amAdd) address.Delete();
        return result;
    }
    try {
        save();
    } catch (...) {
        if (mode == amAdd) address.Delete();   // nothing half-written stays behind
        throw;
    }
    return result;
}

// "Сохранить" needs a type and an address text.
void TfrmAddress::_typeChange() {
    mUi->_Save->setEnabled(mUi->_type->currentIndex() >= 0 && !mUi->_text->toPlainText().trimmed().isEmpty());
}

void TfrmAddress::save() {
    db::TPSQLTable& address = DM->ADDRESS;
    const int typeId = mUi->_type->currentIndex() < 0 ? 0 : mUi->_type->currentData().toInt();
    address.Edit();
    try {
        address.FieldByName("txt_address").setAsString(mUi->_text->toPlainText().trimmed().toStdString());
        address.FieldByName("txt_rmk").setAsString(mUi->_rmk->toPlainText().trimmed().toStdString());
        if (typeId > 0) address.FieldByName("code_type").setAsInteger(typeId);
        else address.FieldByName("code_type").Clear();
        address.Post();
    } catch (...) {
        // Leaves edit mode before the error travels on, so that EditAddress can delete an added
        // row.
        address.Cancel();   // the row stays as it was; the caller shows why
        throw;
    }
    address.Refresh();
}
