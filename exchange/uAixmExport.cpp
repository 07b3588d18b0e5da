/*
 * Shows a modal dialog with ten pages of aeronautical data and turns the filters of the page on
 * show into the text parameters of an AIXM 5.1 export. ShowModal checks the connection and the
 * library, prepares the shared lookups and enters page 0. From then on OnPageChange picks the
 * page's list, and each filter control leads through FilterChange to applyFilter, which sets query
 * parameters, opens the list, filters it and opens the detail lists. The lists and filter records
 * belong to the data module, so they are closed on leaving a page and when the dialog ends. The
 * page number ties together buttons, tabs, grids, region boxes and filters.
 */
#include "uAixmExport.h"

#include "FormParts.h"
#include "DbHelpers.h"
#include "GuardedHandler.h"
#include "Library.h"
#include "RegionCache.h"
#include "Seam.h"
#include "TaskSettings.h"
#include "dlgRegion.h"
#include "uAixmExportLibrary.h"
#include "uAixmExportParams.h"
#include "uChmView.h"
#include "uDataModule.h"
#include "uQveOutput.h"
#include "uQveReader.h"
#include "uSharedForms.h"
#include "uTaskContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One row per page; the row's index is the page number used throughout the form.
struct PageInfo {
    const char* caption;   // the page's tab
    const char* hint;      // its button's hint; the form's caption adds " в формат AIXM 5.1"
};
// The order must match the order in which buildLayout adds the tabs, because ActivePage returns
// the tab index and OnPageChange takes its caption from the same row.
constexpr PageInfo kPages[10] = {
    {"Основные точки", "Экспорт основных точек"},
    {"Маршруты", "Экспорт маршрутов ОВД"},
    {"Элементы ВП", "Экспорт элементов ВП"},
    {"Аэродромы", "Экспорт аэродромов"},
    {"Препятствия", "Экспорт препятствий"},
    {"Маршруты вылета", "Экспорт маршрутов убытия"},
    {"Маршруты прибытия", "Экспорт маршрутов прибытия"},
    {"Маршруты посадки и ожидания", "Экспорт маршрутов посадки"},
    {"Инфраструктура", "Экспорт инфраструктуры аэродрома"},
    {"Светотехника", "Экспорт светотехники"},
};
// Indexed by page - 5 and put into the SQL text, since a table name can't be passed as a query
// parameter.
constexpr const char* kProcedureTables[3] = {"sid", "star", "iap"};
// From this page on, the shared aerodrome box is shown and the page's own data hangs on the
// aerodrome selected there.
constexpr int kFirstAerodromePage = 5;
// The airspace type list's items as the data module's airspace types (FIR 1 ... TSA 9).
constexpr int kSpaceTypes[] = {0, 1, 2, 3, 4, 5, 7, 6, 8, 9};

using dbctrls::col;
using dbctrls::comboWith;
using dbctrls::grid;
using dbctrls::named;

// Upper-cases while the text is still a QString, so Cyrillic letters are changed too; after the
// conversion to UTF-8 a bytewise upper-casing would miss them.
std::string upperTrimmed(const QLineEdit& edit) { return edit.text().trimmed().toUpper().toStdString(); }

} // namespace

// ---- Creation ----------------------------------------------------------------------------------------

TfrmAixmExport::TfrmAixmExport(const std::string& hostFolder, QWidget* parent)
    : QDialog(parent), mReader(std::make_unique<TQveDbReader>()), mPaths(std::make_unique<TAdRouteObject>()),
      mLibrary(std::make_unique<AixmLibraryFunctions>(hostFolder.empty() && CurrentTask ? CurrentTask->HostFolder()
                                                                                         : hostFolder)) {
    setObjectName("frmAixmExport");
    // Without a data module the three queries and their sources stay null; closeLists tests for
    // that, and ShowModal refuses to run.
    if (DM) {
        adhpproc = std::make_unique<db::TPSQLQuery>(&DM->DB, "adhpproc");
        holding = std::make_unique<db::TPSQLQuery>(&DM->DB, "holding");
        lgsys = std::make_unique<db::TPSQLQuery>(&DM->DB, "lgsys");
        // The aerodrome's holdings are those whose "object" is one of its runway directions.
        holding->setSql("SELECT H.id, H.txt_desig, D.txt_desig AS dir, P.txt_name AS fix FROM holding_procedure H "
                        "JOIN rwy_direction D ON D.id = H.object JOIN rwy R ON R.id = D.rwy "
                        "LEFT OUTER JOIN significant_point P ON P.id = H.code_trans_id "
                        "WHERE R.adhp = :id AND H.valid <> 'N' ORDER BY D.txt_desig, H.txt_desig");
        lgsys->setSql("SELECT L.id, W.obj, W.name, K.txt_name AS psn, L.txt_descr, L.txt_descr_emerg "
                      "FROM surface_lgt_sys L JOIN (SELECT id, 'Перрон'::varchar(10) AS obj, txt_name::varchar(64) AS name "
                      "FROM apron WHERE adhp = :id UNION ALL SELECT id, 'РД', txt_desig FROM twy WHERE adhp = :id "
                      "UNION ALL SELECT id, 'ВПП', txt_desig FROM rwy WHERE adhp = :id "
                      "UNION ALL SELECT D.id, 'Курс', D.txt_desig FROM rwy_direction D JOIN rwy R ON R.id = D.rwy "
                      "WHERE R.adhp = :id UNION ALL SELECT id, 'Верт.площ.', txt_desig FROM tlof WHERE adhp = :id) W "
                      "ON W.id = L.locate LEFT OUTER JOIN \"CATALOG\" K ON K.id = "
                      "COALESCE(L.code_psn_twy, L.code_psn_tlof, L.code_psn_fato_rwy) "
                      "WHERE L.valid <> 'N' ORDER BY W.obj, W.name");
        // Each of the three queries has an :id parameter that this form never sets by hand; it is
        // supplied by the current row of the aerodrome list through this link.
        for (db::TPSQLQuery* q : {adhpproc.get(), holding.get(), lgsys.get()}) q->setDataSource(&DM->_O_ADHP);
        // The sources are what the grids bind to; OnPageChange attaches them when a page that
        // needs them is entered.
        _adhpproc = std::make_unique<db::TDataSource>(adhpproc.get(), "_adhpproc");
        _holding = std::make_unique<db::TDataSource>(holding.get(), "_holding");
        _lgsys = std::make_unique<db::TDataSource>(lgsys.get(), "_lgsys");
    }
    // Must come before the date boxes are touched, since it creates them.
    buildLayout();
    for (QDateEdit* box : {_DateSignPnt, _DateRoute, _DateSpc, _DateObst}) box->setDate(QDate::currentDate());
    _PC->setCurrentIndex(0);
}

// Releases mPaths before mReader explicitly, so this order holds whatever order the members are
// declared in.
TfrmAixmExport::~TfrmAixmExport() {
    mPaths.reset();
    mReader.reset();
}

// ---- Layout -----------------------------------------------------------------------------------------

void TfrmAixmExport::buildLayout() {
    setMinimumSize(760, 560);
    resize(900, 620);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    // The object names run from bTPL20 for page 0 to bTPL29 for page 9.
    for (int page = 0; page < 10; ++page) {
        const std::string name = "bTPL" + std::to_string(20 + page);
        QToolButton* b = named<QToolButton>(this, name.c_str(), kPages[page].caption);
        b->setToolTip(QString::fromUtf8(kPages[page].hint));
        b->setCheckable(true);
        // Checking one button releases the others, so the pressed button shows the current page.
        b->setAutoExclusive(true);
        // Entering a page opens queries that may fail, so the call is guarded to keep an exception
        // from escaping into Qt's event loop.
        connect(b, &QToolButton::clicked, this, [this, page] { runGuarded([this, page] { OnPageChange(page); }); });
        buttons->addWidget(b);
        mPageButtons[std::size_t(page)] = b;
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* middle = new QHBoxLayout;
    middle->addWidget(buildAerodromeBox());
    _PC = named<QTabWidget>(this, "_PC");
    // With the tab bar hidden the user changes pages through the buttons, so OnPageChange gets to
    // swap the lists along with the tab.
    _PC->tabBar()->hide();
    // The tabs must be added in page order: ActivePage hands the tab index to code that treats it
    // as the page number.
    _PC->addTab(buildPointsPage(), kPages[0].caption);
    _PC->addTab(buildRoutesPage(), kPages[1].caption);
    _PC->addTab(buildSpacePage(), kPages[2].caption);
    _PC->addTab(buildAerodromesPage(), kPages[3].caption);
    _PC->addTab(buildObstaclesPage(), kPages[4].caption);
    for (int page = 5; page <= 7; ++page) _PC->addTab(buildProcedurePage(page), kPages[page].caption);
    _PC->addTab(buildInfrastructurePage(), kPages[8].caption);
    _PC->addTab(buildLightsPage(), kPages[9].caption);
    middle->addWidget(_PC, 1);
    layout->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel("Начальный индекс GML", this));
    gmlIdx = named<QLineEdit>(this, "gmlIdx", "10000");
    gmlIdx->setMaximumWidth(100);
    bottom->addWidget(gmlIdx);
    bottom->addStretch();
    _Execute = named<QPushButton>(this, "_Execute", "Экспорт");
    _Execute->setDefault(true);
    // Stays disabled until applyFilter finds at least one row in the page's list.
    _Execute->setEnabled(false);
    _exit = named<QPushButton>(this, "_exit", "Выйти");
    BitBtn3 = named<QPushButton>(this, "BitBtn3", "Помощь");
    for (QPushButton* b : {_Execute, _exit, BitBtn3}) bottom->addWidget(b);
    layout->addLayout(bottom);
    // A failure shows its message after the result message (the framework's handler of the program).
    connect(_Execute, &QPushButton::clicked, this, [this] { runGuarded([this] { _ExecuteClick(); }); });
    connect(_exit, &QPushButton::clicked, this, [this] { reject(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

// OutFilterChange runs the region picker, while a change of value passes the box itself as sender.
// applyFilter compares that sender with the page's region box to decide whether the region part of
// the filter must be rebuilt.
dbctrls::TDBLookupComboboxEh* TfrmAixmExport::regionBox(QWidget* parent, const char* name) {
    dbctrls::TDBLookupComboboxEh* box = dbctrls::regionLookup(parent, name, [this] { OutFilterChange(); }, {});
    box->OnChange = [this, box] { FilterChange(box); };
    return box;
}

// Tag 1: the list is dated by the box.
QDateEdit* TfrmAixmExport::dateBox(QWidget* parent, const char* name) {
    QDateEdit* box = dbctrls::datePicker(parent, name);
    // applyFilter reads this property: with 1 the box's date goes into the D1 parameter, with any
    // other value D1 is cleared.
    box->setProperty("tag", 1);
    connect(box, &QDateEdit::dateChanged, this, [this, box] { FilterDateChange(box); });
    return box;
}

// The signal also fires when code changes the index, which is why fillLevelBands blocks signals
// while it refills a box.
void TfrmAixmExport::applyOnChange(QComboBox* combo) {
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { FilterChange(combo); });
}
void TfrmAixmExport::applyOnChange(QLineEdit* edit) {
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { FilterChange(edit); });
}
void TfrmAixmExport::applyOnChange(QRadioButton* radio) {
    // Switching a radio pair emits toggled twice, off for one button and on for the other;
    // reacting to the "on" alone filters the list once per switch.
    connect(radio, &QRadioButton::toggled, this, [this, radio](bool on) { if (on) FilterChange(radio); });
}

QWidget* TfrmAixmExport::buildPointsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    _DateSignPnt = dateBox(page, "_DateSignPnt");
    // The item's index is used as the point type in both the list filter and the export item, so
    // reordering the items changes what they select.
    _pttype = comboWith(page, "_pttype", {"=ВСЕ=", "VOR", "NDB", "VOR+NDB", "РСБН", "Точка ICAO", "DME", "VOR+DME",
                                          "Привод (NDB+Маркер) ", "Маркер"});
    _ptFilter = named<QLineEdit>(page, "_ptFilter");
    // Slots 0 to 4 hold the region boxes of the pages with the same number; slot 5 is the
    // aerodrome box's.
    mRegionBoxes[0] = regionBox(page, "_sRegPnt");
    form->addRow("Действующие на", _DateSignPnt);
    form->addRow("Тип", _pttype);
    form->addRow("Название или код", _ptFilter);
    form->addRow("Регион", mRegionBoxes[0]);
    layout->addLayout(form);
    mGrids[0] = grid(page, "vPoint", {col("_border", "Регион"), col("point_type", "Тип"), col("txt_name", "Наименование"),
                                      col("geo_lat", "Координаты|Широта"), col("geo_long", "Координаты|Долгота"),
                                      col("data_wef", "Действует|c"), col("data_til", "Действует|по")});
    layout->addWidget(mGrids[0], 1);
    // Connected last, so filling the combo box above does not call the filter.
    applyOnChange(_pttype);
    applyOnChange(_ptFilter);
    return page;
}

QWidget* TfrmAixmExport::buildRoutesPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    // Left empty here; ShowModal fills it with the level bands, whose texts depend on LevelLimits.
    _rteType = named<QComboBox>(page, "_rteType");
    mRegionBoxes[1] = regionBox(page, "_sRegRte");
    _rteFilter = named<QLineEdit>(page, "_rteFilter");
    _DateRoute = dateBox(page, "_DateRoute");
    // Not connected to the filter: it leaves the list as it is and is read when AixmParams builds
    // the route item.
    IsAddPoint = named<QCheckBox>(page, "IsAddPoint", "Экспортировать точки участков");
    IsAddPoint->setChecked(true);
    form->addRow("Тип ВП", _rteType);
    form->addRow("Регион", mRegionBoxes[1]);
    form->addRow("Код", _rteFilter);
    form->addRow("Действующие на", _DateRoute);
    form->addRow(IsAddPoint);
    layout->addLayout(form);
    auto* lists = new QHBoxLayout;
    mGrids[1] = grid(page, "vRoute", {col("txt_desig", "Код"), col("data_wef", "Действует|c"), col("data_til", "Действует|по")});
    // Gets its data source in openDetails, once there is a route whose segments can be shown.
    vRteSeg = grid(page, "vRteSeg", {col("pnt1", "Начальная точка"), col("val_dist_ver_lower", "Высоты|низ"),
                                     col("val_dist_ver_upper", "Высоты|верх"), col("val_len", "Длина"),
                                     col("val_mag_track", "МПУ|прям."), col("val_revers_mag_track", "МПУ|обр.")});
    lists->addWidget(mGrids[1], 1);
    lists->addWidget(vRteSeg, 2);
    layout->addLayout(lists, 1);
    applyOnChange(_rteType);
    applyOnChange(_rteFilter);
    return page;
}

QWidget* TfrmAixmExport::buildSpacePage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    _fltNameSpc = named<QLineEdit>(page, "_fltNameSpc");
    // The order must stay in step with kSpaceTypes, which maps the index to the data module's
    // type. Items 6 (P) and 7 (R) are swapped there: index 6 gives type 7 and index 7 gives type
    // 6.
    _fltTypeSpc = comboWith(page, "_fltTypeSpc", {"=ВСЕ=", "FIR (район полётной информации)", "CTA (диспетчерский район)",
                                                  "TMA (узловой диспетчерский район)", "CTR (диспетчерская зона)",
                                                  "T (временная зона)", "P (запретная зона)",
                                                  "R (зона ограничения полётов)", "D (опасная зона)",
                                                  "TSA (зона временного резервирования)"});
    mRegionBoxes[2] = regionBox(page, "_sRegSpc");
    _DateSpc = dateBox(page, "_DateSpc");
    // Filled by ShowModal with the same bands as the route page's box.
    _fltSpaceSpc = named<QComboBox>(page, "_fltSpaceSpc");
    form->addRow("Название", _fltNameSpc);
    form->addRow("Тип", _fltTypeSpc);
    form->addRow("Регион", mRegionBoxes[2]);
    form->addRow("Действующие на", _DateSpc);
    form->addRow("Принадлежность ВП", _fltSpaceSpc);
    layout->addLayout(form);
    mGrids[2] = grid(page, "vSpace", {col("_border", "Регион"), col("_spc_type", "Тип"), col("code_id", "Код"),
                                      col("txt_name", "Название"), col("data_wef", "Действует|с"), col("data_til", "Действует|по"),
                                      col("val_dist_ver_lower", "Высоты|H мин."), col("val_dist_ver_upper", "Высоты|H макс.")});
    layout->addWidget(mGrids[2], 1);
    applyOnChange(_fltNameSpc);
    applyOnChange(_fltTypeSpc);
    applyOnChange(_fltSpaceSpc);
    return page;
}

QWidget* TfrmAixmExport::buildAerodromesPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    _adhpdata = named<QLineEdit>(page, "_adhpdata");
    _IsAdhpName = named<QRadioButton>(page, "_IsAdhpName", "Название");
    _IsAdhpIcao = named<QRadioButton>(page, "_IsAdhpIcao", "Код ИКАО");
    // Checked before applyOnChange connects the buttons, so the initial choice does not start a
    // filter run.
    _IsAdhpName->setChecked(true);
    mRegionBoxes[3] = regionBox(page, "_sRegAdHp");
    row->addWidget(_adhpdata, 1);
    row->addWidget(_IsAdhpName);
    row->addWidget(_IsAdhpIcao);
    row->addWidget(new QLabel("Регион", page));
    row->addWidget(mRegionBoxes[3], 1);
    layout->addLayout(row);
    mGrids[3] = grid(page, "vADHP", {col("", "Тип"), col("_border", "Регион"), col("code_id", "Код|Общий"), col("code_iata", "Код|ИАТА"),
                                     col("code_icao", "Код|ИКАО"), col("txt_name", "Название"),
                                     col("geo_lat", "КТА|Широта"), col("geo_long", "КТА|Долгота")});
    layout->addWidget(mGrids[3], 1);
    applyOnChange(_adhpdata);
    applyOnChange(_IsAdhpName);
    applyOnChange(_IsAdhpIcao);
    return page;
}

QWidget* TfrmAixmExport::buildObstaclesPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    _obstname = named<QLineEdit>(page, "_obstname");
    mRegionBoxes[4] = regionBox(page, "_sRegObst");
    _DateObst = dateBox(page, "_DateObst");
    // Replaces the 1 set by dateBox, so the obstacle list starts undated, with D1 left null by
    // applyFilter.
    _DateObst->setProperty("tag", 0);
    _DateObst->setEnabled(false);
    _isHgt = named<QCheckBox>(page, "_isHgt", "Ограничить высотой (м)");
    ObstHgt = named<QLineEdit>(page, "ObstHgt", "50");
    auto* height = new QHBoxLayout;
    height->addWidget(_isHgt);
    height->addWidget(ObstHgt);
    form->addRow("Название", _obstname);
    form->addRow("Регион", mRegionBoxes[4]);
    form->addRow("Действующие на", _DateObst);
    form->addRow(height);
    layout->addLayout(form);
    mGrids[4] = grid(page, "vObstacle", {col("txt_name", "Название"), col("_code_type", "Тип"), col("_mark_pattern", "Маркировка"),
                                         col("_group_of", "Группа"), col("_code_metric", "Метрика")});
    layout->addWidget(mGrids[4], 1);
    applyOnChange(_obstname);
    connect(_isHgt, &QCheckBox::clicked, this, [this] { IsDateFilterClick(); });
    return page;
}

// Serves pages 5 to 7, which share one layout; the grid goes into slot page - 5, so page 6 uses
// slot 1.
QWidget* TfrmAixmExport::buildProcedurePage(int page) {
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    const std::string name = "vProc" + std::to_string(page);
    mProcedureGrids[std::size_t(page - kFirstAerodromePage)] =
        grid(widget, name.c_str(), {col("rwy", "ВПП"), col("dir", "Курс"), col("brg", "МКП"), col("sid", "Маршрут")});
    layout->addWidget(mProcedureGrids[std::size_t(page - kFirstAerodromePage)], 1);
    // Page 7 has a second list, the holdings of the same aerodrome, fed by its own query.
    if (page == 7) {
        IsHold = named<QCheckBox>(widget, "IsHold", "Экспорт маршрутов ожидания ");
        layout->addWidget(IsHold);
        vHolding = grid(widget, "vHolding", {col("txt_desig", "Маршрут"), col("dir", "Курс"), col("fix", "Базовая точка")});
        layout->addWidget(vHolding, 1);
    }
    return widget;
}

QWidget* TfrmAixmExport::buildInfrastructurePage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Holds the addresses of the member pointers, so that one loop can create the widgets and
    // store them in the form's fields.
    struct Pair { QCheckBox** box; const char* boxName; const char* text; QCheckBox** file; const char* fileName;
                  QLineEdit** edit; const char* editName; };
    // Takes the group box by reference to the member pointer, so the created box ends up in the
    // form's field. The tags continue from firstTag and must not repeat between groups, because
    // they index mFileLabels.
    const auto group = [&](QGroupBox*& box, const char* title, std::initializer_list<Pair> pairs, int firstTag) {
        box = new QGroupBox(QString::fromUtf8(title), page);
        auto* rows = new QGridLayout(box);
        int tag = firstTag, row = 0;
        for (const Pair& p : pairs) {
            *p.box = named<QCheckBox>(box, p.boxName, p.text);
            (*p.box)->setChecked(true);
            *p.file = named<QCheckBox>(box, p.fileName, "в отдельный файл");
            *p.edit = named<QLineEdit>(box, p.editName);
            (*p.edit)->setEnabled(false);
            // A reference to the array slot, so the assignment below stores the label. The tags
            // start at 1 and the slots at 0: tag 3 uses slot 2.
            QLabel*& label = mFileLabels[std::size_t(tag - 1)];
            label = new QLabel("Имя файла", box);
            label->setEnabled(false);
            // The shared tag is what ties a row together: IsExportClick and IsIlsFileClick find
            // the partner controls by comparing it.
            for (QObject* o : std::initializer_list<QObject*>{*p.box, *p.file, *p.edit}) o->setProperty("tag", tag);
            // The slots capture these copies, because p refers to an initializer list that no
            // longer exists when a click arrives.
            QCheckBox* exportBox = *p.box;
            QCheckBox* fileBox = *p.file;
            // clicked comes from the user and not from setChecked, so the initial ticks run no
            // handler.
            connect(exportBox, &QCheckBox::clicked, this, [this, exportBox] { IsExportClick(exportBox); });
            connect(fileBox, &QCheckBox::clicked, this, [this, fileBox] { IsIlsFileClick(fileBox); });
            rows->addWidget(*p.box, row, 0);
            rows->addWidget(*p.file, row, 1);
            rows->addWidget(label, row, 2);
            rows->addWidget(*p.edit, row, 3);
            ++tag;
            ++row;
        }
        layout->addWidget(box);
    };
    // ILS gets tag 1 and MLS tag 2.
    group(mLandingAids, "Радиотехнические средства посадки",
          {{&IsILS, "IsILS", "ILS", &IsIlsFile, "IsIlsFile", &edIlsFile, "edIlsFile"},
           {&IsMLS, "IsMLS", "MLS", &IsMlsFile, "IsMlsFile", &edMlsFile, "edMlsFile"}},
          1);
    // Continues the numbering with 3 and 4, so the four rows fill mFileLabels without overlap.
    group(mServices, "Службы и организации аэропорта",
          {{&_IsExpUnit, "_IsExpUnit", "Службы", &IsUnitFile, "IsUnitFile", &edUnitFile, "edUnitFile"},
           {&_IsOrgAuth, "_IsOrgAuth", "Организации", &IsOrgFile, "IsOrgFile", &edOrgFile, "edOrgFile"}},
          3);
    layout->addStretch();
    return page;
}

QWidget* TfrmAixmExport::buildLightsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    vLights = grid(page, "vLights", {col("obj", "Объект"), col("name", "Название"), col("psn", "Тип огней"),
                                     col("txt_descr", "Описание"), col("txt_descr_emerg", "Аварийное питание")});
    layout->addWidget(vLights, 1);
    // Read when AixmParams builds the item for page 9; it does not affect the list above.
    IsAeroLight = named<QCheckBox>(page, "IsAeroLight", "Экспортировать светомаяки");
    IsAeroLight->setChecked(true);
    layout->addWidget(IsAeroLight);
    return page;
}

// Builds the aerodrome chooser shared by pages 5 to 9. It shows the same dataset as the aerodromes
// page, but has its own text, radio buttons and region box, and setPageFilter picks the set to
// read by page number.
QGroupBox* TfrmAixmExport::buildAerodromeBox() {
    adhplist = new QGroupBox(" Аэродром (вертодром) ", this);
    adhplist->setObjectName("adhplist");
    adhplist->setFixedWidth(290);
    auto* layout = new QVBoxLayout(adhplist);
    _StructName = named<QLineEdit>(adhplist, "_StructName");
    auto* radios = new QHBoxLayout;
    _IsStructName = named<QRadioButton>(adhplist, "_IsStructName", "Название");
    _IsStructIcao = named<QRadioButton>(adhplist, "_IsStructIcao", "Код ИКАО");
    _IsStructName->setChecked(true);
    radios->addWidget(_IsStructName);
    radios->addWidget(_IsStructIcao);
    mRegionBoxes[5] = regionBox(adhplist, "_sRegStruct");
    vStruct = grid(adhplist, "vStruct", {col("code_icao", "ИКАО"), col("txt_name", "Название")});
    layout->addWidget(_StructName);
    layout->addLayout(radios);
    layout->addWidget(mRegionBoxes[5]);
    layout->addWidget(vStruct, 1);
    applyOnChange(_StructName);
    applyOnChange(_IsStructName);
    applyOnChange(_IsStructIcao);
    // OnPageChange shows it again from page 5 on.
    adhplist->hide();
    return adhplist;
}

// ---- Pages and lists ----------------------------------------------------------------------------------

int TfrmAixmExport::ActivePage() const { return _PC->currentIndex(); }

// Pages 3 and 5 to 9 share the aerodrome list: on page 3 it is the data to export, on the later
// pages it selects the aerodrome whose details are shown. Null when there is no data module.
db::TPSQLQuery* TfrmAixmExport::PageList(int page) const {
    if (!DM) return nullptr;
    switch (page) {
    case 0: return &DM->O_SIGN_PT;
    case 1: return &DM->O_ENROUTE;
    case 2: return &DM->O_AIRSPACE;
    case 4: return &DM->o_obstacle;
    default: return &DM->O_ADHP;
    }
}

// Must name the source of the same dataset that PageList returns for the page, or the grid would
// show a list other than the one being filtered. Unlike PageList it needs DM to exist, which
// OnPageChange has checked before.
db::TDataSource* TfrmAixmExport::PageSource(int page) const {
    switch (page) {
    case 0: return &DM->_O_SIGN_PT;
    case 1: return &DM->_O_ENROUTE;
    case 2: return &DM->_O_AIRSPACE;
    case 4: return &DM->_o_obstacle;
    default: return &DM->_O_ADHP;
    }
}

dbctrls::TDBLookupComboboxEh* TfrmAixmExport::PageRegionBox(int page) const {
    // Pages 5 to 9 all come down to slot 5: page 8 gives min(8, 5) = 5.
    return mRegionBoxes[std::size_t(std::min(page, 5))];
}

// Null means that the page has no date box; callers must test for it.
QDateEdit* TfrmAixmExport::PageDateBox(int page) const {
    switch (page) {
    case 0: return _DateSignPnt;
    case 1: return _DateRoute;
    case 2: return _DateSpc;
    case 4: return _DateObst;
    default: return nullptr;
    }
}

// The item index is stored as LevelBand in the filters and passed to AixmLevelBand for the export,
// so the order of the items carries meaning.
void TfrmAixmExport::fillLevelBands(QComboBox& box) const {
    // Clearing and refilling would emit index changes and run the filter. The earlier blocking
    // state is put back at the end instead of simply unblocking.
    const bool was = box.blockSignals(true);
    box.clear();
    box.addItems({"=ВСЕ=", QString::asprintf("верхнее (от %d до %d м)", LevelLimits.LevelUp, LevelLimits.LevelG2),
                  QString::asprintf("нижнее (от %d до %d м)", LevelLimits.LevelG1, LevelLimits.LevelUp),
                  QString::asprintf("МВЛ(VFR) (ниже %d м)", LevelLimits.LevelG1),
                  QString::asprintf("VFR (выше %d м)", LevelLimits.LevelG2)});
    box.setCurrentIndex(0);
    box.blockSignals(was);
}

// Returns mrNone without showing the form when the database or the export library is unavailable;
// otherwise returns the dialog's result. Everything from LockCommands to OnPageChange prepares
// state that the first filtering relies on.
int TfrmAixmExport::ShowModal() {
    if (!DM || !DM->Connected()) {
        ui::messageBox(this, "Нет соединения с БД\r\nЭкспорт невозможен.", ProductTitle.Ru, ui::Icon::Warning);
        return ui::mrNone;
    }
    // The library may be loaded and still lack the connect entry, so both are tested.
    if (!mLibrary->loaded() || !mLibrary->connect) {
        ui::messageBox(this, "Не найдена библиотека gevxchg.dll\r\nЭкспорт невозможен.", ProductTitle.Ru,
                       ui::Icon::Warning);
        return ui::mrNone;
    }
    mLandingAids->setEnabled(true);
    mServices->setEnabled(true);
    // Paired with LockCommands(0) after the dialog closes.
    if (CurrentTask) CurrentTask->LockCommands(1);
    mReader->SetDatabase(&DM->DB);
    if (CurrentTask) mPaths->AttachMap(CurrentTask->MapHandle(), CurrentTask->MapHandle(), handle());
    // The data module has one notice window; this form takes it over while it runs and remembers
    // the previous one.
    const HWND previousNotice = DM->NoticeWindow;
    DM->NoticeWindow = handle();
    // Done before the first page is entered, since setPageFilter reads the index of these boxes.
    fillLevelBands(*_rteType);
    fillLevelBands(*_fltSpaceSpc);
    mReader->WorkDate = DM->WorkDate;
    // The region lookup must be open before the boxes below are attached to it and given a
    // starting region.
    DM->OpenLookups(DefaultRegionCode);
    for (dbctrls::TDBLookupComboboxEh* box : mRegionBoxes) {
        // Setting the key calls the box's OnChange; the flag makes FilterChange return, so the six
        // boxes can be preset without filtering.
        mApplying = true;
        box->setListSource(&DM->_geo_border_select);
        if (DM->geo_border_select.Active() && !DM->geo_border_select.IsEmpty()) box->setKeyValue(db::Variant(DM->RegionId));
        mApplying = false;
    }
    mPageButtons[0]->setChecked(true);
    // Opens the first list explicitly, as setChecked does not emit clicked.
    OnPageChange(0);
    const int result = ui::seam().runModal(*this);
    if (CurrentTask) CurrentTask->LockCommands(0);
    // Restores the previous window only if this form still holds the place, so a window registered
    // in the meantime is kept.
    if (DM->NoticeWindow == handle()) DM->NoticeWindow = previousNotice;
    closeLists();
    return result;
}

// Closes the details before the list they depend on. Callers make sure that DM exists.
void TfrmAixmExport::closeLists() {
    DM->O_RTE_SEG.Close();
    for (db::TPSQLQuery* q : {lgsys.get(), holding.get(), adhpproc.get()})
        if (q) q->Close();
    if (mList) mList->Close();
    // With no current list FilterChange returns at once, so late signals do nothing until
    // OnPageChange sets a new one.
    mList = nullptr;
}

// Ignores page numbers outside 0 to 9. The old page's lists are closed first, then the new list is
// chosen and bound, and the call of FilterChange at the end opens and filters it.
void TfrmAixmExport::OnPageChange(int page) {
    if (page < 0 || page > 9 || !DM) return;
    closeLists();
    _PC->setCurrentIndex(page);
    mPageButtons[std::size_t(page)]->setChecked(true);
    setWindowTitle(QString::fromUtf8(kPages[page].hint) + " в формат AIXM 5.1");
    mList = PageList(page);
    adhplist->setVisible(page >= kFirstAerodromePage);
    // Pages 0 to 4 show the list in their own grid; the later pages show the aerodromes in the
    // shared box.
    if (page < kFirstAerodromePage) mGrids[std::size_t(page)]->setDataSource(PageSource(page));
    else vStruct->setDataSource(&DM->_O_ADHP);
    // One query serves three pages, so its text is rebuilt on entry: page 5 reads sid, page 6 star
    // and page 7 iap. It is opened later by openDetails.
    if (page >= 5 && page <= 7) {
        adhpproc->setSql(std::string("SELECT P.id, R.txt_desig AS rwy, D.txt_desig AS dir, D.val_mag_brg AS brg, "
                                     "P.txt_desig AS sid FROM ") +
                         kProcedureTables[page - 5] +
                         " P JOIN rwy_direction D ON D.id = P.rwydir JOIN rwy R ON R.id = D.rwy "
                         "WHERE R.adhp = :id AND P.valid <> 'N' ORDER BY D.txt_desig, P.txt_desig");
        mProcedureGrids[std::size_t(page - 5)]->setDataSource(_adhpproc.get());
    }
    if (page == 7) vHolding->setDataSource(_holding.get());
    if (page == 9) vLights->setDataSource(_lgsys.get());
    // Keeps the date change from filtering the list now; the FilterChange below does it once with
    // all settings in place.
    mApplying = true;
    // The obstacles page is left out, so its date box keeps the value it had.
    if (QDateEdit* box = PageDateBox(page); box && page != 4) dbctrls::setDate(*box, DM->WorkDate);
    mApplying = false;
    if (page == 0) DM->SetCoordPrecision(0);
    // Passing the region box as sender makes applyFilter rebuild the region part for the new page,
    // just as if the user had changed the region.
    FilterChange(PageRegionBox(page));
}

// The regions of the picker's last choice, else the page's region box, else every region.
std::vector<std::int32_t> TfrmAixmExport::chosenRegions(int page) const {
    // A choice of several regions can't be held by the single-value box, so the picker's ids take
    // precedence until they are cleared.
    if (frmSelReg && !frmSelReg->SelectedIds.empty()) return frmSelReg->SelectedIds;
    const db::Variant& key = PageRegionBox(page)->KeyValue();
    // A key of 0 counts as no region, the same as null.
    if (!key.isNull() && key.toInt64() != 0) return {std::int32_t(key.toInt64())};
    return {AllRegionsId};
}

// The route list counts each route's segments in the chosen regions; every region lists every route.
void TfrmAixmExport::bindRouteRegions() {
    // The regions are query parameters here, so a change needs the route list to be reopened,
    // which applyFilter does after this call.
    const std::vector<std::int32_t> ids = chosenRegions(1);
    const bool every = std::find(ids.begin(), ids.end(), AllRegionsId) != ids.end();
    // Builds a PostgreSQL array literal: ids 3 and 7 give "{3,7}".
    std::string border = "{";
    for (std::size_t i = 0; i < ids.size(); ++i) border += (i ? "," : "") + std::to_string(ids[i]);
    DM->O_ENROUTE.Close();
    DM->O_ENROUTE.ParamByName("border").setAsString(border + "}");
    // A value of -1 switches off the restriction to the regions in "border". The parameter is null
    // until the first binding, and applyFilter uses that to see whether one is still needed.
    DM->O_ENROUTE.ParamByName("isbrd").setAsInteger(every ? -1 : 0);
}

// Copies the page's controls into the data module's filter record for its list. Call it while the
// list's filtering is off, as applyFilter does, so that a half-filled record is never applied.
void TfrmAixmExport::setPageFilter(int page, bool regionsChanged) {
    TIntegerArray* regions = page == 0 ? &DM->PointFilter.Regions
                             : page == 1 ? &DM->RouteFilter.Regions
                             : page == 2 ? &DM->SpaceFilter.Regions
                             : page == 4 ? &DM->ObstacleFilter.Regions
                                         : &DM->AdHpFilter.Regions;
    // Typing in a text box leaves the chosen regions alone. They are rebuilt after a change of
    // region, or when none have been set yet.
    if (regionsChanged || regions->empty()) {
        // AppendInts adds to the array, so the old regions must go first.
        regions->clear();
        AppendInts(*regions, chosenRegions(page));
    }
    switch (page) {
    case 0:
        // An empty selection has index -1, which is raised to 0, the item for all types.
        DM->PointFilter.PointType = std::max(0, _pttype->currentIndex());
        DM->PointFilter.Name = upperTrimmed(*_ptFilter);
        break;
    case 1:
        DM->RouteFilter.Desig = upperTrimmed(*_rteFilter);
        DM->RouteFilter.LevelBand = std::uint8_t(std::max(0, _rteType->currentIndex()));
        break;
    case 2:
        DM->SpaceFilter.TypeGroup = 0;
        // Raising -1 to 0 also keeps the array index in range.
        DM->SpaceFilter.SpaceType = kSpaceTypes[std::max(0, _fltTypeSpc->currentIndex())];
        DM->SpaceFilter.LevelBand = std::uint8_t(std::max(0, _fltSpaceSpc->currentIndex()));
        DM->SpaceFilter.Name = upperTrimmed(*_fltNameSpc);
        // The record is shared through the data module, so fields this page has no control for are
        // emptied; a value left in them would go on narrowing the list.
        DM->SpaceFilter.Code.clear();
        DM->SpaceFilter.SpaceClass.clear();
        break;
    case 4:
        DM->ObstacleFilter.Name = upperTrimmed(*_obstname);
        DM->ObstacleFilter.Code.clear();
        DM->ObstacleFilter.OutputList = 1;
        break;
    default: {
        // Page 3 and the shared box filter the same dataset, so the controls are chosen by page.
        const bool aerodromePage = page == 3;
        const std::string text = upperTrimmed(aerodromePage ? *_adhpdata : *_StructName);
        const bool byName = (aerodromePage ? _IsAdhpName : _IsStructName)->isChecked();
        // The text goes into one field and the other is emptied: "abc" with the name button
        // checked gives Name "ABC" and an empty Code.
        DM->AdHpFilter.Name = byName ? text : std::string();
        DM->AdHpFilter.Code = byName ? std::string() : text;
        break;
    }
    }
}

// The common entry for all filter controls. It does nothing while code is presetting controls,
// while mRunning is set, or before a page has a list.
void TfrmAixmExport::FilterChange(QObject* sender) {
    if (mApplying || mRunning || !mList || !DM || !DM->Connected()) return;
    runGuarded([&] { applyFilter(sender); });
}

// Works in two stages: regions of routes and dates are query parameters and need the list closed
// and reopened, while the other criteria are applied by switching the dataset's filtering off and
// on again.
void TfrmAixmExport::applyFilter(QObject* sender) {
    const int page = ActivePage();
    dbctrls::TDBLookupComboboxEh* box = PageRegionBox(page);
    if (page == 1) {
        // The segments belong to the current route, which may change below; openDetails opens them
        // again.
        DM->O_RTE_SEG.Close();
        // Also binds on first use, when the parameters are still null and the route query could
        // not be opened properly.
        if (sender == box || DM->O_ENROUTE.ParamByName("isbrd").IsNull()) bindRouteRegions();
    }
    if (QDateEdit* date = PageDateBox(page)) {
        db::TParam& d1 = mList->ParamByName("D1");
        const bool dated = date->property("tag").toInt() == 1;
        // True when the box and D1 disagree on whether there is a date, or when both have one and
        // they differ. With D1 null and a dated box the first test already decides, so the null
        // value is not read.
        if (dated != !d1.IsNull() || (dated && d1.AsDateTime() != dbctrls::dateOf(*date))) {
            // Closed before the parameter changes; the Open below then runs the query with the new
            // date.
            mList->Close();
            if (dated) d1.setAsDate(dbctrls::dateOf(*date));
            else d1.Clear();
        }
    }
    if (!mList->Active()) mList->Open();
    // Switched off while the record changes and on again afterwards, so the rows are checked
    // against the complete new filter.
    mList->setFiltered(false);
    setPageFilter(page, sender == box);
    mList->setFiltered(true);
    // Comes after the filtering, because the details follow the row that is current in the
    // filtered list.
    openDetails(page);
    _Execute->setEnabled(!mList->IsEmpty());
    // The picker's choice has now been copied into the filter or parameters. Clearing it lets the
    // region box decide at the next change.
    if (frmSelReg) frmSelReg->SelectedIds.clear();
}

// Opens the lists that depend on the current row. Pages 0, 2, 3, 4 and 8 have none.
void TfrmAixmExport::openDetails(int page) {
    // Segments are opened only when there is a route for them to belong to.
    if (page == 1 && DM->O_ENROUTE.Active() && !DM->O_ENROUTE.IsEmpty()) {
        SetDatasetMode(DM->O_RTE_SEG, dmOpen);
        vRteSeg->setDataSource(&DM->_O_RTE_SEG);
    }
    if (page >= 5 && page <= 7) SetDatasetMode(*adhpproc, dmOpen);
    if (page == 7) SetDatasetMode(*holding, dmOpen);
    if (page == 9) SetDatasetMode(*lgsys, dmOpen);
}

void TfrmAixmExport::FilterDateChange(QDateEdit* box) {
    // Each page has its own date box, and the constructor sets them all; a box that is not on the
    // current page must not refilter that page's list.
    if (box == PageDateBox(ActivePage())) FilterChange(box);
}

void TfrmAixmExport::IsDateFilterClick() {
    QDateEdit* box = PageDateBox(ActivePage());
    if (!box) return;
    box->setEnabled(_isHgt->isChecked());
    box->setProperty("tag", _isHgt->isChecked() ? 1 : 0);
    FilterDateChange(box);
}

// Runs the region picker and applies its choice; a result other than 1 leaves the box and the list
// unchanged.
void TfrmAixmExport::OutFilterChange() {
    if (!DM || !frmSelReg) return;
    dbctrls::TDBLookupComboboxEh* box = PageRegionBox(ActivePage());
    // Passed to the picker as the starting region and compared with the box afterwards to see
    // whether the choice differs.
    db::Variant id = box->KeyValue();
    if (frmSelReg->SelectRegion(DM->_GEO_BORDER, id, false) == 1) {
        // Setting a new key filters the list through the box's OnChange. With the same key there
        // would be no change to report, though the set of picked regions may differ, so
        // FilterChange is called directly.
        if (box->KeyValue() != id) box->setKeyValue(id);
        else FilterChange(box);
        if (!id.isNull()) DM->geo_border_select.Locate("id", id);
    }
    // Also clears the ids after a cancelled choice, so that chosenRegions does not pick them up
    // later.
    frmSelReg->SelectedIds.clear();
}

// Enables the row's separate-file box only while its export box is ticked; the two are matched by
// tag.
void TfrmAixmExport::IsExportClick(QCheckBox* box) {
    const int tag = box->property("tag").toInt();
    for (QCheckBox* file : {IsIlsFile, IsMlsFile, IsUnitFile, IsOrgFile})
        if (file->property("tag").toInt() == tag) file->setEnabled(box->isChecked());
}

void TfrmAixmExport::IsIlsFileClick(QCheckBox* box) {
    const int tag = box->property("tag").toInt();
    for (QLineEdit* edit : {edIlsFile, edMlsFile, edUnitFile, edOrgFile})
        if (edit->property("tag").toInt() == tag) edit->setEnabled(box->isChecked());
    // Tags run from 1 to 4 and the label slots from 0 to 3.
    mFileLabels[std::size_t(tag - 1)]->setEnabled(box->isChecked());
}

void TfrmAixmExport::BitBtn3Click() {
    // Page 0 opens topic idn_121 and page 9 idn_130, so the help topics must follow the page
    // order.
    if (fCHM) fCHM->ShowTopic("idn_" + std::to_string(ActivePage() + 121));
}

// ---- Parameters ---------------------------------------------------------------------------------------

std::string TfrmAixmExport::pageAerodromeIcao() const {
    // BuildAixmHead calls this on every page, including those that leave the aerodrome list
    // closed; the code is then empty.
    if (!DM || !DM->O_ADHP.Active() || DM->O_ADHP.IsEmpty()) return {};
    return DM->O_ADHP.FieldByName("code_icao").AsString();
}

std::string TfrmAixmExport::pageDate() const {
    const QDateEdit* box = PageDateBox(ActivePage());
    // Pages without a date box use today's date. The text is eight digits with the year first.
    return (box ? box->date() : QDate::currentDate()).toString("yyyyMMdd").toStdString();
}

// The region box's text names its region only when a region is chosen; otherwise it is a prompt.
std::string TfrmAixmExport::BuildAixmHead() const {
    const int page = ActivePage();
    const dbctrls::TDBLookupComboboxEh* box = PageRegionBox(page);
    const bool chosen = !box->KeyValue().isNull() && box->KeyValue().toInt64() != 0;
    // The region name is passed on pages 0 to 4 only; later pages get an empty one and are
    // identified by the aerodrome code. The leading :: selects the free function, which the member
    // of the same name would otherwise hide.
    return ::BuildAixmHead(page, page <= 4 && chosen ? box->currentText().toStdString() : std::string(),
                           pageAerodromeIcao(), gmlIdx->text().toStdString(), pageDate());
}

// Builds the page-specific item from the controls themselves, not from the data module's filter
// records, so texts go out as typed, without the trimming and upper-casing done for the lists.
std::string TfrmAixmExport::AixmParams() const {
    switch (ActivePage()) {
    case 0: return AixmPointItem(_pttype->currentIndex(), _ptFilter->text().toStdString());
    case 1:
        // Turns the band's index into its level limits, using the same LevelLimits that the box's
        // texts were made from.
        return AixmRouteItem(IsAddPoint->isChecked(), _rteFilter->text().toStdString(),
                             AixmLevelBand(_rteType->currentIndex(), LevelLimits));
    case 2:
        // Passes the list index itself, not the type mapped through kSpaceTypes: P is 6 here but 7
        // in the list filter.
        return AixmSpaceItem(_fltTypeSpc->currentIndex(), _fltNameSpc->text().toStdString(),
                             AixmLevelBand(_fltSpaceSpc->currentIndex(), LevelLimits));
    case 3: return AixmAirportItem(_IsAdhpName->isChecked(), _adhpdata->text().toStdString());
    case 4: return AixmObstacleItem(_isHgt->isChecked(), ObstHgt->text().toStdString(), _obstname->text().toStdString());
    case 9: return AixmLightItem(IsAeroLight->isChecked());
    // Pages 5 to 8 have no item of this kind.
    default: return {};
    }
}
