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
#include "Table.h"
#include "uDataModule.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr const char* kNewObstacleCode = "OBST_XXXX";
constexpr const char* kNewObstacleName = "Новое препятствие";
constexpr int kLightColumn = 3;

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

// ---- Obstacles page ------------------------------------------------------------------------------

void TfrmInput::bindObstaclesPage() {
    mHooks[ipObstacles].AddRow = [this] { newObstacle(); };
    for (int i = 0; i < 7; ++i) mNavService.Add(navServiceImage(i));
    mUi->_grObst->setColumns({GridColumn("code_id", "Код"), GridColumn("txt_name", "Наименование"),
                              GridColumn("group_of", "Группа"), GridColumn("light_mode", "Осве- щение")});
    mUi->_grObst->OnGetCellParams = [this](dbctrls::CellParams& cell) {
        if (DM->I_OBSTACLE.Active()) DrawModeRow(*mUi->_grObst, cell);
    };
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
    for (Nav* nav : {mUi->NavObstConstr, mUi->NavObstPnt})
        nav->setVisibleButtons({Nav::nbInsert, Nav::nbDelete, Nav::nbEdit, Nav::nbPost, Nav::nbCancel, Nav::nbRefresh});
    mUi->_obst_mode->setItems({"Публикуется", "Не публикуентся", "Планируется"});
    mUi->_obst_mode->setKeyItems({"W", "E", "C"});
    mUi->_construom2->setEnabled(false);   // the state's unit, shown beside the point's height
    for (QWidget* w : std::initializer_list<QWidget*>{mUi->_grObstConstr, mUi->NavObstConstr, mUi->_grObstVertex, mUi->NavObstPnt})
        w->setEnabled(false);
}

void TfrmInput::bindObstaclesData() {
    mUi->_grObstConstr->setDataSource(&DM->_I_CONSTR_TIME);
    mUi->_grObstVertex->setDataSource(&DM->_I_OBST_VERTEX);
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
    enableWhileListed(DM->_I_OBSTACLE, {"_grObstConstr", "NavObstConstr"});
    enableWhileListed(DM->_I_CONSTR_TIME, {"_grObstVertex", "NavObstPnt"});
}

// A new obstacle that the filters set still list: its code and name from the filter texts.
void TfrmInput::newObstacle() {
    db::TPSQLTable& obstacles = DM->I_OBSTACLE;
    PostPendingEdit(obstacles);
    const std::string code = mUi->_obstcode->text().trimmed().toStdString();
    const std::string name = mUi->_obstname->text().trimmed().toStdString();
    obstacles.Insert();
    obstacles.FieldByName("code_id").setAsString(DM->ToDbCharset(code.empty() ? kNewObstacleCode : code));
    obstacles.FieldByName("txt_name").setAsString(DM->ToDbCharset(name.empty() ? kNewObstacleName : name));
    if (DM->CurrentRegion != 0) obstacles.FieldByName("border").setAsInteger(DM->CurrentRegion);
    const int group = DomainId(mUi->_obstIsGrp->isChecked() ? "Y" : "N", KeptList("CODE_YES_NO"));
    if (group >= 0) obstacles.FieldByName("group_of").setAsInteger(group);
    obstacles.FieldByName("light_mode").setAsInteger(mUi->_obstIsLight->isChecked() ? kLitMode : kUnlitMode);
    obstacles.Post();
}

// The light mode of an obstacle as its picture.
void TfrmInput::_grOnDrawCalcRow(QPainter& painter, const QRect& cell, int column) {
    const db::TPSQLTable& obstacles = DM->I_OBSTACLE;
    if (column != kLightColumn || !obstacles.Active() || obstacles.IsEmpty()) return;
    painter.fillRect(cell.adjusted(1, 1, -1, -1), mUi->_grObst->palette().base());
    if (const std::optional<int> image = LightModeImage(obstacles.FieldByName("light_mode").AsTrimmed()))
        painter.drawImage(cell.topLeft() + QPoint(2, 1), mNavService.Draw(*image));
}
