// The airspace page of the general entry form: the list with its filter, the airspace's parameters,
// services and working hours, and its geometry by border type, with coordinate files.

#include "uInputForm.h"

#include "ui_uInputForm.h"

#include "CoordList.h"
#include "DBEditors.h"
#include "DBGridEh.h"
#include "DBMemo.h"
#include "DBRadioGroup.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "InputSpaces.h"
#include "Seam.h"
#include "Table.h"
#include "dlgSelectAirport.h"
#include "uDataModule.h"
#include "uSharedForms.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <fstream>
#include <iterator>

namespace {

constexpr const char* kNewSpaceName = "Новый элемент";
// The values double as page indexes of _mtype and as item positions in _mettype, so a radio index
// can be handed to setCurrentIndex() unchanged. Reordering one of the three means reordering the
// others.
enum TGeometryPage { gpPolyline = 0, gpCircle = 1, gpEllipse = 2, gpCorridor = 3 };

// The whole file, or nothing when it cannot be read.
std::optional<std::string> fileBytes(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, with no newline translation before
    // CoordFileText() interprets them.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The border grid and the corridor's centre-line grid share this layout, which fits because both
// tables have the same five columns.
std::vector<dbctrls::TColumnEh> vertexColumns() {
    std::vector<dbctrls::TColumnEh> columns = {GridColumn("seqnr", "№"), GridColumn("code_type", "Тип сегмента"),
                                               GridColumn("code_datum", "СК"), GridColumn("geo_lat", "Широта"),
                                               GridColumn("geo_long", "Долгота")};
    // Index 2 is code_datum. A column inserted ahead of it would shift the index and hide the
    // wrong one.
    columns[2].Visible = false;
    return columns;
}

} // namespace

// The controls that need no dataset.
void TfrmInput::bindSpacesPage() {
    // The three callbacks are positional: bringing the page up to date, adding a record, and
    // cleaning up. They capture this, so they must not outlive the form.
    mHooks[ipSpaces] = {[this] { _mettypeChange(); }, [this] { newSpace(); }, [this] { cleanUpSpaces(); }};
    // The border type picks the geometry page. Visible tabs would let the user open a page that
    // contradicts the stored type.
    mUi->_mtype->tabBar()->hide();
    // Long items would widen the page beyond the screen.
    for (auto [combo, letters] : {std::pair<QComboBox*, int>{mUi->_spcType, 10}, {mUi->_uom_low_spc, 5}, {mUi->code_low_spc, 5},
                                  {mUi->_uom_up_spc, 5}, {mUi->code_up_spc, 5}}) {
        // With this policy the width follows the letter count given here instead of the longest
        // item, so a long list can be loaded later without stretching the page.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(letters);
    }
    mUi->vSpace->setColumns({GridColumn("_spctype", "Тип"), GridColumn("code_id", "Код"),
                             GridColumn("code_id_alt", "Код (альт.)"), GridColumn("txt_name", "Название"),
                             GridColumn("txt_name_alt", "Название (альт.)")});
    // Indexes 2 and 4 are the alternative code and name. The flags are set on columns the grid
    // already holds, hence the columnsChanged() call after them.
    mUi->vSpace->column(2).Visible = false;
    mUi->vSpace->column(4).Visible = false;
    mUi->vSpace->columnsChanged();
    mUi->_SrcSpc->setColumns({GridColumn("source", "Тип документа"), GridColumn("information", "Информация")});
    mUi->_grSpcServ->ReadOnly = true;
    mUi->_grSpcServ->setColumns({GridColumn("code_type", "Тип ОВД"), GridColumn("language", "Язык"),
                                 GridColumn("txt_call_sign", "Позывной органа ОВД"), GridColumn("val_freq_trans", "Частота")});
    // Captions and keys pair up by position: choosing "Планируется", the third item, stores the
    // third key, "C". Both lists must keep the same order and length.
    mUi->_spc_mode->setItems({"Публикуется", "Не публикуется", "Планируется"});
    mUi->_spc_mode->setKeyItems({"W", "E", "C"});
    mUi->_mettype->setColumns(4);
    // The item order has to match TGeometryPage, since _mettypeChange() uses the item index as the
    // page index.
    mUi->_mettype->setItems({"Полилиния", "Окружность", "Эллипс", "Корридор"});
    mUi->_mettype->OnChange = guarded(&TfrmInput::_mettypeChange);
    mUi->_BV->setColumns(vertexColumns());
    mUi->_CV->setColumns(vertexColumns());
    // The inner lambda takes the grid pointer by value. A reference to the loop variable would
    // dangle once the loop ends.
    for (dbctrls::TDBGridEh* grid : {mUi->_BV, mUi->_CV, mUi->_SrcSpc, mUi->_grSpcServ})
        grid->OnDblClick = [grid] { runGuarded([grid] { ShowRowHistory(*grid); }); };
    using Nav = dbctrls::TDBNavigator;
    for (Nav* nav : {mUi->NavBV, mUi->NavCorridor})
        nav->setVisibleButtons({Nav::nbFirst, Nav::nbLast, Nav::nbInsert, Nav::nbDelete, Nav::nbEdit, Nav::nbPost,
                                Nav::nbCancel, Nav::nbRefresh});
    // Both load buttons run one handler, which tells border from corridor by the page in front and
    // not by the button pressed.
    for (QPushButton* load : {mUi->BitBtn1, mUi->BitBtn2}) connect(load, &QPushButton::clicked, this, guarded(&TfrmInput::BitBtn2Click));
    // Circle and ellipse are kept in the same dataset, so both buttons show the same row.
    // mCircleRow is read at click time because bindSpacesData() is what creates it.
    for (QPushButton* history : {mUi->btnCircleHistory, mUi->btnEllipseHistory})
        connect(history, &QPushButton::clicked, this, [this] { runGuarded([this] { ShowRowHistory(*mCircleRow); }); });
    // The aerodrome is chosen through the picker behind the ellipsis button, so the drop-down
    // arrow is taken away.
    mUi->spcSelAdhp->setDropDownVisible(false);
    mUi->spcSelAdhp->Buttons().add(dbctrls::EditButtonStyle::Ellipsis, guarded(&TfrmInput::OnSelectAirport));
    mUi->_cir_datum->hide();
    mUi->_ell_datum->hide();
    // The flag tells the menu which pair of hemispheres fits the editor: true for a latitude,
    // false for a longitude.
    for (auto [editor, latitude] : {std::pair{mUi->_brd_lat_arc, true}, {mUi->_brd_long_arc, false}, {mUi->_cir_lat, true},
                                    {mUi->_cir_long, false}, {mUi->_ell_lat, true}, {mUi->_ell_long, false},
                                    {mUi->_corr_lat_arc, true}, {mUi->_corr_long_arc, false}})
        AttachHemisphereMenu(*editor, latitude);
}

// The controls bound to the data module's datasets, on first use.
void TfrmInput::bindSpacesData() {
    mUi->_SrcSpc->setDataSource(&DM->_SrcInfo);
    mUi->_grSpcServ->setDataSource(&DM->_spc_serv);
    mUi->_BV->setDataSource(&DM->_I_SPC_VERTEX);
    mUi->_CV->setDataSource(&DM->_I_SPC_CLINE);
    for (dbctrls::TDBGridEh* grid : {mUi->_BV, mUi->_CV}) attachVertexHemispheres(*grid);
    mUi->NavBV->setDataSource(&DM->_I_SPC_VERTEX);
    // This navigator acts on the corridor row itself, while the _CV grid beside it shows the rows
    // of the centre line.
    mUi->NavCorridor->setDataSource(&DM->_I_SPC_CORRIDOR);
    mUi->_mettype->setDataSource(&DM->_I_AIRSPACE);
    mUi->_mettype->setDataField("code_border_type");
    // The history buttons show the airspace's circle row as a grid double-click shows a grid's row.
    mCircleRow = std::make_unique<dbctrls::TDBGridEh>(this);
    // The grid stays hidden for good. It exists because ShowRowHistory() takes a grid, and the
    // circle and ellipse pages have none.
    mCircleRow->hide();
    mCircleRow->setDataSource(&DM->_I_SPC_CIRCLE);
    mUi->spcSelAdhp->setListSource(&DM->_O_ADHP);
    mUi->spcSelAdhp->setKeyField("id");
    mUi->spcSelAdhp->setListField("code_icao");
    db::TDataSource *space = &DM->_I_AIRSPACE, *vertex = &DM->_I_SPC_VERTEX, *circle = &DM->_I_SPC_CIRCLE,
                    *corridor = &DM->_I_SPC_CORRIDOR, *cline = &DM->_I_SPC_CLINE;
    // The circle and ellipse editors are bound to the same columns of one circle row, so a centre
    // or radius typed on one page is also what the other shows. Compression and azimuth appear on
    // the ellipse page alone.
    bindFields({
        {mUi->spcSelAdhp, space, "adhp"},              {mUi->_code_active, space, "code_activity"},
        {mUi->_spc_code_id, space, "code_id"},         {mUi->_spc_code_id_alt, space, "code_id_alt"},
        {mUi->_code_type, space, "code_type"},         {mUi->_spc_hours, &DM->_TIMETABLE, "cat_codeHR"},
        {mUi->_spc_wef, space, "data_wef"},            {mUi->_spc_til, space, "data_til"},
        {mUi->_class, space, "code_class"},            {mUi->_spc_mode, space, "mode"},
        {mUi->_spc_txt_name, space, "txt_name"},       {mUi->_spc_txt_name_alt, space, "txt_name_alt"},
        {mUi->_spc_low, space, "val_dist_ver_lower"},  {mUi->_uom_low_spc, space, "uom_dist_ver_lower"},
        {mUi->code_low_spc, space, "code_dist_ver_lower"},
        {mUi->_spc_up, space, "val_dist_ver_upper"},   {mUi->_uom_up_spc, space, "uom_dist_ver_upper"},
        {mUi->code_up_spc, space, "code_dist_ver_upper"},
        {mUi->_brd_lat_arc, vertex, "geo_lat_arc"},    {mUi->_brd_long_arc, vertex, "geo_long_arc"},
        {mUi->_brd_radius_arc, vertex, "val_radius_arc"}, {mUi->_spc_arc_uomR, vertex, "uom_radius_arc"},
        {mUi->_cir_lat, circle, "geo_lat_cen"},        {mUi->_cir_long, circle, "geo_long_cen"},
        {mUi->_cir_radius, circle, "val_radius"},      {mUi->_uomR, circle, "uom_radius"},
        {mUi->_cir_datum, circle, "code_datum"},
        {mUi->_ell_lat, circle, "geo_lat_cen"},        {mUi->_ell_long, circle, "geo_long_cen"},
        {mUi->_ell_radius, circle, "val_radius"},      {mUi->_uomRa, circle, "uom_radius"},
        {mUi->_ell_compression, circle, "val_compression"}, {mUi->_ell_azimuth, circle, "val_azimuth"},
        {mUi->_ell_datum, circle, "code_datum"},
        {mUi->_corr_width, corridor, "val_width"},     {mUi->_corr_uom_wid, corridor, "uom_width"},
        {mUi->_corr_lat_arc, cline, "geo_lat_arc"},    {mUi->_corr_long_arc, cline, "geo_long_arc"},
        {mUi->_corr_radius_arc, cline, "val_radius_arc"}, {mUi->_spc_corr_uomR, cline, "uom_radius_arc"},
    });
    db::TPSQLTable &spaces = DM->I_AIRSPACE, &circles = DM->I_SPC_CIRCLE;
    checkNumbers({spaces.FindField("val_dist_ver_lower"), spaces.FindField("val_dist_ver_upper"),
                  DM->I_SPC_VERTEX.FindField("val_radius_arc"), circles.FindField("val_radius"),
                  circles.FindField("val_compression"), circles.FindField("val_azimuth"),
                  DM->I_SPC_CORRIDOR.FindField("val_width"), DM->I_SPC_CLINE.FindField("val_radius_arc")});
    // The geometry page follows the current airspace's border type.
    mBorderTypeLink = std::make_unique<RowLink>([this] { _mettypeChange(); });
    mBorderTypeLink->setDataSource(&DM->_I_AIRSPACE);
}

// Brings forward the geometry page that matches the chosen border type: "Эллипс" is item 2 and
// opens page gpEllipse, also 2. A negative index means no type is chosen, and the page in front
// then stays.
void TfrmInput::_mettypeChange() {
    const int index = mUi->_mettype->ItemIndex();
    if (index >= 0) mUi->_mtype->setCurrentIndex(index);
}

// A new airspace of the type the filter names, visible in the list the filter leaves.
void TfrmInput::newSpace() {
    db::TPSQLTable& spaces = DM->I_AIRSPACE;
    insertUnnamedFiltered(spaces, DM->SpaceFilter.Code, DM->SpaceFilter.Name, *mUi->_spcName, kNewSpaceName);
    // A filter position that names no type yields an empty optional, and code_type keeps whatever
    // the insert gave it.
    if (const std::optional<std::string> type = AirspaceTypeOfFilter(mUi->_spcType->currentIndex()))
        setIdUnlessMissing(spaces.FieldByName("code_type"), DomainId(*type, KeptList("CODE_TYPE_AS")));
    // The start of validity comes from the data module's working date, not from the system clock.
    // The row has to be still unposted here, so that the Post() below writes type and date with
    // it.
    spaces.FieldByName("data_wef").setAsDateTime(DM->WorkingDate);
    spaces.Post();
}

// The aerodrome from the picker; an airspace without a code takes the aerodrome's ICAO code.
void TfrmInput::OnSelectAirport() {
    db::TPSQLTable& spaces = DM->I_AIRSPACE;
    // Without the picker form, or without a current airspace to receive the result, the click does
    // nothing.
    if (!frmSelectAdhp || !spaces.Active() || spaces.IsEmpty()) return;
    // The current key goes in as the starting choice and comes back as the chosen one. Edit()
    // follows the picker, so cancelling leaves the row out of edit state.
    db::Variant id = mUi->spcSelAdhp->KeyValue();
    if (!frmSelectAdhp->SelectAirport(id)) return;
    spaces.Edit();
    spaces.FieldByName("adhp").setValue(id);
    // Blanks count as no code because the text is trimmed first. A code already entered is kept.
    if (spaces.FieldByName("code_id").AsTrimmed().empty()) spaces.FieldByName("code_id").setAsString(frmSelectAdhp->IcaoCode);
    spaces.Post();
}

// Border vertices or a corridor's centre line from a coordinate file; a file that cannot be read
// or holds no pair changes nothing and says nothing.
void TfrmInput::BitBtn2Click() {
    db::TPSQLTable& spaces = DM->I_AIRSPACE;
    const int page = mUi->_mtype->currentIndex();
    // Circles and ellipses are described by a single row and have no vertex list to load.
    if (!spaces.Active() || spaces.IsEmpty() || (page != gpPolyline && page != gpCorridor)) return;
    const ui::FileDialog dialog{"Загрузка координат с файла",
                                "Все файлы (*.*);;Текстовые файлы (*.txt);;Файлы МЕТ (*.met)", "", ""};
    const std::optional<std::string> path = ui::seam().openFileName(this, dialog);
    if (!path) return;
    // The file is read before any dataset is touched, so an unreadable one ends the command with
    // pending edits still open.
    const std::optional<std::string> bytes = fileBytes(*path);
    if (!bytes) return;
    const T3dArray points = ParseCoordList(CoordFileText(*bytes));
    // Pending edits are posted first because the vertices are replaced through the database and
    // the datasets are reread afterwards; an open edit would get in the way. The airspace goes
    // first and the corridor before its centre line, so parents are stored ahead of their details.
    for (db::TPSQLTable* ds : {&spaces, &DM->I_SPC_VERTEX, &DM->I_SPC_CORRIDOR, &DM->I_SPC_CLINE}) PostPendingEdit(*ds);
    const bool corridor = page == gpCorridor;
    TSpaceVertices target;
    target.spaceId = spaces.FieldByName("id").AsInteger();
    target.geometry = corridor ? TSpaceGeometry::Corridor : TSpaceGeometry::Polyline;
    // When the airspace has no corridor row yet, corridorId keeps its default value instead of
    // taking an id from an empty dataset.
    if (corridor && DM->I_SPC_CORRIDOR.Active() && !DM->I_SPC_CORRIDOR.IsEmpty())
        target.corridorId = DM->I_SPC_CORRIDOR.FieldByName("id").AsInteger();
    // The database id of code GRC is looked up in the loaded list, so no id is fixed in the
    // program.
    target.greatCircleId = DomainId("GRC", KeptList("CODE_TYPE_AIRSPACE_VERTEX"));
    if (!ReplaceSpaceVertices(DM->DB, target, points, this)) return;
    // The corridor is reread before the centre line, whose points are stored under a corridor id.
    if (corridor) SetDatasetMode(DM->I_SPC_CORRIDOR, dmRefresh);
    SetDatasetMode(corridor ? DM->I_SPC_CLINE : DM->I_SPC_VERTEX, dmRefresh);
}

// Geometry rows that no longer fit their airspace's border type go; see FormClose.
void TfrmInput::cleanUpSpaces() {
    const TZevuDomain& types = KeptList("CODE_BORDER_TYPE");
    // The ids are positional: border, circle, ellipse, corridor. Swapping two would make the
    // clean-up compare geometry rows with the wrong border type.
    CleanUpSpaceGeometry(FQuery, {DomainId("BORDER", types), DomainId("CIRCLE", types), DomainId("ELLIPSE", types),
                                  DomainId("CORRIDOR", types)});
    // This dataset feeds the aerodrome look-up, and it is closed when the page is cleaned up.
    DM->O_ADHP.Close();
}
