/*
 * Shows six lists of aeronautical objects, from points to obstacles, and keeps the current one
 * filtered by region, date and the page's own controls. The constructor builds the pages; SetMap
 * hands over the map, and ShowPage then binds a page to its query in the shared data module DM and
 * starts the first load. After that, changed filter controls lead to FilterChange, which reopens
 * the query or filters its rows again. mList is the current query, mRunning holds FilterChange
 * back while ShowPage fills controls, and frmSelReg carries a choice of several regions.
 * closeEvent releases the command lock and closes the queries.
 */
#include "uOutputForm.h"

#include "DBEditors.h"
#include "DBGridEh.h"
#include "FormParts.h"
#include "DbHelpers.h"
#include "PlaneGeometry.h"
#include "RegionCache.h"
#include "Seam.h"
#include "TaskSettings.h"
#include "dlgRegion.h"
#include "uChmView.h"
#include "uDataModule.h"
#include "uGevWindow.h"
#include "uQveReader.h"
#include "uSharedForms.h"
#include "uTaskContext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }

// The position of a row is the page number, so a new row has to be added in step with the tabs,
// PageList, PageObject and setPageRegions.
struct PageInfo {
    const char* caption;
    int siteKind;
    const char* helpTopic;
    int code;     // object code a double click seeks; -1 any route segment code
    int local;    // 0 line, 2 point, 4 vector
};
constexpr PageInfo kPages[6] = {
    {"Основные точки", 0, "idn_9", 2000100, kLocalPoint},
    {"Маршруты", 1, "idn_10", -1, kLocalLine},
    {"Районы ОВД", 2, "idn_11", 4000500, kLocalLine},
    {"Запретные зоны", 9, "idn_18", 4000500, kLocalLine},
    {"Аэродромы", 3, "idn_12", 5000100, kLocalPoint},
    {"Препятствия", 4, "idn_13", 6000100, kLocalVector},
};

using dbctrls::col;
using dbctrls::comboWith;
using dbctrls::dateOf;
using dbctrls::grid;
using dbctrls::named;
using dbctrls::setDate;

// The position in this list is stored as the filter's LevelBand, so the entries must not be
// reordered on their own; position 0 is the entry for all.
const QStringList kLevelBands = {"=ВСЕ=", "верхнее (более 8100м)", "нижнее (менее 8100м)", "визуальные (ниже1500 м)",
                                 "визуальные (выше FL660)"};
// Turns the position in the type box into the filter's SpaceType, entry for entry. On the areas
// page position 6, AFIZ, becomes 10; on the zones page position 2, the P zones, becomes 7 and
// position 3, the R zones, becomes 6.
constexpr int kAreaTypes[] = {0, 1, 2, 3, 4, 5, 10, 11};
constexpr int kZoneTypes[] = {0, 5, 7, 6, 8};


// The text filter of pages 2, 3 and 4: into Name with the name choice, into Code otherwise.
template <typename Filter>
void setTextFilter(Filter& filter, const QLineEdit& box, bool byName) {
    // One box serves both fields, so the field not chosen is cleared; otherwise text typed under
    // the other choice would stay in the filter.
    const std::string text = s(box.text().trimmed().toUpper());
    (byName ? filter.Name : filter.Code) = text;
    (byName ? filter.Code : filter.Name).clear();
}


// The use of an aerodrome in its list: a disc in the colour of civil (1), military (2), joint (3),
// special military (4) or experimental (5) use.
QImage aerodromeUseImage(int use) {
    // The use has to be 1 to 5, because use - 1 is the position in this table; the constructor's
    // loop keeps to that range.
    static const QColor colours[5] = {QColor(0, 90, 200), QColor(200, 0, 0), QColor(130, 0, 160), QColor(110, 60, 0),
                                      QColor(0, 140, 60)};
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colours[use - 1]);
    // With the pen of width 1 the disc covers 2 to 14 on both axes, which leaves an equal margin
    // of 2 pixels around it.
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return image;
}

}   // namespace

// ---- Creation --------------------------------------------------------------------------------------

TfrmOutput::TfrmOutput(QWidget* parent)
    : QDialog(parent), mReader(std::make_unique<TQveDbReader>()), mBorders(std::make_unique<TDbPolitical>()),
      mPoints(std::make_unique<TPointObject>()), mRoutes(std::make_unique<TRouteObject>()),
      mAreas(std::make_unique<TSpaceObject>()), mZones(std::make_unique<TSpaceObject>()),
      mAerodromes(std::make_unique<TADHPObject>()), mObstacles(std::make_unique<TObstacleObject>()) {
    setObjectName("frmOutput");
    // Raw pointers between owned objects: the routes reach the points object, the areas and zones
    // the border cache. The destructor therefore releases the holders before what they point to.
    mRoutes->PointOutput = mPoints.get();
    mAreas->Borders = mBorders.get();
    mZones->Borders = mBorders.get();
    if (DM) FQuery = std::make_unique<db::TPSQLQuery>(&DM->DB, "FQuery");
    for (int use = 1; use <= 5; ++use) AdhpImgList.Add(aerodromeUseImage(use));
    if (CurrentTask) mArinc = CurrentTask->CreateArincWriter();
    buildLayout();
    // The aerodromes page has no date picker, so its slot is empty.
    for (QDateEdit* picker : mDatePickers)
        if (picker) picker->setDate(QDate::currentDate());
}

TfrmOutput::~TfrmOutput() {
    // The owned objects go in the order the output needs: aerodromes, areas, zones, routes, points,
    // the border cache, obstacles, the reader, the ARINC writer.
    mAerodromes.reset();
    mAreas.reset();
    mZones.reset();
    mRoutes.reset();
    mPoints.reset();
    mBorders.reset();
    mObstacles.reset();
    mReader.reset();
    mArinc.reset();
}

// ---- Layout ----------------------------------------------------------------------------------------

void TfrmOutput::buildLayout() {
    setMinimumSize(680, 550);
    resize(760, 600);
    auto* layout = new QVBoxLayout(this);
    _mappanel = named<QWidget>(this, "_mappanel");
    auto* top = new QHBoxLayout(_mappanel);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new QLabel("Рабочая карта", _mappanel));
    _MapList = named<QComboBox>(_mappanel, "_MapList");
    _MapList->setMinimumWidth(180);
    top->addWidget(_MapList);
    _OutAltName = named<QCheckBox>(_mappanel, "_OutAltName", "Альтернативные названия");
    _IsTranslit = named<QCheckBox>(_mappanel, "_IsTranslit", "Транслит");
    _tlBox = comboWith(_mappanel, "_tlBox", {"англ.->рус.", "рус.->англ."});
    _IsAddCalc = named<QCheckBox>(_mappanel, "_IsAddCalc", "Включить планируемые");
    for (QWidget* w : std::initializer_list<QWidget*>{_OutAltName, _IsTranslit, _tlBox, _IsAddCalc}) top->addWidget(w);
    // These three start disabled. OutAltNameClick enables the first two according to the check
    // boxes, and ShowPage enables the last one when the data module's ViewPlanned is set.
    _IsTranslit->setEnabled(false);
    _tlBox->setEnabled(false);
    _IsAddCalc->setEnabled(false);
    top->addStretch();
    layout->addWidget(_mappanel);

    _PC = named<QTabWidget>(this, "_PC");
    // With the tab bar hidden the page is changed through ShowPage, which rebinds the list along
    // with the tab; a bare change of tab would leave mList on the old query.
    _PC->tabBar()->hide();
    _PC->addTab(buildPointsPage(), kPages[0].caption);
    _PC->addTab(buildRoutesPage(), kPages[1].caption);
    _PC->addTab(buildAreasPage(), kPages[2].caption);
    _PC->addTab(buildZonesPage(), kPages[3].caption);
    _PC->addTab(buildAerodromesPage(), kPages[4].caption);
    _PC->addTab(buildObstaclesPage(), kPages[5].caption);
    layout->addWidget(_PC, 1);
    buildCommonControls();

    connect(_OutAltName, &QCheckBox::clicked, this, [this] { OutAltNameClick(); FilterChange(_OutAltName); });
    connect(_IsTranslit, &QCheckBox::clicked, this, [this] { OutAltNameClick(); });
    applyOnChange(_IsAddCalc);
    // Runs after the page builders, which fill mGrids. The row drawing callback captures its own
    // grid pointer by value, because the loop variable is gone by the time the callback runs.
    for (std::size_t page = 0; page < mGrids.size(); ++page) {
        dbctrls::TDBGridEh* grid = mGrids[page];
        grid->OnGetCellParams = [grid](dbctrls::CellParams& cell) { DrawModeRow(*grid, cell); };
        grid->OnDblClick = [this] { FindAndMoveObject(); };
    }
    // The segment grid is not in mGrids, which holds one main grid per page, so it gets its double
    // click separately.
    vRteSeg->OnDblClick = [this] { FindAndMoveObject(); };
    mGrids[4]->OnDrawColumnCell = [this](QPainter& painter, const QRect& cell, const dbctrls::TColumnEh& column, bool) {
        vADHPDrawColumnCell(painter, cell, column);
    };
}

void TfrmOutput::buildCommonControls() {
    auto* bottom = new QHBoxLayout;
    _Execute = named<QPushButton>(this, "_Execute", "Нанести");
    _DrawCurrent = named<QPushButton>(this, "_DrawCurrent", "Нанести текущий");
    _isframe = named<QCheckBox>(this, "_isframe", "по объекту");
    _ExtOps = named<QPushButton>(this, "_ExtOps", "Экспорт в ARINC");
    _IsAdHead = named<QCheckBox>(this, "_IsAdHead", "заголовок");
    BitBtn3 = named<QPushButton>(this, "BitBtn3", "Помощь");
    _exit = named<QPushButton>(this, "_exit", "Выйти");
    _Execute->setEnabled(false);
    _DrawCurrent->setEnabled(false);
    _IsAdHead->setChecked(true);
    _IsAdHead->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{_Execute, _DrawCurrent, _isframe, _ExtOps, _IsAdHead}) bottom->addWidget(w);
    bottom->addStretch();
    bottom->addWidget(BitBtn3);
    bottom->addWidget(_exit);
    // Relies on buildLayout having installed its vertical layout on the form already, since the
    // cast is not checked.
    static_cast<QVBoxLayout*>(layout())->addLayout(bottom);
    connect(_Execute, &QPushButton::clicked, this, [this] { _ExecuteClick(); });
    connect(_DrawCurrent, &QPushButton::clicked, this, [this] { _DrawCurrentClick(); });
    connect(_ExtOps, &QPushButton::clicked, this, [this] { _ExtOpsClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(_exit, &QPushButton::clicked, this, [this] { close(); });
}

dbctrls::TDBLookupComboboxEh* TfrmOutput::regionBox(QWidget* parent, const char* name) {
    dbctrls::TDBLookupComboboxEh* box = dbctrls::regionLookup(parent, name, [this] { OutFilterChange(); }, {});
    // Set after creation because the handler passes the box itself as sender, by which
    // FilterChange knows that the regions have to be read anew. The callback given at creation
    // leads to the region dialog instead.
    box->OnChange = [this, box] { FilterChange(box); };
    return box;
}

QDateEdit* TfrmOutput::datePicker(QWidget* parent, const char* name) {
    QDateEdit* picker = dbctrls::datePicker(parent, name);
    // The picker is passed as sender, so a new date only reopens the list and does not write the
    // filter fields again.
    connect(picker, &QDateEdit::dateChanged, this, [this, picker] { FilterChange(picker); });
    return picker;
}

void TfrmOutput::applyOnChange(QComboBox* combo) {
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { FilterChange(combo); });
}
void TfrmOutput::applyOnChange(QLineEdit* edit) {
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { FilterChange(edit); });
}
void TfrmOutput::applyOnChange(QCheckBox* box) {
    // clicked is not emitted by setChecked, so resetting a box in ShowPage does not start a pass
    // of the filter.
    connect(box, &QCheckBox::clicked, this, [this, box] { FilterChange(box); });
}
void TfrmOutput::applyOnChange(QRadioButton* radio) {
    // Changing a choice toggles two buttons, one off and one on; reacting only to the one switched
    // on filters the list once.
    connect(radio, &QRadioButton::toggled, this, [this, radio](bool on) { if (on) FilterChange(radio); });
}

namespace {

QGroupBox* group(QWidget* parent, const char* title) { return new QGroupBox(QString::fromUtf8(title), parent); }


}   // namespace

QWidget* TfrmOutput::buildPointsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    auto* filter = group(page, " Фильтр точек ");
    auto* form = new QFormLayout(filter);
    _pttype = comboWith(filter, "_pttype", {"=ВСЕ=", "VOR", "NDB", "VOR+NDB", "РСБН", "Точка ICAO", "DME", "VOR+DME",
                                            "Привод (NDB+Маркер) ", "Маркер"});
    _ptFilter = named<QLineEdit>(filter, "_ptFilter");
    mDatePickers[0] = datePicker(filter, "_DateSignPt");
    mRegionBoxes[0] = regionBox(filter, "_sRegPt");
    form->addRow("Тип", _pttype);
    form->addRow("Наименование", _ptFilter);
    form->addRow("Действующие на", mDatePickers[0]);
    form->addRow("Регион", mRegionBoxes[0]);
    row->addWidget(filter, 1);
    auto* output = group(page, " Наносить: ");
    auto* choice = new QVBoxLayout(output);
    _IsFilterPnt = named<QRadioButton>(output, "_IsFilterPnt", "по фильтру");
    // Radio buttons exclude each other within one parent. The separate widget keeps these three
    // apart from the outer choice between filter and current point, so that one of each set can be
    // checked at the same time.
    auto* sets = named<QWidget>(output, "_pntSets");
    auto* setLayout = new QVBoxLayout(sets);
    _InRoute = named<QRadioButton>(sets, "_InRoute", "маршрутные");
    _NotInRoute = named<QRadioButton>(sets, "_NotInRoute", "не входящие в маршруты");
    _allpnt = named<QRadioButton>(sets, "_allpnt", "все точки");
    for (QWidget* w : std::initializer_list<QWidget*>{_InRoute, _NotInRoute, _allpnt}) setLayout->addWidget(w);
    _IsCurrentPnt = named<QRadioButton>(output, "_IsCurrentPnt", "текущую точку");
    choice->addWidget(_IsFilterPnt);
    choice->addWidget(sets);
    choice->addWidget(_IsCurrentPnt);
    _IsFilterPnt->setChecked(true);
    _allpnt->setChecked(true);
    row->addWidget(output);
    layout->addLayout(row);
    mGrids[0] = grid(page, "vPoint", {col("_border", "Регион"), col("point_type", "Тип"), col("data_wef", "Действует|c"),
                                      col("data_til", "Действует|по"), col("txt_name", "Наименование|Основное"),
                                      col("txt_name_alt", "Наименование|Альтернатива"), col("geo_lat", "Координаты|Широта"),
                                      col("geo_long", "Координаты|Долгота")});
    layout->addWidget(mGrids[0], 1);
    connect(_IsFilterPnt, &QRadioButton::toggled, this, [this](bool on) {
        for (QRadioButton* r : {_allpnt, _InRoute, _NotInRoute}) r->setEnabled(on);
    });
    applyOnChange(_pttype);
    applyOnChange(_ptFilter);
    return page;
}

QWidget* TfrmOutput::buildRoutesPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    auto* filter = group(page, "  Фильтр маршрутов  ");
    auto* form = new QFormLayout(filter);
    _rteFilter = named<QLineEdit>(filter, "_rteFilter");
    // Left empty here; ShowPage fills it on each visit, because its texts contain the level
    // limits.
    _rteType = named<QComboBox>(filter, "_rteType");
    _rtetypesel = comboWith(filter, "_rtetypesel", {"=ВСЕ=", "Международные трассы (МВТ)", "Маршруты зональной навигации (МЗН)",
                                                    "Внутренние трассы (ВВТ)", "Местные воздушные линии (МВЛ)", "Военные маршруты"});
    mDatePickers[1] = datePicker(filter, "_DateRoute");
    mRegionBoxes[1] = regionBox(filter, "_sRegRte");
    _CutRteReg = named<QCheckBox>(filter, "_CutRteReg", "Ограничить регионом");
    form->addRow("Код", _rteFilter);
    form->addRow("Тип ВП", _rteType);
    form->addRow("Тип маршрута", _rtetypesel);
    form->addRow("Действующие на", mDatePickers[1]);
    form->addRow("Регион", mRegionBoxes[1]);
    form->addRow(_CutRteReg);
    row->addWidget(filter, 1);
    auto* right = new QVBoxLayout;
    auto* draw = group(page, " Наносить ");
    auto* drawLayout = new QVBoxLayout(draw);
    _oneroute = named<QCheckBox>(draw, "_oneroute", "Текущий маршрут");
    _onerte = named<QCheckBox>(draw, "_onerte", "Участок");
    _appoint = named<QCheckBox>(draw, "_appoint", "Точки");
    _onerte->setEnabled(false);
    _appoint->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{_oneroute, _onerte, _appoint}) drawLayout->addWidget(w);
    right->addWidget(draw);
    auto* cut = group(page, " Отсекать сегменты по: ");
    auto* cutLayout = new QVBoxLayout(cut);
    _IsSpace = named<QRadioButton>(cut, "_IsSpace", "типу ВП");
    _IsAvbl = named<QRadioButton>(cut, "_IsAvbl", "использованию");
    _IsAvbl->setChecked(true);
    _avbl_flt = comboWith(cut, "_avbl_flt", {"=весь участок=", "МВЛ (FL60-90) ", "внутреннее (FL120-150)", "МВЛ+внутренний",
                                             "общий поток (FL160-300)", "МВЛ+общий ", "общий+внутренний", "МВЛ+внутренний+общий ",
                                             "контроль ОВД (FL410-660)", "ОВД+МВЛ", "ОВД+внутренний", "ОВД+внутренний+МВЛ",
                                             "ОВД+общий", "ОВД+МВЛ+общий", "ОВД+внутренний+общий"});
    for (QWidget* w : std::initializer_list<QWidget*>{_IsSpace, _IsAvbl, _avbl_flt}) cutLayout->addWidget(w);
    right->addWidget(cut);
    row->addLayout(right);
    layout->addLayout(row);
    mGrids[1] = grid(page, "vRoute", {col("txt_desig", "Код"), col("data_wef", "Действует|c"), col("data_til", "Действует|по")});
    auto* segments = group(page, " Участки маршрутов ");
    auto* segLayout = new QVBoxLayout(segments);
    vRteSeg = grid(segments, "vRteSeg", {col("id", "Исполь- зование"), col("pnt1", "Точки маршрута|Начальная"),
                                         col("pnt2", "Точки маршрута|Конечная"), col("_lower", "Высоты|низ"),
                                         col("_upper", "Высоты|верх"), col("val_len", "Длина (км)"),
                                         col("val_mag_track", "МПУ|прям."), col("val_revers_mag_track", "МПУ|обр.")});
    segLayout->addWidget(vRteSeg);
    auto* lists = new QHBoxLayout;
    lists->addWidget(mGrids[1], 1);
    lists->addWidget(segments, 2);
    layout->addLayout(lists, 1);
    // Clearing the route choice also clears the segment choice, which the user could not undo once
    // its box is disabled.
    connect(_oneroute, &QCheckBox::toggled, this, [this](bool on) {
        _onerte->setEnabled(on);
        if (!on) _onerte->setChecked(false);
    });
    // Toggled, so that "Участок" unchecked with "Текущий маршрут" gives the export back too.
    connect(_onerte, &QCheckBox::toggled, this, [this] { _ExtOps->setEnabled(!_onerte->isChecked() && DM && DM->Connected()); });
    connect(_IsAvbl, &QRadioButton::toggled, this, [this](bool on) { _avbl_flt->setEnabled(on); });
    applyOnChange(_rteFilter);
    applyOnChange(_rteType);
    applyOnChange(_rtetypesel);
    return page;
}

// The ATS areas' and the zones' pages differ only in their type list and one control each.
TfrmOutput::SpacePage TfrmOutput::buildSpacePage(int index, const SpacePageNames& names, const QStringList& types) {
    // The index is 2 for areas and 3 for zones and selects the date picker, region box and grid
    // slots. The widgets come back in SpacePage, so that each caller can store them in its own
    // members and add its extra control.
    SpacePage parts;
    parts.page = new QWidget;
    auto* layout = new QVBoxLayout(parts.page);
    auto* filter = group(parts.page, " Фильтр ");
    parts.form = new QFormLayout(filter);
    parts.form->addRow(textFilterRow(filter, names.text, names.byName, "Название", names.byCode, "Код", parts));
    parts.level = comboWith(filter, names.level, kLevelBands);
    parts.type = comboWith(filter, names.type, types);
    mDatePickers[std::size_t(index)] = datePicker(filter, names.date);
    mRegionBoxes[std::size_t(index)] = regionBox(filter, names.region);
    // With the text filter as row 0, the level is row 1, the type 2, the date 3 and the region 4;
    // buildAreasPage inserts by that number.
    parts.form->addRow("Принадлежность ВП", parts.level);
    parts.form->addRow(names.typeLabel, parts.type);
    parts.form->addRow("Действующие на :", mDatePickers[std::size_t(index)]);
    parts.form->addRow("Регион", mRegionBoxes[std::size_t(index)]);
    layout->addWidget(filter);
    mGrids[std::size_t(index)] = grid(parts.page, names.grid,
                                      {col("_border", "Регион"), col("_spc_type", "Тип"), col("code_id", "Код"),
                                       col("data_wef", "Действует|с"), col("data_til", "Действует|по"),
                                       col("txt_name", "Название|Основное"), col("txt_name_alt", "Название|Альтернатива"),
                                       col("_lower", "Высоты|H мин."), col("_upper", "Высоты|H макс.")});
    layout->addWidget(mGrids[std::size_t(index)], 1);
    applyOnChange(parts.level);
    applyOnChange(parts.type);
    return parts;
}

// A text filter box with its name and code choices, the name checked; each applies the filters.
QHBoxLayout* TfrmOutput::textFilterRow(QWidget* parent, const char* editName, const char* nameRadio, const char* nameText,
                                       const char* codeRadio, const char* codeText, TextFilter& parts) {
    auto* row = new QHBoxLayout;
    parts.text = named<QLineEdit>(parent, editName);
    parts.byName = named<QRadioButton>(parent, nameRadio, nameText);
    parts.byCode = named<QRadioButton>(parent, codeRadio, codeText);
    // Checked before the handlers are connected, so building the page does not call FilterChange.
    parts.byName->setChecked(true);
    row->addWidget(parts.text, 1);
    row->addWidget(parts.byName);
    row->addWidget(parts.byCode);
    applyOnChange(parts.text);
    applyOnChange(parts.byName);
    applyOnChange(parts.byCode);
    return row;
}

QWidget* TfrmOutput::buildAreasPage() {
    const SpacePage parts = buildSpacePage(
        2, {"_fltNameACC", "_IsAccName", "_IsAccCode", "_fltSpaceACC", "_fltTypeACC", "Тип района ОВД", "_fltDateACC", "_sRegSp", "vSpace"},
        {"=ВСЕ=", "РПИ (район полётной информации)", "CTA (диспетчерский район)", "TMA (диспечерская зона)",
         "CTR (район аэродрома)", "T-зона (тренировочная зона)", "AFIZ (аэродромный FIZ)", "FIZ (не контролируемое ВП)"});
    _fltNameACC = parts.text;
    _IsAccName = parts.byName;
    _IsAccCode = parts.byCode;
    _fltSpaceACC = parts.level;
    _fltTypeACC = parts.type;
    // The chosen text itself becomes the class in the filter, where the other boxes of this page
    // give a position; the entries after the first must therefore stay plain class letters.
    IsClass = comboWith(parts.page, "IsClass", {"=ВСЕ=", "A", "B", "C", "D", "E", "F", "G"});
    // Row 3 places the class between the type and the date of the shared page.
    parts.form->insertRow(3, "Класс ВП", IsClass);
    applyOnChange(IsClass);
    return parts.page;
}

QWidget* TfrmOutput::buildZonesPage() {
    const SpacePage parts = buildSpacePage(
        3, {"_fltNameDang", "_IsDngName", "RadioButton4", "_fltSpaceDang", "_fltTypeDang", "Тип запретной зоны", "_fltDateDang", "_sRegDn", "vDanger"},
        {"=ВСЕ=", "Тренировочная зона (T)", "Запретная зона (P)", "Зона ограничения полётов (R)", "Опасная зона (D)"});
    _fltNameDang = parts.text;
    _IsDngName = parts.byName;
    RadioButton4 = parts.byCode;
    _fltSpaceDang = parts.level;
    _fltTypeDang = parts.type;
    IsDangerFullName = named<QCheckBox>(parts.page, "IsDangerFullName", "Формировать полное название");
    IsDangerFullName->setToolTip("На карту наносится Регион+Тип+Номер Зоны");
    parts.form->addRow(IsDangerFullName);
    return parts.page;
}

QWidget* TfrmOutput::buildAerodromesPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    auto* filter = group(page, " Фильтр аэродромов ");
    auto* form = new QFormLayout(filter);
    // Only carries the three pointers out of textFilterRow; the widgets belong to their parent.
    TextFilter textParts;
    QHBoxLayout* text = textFilterRow(filter, "_adhpdata", "_IsAdhpName", "Название", "RadioButton3", "Код ИКАО", textParts);
    _adhpdata = textParts.text;
    _IsAdhpName = textParts.byName;
    RadioButton3 = textParts.byCode;
    _adhptype = comboWith(filter, "_adhptype", {"=ВСЕ=", "Гражданской авиации", "Госудаственной авиации",
                                                "Совместного использования", "Военный специальногго типа"});
    _adhpmode = comboWith(filter, "_adhpmode", {"=ВСЕ=", "аэродром", "аэродром с площадками", "посадочная площадка",
                                                "вертолётная площадка"});
    _adhpsts = comboWith(filter, "_adhpsts", {"=ВСЕ=", "работает", "ремонтные работы", "занят", "закрыт", "отказ Св.ТО ",
                                              "отказ электропитания", "не используется"});
    _rwylen = comboWith(filter, "_rwylen", {"=ВСЕ=", ">3200 (аэр. А)", "2600-3199 (аэр.Б)", "1800-2599 (аэр.В)",
                                            "1300-1799 (аэр.Г)", "1000-1299 (аэр.Д)", "500-999 (аэр.Е)", "191-500 (ПП)",
                                            "110-190 (верт.III)", "81-109 (верт.II)", "до 80 (верт.I)"});
    mRegionBoxes[4] = regionBox(filter, "_sRegAd");
    form->addRow(text);
    form->addRow("Тип", _adhptype);
    form->addRow("Cостав", _adhpmode);
    form->addRow("Состояние", _adhpsts);
    form->addRow("Класс", _rwylen);
    form->addRow("Регион", mRegionBoxes[4]);
    row->addWidget(filter, 1);
    auto* label = group(page, " Вывода информации в подписи ");
    auto* labelLayout = new QVBoxLayout(label);
    _IsICAO = named<QRadioButton>(label, "_IsICAO", "код ИКАО");
    _IsIATA = named<QRadioButton>(label, "_IsIATA", "код ИАТА");
    _IsCodeId = named<QRadioButton>(label, "_IsCodeId", "Общий код");
    _IsICAO->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{_IsICAO, _IsIATA, _IsCodeId}) labelLayout->addWidget(w);
    row->addWidget(label);
    layout->addLayout(row);
    // The second column has no field, since vADHPDrawColumnCell paints an image into it. It is
    // found by its position, so it has to stay at index 1.
    mGrids[4] = grid(page, "vADHP", {col("_border", "Регион"), col("", "Тип"), col("code_id", "Код|Общий"),
                                     col("code_iata", "Код|ИАТА"), col("code_icao", "Код|ИКАО"), col("txt_name", "Название"),
                                     col("_code_type", "Cостав"), col("_code_sts", "Статус"),
                                     col("geo_lat", "Контрольная точка (КТА)|Широта"),
                                     col("geo_long", "Контрольная точка (КТА)|Долгота")});
    layout->addWidget(mGrids[4], 1);
    for (QComboBox* c : {_adhptype, _adhpmode, _adhpsts, _rwylen}) applyOnChange(c);
    return page;
}

QWidget* TfrmOutput::buildObstaclesPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* filter = group(page, " Фильтр ");
    auto* form = new QFormLayout(filter);
    _obstname = named<QLineEdit>(filter, "_obstname");
    _obstcode = named<QLineEdit>(filter, "_obstcode");
    _obstIsGrp = named<QCheckBox>(filter, "_obstIsGrp", "Группа");
    _obstIsLight = named<QCheckBox>(filter, "_obstIsLight", "Освещение");
    mDatePickers[5] = datePicker(filter, "_DateObstacle");
    mRegionBoxes[5] = regionBox(filter, "_obstReg");
    _IsCalcHo = named<QCheckBox>(filter, "_IsCalcHo", "Расчитать Н объекта");
    // Enabled by ShowPage when the map has at least one matrix. It is not connected to
    // FilterChange, as it is no part of the list's filter.
    _IsCalcHo->setEnabled(false);
    form->addRow("Название", _obstname);
    form->addRow("Код", _obstcode);
    auto* checks = new QHBoxLayout;
    checks->addWidget(_obstIsGrp);
    checks->addWidget(_obstIsLight);
    checks->addWidget(_IsCalcHo);
    form->addRow(checks);
    form->addRow("Действующие", mDatePickers[5]);
    form->addRow("Регион", mRegionBoxes[5]);
    layout->addWidget(filter);
    auto* lists = new QHBoxLayout;
    auto* obstacles = group(page, " Препятствия ");
    (new QVBoxLayout(obstacles))->addWidget(
        mGrids[5] = grid(obstacles, "vObstacle", {col("txt_name", "Название|Собственное"), col("_code_type", "Название|по ИКАО"),
                                                  col("_mark_pattern", "Характеристика|Маркировка"),
                                                  col("_group_of", "Характеристика|Группа"),
                                                  col("_code_metric", "Характеристика|Метрика")}));
    auto* states = group(page, " Состояние ");
    (new QVBoxLayout(states))->addWidget(
        DBGridEh3 = grid(states, "DBGridEh3", {col("seqnr", "№"), col("work_hr", "Дата"), col("val_hgt", "Высота (м)")}));
    lists->addWidget(obstacles, 2);
    lists->addWidget(states, 1);
    layout->addLayout(lists, 1);
    applyOnChange(_obstname);
    applyOnChange(_obstcode);
    applyOnChange(_obstIsGrp);
    applyOnChange(_obstIsLight);
    return page;
}

// ---- Binding and pages -----------------------------------------------------------------------------

int TfrmOutput::ActivePage() const { return _PC->currentIndex(); }

db::TPSQLQuery* TfrmOutput::PageList(int page) const {
    if (!DM) return nullptr;
    switch (page) {
    case 0: return &DM->O_SIGN_PT;
    case 1: return &DM->O_ENROUTE;
    // Areas and zones share one query and one filter, told apart by TypeGroup, so only one of the
    // two pages can be shown from it at a time. Their output objects are separate, as PageObject
    // shows.
    case 2: case 3: return &DM->O_AIRSPACE;
    case 4: return &DM->O_ADHP;
    case 5: return &DM->o_obstacle;
    default: return nullptr;
    }
}

TBaseObject* TfrmOutput::PageObject(int page) const {
    switch (page) {
    case 0: return mPoints.get();
    case 1: return mRoutes.get();
    case 2: return mAreas.get();
    case 3: return mZones.get();
    case 4: return mAerodromes.get();
    case 5: return mObstacles.get();
    default: return nullptr;
    }
}

dbctrls::TDBLookupComboboxEh* TfrmOutput::PageRegionBox(int page) const { return mRegionBoxes.at(std::size_t(page)); }
// Null on the aerodromes page, so callers test the result.
QDateEdit* TfrmOutput::PageDatePicker(int page) const { return mDatePickers.at(std::size_t(page)); }

void TfrmOutput::SetMap(HMAP map, HWND window) {
    mMap = map;
    // Only the map is given here, with no database; ShowPage supplies the connection. The window
    // is also handed over only here, while the calls in ApplySiteChoice pass null for it.
    mBorders->SetConnection(nullptr, map, 1);
    for (int page = 0; page < 6; ++page) PageObject(page)->AttachMap(map, nullptr, window);
    ApplySiteChoice(1);
}

HSITE TfrmOutput::ApplySiteChoice(int flag) {
    if (!CurrentTask) return nullptr;
    const int page = ActivePage();
    HSITE site = CurrentTask->FillSiteCombo(*_MapList, kPages[page].siteKind, flag);
    // A flag other than 0 only fills the box. With 0, as on closing, the site is also attached to
    // the page's object.
    if (flag != 0) return site;
    if (site) PageObject(page)->AttachMap(mMap, site, nullptr);
    // The segment ends go to the points' site whether or not the routes have one.
    if (page == 1)
        if (HSITE pointSite = CurrentTask->OutputSiteIdent(kPages[0].siteKind)) mPoints->AttachMap(mMap, pointSite, nullptr);
    return site;
}

void TfrmOutput::ShowPage(int page) {
    if (page < 0 || page > 5 || !DM) return;
    // With no list bound FilterChange returns at once, so opening the lookups and switching the
    // tab cannot touch the query of the previous page.
    mList = nullptr;
    _IsAddCalc->setChecked(false);
    _IsCalcHo->setChecked(false);
    const bool connected = DM->Connected();
    // Matched by LockCommands(0) in closeEvent, which tests the same conditions.
    if (connected && CurrentTask) CurrentTask->LockCommands(1);
    DM->SelectedRegions.clear();
    if (connected) {
        DM->OpenLookups(DefaultRegionCode);   // the region list and the region of the settings
        mReader->SetDatabase(&DM->DB);
        if (mArinc) mArinc->OpenDatabase(&DM->DB, mMap);
        mBorders->SetConnection(&DM->DB, mMap, 1);
    }
    DM->InputWindow = handle();
    _PC->setCurrentIndex(page);
    _ExtOps->setEnabled(connected);
    _ExtOps->setVisible(page != 5);
    _DrawCurrent->setVisible(page >= 2);
    _IsAdHead->setVisible(page == 4);
    for (QWidget* w : std::initializer_list<QWidget*>{_OutAltName, _IsTranslit, _tlBox}) w->setVisible(page <= 4);
    setWindowTitle(q(kPages[page].caption));

    mList = PageList(page);
    dbctrls::TDBLookupComboboxEh* box = PageRegionBox(page);
    box->setEnabled(true);
    box->setListSource(&DM->_geo_border_select);
    // Day 0 differs from the working date put into the picker below, so the first FilterChange
    // sees a changed date and opens the list for the picker's day. The aerodromes page has no
    // picker and is left out.
    if (page != 4) mList->ParamByName("D1").setAsInteger(0);
    mGrids[std::size_t(page)]->setDataSource(page == 2 || page == 3 ? &DM->_O_AIRSPACE : page == 0 ? &DM->_O_SIGN_PT
                                              : page == 1 ? &DM->_O_ENROUTE : page == 4 ? &DM->_O_ADHP : &DM->_o_obstacle);
    _IsAddCalc->setEnabled(DM->ViewPlanned);
    mReader->WorkDate = DM->WorkDate;
    ApplySiteChoice(1);

    // Filling the controls below emits change signals. With the flag set FilterChange ignores
    // them; otherwise each could load the list while other controls still hold values from an
    // earlier visit.
    mRunning = 1;
    // Clears the page's regions without reading the box, which may still show the choice of an
    // earlier visit.
    setPageRegions(page, false);
    if (QDateEdit* picker = PageDatePicker(page)) setDate(*picker, DM->WorkDate);
    if (page == 1) {
        // Rebuilt on each visit from the current level limits. The position is stored as the route
        // filter's LevelBand, so the order of the five entries matters.
        _rteType->clear();
        _rteType->addItems({"=ВСЕ=", QString::asprintf("верхнее (от %d до %d м)", LevelLimits.LevelUp, LevelLimits.LevelG2),
                            QString::asprintf("нижнее (от %d до %d м)", LevelLimits.LevelG1, LevelLimits.LevelUp),
                            QString::asprintf("МВЛ(VFR) (ниже %d м)", LevelLimits.LevelG1),
                            QString::asprintf("VFR (выше %d м)", LevelLimits.LevelG2)});
        _rteType->setCurrentIndex(0);
    }
    if (page == 3 && box->KeyValue().isNull()) box->setKeyValue(db::Variant(DM->RegionId));
    if (page == 5) {
        _IsCalcHo->setChecked(false);
        _IsCalcHo->setEnabled(mMap && mapGetMtrCount(mMap) > 0);
    }
    mRunning = 0;

    // Either branch is there to load the list. A key that differs from the module's region is
    // replaced, and the box's OnChange runs FilterChange; an equal key would change nothing, so
    // FilterChange is called directly. A null key counts as 0.
    const int shown = box->KeyValue().isNull() ? 0 : int(box->KeyValue().toInt64());
    if (shown != DM->RegionId) box->setKeyValue(db::Variant(DM->RegionId));
    else FilterChange(box);

    if (page == 0) DM->SetCoordPrecision(0);
    if (!connected) {
        update();
        return;
    }
    if (page == 1) {
        openRouteSegments();
        vRteSeg->setDataSource(&DM->_O_RTE_SEG);
    }
    if (page == 5) {
        SetDatasetMode(DM->o_obstacle_constr, dmOpen);
        DBGridEh3->setDataSource(&DM->_o_obstacle_constr);
    }
    update();
}

void TfrmOutput::setPageRegions(int page, bool refill) {
    // Pages 2 and 3 write to the same region list, as they share SpaceFilter. The list is cleared
    // in both modes, and without refill it stays empty.
    TIntegerArray* regions = page == 0   ? &DM->PointFilter.Regions
                             : page == 1 ? &DM->RouteFilter.Regions
                             : page <= 3 ? &DM->SpaceFilter.Regions
                             : page == 4 ? &DM->AdHpFilter.Regions
                                         : &DM->ObstacleFilter.Regions;
    regions->clear();
    if (!refill) return;
    // Several regions chosen in the dialog win over the box: with 3 and 7 selected both go into
    // the filter and the key of the box is not looked at.
    if (frmSelReg && !frmSelReg->SelectedIds.empty()) {
        AppendInts(*regions, frmSelReg->SelectedIds);
        return;
    }
    const db::Variant& key = PageRegionBox(page)->KeyValue();
    if (!key.isNull()) AddIntUnless(*regions, std::int32_t(key.toInt64()), 0);
}

void TfrmOutput::setPageFilterFields(int page) {
    // The filter field says the opposite of the check box: checked means planned objects are
    // included, so the flag becomes 0.
    const std::uint8_t noPlanned = _IsAddCalc->isChecked() ? 0 : 1;
    const std::uint8_t altNames = _OutAltName->isChecked() ? 1 : 0;
    switch (page) {
    case 0:
        // A box without a selection reports -1, which max turns into 0, the entry for all. The
        // other boxes below are read the same way.
        DM->PointFilter.PointType = std::max(0, _pttype->currentIndex());
        DM->PointFilter.Name = s(_ptFilter->text().trimmed());
        DM->PointFilter.AltNames = altNames;
        DM->PointFilter.NoPlanned = noPlanned;
        break;
    case 1:
        DM->RouteFilter.Desig = s(_rteFilter->text().trimmed());
        DM->RouteFilter.LevelBand = std::uint8_t(std::max(0, _rteType->currentIndex()));
        DM->RouteFilter.DesigClass = std::max(0, _rtetypesel->currentIndex());
        DM->RouteFilter.NoPlanned = noPlanned;
        break;
    case 2:
        // Areas and zones write to the same filter, so each branch sets the same fields as the
        // other. A class left over from the areas page would otherwise stay in force, which is why
        // the zones branch clears it.
        DM->SpaceFilter.TypeGroup = 1;
        DM->SpaceFilter.SpaceType = kAreaTypes[std::max(0, _fltTypeACC->currentIndex())];
        DM->SpaceFilter.SpaceClass = IsClass->currentIndex() > 0 ? s(IsClass->currentText().trimmed()) : std::string();
        DM->SpaceFilter.LevelBand = std::uint8_t(std::max(0, _fltSpaceACC->currentIndex()));
        setTextFilter(DM->SpaceFilter, *_fltNameACC, _IsAccName->isChecked());
        DM->SpaceFilter.AltNames = altNames;
        DM->SpaceFilter.NoPlanned = noPlanned;
        break;
    case 3:
        DM->SpaceFilter.TypeGroup = 2;
        DM->SpaceFilter.SpaceType = kZoneTypes[std::max(0, _fltTypeDang->currentIndex())];
        DM->SpaceFilter.SpaceClass.clear();
        DM->SpaceFilter.LevelBand = std::uint8_t(std::max(0, _fltSpaceDang->currentIndex()));
        setTextFilter(DM->SpaceFilter, *_fltNameDang, _IsDngName->isChecked());
        DM->SpaceFilter.AltNames = altNames;
        DM->SpaceFilter.NoPlanned = noPlanned;
        break;
    case 4:
        setTextFilter(DM->AdHpFilter, *_adhpdata, _IsAdhpName->isChecked());
        DM->AdHpFilter.AltNames = altNames;
        DM->AdHpFilter.Ops = std::max(0, _adhptype->currentIndex());
        DM->AdHpFilter.AdType = std::max(0, _adhpmode->currentIndex());
        DM->AdHpFilter.Status = std::max(0, _adhpsts->currentIndex());
        DM->AdHpFilter.RwyClass = std::max(0, _rwylen->currentIndex());
        DM->AdHpFilter.NoPlanned = noPlanned;
        break;
    case 5:
        // Name and code have a box each on this page and are both passed on, unlike the either-or
        // choice of pages 2 to 4.
        DM->ObstacleFilter.Name = s(_obstname->text().trimmed().toUpper());
        DM->ObstacleFilter.Code = s(_obstcode->text().trimmed().toUpper());
        DM->ObstacleFilter.GroupOnly = _obstIsGrp->isChecked() ? 1 : 0;
        DM->ObstacleFilter.LitOnly = _obstIsLight->isChecked() ? 1 : 0;
        DM->ObstacleFilter.Mode = 0;
        DM->ObstacleFilter.OutputList = 1;
        break;
    default: break;
    }
}

// The route list binds the chosen regions as an integer array and the count a route needs there:
// all regions and no region list every valid route of the date (count -1).
void TfrmOutput::rebuildRouteQuery() {
    TIntegerArray ids;
    // The same order of preference as in setPageRegions: the dialog's regions first, then the box,
    // where null or 0 means no region.
    if (frmSelReg && !frmSelReg->SelectedIds.empty()) ids = frmSelReg->SelectedIds;
    else if (const db::Variant& key = mRegionBoxes[1]->KeyValue(); !key.isNull() && key.toInt64() != 0)
        ids.push_back(std::int32_t(key.toInt64()));
    // The value for all regions anywhere in the list lifts the restriction, whatever else was
    // chosen with it.
    const bool everyRoute = ids.empty() || std::find(ids.begin(), ids.end(), AllRegionsId) != ids.end();
    std::string array = "{";
    // Builds a PostgreSQL array literal: regions 3 and 7 give {3,7}, and no region gives {}.
    for (std::size_t i = 0; i < ids.size(); ++i) array += (i ? "," : "") + std::to_string(ids[i]);
    array += "}";
    const std::string oldArray = DM->O_ENROUTE.ParamByName("border").AsString();
    const long long oldCount = DM->O_ENROUTE.ParamByName("isbrd").AsInteger();
    const int count = everyRoute ? -1 : 0;
    // The query is closed only when a parameter really changes, which saves running it again for
    // the same regions. FilterChange opens it later in the same pass because it finds the list
    // inactive. The null test covers the first use, before a count was set.
    if (DM->O_ENROUTE.ParamByName("isbrd").IsNull() || oldArray != array || oldCount != count) {
        DM->O_ENROUTE.Close();
        DM->O_ENROUTE.ParamByName("border").setAsString(array);
        DM->O_ENROUTE.ParamByName("isbrd").setAsInteger(count);
    }
}

void TfrmOutput::FilterChange(QObject* sender) {
    if (mRunning == 1 || !mList || !DM || !DM->Connected()) return;   // without a connection no list opens
    const int page = ActivePage();
    QDateEdit* picker = PageDatePicker(page);
    dbctrls::TDBLookupComboboxEh* box = PageRegionBox(page);
    // The segments follow the current route; they are closed while the route list is reopened.
    if (page == 1) DM->O_RTE_SEG.Close();
    // Has to come before the list is opened below, and while frmSelReg still holds the chosen
    // regions, which this pass clears at its end.
    if (page == 1 && sender == box) rebuildRouteQuery();
    if (picker) {
        const db::TDateTime day = dateOf(*picker);
        db::TParam& d1 = mList->ParamByName("D1");
        // The day is a query parameter, so a change needs the list reopened. With the same day the
        // rows are kept and only the filter runs again.
        if (d1.IsNull() || d1.AsDateTime() != day) {
            mList->Close();
            d1.setAsDate(day);
        }
    }
    // Opens the list if it was closed above or in rebuildRouteQuery, or has not been opened yet.
    if (!mList->Active()) mList->Open();
    if (sender != picker) {
        // The filter is off while its fields change and is switched on again afterwards, so that
        // the rows are tested against the new values together.
        mList->setFiltered(false);
        setPageFilterFields(page);
        // The regions are read only when the region box sent the change. After a choice of 3 and 7
        // the selection is cleared at the end of the pass, so reading it again for a typed name
        // would lose both; this way the filter keeps them.
        if (sender == box) setPageRegions(page, true);
        mList->setFiltered(true);
    }
    // Reopens the segments closed at the start, now for the route that is current after filtering.
    if (page == 1) openRouteSegments();
    SetupGridFooter(*mGrids[std::size_t(page)]);
    _Execute->setEnabled(!mList->IsEmpty());
    _DrawCurrent->setEnabled(!mList->IsEmpty() && page >= 2);
    // The selection is used up by one pass, so that it does not overrule the next change of the
    // box.
    if (frmSelReg) frmSelReg->SelectedIds.clear();
}

void TfrmOutput::openRouteSegments() {
    // Without a current route there is nothing to look the segments up by, so they stay closed.
    if (DM->O_ENROUTE.Active() && !DM->O_ENROUTE.IsEmpty()) SetDatasetMode(DM->O_RTE_SEG, dmOpen);
}

void TfrmOutput::OutFilterChange() {
    if (!DM || !frmSelReg) return;
    DM->SelectedRegions.clear();
    dbctrls::TDBLookupComboboxEh* box = PageRegionBox(ActivePage());
    db::Variant id = box->KeyValue();
    // An answer of 1 means a choice was made; id then holds the region to show if SelectedIds is
    // empty.
    if (frmSelReg->SelectRegion(DM->_GEO_BORDER, id, true) == 1) {
        const bool several = !frmSelReg->SelectedIds.empty();
        // The box can show one region only, so it is locked while several are in force; ShowPage
        // enables it again.
        box->setEnabled(!several);
        // A single region is set as the key. With several the key goes to 0, and OnChange runs
        // FilterChange while SelectedIds is still filled; if the key is null or 0 already, no
        // change would follow, so FilterChange is called directly.
        if (!several) box->setKeyValue(id);
        else if (!box->KeyValue().isNull() && box->KeyValue().toInt64() != 0) box->setKeyValue(db::Variant(0));
        else FilterChange(box);
        if (!box->KeyValue().isNull()) {
            DM->geo_border_select.Locate("id", box->KeyValue());
            DM->GEO_BORDER.Locate("id", box->KeyValue());
        }
    }
    // Also cleared when the dialog was left without a choice, or old entries would overrule the
    // box in the next setPageRegions.
    frmSelReg->SelectedIds.clear();
    update();
}

void TfrmOutput::SetupGridFooter(dbctrls::TDBGridEh& grid) {
    // The caption takes the first column and the row count the second, so a grid with fewer than
    // two columns gets no footer.
    if (grid.Columns().size() < 2) return;
    grid.setFooterColor(QColor(0xFF, 0xFB, 0xF0));
    grid.column(0).FooterText = "ВСЕГО: ";
    grid.column(0).Alignment = Qt::AlignCenter;
    grid.column(1).FooterCount = true;
    grid.columnsChanged();
    grid.setFooterVisible(true);
}

void TfrmOutput::FindAndMoveObject() {
    if (!mList || !CurrentTask || !DM) return;
    const int page = ActivePage();
    // On the routes page the object sought is the current segment, not the route, so a double
    // click in the route list also goes to the segment current in the other grid.
    db::TDataSet& rows = page == 1 ? static_cast<db::TDataSet&>(DM->O_RTE_SEG) : *mList;
    if (!rows.Active() || rows.IsEmpty()) return;
    TBaseObject* object = PageObject(page);
    // Falls back to the task's site of the page's kind while no site is attached to the object.
    HSITE site = object->Site() ? object->Site() : CurrentTask->OutputSiteIdent(kPages[page].siteKind);
    if (!site) return;
    HMAP map = CurrentTask->MapHandle();
    HSELECT select = mapCreateSiteSelectContext(map, site);
    const long key = FindObjectByDbId(map, site, select, rows.FieldByName("id").AsInteger(), kPages[page].code,
                                      kPages[page].local);
    // The context is needed only for the search and is freed before the key is tested, whether or
    // not an object was found.
    mapDeleteSelectContext(select);
    if (key > 0) CurrentTask->CenterMapObject(site, key);
}

// The aerodrome list shows each row's use as an image in its second column.
void TfrmOutput::vADHPDrawColumnCell(QPainter& painter, const QRect& cell, const dbctrls::TColumnEh& column) {
    const dbctrls::TDBGridEh& grid = *mGrids[4];
    // The column is recognised by its address in the grid's own list, so the caller has to pass a
    // reference into that list; a copy would match nothing.
    if (ActivePage() != 4 || !DM || grid.Columns().size() < 2 || &column != &grid.Columns()[1]) return;
    DrawOpsImage(grid, painter, AdhpImgList, cell, DM->MilOpsCodes, DM->AdHpTypeCodes, 0);
}

void TfrmOutput::OutAltNameClick() {
    // Transliteration depends on the alternative names, and its direction on both boxes. The
    // translit box keeps its check mark while disabled, so the second line has to test the first
    // box as well.
    _IsTranslit->setEnabled(_OutAltName->isChecked());
    _tlBox->setEnabled(_OutAltName->isChecked() && _IsTranslit->isChecked());
}

void TfrmOutput::BitBtn3Click() {
    if (fCHM) fCHM->ShowTopic(kPages[ActivePage()].helpTopic);
}

void TfrmOutput::closeEvent(QCloseEvent* event) {
    // Takes over the site chosen for the current page while its list and connection are still
    // open.
    ApplySiteChoice(0);
    if (DM && DM->Connected() && CurrentTask) CurrentTask->LockCommands(0);
    if (DM) {
        DM->O_RTE_SEG.Close();   // the details go before their lists
        DM->o_obstacle_constr.Close();
    }
    if (mList) mList->Close();
    event->accept();
    // The form is hidden here, not destroyed; ShowPage binds the lists and opens them again on the
    // next visit.
    hide();
}
