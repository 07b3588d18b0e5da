/*
 * Edits the working hours of one object: a header row naming the kind of timetable, and the
 * schedule rows below it. ShowTimetable links the header to the owner, creates one if none exists,
 * opens the schedule and runs the dialog modally. _code_timeChange then enables the schedule only
 * while the header's kind is the one whose code is TIMSH. Its id comes from loadLists, which must
 * therefore run before the first check.
 */
#include "dlgAddTimeSheet.h"

#include "ui_dlgAddTimeSheet.h"

#include "DBGridEh.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "Seam.h"
#include "Table.h"
#include "uDataModule.h"

TfrmTimetable::TfrmTimetable(QWidget* parent) : TInputStateDialog(parent), mUi(std::make_unique<Ui::TfrmTimetable>()) {
    mUi->setupUi(this);
    mUi->_gdTS->setColumns({GridColumn("date_valid_wef", "Период работы|c даты"),
                            GridColumn("date_valid_til", "Период работы|по дату"),
                            GridColumn("code_day", "Дни недели|начало"), GridColumn("code_day_til", "Дни недели|окончание"),
                            GridColumn("time_wef", "Время|с"), GridColumn("time_til", "Время|по")});
    mUi->_gdTS->OnDblClick = [this] { runGuarded([this] { _groControlClick(*mUi->_gdTS); }); };
    // Qt emits activated only for a choice made by the user, so ShowTimetable calls the handler
    // itself to set the initial state.
    connect(mUi->_code_time, &QComboBox::activated, this, [this] { runGuarded([this] { _code_timeChange(); }); });
    connect(mUi->btnExit, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
}

TfrmTimetable::~TfrmTimetable() = default;

QPushButton* TfrmTimetable::UndoButton() const { return mUi->btnUndo; }
QPushButton* TfrmTimetable::RedoButton() const { return mUi->btnRedo; }

void TfrmTimetable::bind() {
    if (mBound) return;
    mUi->_code_time->setDataSource(&DM->_I_TIMETABLE);
    mUi->_code_time->setDataField("code_work_hr");
    mUi->_gdTS->setDataSource(&DM->_I_TIMESHEET);
    mUi->DBNav->setDataSource(&DM->_I_TIMESHEET);
    mBound = true;
}

void TfrmTimetable::loadLists() {
    // mScheduleId doubles as the loaded flag: -1 means the lists have not been read yet. It is
    // assigned last, after mKinds is filled, so a failed load is tried again.
    if (mScheduleId != -1) return;
    std::vector<std::string> names, ids, days, dayIds;
    DomainToStrings(DM->FQuery, "CODE_TYPE_TIMETABLE", mKinds, "", names, ids);
    mUi->_code_time->setItems(names);
    mUi->_code_time->setKeyItems(ids);
    DomainCodesToStrings(DM->FQuery, "CODE_DAY", mDays, "", days, dayIds);
    // Columns 2 and 3 are the first and last weekday, as ordered in the constructor, and share one
    // list of days.
    for (int i : {2, 3}) {
        dbctrls::TColumnEh& day = mUi->_gdTS->column(i);
        day.PickList = days;
        day.KeyList = dayIds;
    }
    mUi->_gdTS->columnsChanged();
    mScheduleId = DomainId("TIMSH", mKinds);
}

int TfrmTimetable::ShowTimetable(db::TDataSource& owner) {
    if (!DM) return ui::mrCancel;
    bind();
    loadLists();
    db::TPSQLTable& header = DM->I_TIMETABLE;
    // Matches the header's object column with the owner's id, so only that owner's timetable is
    // seen.
    header.setIndexFieldNames("object");
    header.setMasterFields("id");
    const CallerMasterScope scope(header, owner, {&DM->I_TIMESHEET, &header});
    header.setFilter("valid <> 'N'");
    header.setFiltered(true);
    header.Open();
    // An owner without a valid header gets one at once, so the kind has a row to be edited in and
    // the schedule has a parent. The row is posted before the dialog appears and stays even if the
    // user changes nothing.
    if (header.IsEmpty()) {
        header.Insert();
        header.Post();
    }
    DM->I_TIMESHEET.Open();
    _code_timeChange();

    const int result = ui::showModal(*this);

    DM->TIMETABLE.setFiltered(false);
    SetDatasetMode(DM->I_TIMESHEET, dmClose);
    SetDatasetMode(header, dmClose);
    return result;
}

// The schedule is edited only for working hours by schedule.
void TfrmTimetable::_code_timeChange() {
    const db::TPSQLTable& header = DM->I_TIMETABLE;
    // A closed or empty header disables the schedule, and the kind is read only once both are
    // ruled out.
    const bool schedule = header.Active() && !header.IsEmpty() &&
                          FieldAsInteger(header.FieldByName("code_work_hr").Value(), 0) == mScheduleId;
    mUi->_gb1->setEnabled(schedule);
    QPalette colours = mUi->_gdTS->palette();
    // The colour comes from the dialog's palette, not the grid's: after one grey phase the grid's
    // own Base is already the button colour and could not bring back the normal one.
    colours.setColor(QPalette::Base, palette().color(schedule ? QPalette::Base : QPalette::Button));
    mUi->_gdTS->setPalette(colours);
}

void TfrmTimetable::_groControlClick(dbctrls::TDBGridEh& grid) { ShowRowHistory(grid); }
