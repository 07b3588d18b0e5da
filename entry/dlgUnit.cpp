#include "dlgUnit.h"

#include "ui_dlgUnit.h"

#include "DbHelpers.h"
#include "DomainLoader.h"
#include "EntryControls.h"
#include "Seam.h"
#include "uDataModule.h"

TfrmUnit::TfrmUnit(QWidget* parent) : QDialog(parent), mUi(std::make_unique<Ui::TfrmUnit>()) {
    mUi->setupUi(this);
    for (QLineEdit* editor : {static_cast<QLineEdit*>(mUi->_unitName), static_cast<QLineEdit*>(mUi->_unitLat),
                              static_cast<QLineEdit*>(mUi->_unitLong), static_cast<QLineEdit*>(mUi->_unitTime)})
        connect(editor, &QLineEdit::textChanged, this, [this] {
            if (mFollowing) OnEditUnitChange();
        });
    connect(mUi->btnCancel, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
    connect(mUi->btnSave, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
}

TfrmUnit::~TfrmUnit() = default;

// The editors are bound on first use: the data module's datasets exist only once it does.
void TfrmUnit::bind() {
    if (mBound) return;
    for (auto& [control, field] : {std::pair<dbctrls::FieldControl*, const char*>{mUi->_unitType, "code_type"},
                                   {mUi->_unitClass, "code_class"}, {mUi->_unitName, "txt_name"},
                                   {mUi->_unitAdhp, "adhp"}, {mUi->_unitLat, "geo_lat"},
                                   {mUi->_unitLong, "geo_long"}, {mUi->_unitTime, "txt_time"}}) {
        control->setDataSource(&DM->_unit);
        control->setDataField(field);
    }
    mUi->_unitAdhp->setListSource(&DM->_O_ADHP);
    mUi->_unitAdhp->setKeyField("id");
    mUi->_unitAdhp->setListField("txt_name");
    AttachHemisphereMenu(*mUi->_unitLat, true);
    AttachHemisphereMenu(*mUi->_unitLong, false);
    mBound = true;
}

void TfrmUnit::loadCodeLists() {
    TZevuDomain list;
    std::vector<std::string> names, ids;
    for (dbctrls::TDBComboBoxEh* box : {mUi->_unitType, mUi->_unitClass}) {
        DomainToStrings(DM->FQuery, box == mUi->_unitType ? "CODE_TYPE_UNIT" : "CODE_CLASS_UNIT", list, "", names, ids);
        box->setItems(names);
        box->setKeyItems(ids);
    }
}

int TfrmUnit::EditUnit(bool isNew) {
    if (!DM) return ui::mrCancel;
    bind();
    loadCodeLists();
    // The aerodrome list is the caller's while the caller has it open.
    const bool ownList = !DM->O_ADHP.Active();
    SetDatasetMode(DM->O_ADHP, dmOpen);
    const auto closeList = [ownList] {
        if (ownList) SetDatasetMode(DM->O_ADHP, dmClose);
    };
    db::TPSQLTable& units = DM->res_UNIT;
    if (isNew || units.IsEmpty()) {
        setWindowTitle("Новое подразделение");
        units.Insert();
    } else {
        setWindowTitle("Редактирования подразделения");
        units.Edit();
    }
    int result = ui::mrCancel;
    try {
        mFollowing = true;
        result = ui::showModal(*this);
        mFollowing = false;
        // Left with "Отмена", the row is as it was: a cancel never saves.
        SetDatasetMode(units, result == ui::mrOk ? dmRefresh : dmCancel, "id");
    } catch (...) {
        mFollowing = false;
        closeList();
        throw;   // the row stays in edit state: the operator sees why and may correct it
    }
    closeList();
    return result;
}

// Once enabled, "Сохранить" stays enabled for later uses of the dialog.
void TfrmUnit::OnEditUnitChange() { mUi->btnSave->setEnabled(true); }
