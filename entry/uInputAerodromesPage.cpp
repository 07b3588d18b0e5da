// The aerodrome and obstacle pages of the general entry form.

#include "uInputForm.h"

#include "ui_uInputForm.h"

#include "DBEditors.h"
#include "DBGridEh.h"
#include "DBMemo.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "PointImages.h"
#include "SqlCleared.h"
#include "Table.h"
#include "dlgCity.h"
#include "uDataModule.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr const char* kNewObstacleCode = "OBST_XXXX";
constexpr const char* kNewObstacleName = "Новое препятствие";
// Position of light_mode among the columns that bindObstaclesPage gives to _grObst, counted from
// 0. Inserting a column before it means changing this number too.
constexpr int kLightColumn = 3;
// Where the aerodrome-use pictures begin in mImgList, which holds other pictures before them. It
// is passed to DrawOpsImage as the offset.
constexpr int kFirstOpsImage = 13;
constexpr const char* kNewAerodromeName = "Новый аэродром";

// The pictures of NavService: blanks for the source tool bar's places (0 to 3), then a light off,
// a light on and a flashing light.
QImage navServiceImage(int index) {
    QImage image(kPointImageSize, kPointImageSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (index < 4) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bulb(3, 3, kPointImageSize - 6, kPointImageSize - 6);
    p.setPen(QPen(Qt::darkGray, 1.5));
    p.setBrush(index == 4 ? QColor(Qt::lightGray) : index == 5 ? QColor(Qt::yellow) : QColor(Qt::red));
    p.drawEllipse(bulb);
    return image;
}

} // namespace

// ---- Aerodromes page -----------------------------------------------------------------------------

void TfrmInput::bindAerodromesPage() {
    // Sets up what needs no dataset: hooks, columns, item lists, drawing and buttons. Data sources
    // and fields are attached separately in bindAerodromesData, which uses DM unchecked and so
    // must run only once the data module exists.
    mHooks[ipAerodromes] = {[this] { mUi->_PC2->setCurrentIndex(0); }, [this] { newAerodrome(); },
                            [this] { cleanUpAerodromes(); }};
    mUi->vADHP->setColumns({GridColumn("", "Тип"), GridColumn("code_id", "Код|Общий"), GridColumn("code_icao", "Код|ИКАО"),
                            GridColumn("txt_name", "Название"), GridColumn("txt_name_alt", "Название|альтернатива")});
    // Column 4 is txt_name_alt, counted from 0. It stays in the list but hidden; columnsChanged()
    // tells the grid about a change made directly in a column.
    mUi->vADHP->column(4).Visible = false;
    mUi->vADHP->columnsChanged();
    mUi->vADHP->OnGetCellParams = [this](dbctrls::CellParams& cell) { DrawModeRow(*mUi->vADHP, cell); };
    mUi->vADHP->OnDrawColumnCell = [this](QPainter& painter, const QRect& cell, const dbctrls::TColumnEh& column, bool) {
        // The column is recognised by its address, not by its field, since the picture column has
        // an empty field name.
        if (&column == &mUi->vADHP->Columns().front())
            DrawOpsImage(*mUi->vADHP, painter, mImgList, cell, DM->MilOpsCodes, DM->AdHpTypeCodes, kFirstOpsImage);
    };
    // Texts and keys pair by position: a row whose mode is "E" shows the second text. Both lists
    // must be reordered together.
    mUi->_adhp_mode->setItems({"Публикуется", "Не публикуется", "Планируется"});
    mUi->_adhp_mode->setKeyItems({"W", "E", "C"});
    mUi->_grAdhpServ->ReadOnly = true;
    mUi->_grAdhpServ->setColumns({GridColumn("_code_type", "Тип обслуживания"), GridColumn("txt_call_sign", "Позывной"),
                                  GridColumn("val_freq_trans", "Частота")});
    mUi->_SrcAd->setColumns({GridColumn("source", "Тип документа"), GridColumn("information", "Информация об источнике")});
    for (dbctrls::TDBGridEh* grid : {mUi->_grAdhpServ, mUi->_SrcAd})
        grid->OnDblClick = [grid] { runGuarded([grid] { ShowRowHistory(*grid); }); };
    // Both buttons have the ellipsis style, so the second one gets the text "+" to tell creating a
    // settlement from editing the current one.
    mUi->_CityName->Buttons().add(dbctrls::EditButtonStyle::Ellipsis, guarded(&TfrmInput::OnEditCity));
    mUi->_CityName->Buttons().add(dbctrls::EditButtonStyle::Ellipsis, guarded(&TfrmInput::OnCreateCity))->setText("+");
    AttachHemisphereMenu(*mUi->_adhp_lat, true);
    AttachHemisphereMenu(*mUi->_adhp_long, false);
}

// Attaches the page to the data module. The lookups keep the id of the chosen row and show its
// text: the aerodrome's city field holds the id of a row of the population list, and the control
// shows that row's txt_city.
void TfrmInput::bindAerodromesData() {
    mUi->_grAdhpServ->setDataSource(&DM->_adhp_serv);
    mUi->_SrcAd->setDataSource(&DM->_SrcInfo);
    mUi->_adhp_org->setListSource(&DM->_ATS_ORG_AUTH);
    mUi->_adhp_org->setKeyField("id");
    mUi->_adhp_org->setListField("txt_name");
    mUi->_CityName->setListSource(&DM->_population);
    mUi->_CityName->setKeyField("id");
    mUi->_CityName->setListField("txt_city");
    db::TDataSource* adhp = &DM->_I_ADHP;
    // The fields belong to the aerodrome row with one exception: the working hours come from the
    // TIMETABLE source.
    bindFields({
        {mUi->_adhp_mode, adhp, "mode"},               {mUi->_adhp_org, adhp, "org_auth"},
        {mUi->_adhp_str, adhp, "code_type"},           {mUi->_adhp_trans, adhp, "val_transition_alt"},
        {mUi->uomtans, adhp, "uom_transition_alt"},    {mUi->_adhp_magvar, adhp, "val_mag_var"},
        {mUi->_adhp_lat, adhp, "geo_lat"},             {mUi->_adhp_long, adhp, "geo_long"},
        {mUi->_adhp_type, adhp, "code_ops"},           {mUi->_adhp_elev, adhp, "val_elev"},
        {mUi->uom_elev, adhp, "uom_dist_ver"},         {mUi->_adhp_hours, &DM->_TIMETABLE, "cat_codeHR"},
        {mUi->_adhp_ref_t, adhp, "val_ref_t"},         {mUi->_flight_type, adhp, "flight_type"},
        {mUi->_BaseName, adhp, "txt_name"},            {mUi->_adhp_name_alt, adhp, "txt_name_alt"},
        {mUi->_CityName, adhp, "city"},                {mUi->_adhp_icao, adhp, "code_icao"},
        {mUi->_adhp_iata, adhp, "code_iata"},          {mUi->_adhp_code_id, adhp, "code_id"},
        {mUi->_descr_ref_pt, adhp, "txt_descr_ref_pt"}, {mUi->_descr_site, adhp, "txt_descr_site"},
        {mUi->_descr_ldi, adhp, "txt_descr_ldi"},      {mUi->_descr_wdi, adhp, "txt_descr_wdi"},
        {mUi->_descr_sry_pwr, adhp, "txt_descr_sry_pwr"}, {mUi->_descr_acl, adhp, "txt_descr_acl"},
        {mUi->_descr_ref_pt_alt, adhp, "txt_descr_ref_pt_alt"}, {mUi->_descr_site_alt, adhp, "txt_descr_site_alt"},
        {mUi->_descr_ldi_alt, adhp, "txt_descr_ldi_alt"}, {mUi->_descr_wdi_alt, adhp, "txt_descr_wdi_alt"},
        {mUi->_descr_sry_pwr_alt, adhp, "txt_descr_sry_pwr_alt"}, {mUi->_descr_acl_alt, adhp, "txt_descr_acl_alt"},
    });
    db::TPSQLTable& aerodromes = DM->I_ADHP;
    checkNumbers({aerodromes.FindField("val_transition_alt"), aerodromes.FindField("val_mag_var"),
                  aerodromes.FindField("val_elev"), aerodromes.FindField("val_ref_t")});
}

// A new aerodrome of the use the filter names, visible in the list the filter leaves.
void TfrmInput::newAerodrome() {
    // The row stays unposted until the last line, so the use and the datum are saved together with
    // the code and name taken from the filter.
    db::TPSQLTable& aerodromes = DM->I_ADHP;
    insertUnnamedFiltered(aerodromes, DM->AdhpFilter.Code, DM->AdhpFilter.Name, *mUi->_adhpName, kNewAerodromeName);
    // A filter entry that names no use gives an empty optional, and code_ops is then left as the
    // insertion made it.
    if (const std::optional<std::string> use = AerodromeOpsOfFilter(mUi->_adhptype->currentIndex()))
        setIdUnlessMissing(aerodromes.FieldByName("code_ops"), DomainId(*use, DM->MilOpsCodes));
    if (DM->DefaultDatum > 0) aerodromes.FieldByName("code_datum").setAsInteger(DM->DefaultDatum);
    aerodromes.Post();
}

// An aerodrome without a common code takes its ICAO code, else its IATA code.
void TfrmInput::cleanUpAerodromes() {
    // The order gives ICAO precedence: the second statement finds only the rows the first left
    // null. With no ICAO code and an IATA code "ABC", code_id becomes "ABC"; with neither it stays
    // null. Both statements work on the whole table, not on the current row.
    for (const char* sql : {"UPDATE ad_hp SET code_id=code_icao WHERE code_id IS NULL",
                            "UPDATE ad_hp SET code_id=code_iata WHERE code_id IS NULL"}) {
        const SqlCleared cleared(FQuery);
        FQuery.setSql(sql);
        FQuery.ExecSQL();
    }
}

// A null id asks the dialog for a new settlement.
void TfrmInput::OnCreateCity() { OpenCityDialog(db::Variant()); }
// An aerodrome without a city passes a null value as well, so the edit button then asks for the
// same as "+".
void TfrmInput::OnEditCity() {
    if (DM->I_ADHP.Active() && !DM->I_ADHP.IsEmpty()) OpenCityDialog(DM->I_ADHP.FieldByName("city").Value());
}

// The settlement dialog over this form, which stays disabled until the dialog answers.
void TfrmInput::OpenCityDialog(const db::Variant& cityId) {
    db::TPSQLTable& aerodromes = DM->I_ADHP;
    if (!mNewCity || !aerodromes.Active() || aerodromes.IsEmpty()) return;
    // Posted first, so the dialog works from a saved aerodrome and no half-made edit stays open
    // underneath it.
    PostPendingEdit(aerodromes);
    // The dialog's name is the current city's text, or the aerodrome's own name when it has no
    // city yet. This holds for "+" too: with a city set, the new settlement starts from that
    // city's name.
    const bool hasCity = !aerodromes.FieldByName("city").IsNull();
    const std::string name = (hasCity ? mUi->_CityName->currentText() : mUi->_BaseName->text()).trimmed().toStdString();
    // The form is disabled only after the early returns and the posting, so a refused call or a
    // failed post leaves it usable.
    setEnabled(false);
    mNewCity->ShowCity(cityId, aerodromes.FieldByName("border").Value(), name);
}

// ---- Obstacles page ------------------------------------------------------------------------------

void TfrmInput::bindObstaclesPage() {
    mHooks[ipObstacles].AddRow = [this] { newObstacle(); };
    // Added in order 0 to 6, so that the index in the list equals the index navServiceImage takes.
    // The four blanks are needed to keep the first light picture at 4.
    for (int i = 0; i < 7; ++i) mNavService.Add(navServiceImage(i));
    mUi->_grObst->setColumns({GridColumn("code_id", "Код"), GridColumn("txt_name", "Наименование"),
                              GridColumn("group_of", "Группа"), GridColumn("light_mode", "Осве- щение")});
    mUi->_grObst->OnGetCellParams = [this](dbctrls::CellParams& cell) {
        if (DM->I_OBSTACLE.Active()) DrawModeRow(*mUi->_grObst, cell);
    };
    // _grOnDrawCalcRow wants the column's number while the event gives the column itself, so the
    // number is found by comparing addresses.
    mUi->_grObst->OnDrawColumnCell = [this](QPainter& painter, const QRect& cell, const dbctrls::TColumnEh& column, bool) {
        const auto& columns = mUi->_grObst->Columns();
        for (int i = 0; i < int(columns.size()); ++i)
            if (&columns[std::size_t(i)] == &column) _grOnDrawCalcRow(painter, cell, i);
    };
    mUi->_grObstConstr->setColumns({GridColumn("work_hr", "Дата замера"), GridColumn("val_hgt", "Высота (AMSL)")});
    mUi->_grObstVertex->setColumns({GridColumn("seqnr", "№"), GridColumn("geo_lat", "Координаты|Широта"),
                                    GridColumn("geo_long", "Координаты|Долгота")});
    for (dbctrls::TDBGridEh* grid : {mUi->_grObstConstr, mUi->_grObstVertex})
        grid->OnDblClick = [grid] { runGuarded([grid] { ShowRowHistory(*grid); }); };
    using Nav = dbctrls::TDBNavigator;
    // The buttons for moving between rows are left out; the grid beside each navigator serves for
    // that.
    for (Nav* nav : {mUi->NavObstConstr, mUi->NavObstPnt})
        nav->setVisibleButtons({Nav::nbInsert, Nav::nbDelete, Nav::nbEdit, Nav::nbPost, Nav::nbCancel, Nav::nbRefresh});
    mUi->_obst_mode->setItems({"Публикуется", "Не публикуентся", "Планируется"});
    mUi->_obst_mode->setKeyItems({"W", "E", "C"});
    mUi->_construom2->setEnabled(false);   // the state's unit, shown beside the point's height
    // The details start disabled, as no obstacle is listed yet. The enableWhileListed calls in
    // bindObstaclesData take over from here.
    for (QWidget* w : std::initializer_list<QWidget*>{mUi->_grObstConstr, mUi->NavObstConstr, mUi->_grObstVertex, mUi->NavObstPnt})
        w->setEnabled(false);
}

void TfrmInput::bindObstaclesData() {
    mUi->_grObstConstr->setDataSource(&DM->_I_CONSTR_TIME);
    mUi->_grObstVertex->setDataSource(&DM->_I_OBST_VERTEX);
    attachVertexHemispheres(*mUi->_grObstVertex);
    mUi->NavObstConstr->setDataSource(&DM->_I_CONSTR_TIME);
    mUi->NavObstPnt->setDataSource(&DM->_I_OBST_VERTEX);
    db::TDataSource *obstacle = &DM->_I_OBSTACLE, *state = &DM->_I_CONSTR_TIME;
    bindFields({
        {mUi->_obst_txt_name, obstacle, "txt_name"},   {mUi->_obst_met, obstacle, "code_metric"},
        {mUi->_obst_code_id, obstacle, "code_id"},     {mUi->_obstreg, obstacle, "border"},
        {mUi->_obstlgt, obstacle, "light_mode"},       {mUi->_obstlgcolor, obstacle, "light_color"},
        {mUi->_obstpattern, obstacle, "mark_pattern"}, {mUi->_obstMkrFirst, obstacle, "mark_first_color"},
        {mUi->_obstMkrNext, obstacle, "mark_second_color"},
        {mUi->_obst_box_wid, obstacle, "box_wid"},     {mUi->_obst_box_len, obstacle, "box_len"},
        {mUi->_obstuomlen, obstacle, "uom_len"},       {mUi->obstmobile, obstacle, "mobile"},
        {mUi->obstfrangible, obstacle, "frangible"},   {mUi->_obstgroup, obstacle, "group_of"},
        {mUi->_obst_mode, obstacle, "mode"},
        {mUi->_construom, state, "uom_elev"},          {mUi->_obst_constr_rmk, state, "txt_rmk"},
        {mUi->_construom2, state, "uom_elev"},         {mUi->_obst_vertex_elev, &DM->_I_OBST_VERTEX, "val_elev"},
    });
    checkNumbers({DM->I_OBSTACLE.FindField("box_wid"), DM->I_OBSTACLE.FindField("box_len"),
                  DM->I_CONSTR_TIME.FindField("val_hgt"), DM->I_OBST_VERTEX.FindField("val_elev")});
    // A chain of two steps: the height states need an obstacle, and the vertices need a height
    // state. The widgets are given by object name, so renaming one in the form must be followed
    // here, as the compiler will not notice it.
    enableWhileListed(DM->_I_OBSTACLE, {"_grObstConstr", "NavObstConstr"});
    enableWhileListed(DM->_I_CONSTR_TIME, {"_grObstVertex", "NavObstPnt"});
}

// A new obstacle that the filters set still list: its code and name from the filter texts.
void TfrmInput::newObstacle() {
    db::TPSQLTable& obstacles = DM->I_OBSTACLE;
    // An edit of the row left behind is posted before Insert moves away from it.
    PostPendingEdit(obstacles);
    const std::string code = mUi->_obstcode->text().trimmed().toStdString();
    const std::string name = mUi->_obstname->text().trimmed().toStdString();
    obstacles.Insert();
    // An empty filter gives "OBST_XXXX"; a filter text "AB" gives a row with code "AB", which the
    // filter still lets through. The text is converted to the database's character set before it
    // is stored.
    obstacles.FieldByName("code_id").setAsString(DM->ToDbCharset(code.empty() ? kNewObstacleCode : code));
    obstacles.FieldByName("txt_name").setAsString(DM->ToDbCharset(name.empty() ? kNewObstacleName : name));
    if (DM->CurrentRegion != 0) obstacles.FieldByName("border").setAsInteger(DM->CurrentRegion);
    // The group flag is stored as the id of "Y" or "N" in the code list. A negative id means the
    // list lacks the code, and the field is then left unset.
    const int group = DomainId(mUi->_obstIsGrp->isChecked() ? "Y" : "N", KeptList("CODE_YES_NO"));
    if (group >= 0) obstacles.FieldByName("group_of").setAsInteger(group);
    // Set in both cases, so a new obstacle has a definite light mode even when the filter is not
    // ticked.
    obstacles.FieldByName("light_mode").setAsInteger(mUi->_obstIsLight->isChecked() ? kLitMode : kUnlitMode);
    obstacles.Post();
}

// The light mode of an obstacle as its picture.
void TfrmInput::_grOnDrawCalcRow(QPainter& painter, const QRect& cell, int column) {
    const db::TPSQLTable& obstacles = DM->I_OBSTACLE;
    // Called for every column of the grid, so all but the light column leave here. A closed or
    // empty table has no field to read.
    if (column != kLightColumn || !obstacles.Active() || obstacles.IsEmpty()) return;
    // The cell is cleared first so that only the picture remains; a mode without a picture leaves
    // it blank. The inset of one pixel spares the cell's edge.
    painter.fillRect(cell.adjusted(1, 1, -1, -1), mUi->_grObst->palette().base());
    if (const std::optional<int> image = LightModeImage(obstacles.FieldByName("light_mode").AsTrimmed()))
        painter.drawImage(cell.topLeft() + QPoint(2, 1), mNavService.Draw(*image));
}
