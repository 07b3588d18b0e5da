/*
 * Drives the modal dialog that picks an aerodrome, its rows and a target site for output.
 * ShowProcedures and ShowAerodromeObjects open the data module's tables, bind the grids, run the
 * dialog and then put the tables back. Clicks and the select menu change mSelection, from which
 * the check cells, the menu and the output button take their state. Changes of aerodrome and
 * runway direction arrive in WMInputState as codes 8 and 12. SetMap has to supply the map before a
 * site is chosen, because _mapListChange attaches the output objects to that map.
 */
#include "uOutputProc.h"

#include "ui_uOutputProc.h"

#include "Codec.h"
#include "DBGridEh.h"
#include "DbHelpers.h"
#include "FormParts.h"
#include "DomainLoader.h"
#include "GeoidMagVar.h"
#include "GuardedHandler.h"
#include "ImageList.h"
#include "IniFile.h"
#include "Query.h"
#include "Seam.h"
#include "Table.h"
#include "uChmView.h"
#include "uDataModule.h"
#include "uGevWindow.h"
#include "uOwnClassifier.h"
#include "uQveReader.h"
#include "uSharedForms.h"
#include "uTaskContext.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>

#include <array>
#include <filesystem>

namespace {

using dbctrls::col;

// Names of the procedure kinds by mode: the caption's word and the grid title's word.
constexpr std::array<const char*, 5> kKindCaption = {"", "ВЫХОД", "ПОДХОД", "ПОСАДКА", "Ожидание"};
// ShowProcedures joins this word to "Точка " for the third column of the route grid: mode 2 reads
// "Точка подхода", mode 3 "Точка IAF".
constexpr std::array<const char*, 5> kKindTitle = {"", "выхода", "подхода", "IAF", "ожидания"};
// Output kinds of the settings' sites by mode: aerodromes, SID, STAR, approach.
constexpr std::array<int, 4> kSiteKindOfMode = {3, 5, 6, 7};
// Must equal kSiteKindOfMode[0]: DefaultMapIndex takes the kind from that table while
// ShowAerodromeObjects fills the site list with this constant.
constexpr int kAerodromeSites = 3;
// Coordinate kinds of TDM::CoordAccuracy.
constexpr std::size_t kAerodromeAccuracy = 2, kStructureAccuracy = 4;
// Marks the tick column. drawCheckCell and _grROUTECellClick recognise it by this name, and the
// tick itself is worked out from mSelection, not read from the row.
constexpr const char* kSelectedColumn = "_selected";

// The guard to use before reading fields of a current row: a null, closed or empty dataset gives
// false.
bool hasRows(const db::TDataSet* dataSet) { return dataSet && dataSet->Active() && !dataSet->IsEmpty(); }

// Read-only because a click does not edit a cell value; it goes to _grROUTECellClick, which adds
// or removes a selection entry.
dbctrls::TColumnEh checkColumn(const char* title) {
    dbctrls::TColumnEh c = col(kSelectedColumn, title);
    c.Width = 32;
    c.ReadOnly = true;
    return c;
}

// The pictures of an aerodrome's use in the list: civil, state, joint, state with civil flights,
// experimental, heliport (OpsImageIndex gives the index).
std::unique_ptr<ui::ImageList> aerodromeUseImages() {
    auto images = std::make_unique<ui::ImageList>(16, 16);
    const std::array<QColor, 5> colours = {QColor(0, 90, 200), QColor(200, 30, 30), QColor(130, 0, 160),
                                           QColor(220, 120, 0), QColor(0, 140, 60)};
    for (const QColor& colour : colours) {
        QImage image(16, 16, QImage::Format_ARGB32);
        // A QImage created by size has undefined pixels, so it must be filled before painting;
        // transparency also lets the row's own colour show around the mark.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour, 2));
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.drawLine(QPointF(8, 1), QPointF(8, 15));
        images->Add(image);
    }
    return images;
}

}   // namespace

// Compares the object id alone; kind and runway direction do not tell entries apart. The linear
// search also runs once for each check cell drawn.
int SelectionIndex(const TSelectArray& selection, int objectId) {
    for (std::size_t i = 0; i < selection.size(); ++i)
        if (selection[i].objectId == objectId) return int(i);
    return -1;
}

// ---- Creation and destruction -------------------------------------------------------------------

TfrmOutputAdRoute::TfrmOutputAdRoute(QWidget* parent)
    : TInputStateDialog(parent),
      mUi(std::make_unique<Ui::TfrmOutputAdRoute>()),
      mReader(std::make_unique<TQveDbReader>()),
      mRoute(std::make_unique<TAdRouteObject>()),
      mFixes(std::make_unique<TTerminalPointObject>()),
      mSketch(std::make_unique<TAirportStructObject>()),
      mQuery(std::make_unique<db::TPSQLQuery>(nullptr, "FQuery")),
      mAdhpImages(aerodromeUseImages()) {
    // Has to come first, since it creates the widgets that the calls below dereference.
    // defineGrids in turn creates the actions that UpdateSelectMenu enables.
    mUi->setupUi(this);
    // The page follows from the Show method that was called, so the operator gets no tabs to
    // switch it.
    mUi->_PcMode->tabBar()->hide();
    defineGrids();
    connectControls();
    connectAipControls();
    defineChartGrids();
    connectChartControls();
    readSettings();
}

TfrmOutputAdRoute::~TfrmOutputAdRoute() {
    // An exception leaving a destructor would terminate the program, so a failed write of the
    // settings ends in a message instead. The box has no parent because this form is already going
    // away.
    try {
        writeSettings();
    } catch (const win::IniError& e) { ui::messageBox(nullptr, e.what(), ProductTitle.Ru, ui::Icon::Error); }
}

namespace {

// An empty result tells both callers to leave the file alone: there is no task, no file name, or
// no such file. Settings are therefore written just to a file that already exists. The error_code
// overload keeps a failed check from throwing.
std::string settingsFile() {
    if (!CurrentTask || CurrentTask->IniFile().empty()) return {};
    std::error_code error;
    return std::filesystem::exists(CurrentTask->IniFile(), error) ? CurrentTask->IniFile() : std::string();
}

}   // namespace

// Sets the defaults first and then overwrites them from the file, so the form is usable without
// one. The result folder has no default and stays empty in that case.
void TfrmOutputAdRoute::readSettings() {
    const std::string hostFolder = CurrentTask ? CurrentTask->HostFolder() : std::string();
    const std::string defaultTemplates = (std::filesystem::path(hostFolder) / "Data.Qve" / "AIP").string();
    mUi->_authorR->setText(QString::fromUtf8(kDefaultAuthorRu));
    mUi->_authorE->setText(QString::fromUtf8(kDefaultAuthorEn));
    mTemplatePath = defaultTemplates;
    const std::string file = settingsFile();
    if (!file.empty()) {
        const win::IniFile ini(file);
        mUi->_authorR->setText(
            QString::fromStdString(ini.ReadString(kSettingsSection, kAuthorRuKey, kDefaultAuthorRu)));
        mUi->_authorE->setText(
            QString::fromStdString(ini.ReadString(kSettingsSection, kAuthorEnKey, kDefaultAuthorEn)));
        mTemplatePath = ini.ReadString(kSettingsSection, kTemplatePathKey, defaultTemplates);
        mResultPath = ini.ReadString(kSettingsSection, kResultPathKey, "");
    }
    // The chart frames carry the same authors unless the operator types others.
    mUi->_authRusChart->setText(mUi->_authorR->text());
    mUi->_authEngChart->setText(mUi->_authorE->text());
    showFolders();
}

// Saves the full folder paths from the members; the labels hold shortened text and cannot serve as
// the source.
void TfrmOutputAdRoute::writeSettings() const {
    const std::string file = settingsFile();
    if (file.empty()) return;
    win::IniFile ini(file);
    ini.WriteString(kSettingsSection, kAuthorRuKey, mUi->_authorR->text().toStdString());
    ini.WriteString(kSettingsSection, kAuthorEnKey, mUi->_authorE->text().toStdString());
    ini.WriteString(kSettingsSection, kTemplatePathKey, mTemplatePath);
    ini.WriteString(kSettingsSection, kResultPathKey, mResultPath);
}

void TfrmOutputAdRoute::showFolders() {
    // Shortening is for display alone. Code that needs a folder must use mTemplatePath or
    // mResultPath, not the label's text.
    mUi->_tmpPath->setText(QString::fromStdString(ShortMapPath(mTemplatePath, 35)));
    mUi->outPath->setText(QString::fromStdString(ShortMapPath(mResultPath, 35)));
}

void TfrmOutputAdRoute::defineGrids() {
    mUi->vADHP->setColumns({col("", "Тип"), col("code_icao", "Код ИКАО"), col("txt_name", "Название")});
    // Changing a column in place does not go through setColumns, so columnsChanged has to follow
    // for the grid to take the new width.
    mUi->vADHP->column(0).Width = 36;
    mUi->vADHP->columnsChanged();
    mUi->vADHP->OnGetCellParams = [grid = mUi->vADHP](dbctrls::CellParams& cell) { DrawModeRow(*grid, cell); };
    mUi->vADHP->OnDrawColumnCell = [this](QPainter& painter, const QRect& cell, const dbctrls::TColumnEh& c, bool) {
        // The picture column has no field name to test, so it is recognised by its address. This
        // works as long as the grid passes a reference to its own column and not a copy.
        if (&c == &mUi->vADHP->Columns().front() && DM)
            DrawOpsImage(*mUi->vADHP, painter, *mAdhpImages, cell, DM->MilOpsCodes, DM->AdHpTypeCodes, 0);
    };
    mUi->_DIR->setColumns({col("txt_desig", "Курс"), col("val_mag_brg", "МПУ")});
    mUi->_grROUTE->setColumns(
        {checkColumn("Вкл"), col("txt_desig", "Маршрут"), col("trans_point", "Точка выхода")});
    mUi->_grHOLD->setColumns(
        {checkColumn("Вкл"), col("txt_desig", "Маршрут"), col("trans_point", "Базовая точка")});
    mUi->_u_proc->setColumns({col("seqnr", "№"), col("_code_type_dom", "Код"),
                              col("_code_type_view", "Описание манёвра"), col("_point", "Точка")});
    mUi->_grSurface->setColumns(
        {checkColumn("Вкл."), col("obj", "Объект аэродрома"), col("txt_rmk", "Описание")});
    mUi->_grLight->setColumns({checkColumn("Вкл."), col("obj", "Объект аэродрома|Тип"),
                               col("name", "Объект аэродрома|Название"), col("_codetype", "Тип огней"),
                               col("txt_descr", "Описание огней")});
    _SELMENU = new QMenu(this);
    _SELMENU->setObjectName("_SELMENU");
    // The order matters: position plus one is the tag given to OnSelectRouteClick (1 all, 2 none,
    // 3 invert), and UpdateSelectMenu addresses the actions by the same positions.
    const std::array<std::pair<const char*, const char*>, 3> items = {
        {{"_selectAll", "Выбрать все"}, {"_selectNone", "Отменить всё"}, {"_selectInvert", "Инвертировать"}}};
    for (int tag = 1; tag <= 3; ++tag) {
        QAction* item = _SELMENU->addAction(QString::fromUtf8(items[std::size_t(tag - 1)].second));
        item->setObjectName(items[std::size_t(tag - 1)].first);
        item->setEnabled(false);
        connect(item, &QAction::triggered, this, [this, tag] { runGuarded([this, tag] { OnSelectRouteClick(tag); }); });
        mSelectActions[tag - 1] = item;
    }
    // These four grids share the click handler, the tick drawing and one context menu; the lambdas
    // capture the grid to tell them apart.
    for (dbctrls::TDBGridEh* grid : {mUi->_grROUTE, mUi->_grHOLD, mUi->_grSurface, mUi->_grLight}) {
        grid->ReadOnly = true;
        grid->OnGetCellParams = [grid](dbctrls::CellParams& cell) { DrawModeRow(*grid, cell); };
        grid->OnDrawColumnCell = [this, grid](QPainter& painter, const QRect& cell, const dbctrls::TColumnEh& c, bool) {
            drawCheckCell(*grid, painter, cell, c);
        };
        connect(grid, &QTableView::clicked, this, [this, grid](const QModelIndex& index) {
            runGuarded([this, grid, index] { _grROUTECellClick(*grid, index.column()); });
        });
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // For scroll areas such as a table view Qt reports this point in viewport coordinates, so
        // it is mapped from the viewport and not from the grid; otherwise the menu would be
        // shifted by the headers.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint& at) { _SELMENU->popup(grid->viewport()->mapToGlobal(at)); });
    }
    mUi->_u_proc->OnDblClick = [this] { runGuarded([this] { _u_procDblClick(); }); };
}

void TfrmOutputAdRoute::connectControls() {
    // The activated signal comes from the operator's choice, not from setCurrentIndex. Code that
    // sets the index itself must call _mapListChange afterwards, as OpenAerodromeList does.
    connect(mUi->_mapList, &QComboBox::activated, this, [this] { runGuarded([this] { _mapListChange(); }); });
    for (QLineEdit* edit : {mUi->_adhpName, mUi->_adhpCode})
        connect(edit, &QLineEdit::textChanged, this, [this] { runGuarded([this] { _FilterChange(); }); });
    connect(mUi->Button3, &QPushButton::clicked, this, [this] { runGuarded([this] { Button3Click(); }); });
    connect(mUi->_Output, &QPushButton::clicked, this, [this] { runGuarded([this] { _OutputClick(); }); });
    connect(mUi->_exit, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
    connect(mUi->_addobst, &QCheckBox::clicked, this, [this] { _addobstClick(); });
    // The sender is passed on because _AddStructObjectClick enables dependent controls for two of
    // these options, _meteo and _gates.
    for (QCheckBox* option :
         {mUi->_rwyCourses, mUi->_rwyNames, mUi->_allRwy, mUi->_meteo, mUi->_twy, mUi->_apron, mUi->_gates,
          mUi->_gateTable, mUi->_ilsmls, mUi->_navaids, mUi->_taxiRoutes, mUi->_lgAero})
        connect(option, &QCheckBox::clicked, this, [this, option] { _AddStructObjectClick(option); });
    connect(mUi->_expArinc, &QPushButton::clicked, this, [this] { runGuarded([this] { _expArincClick(); }); });
    for (QCheckBox* part : {mUi->_aILS, mUi->_aMLS, mUi->_aMSA})
        connect(part, &QCheckBox::clicked, this, [this] { OnArincDataClick(); });
}

// The grids work on the data module's datasets, bound on the first showing.
void TfrmOutputAdRoute::bindSources() {
    // Without a data module mBound stays false, so a later showing tries again.
    if (mBound || !DM) return;
    mUi->vADHP->setDataSource(&DM->_I_ADHP);
    mUi->_DIR->setDataSource(&DM->_rwyproc);
    // ShowProcedures swaps the dataset behind this source, so a single binding serves SID, STAR
    // and approach alike.
    mUi->_grROUTE->setDataSource(&DM->_ADPROC);
    mUi->_grHOLD->setDataSource(&DM->_outhold);
    mUi->_u_proc->setDataSource(&DM->_PROC_LEQ);
    mUi->_grSurface->setDataSource(&DM->_out_surface_brd);
    mUi->_grLight->setDataSource(&DM->_lgsys_borders);
    mBound = true;
}

// ---- The map ---------------------------------------------------------------------------------------

void TfrmOutputAdRoute::SetMap(HMAP map) {
    // Cleared before the search so that a map with no classifier of our own leaves the name empty
    // rather than keeping the one from the previous map.
    mClassifierFile.clear();
    mMap = map;
    if (DM) mReader->WorkDate = DM->WorkDate;
    mUi->_mapList->clear();
    // Site numbers run from 0 to the count inclusive: a count of 2 visits 0, 1 and 2. For a null
    // map the -1 makes the loop body never run.
    const long sites = map ? mapGetSiteCount(map) : -1;
    for (long number = 0; number <= sites; ++number) {
        HRSC classifier = mapGetRscIdent(map, mapGetSiteIdent(map, number));
        if (!IsOwnClassifier(classifier)) continue;
        std::array<char, 260> name{};
        mapGetRscFileName(classifier, name.data(), long(name.size()));
        // The map library fills the buffer in code page 1251, hence the conversion. The first
        // matching classifier wins and ends the search.
        mClassifierFile = dbcore::trimmed(win::fromCp1251(name.data()));
        break;
    }
    if (DM) mQuery->setDatabase(&DM->DB);
}

bool TfrmOutputAdRoute::siteChosen() const { return mUi->_mapList->currentIndex() >= 0; }

void TfrmOutputAdRoute::_mapListChange() {
    // Done before the early returns, so the button is also brought up to date when no site is
    // chosen.
    UpdateOutputButton();
    if (!siteChosen()) return;
    // The item's data is the site number plus one, so 1 means site 0. An item without data
    // converts to 0, gives -1 here, and the output objects keep their former site.
    const int number = mUi->_mapList->currentData().toInt() - 1;
    if (number < 0) return;
    HSITE site = mapGetSiteIdent(mMap, number);
    // The route, fix and sketch objects are attached together so that they draw on the same site;
    // _u_procDblClick later searches the site held by mRoute.
    for (TBaseObject* output : std::initializer_list<TBaseObject*>{mRoute.get(), mFixes.get(), mSketch.get()})
        output->AttachMap(mMap, site, handle());
}

int TfrmOutputAdRoute::DefaultMapIndex() const {
    // mMode must be set before this call, since it selects the kind of site; a mode beyond the
    // table gives -1.
    if (!DM || mMode >= kSiteKindOfMode.size()) return -1;
    // The stored value is the site number plus one. Stored 0 gives -1 and stored 1 gives 0, both
    // returned as they are; stored 4 means site 3, whose name is then looked up in the list, with
    // -1 when it is not there.
    const int number = DM->OutputSites[std::size_t(kSiteKindOfMode[mMode])] - 1;
    if (number <= 0) return number;
    std::array<char, 256> name{};
    mapGetSiteName(mMap, mapGetSiteIdent(mMap, number), name.data(), long(name.size()));
    return mUi->_mapList->findText(QString::fromStdString(win::fromCp1251(name.data())).trimmed());
}

void TfrmOutputAdRoute::redrawMap() const {
    if (CurrentTask && CurrentTask->Window()) CurrentTask->Window()->UpdateWindow();
}

int TfrmOutputAdRoute::runWithSites(int kind) {
    if (CurrentTask) CurrentTask->FillSiteCombo(*mUi->_mapList, kind, 1);
    // Filling the list from code does not count as the operator's choice, so the chosen site is
    // attached and the output button set by hand before the form appears. OnArincDataClick does
    // the same for the ARINC button.
    _mapListChange();
    OnArincDataClick();
    const int result = ui::showModal(*this);
    if (CurrentTask) CurrentTask->FillSiteCombo(*mUi->_mapList, kind, 0);
    return result;
}

// ---- Showing the pages -----------------------------------------------------------------------------

int TfrmOutputAdRoute::Page() const { return mUi->_PcMode->currentIndex(); }

void TfrmOutputAdRoute::prepareShow(bool procedures, bool arincChecks) {
    mUi->_AddPoint->setVisible(procedures);
    mUi->_expArinc->setVisible(procedures || arincChecks);
    mUi->_gbArincRte->setVisible(procedures);
    mUi->_gbArincAd->setVisible(arincChecks);
    if (!DM) return;
    // Detaches whatever procedure table the source still holds; ShowProcedures attaches the table
    // of its mode later, once the lists are prepared.
    DM->_ADPROC.setDataSet(nullptr);
    // Gives the data module this form's window; the Show methods take it back by setting null
    // after the dialog closes.
    DM->InputWindow = handle();
    mAerodrome = TAdHpRec{};
}

bool TfrmOutputAdRoute::refuseWithoutConnection() {
    // A null data module counts as no connection, so once this returns false the caller may
    // dereference DM. True means the showing is given up.
    if (DM && DM->Connected()) return false;
    ui::messageBox(this, "Ошибка инициализации БД", ProductTitle.Ru, ui::Icon::Error, ui::Buttons::YesNo);
    return true;
}

// Null for modes other than 1 to 3. ShowProcedures dereferences the result without a test because
// it has already refused such modes.
db::TPSQLTable* TfrmOutputAdRoute::procedureTable() const {
    switch (mMode) {
    case 1: return &DM->I_SID;
    case 2: return &DM->I_STAR;
    case 3: return &DM->I_IAP;
    default: return nullptr;
    }
}

int TfrmOutputAdRoute::ShowProcedures(int mode) {
    if (mode < 1 || mode > 3) return 0;
    prepareShow(true, false);
    // Set ahead of DefaultMapIndex, procedureTable and the captions, which all depend on it.
    mMode = std::uint8_t(mode);
    mUi->_PcMode->setCurrentIndex(0);
    const int siteIndex = DefaultMapIndex();
    if (refuseWithoutConnection()) return 0;
    bindSources();
    DM->HOLD_STAR.Close();
    DM->SetCoordPrecision(DM->CoordAccuracy[kAerodromeAccuracy]);
    OpenAerodromeList(siteIndex, true);
    // mQuery needs its database before LoadDomain can use it. The two code lists loaded here feed
    // the picture column of the aerodrome grid.
    mQuery->setDatabase(&DM->DB);
    LoadDomain(*mQuery, "CODE_TYPE_MIL_OPS", DM->MilOpsCodes, true);
    LoadDomain(*mQuery, "CODE_TYPE_AD_HP", DM->AdHpTypeCodes, true);
    DM->AD_POINT.Open();
    DM->rte_pnt.Open();
    db::TPSQLTable* procedures = procedureTable();
    // Has to follow OpenAerodromeList, which resets it to null. The select menu acts on this set,
    // so it works on the procedures even when opened over the holdings grid.
    mSelectionSet = procedures;
    procedures->setReadOnly(true);
    // Holdings are shown for STAR and approach; for SID the group is hidden and I_HOLD is neither
    // opened here nor closed below.
    const bool holdings = mode != 1;
    mUi->_gbHold->setVisible(holdings);
    if (holdings) {
        DM->I_HOLD.Open();
        DM->I_HOLD.setFiltered(true);
    }
    DM->rwyproc.Open();
    DM->_ADPROC.setDataSet(procedures);
    procedures->Open();
    procedures->setFiltered(true);
    procedures->First();
    DM->PROC_LEQ.Open();
    mUi->_grROUTE->column(2).Title = std::string("Точка ") + kKindTitle[std::size_t(mode)];
    mUi->_grROUTE->columnsChanged();
    UpdateSelectMenu();

    const int result = runWithSites(kSiteKindOfMode[std::size_t(mode)]);

    for (db::TDataSet* ds :
         std::initializer_list<db::TDataSet*>{&DM->AD_POINT, &DM->rte_pnt, &DM->RTESEG_SIGN_PNT, &DM->PROC_LEQ})
        ds->Close();
    // The tables belong to the data module and outlive this dialog, so the filter, the read-only
    // flag and the open state set above are undone here.
    procedures->setFiltered(false);
    procedures->Close();
    procedures->setReadOnly(false);
    DM->_ADPROC.setDataSet(nullptr);
    if (holdings) {
        DM->I_HOLD.setFiltered(false);
        DM->I_HOLD.Close();
    }
    DM->rwyproc.Close();
    OpenAerodromeList(-1, false);
    DM->InputWindow = nullptr;
    return result;
}

int TfrmOutputAdRoute::ShowAerodromeObjects(int kind) {
    if (kind < 0 || kind > 1) return 0;
    prepareShow(false, kind == 0);
    // Mode 0 makes DefaultMapIndex look for the aerodrome site and not for one of the procedure
    // sites.
    mMode = 0;
    if (refuseWithoutConnection()) return 0;
    bindSources();
    DM->SetCoordPrecision(DM->CoordAccuracy[kStructureAccuracy]);
    // The page must be set before code 8 is sent below, because WMInputState selects all rows
    // depending on Page().
    mUi->_PcMode->setCurrentIndex(1 + kind);
    OpenAerodromeList(DefaultMapIndex(), true);
    db::TPSQLQuery& objects = kind == 0 ? DM->out_surface_brd : DM->lgsys_borders;
    objects.Open();
    // Assigned after OpenAerodromeList, which clears it, and before the message, whose handling
    // walks this set to tick its rows.
    mSelectionSet = &objects;
    DM->I_ADHP.First();
    // SendMessage returns after the message has been handled, so the selection is filled before
    // runWithSites shows the form.
    win::SendMessage(handle(), WM_INPUTSTATE, 8, 0);   // the rows of the first aerodrome are all selected

    const int result = runWithSites(kAerodromeSites);

    objects.Close();
    OpenAerodromeList(-1, false);
    DM->InputWindow = nullptr;
    return result;
}

// Opening closes the table first so that the read-only flag is changed while it is closed. Closing
// puts back the flag and the filter and drops the selection. Either way mSelectionSet becomes
// null, so callers assign it afterwards.
void TfrmOutputAdRoute::OpenAerodromeList(int siteIndex, bool open) {
    mSelectionSet = nullptr;
    db::TPSQLTable& aerodromes = DM->I_ADHP;
    if (!open) {
        aerodromes.Close();
        aerodromes.setReadOnly(false);
        aerodromes.setFiltered(false);
        mSelection.clear();
        return;
    }
    mReader->SetDatabase(&DM->DB);
    aerodromes.Close();
    aerodromes.setReadOnly(true);
    aerodromes.Open();
    aerodromes.First();
    // With -2 the list is opened without applying the filter or touching the chosen site.
    // DefaultMapIndex yields this value for a stored -1.
    if (siteIndex == -2) return;
    _FilterChange();
    mUi->_mapList->setCurrentIndex(siteIndex);
    _mapListChange();
}

void TfrmOutputAdRoute::_FilterChange() {
    if (DM)
        DM->FilterAerodromes(mUi->_adhpName->text().toUpper().toStdString(),
                             mUi->_adhpCode->text().toUpper().toStdString());
}

// ---- Notices --------------------------------------------------------------------------------------

std::string TfrmOutputAdRoute::aerodromeName() const {
    // Empty when the table is closed or the filter leaves no rows, which callers may meet at any
    // time while the operator types.
    return DM && DM->I_ADHP.Active() && !DM->I_ADHP.IsEmpty() ? DM->I_ADHP.FieldByName("txt_name").AsTrimmed()
                                                              : std::string();
}

void TfrmOutputAdRoute::captionForAerodrome() {
    const std::string name = aerodromeName() + " ";
    switch (Page()) {
    case 0: setWindowTitle(QString::fromStdString("Вывод схемы " + name + kKindCaption[mMode])); break;
    case 1: setWindowTitle(QString::fromStdString("Вывод инфраструктуры " + name)); break;
    case 2: setWindowTitle(QString::fromStdString("Вывод светотехники " + name)); break;
    case 3:
        // The title names the aerodrome on the third AIP tab; on the others it is left as it was.
        if (mUi->_PageAIP->currentIndex() == 2)
            setWindowTitle(QString::fromStdString("Формирование листов АИП аэродрома " + name));
        break;
    case 4: setWindowTitle(QString::fromStdString("Создание зарамочного для аэродрома " + name)); break;
    default: break;
    }
}

// Code 8 reports another aerodrome row and starts the selection afresh. Code 12 reports another
// runway direction and keeps the selection, so procedures of several directions can be gathered in
// one run.
void TfrmOutputAdRoute::WMInputState(WPARAM code, LPARAM) {
    if (!DM) return;
    if (code == 8) {
        mSelection.clear();
        UpdateSelectMenu();
        // Reset before reading, so that an empty list or a lost connection leaves a blank record
        // and not the data of the previous aerodrome.
        mAerodrome = TAdHpRec{};
        if (DM->Connected() && DM->I_ADHP.Active() && mReader->IsConnected()) {
            if (!DM->I_ADHP.IsEmpty())
                mReader->ReadAerodrome(int(DM->I_ADHP.FieldByName("id").AsInteger()), mAerodrome);
            captionForAerodrome();
            // Infrastructure and lighting start with every row ticked; procedures on page 0 start
            // with none.
            if (Page() == 1 || Page() == 2) selectAllRows();
        }
        UpdateOutputButton();
    } else if (code == 12) {
        const std::string runway =
            hasRows(&DM->rwyproc) ? DM->rwyproc.FieldByName("txt_desig").AsTrimmed() : std::string();
        setWindowTitle(
            QString::fromStdString("Вывод схемы " + aerodromeName() + " " + kKindCaption[mMode] + " " + runway));
        UpdateSelectMenu();   // the rows of another runway direction
    }
}

// ---- Grid cells and selection ---------------------------------------------------------------------

db::TDataSet* TfrmOutputAdRoute::gridDataSet(const dbctrls::TDBGridEh& grid) const {
    // Null until bindSources has given the grid a source, and null again when the source has no
    // dataset; callers pass the result through hasRows.
    return grid.DataSource() ? grid.DataSource()->DataSet() : nullptr;
}

void TfrmOutputAdRoute::drawCheckCell(const dbctrls::TDBGridEh& grid, QPainter& painter, const QRect& cell,
                                      const dbctrls::TColumnEh& c) {
    const db::TDataSet* rows = gridDataSet(grid);
    if (c.FieldName != kSelectedColumn || !hasRows(rows)) return;
    // Reads the id of the dataset's current row, so the row being drawn has to be current when the
    // grid calls this handler.
    const bool selected = SelectionIndex(mSelection, int(rows->FieldByName("id").AsInteger())) >= 0;
    QStyleOptionButton box;
    box.state = QStyle::State_Enabled | (selected ? QStyle::State_On : QStyle::State_Off);
    const QSize size(14, 14);
    // Centres the 14 by 14 box by stepping back half its size: a cell centre of (15, 9) puts the
    // corner at (8, 2).
    box.rect = QRect(cell.center() - QPoint(size.width() / 2, size.height() / 2), size);
    grid.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, &grid);
}

void TfrmOutputAdRoute::_grROUTECellClick(dbctrls::TDBGridEh& grid, int columnIndex) {
    db::TDataSet* rows = gridDataSet(grid);
    if (columnIndex < 0 || columnIndex >= int(grid.Columns().size())) return;
    if (grid.Columns()[std::size_t(columnIndex)].FieldName != kSelectedColumn || !hasRows(rows)) return;
    // Rows of the surface and lighting grids are entered as skProcedure as well; a row of I_HOLD
    // is the one case that gives skHolding.
    const std::uint8_t kind = rows == &DM->I_HOLD ? skHolding : skProcedure;
    ToggleSelection(*rows, mSelection, kind);
    if (kind == skProcedure) UpdateSelectMenu();
    UpdateOutputButton();
}

void TfrmOutputAdRoute::ToggleSelection(db::TDataSet& rows, TSelectArray& selection, std::uint8_t kind) {
    const int id = int(rows.FieldByName("id").AsInteger());
    const int index = SelectionIndex(selection, id);
    if (index < 0) {
        // Remembers the runway direction current at this moment, because the operator may move to
        // another one before output. 0 stands for no current direction.
        const int runway = hasRows(&DM->rwyproc) ? int(DM->rwyproc.FieldByName("id").AsInteger()) : 0;
        selection.push_back({runway, id, kind});
    } else {
        // Removes by moving the last entry into the gap, so order is not kept: unticking A in A,
        // B, C leaves C, B. For the last entry this is a plain removal.
        selection[std::size_t(index)] = selection.back();
        selection.pop_back();
    }
    // Ticks are not stored in the datasets, so no data change triggers a repaint; it is requested
    // here, on the viewports, where item views paint.
    for (dbctrls::TDBGridEh* grid : {mUi->_grROUTE, mUi->_grHOLD, mUi->_grSurface, mUi->_grLight})
        grid->viewport()->update();
}

void TfrmOutputAdRoute::selectAllRows() { OnSelectRouteClick(1); }

void TfrmOutputAdRoute::OnSelectRouteClick(int tag) {
    // Clears even when there is no open row set to walk; when there is one, the loop below takes
    // nothing for this tag.
    if (tag == 2) mSelection.clear();
    if (mSelectionSet && mSelectionSet->Active()) {
        db::TDataSet& rows = *mSelectionSet;
        // The scan moves the current row, so its number is kept and restored. Controls are
        // disabled meanwhile to stop the grids following each step, and must be enabled again
        // afterwards.
        const int kept = rows.RecNo();
        rows.DisableControls();
        std::vector<int> taken;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const int id = int(rows.FieldByName("id").AsInteger());
            // Ids are gathered apart from mSelection because inverting still has to look up the
            // old entries. With rows 1, 2, 3 and 2 ticked, tag 3 takes 1 and 3.
            if (tag == 1 || (tag == 3 && SelectionIndex(mSelection, id) < 0)) taken.push_back(id);
        }
        // The whole selection is replaced, so entries outside this row set, such as ticked
        // holdings, go too. The new entries carry 0, an unknown runway direction.
        mSelection.clear();
        for (int id : taken) mSelection.push_back({0, id, skProcedure});
        if (kept > 0) rows.setRecNo(kept);
        rows.EnableControls();
    }
    UpdateSelectMenu();
    UpdateOutputButton();
}

void TfrmOutputAdRoute::UpdateSelectMenu() {
    mSelectActions[0]->setEnabled(hasRows(mSelectionSet));
    mSelectActions[1]->setEnabled(!mSelection.empty());
    // Inverting is offered once something is ticked; with nothing ticked it would amount to
    // selecting all.
    mSelectActions[2]->setEnabled(!mSelection.empty());
}

bool TfrmOutputAdRoute::anySketchOption() const {
    // _gateTable is not in the list: its box is enabled through _gates, which counts already.
    // _lgAero belongs to page 2 and is tested in UpdateOutputButton.
    for (const QCheckBox* option :
         {mUi->_navaids, mUi->_ilsmls, mUi->_gates, mUi->_taxiRoutes, mUi->_addobst, mUi->_meteo, mUi->_allRwy,
          mUi->_apron, mUi->_twy, mUi->_rwyNames, mUi->_rwyCourses})
        if (option->isChecked()) return true;
    return false;
}

void TfrmOutputAdRoute::UpdateOutputButton() {
    const bool any = !mSelection.empty();
    bool enabled = false;
    switch (Page()) {
    case 0: enabled = any; break;
    case 1: enabled = any || anySketchOption(); break;
    case 2: enabled = any || mUi->_lgAero->isChecked(); break;
    // Pages 3 and 4 have their own conditions and return at once, bypassing the check of the
    // chosen site made for pages 0 to 2.
    case 3: mUi->_Output->setEnabled(aipOutputEnabled()); return;
    case 4: mUi->_Output->setEnabled(chartOutputEnabled()); return;
    default: break;
    }
    mUi->_Output->setEnabled(enabled && siteChosen());
}

// ---- Options, help, the leg on the map -------------------------------------------------------------

void TfrmOutputAdRoute::_addobstClick() {
    const bool on = mUi->_addobst->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{mUi->_lblHeight, mUi->_l6, mUi->_lblHeightM, mUi->_lblRadius,
                                                      mUi->_l8, mUi->_lblRadiusM, mUi->_onCourses})
        w->setEnabled(on);
    UpdateOutputButton();
}

void TfrmOutputAdRoute::_AddStructObjectClick(QObject* sender) {
    UpdateOutputButton();
    if (sender == mUi->_meteo)
        for (QWidget* w : std::initializer_list<QWidget*>{mUi->_lblSouth, mUi->_l12, mUi->_lblSouthM})
            w->setEnabled(mUi->_meteo->isChecked());
    // The gate table can be asked for while gates are drawn; unticking _gates disables its box but
    // leaves its tick as it was.
    if (sender == mUi->_gates) mUi->_gateTable->setEnabled(mUi->_gates->isChecked());
}

void TfrmOutputAdRoute::Button3Click() {
    if (!fCHM) return;
    constexpr std::array<int, 5> kTopics = {26, 95, 96, 113, 114};
    const int page = Page();
    if (page < 0 || page >= int(kTopics.size())) return;
    // Page 0 has two topics: SID opens "idn_26", STAR and approach open "idn_27". Other pages go
    // by the table, so page 2 opens "idn_96".
    const int topic = page == 0 && mMode >= 2 ? 27 : kTopics[std::size_t(page)];
    fCHM->ShowTopic("idn_" + std::to_string(topic));
}

void TfrmOutputAdRoute::_u_procDblClick() {
    // The route object has no site until _mapListChange attaches one; without it there is nothing
    // to search.
    if (!hasRows(&DM->PROC_LEQ) || !CurrentTask || !mRoute->Site()) return;
    HSELECT select = mapCreateSiteSelectContext(mMap, mRoute->Site());
    const long key = FindObjectByDbId(mMap, mRoute->Site(), select, int(DM->PROC_LEQ.FieldByName("id").AsInteger()),
                                      ocLegPath, kLocalLine);
    // The search context is owned here and is released before the key is tested, so it is freed
    // whether or not the leg was found.
    mapDeleteSelectContext(select);
    if (key > 0) CurrentTask->CenterMapObject(mRoute->Site(), key);
}
