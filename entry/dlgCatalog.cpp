/*
 * Shows one of three catalogue pages in a modal form: aircraft (0), organisations (1) or element
 * categories (2). ShowCatalog binds the controls once, selects the page, opens its datasets and
 * undoes that set-up after the dialog closes, also when it ends in an exception. The datasets,
 * their filters and the query belong to the shared data module, so the open and close halves of a
 * page have to stay in step. Filter controls lead to _OnCatalogFilter, which makes the page's
 * dataset run its record filter again. Row moves arrive as codes in WMInputState, which switches
 * the buttons and editors.
 */
#include "dlgCatalog.h"

#include "ui_dlgCatalog.h"

#include "AcftRegFile.h"
#include "DBGridEh.h"
#include "DBMemo.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "RegionCache.h"
#include "Seam.h"
#include "SqlCleared.h"
#include "dlgAcftReg.h"
#include "dlgAddress.h"
#include "dlgRegion.h"
#include "dlgUnit.h"
#include "uChmView.h"
#include "uDataModule.h"
#include "uSharedForms.h"
#include "uTaskContext.h"
#include "uTransJournal.h"

#include <QPainter>

namespace {

using Nav = dbctrls::TDBNavigator;

// Codes that WMInputState switches on. kCategoryChosen and kElementMoved carry an access letter in
// the low byte of the state; for kAddressMoved it only matters whether the state is zero.
constexpr WPARAM kAddressMoved = 15, kCategoryChosen = 50, kElementMoved = 51;
constexpr const char* kAllTypes = "=ВСЕ=";
constexpr const char* kManufacturerFilter = "NOT (code_type = 553 OR code_type = 554) AND valid <> 'N'";
constexpr const char* kAllOrganisations = "SELECT id,txt_name FROM org_auth WHERE valid<>'N' ORDER BY txt_name ";
// Returns the same columns, id and txt_name, as kAllOrganisations, so ATS_ORG_AUTH can change from
// one text to the other while the lookup bound to it keeps its key and list fields. The test on
// K.txt_code also drops organisations that have no catalogue row for their type, although the join
// is an outer one.
constexpr const char* kAtsOrganisations =
    "SELECT O.id,O.txt_name from org_auth O LEFT OUTER JOIN \"CATALOG\" K on O.CODE_TYPE=K.id  WHERE O.valid<>'N' "
    "AND K.txt_code in ('ATS','ATC') ORDER BY O.txt_name ";
// Ids from 9000 up do not count towards the maximum: with valid ids 1200 and 9005 the result is
// 1201.
constexpr const char* kNextCatalogId = "SELECT MAX(id)+1 FROM \"CATALOG\" WHERE id<9000 AND valid<>'N' ";

bool containsText(const std::string& value, const QString& text) {
    return QString::fromStdString(value).contains(text, Qt::CaseInsensitive);
}

// The low byte alone is the letter, so the states 0x46 and 0x0146 both give 'F'.
char letterOf(LPARAM state) { return static_cast<char>(state & 0xFF); }

// The form's pictures by the slots of CategoryImageIndex and AircraftImageIndex: a disc with the
// letter of its slot (image 4, no access and light aircraft alike, a plain disc).
void fillImages(ui::ImageList& images) {
    static const char* letters[] = {"?", "R", "C", "F", "", "H", "T", "S", "A", "B", "P", "N", "D", "U", "E", "R"};
    // The order of adding fixes the image numbers, so the position of a letter in the table is its
    // slot. Slots 0 to 3 are blue and the rest green, which sets the access marks apart from the
    // aircraft types, with slot 4 used by both.
    for (int i = 0; i < 16; ++i) {
        QImage image(images.Width(), images.Height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(i < 4 ? QColor(0x40, 0x80, 0xC0) : QColor(0x60, 0xA0, 0x60));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(image.rect().adjusted(0, 0, -1, -1));
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, letters[i]);
        // The painter has to let go of the image before it is handed to the list.
        painter.end();
        images.Add(image);
    }
}

} // namespace

// The first character alone decides, and case matters: "R" gives 1, "C" gives 2, "F" gives 3. An
// empty or blank value gives 4, the plain disc, and any other letter gives 0, the question mark.
int CategoryImageIndex(const std::string& access) {
    if (access.empty() || access[0] == ' ') return 4;
    switch (access[0]) {
    case 'R': return 1;
    case 'C': return 2;
    case 'F': return 3;
    default: return 0;
    }
}

// Maps the first letter of an aircraft type code to an image number; an empty code or an unlisted
// letter gives no image, and the cell then stays without a picture.
std::optional<int> AircraftImageIndex(const std::string& typeCode) {
    if (typeCode.empty()) return std::nullopt;
    static const std::string letters = "LHTSGABPNDUER";
    // Runs parallel to the letters above, so both must be changed together. 'G' is at position 4
    // and 'S' at position 3, and both positions hold 7, so the two types share a picture; 'R' at
    // position 12 gives 15.
    static const int images[] = {4, 5, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const std::size_t at = letters.find(typeCode[0]);
    if (at == std::string::npos) return std::nullopt;
    return images[at];
}

TfrmCatalog::TfrmCatalog(QWidget* parent) : TInputStateDialog(parent), mUi(std::make_unique<Ui::TfrmCatalog>()) {
    mUi->setupUi(this);
    FormCreate();
}

TfrmCatalog::~TfrmCatalog() = default;

// The layout's grids, navigators and handlers; the fleet dialog lives as long as the form.
void TfrmCatalog::FormCreate() {
    mFleet = std::make_unique<TfrmAcftReg>(this);
    fillImages(mImages);
    // With the tabs hidden the user cannot change the page, so page() gives the same answer when
    // the datasets are closed as when they were opened.
    mUi->PageControl1->tabBar()->hide();
    const auto col = [](const char* field, const char* title) { return GridColumn(field, title); };
    // The column is bound to the id only to have a field; its cell is painted by
    // _CatalogDrawColumnCell, which finds it as the first column of the grid.
    dbctrls::TColumnEh typeIcon = col("id", "Тип");
    typeIcon.Width = 36;
    mUi->vAcft->setColumns({typeIcon, col("code_icao", "Код ИКАО"), col("model_name", "Название модели")});
    // The column order is relied on elsewhere: the page openers attach pick lists by column
    // number, for example 0 and 2 here for the two units. A column added or moved in one of these
    // grids means changing those numbers too.
    mUi->gridAcn->setColumns({col("uom_acn", "Код ACN"), col("val_weight", "Вес ВС|значение"),
                              col("uom_weight", "Вес ВС|ед."), col("ridig_a", "жёсткое покрытие|A"),
                              col("ridig_b", "жёсткое покрытие|B"), col("ridig_c", "жёсткое покрытие|C"),
                              col("ridig_d", "жёсткое покрытие|D"), col("soft_a", "нежесткие покрытия|A"),
                              col("soft_b", "нежесткие покрытия|B"), col("soft_c", "нежесткие покрытия|C"),
                              col("soft_d", "нежесткие покрытия|D")});
    mUi->gridFlClass->setColumns({col("code_type", "Класс"), col("code_rule", "Код"), col("code_status", "Статус"),
                                  col("code_mil", "Тип"), col("code_origin", "Локализация"),
                                  col("code_purpose", "Рейс")});
    mUi->gridUsage->setColumns({col("_adhp", "Аэродром"), col("usage", "Использование ВПП"),
                                col("val_limit_weight", "Вес|знач."), col("uom_weight", "Вес|еден.")});
    mUi->gridMeteo->setColumns({col("code_aircraft", "Условие"), col("val_height", "Высота"),
                                col("uom_height", "ед."), col("val_mm", "Видимость"), col("uom_mm", "ед.")});
    mUi->gridMeteo->ReadOnly = true;
    mUi->ORGLIST->setColumns({col("txt_name", "Название"), col("code_id", "Код"), col("code_type", "Тип")});
    mUi->ORGLIST->ReadOnly = true;
    mUi->gridUnit->setColumns({col("code_id", "Код"), col("txt_name", "Название")});
    mUi->gridUnit->ReadOnly = true;
    mUi->gridOfficial->setColumns({col("code_id", "8-букв. код "), col("first_name", "Фамилия И.О."),
                                   col("post_name", "Должность")});
    mUi->gridAddr->setColumns({col("code_type", "Тип"), col("txt_address", "Текстуальная часть (адрес)")});
    mUi->gridAddr->ReadOnly = true;
    mUi->gridRestr->setColumns({col("_border", "Регоин запрета "), col("_police", "Полномочный орган"),
                                col("data_wef", "Период запрета|Начало"), col("data_til", "Период запрета|Конец"),
                                col("action", "Запрет"), col("usage", "Использование"), col("txt_rmk", "Ремарка")});
    mUi->gridFleet->setColumns({col("acft_reg", "Регистрационный"), col("data_wef", "Период оренды|начало"),
                                col("data_til", "Период оренды|окончание")});
    mUi->gridFleet->ReadOnly = true;
    dbctrls::TColumnEh accessIcon = col("access", " ");
    accessIcon.Width = 28;
    mUi->gridCategory->setColumns({accessIcon, col("code_lang", "Язык"), col("txt_name", "Краткое название категории")});
    mUi->gridCategory->ReadOnly = true;
    mUi->gridElements->setColumns({col("txt_code", "Код"), col("txt_name", "Краткое название")});
    mUi->gridElements->ReadOnly = true;

    mUi->navAcft->setVisibleButtons({Nav::nbFirst, Nav::nbLast, Nav::nbInsert, Nav::nbDelete, Nav::nbEdit,
                                     Nav::nbPost, Nav::nbCancel, Nav::nbRefresh});
    for (Nav* nav : {mUi->navAcn, mUi->navFlClass, mUi->navUsage, mUi->navOfficial, mUi->navRestr})
        nav->setVisibleButtons({Nav::nbInsert, Nav::nbDelete, Nav::nbPost, Nav::nbCancel, Nav::nbRefresh});
    mUi->navMeteo->setVisibleButtons({Nav::nbFirst, Nav::nbInsert, Nav::nbDelete, Nav::nbPost, Nav::nbCancel,
                                      Nav::nbRefresh});
    for (Nav* nav : {mUi->navOrg, mUi->DBNav6})
        nav->setVisibleButtons({Nav::nbFirst, Nav::nbLast, Nav::nbInsert, Nav::nbDelete, Nav::nbPost, Nav::nbCancel,
                                Nav::nbRefresh});
    mUi->DBNav6->Tag = 6;
    mUi->DBNav6->OnClick = [this](Nav& nav, Nav::Button button) { OnNav6Click(nav, button); };
    // No insert, delete or edit here: the fleet rows are changed with the three SpeedButtons,
    // which go through the fleet dialog.
    mUi->navFleet->setVisibleButtons({Nav::nbFirst, Nav::nbPrior, Nav::nbNext, Nav::nbLast, Nav::nbRefresh});
    // Two navigators work on the same element table so that editing and inserting or deleting can
    // be enabled separately; applyCategoryAccess gives 'C' the first and 'F' both.
    mUi->navElEdit->setVisibleButtons({Nav::nbEdit, Nav::nbPost, Nav::nbCancel, Nav::nbRefresh});
    mUi->navElInsert->setVisibleButtons({Nav::nbInsert, Nav::nbDelete});
    mUi->_el_access->setItems({"полный доступ", "только коррекция", "только чтение"});
    // Keys pair with the items above by position, so the field stores "F", "C" or "R" while the
    // user reads the text.
    mUi->_el_access->setKeyItems({"F", "C", "R"});
    mUi->_el_access->setEnabled(false);

    for (dbctrls::TDBGridEh* grid : {mUi->vAcft, mUi->gridCategory})
        grid->OnDrawColumnCell = [this, grid](QPainter& p, const QRect& cell, const dbctrls::TColumnEh& column, bool) {
            // Compares addresses, not field names, so only the grid's own first column gets a
            // picture.
            if (&column == &grid->Columns().front()) _CatalogDrawColumnCell(*grid, p, cell);
        };
    mUi->ORGLIST->OnTitleClick = [this](dbctrls::TColumnEh& column) { ORGLISTTitleClick(column.FieldName); };
    mUi->ORGLIST->OnDblClick = [this] { ORGLISTDblClick(); };
    mUi->gridUnit->OnDblClick = [this] { runGuarded([this] { OnEditUnit(); }); };

    for (QLineEdit* text : {mUi->_acftFilterText, mUi->_orgFilterText, mUi->_catFilter})
        connect(text, &QLineEdit::textChanged, this, &TfrmCatalog::_OnCatalogFilter);
    for (QComboBox* box : {mUi->_acftFilterBy, mUi->_acftFilterType, mUi->_orgFilterBy, mUi->_orgFilterType})
        connect(box, &QComboBox::activated, this, &TfrmCatalog::_OnCatalogFilter);
    // The region lookup is not a plain combo box with an activated signal, so its change callback
    // is wired to the same filter slot by hand.
    mUi->_sRegOrg->OnChange = [this] { _OnCatalogFilter(); };
    mUi->_sRegOrg->Buttons().add(dbctrls::EditButtonStyle::Ellipsis, [this] { _sRegOrgEditButtons0Click(); });
    mUi->DBLookupComboBox2->Buttons().add(dbctrls::EditButtonStyle::Ellipsis,
                                          [this] { DBLookupComboBox2EditButtons0Click(); });

    // Turns a handler that takes a button number into one without arguments, run under runGuarded.
    // The outer lambda copies the slot and number because it outlives this call; the inner one may
    // take references because it is run on the spot.
    const auto guarded = [this](void (TfrmCatalog::*slot)(int), int button) {
        return [this, slot, button] { runGuarded([&] { (this->*slot)(button); }); };
    };
    connect(mUi->btnAddrAdd, &QToolButton::clicked, this, guarded(&TfrmCatalog::_addAddrClick, 0));
    connect(mUi->btnAddrEdit, &QToolButton::clicked, this, guarded(&TfrmCatalog::_addAddrClick, 1));
    connect(mUi->btnAddrDel, &QToolButton::clicked, this, guarded(&TfrmCatalog::_addAddrClick, 2));
    connect(mUi->SpeedButton1, &QToolButton::clicked, this, guarded(&TfrmCatalog::SpeedButton1Click, 0));
    connect(mUi->SpeedButton2, &QToolButton::clicked, this, guarded(&TfrmCatalog::SpeedButton1Click, 1));
    connect(mUi->SpeedButton3, &QToolButton::clicked, this, guarded(&TfrmCatalog::SpeedButton1Click, 2));
    connect(mUi->_regImport, &QPushButton::clicked, this, [this] { runGuarded([this] { _regImportClick(); }); });
    connect(mUi->_regExport, &QPushButton::clicked, this, [this] { runGuarded([this] { _regExportClick(); }); });
    connect(mUi->Button3, &QPushButton::clicked, this, &TfrmCatalog::Button3Click);
    connect(mUi->btnExit, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
}

// The editors and grids are bound on first use: the data module's datasets exist only once it does.
void TfrmCatalog::bind() {
    // Binding once is enough, as the data sources stay the same between shows; only the datasets
    // are opened and closed.
    if (mBound) return;
    // Connects a list of editors to one data source, pairing each control with the field it edits.
    const auto bindAll = [](db::TDataSource& source, std::initializer_list<std::pair<dbctrls::FieldControl*, const char*>> list) {
        for (const auto& [control, field] : list) {
            control->setDataSource(&source);
            control->setDataField(field);
        }
    };
    bindAll(DM->_I_AIRCRAFT,
            {{mUi->_code_icao, "code_icao"}, {mUi->_model_name, "model_name"}, {mUi->_code_engine, "code_engine"},
             {mUi->_manufacturer, "manufacturer"}, {mUi->_code_type, "code_type"},
             {mUi->_code_cat_acft, "code_cat_acft"}, {mUi->_turbulance, "turbulance"},
             {mUi->_code_type_engine, "code_type_engine"}, {mUi->_code_engine_no, "code_engine_no"},
             {mUi->_code_capability, "code_capability"}, {mUi->_val_pressure, "val_pressure"},
             {mUi->_uom_pressure, "uom_pressure"}, {mUi->_crew_count, "crew_count"},
             {mUi->_val_pass_place, "val_pass_place"}, {mUi->_val_len_m, "val_len_m"},
             {mUi->_val_height_m, "val_height_m"}, {mUi->_val_len_wing, "val_len_wing"},
             {mUi->_val_fuel_weight, "val_fuel_weight"}, {mUi->_val_charge_fuel_hour, "val_charge_fuel_hour"},
             {mUi->_uom_fuel_weight, "uom_fuel_weight"}, {mUi->_val_cruiser_speed, "val_cruiser_speed"},
             {mUi->_val_circle_speed, "val_circle_speed"}, {mUi->_uom_speed, "uom_speed"},
             {mUi->_val_dist_ceiling, "val_dist_ceiling"}, {mUi->_uom_dist_ceiling, "uom_dist_ceiling"},
             {mUi->_val_max_dist, "val_max_dist"}, {mUi->_uom_max_dist, "uom_max_dist"},
             {mUi->_val_len_start, "val_len_start"}, {mUi->_val_len_run, "val_len_run"}, {mUi->_uom_len, "uom_len"},
             {mUi->_txt_rmk, "txt_rmk"}});
    mUi->_manufacturer->setListSource(&DM->_org_auth);
    mUi->_manufacturer->setKeyField("id");
    mUi->_manufacturer->setListField("txt_name");
    bindAll(DM->_acft_meteo, {{mUi->_met_code_aircraft, "code_aircraft"}, {mUi->_met_txt_descr, "txt_descr"},
                              {mUi->_met_val_height, "val_height"}, {mUi->_met_uom_height, "uom_height"},
                              {mUi->_met_val_mm, "val_mm"}, {mUi->_met_uom_mm, "uom_mm"}});
    bindAll(DM->_org_auth, {{mUi->_org_txt_name, "txt_name"}, {mUi->_org_code_id, "code_id"},
                            {mUi->_org_txt_rmk, "txt_rmk"}, {mUi->_org_txt_time, "txt_time"},
                            {mUi->_org_parent, "parrent"}, {mUi->_org_code_type, "code_type"},
                            {mUi->DBLookupComboBox2, "state"}});
    // The parent is picked from ATS_ORG_AUTH, whose SQL openOrganisationPage replaces so that all
    // valid organisations are offered while that page is shown.
    mUi->_org_parent->setListSource(&DM->_ATS_ORG_AUTH);
    mUi->_org_parent->setKeyField("id");
    mUi->_org_parent->setListField("txt_name");
    // Both lookups take their list from the regions, but only DBLookupComboBox2 is also bound to a
    // field, "state". _sRegOrg has no data field: its key is just a value for the organisation
    // filter.
    for (dbctrls::TDBLookupComboboxEh* region : {mUi->DBLookupComboBox2, mUi->_sRegOrg}) {
        region->setListSource(&DM->_GEO_BORDER);
        region->setKeyField("id");
        region->setListField("txt_name");
    }
    bindAll(DM->_acft_restr_org, {{mUi->_restr_border, "border"}, {mUi->_restr_police, "state_org"},
                                  {mUi->_restr_wef, "data_wef"}, {mUi->_restr_til, "data_til"},
                                  {mUi->_restr_action, "action"}, {mUi->_restr_usage, "usage"},
                                  {mUi->_restr_rmk, "txt_rmk"}});
    mUi->_restr_border->setListSource(&DM->_GEO_BORDER);
    mUi->_restr_border->setKeyField("id");
    mUi->_restr_border->setListField("txt_code");
    mUi->_restr_police->setListSource(&DM->_restr_org_auth);
    mUi->_restr_police->setKeyField("id");
    mUi->_restr_police->setListField("txt_name");
    bindAll(DM->_I_CATALOG, {{mUi->_el_txt_code, "txt_code"}, {mUi->_el_txt_name, "txt_name"},
                             {mUi->_el_full_name, "full_name"}, {mUi->_el_access, "access"}});
    const std::pair<dbctrls::TDBGridEh*, db::TDataSource*> grids[] = {
        {mUi->vAcft, &DM->_I_AIRCRAFT},      {mUi->gridAcn, &DM->_aircraft_acn},
        {mUi->gridFlClass, &DM->_fl_class},  {mUi->gridUsage, &DM->_adhp_acft_usage},
        {mUi->gridMeteo, &DM->_acft_meteo},  {mUi->ORGLIST, &DM->_org_auth},
        {mUi->gridUnit, &DM->_unit},         {mUi->gridOfficial, &DM->_officical},
        {mUi->gridAddr, &DM->_ADDRESS},      {mUi->gridRestr, &DM->_acft_restr_org},
        {mUi->gridFleet, &DM->_acft_org},    {mUi->gridCategory, &DM->_catalog_list},
        {mUi->gridElements, &DM->_I_CATALOG}};
    for (const auto& [grid, source] : grids) grid->setDataSource(source);
    const std::pair<Nav*, db::TDataSource*> navs[] = {
        {mUi->navAcft, &DM->_I_AIRCRAFT},   {mUi->navAcn, &DM->_aircraft_acn},   {mUi->navFlClass, &DM->_fl_class},
        {mUi->navUsage, &DM->_adhp_acft_usage}, {mUi->navMeteo, &DM->_acft_meteo}, {mUi->navOrg, &DM->_org_auth},
        {mUi->DBNav6, &DM->_unit},          {mUi->navOfficial, &DM->_officical}, {mUi->navRestr, &DM->_acft_restr_org},
        {mUi->navFleet, &DM->_acft_org},    {mUi->navElEdit, &DM->_I_CATALOG},   {mUi->navElInsert, &DM->_I_CATALOG}};
    for (const auto& [nav, source] : navs) nav->setDataSource(source);
    mBound = true;
}

int TfrmCatalog::page() const { return mUi->PageControl1->currentIndex(); }

// Returns the modal result, or mrCancel at once when there is no data module. The page index must
// be 0, 1 or 2 for datasets to be opened, since SetCatalogDatasets does nothing for other pages.
int TfrmCatalog::ShowCatalog(int pageIndex) {
    if (!DM) return ui::mrCancel;
    bind();
    DM->CatalogNextId = 0;
    // Forgets the values of the last show; openOrganisationPage stores the address master again
    // and a chosen category sets the access.
    mSavedAddressMaster = nullptr;
    mAccess = ' ';
    // The form's own window handle goes to the data module as the window to notify.
    DM->NoticeWindow = handle();
    // Has to come before SetCatalogDatasets, which asks page() what to open.
    mUi->PageControl1->setCurrentIndex(pageIndex);
    mUi->pcOrg->setCurrentIndex(0);
    setWindowTitle(mUi->PageControl1->tabText(pageIndex));
    SetCatalogDatasets(true);
    mUi->_regImport->setVisible(pageIndex == 0);
    mUi->_regExport->setVisible(pageIndex == 0);
    if (FJournal) FJournal->AttachUndoButtons(mUi->btnUndo, mUi->btnRedo);
    DM->res_ORG_AUTH.OnFilterRecord = db::TFilterRecordEvent(DM, &TDM::OrgauthFilterRecord);
    // Runs after the handler is set, because switching the filter off and on makes the dataset go
    // through its records with that handler. The category page does not use the organisation
    // table, so it is left out.
    if (pageIndex < 2) applyOrganisationFilter();

    // Undoes the set-up in a fixed order: the journal lets go of the tables first, then the shared
    // organisation table loses its handler, and then the page's datasets are closed. It is called
    // on both ways out of the dialog, since the data module lives on and must not keep this form's
    // settings.
    const auto closeDown = [this] {
        if (FJournal) FJournal->UnregisterTables();
        DM->res_ORG_AUTH.OnFilterRecord = nullptr;
        SetCatalogDatasets(false);
        DM->res_ORG_AUTH.setSortFieldNames({});
    };
    int result = ui::mrCancel;
    try {
        result = ui::showModal(*this);
    } catch (...) {
        closeDown();
        throw;
    }
    closeDown();
    return result;
}

void TfrmCatalog::SetCatalogDatasets(bool open) {
    // The airfield filter is reset on opening and on closing, so no restriction set elsewhere
    // narrows the airfields here and none is left behind.
    DM->AdHpFilter = TAdHpFilter();
    switch (page()) {
    case 0: openAircraftPage(open); break;
    case 1: openOrganisationPage(open); break;
    case 2: openCategoryPage(open); break;
    default: break;
    }
}

// Loads a code domain through the shared query into a combo box as names with matching ids. With
// keep, the records also stay in the caller's list, which the type filters and the aircraft
// pictures need later; without it they go into a local list and are dropped.
void TfrmCatalog::fillCodeList(dbctrls::TDBComboBoxEh& box, const char* domain, TZevuDomain* keep) {
    TZevuDomain list;
    std::vector<std::string> names, ids;
    DomainToStrings(DM->FQuery, domain, keep ? *keep : list, "", names, ids);
    box.setItems(names);
    box.setKeyItems(ids);
}

void TfrmCatalog::fillColumn(dbctrls::TDBGridEh& grid, int column, const char* domain) {
    TZevuDomain list;
    std::vector<std::string> names, ids;
    DomainToStrings(DM->FQuery, domain, list, "", names, ids);
    setColumnList(grid, column, std::move(names), std::move(ids));
}

// Names and ids must have the same length and order, because a cell's stored id is shown as the
// name at the same position. columnsChanged tells the grid about lists set directly in its column.
void TfrmCatalog::setColumnList(dbctrls::TDBGridEh& grid, int column, std::vector<std::string> names,
                                std::vector<std::string> ids) {
    grid.column(column).PickList = std::move(names);
    grid.column(column).KeyList = std::move(ids);
    grid.columnsChanged();
}

// Reuses a list already loaded, which saves a second query for the same domain. The source box
// must have been filled before, so the copies come after the fillCodeList calls.
void TfrmCatalog::copyCodeList(const dbctrls::TDBComboBoxEh& from, dbctrls::TDBComboBoxEh& to) {
    std::vector<std::string> names;
    for (int i = 0; i < from.count(); ++i) names.push_back(from.itemText(i).toStdString());
    to.setItems(names);
    to.setKeyItems(from.KeyItems());
}

void TfrmCatalog::copyCodeList(const dbctrls::TDBComboBoxEh& from, dbctrls::TDBGridEh& grid, int column) {
    std::vector<std::string> names;
    for (int i = 0; i < from.count(); ++i) names.push_back(from.itemText(i).toStdString());
    setColumnList(grid, column, std::move(names), from.KeyItems());
}

void TfrmCatalog::fillTypeFilter(QWidget& widget, const TZevuDomain& types) {
    // The cast is unchecked, so the caller must pass a QComboBox.
    auto& box = static_cast<QComboBox&>(widget);
    const QSignalBlocker quiet(box);
    box.clear();
    // The first entry means no restriction. It carries 0 as its data and sits at index 0, and the
    // filters read the type only when the index is above 0.
    box.addItem(kAllTypes, 0);
    for (const TDomainRec& type : types) box.addItem(QString::fromStdString(type.txt_name), type.id);
    box.setCurrentIndex(0);
}

void TfrmCatalog::openAircraftPage(bool open) {
    if (!open) {
        // The detail tables are closed before I_AIRCRAFT, the reverse of the opening order, so
        // they do not follow an aircraft table that is already gone.
        for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->I_ACFT_ACN, &DM->fl_class, &DM->acft_meteo,
                                                                     &DM->adhp_acft_usage, &DM->I_AIRCRAFT})
            SetDatasetMode(*ds, dmClose);
        // The handler points to this form, while the dataset belongs to the data module and
        // outlives it; it is taken off here so that a later user of the table does not call into
        // the form.
        DM->I_AIRCRAFT.OnFilterRecord = nullptr;
        DM->I_AIRCRAFT.setFiltered(false);
        SetDatasetMode(DM->res_ORG_AUTH, dmClose);
        // Page 1 and other users of this shared table expect no filter text, so the manufacturer
        // condition is removed again.
        DM->res_ORG_AUTH.setFilter({});
        DM->res_ORG_AUTH.setFiltered(false);
        mAircraftTypes.clear();
        SetDatasetMode(DM->O_ADHP, dmClose);
        return;
    }
    mUi->pcAcft->setCurrentIndex(0);
    // The aircraft types are kept in mAircraftTypes because the type filter is built from them and
    // the drawing code looks up a type's letter in them.
    fillCodeList(*mUi->_code_type, "CODE_TYPE_ACFT", &mAircraftTypes);
    const std::pair<dbctrls::TDBComboBoxEh*, const char*> lists[] = {
        {mUi->_turbulance, "CODE_ACFT_TURBULANCE"}, {mUi->_code_cat_acft, "CODE_CAT_ACFT"},
        {mUi->_code_type_engine, "CODE_TYPE_ACFT_ENGINE"}, {mUi->_code_engine_no, "CODE_ACFT_ENGINE_NO"},
        {mUi->_code_capability, "CODE_TYPE_ACFT_CAP"}, {mUi->_uom_len, "UOM_DIST_HORZ"},
        {mUi->_uom_fuel_weight, "UOM_WEIGHT"}, {mUi->_uom_pressure, "UOM_PRESSURE"},
        {mUi->_uom_dist_ceiling, "UOM_DIST_VER"}, {mUi->_uom_max_dist, "UOM_DIST_HORZ"},
        {mUi->_uom_speed, "UOM_SPEED"}, {mUi->_met_code_aircraft, "CODE_METEO_AIRCRAFT"}};
    for (const auto& [box, domain] : lists) fillCodeList(*box, domain);
    // The ceiling and the weather height use the same vertical units, and the range and the
    // visibility the same horizontal ones, so the loaded lists are copied. Columns 2 and 4 of
    // gridMeteo are uom_height and uom_mm, and column 0 is the condition.
    copyCodeList(*mUi->_uom_dist_ceiling, *mUi->_met_uom_height);
    copyCodeList(*mUi->_uom_dist_ceiling, *mUi->gridMeteo, 2);
    copyCodeList(*mUi->_uom_max_dist, *mUi->_met_uom_mm);
    copyCodeList(*mUi->_uom_max_dist, *mUi->gridMeteo, 4);
    copyCodeList(*mUi->_met_code_aircraft, *mUi->gridMeteo, 0);
    fillColumn(*mUi->gridAcn, 0, "UOM_ACN");
    fillColumn(*mUi->gridAcn, 2, "UOM_WEIGHT");
    const char* classes[] = {"CODE_FLT_TYPE", "CODE_TYPE_FLT_RULE", "CODE_FLT_STATUS", "CODE_MIL", "CODE_ORIGIN",
                             "CODE_PURPOSE"};
    // Entry i of the table belongs to column i of gridFlClass, so the order must follow setColumns
    // in FormCreate: 0 is the class, 3 the code_mil column and 5 the purpose.
    for (int i = 0; i < 6; ++i) fillColumn(*mUi->gridFlClass, i, classes[i]);
    fillColumn(*mUi->gridUsage, 1, "CODE_ADHP_USAGE_ACFT");
    fillColumn(*mUi->gridUsage, 3, "UOM_WEIGHT");

    // The filter is in place before the table is opened, so the manufacturer lookup starts with
    // the narrowed list.
    DM->res_ORG_AUTH.setFilter(kManufacturerFilter);
    DM->res_ORG_AUTH.setFiltered(true);
    SetDatasetMode(DM->res_ORG_AUTH, dmOpen);
    // Set before the table opens, but filtering is switched on only after the page's tables are
    // open.
    DM->I_AIRCRAFT.OnFilterRecord = db::TFilterRecordEvent(this, &TfrmCatalog::aircraftFilterRecord);
    for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->I_AIRCRAFT, &DM->I_ACFT_ACN, &DM->fl_class,
                                                                 &DM->acft_meteo, &DM->adhp_acft_usage, &DM->O_ADHP})
        SetDatasetMode(*ds, dmOpen);
    DM->I_AIRCRAFT.setFiltered(true);
    fillTypeFilter(*mUi->_acftFilterType, mAircraftTypes);
    if (FJournal)
        FJournal->RegisterTables(this, {&DM->adhp_acft_usage, &DM->fl_class, &DM->acft_meteo, &DM->I_ACFT_ACN,
                                        &DM->I_AIRCRAFT, &DM->res_ORG_AUTH});
}

void TfrmCatalog::openOrganisationPage(bool open) {
    db::TPSQLTable& units = DM->res_UNIT;
    if (!open) {
        // Gives the address table back the master it had before this page took it over.
        DM->ADDRESS.setMasterSource(mSavedAddressMaster);
        for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->acft_org, &DM->acft_restr_org, &DM->r_acft_reg,
                                                                     &DM->restr_org_auth, &DM->r_org_auth, &DM->officical,
                                                                     &DM->res_ORG_AUTH, &DM->ADDRESS, &units})
            SetDatasetMode(*ds, dmClose);
        // Drops the link to the organisations, so that the next user of the unit table is not
        // limited to one organisation's units.
        units.setMasterSource(nullptr);
        units.setMasterFields({});
        units.setIndexFieldNames({});
        DM->ATS_ORG_AUTH.Close();
        // Restores the narrower ATS list. The table is left closed with the new text, to be opened
        // by whoever needs it.
        DM->ATS_ORG_AUTH.setSql(kAtsOrganisations);
        mOrganisationTypes.clear();
        SetDatasetMode(DM->O_ADHP, dmClose);
        return;
    }
    fillCodeList(*mUi->_restr_action, "CODE_ACT_RESTRICTION");
    fillCodeList(*mUi->_restr_usage, "CODE_USAGE_LIMITATION");
    copyCodeList(*mUi->_restr_action, *mUi->gridRestr, 4);
    copyCodeList(*mUi->_restr_usage, *mUi->gridRestr, 5);
    fillCodeList(*mUi->_org_code_type, "CODE_TYPE_ORG", &mOrganisationTypes);
    copyCodeList(*mUi->_org_code_type, *mUi->ORGLIST, 2);
    fillTypeFilter(*mUi->_orgFilterType, mOrganisationTypes);
    SetDatasetMode(DM->O_ADHP, dmOpen);
    // Must be read before the master is replaced, since it is the value the close branch puts
    // back.
    mSavedAddressMaster = DM->ADDRESS.MasterSource();
    // Both detail tables are closed before their master is changed and opened again afterwards, so
    // the new link is in force from the first row read.
    DM->ADDRESS.Close();
    DM->ADDRESS.setMasterSource(&DM->_org_auth);
    units.Close();
    units.setMasterSource(&DM->_org_auth);
    // Master field and index field form the pair id = org_auth: with organisation 12 current, the
    // unit table shows the units whose org_auth is 12.
    units.setMasterFields("id");
    units.setIndexFieldNames("org_auth");
    units.Open();
    ReopenAllRegistrations();
    for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->acft_org, &DM->acft_restr_org, &DM->restr_org_auth,
                                                                 &DM->r_org_auth, &DM->res_ORG_AUTH, &DM->officical,
                                                                 &DM->ADDRESS})
        SetDatasetMode(*ds, dmOpen);
    DM->ATS_ORG_AUTH.Close();
    // While organisations are edited, any valid one can be the parent, not just those of the ATS
    // and ATC types.
    DM->ATS_ORG_AUTH.setSql(kAllOrganisations);
    DM->ATS_ORG_AUTH.Open();
    if (FJournal)
        FJournal->RegisterTables(this, {&DM->acft_restr_org, &DM->acft_org, &DM->ADDRESS, &units, &DM->officical,
                                        &DM->res_ORG_AUTH});
}

void TfrmCatalog::openCategoryPage(bool open) {
    if (!open) {
        SetDatasetMode(DM->catalog_list, dmClose);
        SetDatasetMode(DM->I_CATALOG, dmClose);
        DM->catalog_list.OnFilterRecord = nullptr;
        DM->catalog_list.setFiltered(false);
        // Both handlers are members of this form, so they are removed from the shared tables
        // before the form gives them up.
        DM->I_CATALOG.OnFilterRecord = nullptr;
        DM->I_CATALOG.setFiltered(false);
        return;
    }
    fillColumn(*mUi->gridCategory, 1, "CODE_LANG");
    DM->catalog_list.OnFilterRecord = db::TFilterRecordEvent(this, &TfrmCatalog::categoryFilterRecord);
    // No category is chosen yet; the elements of a category appear once kCategoryChosen has stored
    // its code.
    mDomain.clear();
    DM->I_CATALOG.OnFilterRecord = db::TFilterRecordEvent(this, &TfrmCatalog::elementFilterRecord);
    DM->I_CATALOG.setFiltered(true);
    SetDatasetMode(DM->catalog_list, dmOpen);
    SetDatasetMode(DM->I_CATALOG, dmOpen);
    {
        db::TPSQLQuery& query = DM->FQuery;
        // FQuery is shared and also serves the domain loading, so its text is kept and put back
        // after the one-off question for the next id.
        const std::string saved = query.SQL();
        query.setSql(kNextCatalogId);
        query.Open();
        DM->CatalogNextId = query.IsEmpty() ? 0 : static_cast<std::int32_t>(query.Fields(0).AsInteger());
        query.setSql(saved);
    }
    if (FJournal) FJournal->RegisterTables(this, {&DM->I_CATALOG});
    // Applies the first category directly, in the same way as a later move in the list. An empty
    // access field gives a zero character, which applyCategoryAccess treats as no rights.
    if (!DM->catalog_list.IsEmpty())
        WMInputState(kCategoryChosen, DM->catalog_list.FieldByName("access").AsTrimmed().c_str()[0]);
}

// Reacts to row moves reported by code. The state is a flag for addresses and an access letter for
// categories and elements; unknown codes are ignored.
void TfrmCatalog::WMInputState(WPARAM code, LPARAM state) {
    switch (code) {
    case kAddressMoved:
        mUi->btnAddrEdit->setEnabled(state != 0);
        mUi->btnAddrDel->setEnabled(state != 0);
        break;
    case kCategoryChosen:
        mDomain = DM->catalog_list.IsEmpty() ? std::string() : DM->catalog_list.FieldByName("txt_code").AsTrimmed();
        // Only mDomain has changed, which the dataset cannot know; switching the filter off and on
        // makes it test the elements against the new category.
        DM->I_CATALOG.setFiltered(false);
        DM->I_CATALOG.setFiltered(true);
        applyCategoryAccess(letterOf(state));
        break;
    case kElementMoved:
        // Editing needs both rights: the category must allow 'C' or 'F', and the element itself
        // must not be 'R'. A read-only element in a full-access category therefore cannot be
        // edited, while one without a letter follows its category.
        mUi->navElEdit->setEnabled((mAccess == 'C' || mAccess == 'F') && letterOf(state) != 'R');
        break;
    default: break;
    }
}

// F: everything; C: names only; R: nothing.
void TfrmCatalog::applyCategoryAccess(char access) {
    // Kept because kElementMoved combines it with the letter of the current element. With 'C' the
    // two names and the edit navigator are enabled, but the code field and the insert and delete
    // buttons stay off; with any letter other than 'F' or 'C' everything here is off.
    mAccess = access;
    const bool full = access == 'F';
    const bool correct = full || access == 'C';
    mUi->_el_txt_code->setEnabled(full);
    mUi->_el_txt_name->setEnabled(correct);
    mUi->_el_full_name->setEnabled(correct);
    mUi->navElInsert->setEnabled(full);
    mUi->navElEdit->setEnabled(correct);
}

// A row must pass three tests in turn: it is not marked invalid, it contains the text, and it has
// the chosen type. The text is looked for in code_icao when entry 1 is selected and in model_name
// otherwise, ignoring case, so "b73" finds "B738". An empty text or the first type entry skips its
// test.
void TfrmCatalog::aircraftFilterRecord(db::TDataSet& ds, bool& accept) {
    accept = ds.FieldByName("valid").AsTrimmed() != "N";
    const QString text = mUi->_acftFilterText->text().trimmed();
    if (accept && !text.isEmpty())
        accept = containsText(ds.FieldByName(mUi->_acftFilterBy->currentIndex() == 1 ? "code_icao" : "model_name")
                                  .AsTrimmed(), text);
    const int type = mUi->_acftFilterType->currentIndex() > 0 ? mUi->_acftFilterType->currentData().toInt() : 0;
    if (accept && type > 0) accept = ds.FieldByName("code_type").AsInteger() == type;
}

// An empty text lets all categories through; otherwise the name must contain it, in any case.
void TfrmCatalog::categoryFilterRecord(db::TDataSet& ds, bool& accept) {
    const QString text = mUi->_catFilter->text();
    accept = text.isEmpty() || containsText(ds.FieldByName("txt_name").AsTrimmed(), text);
}

// The valid elements of the chosen category.
void TfrmCatalog::elementFilterRecord(db::TDataSet& ds, bool& accept) {
    accept = ds.FieldByName("valid").AsTrimmed() != "N" && ds.FieldByName("domain").AsTrimmed() == mDomain;
}

// One slot for the filter controls of all pages; it refreshes only the page that is shown. The
// record filters read the controls themselves, so a changed text needs no more than the filter
// being switched off and on.
void TfrmCatalog::_OnCatalogFilter() {
    runGuarded([this] {
        switch (page()) {
        case 0:
            DM->I_AIRCRAFT.setFiltered(false);
            DM->I_AIRCRAFT.setFiltered(true);
            break;
        case 1: applyOrganisationFilter(); break;
        case 2:
            DM->catalog_list.setFiltered(false);
            DM->catalog_list.setFiltered(true);
            break;
        default: break;
        }
    });
}

// The organisation filter of the data module from the filter controls (page 1), or none (page 0,
// where the list is that of the manufacturers).
void TfrmCatalog::applyOrganisationFilter() {
    TOrgAuthFilter& f = DM->OrgAuthFilter;
    // Starts from an empty filter, so a criterion the user has cleared does not linger from the
    // last call.
    f = TOrgAuthFilter();
    if (page() == 1) {
        const std::string text = mUi->_orgFilterText->text().trimmed().toStdString();
        (mUi->_orgFilterBy->currentIndex() == 1 ? f.Code : f.Name) = text;
        if (mUi->_orgFilterType->currentIndex() > 0) f.Type = mUi->_orgFilterType->currentData().toInt();
        const db::Variant region = mUi->_sRegOrg->KeyValue();
        // A null key means that no region is chosen, and State then keeps its default.
        if (!region.isNull()) f.State = static_cast<std::int32_t>(region.toInt64());
    }
    DM->res_ORG_AUTH.setFiltered(false);
    DM->res_ORG_AUTH.setFiltered(true);
}

// Button 0 adds an address, 1 edits the current one and 2 deletes it after a question. All three
// need a current organisation; editing and deleting also need an address row. The dialog writes
// the row itself, so its result is not used here.
void TfrmCatalog::_addAddrClick(int button) {
    if (!frmAddr || DM->res_ORG_AUTH.IsEmpty()) return;
    const long long owner = DM->res_ORG_AUTH.FieldByName("id").AsInteger();
    switch (button) {
    case 0: frmAddr->EditAddress(owner, TfrmAddress::amAdd); break;
    case 1:
        if (!DM->ADDRESS.IsEmpty()) frmAddr->EditAddress(owner, TfrmAddress::amEdit);
        break;
    default:
        if (!DM->ADDRESS.IsEmpty() &&
            ui::messageBox(this, "Удалить адрес ?", ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) ==
                ui::Answer::Yes)
            DM->ADDRESS.Delete();
        break;
    }
}

void TfrmCatalog::OnEditUnit() {
    if (frmUnit && !DM->res_ORG_AUTH.IsEmpty()) frmUnit->EditUnit(false);
}

// The navigator's insert opens the unit dialog for a new unit in place of a bare row.
void TfrmCatalog::OnNav6Click(Nav&, int button) {
    if (button != Nav::nbInsert || !frmUnit) return;
    // The navigator has already put the table into insert mode; the bare row is dropped before the
    // unit dialog starts its own.
    DM->res_UNIT.Cancel();
    frmUnit->EditUnit(true);
}

// Button 0 adds a fleet aircraft and 1 edits one, told apart by the flag to the dialog; 2 deletes
// the current row if there is one.
void TfrmCatalog::SpeedButton1Click(int button) {
    if (DM->res_ORG_AUTH.IsEmpty()) return;
    switch (button) {
    case 0: mFleet->EditFleetAircraft(true); break;
    case 1: mFleet->EditFleetAircraft(false); break;
    default:
        if (!DM->acft_org.IsEmpty()) DM->acft_org.Delete();
        break;
    }
}

void TfrmCatalog::DBLookupComboBox2EditButtons0Click() {
    runGuarded([this] {
        db::TPSQLTable& orgs = DM->res_ORG_AUTH;
        if (!frmSelReg || orgs.IsEmpty()) return;
        // Goes in as the current region and comes back as the chosen one. The row is put into edit
        // mode only after OK, so a cancelled choice leaves it untouched.
        db::Variant region = orgs.FieldByName("state").Value();
        if (frmSelReg->SelectRegion(DM->_GEO_BORDER, region, false) != ui::mrOk) return;
        orgs.Edit();
        orgs.FieldByName("state").setValue(region);
        orgs.Post();
    });
}

void TfrmCatalog::_sRegOrgEditButtons0Click() {
    runGuarded([this] {
        if (!frmSelReg) return;
        db::Variant region = mUi->_sRegOrg->KeyValue();
        // The choice is used only after OK and when the region table has rows; otherwise the old
        // filter stays.
        if (frmSelReg->SelectRegion(DM->_GEO_BORDER, region, false) != ui::mrOk || DM->GEO_BORDER.IsEmpty()) return;
        mUi->_sRegOrg->setKeyValue(region);
        _OnCatalogFilter();
        // Puts the region table on the chosen row, after the filter has been applied.
        DM->GEO_BORDER.Locate("id", region);
    });
}

void TfrmCatalog::ORGLISTTitleClick(const std::string& field) {
    runGuarded([&] { DM->res_ORG_AUTH.setSortFieldNames(field); });
}

// A double click takes off the sorting that a title click has set.
void TfrmCatalog::ORGLISTDblClick() {
    runGuarded([] { DM->res_ORG_AUTH.setSortFieldNames({}); });
}

// Reads the current record of the dataset, not a row number, so it relies on the grid standing on
// the row it is painting. Categories take the picture from their access letter; for aircraft the
// stored type id is first turned into its code through mAircraftTypes.
void TfrmCatalog::_CatalogDrawColumnCell(const dbctrls::TDBGridEh& grid, QPainter& painter, const QRect& cell) {
    std::optional<int> image;
    if (&grid == mUi->gridCategory) {
        image = CategoryImageIndex(DM->catalog_list.FieldByName("access").AsTrimmed());
    } else {
        image = AircraftImageIndex(DomainCode(DM->I_AIRCRAFT.FieldByName("code_type").Value(), mAircraftTypes));
    }
    if (image) painter.drawImage(cell.left() + 2, cell.top() + 1, mImages.Draw(*image));
}

void TfrmCatalog::Button3Click() {
    // Help topics are numbered from 100 by page, so the organisation page opens "idn_101".
    if (fCHM) fCHM->ShowTopic("idn_" + std::to_string(page() + 100));
}

void TfrmCatalog::_regExportClick() {
    if (ui::messageBox(this, "Экспортировать базу регистрационных номеров ?", ProductTitle.Ru, ui::Icon::Question,
                       ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    ui::FileDialog dialog{"Экспорт регистрационных ВС", "Текстовый файл (*.txt)", "", ""};
    std::optional<std::string> path = ui::seam().saveFileName(this, dialog);
    if (!path || path->empty()) return;
    // The length test comes first because size() - 4 would wrap round for shorter names. "fleet"
    // becomes "fleet.txt", and "fleet.txt" stays as it is.
    if (path->size() < 4 || path->compare(path->size() - 4, 4, ".txt") != 0) *path += ".txt";
    // The lines are collected before the file is written, and their number is what the message
    // reports.
    const std::vector<std::string> lines = ExportRegistrations(DM->DB);
    WriteRegistrationFile(*path, lines);
    ui::messageBox(this, "Экспортировано записей - " + std::to_string(lines.size()), ProductTitle.Ru,
                   ui::Icon::Information);
}

void TfrmCatalog::_regImportClick() {
    if (ui::messageBox(this, "Импортировать базу регистрационных номеров ?", ProductTitle.Ru, ui::Icon::None,
                       ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    ui::FileDialog dialog{"Импорт регистрационных ВС", "текстовые фалы (*.txt)", "", ""};
    const std::optional<std::string> path = ui::seam().openFileName(this, dialog);
    if (!path || path->empty()) return;
    const TRegImportCounts counts = ImportRegistrations(DM->DB, ReadRegistrationFile(*path));
    // The import writes through the database connection, so an open registration table is
    // refreshed to show the new rows.
    if (DM->r_acft_reg.Active()) DM->r_acft_reg.Refresh();
    ui::messageBox(this,
                   "Импортировано записей - " + std::to_string(counts.Added + counts.Updated) + "\r\nНовых записей - " +
                       std::to_string(counts.Added) + ", обновлено - " + std::to_string(counts.Updated),
                   ProductTitle.Ru, ui::Icon::Information);
}
