/*
 * Lets the user pick a route point from a list narrowed by name, code, type and region.
 * SelectPoint connects the list for one call, loads the caller's filter slot into the controls,
 * builds the list once and runs the dialog. After that each change of a control passes through
 * _FilterChange to RefreshPointList, which saves the controls to the slot and reopens the query.
 * Two flags steer this: mShowing holds back rebuilds while the controls are being set, and
 * mDrawIcons allows pictures only during a call.
 */
#include "dlgSelectPoint.h"

#include "ui_dlgSelectPoint.h"

#include "DBGridEh.h"
#include "DbHelpers.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "Seam.h"
#include "dlgRegion.h"
#include "uChmView.h"
#include "uDataModule.h"

#include <QPainter>
#include <QScopedValueRollback>

#include <cmath>

namespace {

constexpr const char* kCaption = "Выбор точки маршрута";
// The position of an item is the TypeIndex kept in a filter and the case number in
// PointTypesOfFilter, so a change of order here must be repeated there.
constexpr const char* kTypeItems[] = {"=ВСЕ=", "VOR", "NDB", "РСБН", "VORTAC", "ПОД", "DME", "VOR/DME", "Маркер",
                                      "Привод "};

// Pads minutes and seconds, so 7 becomes "07"; meant for values that are not negative.
std::string twoDigits(long long value) { return (value < 10 ? "0" : "") + std::to_string(value); }

} // namespace

// Types 8 and 9 share one picture. An empty result makes the drawing code leave the cell blank.
std::optional<int> PointTypeImage(int pointType) {
    switch (pointType) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8:
    case 9: return 3;
    case 16: return 4;
    case 17: return 5;
    case 32: return 6;
    case 34: return 7;
    default: return std::nullopt;
    }
}

// Takes the position in the combo box, not a point type: position 5 stands for types 8 and 9
// together. An empty result means no condition on the type, and that also covers the -1 of a combo
// box without a selection.
std::vector<int> PointTypesOfFilter(int typeIndex) {
    switch (typeIndex) {
    case 1: return {1};
    case 2: return {2};
    case 3: return {4};
    case 4: return {5};
    case 5: return {8, 9};
    case 6: return {16};
    case 7: return {17};
    case 8: return {32};
    case 9: return {34};
    default: return {};
    }
}

// The angle is formatted without its sign, and the sign then picks the letter. Exactly 0, and so a
// null too, gets a blank in place of a hemisphere letter.
std::string PointListCoordText(const db::Variant& packed, bool latitude) {
    const double value = FieldAsFloat(packed, 0);
    // Rounded from the angle, so that 59.6 seconds show as the next minute, never as 60 seconds.
    const DmsParts dms = SplitDms(DmsToRadians(std::fabs(value)), 0);
    std::string degrees = std::to_string(dms.degrees);
    // Pads degrees to two digits for latitude and three for longitude, so a longitude of 7 reads
    // "007". The lower bound of 0 keeps a longer number from giving a negative count, which would
    // become huge as size_t.
    degrees.insert(0, std::size_t(std::max<int>(0, (latitude ? 2 : 3) - int(degrees.size()))), '0');
    // The first letter is for negative values and the second for positive ones.
    const char* letters = latitude ? "SN" : "WE";
    const std::string hemisphere = value > 0 ? std::string(1, letters[1]) : value < 0 ? std::string(1, letters[0]) : " ";
    return degrees + "°" + twoDigits(dms.minutes) + "'" + twoDigits(dms.seconds) + "\"" + hemisphere;
}

TfrmSelectPoint::TfrmSelectPoint(QWidget* parent) : QDialog(parent), mUi(std::make_unique<Ui::TfrmSelectPoint>()) {
    mUi->setupUi(this);
    for (const char* item : kTypeItems) mUi->_PntFilter->addItem(QString::fromUtf8(item));
    // Done before the signals are connected, so filling the combo box starts no rebuild.
    mUi->_PntFilter->setCurrentIndex(0);

    defineFields();
    std::vector<dbctrls::TColumnEh> columns = {
        GridColumn("point_type", "Тип"),  GridColumn("code_id", "Код"),    GridColumn("world_region", "Регион"),
        GridColumn("txt_name", "Наименование"), GridColumn("geo_lat", "Широта"), GridColumn("geo_long", "Долгота")};
    columns[0].Width = 36;
    mUi->_dgPnt->setColumns(std::move(columns));
    mUi->_dgPnt->ReadOnly = true;
    mUi->_dgPnt->setSelectionBehavior(QAbstractItemView::SelectRows);
    mUi->_dgPnt->setDataSource(&_rte_pnt);
    mUi->_dgPnt->OnDrawColumnCell = [this](QPainter& p, const QRect& r, const dbctrls::TColumnEh& c, bool selected) {
        _dgPntDrawColumnCell(p, r, c, selected);
    };
    // The type column is left out because its cells are painted by _dgPntDrawColumnCell.
    mUi->_dgPnt->OnGetCellParams = [this](dbctrls::CellParams& cell) {
        if (cell.column.FieldName != "point_type") DrawModeRow(*mUi->_dgPnt, cell);
    };

    mUi->cbRegion->setKeyField("id");
    mUi->cbRegion->setListField("world_region;txt_name");
    mUi->cbRegion->Buttons().add(dbctrls::EditButtonStyle::Ellipsis, [this] { runGuarded([this] { regionEditButtons0Click(); }); });
    // The region box reports changes through this callback and the other controls through Qt
    // signals, but all end in _FilterChange and so obey mShowing.
    mUi->cbRegion->OnChange = [this] { _FilterChange(); };

    connect(mUi->_name, &QLineEdit::textChanged, this, &TfrmSelectPoint::_FilterChange);
    connect(mUi->_code, &QLineEdit::textChanged, this, &TfrmSelectPoint::_FilterChange);
    connect(mUi->_PntFilter, &QComboBox::currentIndexChanged, this, &TfrmSelectPoint::_FilterChange);
    connect(mUi->Button1, &QPushButton::clicked, this, [this] { runGuarded([this] { Button1Click(); }); });
    connect(mUi->btnExit, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
    connect(mUi->btnSelect, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
}

TfrmSelectPoint::~TfrmSelectPoint() = default;

void TfrmSelectPoint::defineFields() {
    const std::pair<const char*, db::TFieldType> fields[] = {
        {"id", db::ftInteger},       {"border", db::ftInteger},    {"adhp", db::ftInteger},
        {"data_wef", db::ftDate},    {"data_til", db::ftDate},     {"point_type", db::ftInteger},
        {"txt_name", db::ftString},  {"code_id", db::ftString},    {"geo_lat", db::ftFloat},
        {"geo_long", db::ftFloat},   {"val_mag_var", db::ftFloat}, {"mode", db::ftFixedChar},
        {"valid", db::ftFixedChar},  {"world_region", db::ftFixedChar}};
    for (const auto& [name, type] : fields) rte_pnt.addField(name, db::fkData, type);
    rte_pnt.FieldByName("point_type").OnGetText = {this, &TfrmSelectPoint::_EmtpyGetText};
    rte_pnt.FieldByName("geo_lat").OnGetText = {this, &TfrmSelectPoint::_GeoGetText};
    rte_pnt.FieldByName("geo_long").OnGetText = {this, &TfrmSelectPoint::_GeoGetText};
    // The two coordinates share one text handler, and this Tag tells it to format a longitude.
    rte_pnt.FieldByName("geo_long").Tag = 1;
}

// A nonzero regionId fixes the region and disables its box; 0 leaves the choice to the user. When
// DM is missing the call returns before touching pointId.
bool TfrmSelectPoint::SelectPoint(std::int32_t regionId, int slot, db::TDataSource& regions, db::Variant& pointId) {
    if (!DM) return false;
    mRegions = &regions;
    // Any slot number other than 1 falls back to 0, which keeps the index within mFilters.
    mSlot = slot == 1 ? 1 : 0;
    rte_pnt.setDatabase(&DM->DB);
    mDrawIcons = true;
    // Runs endCall on every way out, including an exception from the query or the dialog.
    struct CallEnd {
        TfrmSelectPoint& picker;
        ~CallEnd() { picker.endCall(); }
    } end{*this};
    {
        // Without this flag, setting the name box would call RefreshPointList at once and save the
        // still unchanged code box into the slot. showFilter holds a reference to that same slot,
        // so it would then show the wrong code.
        const QScopedValueRollback<bool> quiet(mShowing, true);
        mUi->cbRegion->setListSource(&regions);
        setWindowTitle(QString::fromUtf8(kCaption));
        mUi->cbRegion->setEnabled(regionId == 0);
        mUi->lblRegion->setEnabled(regionId == 0);
        mUi->cbRegion->setKeyValue(db::Variant());
        if (regionId != 0) {
            db::TDataSet* list = regions.DataSet();
            // The lookup serves only the window title; the region still limits the list when it is
            // not found.
            if (list && list->Active() && list->Locate("id", db::Variant(regionId)))
                setWindowTitle(windowTitle() + " в регионе " +
                               QString::fromStdString(list->FieldByName("world_region").AsTrimmed()));
            mUi->cbRegion->setKeyValue(db::Variant(regionId));
        }
        showFilter(mFilters[std::size_t(mSlot)]);
    }
    // The block above has ended and restored mShowing, so this is the one rebuild for all the
    // controls set there.
    RefreshPointList();
    // The old id is used to find the starting row and then cleared, so a cancelled dialog leaves
    // the caller with null and not with the previous point.
    if (!pointId.isNull()) rte_pnt.Locate("id", pointId);
    pointId = db::Variant();
    PointRegion = regionId;

    const bool chosen = ui::showModal(*this) == ui::mrOk;
    if (chosen && !rte_pnt.IsEmpty()) {
        // Both values come from the current row and must be read before endCall closes the list.
        pointId = rte_pnt.FieldByName("id").Value();
        PointRegion = rte_pnt.FieldByName("border").AsInteger();
    }
    return chosen;
}

// Between calls the list has no connection and the dialog keeps no link to the caller's regions.
void TfrmSelectPoint::endCall() {
    // Pictures are switched off first, so a repaint during the closing steps does not read fields
    // of the list. The database goes before the region source, so a change reported while
    // detaching that source meets the early return in RefreshPointList.
    mDrawIcons = false;
    rte_pnt.Close();
    rte_pnt.setDatabase(nullptr);
    mUi->cbRegion->setListSource(nullptr);
    mRegions = nullptr;
}

// The caller must hold mShowing, since each of these setters can signal a change.
void TfrmSelectPoint::showFilter(const TWpFilter& filter) {
    mUi->_name->setText(QString::fromStdString(filter.Name));
    mUi->_code->setText(QString::fromStdString(filter.Code));
    mUi->_PntFilter->setCurrentIndex(filter.TypeIndex);
}

void TfrmSelectPoint::_FilterChange() {
    if (mShowing) return;
    runGuarded([this] { RefreshPointList(); });
}

// The slot's name, code and type are overwritten by the controls on each rebuild, which is how a
// caller finds its filter again next time. The region is not part of the slot.
void TfrmSelectPoint::RefreshPointList() {
    if (!rte_pnt.Database()) return;   // outside a call the list has no connection
    rte_pnt.Close();
    TWpFilter& filter = mFilters[std::size_t(mSlot)];
    filter.Name = dbcore::trimmed(mUi->_name->text().toStdString());
    filter.Code = dbcore::trimmed(mUi->_code->text().toStdString());
    filter.TypeIndex = mUi->_PntFilter->currentIndex();
    rte_pnt.setSql(pointSql(filter));
    // A parameter exists only if pointSql added its condition, so the tests here must stay the
    // same as the tests there.
    if (!filter.Name.empty()) rte_pnt.ParamByName("name").setAsString("%" + filter.Name + "%");
    if (!filter.Code.empty()) rte_pnt.ParamByName("code").setAsString("%" + filter.Code + "%");
    const db::Variant region = mUi->cbRegion->KeyValue();
    if (!region.isNull()) rte_pnt.ParamByName("brd").setValue(region);
    rte_pnt.Open();
}

// Builds the text only; the values typed by the user are left as parameters for RefreshPointList
// to bind. The outer join keeps points whose border matches no region.
std::string TfrmSelectPoint::pointSql(const TWpFilter& filter) const {
    std::string sql = "SELECT V.*, G.world_region FROM vsign_point V LEFT OUTER JOIN \"GEO_BORDER\" G ON V.border = G.id "
                      "WHERE V.valid = 'Y' AND V.mode <> 'L'";
    if (!filter.Name.empty()) sql += " AND V.txt_name LIKE :name";
    if (!filter.Code.empty()) sql += " AND V.code_id LIKE :code";
    const std::vector<int> types = PointTypesOfFilter(filter.TypeIndex);
    if (!types.empty()) {
        sql += " AND V.point_type IN (";
        // The numbers come from PointTypesOfFilter and not from user input, so they go straight
        // into the text: position 5 gives "IN (8, 9)".
        for (std::size_t i = 0; i < types.size(); ++i) sql += (i ? ", " : "") + std::to_string(types[i]);
        sql += ")";
    }
    if (!mUi->cbRegion->KeyValue().isNull()) sql += " AND V.border = :brd";
    return sql;
}

void TfrmSelectPoint::_dgPntDrawColumnCell(QPainter& painter, const QRect& rect, const dbctrls::TColumnEh& column,
                                           bool) {
    if (!mDrawIcons || !DM || column.FieldName != "point_type") return;
    const std::optional<int> image = PointTypeImage(rte_pnt.FieldByName("point_type").AsInteger());
    if (!image) return;
    const QImage picture = DM->PointList.Draw(*image);
    // Placed 2 pixels from the left and centred in height: a picture 16 high in a row of 20 starts
    // 2 pixels below the top.
    painter.drawImage(QPoint(rect.left() + 2, rect.top() + (rect.height() - picture.height()) / 2), picture);
}

// Empties the text so that the type number does not appear beside or under the picture.
void TfrmSelectPoint::_EmtpyGetText(db::TField&, std::string& text, bool) { text.clear(); }

void TfrmSelectPoint::_GeoGetText(db::TField& sender, std::string& text, bool) {
    text = PointListCoordText(sender.Value(), sender.Tag == 0);
}

// Does nothing when the region was fixed by the caller, as the box is then disabled. The selection
// works on a copy of the key, so cancelling leaves the box and the list as they were.
void TfrmSelectPoint::regionEditButtons0Click() {
    if (!frmSelReg || !mRegions || !mUi->cbRegion->isEnabled()) return;
    db::Variant id = mUi->cbRegion->KeyValue();
    if (frmSelReg->SelectRegion(*mRegions, id, false) != ui::mrOk) return;
    db::TDataSet* list = mRegions->DataSet();
    if (!list || list->IsEmpty()) return;
    mUi->cbRegion->setKeyValue(id);   // its change rebuilds the list
}

// Opens the help topic of this dialog; without a help viewer the button has no effect.
void TfrmSelectPoint::Button1Click() {
    if (fCHM) fCHM->ShowTopic("idn_108");
}
