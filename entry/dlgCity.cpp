/*
 * Lets the operator add, edit, delete or choose a settlement while working on datasets of the
 * shared data module. ShowCity binds the controls, and FormShow puts I_POP into insert or edit and
 * lists the region's settlements in population. A button stores its result and closes the window;
 * closeEvent then runs FormClose once, which saves, chooses or cancels. FormClose also gives the
 * list its former region back before it sends the answer to the entry window, so changes to the
 * closing order affect the entry form too.
 */
#include "dlgCity.h"

#include "ui_dlgCity.h"

#include "DBEditors.h"
#include "DBGridEh.h"
#include "DbHelpers.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "Query.h"
#include "Seam.h"
#include "SqlCleared.h"
#include "Table.h"
#include "uDataModule.h"
#include "uQveUtils.h"
#include "uTaskContext.h"
#include "uTransJournal.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

// Null becomes 0, the answer's value for none.
std::int32_t idOr0(const db::Variant& value) { return value.isNull() ? 0 : std::int32_t(value.toInt64()); }

// True while a record is waiting for Post or Cancel; fields may be written only then.
bool editing(const db::TDataSet& ds) { return ds.State() == db::dsInsert || ds.State() == db::dsEdit; }

} // namespace

TfrmNewCity::TfrmNewCity(QWidget* entryForm, HWND entryWindow)
    : QDialog(nullptr), mUi(std::make_unique<Ui::TfrmNewCity>()), mEntryForm(entryForm), mEntryWindow(entryWindow) {
    // A window of its own, owned by the entry form: a child would be disabled with the form.
    mUi->setupUi(this);
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Makes a handler that closes the dialog with the given result; a double click in the grid
    // shares the one of the select button.
    const auto closing = [this](int result) { return [this, result] { runGuarded([this, result] { OnCloseForm(result); }); }; };
    connect(mUi->CitySave, &QPushButton::clicked, this, closing(crSave));
    connect(mUi->btnCancel, &QPushButton::clicked, this, closing(crCancel));
    connect(mUi->CitySelect, &QPushButton::clicked, this, closing(crSelect));
    connect(mUi->CityDelete, &QPushButton::clicked, this, [this] { runGuarded([this] { CityDeleteClick(); }); });
    connect(mUi->SpeedButton1, &QToolButton::clicked, this, [this] { runGuarded([this] { SpeedButton1Click(); }); });
    // textEdited comes from typing only, so loading a record into the edit does not filter the
    // list.
    connect(mUi->CityName, &QLineEdit::textEdited, this, [this] { runGuarded([this] { CityNameChange(); }); });
    mUi->_grCity->ReadOnly = true;
    mUi->_grCity->setSelectionBehavior(QAbstractItemView::SelectRows);
    mUi->_grCity->setColumns({GridColumn("txt_city", "Населённые пункты"), GridColumn("geo_lat_c", "Геометрический центр|Широта"),
                              GridColumn("geo_long_c", "Геометрический центр|Долгота")});
    mUi->_grCity->OnDblClick = closing(crSelect);
    mUi->_Brd->OnChange = [this] { runGuarded([this] { _brdCloseUp(); }); };
    AttachHemisphereMenu(*mUi->EditLat, true);
    AttachHemisphereMenu(*mUi->EditLong, false);
}

TfrmNewCity::~TfrmNewCity() = default;

void TfrmNewCity::ShowCity(const db::Variant& cityId, const db::Variant& region, const std::string& name) {
    if (!DM) return;
    mCityId = cityId;
    mRegion = region;
    mName = name;
    mUi->_grCity->setDataSource(&DM->_population);
    mUi->CityName->setDataSource(&DM->_I_POP);
    mUi->CityName->setDataField("txt_city");
    mUi->EditLat->setDataSource(&DM->_I_POP);
    mUi->EditLat->setDataField("geo_lat_c");
    mUi->EditLong->setDataSource(&DM->_I_POP);
    mUi->EditLong->setDataField("geo_long_c");
    mUi->_Brd->setListSource(&DM->_GEO_BORDER);
    mUi->_Brd->setKeyField("id");
    mUi->_Brd->setListField("_text");
    mUi->_Brd->setDataSource(&DM->_I_POP);
    mUi->_Brd->setDataField("region");
    // The bindings come first, because FormShow reaches _brdCloseUp, which reads the region from
    // _Brd.
    FormShow();
    if (mEntryForm) move(mEntryForm->geometry().center() - rect().center());
    show();
    raise();
}

void TfrmNewCity::FormShow() {
    db::TPSQLQuery& list = DM->population;
    // Kept before openList overwrites the parameter, so that FormClose can restore it.
    mListRegion = list.ParamByName("id").Value();
    mNewCity = mCityId.isNull();
    mClosing = false;
    SetDatasetMode(DM->I_POP, dmOpen);
    if (mNewCity) {
        DM->I_POP.Insert();
        DM->I_POP.FieldByName("region").setValue(mRegion);
        DM->I_POP.FieldByName("txt_city").setAsString(mName);
        if (!mRegion.isNull()) openList(mRegion);
        mUi->CitySave->setEnabled(true);
        mUi->CitySelect->setEnabled(false);
        mUi->CityDelete->setEnabled(false);
    } else {
        // If the id is not found, the table stays out of edit state and saveCity later does
        // nothing.
        if (DM->I_POP.Locate("id", mCityId)) DM->I_POP.Edit();
        _brdCloseUp();
    }
    // Closing by the window frame counts as cancel. With the id cleared here, the answer names a
    // settlement only if saveCity or chooseCity sets one.
    mResult = crCancel;
    mCityId = db::Variant();
}

void TfrmNewCity::openList(const db::Variant& region) {
    db::TPSQLQuery& list = DM->population;
    list.Close();
    list.ParamByName("id").setValue(region);
    list.Open();
}

// Depends on the current state of the list, so it is called after the list is reopened, filtered
// or loses a row.
void TfrmNewCity::UpdateButtons() {
    const bool listed = DM->population.Active() && !DM->population.IsEmpty();
    for (QPushButton* b : {mUi->CitySelect, mUi->CityDelete, mUi->CitySave}) b->setEnabled(listed);
}

// Not while a new settlement is typed: its name is not a search.
void TfrmNewCity::CityNameChange() {
    if (mNewCity) return;
    filterByName(mUi->CityName->text().trimmed().toStdString());
    UpdateButtons();
}

// The filter is switched off while its condition is replaced; an empty name just removes it. The
// name is captured by value because the condition outlives this call. The match is a
// case-sensitive substring: "ново" finds "Иваново", "иван" does not.
void TfrmNewCity::filterByName(const std::string& name) {
    db::TPSQLQuery& list = DM->population;
    list.setFiltered(false);
    list.OnFilterRecord = nullptr;
    if (name.empty()) return;
    list.OnFilterRecord = [name](db::TDataSet& rows, bool& accept) {
        accept = rows.FieldByName("txt_city").AsString().find(name) != std::string::npos;
    };
    list.setFiltered(true);
}

void TfrmNewCity::_brdCloseUp() {
    const db::Variant region = mUi->_Brd->KeyValue();
    // With no region chosen, the list stays as it was.
    if (!region.isNull()) openList(region);
    UpdateButtons();
}

// A settlement that an aerodrome names stays: the aerodrome would point at nothing.
void TfrmNewCity::CityDeleteClick() {
    db::TPSQLQuery& list = DM->population;
    if (!list.Active() || list.IsEmpty()) return;
    const std::string name = list.FieldByName("txt_city").AsTrimmed();
    const std::int32_t id = list.FieldByName("id").AsInteger();
    if (ui::messageBox(this, "Удалить населённый пункт " + name + " ?", ProductTitle.Ru, ui::Icon::Question,
                       ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    db::TPSQLQuery& query = DM->FQuery;
    const SqlCleared cleared(query);
    // One aerodrome is enough to keep the settlement and to name in the message.
    query.setSql("SELECT txt_name FROM ad_hp WHERE city=:id LIMIT 1");
    query.ParamByName("id").setAsInteger(id);
    query.Open();
    if (!query.Eof()) {
        const std::string aerodrome = query.FieldByName("txt_name").AsTrimmed();
        query.Close();
        ui::messageBox(this, "Населённый пункт " + name + " указан у аэродрома " + aerodrome + "\r\nНаселённый пункт не удалён",
                       ProductTitle.Ru, ui::Icon::Error);
        return;
    }
    query.Close();
    query.setSql("DELETE FROM population WHERE id=:id");
    query.ParamByName("id").setAsInteger(id);
    query.ExecSQL();
    // The row was deleted by a separate query, so the list has to be read again to drop it.
    SetDatasetMode(list, dmRefresh);
    UpdateButtons();
}

void TfrmNewCity::SpeedButton1Click() {
    // The pick must finish before PickCentre returns, as it writes into this local. The entry form
    // is hidden only for that time.
    TCityCentre centre{};
    if (mEntryForm) mEntryForm->hide();
    PickCentre(this, &centre);
    if (mEntryForm) mEntryForm->show();
    raise();
    if (!centre.Found) return;
    if (ui::messageBox(this, "Населённый пункт выбран\r\nЗаписать координаты центра ?", ProductTitle.Ru, ui::Icon::Question,
                       ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    db::TPSQLTable& city = DM->I_POP;
    if (!editing(city)) return;
    // The centre comes in radians and is converted before it goes into the record; nothing is
    // stored until the record is posted.
    city.FieldByName("geo_lat_c").setAsFloat(RadiansToDms(centre.Latitude));
    city.FieldByName("geo_long_c").setAsFloat(RadiansToDms(centre.Longitude));
}

void TfrmNewCity::OnCloseForm(int result) {
    // Set before close(), since closeEvent leads to FormClose, which reads it.
    mResult = result;
    close();
}

void TfrmNewCity::closeEvent(QCloseEvent* event) {
    // Lets FormClose run once per showing, even if another close event comes while its message
    // boxes are open. FormShow resets the flag.
    if (!mClosing) {
        mClosing = true;
        runGuarded([this] { FormClose(); });
    }
    event->accept();
}

void TfrmNewCity::FormClose() {
    db::TPSQLTable& city = DM->I_POP;
    // Done before anything is closed, because both branches read the current records of the
    // datasets.
    switch (mResult) {
    case crSave: saveCity(); break;
    case crSelect: chooseCity(); break;
    default:
        if (editing(city)) city.Cancel();
        break;
    }
    city.Close();
    db::TPSQLQuery& list = DM->population;
    filterByName({});
    list.Close();
    // A null or zero former region leaves the parameter at the last region listed here.
    if (idOr0(mListRegion) != 0) list.ParamByName("id").setValue(mListRegion);
    list.Open();
    if (mEntryForm) mEntryForm->raise();
    hide();
    // A cancel with region 7 passed to ShowCity answers {0, 7}. The answer is a member, so its
    // address stays valid after this call, for as long as the dialog lives.
    mAnswer = {idOr0(mCityId), idOr0(mRegion)};
    win::SendMessage(mEntryWindow, WM_INPUTSTATE, 12, reinterpret_cast<LPARAM>(&mAnswer));
}

// Each early return leaves mCityId null, so a refused save answers with settlement 0.
void TfrmNewCity::saveCity() {
    db::TPSQLTable& city = DM->I_POP;
    if (!editing(city)) return;
    const std::string name = city.FieldByName("txt_city").AsTrimmed();
    if (name.empty()) {
        ui::messageBox(this, "Пустое наименование\r\nНаселённый пункт не сохранён", ProductTitle.Ru, ui::Icon::Error);
        city.Cancel();
        return;
    }
    // Asks only when the list holds two or more settlements; a single one raises no question.
    if (DM->population.RecordCount() > 1 &&
        ui::messageBox(this, "Список населённых пунктов\r\nне пуст, и может содержать нужный город.\r\nДополнить " + name + " ?",
                       ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) {
        city.Cancel();
        return;
    }
    city.Post();
    // Read after Post, from the stored record; the region may differ from the one passed in, as
    // _Brd edits it.
    mCityId = city.FieldByName("id").Value();
    mRegion = city.FieldByName("region").Value();
}

// Takes the list's current row and drops the pending record, so names or coordinates typed before
// choosing are not saved. An empty list leaves the id null.
void TfrmNewCity::chooseCity() {
    db::TPSQLQuery& list = DM->population;
    SetDatasetMode(list, dmRefresh);
    if (list.Active() && !list.IsEmpty()) {
        mCityId = list.FieldByName("id").Value();
        mRegion = list.FieldByName("region").Value();
    }
    if (editing(DM->I_POP)) DM->I_POP.Cancel();
}
