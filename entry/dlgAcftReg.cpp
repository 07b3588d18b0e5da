/*
 * Lets the user pick a registration from a filtered list and stores it, with a validity period and
 * a remark, as a row of the fleet table. EditFleetAircraft drives it all: it resets the controls,
 * runs the dialog modally, remembers the chosen id and passes it to store. Meanwhile each filter
 * change goes through _brdChange, which runs the registration query again. That query belongs to
 * the shared data module, so the full list is reopened once the dialog closes, whether it was
 * confirmed or cancelled.
 */
#include "dlgAcftReg.h"

#include "ui_dlgAcftReg.h"

#include "DBEditors.h"
#include "DbHelpers.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "Seam.h"
#include "uDataModule.h"

namespace {

const QDate kOpenEnd(2999, 12, 31);
// Used both for the date the filter shows and for the query that lists everything, so the two
// agree when the dialog opens.
const QDate kEarliestRegistration(1900, 1, 1);

db::TDateTime dateOf(const QDate& date) { return db::encodeDate(date.year(), date.month(), date.day()); }

// Drops any time of day and keeps the calendar date; a null value becomes the fallback the caller
// supplies.
QDate qdateOf(const db::Variant& value, const QDate& fallback) {
    if (value.isNull()) return fallback;
    const db::DateParts p = db::decodeDateTime(value.toDateTime());
    return QDate(p.year, p.month, p.day);
}

} // namespace

void ReopenRegistrationList(const std::string& model, const std::string& number, db::TDateTime from) {
    db::TPSQLQuery& list = DM->r_acft_reg;
    // The query is closed first so that Open runs it again with the new parameters.
    list.Close();
    list.ParamByName("model").setAsString(model);
    list.ParamByName("regno").setAsString(number);
    list.ParamByName("DT").setAsDate(from);
    list.Open();
}

void ReopenAllRegistrations() { ReopenRegistrationList("%%", "%%", dateOf(kEarliestRegistration)); }

TfrmAcftReg::TfrmAcftReg(QWidget* parent) : QDialog(parent), mUi(std::make_unique<Ui::TfrmAcftReg>()) {
    mUi->setupUi(this);
    mUi->_regList->ReadOnly = true;
    mUi->_regList->setColumns({GridColumn("model_name", "Тип ВС"), GridColumn("register_nr", "Номер"),
                               GridColumn("_border", "Регион"), GridColumn("register_data", "Дата")});
    mUi->_regList->OnDblClick = [this] { runGuarded([this] { _groControlClick(); }); };
    const auto changed = [this] { runGuarded([this] { _brdChange(); }); };
    connect(mUi->_fltType, &QLineEdit::textChanged, this, changed);
    connect(mUi->_fltNumber, &QLineEdit::textChanged, this, changed);
    for (QDateEdit* date : {mUi->_fltDate, mUi->_dataWef, mUi->_dataTil})
        connect(date, &QDateEdit::dateChanged, this, changed);
    connect(mUi->btnCancel, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
    connect(mUi->btnSave, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
}

TfrmAcftReg::~TfrmAcftReg() = default;

void TfrmAcftReg::bind() {
    // The data source is created on first use, when the data module is known to exist, and kept
    // for later calls of the same dialog.
    if (mRegistrations) return;
    mRegistrations = std::make_unique<db::TDataSource>(&DM->r_acft_reg, "_acft_reg");
    mUi->_regList->setDataSource(mRegistrations.get());
}

// The filter shows what the list holds when the dialog opens: every registration.
void TfrmAcftReg::resetFilter() {
    // Without the blockers each of the three setters would fire _brdChange and run the query
    // again.
    const QSignalBlocker type(mUi->_fltType), number(mUi->_fltNumber), date(mUi->_fltDate);
    mUi->_fltType->clear();
    mUi->_fltNumber->clear();
    mUi->_fltDate->setDate(kEarliestRegistration);
}

// An edit starts from the row's own period and remark; a new row from today to 31.12.2999.
void TfrmAcftReg::showPeriod(bool editing) {
    // The date editors are connected to _brdChange as well. Setting them unblocked would reopen
    // the registration list after EditFleetAircraft has positioned it on the row's own
    // registration.
    const QSignalBlocker wef(mUi->_dataWef), til(mUi->_dataTil);
    const db::TPSQLTable& fleet = DM->acft_org;
    const QDate today = QDate::currentDate();
    mUi->_dataWef->setDate(editing ? qdateOf(fleet.FieldByName("data_wef").Value(), today) : today);
    // A row without an end date is shown as open-ended, just like a new one.
    mUi->_dataTil->setDate(editing ? qdateOf(fleet.FieldByName("data_til").Value(), kOpenEnd) : kOpenEnd);
    mUi->_rmk->setPlainText(editing ? QString::fromStdString(fleet.FieldByName("txt_rmk").AsString()) : QString());
}

int TfrmAcftReg::EditFleetAircraft(bool isNew) {
    if (!DM) return ui::mrCancel;
    bind();
    db::TPSQLTable& fleet = DM->acft_org;
    // A request to edit turns into adding a row when the fleet table is closed or empty.
    const bool editing = !isNew && fleet.Active() && !fleet.IsEmpty();
    resetFilter();
    if (!DM->r_acft_reg.Active()) ReopenAllRegistrations();
    if (editing) {
        setWindowTitle("Изменение параметров ВС");
        // Puts the list on the registration the row already has, so confirming without another
        // choice keeps it.
        DM->r_acft_reg.Locate("id", fleet.FieldByName("acft_reg").Value());
    } else {
        setWindowTitle("Новое воздушное судно");
    }
    showPeriod(editing);
    // An earlier run may have ended with a filter that matched nothing, which leaves the button
    // disabled.
    mUi->btnSave->setEnabled(true);

    const int result = ui::showModal(*this);
    // The id is copied before the list is reopened, because reopening replaces the rows and loses
    // the user's selection. An empty list gives a null value.
    const db::Variant registration =
        DM->r_acft_reg.IsEmpty() ? db::Variant() : DM->r_acft_reg.FieldByName("id").Value();
    ReopenAllRegistrations();
    // Nothing is written without both a confirmation and a registration.
    if (result == ui::mrOk && !registration.isNull()) store(editing, registration);
    return result;
}

void TfrmAcftReg::store(bool editing, const db::Variant& registration) {
    db::TPSQLTable& fleet = DM->acft_org;
    if (editing) fleet.Edit();
    else fleet.Insert();
    // Covers the assignments as well as Post, so a failure in any of them takes the table out of
    // edit or insert state before the exception travels on.
    try {
        fleet.FieldByName("data_wef").setAsDateTime(dateOf(mUi->_dataWef->date()));
        fleet.FieldByName("data_til").setAsDateTime(dateOf(mUi->_dataTil->date()));
        fleet.FieldByName("acft_reg").setValue(registration);
        fleet.FieldByName("txt_rmk").setAsString(mUi->_rmk->toPlainText().toStdString());
        fleet.Post();
    } catch (...) {
        fleet.Cancel();   // nothing half-stored; the caller shows why
        throw;
    }
    // Reached only after a successful Post.
    SetDatasetMode(fleet, dmRefresh, "id");
}

void TfrmAcftReg::_brdChange() {
    // The percent signs make both texts match anywhere: "73" becomes "%73%". An empty field gives
    // "%%", the same pattern ReopenAllRegistrations uses.
    ReopenRegistrationList("%" + mUi->_fltType->text().toStdString() + "%",
                           "%" + mUi->_fltNumber->text().toStdString() + "%", dateOf(mUi->_fltDate->date()));
    // With no matching row there is nothing to choose, so saving is blocked until the filter finds
    // something.
    mUi->btnSave->setEnabled(!DM->r_acft_reg.IsEmpty());
}

void TfrmAcftReg::_groControlClick() { ShowRowHistory(*mUi->_regList); }
