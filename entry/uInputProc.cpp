/*
 * Drives a modal editor for the procedures of an aerodrome: four kinds chosen by a number from 1
 * to 4, with kind 4 adding a page of en-route holdings. The constructor builds the editors from
 * tables and wires the controls, while datasets are opened, bound and closed around each modal
 * run. The data module's datasets are shared state, and mKind and mProcedure say which procedure
 * table the common source _ADPROC shows. Window messages with codes 8, 12 and 21 bring the enabled
 * state of the controls into line with the rows, so handlers that change legs send one afterwards.
 */
#include "uInputProc.h"

#include "ui_uInputProc.h"

#include "DBEditors.h"
#include "DBGridEh.h"
#include "DBMemo.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "ImageList.h"
#include "PointImages.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "Query.h"
#include "Seam.h"
#include "Table.h"
#include "dlgSelectPoint.h"
#include "uChmView.h"
#include "uDataModule.h"
#include "uLegParam.h"
#include "uLegParamPictures.h"
#include "uSharedForms.h"
#include "uTaskContext.h"
#include "uTransJournal.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QTabBar>

#include <cmath>

namespace {

// Copies the legs of one route to another inside the database. The two column lists are matched by
// position, so a column added to one must be added at the same place in the other. Each copy takes
// a new id from s_child. A leg whose valid is null counts as 'Y' and is copied; only 'N' is left
// out.
constexpr const char* kLegCopy =
    "INSERT INTO procedure_leg (id, route, point, base_nav, seqnr, code_phase, code_type, val_course, "
    "code_type_course, code_dir_turn, code_turn_valid, code_descr_dist_ver, val_dist_ver_upper, uom_dist_ver_upper, "
    "code_dist_ver_upper, val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower, val_ver_angle, "
    "val_speed_limit, uom_speed, code_speed_ref, val_dist, val_dur, uom_dur, val_theta, val_rho, val_bank_angle, "
    "uom_dist_horz, code_rep_atc, code_role_fix, txt_rmk) "
    "SELECT nextval('s_child'), :newrte, point, base_nav, seqnr, code_phase, code_type, val_course, "
    "code_type_course, code_dir_turn, code_turn_valid, code_descr_dist_ver, val_dist_ver_upper, uom_dist_ver_upper, "
    "code_dist_ver_upper, val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower, val_ver_angle, "
    "val_speed_limit, uom_speed, code_speed_ref, val_dist, val_dur, uom_dur, val_theta, val_rho, val_bank_angle, "
    "uom_dist_horz, code_rep_atc, code_role_fix, txt_rmk FROM procedure_leg WHERE route=:oldrte AND "
    "COALESCE(valid, 'Y')<>'N'";

// The order of the tests matters: a null or closed data set answers false before IsEmpty is asked.
// Handlers can therefore pass mProcedure while it is null, between two runs of the dialog.
bool hasRows(const db::TDataSet* dataSet) { return dataSet && dataSet->Active() && !dataSet->IsEmpty(); }

// The editors of a panel: a combo box on a code list, an edit, a date, a memo, the look-up of a
// STAR, or a memo with nothing behind it (shown empty and read-only).
enum class EditorKind { Combo, Edit, Date, Memo, StarLookup, EmptyMemo };
// One row of the tables below. The panels are generated from these rows, so a new editor needs
// only a row here, provided that its column exists in the table behind the panel.
struct PanelEditor {
    EditorKind kind;
    const char* caption;   // none: beside the editor before it
    // The field the editor is bound to; empty for EmptyMemo, which gets no field.
    const char* column;
    // Becomes the Qt object name, by which findChild can reach an editor that has no member of its
    // own.
    const char* name;
    // The code list that fillCodeLists loads into a combo box; the other kinds of editor leave it
    // empty.
    const char* domain = "";
    const char* filter = "";
};

// Passed to DomainToStrings along with CODE_CAT_ACFT. Each code, the last one included, stands
// between a colon and a space, so a code added here should keep that form.
constexpr const char* kCategoryFilter = ":A :B :C :D :E :AB :CD :CDE :BCD :ABCD :DE :ABC ";

// The pages of _PRTE2, by procedure kind.
const std::vector<PanelEditor> kProcedurePanels[] = {
    {{EditorKind::Combo, "Тип маршрута", "code_type_rte", "_rtSID", "CODE_TYPE_SID"},
     {EditorKind::Combo, "RNP", "code_rnp", "_rnpSID", "CODE_RNP"},
     {EditorKind::Combo, "Категория ВС", "code_cat_acft", "_acftcat0", "CODE_CAT_ACFT", kCategoryFilter},
     {EditorKind::Memo, "Действие при отказе РТС", "txt_descr_com_fail", "_comfailSID"},
     {EditorKind::Memo, "Примечание", "txt_rmk", "_rmkSID"}},
    {{EditorKind::Combo, "Тип маршрута", "code_type_rte", "_rtSTAR", "CODE_TYPE_STAR"},
     {EditorKind::Combo, "RNP", "code_rnp", "_rnpSTAR", "CODE_RNP"},
     {EditorKind::Combo, "Категория ВС", "code_cat_acft", "_acftcat1", "CODE_CAT_ACFT", kCategoryFilter},
     {EditorKind::Memo, "Действие при отказе РТС", "txt_descr_com_fail", "_comfailSTAR"},
     {EditorKind::Memo, "Примечание", "txt_rmk", "_rmkSTAR"}},
    {{EditorKind::Combo, "Тип маршрута", "code_type_rte", "_rtIAP", "CODE_TYPE_IAP"},
     {EditorKind::Combo, "RNP", "code_rnp", "_rnpIAP", "CODE_RNP"},
     {EditorKind::Combo, "Категория ВС", "code_cat_acft", "_acftcat2", "CODE_CAT_ACFT", kCategoryFilter},
     {EditorKind::Memo, "Действие при отказе РТС", "txt_descr_com_fail", "_comfailIAP"},
     {EditorKind::Memo, "Описание ухода на 2 круг", "txt_descr_miss", "_missIAP"},
     {EditorKind::Memo, "Примечание", "txt_rmk", "_rmkIAP"}},
    // holding_procedure has no column for the communication failure: the memo stays empty.
    {{EditorKind::StarLookup, "Маршрут подхода", "star_to", "_starTo"},
     {EditorKind::EmptyMemo, "Действия при отказе связи", "", "_comfailHOLD"},
     {EditorKind::Memo, "Примечание", "txt_rmk", "_rmkHOLD"}},
};

// The editors of an en-route holding, row by row.
const std::vector<std::vector<PanelEditor>> kHoldingRows = {
    {{EditorKind::Date, "Действует  с", "data_wef", "_holdWef"}, {EditorKind::Date, "по", "data_til", "_holdTil"}},
    {{EditorKind::Edit, "Код маршрута", "txt_desig", "_holdDesig"},
     {EditorKind::Combo, "Номер", "level", "_HoldLevel", "CODE_LVL"},
     {EditorKind::Combo, "Использование", "level_use", "_HoldUse", "CODE_HOLD_USE"}},
    {{EditorKind::Edit, "Ориентация ", "out_course", "_holdOut"},
     {EditorKind::Edit, "°   Вход", "in_course", "_holdIn"},
     {EditorKind::Combo, nullptr, "code_course", "_HoldCodeCrs", "CODE_TYPE_COURSE"},
     {EditorKind::Combo, "Разворот", "turn_dir", "_HoldCodeTurn", "CODE_DIR_TURN"}},
    {{EditorKind::Combo, "Скорость ВС", "speed_ref", "_HoldUomSpeed", "CODE_SPEED_REF"},
     {EditorKind::Edit, nullptr, "speed_limit", "_holdSpeed"}},
    {{EditorKind::Combo, "Время по прямой", "uom_dur", "_HoldUomDur", "UOM_DUR"},
     {EditorKind::Edit, nullptr, "val_dur", "_holdDur"}},
    {{EditorKind::Edit, "Длина по прямой", "val_len", "_holdLen"},
     {EditorKind::Combo, nullptr, "uom_len", "_HoldUomHorz", "UOM_DIST_HORZ"},
     {EditorKind::Edit, "Ширина", "val_wid", "_holdWid"}},
    {{EditorKind::Edit, "Радиус разворота", "val_radius", "_holdRadius"},
     {EditorKind::Combo, nullptr, "uom_len", "_HoldUomHorzView", "UOM_DIST_HORZ"}},
    {{EditorKind::Combo, "Нижняя", "lower_limit_ref", "_HoldCodeLow", "CODE_DIST_VER"},
     {EditorKind::Edit, nullptr, "lower_limit_amsl", "_holdLower"},
     {EditorKind::Combo, nullptr, "uom_lower", "_HoldUomLow", "UOM_DIST_VER"}},
    {{EditorKind::Combo, "Верхняя", "upper_limit_ref", "_HoldCodeUp", "CODE_DIST_VER"},
     {EditorKind::Edit, nullptr, "upper_limit_amsl", "_holdUpper"},
     {EditorKind::Combo, nullptr, "uom_upper", "_HoldUomUp", "UOM_DIST_VER"}},
    {{EditorKind::Memo, "Примечание", "txt_rmk", "_holdRmk"}},
};

// The holding point list's pictures: the point type, its index in the form's list and the point
// picture drawn there.
struct HoldPointPicture {
    // The value of the point_type field, which is not a position: the values have gaps, hence the
    // search in HoldPointImage.
    int pointType;
    // The slot in mPointImages. It has to stay below kHoldPointImageCount and outside the slots
    // taken by the aerodrome use pictures.
    int index;
    // The number handed to DrawPointImage. Several types may share one: types 4 and 5 both draw
    // picture 2, yet fill the separate slots 2 and 22.
    int picture;
};
constexpr HoldPointPicture kHoldPointPictures[] = {
    {1, 0, 0}, {2, 1, 1}, {4, 2, 2}, {5, 22, 2}, {8, 3, 3}, {9, 12, 3}, {16, 5, 4}, {17, 6, 5}, {32, 7, 6}, {34, 8, 7},
};
// One more than the highest slot in use, 22 for point type 5. The images are written by unchecked
// index, so a higher slot in the table needs a higher count here.
constexpr int kHoldPointImageCount = 23;
// The aerodromes' use pictures (CIV, MIL, JOINT, MILEXT, then EXP and heliports) from this index.
constexpr int kOpsImageFirst = 13;

// Creates the control with its field but without a data source; bindEditors attaches that at each
// opening. The parent owns the result. Callers cast the widget back by its kind, so the class
// created for a kind and the casts in buildPanels must change together.
QWidget* makeEditor(const PanelEditor& e, QWidget* parent) {
    QWidget* editor = nullptr;
    switch (e.kind) {
    case EditorKind::Combo: {
        auto* combo = new dbctrls::TDBComboBoxEh(parent);
        combo->setDataField(e.column);
        editor = combo;
        break;
    }
    case EditorKind::Edit: {
        auto* edit = new dbctrls::TDBEditEh(parent);
        edit->setDataField(e.column);
        editor = edit;
        break;
    }
    case EditorKind::Date: {
        auto* date = new dbctrls::TDBDateTimeEditEh(parent);
        date->setDataField(e.column);
        editor = date;
        break;
    }
    case EditorKind::Memo:
    case EditorKind::EmptyMemo: {
        auto* memo = new dbctrls::TDBMemo(parent);
        memo->setMaximumHeight(54);
        // The empty memo has no field to write to, so it is made read-only; otherwise text typed
        // there would have nowhere to go.
        if (e.kind == EditorKind::Memo) memo->setDataField(e.column);
        else memo->setReadOnly(true);
        editor = memo;
        break;
    }
    case EditorKind::StarLookup: {
        auto* lookup = new dbctrls::TDBLookupComboboxEh(parent);
        // The field holds the id of the chosen row while the list shows its txt_desig. The list
        // source itself is set later, in bindSources.
        lookup->setDataField(e.column);
        lookup->setKeyField("id");
        lookup->setListField("txt_desig");
        editor = lookup;
        break;
    }
    }
    editor->setObjectName(e.name);
    return editor;
}

// Builds one list that serves two grids: point pictures at the slots of the table, and aerodrome
// use pictures from slot 13 on. Slots that neither loop fills stay transparent, which keeps the
// numbering intact because ImageList numbers images in the order they are added.
ui::ImageList holdPointImages() {
    std::vector<QImage> images(kHoldPointImageCount, QImage(kPointImageSize, kPointImageSize, QImage::Format_ARGB32));
    // A new QImage has undefined pixels, so each is cleared before anything is drawn or left
    // blank.
    for (QImage& image : images) image.fill(Qt::transparent);
    for (const HoldPointPicture& p : kHoldPointPictures)
        images[std::size_t(p.index)] = DrawPointImage(p.picture, kPointImageSize, kPointImageSize);
    // Use picture i lands in slot 13 + i. Slot 22 already belongs to point type 5, which leaves
    // room for nine use pictures, 13 to 21; a tenth would overwrite it.
    for (int i = 0; i < kAerodromeUseImageCount; ++i)
        images[std::size_t(kOpsImageFirst + i)] = DrawAerodromeUseImage(i, kPointImageSize);
    ui::ImageList list(kPointImageSize, kPointImageSize);
    for (const QImage& image : images) list.Add(image);
    return list;
}

}  // namespace

// The order counts: setupUi creates the pages and layouts that buildPanels fills, and the grids
// and buttons that the last two steps configure. No data source is attached here; that waits for
// the first opening.
TfrmInputAdRoute::TfrmInputAdRoute(QWidget* parent)
    : TInputStateDialog(parent), mUi(std::make_unique<Ui::TfrmInputAdRoute>()),
      mLegDialog(std::make_unique<TfrmLegParam>(this)), mPointImages(holdPointImages()) {
    mUi->setupUi(this);
    buildPanels();
    defineGrids();
    connectControls();
}

// Defined here, where Ui::TfrmInputAdRoute is a complete type, since the unique_ptr holding it
// needs the full type to delete it.
TfrmInputAdRoute::~TfrmInputAdRoute() = default;

// Gives the slot in mPointImages for a point type: 5 gives 22 and 9 gives 12. A type that is not
// in the table, such as 3, gives no value, and the caller then draws nothing.
std::optional<int> TfrmInputAdRoute::HoldPointImage(int pointType) {
    for (const HoldPointPicture& p : kHoldPointPictures)
        if (p.pointType == pointType) return p.index;
    return std::nullopt;
}

// The editors of the four procedure panels and of the en-route holding, from their tables.
void TfrmInputAdRoute::buildPanels() {
    // In the order of the kinds, like kProcedurePanels and the pages of _PRTE2: kind k is at index
    // k - 1 in all three.
    QFormLayout* const pages[] = {mUi->prteSID, mUi->prteSTAR, mUi->prteIAP, mUi->prteHOLD};
    for (std::size_t kind = 0; kind < std::size(kProcedurePanels); ++kind) {
        QWidget* page = mUi->_PRTE2->widget(int(kind));
        for (const PanelEditor& e : kProcedurePanels[kind]) {
            QWidget* editor = makeEditor(e, page);
            // An empty memo is kept out of the list, so bindEditors leaves it without a data
            // source.
            if (e.kind != EditorKind::EmptyMemo) mProcedureEditors[kind].push_back(editor);
            // Stores the kind as 1 to 4, not the index from 0, because fillCodeLists compares it
            // with mKind.
            if (e.kind == EditorKind::Combo) mCodeCombos.push_back({static_cast<dbctrls::TDBComboBoxEh*>(editor), e.domain, e.filter, int(kind) + 1});
            if (e.kind == EditorKind::StarLookup) mStarLookup = static_cast<dbctrls::TDBLookupComboboxEh*>(editor);
            pages[kind]->addRow(e.caption, editor);
        }
    }
    QGridLayout* grid = mUi->holdEditorsLayout;
    int row = 0;
    for (const std::vector<PanelEditor>& line : kHoldingRows) {
        int column = 0;
        for (const PanelEditor& e : line) {
            // An editor without a caption takes the very next grid column, so a value and its unit
            // stand side by side under one label.
            if (e.caption) grid->addWidget(new QLabel(e.caption, mUi->holdEditors), row, column++);
            QWidget* editor = makeEditor(e, mUi->holdEditors);
            mHoldingEditors.push_back(editor);
            // The holding combos are filed under kind 4, since the en-route page is offered for
            // that kind alone; their lists are then loaded together with the holding panel.
            if (e.kind == EditorKind::Combo) mCodeCombos.push_back({static_cast<dbctrls::TDBComboBoxEh*>(editor), e.domain, e.filter, 4});
            // A memo spans seven columns. After its caption in column 0 it covers columns 1 to 7,
            // the width of the longest row, which has three captions and four combo boxes besides
            // its edits.
            grid->addWidget(editor, row, column++, 1, e.kind == EditorKind::Memo ? 7 : 1);
        }
        ++row;
    }
    // This combo is bound to uom_len, the same column as _HoldUomHorz. It only repeats the unit
    // beside the radius, and being disabled it leaves _HoldUomHorz as the one place to change it.
    mUi->holdEditors->findChild<QWidget*>("_HoldUomHorzView")->setEnabled(false);
    mHoldPublished = new QCheckBox("Публикуется", mUi->holdEditors);
    mHoldPlanned = new QCheckBox("Планируется", mUi->holdEditors);
    // Row 0 already uses columns 0 to 3 for two captions and two dates, so the check boxes go to 4
    // and 5. Another editor in the first row of kHoldingRows would collide with them.
    grid->addWidget(mHoldPublished, 0, 4);
    grid->addWidget(mHoldPlanned, 0, 5);
}

// Binds (or with null releases) the editors to the data source.
void TfrmInputAdRoute::bindEditors(const std::vector<QWidget*>& editors, db::TDataSource* source) {
    for (QWidget* editor : editors) {
        // The editors are kept as plain widgets; the cast finds their data-bound side and passes
        // over a widget that has none.
        if (auto* control = dynamic_cast<dbctrls::FieldControl*>(editor)) control->setDataSource(source);
    }
}

// The code lists of the panels: the procedure panel of the kind, and for holdings the en-route
// holding's too.
void TfrmInputAdRoute::fillCodeLists() {
    // Runs at each opening, after mKind is set. Combos of the other kinds keep what they had, as
    // their panels are not the ones shown.
    for (const CodeCombo& c : mCodeCombos) {
        if (c.kind != mKind) continue;
        TZevuDomain list;
        std::vector<std::string> names, ids;
        // Fills names and ids as parallel lists: the combo shows a name and stores the id at the
        // same position.
        DomainToStrings(DM->FQuery, c.domain, list, c.filter, names, ids);
        c.combo->setItems(names);
        c.combo->setKeyItems(ids);
    }
}

void TfrmInputAdRoute::defineGrids() {
    // A column without a field: it has no text of its own, and the drawing handler below
    // recognises it by the empty FieldName.
    dbctrls::TColumnEh use = GridColumn("", "");
    use.Width = kPointImageSize + 6;
    use.ReadOnly = true;
    mUi->vADHP->setColumns({use, GridColumn("code_icao", "Код ИКАО"), GridColumn("txt_name", "Аэродром")});
    mUi->vADHP->OnDrawColumnCell = [this](QPainter& painter, const QRect& cell, const dbctrls::TColumnEh& column, bool) {
        if (column.FieldName.empty()) vADHPDrawColumnCell(painter, cell);
    };
    mUi->vADHP->OnGetCellParams = [this](dbctrls::CellParams& cell) {
        // The picture column is left out of the mode colouring and painted by its own handler.
        if (!cell.column.FieldName.empty()) DrawModeRow(*mUi->vADHP, cell);
    };
    mUi->_DIR->setColumns({GridColumn("txt_desig", "Курс"), GridColumn("val_mag_brg", "МПУ")});
    const std::pair<dbctrls::TDBGridEh*, const char*> grids[] = {
        {mUi->_grSID, "Точка выхода"}, {mUi->_grSTAR, "Точка входа"}, {mUi->_grIAP, "Точка IAF"},
        {mUi->_grHold, "Точка ожидания"}};
    // The four grids differ only in the title of the point column. All of them are bound to
    // _ADPROC, which shows whichever table the current kind put there.
    for (const auto& [grid, title] : grids) {
        dbctrls::TColumnEh point = GridColumn("trans_point", title);
        // The ellipsis button in the point cell opens the point selection, which writes
        // code_trans_id; the cell itself shows trans_point.
        point.EditButtons.push_back({dbctrls::EditButtonStyle::Ellipsis,
                                     [this] { runGuarded([this] { OnSelectRoutePoint(); }); }, nullptr});
        grid->setColumns({GridColumn("txt_desig", "Маршрут"), point});
        grid->OnGetCellParams = [grid](dbctrls::CellParams& cell) { DrawModeRow(*grid, cell); };
        grid->OnDblClick = [this, grid] { runGuarded([this, grid] { _groControlClick(*grid); }); };
    }
    dbctrls::TColumnEh picture = GridColumn("", "Вид");
    picture.Width = kLegPictureWidth + 4;
    picture.ReadOnly = true;
    mUi->_u_proc->setColumns({GridColumn("seqnr", "№"), GridColumn("code_phase", "Фаза"), picture,
                              GridColumn("_code_type_view", "Описание манёвра"), GridColumn("_point", "Точка")});
    // Leg rows are made as tall as the picture plus a margin, because the default row height is
    // not derived from the picture size.
    mUi->_u_proc->verticalHeader()->setDefaultSectionSize(kLegPictureHeight + 4);
    mUi->_u_proc->OnDrawColumnCell = [this](QPainter& painter, const QRect& cell, const dbctrls::TColumnEh& column, bool) {
        // This column has no field, so it is told apart by its title. The text must stay equal to
        // the title given to the picture column above.
        if (column.Title == "Вид") _u_procDrawColumnCell(painter, cell);
    };
    mUi->_u_proc->OnDblClick = [this] { runGuarded([this] { _groControlClick(*mUi->_u_proc); }); };
    mUi->gdHoldRte->setColumns({GridColumn("txt_desig", "Код"), GridColumn("trans_point", "Точка"),
                                GridColumn("_levels", "Высоты")});
    mUi->gdHoldRte->OnGetCellParams = [this](dbctrls::CellParams& cell) { DrawModeRow(*mUi->gdHoldRte, cell); };
    mUi->vPoint->setColumns({GridColumn("point_type", "Тип"), GridColumn("code_id", "Код"),
                             GridColumn("txt_name", "Название"), GridColumn("code_trans_id", "'ЗО'")});
    mUi->vPoint->column(0).Width = kPointImageSize + 8;
    mUi->vPoint->columnsChanged();
    mUi->vPoint->OnDrawColumnCell = [this](QPainter& painter, const QRect& cell, const dbctrls::TColumnEh& column, bool) {
        if (column.FieldName == "point_type") vPointDrawColumnCell(painter, cell);
    };
    mUi->vPoint->OnDblClick = [this] { runGuarded([this] { _groControlClick(*mUi->vPoint); }); };
    mUi->gdHoldRte->OnDblClick = [this] { runGuarded([this] { _groControlClick(*mUi->gdHoldRte); }); };
    mUi->edWef->setDataField("data_wef");
    mUi->edTil->setDataField("data_til");
}

// The controls work on the data module's datasets, bound on the first opening.
void TfrmInputAdRoute::bindSources() {
    // The grids and the fixed editors stay bound for the life of the form. Only the generated
    // editors are bound and released with each run, in SetProcedureDatasets.
    if (mBound) return;
    mUi->vADHP->setDataSource(&DM->_I_ADHP);
    mUi->_DIR->setDataSource(&DM->_rwyproc);
    for (dbctrls::TDBGridEh* grid : {mUi->_grSID, mUi->_grSTAR, mUi->_grIAP, mUi->_grHold}) grid->setDataSource(&DM->_ADPROC);
    mUi->_u_proc->setDataSource(&DM->_PROC_LEQ);
    mUi->gdHoldRte->setDataSource(&DM->_I_HOLD_RTE);
    mUi->_RTENAV->setDataSource(&DM->_ADPROC);
    mUi->edWef->setDataSource(&DM->_ADPROC);
    mUi->edTil->setDataSource(&DM->_ADPROC);
    mUi->vPoint->setDataSource(&DM->_HoldPoint);
    mUi->_HOLDNAV->setDataSource(&DM->_I_HOLD_RTE);
    mStarLookup->setListSource(&DM->_HOLD_STAR);
    mBound = true;
}

void TfrmInputAdRoute::connectControls() {
    const std::pair<QToolButton*, int> legButtons[] = {{mUi->_edtProc, TfrmLegParam::Edit},
                                                       {mUi->_insProc, TfrmLegParam::Add},
                                                       {mUi->_chgProc, TfrmLegParam::Replace}};
    // The init-capture copies mode into the lambda, as the structured binding itself cannot be
    // captured before C++20.
    for (const auto& [button, mode] : legButtons)
        connect(button, &QToolButton::clicked, this, [this, mode = mode] { runGuarded([this, mode] { OnEditLegClick(mode); }); });
    connect(mUi->_delProc, &QToolButton::clicked, this, [this] { runGuarded([this] { _delProcClick(); }); });
    connect(mUi->btnDelete, &QPushButton::clicked, this, [this] { runGuarded([this] { btnDeleteClick(); }); });
    connect(mUi->_copyRte, &QPushButton::clicked, this, [this] { runGuarded([this] { _copyRteClick(false); }); });
    connect(mUi->_cpyHoldRte, &QPushButton::clicked, this, [this] { runGuarded([this] { _copyRteClick(true); }); });
    connect(mUi->_adhpName, &QLineEdit::textChanged, this, [this] { runGuarded([this] { _FilterChange(); }); });
    connect(mUi->_adhpCode, &QLineEdit::textChanged, this, [this] { runGuarded([this] { _FilterChange(); }); });
    connect(mUi->_spcName, &QLineEdit::textChanged, this, [this] { runGuarded([this] { _FilterChange(); }); });
    connect(mUi->btnUndo, &QPushButton::clicked, this, [this] { runGuarded([this] { _UNDOClick(); }); });
    connect(mUi->btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    connect(mUi->Button3, &QPushButton::clicked, this, [this] { runGuarded([this] { Button3Click(); }); });
    // Takes a function instead of a table because mProcedure changes with each opening and has to
    // be read at the time of the click. It listens to clicked, which setChecked does not emit, so
    // showMode can set the boxes without coming back here.
    const auto modeBox = [this](QCheckBox* box, bool published, auto dataSet) {
        connect(box, &QCheckBox::clicked, this, [this, published, dataSet](bool on) {
            // Either box can set either mode. Ticking the published box or clearing the planned
            // one gives 'W'; clearing the published box or ticking the planned one gives 'C'.
            runGuarded([this, published, dataSet, on] { setMode(dataSet(), on == published ? 'W' : 'C'); });
        });
    };
    modeBox(mUi->cbPublished, true, [this] { return mProcedure; });
    modeBox(mUi->cbPlanned, false, [this] { return mProcedure; });
    modeBox(mHoldPublished, true, [] { return &DM->I_HOLD_RTE; });
    modeBox(mHoldPlanned, false, [] { return &DM->I_HOLD_RTE; });
}

// Maps the kind to its table in the data module, which keeps ownership. Kinds outside 1 to 4 give
// null.
db::TPSQLTable* TfrmInputAdRoute::procedureOfKind() const {
    switch (mKind) {
    case 1: return &DM->I_SID;
    case 2: return &DM->I_STAR;
    case 3: return &DM->I_IAP;
    case 4: return &DM->I_HOLD;
    default: return nullptr;
    }
}

// Runs the dialog for a kind from 1 to 4 and returns once it is closed, with the modal result, or
// 0 without showing it when there is no database connection. Whatever is opened before showModal
// is closed after it, so the data module's shared datasets are released for other forms.
int TfrmInputAdRoute::OpenProcedureEditor(int kind) {
    mKind = kind;
    mUi->_holdctrl->tabBar()->setVisible(kind == 4);
    // Starts each run on the aerodrome page. This also decides which branch the first call of
    // _FilterChange takes below.
    mUi->_holdctrl->setCurrentIndex(0);
    if (!DM || !DM->DB.Connected()) {
        ui::messageBox(this, "Ошибка инициализации БД", ProductTitle.Ru, ui::Icon::Error, ui::Buttons::YesNo);
        return 0;
    }
    bindSources();
    mUi->_PRTE1->setCurrentIndex(kind - 1);
    if (kind == 4) {
        // The region must be in the parameter before Open, which runs the query with it.
        DM->HoldPoint.ParamByName("brd").setValue(db::Variant(static_cast<long long>(DM->CurrentRegion)));
        DM->HoldPoint.Open();
        DM->I_HOLD_RTE.Open();
    }
    SetProcedureDatasets(true);
    DM->NoticeWindow = handle();
    // Sets the controls once by hand, as nothing may have scrolled yet: code 12 for holdings, code
    // 8 for the other kinds. The last argument is 1 when the current procedure has legs.
    win::SendMessage(handle(), WM_INPUTSTATE, kind == 4 ? 12 : 8, hasRows(&DM->PROC_LEQ) ? 1 : 0);
    if (FJournal) {
        // Comes after SetProcedureDatasets, which sets mProcedure; before that call the pointer is
        // null.
        FJournal->RegisterTables(this, {&DM->PROC_LEQ, mProcedure, &DM->I_HOLD_RTE});
        FJournal->AttachUndoButtons(mUi->btnUndo, mUi->btnRedo);
    }
    _FilterChange();
    const int result = ui::showModal(*this);
    SetProcedureDatasets(false);
    if (kind == 4) {
        DM->HoldPoint.Close();
        DM->I_HOLD_RTE.Close();
        DM->I_HOLD.Close();
    }
    DM->NoticeWindow = nullptr;
    if (FJournal) FJournal->UnregisterTables();
    return result;
}

// Opens or closes everything that depends on mKind. On opening, the source is detached first and
// given the new table before that table opens. On closing, the editors let go of the source before
// the tables close.
void TfrmInputAdRoute::SetProcedureDatasets(bool open) {
    if (open) {
        DM->_ADPROC.setDataSet(nullptr);
        DM->SetCoordPrecision(0);
        DM->AD_POINT.Open();
        DM->rte_pnt.Open();
        mLegDialog->PrepareLegDialog(mKind);
        std::vector<std::string> ids, names;
        LoadPhaseList(DM->PhaseCodes, ids, names, mKind);
        dbctrls::TColumnEh& phase = mUi->_u_proc->column(1);
        // The leg grid's second column, the phase. It shows the names and stores the ids, and the
        // list is reloaded here because it depends on the kind.
        phase.PickList = names;
        phase.KeyList = ids;
        mUi->_u_proc->columnsChanged();
        DM->I_ADHP.Close();
        // The aerodromes serve only as a list to choose from here. The table is closed before the
        // flag changes and reopened with it; the closing branch takes the flag off again for other
        // users of the table.
        DM->I_ADHP.setReadOnly(true);
        DM->I_ADHP.Open();
        DM->I_ADHP.First();
        mProcedure = procedureOfKind();
        DM->_ADPROC.setDataSet(mProcedure);
        DM->rwyproc.Open();
        mProcedure->Open();
        // Switching the filter off and on makes it run again over the rows just opened, even if it
        // was already on.
        mProcedure->setFiltered(false);
        mProcedure->setFiltered(true);
        DM->PROC_LEQ.Open();
        fillCodeLists();
        mUi->_PRTE2->setCurrentIndex(mKind - 1);
        if (mKind == 4) DM->HOLD_STAR.Open();
        bindEditors(mProcedureEditors[std::size_t(mKind - 1)], &DM->_ADPROC);
        if (mKind == 4) bindEditors(mHoldingEditors, &DM->_I_HOLD_RTE);
        return;
    }
    // The kind is used as an array index, so the range is checked first.
    if (mKind >= 1 && mKind <= 4) bindEditors(mProcedureEditors[std::size_t(mKind - 1)], nullptr);
    bindEditors(mHoldingEditors, nullptr);
    DM->AD_POINT.Close();
    DM->rte_pnt.Close();
    SetDatasetMode(DM->PROC_LEQ, dmClose);
    if (mProcedure) {
        mProcedure->setFiltered(false);
        mProcedure->Close();
    }
    DM->_ADPROC.setDataSet(nullptr);
    if (mKind == 4) DM->HOLD_STAR.Close();
    DM->rwyproc.Close();
    DM->I_ADHP.Close();
    DM->I_ADHP.setReadOnly(false);
    DM->I_ADHP.setFiltered(false);
    // With the pointer null, hasRows(mProcedure) is false and the handlers that test it return at
    // once until the next opening.
    mProcedure = nullptr;
}

// Handles the messages this form sends itself and those sent to NoticeWindow. Code 8 updates the
// title and the panels, 12 the leg and procedure buttons, 21 the en-route copy button; other codes
// are ignored. For 12 and 21 a state of 1 means enabled.
void TfrmInputAdRoute::WMInputState(WPARAM code, LPARAM state) {
    const bool directions = hasRows(&DM->rwyproc);
    switch (code) {
    case 8: {
        const QString page = mUi->_PRTE1->currentWidget()->windowTitle();
        setWindowTitle(page + " " + QString::fromStdString(DM->I_ADHP.Active() ? DM->I_ADHP.FieldByName("txt_name").AsTrimmed() : ""));
        mUi->_panel->setEnabled(directions);
        mUi->_PRTE2->setEnabled(directions);
        mUi->_u_proc->setEnabled(hasRows(mProcedure));
        if (mProcedure && mProcedure->Active()) {
            // Applies the procedure filter afresh, so that the list follows the aerodrome and
            // direction that are now current.
            mProcedure->setFiltered(false);
            mProcedure->setFiltered(true);
        }
        mUi->_insProc->setEnabled(mUi->_u_proc->isEnabled());
        mUi->_copyRte->setEnabled(mUi->_panel->isEnabled());
        break;
    }
    case 12:
        mUi->_insProc->setEnabled(directions);
        mUi->_u_proc->setEnabled(directions);
        mUi->_panel->setEnabled(directions);
        // Editing, deleting and replacing need an existing leg, hence the state. Adding does not,
        // so _insProc above depends on the directions alone.
        for (QWidget* button : {static_cast<QWidget*>(mUi->_edtProc), static_cast<QWidget*>(mUi->_delProc),
                                static_cast<QWidget*>(mUi->_chgProc)})
            button->setEnabled(state == 1);
        mUi->btnDelete->setEnabled(hasRows(mProcedure));
        mUi->_copyRte->setEnabled(hasRows(mProcedure));
        showMode();
        break;
    case 21:
        mUi->_cpyHoldRte->setEnabled(state == 1);
        break;
    default:
        break;
    }
}

void TfrmInputAdRoute::noticeLegs() {
    // SendMessage returns only after the message is handled, so the buttons are up to date when
    // this returns.
    win::SendMessage(handle(), WM_INPUTSTATE, 12, hasRows(&DM->PROC_LEQ) ? 1 : 0);
}

// Opens the leg dialog in the given mode for the current procedure; a leg needs a route to belong
// to, so without one nothing happens.
void TfrmInputAdRoute::OnEditLegClick(int mode) {
    if (!hasRows(mProcedure)) return;
    // With no leg to edit or replace, each mode turns into adding the first one.
    if (DM->PROC_LEQ.IsEmpty()) mode = TfrmLegParam::Add;
    mLegDialog->EditLeg(mode);
    mProcedure->CheckBrowseMode();
    mUi->_u_proc->viewport()->update();
    noticeLegs();
}

void TfrmInputAdRoute::_delProcClick() {
    db::TPSQLTable& legs = DM->PROC_LEQ;
    if (!hasRows(&legs)) return;
    // The text is built from the current leg before it is deleted, so the question names the row
    // that Delete will remove.
    const std::string text = "Удалить манёвр №" + std::to_string(legs.FieldByName("seqnr").AsInteger()) + " ?";
    if (ui::messageBox(this, text, ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) return;
    legs.Delete();
    legs.Refresh();
    noticeLegs();
}

void TfrmInputAdRoute::btnDeleteClick() {
    if (!hasRows(mProcedure)) return;
    DM->DeleteRecord(*mProcedure, mProcedure->FieldByName("txt_desig").AsTrimmed());
    noticeLegs();
}

// The transition point of the current procedure (a new one when there is none yet).
void TfrmInputAdRoute::OnSelectRoutePoint() {
    if (!mProcedure || !frmSelectPoint) return;
    if (mProcedure->IsEmpty()) mProcedure->Insert();
    db::Variant id = mProcedure->FieldByName("code_trans_id").Value();
    if (!frmSelectPoint->SelectPoint(DM->CurrentRegion, 1, DM->_GEO_BORDER, id)) return;
    if (id.isNull()) return;   // an empty list chooses nothing
    // A row inserted above for an empty list is already in insert state; only a row being browsed
    // has to be switched to editing before the field is set.
    if (mProcedure->State() == db::dsBrowse) mProcedure->Edit();
    mProcedure->FieldByName("code_trans_id").setValue(id);
    mProcedure->Post();
}

// The copy and, on the aerodrome page, its live legs are written in one transaction.
void TfrmInputAdRoute::_copyRteClick(bool enRoute) {
    // The same routine serves both pages: the en-route holding is copied alone, a procedure of the
    // current kind together with its legs.
    db::TPSQLTable* source = enRoute ? &DM->I_HOLD_RTE : mProcedure;
    if (!hasRows(source)) return;
    const std::string text = "Копировать маршрут " + source->FieldByName("txt_desig").AsTrimmed() + " ?";
    if (ui::messageBox(this, text, ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) return;
    // Read before copying, because the copy becomes the current row and its id would be taken for
    // the old one.
    const db::Variant oldRoute = source->FieldByName("id").Value();
    RunInTransaction(DM->DB, [&] {
        const db::Variant newRoute = CopyProcedureRecord(*source);
        if (!enRoute) copyLegs(oldRoute, newRoute);
    }, {source, &DM->PROC_LEQ});
    if (enRoute) return;
    // copyLegs writes by SQL past the open leg dataset, which therefore has to be reread before
    // the buttons are set from it.
    SetDatasetMode(DM->PROC_LEQ, dmRefresh);
    noticeLegs();
}

// Inserts a copy of the current row and returns its id, leaving the table on the copy. The values
// are gathered before Insert, since afterwards the fields belong to the new, blank row.
db::Variant TfrmInputAdRoute::CopyProcedureRecord(db::TPSQLTable& source) {
    std::vector<std::pair<std::string, db::Variant>> values;
    for (int i = 0; i < source.FieldCount(); ++i) {
        const db::TField& field = source.Fields(i);
        // Only stored fields are copied; calculated and look-up fields are derived again for the
        // new row.
        if (field.FieldKind() == db::fkData) values.emplace_back(field.FieldName(), field.Value());
    }
    const std::string designator = source.FieldByName("txt_desig").AsTrimmed();
    source.Insert();
    for (const auto& [name, value] : values) {
        // The old id would duplicate the key. The new row's own id is read back after Post and
        // handed to copyLegs.
        if (name == "id") continue;
        db::TField& field = source.FieldByName(name);
        if (name == "airac") field.Clear();
        else if (name == "data_wef") field.setAsDateTime(std::floor(DM->WorkingDate));
        else if (name == "data_til") field.setAsDateTime(db::encodeDate(2999, 12, 31));
        else if (name == "txt_desig") field.setValue(db::Variant("*" + designator));
        else field.setValue(value);
    }
    source.Post();
    return source.FieldByName("id").Value();
}

// Runs inside the transaction opened by _copyRteClick. The query object is shared through the data
// module, so its text is cleared after use.
void TfrmInputAdRoute::copyLegs(const db::Variant& oldRoute, const db::Variant& newRoute) {
    db::TPSQLQuery& query = DM->FQuery2;
    query.setSql(kLegCopy);
    query.ParamByName("newrte").setValue(newRoute);
    query.ParamByName("oldrte").setValue(oldRoute);
    query.ExecSQL();
    query.clearSql();
}

void TfrmInputAdRoute::_FilterChange() {
    // All three filter boxes lead here; the visible page decides which list is filtered. Page 1
    // holds the en-route points, the other the aerodromes.
    if (mUi->_holdctrl->currentIndex() == 1) return filterHoldPoints();
    db::TPSQLTable& aerodromes = DM->I_ADHP;
    if (!aerodromes.Active()) aerodromes.Open();
    DM->FilterAerodromes(mUi->_adhpName->text().toUpper().toStdString(), mUi->_adhpCode->text().toUpper().toStdString());
    // A filter that leaves no aerodrome scrolls nowhere: the panel follows the list all the same.
    if (aerodromes.IsEmpty()) win::SendMessage(handle(), WM_INPUTSTATE, 8, 0);
}

// The points listed on the en-route page: the text in the name or the code, and all points, those
// with en-route holdings or those without (the data module's point filter reads them).
void TfrmInputAdRoute::filterHoldPoints() {
    // The criteria travel in field properties: the text in ConstraintErrorMessage of the name or
    // code field, the choice of _InRoute in the Tag of id. They are not used here as messages or
    // tags.
    db::TPSQLQuery& points = DM->HoldPoint;
    if (!points.Active()) return;
    points.setFiltered(false);
    // Both texts are emptied first; otherwise, after a switch from name to code, the old name
    // would go on restricting the list.
    points.FieldByName("txt_name").ConstraintErrorMessage.clear();
    points.FieldByName("code_id").ConstraintErrorMessage.clear();
    const std::string text = dbcore::trimmed(mUi->_spcName->text().toStdString());
    points.FieldByName(mUi->_IsCodePnt->isChecked() ? "code_id" : "txt_name").ConstraintErrorMessage = text;
    points.FieldByName("id").Tag = mUi->_InRoute->currentIndex();
    // Turned on last, when all the criteria are in place, so the filter runs once with the
    // complete set.
    points.setFiltered(true);
}

// Writes the mode letter into the current row, 'W' for published or 'C' for planned. A row already
// being edited or inserted keeps its state, and nothing is posted here.
void TfrmInputAdRoute::setMode(db::TPSQLTable* dataSet, char mode) {
    if (!hasRows(dataSet)) return;
    if (dataSet->State() == db::dsBrowse) dataSet->Edit();
    dataSet->FieldByName("mode").setValue(db::Variant(std::string(1, mode)));
    showMode();
}

// Derives both boxes from the row, so one at most is ticked: "C" ticks planned, anything else, an
// empty mode included, ticks published, and with no row both are clear.
void TfrmInputAdRoute::showMode() {
    const auto show = [](db::TPSQLTable* dataSet, QCheckBox* published, QCheckBox* planned) {
        const bool isPlanned = hasRows(dataSet) && dataSet->FieldByName("mode").AsTrimmed() == "C";
        published->setChecked(hasRows(dataSet) && !isPlanned);
        planned->setChecked(isPlanned);
    };
    show(mProcedure, mUi->cbPublished, mUi->cbPlanned);
    show(&DM->I_HOLD_RTE, mHoldPublished, mHoldPlanned);
}

void TfrmInputAdRoute::vADHPDrawColumnCell(QPainter& painter, const QRect& cell) {
    DrawOpsImage(*mUi->vADHP, painter, mPointImages, cell, DM->MilOpsCodes, DM->AdHpTypeCodes, kOpsImageFirst);
}

// The leg's terminator picture in the column without a field.
void TfrmInputAdRoute::_u_procDrawColumnCell(QPainter& painter, const QRect& cell) {
    if (!DM->PROC_LEQ.Active() || DM->PROC_LEQ.IsEmpty()) return;
    // Three steps lead to the picture: the stored id gives the code, the code its place in the
    // icon order, and that place the image. An unknown id or code stops at -1 and leaves the cell
    // blank.
    const std::string code = DomainCode(DM->PROC_LEQ.FieldByName("code_type").Value(), DM->LegTypes);
    const int index = code.empty() ? -1 : LegIconOrder(code);
    if (index < 0) return;
    painter.drawImage(cell.topLeft() + QPoint(2, 1), ProcList().Draw(index));
}

void TfrmInputAdRoute::vPointDrawColumnCell(QPainter& painter, const QRect& cell) {
    const db::TField& type = DM->HoldPoint.FieldByName("point_type");
    // Paints over the number the grid would show for the type, leaving the outer pixel of the cell
    // as it was. For an unknown or null type the cell therefore ends up empty.
    painter.fillRect(cell.adjusted(1, 1, -1, -1), mUi->vPoint->palette().base());
    const std::optional<int> image = type.IsNull() ? std::nullopt : HoldPointImage(type.AsInteger());
    if (image) painter.drawImage(cell.topLeft() + QPoint(2, 1), mPointImages.Draw(*image));
}

void TfrmInputAdRoute::_UNDOClick() {
    SetDatasetMode(DM->PROC_LEQ, dmRefresh);
    if (mProcedure) SetDatasetMode(*mProcedure, dmRefresh);
}

// Ends showModal in OpenProcedureEditor, which then closes the datasets; nothing is closed here.
void TfrmInputAdRoute::btnExitClick() { done(ui::mrCancel); }

void TfrmInputAdRoute::Button3Click() {
    if (!fCHM) return;
    // Kinds 1 to 4 open topics 20 to 23; the en-route page of kind 4 has its own, 28.
    const int topic = mKind == 4 && mUi->_holdctrl->currentIndex() == 1 ? 28 : 19 + mKind;
    fCHM->ShowTopic("idn_" + std::to_string(topic));
}

void TfrmInputAdRoute::_groControlClick(dbctrls::TDBGridEh& grid) { ShowRowHistory(grid); }
