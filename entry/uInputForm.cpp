/*
 * Runs one non-modal data entry window whose pages edit points, routes, airspaces, aerodromes and
 * obstacles through the datasets of the shared data module DM. FormCreate wires signals, grids and
 * captions; OpenInputPage later binds the controls to DM once, loads the code lists once, opens
 * the page's datasets and applies its filter. The shared handlers ask Page() which page is on show
 * and take its names, datasets and actions from InputPageNames, InputPageSets and mHooks. Closing
 * must post pending edits and close the datasets before the page's clean-up statements run.
 * Dialogs opened from a page borrow the journal's undo buttons and hand them back on return.
 */
#include "uInputForm.h"

#include "ui_uInputForm.h"

#include "DBEditors.h"
#include "DBGridEh.h"
#include "DBRadioGroup.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "PlaneGeometry.h"
#include "PointImages.h"
#include "RegionCache.h"
#include "Seam.h"
#include "SqlCleared.h"
#include "Table.h"
#include "dlgAddService.h"
#include "dlgAddTimeSheet.h"
#include "dlgRegion.h"
#include "dlgCity.h"
#include "dlgSourceInfo.h"
#include "uChmView.h"
#include "uDataModule.h"
#include "uTaskContext.h"
#include "uTransJournal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

namespace {

// Goes through DM->ToDbCharset before it is stored, as the column holds the database's character
// set.
constexpr const char* kNewPointName = "Новая точка";
// Used for a new point when the type filter names no type, that is at index 0 or -1.
constexpr int kDefaultPointType = 8;
// Covers indexes 0 to 19; the highest one inputImage draws is 19, so a picture at 20 needs this
// raised.
constexpr int kImageCount = 20;

// One row of the code lists: the domain with its filter, the combos that get its names with the ids
// as keys, the grid columns that get them as pick and key lists, the radio group whose values are the
// ids of the listed codes in that order; the list is kept under its domain when `keep` is set.
struct CodeListRow {
    // Not unique among the rows: CODE_TYPE_AS and UOM_DIST_HORZ each stand twice, feeding
    // different targets.
    const char* domain;
    // Codes each led by a colon and followed by a space; an empty text takes the whole domain.
    const char* filter;
    // Object names looked up with findChild at load time; a name that matches no combo is skipped.
    std::vector<const char*> combos;
    // Grid object name and zero-based column index; an index past the grid's last column is
    // skipped.
    std::vector<std::pair<const char*, int>> columns = {};
    // Null when the domain feeds no radio group.
    const char* radio = nullptr;
    // Must stand in the order of the group's buttons, since code i gives its id to button i.
    std::vector<const char*> radioCodes = {};
    // KeptList returns the first match, so of several rows with one domain just one should set
    // this.
    bool keep = false;
};

// Built on the first call and shared afterwards. One grid may be fed by several rows: grCDR takes
// CODE_DIR in column 0 and CODE_RTE_AVBL in column 1, and _rte_lvl takes UOM_DIST_VER in both
// columns 0 and 2.
const std::vector<CodeListRow>& codeListRows() {
    static const std::vector<CodeListRow> rows = {
        {"CODE_CLASS_NDB", "", {}, {}, "_cclass", {"L", "B", "M"}},
        {"UOM_DIST_VER", "",
         {"_uom_rte_up", "_uom_rte_low", "_uom_rte_ovrde", "_uom_rte_mnm", "uomtans", "_uom_low_spc", "_uom_up_spc"},
         {{"_rte_lvl", 0}, {"_rte_lvl", 2}}},
        {"CODE_TYPE_AS", ":FIR :CTA :TMA :CTR :TSA :P :R :D :TRA :AFIZ :T :NO-FIR ", {"_code_type"}, {}},
        {"CODE_CLASS_AS", "", {"_class"}, {}},
        {"UOM_ELEV", "", {"uom_elev", "_construom", "_construom2", "uomVor", "uomNDB", "uomdme", "uomTacan", "uommkr"}, {}},
        {"CODE_TYPE_FLT_RULE", "", {"_flight_type", "_enrfltype"}, {}},
        {"code_id_mkr", "", {"_codeidmkr"}, {}},
        {"CODE_TYPE_DESIG_PT", "", {"_dsgpttype"}, {}},
        {"UOM_DIST_HORZ", "", {"_uom_len", "_spc_arc_uomR", "_spc_corr_uomR", "_uomRa", "_corr_uom_wid", "_uomR", "_uom_wid"}, {}},
        {"CODE_ACTIVITY", "", {"_code_active"}, {}},
        {"CODE_DIR", "", {}, {{"grCDR", 0}}, nullptr, {}, true},
        {"CODE_DIST_VER", "", {"code_low_spc", "code_up_spc"}, {}},
        {"CODE_RTE_AVBL", "", {}, {{"grCDR", 1}}, nullptr, {}, true},
        {"CODE_REP_ATC", "", {}, {}, "_PointMode", {"C", "N", "STATE", "FIR"}, true},
        {"CODE_TYPE_RTE", "", {}, {}, nullptr, {}, true},
        {"CODE_LVL", "", {}, {}, nullptr, {}, true},
        {"CODE_BORDER_TYPE", "", {}, {}, "_mettype", {"BORDER", "CIRCLE", "ELLIPSE", "CORRIDOR"}, true},
        {"CODE_TYPE_AIRSPACE_VERTEX", "", {}, {{"_BV", 1}, {"_CV", 1}}, nullptr, {}, true},
        {"CODE_TYPE_AS", "", {}, {}, nullptr, {}, true},
        {"CODE_TYPE_MIL_OPS", "", {"_adhp_type", "_enrmilops"}, {}, nullptr, {}, true},
        {"CODE_TYPE_AD_HP", "", {"_adhp_str"}, {}, nullptr, {}, true},
        {"CODE_YES_NO", "", {}, {{"_grObst", 2}}, nullptr, {}, true},
        {"CODE_LIGHT_MODE", "", {"_obstlgt"}, {}},
        {"CODE_COLOUR", "", {"_obstlgcolor"}, {}},
        {"UOM_DIST_HORZ", "", {"_obstuomlen"}, {}},
        {"CODE_OBSTACLE_PATTERN", "", {"_obstpattern"}, {}, nullptr, {}, true},
        {"CODE_COLOUR_MARKED", "", {"_obstMkrFirst", "_obstMkrNext"}, {}},
        {"CODE_METRIC", "", {"_obst_met"}, {}},
        {"CODE_SOURCE_INFO", "", {}, {{"_SrcAd", 0}, {"_SrcSpc", 0}}},
    };
    return rows;
}

// WM_INPUTSTATE codes that enable controls of pages 1 to 4, by name.
const std::vector<const char*>& noticeControls(WPARAM code) {
    // The lists are static because the function returns references; an unlisted code gives this
    // empty one, which enableNamed loops over without effect.
    static const std::vector<const char*> none;
    static const std::vector<const char*> levels = {"_rte_lvl"};
    static const std::vector<const char*> borderArc = {"lblBrdCentre",  "lblBrdRadius",    "_brd_lat_arc",
                                                       "_brd_long_arc", "_brd_radius_arc", "_spc_arc_uomR"};
    static const std::vector<const char*> corridorArc = {"_l0120",         "_l0121",          "_corr_lat_arc",
                                                         "_corr_long_arc", "_corr_radius_arc", "_spc_corr_uomR"};
    // Code 10 switches everything code 11 does and the construction grid with its navigator
    // besides, so clearing it greys the vertices too.
    static const std::vector<const char*> obstacle = {"_grObstConstr", "NavObstConstr", "_grObstVertex", "NavObstPnt"};
    static const std::vector<const char*> construction = {"_grObstVertex", "NavObstPnt"};
    switch (code) {
    case 3: return levels;
    case 5: return borderArc;
    case 6: return corridorArc;
    case 10: return obstacle;
    case 11: return construction;
    default: return none;
    }
}

// Upper-cases while the text is still a QString, so Cyrillic letters change as well, then converts
// to UTF-8. For example " abc " becomes "ABC".
std::string upperTrimmed(const QString& text) { return text.trimmed().toUpper().toStdString(); }

// Region 0 means no region chosen, as in showCaption and newPoint, so it is named as the value to
// leave out of the list.
TIntegerArray currentRegionList() {
    TIntegerArray regions;
    AddIntUnless(regions, DM->CurrentRegion, 0);
    return regions;
}

// Our own pictures: the point types, the directions (9 forward, 10 backward, 11 both) and blanks
// where the lists have no picture.
QImage inputImage(int index) {
    constexpr int size = kPointImageSize;
    // List indexes and the shape numbers of DrawPointImage differ: there is no shape at index 4,
    // so index 5 takes shape 4 and index 8 takes shape 7. Indexes 12 and 19 reuse shapes 3 and 2.
    switch (index) {
    case 0: return DrawPointImage(0, size, size);    // VOR
    case 1: return DrawPointImage(1, size, size);    // NDB
    case 2: return DrawPointImage(2, size, size);    // TACAN
    case 3: return DrawPointImage(3, size, size);    // designated point
    case 5: return DrawPointImage(4, size, size);    // DME
    case 6: return DrawPointImage(5, size, size);    // VOR/DME
    case 7: return DrawPointImage(6, size, size);    // marker
    case 8: return DrawPointImage(7, size, size);    // locator
    case 12: return DrawPointImage(3, size, size);   // designated point with navaids
    case 19: return DrawPointImage(2, size, size);   // VORTAC
    default: break;
    }
    // Starts fully transparent, so an index without a drawing still yields an image of the right
    // size and keeps the later list positions in place.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The range test also guards the five-entry colour array: index 15 takes uses[2], dark
    // magenta.
    if (index >= 13 && index <= 17) {   // aerodromes by use: civil, military, joint, state, experimental or heliport
        static const QColor uses[] = {Qt::darkBlue, Qt::darkRed, Qt::darkMagenta, Qt::darkGray, Qt::darkGreen};
        p.setPen(QPen(uses[index - 13], 2));
        p.drawEllipse(QRectF(2, 2, size - 4, size - 4));
        p.drawLine(size / 2, 3, size / 2, size - 3);
        return image;
    }
    // Of the indexes the list is filled with, 4 and 18 leave here as blanks.
    if (index < 9 || index > 11) return image;
    p.setPen(QPen(Qt::darkBlue, 2));
    const int y = size / 2;
    p.drawLine(2, y, size - 3, y);
    // Right-hand head, for forward (9) and both (11).
    if (index != 10) p.drawLine(size - 3, y, size - 7, y - 4), p.drawLine(size - 3, y, size - 7, y + 4);
    // Left-hand head, for backward (10) and both (11); index 11 passes both tests and gets two
    // heads.
    if (index != 9) p.drawLine(2, y, 6, y - 4), p.drawLine(2, y, 6, y + 4);
    return image;
}

} // namespace

// setupUi has to come first, since the later steps reach the controls through mUi or by object
// name.
TfrmInput::TfrmInput(QWidget* parent)
    : TInputStateDialog(parent), mUi(std::make_unique<Ui::TfrmInput>()), mImgList(kPointImageSize, kPointImageSize),
      mNavService(kPointImageSize, kPointImageSize) {
    mUi->setupUi(this);
    setModal(false);
    // The user does not switch pages here: OpenInputPage picks the page, because each one needs
    // its datasets opened and its filter applied.
    mUi->_PC->tabBar()->hide();
    // Hidden until _PointTypeChange finds a type that has navaid sub-pages.
    mUi->gPoints->tabBar()->hide();
    // The datum has no visible editor, yet the control is bound to code_datum in bindPointsPage.
    mUi->_pnt_datum->hide();
    // Added in ascending order, so the position in the list equals the index given to inputImage;
    // DirectionImage and DrawPointTypeIcon depend on that.
    for (int i = 0; i < kImageCount; ++i) mImgList.Add(inputImage(i));
    // The three actions are Prepare, AddRow and CleanUp; points need nothing prepared, and the
    // empty function is tested before it is called.
    mHooks[ipPoints] = {{}, [this] { newPoint(); }, [this] { cleanUpNavaids(); }};
    bindRoutesPage();
    bindSpacesPage();
    bindAerodromesPage();
    bindObstaclesPage();
    FormCreate();
}

TfrmInput::~TfrmInput() {
    // The controls are bound to the data module's sources; they let go before the module does.
    mPointTypeLink.reset();
    mListedLinks.clear();
    mBorderTypeLink.reset();
    mCircleRow.reset();
    // mAerodromeList is a member and is destroyed before the child widgets, which the base class
    // deletes, so the combo has to let go of it here.
    mUi->_pnt_adhp->setListSource(nullptr);
}

// Sets up what does not depend on open datasets: captions, signals, grid behaviour and columns.
// Binding to the data module waits for bindFrame.
void TfrmInput::FormCreate() {
    // Empty values double as the "lists not loaded" mark that LoadInputCodeLists tests; filling
    // them here would stop the code lists from loading.
    mUi->_cclass->setValues({});
    mUi->_cclass->setItems({"маяк", "маршрутный", "морской"});
    mSourceInfo = std::make_unique<TSourceInfo>();
    mNewCity = std::make_unique<TfrmNewCity>(this, handle());
    // The undo and redo pair starts disabled; attachPageButtons hands it to the journal when its
    // page opens.
    for (int page = 0; page < kInputPageCount; ++page) {
        const TInputPageNames& names = InputPageNames(page);
        for (const char* name : {names.Undo, names.Redo}) button(name)->setEnabled(false);
    }

    // Button names are built from the page index, as btnExit0 and btnHelp0 for the first page.
    // button() throws on a missing name, so a page added without them fails at construction.
    for (int page = 0; page < kInputPageCount; ++page) {
        connect(button(("btnExit" + std::to_string(page)).c_str()), &QAbstractButton::clicked, this, guarded(&TfrmInput::Button1Click));
        connect(button(("btnHelp" + std::to_string(page)).c_str()), &QAbstractButton::clicked, this, guarded(&TfrmInput::Button3Click));
    }
    // One handler serves the add buttons of all the pages; the page on show at the click picks the
    // action.
    for (const char* name : {"_PntAdd", "_RteAdd", "_SpcAdd", "_adhpAdd", "_ObstAdd"})
        connect(button(name), &QAbstractButton::clicked, this, guarded(&TfrmInput::_PntAddClick));
    // The name is captured because the routes page has two delete buttons that share one slot: the
    // clicked button's tag goes into mDeleteTag first, and _PntDelClick reads it to choose between
    // route and segment.
    for (const char* name : {"_PntDel", "_delENR", "_rteDel", "_SpcDel", "_adhpDel", "_ObstDel"})
        connect(button(name), &QAbstractButton::clicked, this, [this, name] {
            runGuarded([this, name] {
                mDeleteTag = button(name)->property("tag").toInt();
                _PntDelClick();
            });
        });
    for (const char* name : {"ToolButton3", "SpeedButton1", "SpeedButton2", "_editsrc"})
        connect(button(name), &QAbstractButton::clicked, this, guarded(&TfrmInput::_editsrcClick));
    for (const char* name : {"_btnSpcService", "_btnAdhpService"})
        connect(button(name), &QAbstractButton::clicked, this, guarded(&TfrmInput::EditServiceClick));
    for (const char* name : {"_timsh", "Button2"})
        connect(button(name), &QAbstractButton::clicked, this, guarded(&TfrmInput::_timshClick));
    // The box is connected again to _FilterChange further down. Qt runs slots in connection order,
    // so the columns are rearranged first and the rows filtered afterwards.
    connect(mUi->_AltNameView, &QCheckBox::clicked, this, guarded(&TfrmInput::_AltNameViewClick));

    // textChanged also fires when code alters the text, so clearing one of these edits runs the
    // filter unless its signals are blocked.
    for (QLineEdit* edit : {mUi->_pntName, mUi->_EnrFilter, mUi->_spcName, mUi->_adhpName, mUi->_obstname, mUi->_obstcode})
        connect(edit, &QLineEdit::textChanged, this, guarded(&TfrmInput::_FilterChange));
    for (QComboBox* combo : {mUi->_PntFilter, mUi->_spcType, mUi->_adhptype, mUi->_adstruct, mUi->_obststs})
        connect(combo, &QComboBox::currentIndexChanged, this, guarded(&TfrmInput::_FilterChange));
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{mUi->_AltNameView, mUi->_IsSpcName, mUi->_IsSpcCode,
                                                                     mUi->_IsAdhpName, mUi->_IsAdhpCode, mUi->_obstIsGrp,
                                                                     mUi->_obstIsLight})
        connect(b, &QAbstractButton::clicked, this, guarded(&TfrmInput::_FilterChange));
    // No aerodrome use is chosen at the start; _FilterChange turns -1 into 0. The signal this
    // sends has no effect, because the form is not bound yet.
    mUi->_adhptype->setCurrentIndex(-1);

    // The list part stays shut and the region is chosen through the ellipsis button, which
    // preparePage shows for the page it opens.
    for (dbctrls::TDBLookupComboboxEh* region : {mUi->_pntreg, mUi->_rtereg, mUi->_spcreg, mUi->_adhpreg, mUi->_obstreg}) {
        region->setDropDownVisible(false);
        region->Buttons().add(dbctrls::EditButtonStyle::Ellipsis, guarded(&TfrmInput::_SelectRegion))->hide();
    }
    for (int page = 0; page < kInputPageCount; ++page) {
        dbctrls::TDBGridEh* grid = pageGrid(page);
        // Rows are changed through the editors beside the grid, so a click in the grid selects a
        // whole row.
        grid->ReadOnly = true;
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->OnDblClick = [grid] { runGuarded([grid] { ShowRowHistory(*grid); }); };
        // Page and grid are captured by value because the handler outlives this loop. The inner
        // lambda may take the column by reference, since it runs before the handler returns.
        grid->OnTitleClick = [this, page, grid](dbctrls::TColumnEh& column) {
            runGuarded([&] { OnTitleClick(page, *grid, column.FieldName); });
        };
    }
    mUi->_PointType->setColumns(3);
    // The captions pair by position with kPointTypeValues, and NavaidPagesOfItem is given the item
    // index, so reordering this list means changing both.
    mUi->_PointType->setItems({"VOR", "NDB", "РСБН (TACAN)", "VORTAC", "Точка ИКАО", "DME", "VORDME", "Маркер", "Привод"});
    mUi->_PointType->setValues(kPointTypeValues);
    mUi->_PointType->OnChange = [this] { runGuarded([this] { _PointTypeChange(); }); };
    mUi->vPoint->setColumns({GridColumn("point_type", "Тип"), GridColumn("txt_name", "Название"),
                             GridColumn("txt_name_alt", "Название|альтернатива"), GridColumn("geo_lat", "Широта"),
                             GridColumn("geo_long", "Долгота")});
    // Column 2 is the alternative name, shown by _AltNameViewClick; that method counts on the name
    // at index 1 and its alternative at index 2.
    mUi->vPoint->column(2).Visible = false;
    mUi->vPoint->columnsChanged();
    // The hook passes a column, not its number, so the number is found by comparing addresses with
    // the grid's own column list.
    mUi->vPoint->OnDrawColumnCell = [this](QPainter& painter, const QRect& cell, const dbctrls::TColumnEh& column, bool) {
        const auto& columns = mUi->vPoint->Columns();
        for (int i = 0; i < int(columns.size()); ++i)
            if (&columns[std::size_t(i)] == &column) vPointDrawColumnCell(painter, cell, i);
    };
    mUi->vPoint->OnGetCellParams = [this](dbctrls::CellParams& cell) { DrawModeRow(*mUi->vPoint, cell); };
    mUi->_grPntRoutes->setColumns({GridColumn("rtype", "Тип"), GridColumn("txt_desig", "Код(Название)")});
    mUi->_grPntSource->setColumns({GridColumn("information", "Информация")});
    mUi->_pnt_mode->setItems({"Публикуется", "Не публикуется", "Планируется"});
    // Keys pair with the captions by position: the first caption is stored as W, the second as E
    // and the third as C.
    mUi->_pnt_mode->setKeyItems({"W", "E", "C"});
}

// The controls of the points page are bound on first use: the data module's datasets exist only
// once it does.
void TfrmInput::bindPointsPage() {
    mUi->vPoint->setDataSource(&DM->_I_SIGN_PT);
    mUi->_grPntRoutes->setDataSource(&DM->_ENR_from_PNT);
    mUi->_grPntSource->setDataSource(&DM->_SrcInfo);
    mUi->_PointType->setDataSource(&DM->_I_SIGN_PT);
    mUi->_PointType->setDataField("point_type");
    // The point's own fields come from _I_SIGN_PT; the navaid editors read the separate source of
    // their kind, so each sub-page edits its own dataset.
    bindFields({
        {mUi->_pnt_magvar, &DM->_I_SIGN_PT, "val_mag_var"}, {mUi->_pnt_lat, &DM->_I_SIGN_PT, "geo_lat"},
        {mUi->_pnt_long, &DM->_I_SIGN_PT, "geo_long"},      {mUi->_pnt_wef, &DM->_I_SIGN_PT, "data_wef"},
        {mUi->_pnt_til, &DM->_I_SIGN_PT, "data_til"},       {mUi->_pnt_adhp, &DM->_I_SIGN_PT, "adhp"},
        {mUi->_pntreg, &DM->_I_SIGN_PT, "border"},          {mUi->_pnt_mode, &DM->_I_SIGN_PT, "mode"},
        {mUi->_pnt_txt_name, &DM->_I_SIGN_PT, "txt_name"},  {mUi->_pnt_txt_name_alt, &DM->_I_SIGN_PT, "txt_name_alt"},
        {mUi->_pnt_datum, &DM->_I_SIGN_PT, "code_datum"},
        {mUi->_vor_org, &DM->_VOR, "org_auth"},             {mUi->_vor_code_id, &DM->_VOR, "code_id"},
        {mUi->_vor_freq, &DM->_VOR, "val_freq"},            {mUi->_vor_lat, &DM->_VOR, "geo_lat_pos"},
        {mUi->_vor_long, &DM->_VOR, "geo_long_pos"},        {mUi->_vor_elev, &DM->_VOR, "val_elev"},
        {mUi->uomVor, &DM->_VOR, "uom_dist_ver"},
        {mUi->_cclass, &DM->_NDB, "code_class"},            {mUi->_ndb_org, &DM->_NDB, "org_auth"},
        {mUi->_ndb_code_id, &DM->_NDB, "code_id"},          {mUi->_ndb_freq, &DM->_NDB, "val_freq"},
        {mUi->_ndb_elev, &DM->_NDB, "val_elev"},            {mUi->uomNDB, &DM->_NDB, "uom_dist_ver"},
        {mUi->_ndb_lat, &DM->_NDB, "geo_lat_pos"},          {mUi->_ndb_long, &DM->_NDB, "geo_long_pos"},
        {mUi->_tacan_code_id, &DM->_TACAN, "code_id"},      {mUi->_tacan_channel, &DM->_TACAN, "code_channel"},
        {mUi->_tacan_org, &DM->_TACAN, "org_auth"},         {mUi->_tacan_elev, &DM->_TACAN, "val_elev"},
        {mUi->uomTacan, &DM->_TACAN, "uom_dist_ver"},       {mUi->_tacan_lat, &DM->_TACAN, "geo_lat_pos"},
        {mUi->_tacan_long, &DM->_TACAN, "geo_long_pos"},
        {mUi->_dsg_code_id, &DM->_DSG_PNT, "code_id"},      {mUi->_dsgpttype, &DM->_DSG_PNT, "code_type"},
        {mUi->_dme_channel, &DM->_DME, "code_channel"},     {mUi->_dme_code_id, &DM->_DME, "code_id"},
        {mUi->_dme_elev, &DM->_DME, "val_elev"},            {mUi->uomdme, &DM->_DME, "uom_dist_ver"},
        {mUi->_dme_lat, &DM->_DME, "geo_lat_pos"},          {mUi->_dme_long, &DM->_DME, "geo_long_pos"},
        {mUi->_codeidmkr, &DM->_MRK, "code_id"},            {mUi->_mkr_elev, &DM->_MRK, "val_elev"},
        {mUi->uommkr, &DM->_MRK, "uom_dist_ver"},           {mUi->_mkr_lat, &DM->_MRK, "geo_lat_pos"},
        {mUi->_mkr_long, &DM->_MRK, "geo_long_pos"},
    });
    for (dbctrls::TDBLookupComboboxEh* org : {mUi->_vor_org, mUi->_ndb_org, mUi->_tacan_org}) {
        org->setListSource(&DM->_ATS_ORG_AUTH);
        org->setKeyField("id");
        org->setListField("txt_name");
    }
    // The combo needs a source over r_adhp itself; preparePage filters that dataset by region,
    // which narrows the choice offered here.
    mAerodromeList = std::make_unique<db::TDataSource>(&DM->r_adhp, "_r_adhp");
    mUi->_pnt_adhp->setListSource(mAerodromeList.get());
    mUi->_pnt_adhp->setKeyField("id");
    mUi->_pnt_adhp->setListField("txt_name");
    // The flag tells the menu whether the editor holds a latitude (true) or a longitude (false).
    for (auto [editor, latitude] : {std::pair{mUi->_pnt_lat, true}, {mUi->_pnt_long, false}, {mUi->_vor_lat, true},
                                    {mUi->_vor_long, false}, {mUi->_ndb_lat, true}, {mUi->_ndb_long, false},
                                    {mUi->_tacan_lat, true}, {mUi->_tacan_long, false}, {mUi->_dme_lat, true},
                                    {mUi->_dme_long, false}, {mUi->_mkr_lat, true}, {mUi->_mkr_long, false}})
        AttachHemisphereMenu(*editor, latitude);
    // The numbers typed on the page get the data module's check and message.
    const auto fieldOf = [](dbctrls::TDBEditEh* editor) { return editor->DataSource()->DataSet()->FindField(editor->DataField()); };
    // Has to follow bindFields, because fieldOf asks each editor for the source and field name set
    // there. A field that is not found comes through as null and checkNumbers passes over it.
    checkNumbers({fieldOf(mUi->_pnt_magvar), fieldOf(mUi->_vor_freq), fieldOf(mUi->_vor_elev), fieldOf(mUi->_ndb_freq),
                  fieldOf(mUi->_ndb_elev), fieldOf(mUi->_tacan_elev), fieldOf(mUi->_dme_elev), fieldOf(mUi->_mkr_elev)});
    // The navaid sub-pages show what the current point's type has.
    mPointTypeLink = std::make_unique<RowLink>([this] { _PointTypeChange(); });
    mPointTypeLink->setDataSource(&DM->_I_SIGN_PT);
}

// Connects the form to the data module a single time, however often pages are opened. mBound is
// set last, so until everything is bound _FilterChange returns at once.
void TfrmInput::bindFrame() {
    if (mBound) return;
    FQuery.setDatabase(&DM->DB);
    const struct {
        dbctrls::TDBLookupComboboxEh* lookup;
        db::TDataSource* source;
    } regions[] = {{mUi->_pntreg, &DM->_I_SIGN_PT}, {mUi->_rtereg, &DM->_I_RTESEG}, {mUi->_spcreg, &DM->_I_AIRSPACE},
                   {mUi->_adhpreg, &DM->_I_ADHP}, {mUi->_obstreg, &DM->_I_OBSTACLE}};
    // The five pages pick from one region list, and each stores the chosen id in the border field
    // of its own main dataset.
    for (const auto& r : regions) {
        r.lookup->setListSource(&DM->_GEO_BORDER);
        r.lookup->setKeyField("id");
        r.lookup->setListField("_text");
        r.lookup->setDataSource(r.source);
        r.lookup->setDataField("border");
    }
    mUi->grEnroute->setDataSource(&DM->_I_ENROUTE);
    mUi->vSpace->setDataSource(&DM->_I_AIRSPACE);
    mUi->vADHP->setDataSource(&DM->_I_ADHP);
    mUi->_grObst->setDataSource(&DM->_I_OBSTACLE);
    bindPointsPage();
    bindRoutesData();
    bindSpacesData();
    bindAerodromesData();
    bindObstaclesData();
    mBound = true;
}

// ---- Code lists ----------------------------------------------------------------------------------

void TfrmInput::LoadInputCodeLists() {
    // Non-empty values mean the lists were loaded by an earlier opening; the first row of
    // codeListRows fills them.
    if (!mUi->_cclass->Values().empty()) return;
    // Lets the lists load even when bindFrame has not yet given the query its database.
    if (!FQuery.Database()) FQuery.setDatabase(&DM->DB);
    SetDatasetMode(DM->GEO_BORDER, dmOpen);
    for (const CodeListRow& row : codeListRows()) {
        TZevuDomain list;
        std::vector<std::string> names, ids;
        // names and ids come back in parallel, name i belonging to id i, while list holds the
        // domain for look-ups by code.
        DomainToStrings(FQuery, row.domain, list, row.filter, names, ids);
        for (const char* name : row.combos)
            if (auto* combo = findChild<dbctrls::TDBComboBoxEh*>(name)) {
                combo->setItems(names);
                combo->setKeyItems(ids);
            }
        for (const auto& [name, index] : row.columns)
            if (auto* grid = findChild<dbctrls::TDBGridEh*>(name); grid && index < int(grid->Columns().size())) {
                // The cell shows an entry of PickList while the dataset keeps the id at the same
                // place in KeyList.
                grid->column(index).PickList = names;
                grid->column(index).KeyList = ids;
                grid->columnsChanged();
            }
        if (row.radio)
            if (auto* group = findChild<dbctrls::TDBRadioGroup*>(row.radio)) {
                std::vector<std::string> values;
                for (std::size_t i = 0; i < row.radioCodes.size(); ++i) {
                    // The id goes into values even when the code is missing and the id is
                    // negative, so that value i still belongs to button i.
                    const int id = DomainId(row.radioCodes[i], list);
                    values.push_back(std::to_string(id));
                    // A code missing from the list has no id to store: its button cannot be chosen.
                    if (QRadioButton* item = group->item(int(i))) item->setEnabled(id >= 0);
                }
                group->setValues(values);
            }
        // Copies the list, since the local one ends with this pass of the loop.
        if (row.keep) mKept.emplace_back(row.domain, list);
    }
    // These ids are looked up once and kept for later comparisons; a code missing from its list
    // gives a negative id, which WMInputState and DirectionImage test for.
    mRepAtcN = DomainId("N", KeptList("CODE_REP_ATC"));
    mCcaId = DomainId("CCA", KeptList("CODE_TYPE_AIRSPACE_VERTEX"));
    mCwaId = DomainId("CWA", KeptList("CODE_TYPE_AIRSPACE_VERTEX"));
    const TZevuDomain& directions = KeptList("CODE_DIR");
    // Pairs each direction's id with the arrow drawn by inputImage: F with 9, B with 10 and D with
    // 11.
    mDirectionImages = {{{DomainId("F", directions), 9}, {DomainId("B", directions), 10}, {DomainId("D", directions), 11}}};
    DM->MilOpsCodes = KeptList("CODE_TYPE_MIL_OPS");
    DM->AdHpTypeCodes = KeptList("CODE_TYPE_AD_HP");
    const TZevuDomain& yesNo = KeptList("CODE_YES_NO");
    // These boxes store the ids of the codes Y and N, not true and false, so they cannot work
    // before CODE_YES_NO is loaded.
    for (const char* name : {"_obstgroup", "obstmobile", "obstfrangible"})
        if (auto* box = findChild<dbctrls::TDBCheckBoxEh*>(name)) {
            box->ValueChecked = db::Variant(DomainId("Y", yesNo));
            box->ValueUnchecked = db::Variant(DomainId("N", yesNo));
        }
}

// Looks through the lists kept by LoadInputCodeLists. A domain that was not kept gives a shared
// empty list instead of an error.
const TZevuDomain& TfrmInput::KeptList(const std::string& domain) const {
    static const TZevuDomain none;
    // CODE_TYPE_AS is kept whole: the second, unfiltered row is the one kept.
    for (const auto& [name, list] : mKept)
        if (name == domain) return list;
    return none;
}

// Returns -1 for a direction without a picture. The test on id keeps a code missing from the list,
// held under a negative id, from matching a negative argument and drawing its arrow.
int TfrmInput::DirectionImage(std::int32_t directionId) const {
    for (const auto& [id, image] : mDirectionImages)
        if (id == directionId && id >= 0) return image;
    return -1;
}

// ---- Opening a page ------------------------------------------------------------------------------

int TfrmInput::Page() const { return mUi->_PC->currentIndex(); }

// Expects DM to exist and a valid page index, and otherwise does nothing. The page is made current
// before preparePage, since _FilterChange and attachPageButtons read it back through Page().
void TfrmInput::OpenInputPage(TTaskContext* task, int page) {
    if (!DM || page < 0 || page >= kInputPageCount) return;
    mTask = task;
    bindFrame();
    setEnabled(true);
    // Paired with LockCommands(0) in FormClose.
    if (DM->Connected() && mTask) mTask->LockCommands(1);
    showAltNameView(page);
    DM->NoticeWindow = handle();
    mUi->_PC->setCurrentIndex(page);
    LoadInputCodeLists();
    // The form works with one region or none: CurrentRegion is written into the border of new
    // rows, where the all-regions id would make no sense.
    if (DM->CurrentRegion == AllRegionsId) DM->SetRegion(0);
    showCaption(page);
    DM->r_adhp.setDataSource(&DM->_geo_border_select);
    // The source information is detached first; preparePage attaches it again for pages that have
    // one, and the test below opens it just for those.
    DM->SrcInfo.Close();
    DM->SrcInfo.setDataSource(nullptr);
    preparePage(page);
    UpdatePageButtons();
    if (DM->SrcInfo.DataSource()) SetDatasetMode(DM->SrcInfo, dmOpen);
    // Set at each opening; OnJournalPoll looks up the page itself at the time of the poll.
    if (FJournal) FJournal->AfterPoll = [this] { OnJournalPoll(); };
}

// The one check box of alternative names stands in the filter box of the page that shows it.
void TfrmInput::showAltNameView(int page) {
    QCheckBox* box = mUi->_AltNameView;
    // Pages without the box fall to the points filter, where it waits hidden.
    QGroupBox* filter = page == ipSpaces ? mUi->grpSpcFilter : page == ipAerodromes ? mUi->grpAdhpFilter : mUi->grpPntFilter;
    // The move is made just when the parent differs; reopening the same page would otherwise add
    // another row. Adding the box to the new layout also takes it out of the old one.
    if (box->parentWidget() != filter) {
        // Relies on each of the three filter boxes having a QFormLayout; the cast does not check
        // it.
        auto* rows = static_cast<QFormLayout*>(filter->layout());
        rows->addRow(box);
    }
    box->setVisible(page == ipPoints || page == ipSpaces || page == ipAerodromes);
}

// Builds the title from up to three parts: the page name, the working date on pages other than
// aerodromes, and the region unless it is 0.
void TfrmInput::showCaption(int page) {
    std::string caption = std::string("Ввод ") + InputPageNames(page).TabCaption;
    if (page != ipAerodromes) caption += " на " + db::formatDisplayDate(DM->WorkingDate);
    if (DM->CurrentRegion != 0) caption += " (Регион : " + RegionText(db::Variant(DM->CurrentRegion)) + ") ";
    setWindowTitle(QString::fromStdString(caption));
}

// Parameters and masters are set before the datasets that use them open; the filter, the buttons
// and the journal follow once the rows are there.
void TfrmInput::preparePage(int page) {
    const TInputPageNames& names = InputPageNames(page);
    const TInputPageSets sets = InputPageSets(*DM, page);
    DM->SetCoordPrecision(DM->CoordAccuracy[names.PrecisionKind]);
    auto* region = findChild<dbctrls::TDBLookupComboboxEh*>(names.Region);
    // The ellipsis was hidden at creation and appears when its page is first prepared.
    region->Buttons().at(0)->show();

    // The working-hours list is shared by two pages, so its master is switched to the page's own
    // rows here; SetPageDatasetsMode detaches it at closing.
    if (page == ipSpaces) DM->TIMETABLE.setDataSource(&DM->_I_AIRSPACE);
    if (page == ipAerodromes) DM->TIMETABLE.setDataSource(&DM->_I_ADHP);
    // The segment usage look-up opens empty; the segment tools give it its segment.
    if (page == ipRoutes) DM->FQueryCDR.ParamByName("id").setValue(db::Variant());
    // Opened ahead of the main table; those in OpenedAfter follow once it stands on a row.
    for (db::TDataSet* ds : sets.OpenedBefore) SetDatasetMode(*ds, dmOpen);
    OpenFiltered(*sets.Main);
    if (page == ipPoints) {
        // With region 12 the text is "border=12"; with region 0 it is empty and filtering is
        // switched off, so the combo offers aerodromes of every region.
        const std::string filter = DM->CurrentRegion != 0 ? "border=" + std::to_string(DM->CurrentRegion) : "";
        DM->r_adhp.setFilter(filter);
        DM->r_adhp.setFiltered(!filter.empty());
    }
    // Set before the OpenedAfter datasets open, so a query among them sees the current region.
    if (page == ipAerodromes) DM->population.ParamByName("id").setAsInteger(DM->CurrentRegion);
    for (db::TDataSet* ds : sets.OpenedAfter) SetDatasetMode(*ds, dmOpen);
    if (mHooks[std::size_t(page)].Prepare) mHooks[std::size_t(page)].Prepare();
    // Writes the page's filter controls into the data module, so what was typed at an earlier
    // opening applies again.
    _FilterChange();
    // Judged after the filter, so it depends on the rows left in view, not on the whole table.
    button(names.Delete)->setEnabled(!sets.Main->IsEmpty());
    if (sets.SourceOfInformation) DM->SrcInfo.setDataSource(sets.SourceOfInformation);
    if (FJournal) FJournal->RegisterTables(this, sets.Journalled);
    attachPageButtons();
}

// Run when a page opens and again after each dialog that borrowed the journal's buttons, to give
// the page its own pair back.
void TfrmInput::attachPageButtons() {
    const TInputPageNames& names = InputPageNames(Page());
    attachJournalButtons(button(names.Undo), button(names.Redo));
}

void TfrmInput::attachJournalButtons(QAbstractButton* undo, QAbstractButton* redo) {
    if (FJournal) FJournal->AttachUndoButtons(undo, redo);
}

// Calls AfterScroll by hand once the filter is on, so that its work is done for the row the table
// now stands on.
void TfrmInput::OpenFiltered(db::TPSQLTable& table) {
    SetDatasetMode(table, dmOpen);
    table.setFiltered(true);
    if (table.AfterScroll) table.AfterScroll(table);
}

// Called after adding, deleting, filtering and on notices 1 and 2. Buttons that act on a row need
// an open, non-empty dataset, while adding a main row is possible on an empty one.
void TfrmInput::UpdatePageButtons() {
    if (!DM) return;
    const auto notEmpty = [](const db::TDataSet& ds) { return ds.Active() && !ds.IsEmpty(); };
    switch (Page()) {
    case ipPoints:
        enableNamed({"_PntAdd"}, true);
        enableNamed({"_PntDel"}, notEmpty(DM->I_SIGN_PT));
        break;
    case ipRoutes:
        enableNamed({"_addENR"}, true);
        // A segment belongs to a route, so _RteAdd waits for a route just as _delENR does.
        enableNamed({"_delENR", "_RteAdd"}, notEmpty(DM->I_ENROUTE));
        enableNamed({"_rteDel", "_Copy", "_SegCacl"}, notEmpty(DM->I_RTESEG));
        break;
    case ipSpaces:
        enableNamed({"_SpcAdd"}, true);
        enableNamed({"_SpcDel"}, notEmpty(DM->I_AIRSPACE));
        break;
    case ipAerodromes:
        enableNamed({"_adhpAdd"}, true);
        enableNamed({"_adhpDel"}, notEmpty(DM->I_ADHP));
        break;
    case ipObstacles:
        enableNamed({"_ObstAdd"}, true);
        enableNamed({"_ObstDel"}, notEmpty(DM->I_OBSTACLE));
        break;
    default: break;
    }
}

// Refreshes the service list of the page on show; the other pages need nothing after a poll.
void TfrmInput::OnJournalPoll() {
    if (Page() == ipSpaces) SetDatasetMode(DM->spc_serv, dmRefresh);
    if (Page() == ipAerodromes) SetDatasetMode(DM->adhp_serv, dmRefresh);
}

// ---- Closing -------------------------------------------------------------------------------------

void TfrmInput::closeEvent(QCloseEvent* event) {
    // The guard is around the shutdown work, so the event is accepted after an error in it as
    // well.
    runGuarded([this] { FormClose(); });
    event->accept();
}

// Escape makes a QDialog call reject, which would hide the window without a close event. Going
// through close() makes FormClose run on this path too.
void TfrmInput::reject() { close(); }

void TfrmInput::Button1Click() { close(); }

// Undoes what OpenInputPage set up. The journal lets go of the tables before they close, and the
// clean-up comes after closing so that it works on rows already posted.
void TfrmInput::FormClose() {
    if (!DM) return;
    if (DM->Connected() && mTask) mTask->LockCommands(0);
    if (FJournal) FJournal->UnregisterTables();
    mUi->_AltNameView->setChecked(false);
    // Called directly because setChecked does not send clicked; without it the grid would stay
    // split although the box is cleared.
    _AltNameViewClick();
    SetPageDatasetsMode(dmClose);
    runCleanUp(Page());
    // r_adhp is filtered by region for the points page, and that filter must not stay on for its
    // other users.
    DM->r_adhp.setFiltered(false);
    DM->r_adhp.setFilter({});
}

void TfrmInput::SetPageDatasetsMode(int mode) {
    const TInputPageSets sets = InputPageSets(*DM, Page());
    // Every pending edit is written before any of the page's datasets closes, the rows of details
    // before their master's; a row only begun is dropped. A master's post may begin its details'
    // rows again (the navaid rows of a point's type): those are dropped as the details close, first.
    const auto isDetail = [](db::TDataSet* ds) {
        // A table with a master source counts as a detail; a dataset that is not a TPSQLTable
        // counts as a master and is handled in the second half.
        auto* table = dynamic_cast<db::TPSQLTable*>(ds);
        return table && table->MasterSource();
    };
    // Visits one half of PostedAndClosed and keeps that list's order within it.
    const auto each = [&](bool details, const std::function<void(db::TDataSet&)>& action) {
        for (db::TDataSet* ds : sets.PostedAndClosed)
            if (isDetail(ds) == details) action(*ds);
    };
    const auto settle = [](db::TDataSet& ds) {
        if (ds.Active()) ds.CheckBrowseMode();
    };
    each(true, settle);
    each(false, settle);
    // Closes in the same order as the posting above: the details first, then their masters.
    for (bool details : {true, false})
        each(details, [&](db::TDataSet& ds) {
            settle(ds);
            SetDatasetMode(ds, mode);
        });
    if (Page() == ipSpaces) DM->I_AIRSPACE.setFiltered(false);
    if (Page() == ipSpaces || Page() == ipAerodromes) {
        // Without its owner the working-hours list has nothing to show: it closes with it.
        DM->TIMETABLE.Close();
        DM->TIMETABLE.setDataSource(nullptr);
    }
    if (Page() == ipAerodromes) SetDatasetMode(DM->adhp_serv, mode);
    for (db::TDataSet* ds : sets.ClosedAfter) ds->Close();
}

// The page's clean-up runs as one transaction: when a statement fails, the triggers it switched off
// and the rows it deleted come back with the rollback, the error is shown and the form closes still.
void TfrmInput::runCleanUp(int page) {
    // Fetched by page index with at(), which throws when the index is outside mHooks. A page
    // without a clean-up, or a lost connection, ends the method without an error.
    const std::function<void()>& cleanUp = mHooks.at(std::size_t(page)).CleanUp;
    if (!cleanUp || !DM->Connected()) return;
    try {
        RunInTransaction(DM->DB, cleanUp);
    } catch (const std::exception& e) {
        win::MessageBox(handle(), e.what(), ProductTitle.Ru, MB_OK | MB_ICONERROR);
    }
}

void TfrmInput::cleanUpNavaids() {
    constexpr int kDeleteAndUpdate = kTriggerDelete | kTriggerUpdate;
    // Switches off the triggers of all the tables before the first statement runs, so that work on
    // one table cannot set off those of another in the list. They come back on in the last loop.
    for (const TNavaidCleanUp& entry : kNavaidCleanUp) SetTableTriggers(FQuery, entry.Table, entry.TriggerPrefix, 0, kDeleteAndUpdate);
    for (const TNavaidCleanUp& entry : kNavaidCleanUp) {
        const SqlCleared cleared(FQuery);
        FQuery.setSql(NavaidCleanUpSql(entry));
        FQuery.ExecSQL();
    }
    for (const TNavaidCleanUp& entry : kNavaidCleanUp) SetTableTriggers(FQuery, entry.Table, entry.TriggerPrefix, 1, kDeleteAndUpdate);
}

// ---- Shared handlers -----------------------------------------------------------------------------

void TfrmInput::Button3Click() {
    // Topic numbers run four ahead of the pages: page 0 opens idn_4 and page 2 opens idn_6.
    if (fCHM) fCHM->ShowTopic("idn_" + std::to_string(Page() + 4));
}

void TfrmInput::_PntAddClick() {
    // A page that registered no AddRow ignores the button.
    const std::function<void()>& addRow = mHooks.at(std::size_t(Page())).AddRow;
    if (!addRow) return;
    addRow();
    UpdatePageButtons();
}

// Adds and posts a point that stays visible under the filter. The name filter is cleared, while
// the type and region filters remain, because the new row takes its type and region from them.
void TfrmInput::newPoint() {
    db::TPSQLTable& points = DM->I_SIGN_PT;
    // Finishes the edit under way before the filter change can move the table off that row.
    PostPendingEdit(points);
    points.setFiltered(false);
    DM->PointFilter.Name.clear();
    // Sends textChanged when there was text, so _FilterChange runs here and rebuilds the point
    // filter with an empty name.
    mUi->_pntName->clear();
    points.setFiltered(true);

    points.Insert();
    points.FieldByName("txt_name").setAsString(DM->ToDbCharset(kNewPointName));
    points.FieldByName("data_wef").setAsDateTime(DM->WorkingDate);
    points.FieldByName("data_til").setAsDateTime(db::encodeDate(2999, 12, 31));
    // A datum that is not positive counts as not set and leaves the field empty.
    if (DM->DefaultDatum > 0) points.FieldByName("code_datum").setAsInteger(DM->DefaultDatum);
    if (DM->CurrentRegion != 0) points.FieldByName("border").setAsInteger(DM->CurrentRegion);
    const int filterIndex = mUi->_PntFilter->currentIndex();
    db::TField& type = points.FieldByName("point_type");
    // Choosing a type opens the navaid rows it needs; a point not yet posted has no id to give them,
    // so the first edit of a sub-page begins its row instead.
    const auto validate = type.OnValidate;
    type.OnValidate = {};
    // An index above 0 gives the type chosen in the filter; index 0 or -1 gives type 8.
    type.setAsInteger(filterIndex > 0 ? TDM::PointTypeOfIndex(filterIndex) : kDefaultPointType);
    // Put back at once, so later changes of the type are validated again.
    type.OnValidate = validate;
    points.Post();
}

// Deletes the current row of the page's main table through DM->DeleteRecord, passing a text that
// names it. Route segments have no name to show and are confirmed here instead.
void TfrmInput::_PntDelClick() {
    const auto name = [](const db::TDataSet& ds, const char* field) { return ds.FieldByName(field).AsTrimmed(); };
    switch (Page()) {
    case ipPoints: DM->DeleteRecord(DM->I_SIGN_PT, "точка " + name(DM->I_SIGN_PT, "txt_name")); break;
    case ipRoutes:
        // Tag 1 means the whole route; the other delete button of the page falls through to the
        // segment.
        if (mDeleteTag == 1) {
            DM->DeleteRecord(DM->I_ENROUTE, "маршрут " + name(DM->I_ENROUTE, "txt_desig"));
        } else if (win::MessageBox(handle(), "Удалить участок ?", ProductTitle.Ru, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            DM->I_RTESEG.Delete();
            button("_rteDel")->setEnabled(!DM->I_RTESEG.IsEmpty());
        }
        break;
    case ipSpaces: DM->DeleteRecord(DM->I_AIRSPACE, "элемент " + name(DM->I_AIRSPACE, "txt_name")); break;
    case ipAerodromes: DM->DeleteRecord(DM->I_ADHP, "аэродром " + name(DM->I_ADHP, "txt_name")); break;
    case ipObstacles: DM->DeleteRecord(DM->I_OBSTACLE, " препятствие ?"); break;
    default: break;
    }
    UpdatePageButtons();
}

void TfrmInput::_FilterChange() {
    // The filter controls send signals while the form is still being set up, before there are
    // datasets to filter.
    if (!DM || !mBound) return;
    const int page = Page();
    db::TPSQLTable& main = *InputPageSets(*DM, page).Main;
    // The filter is switched off, rewritten and switched on again, so the rows are tested against
    // the complete new conditions and not a half-written set.
    main.setFiltered(false);
    const bool altNames = mUi->_AltNameView->isChecked();
    switch (page) {
    case ipPoints: {
        TPointFilter& f = DM->PointFilter;
        // Index 0 filters nothing by type; an unselected combo gives -1 and is treated the same.
        f.PointType = std::max(0, mUi->_PntFilter->currentIndex());
        f.Name = upperTrimmed(mUi->_pntName->text());
        f.AltNames = altNames;
        f.Regions = currentRegionList();
        break;
    }
    case ipRoutes: {
        TRouteFilter& f = DM->RouteFilter;
        // Starts from defaults, so the conditions this page has no control for are dropped.
        f = TRouteFilter{};
        f.Desig = upperTrimmed(mUi->_EnrFilter->text());
        f.Regions = currentRegionList();   // the route filter's regions are the data module's
        break;
    }
    case ipSpaces: {
        TSpaceFilter& f = DM->SpaceFilter;
        const std::string text = upperTrimmed(mUi->_spcName->text());
        // One text box serves both conditions: with _IsSpcName ticked, "abc" goes to Name as "ABC"
        // and Code stays empty; unticked, it is the other way round.
        f.Name = mUi->_IsSpcName->isChecked() ? text : std::string();
        f.Code = mUi->_IsSpcName->isChecked() ? std::string() : text;
        f.AltNames = altNames;
        f.SpaceType = std::max(0, mUi->_spcType->currentIndex());
        // The filter lives in the data module and keeps its values, so the two conditions without
        // a control here are reset.
        f.TypeGroup = 0;
        f.LevelBand = 0;
        f.Regions = currentRegionList();
        break;
    }
    case ipAerodromes: {
        TAdHpFilter& f = DM->AdhpFilter;
        const std::string text = upperTrimmed(mUi->_adhpName->text());
        f.Name = mUi->_IsAdhpName->isChecked() ? text : std::string();
        f.Code = mUi->_IsAdhpName->isChecked() ? std::string() : text;
        f.AltNames = altNames;
        f.Ops = std::max(0, mUi->_adhptype->currentIndex());
        f.AdType = std::max(0, mUi->_adstruct->currentIndex());
        f.Regions = currentRegionList();
        break;
    }
    case ipObstacles: {
        TObstacleFilter& f = DM->ObstacleFilter;
        f.Name = upperTrimmed(mUi->_obstname->text());
        f.Code = upperTrimmed(mUi->_obstcode->text());
        f.Mode = std::uint8_t(std::max(0, mUi->_obststs->currentIndex()));
        f.GroupOnly = mUi->_obstIsGrp->isChecked();
        f.LitOnly = mUi->_obstIsLight->isChecked();
        f.Regions = currentRegionList();
        break;
    }
    default: break;
    }
    main.setFiltered(true);
    // Taken after the filter is back on: when it hides every row there is no owner for the service
    // and source dialogs.
    const bool listed = main.Active() && !main.IsEmpty();
    if (page == ipSpaces) enableNamed({"_btnSpcService"}, listed);
    if (page == ipAerodromes) enableNamed({"_editsrc", "_btnAdhpService"}, listed);
    UpdatePageButtons();
}

// Sorts by one column at a time; clicking a column that SortsByColumn refuses clears the sort.
void TfrmInput::OnTitleClick(int page, dbctrls::TDBGridEh& grid, const std::string& field) {
    db::TDataSet* ds = grid.DataSource() ? grid.DataSource()->DataSet() : nullptr;
    if (!ds) return;
    ds->setSortFieldNames(SortsByColumn(page, field) ? field : std::string());
}

// The name column and its alternative share the width of one; page 2 swaps codes and names.
void TfrmInput::_AltNameViewClick() {
    const bool ticked = mUi->_AltNameView->isChecked();
    const auto splitNames = [ticked](dbctrls::TDBGridEh& grid, int main, int alternative) {
        // Skips a grid with too few columns: an alternative at index 2 needs at least three.
        if (int(grid.Columns().size()) <= alternative) return;
        dbctrls::TColumnEh& first = grid.column(main);
        dbctrls::TColumnEh& second = grid.column(alternative);
        // A Width of 0 means none was set, so the width on screen is measured. A name column of
        // 201 is split into 100 and 101; unticking adds them back to 201.
        const int width = (first.Width ? first.Width : grid.columnWidth(main)) +
                          (second.Visible ? (second.Width ? second.Width : grid.columnWidth(alternative)) : 0);
        second.Visible = ticked;
        first.Width = ticked ? width / 2 : width;
        // Once hidden, the column keeps its width, but the sum above counts it just while visible,
        // so repeated ticking does not widen the pair.
        second.Width = ticked ? width - width / 2 : second.Width;
        first.Title = ticked ? "Название|основное" : "Название";
        grid.columnsChanged();
    };
    switch (Page()) {
    case ipPoints: splitNames(*mUi->vPoint, 1, 2); break;
    case ipSpaces: {
        dbctrls::TDBGridEh& grid = *mUi->vSpace;
        // Finds the columns by field name, so their order in the airspace grid does not matter.
        for (int i = 0; i < int(grid.Columns().size()); ++i) {
            dbctrls::TColumnEh& c = grid.column(i);
            if (c.FieldName == "code_id" || c.FieldName == "txt_name") c.Visible = !ticked;
            if (c.FieldName == "code_id_alt" || c.FieldName == "txt_name_alt") c.Visible = ticked;
        }
        grid.columnsChanged();
        break;
    }
    case ipAerodromes: splitNames(*mUi->vADHP, 3, 4); break;
    default: break;
    }
}

void TfrmInput::_editsrcClick() {
    const int page = Page();
    const TInputPageSets sets = InputPageSets(*DM, page);
    if (!sets.SourceOfInformation || !mSourceInfo) return;
    // Lends the journal to the dialog's own undo and redo buttons; attachPageButtons takes it back
    // at the end.
    attachJournalButtons(mSourceInfo->UndoButton(), mSourceInfo->RedoButton());
    db::TPSQLTable& main = *sets.Main;
    if (main.Active() && !main.IsEmpty()) {
        // Indexed by page from 0 to 3. A later page has to leave at the SourceOfInformation test
        // above, since at() throws past the fourth entry.
        static constexpr std::array<std::pair<const char*, const char*>, 4> kTitles{
            {{"точка ", "txt_name"}, {"маршрут ", "txt_desig"}, {"район(зона) ", "txt_name"}, {"аэропрот ", "txt_name"}}};
        const auto& [title, field] = kTitles.at(std::size_t(page));
        mSourceInfo->ShowSource(main.FieldByName("id").AsLargeInt(), title + main.FieldByName(field).AsTrimmed());
    }
    attachPageButtons();
}

void TfrmInput::EditServiceClick() {
    // Only airspaces and aerodromes own services, so airspace being false means aerodrome from
    // here on.
    if (!FService || (Page() != ipSpaces && Page() != ipAerodromes)) return;
    const bool airspace = Page() == ipSpaces;
    db::TPSQLTable& owner = airspace ? DM->I_AIRSPACE : DM->I_ADHP;
    attachJournalButtons(FService->UndoButton(), FService->RedoButton());
    FService->setWindowTitle(QString::fromStdString((airspace ? "Управление ВД " : "Служба аэродрома ") +
                                                    owner.FieldByName("txt_name").AsTrimmed()));
    FService->ShowServices(airspace ? DM->_I_AIRSPACE : DM->_I_ADHP,
                           airspace ? kAirspaceServiceTypes : kAerodromeServiceTypes,
                           airspace ? TfrmService::skAirspace : TfrmService::skAerodrome);
    attachPageButtons();
    db::TPSQLQuery& services = airspace ? DM->spc_serv : DM->adhp_serv;
    // Closed and opened again to read the rows anew, as the dialog may have changed the services
    // listed on the page.
    services.Close();
    services.Open();
}

void TfrmInput::_timshClick() {
    if (!FTimeTable || (Page() != ipSpaces && Page() != ipAerodromes)) return;
    const bool airspace = Page() == ipSpaces;
    db::TPSQLTable& owner = airspace ? DM->I_AIRSPACE : DM->I_ADHP;
    // Closed while the dialog works on the same owner's hours, then opened again below so the page
    // shows the result.
    DM->TIMETABLE.Close();
    attachJournalButtons(FTimeTable->UndoButton(), FTimeTable->RedoButton());
    FTimeTable->setWindowTitle(QString::fromStdString("Порядок работы : " + owner.FieldByName("txt_name").AsTrimmed()));
    FTimeTable->ShowTimetable(airspace ? DM->_I_AIRSPACE : DM->_I_ADHP);
    attachPageButtons();
    DM->TIMETABLE.Open();
}

// Finds the page's region combo and changes the dataset bound to it, so one handler serves the
// five ellipsis buttons. It needs an open dataset with a current row.
void TfrmInput::_SelectRegion() {
    if (!frmSelReg) return;
    auto* lookup = findChild<dbctrls::TDBLookupComboboxEh*>(InputPageNames(Page()).Region);
    db::TDataSet* rows = lookup && lookup->DataSource() ? lookup->DataSource()->DataSet() : nullptr;
    if (!rows || !rows->Active() || rows->IsEmpty()) return;
    // Starts as the row's present region and holds the chosen one once the dialog ends with OK;
    // other results leave the row untouched.
    db::Variant id = lookup->KeyValue();
    if (frmSelReg->SelectRegion(DM->_GEO_BORDER, id, false) != ui::mrOk) return;
    rows->Edit();
    rows->FieldByName("border").setValue(id);
    rows->Post();
}

// Takes the notices sent to the form; what state means depends on the code: a flag for 3, 10 and
// 11, a vertex type id for 5 and 6, a pointer for 12.
void TfrmInput::WMInputState(WPARAM code, LPARAM state) {
    switch (code) {
    case 1:
    case 2: UpdatePageButtons(); break;
    case 3:
    case 10:
    case 11: enableNamed(noticeControls(code), state != 0); break;
    case 5:
    // The arc controls make sense just for the vertex types CCA and CWA. The test for a negative
    // state keeps an empty type from matching an id that is negative because its code is missing.
    case 6: enableNamed(noticeControls(code), state >= 0 && (state == mCcaId || state == mCwaId)); break;
    case 12: {
        setEnabled(true);
        // Points to two integers, the city id and then its region id, which must stay valid until
        // this call returns. A null pointer or city 0 means nothing was chosen and the aerodrome
        // is left alone.
        const auto* chosen = reinterpret_cast<const std::int32_t*>(state);
        if (!chosen || chosen[0] == 0) break;
        runGuarded([chosen] {
            DM->I_ADHP.Edit();
            DM->I_ADHP.FieldByName("city").setAsInteger(chosen[0]);
            DM->I_ADHP.FieldByName("border").setAsInteger(chosen[1]);
            DM->I_ADHP.Post();
        });
        break;
    }
    default: break;
    }
}

// ---- Points page ---------------------------------------------------------------------------------

void TfrmInput::_PointTypeChange() {
    const TNavaidPages pages = NavaidPagesOfItem(mUi->_PointType->ItemIndex());
    bool anyTab = false;
    for (int i = 0; i < kNavaidPageCount; ++i) {
        mUi->gPoints->setTabVisible(i, pages.TabVisible[std::size_t(i)]);
        anyTab = anyTab || pages.TabVisible[std::size_t(i)];
    }
    mUi->gPoints->tabBar()->setVisible(anyTab);
    // A negative Shown leaves the current sub-page as it is.
    if (pages.Shown >= 0) mUi->gPoints->setCurrentIndex(pages.Shown);
}

// A type that InputPointImage has no picture for leaves the cell empty.
void TfrmInput::DrawPointTypeIcon(QPainter& painter, const QRect& cell, int pointType) const {
    const std::optional<int> image = InputPointImage(pointType);
    if (!image) return;
    painter.drawImage(cell.topLeft() + QPoint(2, 1), mImgList.Draw(*image));
}

void TfrmInput::vPointDrawColumnCell(QPainter& painter, const QRect& cell, int column) {
    // Column 0 holds the type; the others keep the grid's own drawing.
    if (column != 0 || !DM->I_SIGN_PT.Active()) return;
    const db::TField& type = DM->I_SIGN_PT.FieldByName("point_type");
    // Paints over what the cell already shows, one pixel inside its edges so the grid lines stay,
    // and then draws the icon.
    painter.fillRect(cell.adjusted(1, 1, -1, -1), mUi->vPoint->palette().base());
    if (!type.IsNull()) DrawPointTypeIcon(painter, cell, type.AsInteger());
}

// ---- Helpers -------------------------------------------------------------------------------------

std::function<void()> TfrmInput::guarded(void (TfrmInput::*handler)()) {
    return [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); };
}

// Ties the enabled state of the named controls to whether source has rows. The names are copied
// because the link outlives the call; source is kept by reference and must live until the
// destructor clears mListedLinks.
void TfrmInput::enableWhileListed(db::TDataSource& source, std::vector<const char*> names) {
    auto link = std::make_unique<RowLink>([this, &source, names] {
        const db::TDataSet* rows = source.DataSet();
        enableNamed(names, rows && rows->Active() && !rows->IsEmpty());
    });
    link->setDataSource(&source);
    mListedLinks.push_back(std::move(link));
}

namespace {

// Runs an action after each mouse click in a widget, once the press has moved the current cell.
class PressFollower : public QObject {
public:
    // The parent owns the follower, so it is deleted along with the widget it serves.
    PressFollower(QObject* parent, std::function<void()> action) : QObject(parent), mAction(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool handled = QObject::eventFilter(watched, event);
        // Acts on the release, since the widget has handled the press and moved its current cell
        // by then. The event is passed on, so the grid still gets the click.
        if (event->type() == QEvent::MouseButtonRelease) mAction();
        return handled;
    }

private:
    std::function<void()> mAction;
};

// Gives null for fields that are not coordinates, and those columns then get no button.
QMenu* hemisphereMenuOf(const std::string& field) {
    if (field == "geo_lat") return DM->_WordSideLat();
    if (field == "geo_long") return DM->_WordSideLng();
    return nullptr;
}

} // namespace

// Gives the coordinate columns a drop-down with the hemisphere menu. Meant to be called once for a
// grid, since each call installs another follower.
void TfrmInput::attachVertexHemispheres(dbctrls::TDBGridEh& grid) {
    for (int i = 0; i < int(grid.Columns().size()); ++i)
        if (QMenu* menu = hemisphereMenuOf(grid.column(i).FieldName))
            grid.column(i).EditButtons = {{dbctrls::EditButtonStyle::DropDown, {}, menu}};
    grid.columnsChanged();
    // Installed on the viewport because an item view receives its mouse events there. The grid is
    // the follower's parent, so the captured reference does not outlive it.
    grid.viewport()->installEventFilter(new PressFollower(&grid, [this, &grid] { runGuarded([this, &grid] { _BVMouseDown(grid); }); }));
}

// Marks in the shared menu the hemisphere of the cell just entered, so the menu matches that value
// when it opens.
void TfrmInput::_BVMouseDown(dbctrls::TDBGridEh& grid) {
    const db::TField* field = grid.SelectedField();
    if (!field) return;
    const dbctrls::TColumnEh& column = grid.column(grid.SelectedIndex());
    if (!column.EditButtons.empty()) CheckHemisphereItem(field, column.EditButtons.front().Menu);
}

// Binds each listed control to its dataset and field; a control listed twice would end up with the
// later pair.
void TfrmInput::bindFields(std::initializer_list<FieldBinding> bindings) {
    for (const FieldBinding& b : bindings) {
        b.control->setDataSource(b.source);
        b.control->setDataField(b.field);
    }
}

// Begins a row with its region and name filled in and leaves it unposted, so the caller can add
// further fields and must post it. The two filter texts are cleared by reference, else the new row
// could be hidden by them.
void TfrmInput::insertUnnamedFiltered(db::TPSQLTable& table, std::string& codeFilter, std::string& nameFilter,
                                      QLineEdit& filterEdit, const char* newName) {
    PostPendingEdit(table);
    table.setFiltered(false);
    codeFilter.clear();
    nameFilter.clear();
    {
        // Blocked so that clearing the text does not run _FilterChange halfway through; the inner
        // scope lets signals through again before the filter is switched on.
        const QSignalBlocker quiet(&filterEdit);
        filterEdit.clear();
    }
    table.setFiltered(true);
    table.Insert();
    if (DM->CurrentRegion != 0) table.FieldByName("border").setAsInteger(DM->CurrentRegion);
    table.FieldByName("txt_name").setAsString(DM->ToDbCharset(newName));
}

// A negative id means the code is missing from its list; the field is then left as it was instead
// of storing an id that does not exist.
void TfrmInput::setIdUnlessMissing(db::TField& field, int id) {
    if (id >= 0) field.setAsInteger(id);
}

// A field that already has its own OnSetText keeps it, and null entries are passed over, so
// FindField results can be handed in unchecked.
void TfrmInput::checkNumbers(std::initializer_list<db::TField*> fields) {
    for (db::TField* field : fields)
        if (field && !field->OnSetText) field->OnSetText = {DM, &TDM::NumberSetText};
}

// A name without a widget is ignored, unlike in button(), so a misspelt name shows up just as a
// control that does not react.
void TfrmInput::enableNamed(const std::vector<const char*>& names, bool enabled) {
    for (const char* name : names)
        if (auto* w = findChild<QWidget*>(name)) w->setEnabled(enabled);
}

// Throws instead of returning null, so a wrong name stops at once with that name in the message
// and callers can use the result without a test.
QAbstractButton* TfrmInput::button(const char* name) const {
    auto* b = findChild<QAbstractButton*>(name);
    if (!b) throw std::logic_error(std::string("TfrmInput: no button ") + name);
    return b;
}

// Gives null when the name matches no grid; FormCreate uses the result unchecked, so each page
// must name an existing one.
dbctrls::TDBGridEh* TfrmInput::pageGrid(int page) const {
    return findChild<dbctrls::TDBGridEh*>(InputPageNames(page).Grid);
}
