// The routes page of the general entry form: the route list and editor, the segment list with its
// tools, the segment editor with its point, usages and level bands.

#include "uInputForm.h"

#include "ui_uInputForm.h"

#include "DBEditors.h"
#include "DBGridEh.h"
#include "DBMemo.h"
#include "DBRadioGroup.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "InputRouteTools.h"
#include "InputRoutes.h"
#include "RegionCache.h"
#include "Table.h"
#include "dlgSelectPoint.h"
#include "uDataModule.h"
#include "uOutputForm.h"
#include "uQveReader.h"
#include "uSharedForms.h"
#include "uTaskContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

// _addENRClick writes these limits into val_lower_m and val_upper_m, so a new route starts with
// the range 0 to 50000.
constexpr int kNewRouteUpperM = 50000, kNewRouteLowerM = 0;
// Used only when drawing: _grteDrawColumnCell shows type 8 as 9 for a point without report, and
// the stored type stays as it is.
constexpr int kDesignatedPointType = 8, kUnreportedPointType = 9;

// The wording is tied to _SegCaclClick: Yes leaves its segment filter empty, No sets it to the
// current segment, Cancel leaves before anything is written. Change the two together.
constexpr const char* kMetricQuestion =
    "Рассчитать метрику ?\r\nДа - маршрута, Нет - текущего участка, Отмена - выйти\r\n"
    "ПРЕДУПРЕЖДЕНИЕ! Старая информация будет затёрта. \r\nЕсли не подключена матрица магнитных склонений, \r\n"
    "будут добавлены истиные путевые углы !";
constexpr const char* kCopyQuestion =
    "Копировать параметры сегмента ?\r\nКопируются высоты, использование сегмента и регион\r\n"
    "Да - на все последующие участки.\r\nНет - с предыдущего на текущий.\r\nОтмена - не выполнять копирование";
constexpr const char* kStructureQuestion = "Создать структуру участка маршрута РФ ?";

// Returns the id of the pressed button. With MB_YESNOCANCEL, Esc or closing the box also gives
// IDCANCEL, so callers test for that first and write nothing.
int ask(HWND owner, const char* text, UINT buttons) {
    return win::MessageBox(owner, text, ProductTitle.Ru, buttons | MB_ICONQUESTION);
}

// The calculating and copying helpers work on the database connection rather than through these
// datasets, so the open rows must be reread afterwards. Callers list segments first, then usages,
// then levels.
void refresh(std::initializer_list<db::TDataSet*> dataSets) {
    for (db::TDataSet* ds : dataSets) SetDatasetMode(*ds, dmRefresh);
}

} // namespace

// The controls that need no dataset: columns, items, navigators, tools and their hooks.
void TfrmInput::bindRoutesPage() {
    // Run this once per form: a second call would connect the buttons again and each click would
    // run its handler twice.
    mHooks[ipRoutes].AddRow = [this] { newSegment(); };
    connect(mUi->_addENR, &QPushButton::clicked, this, guarded(&TfrmInput::_addENRClick));
    connect(mUi->_SegCacl, &QPushButton::clicked, this, guarded(&TfrmInput::_SegCaclClick));
    connect(mUi->OnCopyRoute, &QPushButton::clicked, this, guarded(&TfrmInput::OnCopyRouteClick));
    connect(mUi->_Copy, &QToolButton::clicked, this, guarded(&TfrmInput::_CopyClick));
    mUi->_rte_point->Buttons().add(dbctrls::EditButtonStyle::Ellipsis, guarded(&TfrmInput::OnSelectPoint));
    OnFocusEntering(*mUi->_rte_lvl, guarded(&TfrmInput::_rte_lvlEnter));

    mUi->grEnroute->setColumns({GridColumn("txt_desig", "Код"), GridColumn("txt_loc_desig", "Локализация")});
    mUi->grEnroute->OnGetCellParams = [this](dbctrls::CellParams& cell) { DrawModeRow(*mUi->grEnroute, cell); };
    mUi->_grEnrSource->setColumns({GridColumn("information", "Информация")});
    mUi->_enr_mode->setItems({"Публикуется", "Не публикуется", "Планируется"});
    // Matched to the items by position: the first caption is stored as W, the second as E, the
    // third as C. Reordering one list without the other would change the meaning of saved routes.
    mUi->_enr_mode->setKeyItems({"W", "E", "C"});

    mUi->_grte->ReadOnly = true;
    mUi->_grte->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The order matters to _grteDrawColumnCell, which picks columns by index: _point_type must
    // stay at 1 and the direction column at 4. That column has no field because its icon is worked
    // out from the two tracks.
    mUi->_grte->setColumns({GridColumn("seqnr", "№"), GridColumn("_point_type", "Точка маршрута|Тип"),
                            GridColumn("_border", "Точка маршрута|Регион"), GridColumn("_point", "Точка маршрута|Наименование"),
                            GridColumn("", "Тип участка|Движ."), GridColumn("id", "Тип участка|Использ."),
                            GridColumn("_track", "МПУ прям/обр"), GridColumn("_hdist", "Длина км/NM"),
                            GridColumn("_level", "Эшелоны мин/макс")});
    mUi->grCDR->setColumns({GridColumn("code_dir", "Движение"), GridColumn("code_rte_avbl", "Используется как")});
    mUi->_rte_lvl->setColumns({GridColumn("uom_dist_ver_lower", "Н мин.|ед."), GridColumn("val_dist_ver_lower", "Н мин.|знач."),
                               GridColumn("uom_dist_ver_upper", "Н макс.|ед."), GridColumn("val_dist_ver_upper", "Н макс.|знач.")});
    // The draw hook receives a column object, not its number, so the number is found by comparing
    // addresses with the grid's own columns. This works only while the hook is handed a reference
    // to an element of Columns(); a copy would match nothing and no icon would appear.
    for (dbctrls::TDBGridEh* grid : {mUi->_grte, mUi->grCDR}) {
        grid->OnDrawColumnCell = [this, grid](QPainter& painter, const QRect& cell, const dbctrls::TColumnEh& column, bool) {
            const auto& columns = grid->Columns();
            for (int i = 0; i < int(columns.size()); ++i)
                if (&columns[std::size_t(i)] == &column) _grteDrawColumnCell(*grid, painter, cell, i);
        };
    }
    // The grid pointer is captured by value, since the loop variable is gone by the time a double
    // click arrives.
    for (dbctrls::TDBGridEh* grid : {mUi->_grte, mUi->grCDR, mUi->_rte_lvl, mUi->_grEnrSource})
        grid->OnDblClick = [grid] { runGuarded([grid] { ShowRowHistory(*grid); }); };

    mUi->_PointMode->setColumns(2);
    mUi->_PointMode->setItems({"с докладом", "без доклада", "точка входа в ВП страны", "точка входа в РПИ"});
    using Nav = dbctrls::TDBNavigator;
    mUi->NavCDR->setVisibleButtons({Nav::nbInsert, Nav::nbDelete, Nav::nbEdit, Nav::nbPost, Nav::nbRefresh});
    mUi->NavLvl->setVisibleButtons({Nav::nbInsert, Nav::nbDelete, Nav::nbEdit, Nav::nbPost, Nav::nbCancel, Nav::nbRefresh});
}

// The controls bound to the data module's datasets, on first use.
void TfrmInput::bindRoutesData() {
    // DM must exist before this call. For segments, usages and levels the underscored member is
    // the data source given to controls, while the name without the underscore is the dataset that
    // the handlers edit.
    mUi->_grte->setDataSource(&DM->_I_RTESEG);
    mUi->grCDR->setDataSource(&DM->_I_RTE_CDR);
    mUi->_rte_lvl->setDataSource(&DM->_I_RTE_CDR_LVL);
    mUi->_grEnrSource->setDataSource(&DM->_SrcInfo);
    mUi->NavCDR->setDataSource(&DM->_I_RTE_CDR);
    mUi->NavLvl->setDataSource(&DM->_I_RTE_CDR_LVL);
    mUi->_PointMode->setDataSource(&DM->_I_RTESEG);
    mUi->_PointMode->setDataField("code_rep_atc");
    bindFields({
        {mUi->_enr_wef, &DM->_I_ENROUTE, "data_wef"},          {mUi->_enr_til, &DM->_I_ENROUTE, "data_til"},
        {mUi->_enr_desig, &DM->_I_ENROUTE, "txt_desig"},       {mUi->_enr_loc_desig, &DM->_I_ENROUTE, "txt_loc_desig"},
        {mUi->_enr_mode, &DM->_I_ENROUTE, "mode"},             {mUi->_enrfltype, &DM->_I_ENROUTE, "flight_type"},
        {mUi->_enrmilops, &DM->_I_ENROUTE, "code_ops"},
        {mUi->_rte_len, &DM->_I_RTESEG, "val_len"},            {mUi->_uom_len, &DM->_I_RTESEG, "uom_dist"},
        {mUi->_rte_wid, &DM->_I_RTESEG, "val_wid"},            {mUi->_uom_wid, &DM->_I_RTESEG, "uom_wid"},
        {mUi->_rte_up, &DM->_I_RTESEG, "val_dist_ver_upper"},  {mUi->_uom_rte_up, &DM->_I_RTESEG, "uom_dist_ver_upper"},
        {mUi->_rte_ovrde, &DM->_I_RTESEG, "val_dist_ver_lower_ovrde"},
        {mUi->_uom_rte_ovrde, &DM->_I_RTESEG, "uom_dist_ver_lower_ovrde"},
        {mUi->_rte_low, &DM->_I_RTESEG, "val_dist_ver_lower"}, {mUi->_uom_rte_low, &DM->_I_RTESEG, "uom_dist_ver_lower"},
        {mUi->_rte_mnm, &DM->_I_RTESEG, "val_dist_ver_mnm"},   {mUi->_uom_rte_mnm, &DM->_I_RTESEG, "uom_dist_ver_mnm"},
        {mUi->_rte_mag, &DM->_I_RTESEG, "val_mag_track"},      {mUi->_rte_rmag, &DM->_I_RTESEG, "val_revers_mag_track"},
        {mUi->_rte_point, &DM->_I_RTESEG, "point"},            {mUi->_rte_seqnr, &DM->_I_RTESEG, "seqnr"},
    });
    enableWhileListed(DM->_I_RTE_CDR, {"_rte_lvl"});
    // The editor stores the id of the chosen row in the segment's point field and shows its
    // txt_name.
    mUi->_rte_point->setListSource(&DM->_rte_pnt);
    mUi->_rte_point->setKeyField("id");
    mUi->_rte_point->setListField("txt_name");
    // The lengths, levels and tracks typed on the page.
    db::TPSQLTable &segments = DM->I_RTESEG, &levels = DM->I_RTE_CDR_LVL;
    checkNumbers({segments.FindField("val_len"), segments.FindField("val_wid"), segments.FindField("val_dist_ver_upper"),
                  segments.FindField("val_dist_ver_lower_ovrde"), segments.FindField("val_dist_ver_lower"),
                  segments.FindField("val_dist_ver_mnm"), segments.FindField("val_mag_track"),
                  segments.FindField("val_revers_mag_track"), segments.FindField("seqnr"),
                  levels.FindField("val_dist_ver_lower"), levels.FindField("val_dist_ver_upper")});
}

// A new route takes the route filter's text as its designator.
void TfrmInput::_addENRClick() {
    db::TPSQLTable& routes = DM->I_ENROUTE;
    routes.Insert();
    // Qt hands the text over as UTF-8, hence the conversion before it is stored. An empty filter
    // gives an empty designator.
    routes.FieldByName("txt_desig").setAsString(DM->ToDbCharset(mUi->_EnrFilter->text().toStdString()));
    routes.FieldByName("data_wef").setAsDateTime(DM->WorkingDate);
    // Validity runs from the working date to the end of 2999, which leaves the route without a
    // practical end until one is entered.
    routes.FieldByName("data_til").setAsDateTime(db::encodeDate(2999, 12, 31));
    routes.FieldByName("val_upper_m").setAsInteger(kNewRouteUpperM);
    routes.FieldByName("val_lower_m").setAsInteger(kNewRouteLowerM);
    routes.Post();
    UpdatePageButtons();
}

// A new segment after the route's last one, in its region.
void TfrmInput::newSegment() {
    db::TPSQLTable& segments = DM->I_RTESEG;
    // Written first so that a row still being edited counts in the region and the number worked
    // out below.
    PostPendingEdit(segments);
    std::optional<std::int32_t> lastRegion;
    if (!segments.IsEmpty()) {
        // Moves the cursor to the last segment to read its region. An empty route or a null border
        // leaves lastRegion unset, and NewSegmentRegion then has only the current region and the
        // default to choose from.
        segments.Last();
        const db::TField& border = segments.FieldByName("border");
        if (!border.IsNull()) lastRegion = border.AsInteger();
    }
    const db::Variant defaultRegion = RegionIdByCode("UU");
    const std::int32_t region =
        NewSegmentRegion(lastRegion, DM->CurrentRegion, defaultRegion.isNull() ? 0 : std::int32_t(defaultRegion.toInt64()));
    // Counted before Append, so the new row is not included: three segments give 4, an empty route
    // gives 1. This relies on the numbers running from 1 without gaps.
    const int seqnr = segments.RecordCount() + 1;
    segments.Append();
    // Zero means that no region was found; the border then stays unset instead of pointing to a
    // region 0.
    if (region != 0) segments.FieldByName("border").setAsInteger(region);
    segments.FieldByName("seqnr").setAsInteger(seqnr);
    const int conventional = DomainId("CONV", KeptList("CODE_TYPE_RTE"));
    // A negative id means the list has no such code, and the type is left unset.
    if (conventional >= 0) segments.FieldByName("code_type").setAsInteger(conventional);
    segments.Post();
}

// The route and its current segment, once a pending edit of the segment is written; false without both.
bool TfrmInput::currentSegment(std::int32_t& routeId, std::int32_t& segmentId) {
    db::TPSQLTable &routes = DM->I_ENROUTE, &segments = DM->I_RTESEG;
    // Active is tested before IsEmpty for each dataset, and on false the output arguments keep
    // their values. The post comes before the ids are read, so helpers that read the database see
    // what was just typed.
    if (!routes.Active() || routes.IsEmpty() || !segments.Active() || segments.IsEmpty()) return false;
    PostPendingEdit(segments);
    routeId = routes.FieldByName("id").AsInteger();
    segmentId = segments.FieldByName("id").AsInteger();
    return true;
}

// Lengths and tracks of the whole route (Yes) or of the current segment (No).
void TfrmInput::_SegCaclClick() {
    db::TPSQLTable &routes = DM->I_ENROUTE, &segments = DM->I_RTESEG;
    // Only the route is required here, unlike in currentSegment, because a segment is needed just
    // for the No answer.
    if (!routes.Active() || routes.IsEmpty()) return;
    const int answer = ask(handle(), kMetricQuestion, MB_YESNOCANCEL);
    if (answer == IDCANCEL) return;
    PostPendingEdit(segments);
    std::optional<std::int32_t> only;
    // An unset value means the whole route. With no segments, No therefore passes -1, so that it
    // is not taken for Yes.
    if (answer == IDNO) only = segments.IsEmpty() ? -1 : segments.FieldByName("id").AsInteger();
    // The general output form's reader: the form is created for it when it does not exist yet.
    if (!frmOutput) frmOutput = new TfrmOutput;
    TQveDbReader& reader = frmOutput->Reader();
    // The reader is shared with the output form, so its database and date are set before each
    // calculation rather than relied on from earlier use.
    reader.SetDatabase(&DM->DB);
    reader.WorkDate = DM->WorkingDate;
    // Only index 1 selects English units; any other index, including -1 for no selection, gives
    // metric.
    const TLengthUnits units = mUi->_outUom->currentIndex() == 1 ? TLengthUnits::English : TLengthUnits::Metric;
    WriteRouteMetric(DM->DB, reader, routes.FieldByName("id").AsInteger(), only, {units, DM->UomDistHorz},
                     InverseOnMap(CurrentTask ? CurrentTask->MapHandle() : nullptr));
    refresh({&segments});
}

// The current segment's parameters and usages onto the route's other segments (Yes), or the
// previous segment's onto the current one (No).
void TfrmInput::OnCopyRouteClick() {
    std::int32_t routeId = 0, segmentId = 0;
    // Checked before the question, so the user is not asked when there is nothing to copy.
    if (!currentSegment(routeId, segmentId)) return;
    const int answer = ask(handle(), kCopyQuestion, MB_YESNOCANCEL);
    if (answer == IDCANCEL) return;
    const TSegmentCopy mode = answer == IDYES ? TSegmentCopy::OntoOthers : TSegmentCopy::FromPrevious;
    // The last argument is the inverse of the check box: ticking _AvblOnly passes false.
    CopySegmentParameters(DM->DB, routeId, segmentId, mode, DM->I_RTESEG.FieldByName("seqnr").AsInteger(),
                          !mUi->_AvblOnly->isChecked());
    refresh({&DM->I_RTESEG, &DM->I_RTE_CDR, &DM->I_RTE_CDR_LVL});
}

// The standard usages of the current segment by its limits and tracks.
void TfrmInput::_CopyClick() {
    std::int32_t routeId = 0, segmentId = 0;
    if (!currentSegment(routeId, segmentId)) return;
    if (ask(handle(), kStructureQuestion, MB_YESNO) != IDYES) return;
    AddStandardSegmentUses(DM->DB, segmentId, {DM->UomDistVer, KeptList("CODE_DIR"), KeptList("CODE_RTE_AVBL")});
    refresh({&DM->I_RTE_CDR, &DM->I_RTE_CDR_LVL});
    update();
}

// The segment's point from the point picker, with the point's region; a route without segments
// gets its first one. "Выбрать" on an empty list changes nothing.
void TfrmInput::OnSelectPoint() {
    db::TPSQLTable& segments = DM->I_RTESEG;
    if (!frmSelectPoint || !DM->I_ENROUTE.Active() || DM->I_ENROUTE.IsEmpty()) return;
    db::Variant point = segments.IsEmpty() ? db::Variant() : segments.FieldByName("point").Value();
    // Both a refused dialog and a null point leave here, before Insert or Edit, so the dataset
    // does not stay in an editing state.
    if (!frmSelectPoint->SelectPoint(0, 0, DM->_GEO_BORDER, point) || point.isNull()) return;
    if (segments.IsEmpty()) {
        segments.Insert();
        segments.FieldByName("seqnr").setAsInteger(1);
    } else {
        segments.Edit();
    }
    segments.FieldByName("point").setValue(point);
    // PointRegion is read after SelectPoint has returned and written together with the point, so
    // the two describe the same choice.
    segments.FieldByName("border").setAsInteger(frmSelectPoint->PointRegion);
    segments.Post();
}

// Runs when focus enters the level grid. Levels belong to a usage, so a usage still being edited
// is written before levels are entered under it.
void TfrmInput::_rte_lvlEnter() { PostPendingEdit(DM->I_RTE_CDR); }

// The icons of the segment list (point type, direction) and of the usage grid (direction).
void TfrmInput::_grteDrawColumnCell(const dbctrls::TDBGridEh& grid, QPainter& painter, const QRect& cell, int column) {
    // Values are read from the dataset's current record, so the grid must have placed it on the
    // row being painted.
    const db::TDataSet* rows = grid.DataSource() ? grid.DataSource()->DataSet() : nullptr;
    if (!rows || !rows->Active() || rows->IsEmpty()) return;
    const auto drawImage = [&](int image) {
        // A negative index draws nothing, which covers a direction that has no picture.
        if (image >= 0) painter.drawImage(cell.topLeft() + QPoint(2, 1), mImgList.Draw(image));
    };
    // Wipes the cell except for a one-pixel edge, which keeps the grid lines. Column 1 needs it
    // because its type number would otherwise show behind the icon.
    const auto clear = [&] { painter.fillRect(cell.adjusted(1, 1, -1, -1), grid.palette().base()); };
    if (&grid == mUi->grCDR) {
        const db::TField& direction = rows->FieldByName("code_dir");
        if (column == 0 && !direction.IsNull()) drawImage(DirectionImage(direction.AsInteger()));
        // Leaves here so that the segment list's column numbers below are not applied to the usage
        // grid.
        return;
    }
    if (column == 1) {
        // Text that is not a whole number counts as type 0.
        int type = WholeNumber(rows->FieldByName("_point_type").DisplayText()).value_or(0);
        const db::TField& reporting = rows->FieldByName("code_rep_atc");
        // Type 8 with code_rep_atc equal to UnreportedPointId() is drawn as 9; with a null
        // code_rep_atc it stays 8.
        if (type == kDesignatedPointType && !reporting.IsNull() && reporting.AsInteger() == UnreportedPointId())
            type = kUnreportedPointType;
        clear();
        DrawPointTypeIcon(painter, cell, type);
    }
    if (column == 4) {
        // The direction follows from which tracks are filled in, not from a stored field: a
        // segment with only val_mag_track passes true and false. The resulting code is turned into
        // its id in CODE_DIR, and that id into a picture.
        const std::optional<std::string> direction = SegmentDirectionCode(!rows->FieldByName("val_mag_track").IsNull(),
                                                                          !rows->FieldByName("val_revers_mag_track").IsNull());
        if (direction) drawImage(DirectionImage(DomainId(*direction, KeptList("CODE_DIR"))));
    }
}
