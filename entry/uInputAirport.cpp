/*
 * Runs the aerodrome entry form, whose pages are built from description tables and work on the
 * data module's shared datasets. The constructor builds and connects the widgets; OpenAdhpPage
 * opens the datasets common to the form, then those of the page, and registers tables with the
 * journal. While a page is open, the tab handlers point detail datasets at the master of the
 * sub-page shown, and WMInputState turns notices into enabled or hidden controls. Filters, master
 * sources and SQL are changed in the shared module, so releaseOpenedPage and CloseAdhpPage have to
 * undo what the opening changed.
 */
#include "uInputAirport.h"

#include "ui_uInputAirport.h"

#include "DBEditors.h"
#include "DBGridEh.h"
#include "DBMemo.h"
#include "DbHelpers.h"
#include "DomainLoader.h"
#include "EntryControls.h"
#include "GuardedHandler.h"
#include "ImageList.h"
#include "PointImages.h"
#include "Seam.h"
#include "dlgAddress.h"
#include "dlgRegion.h"
#include "uChmView.h"
#include "uInputAirportPages.h"
#include "uTaskContext.h"
#include "uTransJournal.h"

#include <QCloseEvent>
#include <QPainter>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexed by the page number; each entry completes the window title that begins with "Ввод ".
constexpr const char* kPageCaptions[kAdhpPageCount] = {
    "инфраструктуры", "средств РТО", "светотехнического оборудования", "искуственных препятствий",
    "метеорологических минимумов", "специальных навигационных систем"};
constexpr QRgb kDisplacedThreshold = 0xFF80FF;   // as the colour $FF80FF (blue, green, red) reads
constexpr int kLocatorIndex = 8;                 // of the point-type list: point_type 34

// Splits a description such as "code_id=Код;txt_name=Название" into two columns, field before the
// equals sign and title after it. An item without an equals sign serves as both field and title,
// because npos + 1 wraps to 0. A final semicolon adds no column.
std::vector<dbctrls::TColumnEh> columnsOf(const char* spec) {
    std::vector<dbctrls::TColumnEh> columns;
    const std::string text(spec);
    std::size_t start = 0;
    while (start < text.size()) {
        // For the last item find returns npos, which the minimum turns into the end of the text.
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string item = text.substr(start, end - start);
        const std::size_t eq = item.find('=');
        const std::string field = item.substr(0, eq), title = item.substr(eq + 1);
        columns.push_back(GridColumn(field.c_str(), title.c_str()));
        start = end + 1;
    }
    return columns;
}

} // namespace

// The first list is what the page opens and closes, in that order; the second is what the journal
// registers. They need not match: NDB, MKR and DSG_PNT are opened for the navaids but not
// journalled, while the lighting page journals rwy, rwy_dir, twy and apron, which
// prepareOpenedPage opens. An unknown page gives two empty lists.
TAdhpPageSets AdhpPageSets(TDM& dm, int page) {
    switch (page) {
    case apInfra:
        return {{&dm.oil, &dm.fuel, &dm.pass_fac, &dm.ad_hp_gnd_ser, &dm.unitADMET, &dm.metwork, &dm.rwy, &dm.rwy_geo,
                 &dm.rwy_dir, &dm.rwy_cline_pt, &dm.swy, &dm.rwy_dist_decl, &dm.land_prot_area, &dm.twy,
                 &dm.twy_cline_pt, &dm.twy_hold_pos, &dm.apron, &dm.gate_stand, &dm.ruddering, &dm.rudder_vertex,
                 &dm.surface_brd, &dm.surface_vertex, &dm.ADDRESS},
                {&dm.oil, &dm.fuel, &dm.pass_fac, &dm.ad_hp_gnd_ser, &dm.unitADMET, &dm.metwork, &dm.rwy, &dm.rwy_geo,
                 &dm.rwy_dir, &dm.rwy_cline_pt, &dm.swy, &dm.rwy_dist_decl, &dm.land_prot_area, &dm.twy,
                 &dm.twy_cline_pt, &dm.twy_hold_pos, &dm.apron, &dm.gate_stand, &dm.ruddering, &dm.rudder_vertex,
                 &dm.surface_brd, &dm.surface_vertex, &dm.ADDRESS}};
    case apNavaids:
        return {{&dm.ils, &dm.ils_gp, &dm.ils_llz, &dm.mls, &dm.mls_azim, &dm.mls_elev, &dm.I_SIGN_PT, &dm.NDB, &dm.MKR,
                 &dm.UDF, &dm.I_UDF_SIGN, &dm.DSG_PNT},
                {&dm.ils_gp, &dm.ils_llz, &dm.mls_azim, &dm.mls_elev, &dm.mls, &dm.ils, &dm.I_SIGN_PT, &dm.UDF,
                 &dm.I_UDF_SIGN}};
    case apLighting:
        return {{&dm.sf_light_sys, &dm.sf_light_grp, &dm.aero_light, &dm.rwydir_als},
                {&dm.sf_light_sys, &dm.sf_light_grp, &dm.rwydir_als, &dm.aero_light, &dm.rwy, &dm.rwy_dir, &dm.twy,
                 &dm.apron}};
    case apObstacles:
        return {{&dm.msa_group, &dm.msa, &dm.obstacle_in, &dm.obstacle_dir, &dm.oca_och},
                {&dm.msa_group, &dm.msa, &dm.obstacle_in, &dm.obstacle_dir, &dm.oca_och}};
    case apMinima: return {{&dm.rwy_meteo}, {&dm.rwy_meteo}};
    case apSpecNav: return {{&dm.specnav_sys, &dm.specnav_stat}, {&dm.specnav_stat, &dm.specnav_sys}};
    default: return {};
    }
}

// Turns the open tabs into a help topic number, with 0 for none. Out-of-range indexes, including
// the -1 of a missing tab widget, give 0 wherever the sub-page decides the topic.
int AdhpHelpTopic(int page, int subPage, int innerPage) {
    switch (page) {
    case apInfra:
        // Inner pages 0 to 3 give 55 to 58, and page 4 breaks the run with 68.
        if (subPage == 0) return innerPage == 4 ? 68 : (innerPage >= 0 && innerPage <= 3 ? 55 + innerPage : 0);
        if (subPage == 1) return innerPage >= 0 && innerPage <= 5 ? 60 + innerPage : 0;
        // Sub-pages 2 to 5 give 80 to 83.
        return subPage >= 2 && subPage <= 5 ? 78 + subPage : 0;
    case apNavaids: {
        constexpr int topics[] = {66, 67, 98, 99};
        return subPage >= 0 && subPage < 4 ? topics[subPage] : 0;
    }
    case apLighting: {
        constexpr int topics[] = {84, 85, 87, 88, 89};
        // The second lighting sub-page has two topics of its own: 86 for inner page 1 and 85
        // otherwise. Its entry in the table is therefore not reached, but it keeps the later
        // entries in their places.
        if (subPage == 1) return innerPage == 1 ? 86 : 85;
        return subPage >= 0 && subPage < 5 ? topics[subPage] : 0;
    }
    case apObstacles: return subPage >= 0 && subPage < 4 ? 90 + subPage : 0;
    case apMinima: return 97;
    case apSpecNav: return 69;
    default: return 0;
    }
}

// For types 3 and 7 the condition reads "NOT code_type in (3,7)". The list must not be empty,
// since "in ()" is not valid SQL; SetAdhpDatasetsMode uses the plain query in that case.
std::string AdhpOrgAuthSql(const std::vector<int>& excludedTypes) {
    std::string ids;
    for (int id : excludedTypes) ids += (ids.empty() ? "" : ",") + std::to_string(id);
    return "SELECT id,txt_name FROM org_auth  WHERE valid<>'N' AND NOT code_type in (" + ids + ") ORDER BY txt_name";
}

TfrmInputAdHp::TfrmInputAdHp(QWidget* parent)
    : TInputStateDialog(parent), mUi(std::make_unique<Ui::TfrmInputAdHp>()), mQuery(DM ? &DM->DB : nullptr, "FQuery") {
    mUi->setupUi(this);
    setModal(false);
    mUi->_PC->tabBar()->hide();
    if (DM) {
        // Created before buildPages, because the lookup editors built there get these sources
        // through listSource.
        mOrgAuth = std::make_unique<db::TDataSource>(&DM->r_org_auth, "_r_org_auth");
        mRwyDirs = std::make_unique<db::TDataSource>(&DM->r_rwydir_adhp, "_r_rwydir_adhp");
    }
    for (int i = 0; i < kAerodromeUseImageCount; ++i) mUseImages.Add(DrawAerodromeUseImage(i, kPointImageSize));
    // The pages come before bindFrame, which looks up the tab widgets and the grRWYDIR grid by the
    // names given here.
    buildPages();
    buildActionControls();
    bindFrame();
}

TfrmInputAdHp::~TfrmInputAdHp() {
    // The controls are bound to the data module's sources; they let go before the module does.
    for (dbctrls::TDBLookupComboboxEh* lookup : mLookups) lookup->setListSource(nullptr);
    // The handler is removed only while it is still this form's own, so one installed by another
    // form survives. Left in place, it would call into a destroyed object.
    if (DM && DM->specnav_sys.OnFilterRecord == db::TFilterRecordEvent{this, &TfrmInputAdHp::specNavFilterRecord})
        DM->specnav_sys.OnFilterRecord = {};
    if (DM && DM->o_obstacle.OnFilterRecord == db::TFilterRecordEvent{this, &TfrmInputAdHp::obstacleKindFilterRecord})
        DM->o_obstacle.OnFilterRecord = mModuleObstacleFilter;
}

QTabWidget* TfrmInputAdHp::tabs(const char* name) const { return findChild<QTabWidget*>(name); }

// The current tab of the named tab widget, or -1 when there is none; callers compare ranges rather
// than test for the widget.
int TfrmInputAdHp::subPage(const char* tabsName) const {
    QTabWidget* t = tabs(tabsName);
    return t ? t->currentIndex() : -1;
}

int TfrmInputAdHp::Page() const { return mUi->_PC->currentIndex(); }

// Resolves the list names used in the editor descriptions. The first two sources belong to the
// form, the rest to the data module; an unknown name gives null, which leaves the lookup without a
// list.
db::TDataSource* TfrmInputAdHp::listSource(const std::string& name) {
    if (!DM) return nullptr;
    if (name == "r_org_auth") return mOrgAuth.get();
    if (name == "r_rwydir_adhp") return mRwyDirs.get();
    if (name == "ATS_ORG_AUTH") return &DM->_ATS_ORG_AUTH;
    if (name == "lk_twy") return &DM->_lk_twy;
    if (name == "lk_apron") return &DM->_lk_apron;
    if (name == "lk_gate") return &DM->_lk_gate;
    if (name == "ad_surf_objects") return &DM->_ad_objects;
    if (name == "GEO_BORDER") return &DM->_GEO_BORDER;
    return nullptr;
}

// ---- Building the pages from their tables ----------------------------------------------------------

void TfrmInputAdHp::buildPages() {
    // The order of building matters: plain sub-pages first, then the tab widgets nested in them,
    // then the panels, which may go into either.
    for (const auto& [tabsName, pages] : AdhpSubPages())
        for (const char* caption : pages) {
            auto* page = new QWidget;
            new QVBoxLayout(page);
            tabs(tabsName)->addTab(page, QString::fromUtf8(caption));
        }
    // Finds where a panel goes. A name that belongs to a plain widget is the host itself and the
    // caption is ignored; otherwise the page is found by its caption. The captions in the
    // description tables must match exactly, as the result is used at once.
    const auto subPageWidget = [this](const char* tabsName, const char* caption) -> QWidget* {
        if (QWidget* host = findChild<QWidget*>(tabsName); host && !qobject_cast<QTabWidget*>(host)) return host;
        QTabWidget* t = tabs(tabsName);
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i) == QString::fromUtf8(caption)) return t->widget(i);
        return nullptr;
    };
    for (const TAdhpNestedTabs& nested : AdhpNestedTabs()) {
        auto* t = new QTabWidget;
        t->setObjectName(nested.Name);
        for (const char* caption : nested.SubPages) {
            auto* page = new QWidget;
            new QVBoxLayout(page);
            t->addTab(page, QString::fromUtf8(caption));
        }
        subPageWidget(nested.Tabs, nested.SubPage)->layout()->addWidget(t);
    }
    if (!mUi->_spHost->layout()) new QVBoxLayout(mUi->_spHost);

    // Each panel becomes a box with the grid and its navigator on the left and, on the right, the
    // address buttons or a scrolled form of editors. Object names are derived from the
    // description, and other methods find the controls by them.
    for (const TAdhpPanel& panel : AdhpPanels()) {
        QWidget* host = subPageWidget(panel.Tabs, panel.SubPage);
        auto* box = new QGroupBox(QString::fromUtf8(panel.Title));
        box->setObjectName(panel.Box);
        auto* row = new QHBoxLayout(box);
        auto* left = new QVBoxLayout;
        auto* grid = new dbctrls::TDBGridEh;
        grid->setObjectName(QString("gr") + panel.Key);
        grid->setColumns(columnsOf(panel.Columns));
        grid->ReadOnly = !panel.EditInGrid;
        // The description holds a pointer to a member of TDM, so the table can exist before the
        // data module; here it is applied to the actual one.
        if (DM) grid->setDataSource(&(DM->*panel.Source));
        grid->OnDblClick = [grid] { runGuarded([grid] { ShowRowHistory(*grid); }); };
        left->addWidget(grid);
        // The address panel has neither bound editors nor a working navigator: its navigator is
        // created under the usual name but left unbound and hidden, and three buttons do the work.
        if (!panel.Editors.empty() || panel.EditInGrid || panel.Source == &TDM::_ADDRESS) {
            auto* navigator = new dbctrls::TDBNavigator;
            navigator->setObjectName(QString("nav") + panel.Key);
            navigator->Tag = panel.NavigatorTag;
            if (DM && panel.Source != &TDM::_ADDRESS) navigator->setDataSource(&(DM->*panel.Source));
            // Only the refresh button needs more than the navigator does itself: OnNavigatorClick
            // uses the Tag to refresh related datasets as well.
            navigator->OnClick = [this](dbctrls::TDBNavigator& nav, dbctrls::TDBNavigator::Button which) {
                if (which == dbctrls::TDBNavigator::nbRefresh) runGuarded([&] { OnNavigatorClick(nav); });
            };
            left->addWidget(navigator);
            if (panel.Source == &TDM::_ADDRESS) navigator->hide();
        }
        row->addLayout(left, 1);
        if (panel.Source == &TDM::_ADDRESS) {
            auto* tools = new QVBoxLayout;
            const char* names[] = {"_addAddr", "_editAddr", "_delAddr"};
            const char* texts[] = {"Добавить", "Изменить", "Удалить"};
            // The position in the arrays is the tag OnAddrClick receives: 0 adds, 1 edits, 2
            // deletes.
            for (int tag = 0; tag < 3; ++tag) {
                auto* b = new QToolButton;
                b->setObjectName(names[tag]);
                b->setText(QString::fromUtf8(texts[tag]));
                connect(b, &QToolButton::clicked, this, [this, tag] { runGuarded([&] { OnAddrClick(tag); }); });
                tools->addWidget(b);
            }
            tools->addStretch();
            row->addLayout(tools);
        }
        if (!panel.Editors.empty()) {
            auto* editors = new QWidget;
            auto* form = new QFormLayout(editors);
            for (const TAdhpEditor& spec : panel.Editors) {
                QWidget* editor = nullptr;
                dbctrls::FieldControl* control = nullptr;
                // Kinds e, t and g share one class: t is read-only, and g gets a hemisphere menu
                // further down. An unknown kind goes to the next description before anything has
                // been added to the form.
                switch (spec.Kind) {
                case 'e': case 't': case 'g': {
                    auto* e = new dbctrls::TDBEditEh;
                    e->setReadOnly(spec.Kind == 't');
                    editor = e, control = e;
                    break;
                }
                case 'm': {
                    auto* m = new dbctrls::TDBMemo;
                    m->setMaximumHeight(48);
                    editor = m, control = m;
                    break;
                }
                case 'c': {
                    auto* c = new dbctrls::TDBComboBoxEh;
                    std::string list(spec.List);
                    // Without a list of its own the combo box takes the domain that belongs to its
                    // field. Only the name is kept here; BindAdhpLookups fills the items, as that
                    // needs the database.
                    mCombos.emplace_back(c, list.empty() ? AdhpColumnDomain(spec.Field) : list);
                    editor = c, control = c;
                    break;
                }
                case 'k': {
                    auto* k = new dbctrls::TDBLookupComboboxEh;
                    const std::string list(spec.List);
                    // The part before the colon names the source and the part after it the field
                    // to show: "r_org_auth:txt_name" lists organisations by name.
                    const std::size_t colon = list.find(':');
                    k->setKeyField("id");
                    k->setListField(list.substr(colon + 1));
                    k->setListSource(listSource(list.substr(0, colon)));
                    mLookups.push_back(k);
                    editor = k, control = k;
                    break;
                }
                case 'd': {
                    auto* d = new dbctrls::TDBDateTimeEditEh;
                    editor = d, control = d;
                    break;
                }
                case 'x': {
                    auto* x = new dbctrls::TDBCheckBoxEh;
                    x->setText(QString::fromUtf8(spec.Caption));
                    mCheckBoxes.push_back(x);
                    editor = x, control = x;
                    break;
                }
                default: continue;
                }
                editor->setObjectName(QString::fromStdString(AdhpEditorName(panel, spec)));
                control->setDataField(spec.Field);
                if (DM) control->setDataSource(&(DM->*panel.Source));
                // The field name decides the kind of menu: geo_lat contains "lat" and gets the
                // latitude one, geo_long the other.
                if (spec.Kind == 'g')
                    AttachHemisphereMenu(*static_cast<dbctrls::TDBEditEh*>(editor), std::string(spec.Field).find("lat") != std::string::npos);
                // A check box carries its caption itself, so it takes the whole row.
                if (spec.Kind == 'x') form->addRow(editor);
                else form->addRow(QString::fromUtf8(spec.Caption), editor);
            }
            auto* scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setWidget(editors);
            row->addWidget(scroll, 1);
            // Posts the edit when the focus leaves the panel's editors, so that it does not stay
            // open while the operator works elsewhere. The description is captured by value, since
            // the handler outlives the loop.
            OnFocusLeaving(*editors, [this, panel] {
                if (DM) runGuarded([&] { PostPendingEdit(*(DM->*panel.Source).DataSet()); });
            });
        }
        host->layout()->addWidget(box);
    }
    // (The data-aware controls have no meta-object of their own: they are found by name as QWidgets.)
    if (auto* reg = dynamic_cast<dbctrls::TDBLookupComboboxEh*>(findChild<QWidget*>("_snstatReg"))) {
        // The region is chosen in the dialog behind the ellipsis button, so the drop-down list is
        // turned off.
        reg->setDropDownVisible(false);
        reg->Buttons().add(dbctrls::EditButtonStyle::Ellipsis, [this] { runGuarded([this] { _snstatRegEditButtons0Click(); }); });
    }
    // The special-navigation filter above the systems.
    auto* filter = new QGroupBox(" Фильтр ");
    filter->setObjectName("gbSNavFilter");
    auto* fl = new QHBoxLayout(filter);
    auto* text = new QLineEdit;
    text->setObjectName("_sNavFlt");
    auto* byName = new QRadioButton("Название");
    byName->setObjectName("_sNavByName");
    byName->setChecked(true);
    auto* byCode = new QRadioButton("Код");
    byCode->setObjectName("_sNavByCode");
    fl->addWidget(text), fl->addWidget(byName), fl->addWidget(byCode);
    // Position 0 puts the filter above the panels already added. The cast needs the host's layout
    // to be vertical, as the one made above is.
    static_cast<QVBoxLayout*>(mUi->_spHost->layout())->insertWidget(0, filter);
    connect(text, &QLineEdit::textChanged, this, [this] { runGuarded([this] { _sNavFltChange(); }); });
    for (QRadioButton* b : {byName, byCode})
        connect(b, &QRadioButton::clicked, this, [this] { runGuarded([this] { _sNavFltChange(); }); });
    mBuilt = true;
}

void TfrmInputAdHp::bindFrame() {
    // Wraps a method so that it runs inside runGuarded. The lambda takes no arguments, so the same
    // wrapper serves textChanged, clicked and currentChanged; Qt drops the values they send.
    const auto slot = [this](auto method) { return [this, method] { runGuarded([this, method] { (this->*method)(); }); }; };
    connect(mUi->Button1, &QPushButton::clicked, this, slot(&TfrmInputAdHp::Button1Click));
    connect(mUi->btnHelp, &QPushButton::clicked, this, slot(&TfrmInputAdHp::OnHelpClick));
    connect(mUi->_adhpName, &QLineEdit::textChanged, this, slot(&TfrmInputAdHp::_FilterChange));
    for (QRadioButton* b : {mUi->_IsAdhpName, mUi->_IsAdhpCode})
        connect(b, &QRadioButton::clicked, this, slot(&TfrmInputAdHp::_FilterChange));
    // Connected only now that the pages exist: adding the first page to an empty tab widget emits
    // currentChanged by itself.
    connect(tabs("_grADSERV"), &QTabWidget::currentChanged, this, slot(&TfrmInputAdHp::_grADSERVChange));
    connect(tabs("_pkAdNavaid"), &QTabWidget::currentChanged, this, slot(&TfrmInputAdHp::_pkAdNavaidChange));
    connect(tabs("_pkLight"), &QTabWidget::currentChanged, this, slot(&TfrmInputAdHp::_pkLightChange));
    connect(tabs("_pkObst"), &QTabWidget::currentChanged, this, slot(&TfrmInputAdHp::_pkObstChange));
    connect(tabs("_PC3"), &QTabWidget::currentChanged, this, slot(&TfrmInputAdHp::_PC3Change));
    for (QPushButton* b : {mUi->btnUndo, mUi->btnRedo}) b->setEnabled(false);
    mUi->vADHP->setColumns({GridColumn("", ""), GridColumn("code_id", "Код"), GridColumn("code_icao", "Код ИКАО"),
                            GridColumn("txt_name", "Название")});
    mUi->vADHP->column(0).Width = kPointImageSize + 4;
    mUi->vADHP->columnsChanged();
    // As on the general form, the picture column is known by its address; here the offset is 0,
    // because mUseImages holds nothing but these pictures.
    mUi->vADHP->OnDrawColumnCell = [this](QPainter& painter, const QRect& cell, const dbctrls::TColumnEh& column, bool) {
        if (DM && &column == &mUi->vADHP->Columns().front())
            DrawOpsImage(*mUi->vADHP, painter, mUseImages, cell, DM->MilOpsCodes, DM->AdHpTypeCodes, 0);
    };
    mUi->vADHP->ReadOnly = true;
    mUi->vADHP->OnDblClick = [this] { runGuarded([this] { ShowRowHistory(*mUi->vADHP); }); };
    mUi->vADHP->OnGetCellParams = [this](dbctrls::CellParams& cell) { DrawModeRow(*mUi->vADHP, cell); };
    if (auto* g = dynamic_cast<dbctrls::TDBGridEh*>(findChild<QWidget*>("grRWYDIR")))
        g->OnGetCellParams = [this](dbctrls::CellParams& cell) { grRWYDIRGetCellParams(cell); };
    if (DM) {
        mUi->vADHP->setDataSource(&DM->_I_ADHP);
    }
}

// ---- Opening and closing a page ---------------------------------------------------------------------

void TfrmInputAdHp::OpenAdhpPage(int page, int modal) {
    // Opens a page, also when another one is open. A nonzero modal only changes how the form ends;
    // the modal loop itself is run by ShowAdhpModal.
    if (!DM || page < 0 || page >= kAdhpPageCount) return;
    mModal = modal;
    // When pages are switched, the old page's datasets are closed while mOpenPage still names it.
    // The datasets common to the whole form stay open.
    if (mPageOpen) SetAdhpDatasetsMode(dmClose);
    if (FJournal) FJournal->UnregisterTables();
    for (QMenu* menu : {DM->_WordSideLat(), DM->_WordSideLng()})
        if (menu) for (QAction* item : menu->actions()) item->setChecked(false);
    // The data module's notices go to this window from here on; CloseAdhpPage takes the handle
    // back.
    DM->NoticeWindow = handle();
    DM->specnav_sys.OnFilterRecord = {this, &TfrmInputAdHp::specNavFilterRecord};

    mUi->_PC->setCurrentIndex(page);
    // Needed before the datasets open: _PC3Change does nothing while the yes/no list is empty, and
    // the ids compared for notice 60 are read here.
    BindAdhpLookups();
    mCaptionBase = std::string("Ввод ") + kPageCaptions[page] + (page == apSpecNav ? "" : " аэродрома ");
    setWindowTitle(QString::fromStdString(mCaptionBase));
    mUi->LoadLight->setVisible(page == apLighting);

    // Done only on the first opening. Repeated on a page switch, it would save the form's own
    // point filter over the one to be given back at the end.
    if (!mPageOpen) {
        mSavedPointFilter = DM->PointFilter;
        DM->PointFilter = TPointFilter{};
        DM->PointFilter.PointType = kLocatorIndex;
        AddIntUnless(DM->PointFilter.Regions, DM->CurrentRegion, 0);
        // Ties the significant points to the current aerodrome through its id.
        DM->I_SIGN_PT.setMasterSource(&DM->_I_ADHP);
        DM->I_SIGN_PT.setMasterFields("id");
        // Opened before the filter is set, as _FilterChange returns at once while the table is
        // closed.
        SetDatasetMode(DM->I_ADHP, dmOpen);
        _FilterChange();
        for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->ADDRESS, &DM->r_rwydir_adhp, &DM->lk_apron,
                                                                     &DM->lk_gate, &DM->lk_twy, &DM->ad_surf_objects})
            SetDatasetMode(*ds, dmOpen);
    }
    // Both are set before the next call: SetAdhpDatasetsMode reads mOpenPage, and WMInputState
    // ignores notices while mPageOpen is false.
    mPageOpen = true;
    mOpenPage = page;
    SetAdhpDatasetsMode(dmOpen);
    if (FJournal) FJournal->AttachUndoButtons(mUi->btnUndo, mUi->btnRedo);
    // Sends the notice for a changed aerodrome by hand, so that the title and the enabled groups
    // fit the row that is already current.
    WMInputState(8, 0);
    _pkStructChange();
}

int TfrmInputAdHp::ShowAdhpModal(int page) {
    OpenAdhpPage(page, 1);
    const int result = ui::seam().runModal(*this);
    // Closing waits until the modal loop has returned: closeEvent skips it for a modal form, so
    // this is the place where the datasets are released.
    CloseAdhpPage();
    return result;
}

// Opens or closes everything that belongs to mOpenPage. Opening goes from the shared datasets to
// the page's preparation and the journal; closing starts with releaseOpenedPage, so mOpenPage must
// still be set.
void TfrmInputAdHp::SetAdhpDatasetsMode(int mode) {
    if (!DM) return;
    const int page = mOpenPage;
    if (page == apInfra || page == apSpecNav) {
        if (mode == dmOpen) {
            // The types to leave out are looked up by code, and a code missing from the list is
            // skipped. If neither is found, the plain query is used.
            std::vector<int> excluded;
            for (const char* code : {"ATS", "AOA"}) {
                const db::Variant id = QueryDomainId(DM->FQuery, "CODE_TYPE_ORG", code);
                if (!id.isNull()) excluded.push_back(int(id.toInt64()));
            }
            DM->r_org_auth.setSql(excluded.empty() ? std::string(kOrgAuthPlainSql) : AdhpOrgAuthSql(excluded));
            DM->r_org_auth.Open();
        } else {
            DM->r_org_auth.Close();
            // The query is shared, so it goes back to its plain text for other users.
            DM->r_org_auth.setSql(kOrgAuthPlainSql);
        }
    }
    if (mode == dmOpen && page == apInfra)
        for (const char* name : {"_pkStruct", "_pgRWY", "_grADSERV"}) tabs(name)->setCurrentIndex(0);
    if (mode == dmClose) releaseOpenedPage(page);
    const TAdhpPageSets sets = AdhpPageSets(*DM, page);
    for (db::TDataSet* ds : sets.Datasets) SetDatasetMode(*ds, mode);
    if (mode == dmOpen) prepareOpenedPage(page);
    if (!FJournal) return;
    if (mode == dmOpen) FJournal->RegisterTables(this, sets.Journalled);
    else FJournal->UnregisterTables();
}

void TfrmInputAdHp::prepareOpenedPage(int page) {
    switch (page) {
    // Called directly, because setting a tab that is already current emits no signal and the
    // address table would then keep its old master. The handler calls for the other pages below
    // have the same reason.
    case apInfra: _grADSERVChange(); break;
    case apNavaids:
        tabs("_pkAdNavaid")->setCurrentIndex(0);
        // Turns on the filter that OpenAdhpPage prepared, with the locator as point type.
        DM->I_SIGN_PT.setFiltered(true);
        // On this page the designated points follow the UDF points; releaseOpenedPage returns them
        // to I_SIGN_PT.
        DM->DSG_PNT.setMasterSource(&DM->_I_UDF_SIGN);
        for (db::TDataSet* ds : {static_cast<db::TDataSet*>(&DM->ils), static_cast<db::TDataSet*>(&DM->mls)})
            if (ds->Active()) ds->First();
        for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->ENR_from_PNT, &DM->ATS_ORG_AUTH, &DM->r_rwydir_adhp})
            SetDatasetMode(*ds, dmOpen);
        break;
    case apLighting:
        for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->rwy, &DM->rwy_dir, &DM->twy, &DM->apron, &DM->runways})
            SetDatasetMode(*ds, dmOpen);
        for (const char* name : {"_pkLight", "_pgDirRWYLgt"}) tabs(name)->setCurrentIndex(0);
        _pkLightChange();
        break;
    case apObstacles:
        tabs("_pkObst")->setCurrentIndex(0);
        SetDatasetMode(DM->MSA_OBJECT, dmOpen);
        // The parameter is set before the query is opened further down, so the obstacles are read
        // for the working date.
        DM->o_obstacle.ParamByName("D1").setAsDateTime(DM->WorkingDate);
        // The module's filter and its handler are both saved before they are replaced, and
        // releaseOpenedPage puts both back.
        mSavedObstacleFilter = DM->ObstacleFilter;
        DM->ObstacleFilter = ObstacleListFilter("", DM->CurrentRegion);
        mModuleObstacleFilter = DM->o_obstacle.OnFilterRecord;
        DM->o_obstacle.OnFilterRecord = {this, &TfrmInputAdHp::obstacleKindFilterRecord};
        // The kind and both combo boxes go back to their first value together, so that the list
        // and the choice shown agree.
        mObstacleKind = 0;
        for (const char* kind : {"_obsttype", "_obstDirtype"}) findChild<QComboBox*>(kind)->setCurrentIndex(0);
        for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->o_obstacle, &DM->obstacle_vertex})
            SetDatasetMode(*ds, dmOpen);
        _pkObstChange();
        SetDatasetMode(DM->runways, dmOpen);
        // _ADPROC is a shared source: here it shows the approach procedures, and on release it
        // returns to I_SID.
        DM->_ADPROC.setDataSet(&DM->I_IAP);
        SetDatasetMode(DM->I_IAP, dmOpen);
        break;
    case apMinima:
        SetDatasetMode(DM->DIR, dmOpen);
        tabs("_PC3")->setCurrentIndex(0);
        _PC3Change();
        if (DM->rwy_meteo.Active()) DM->rwy_meteo.First();
        break;
    case apSpecNav:
        enableNamed("_GB33", DM->specnav_stat.Active() && !DM->specnav_sys.IsEmpty());
        // Special navigation systems are not tied to one aerodrome, so the aerodrome list is
        // hidden; the window title leaves the aerodrome out for the same page.
        mUi->_panADHP->hide();
        break;
    default: break;
    }
}

void TfrmInputAdHp::releaseOpenedPage(int page) {
    switch (page) {
    case apNavaids:
        DM->I_SIGN_PT.setFiltered(false);
        for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->ENR_from_PNT, &DM->SrcInfo, &DM->r_rwydir_adhp,
                                                                     &DM->ATS_ORG_AUTH})
            SetDatasetMode(*ds, dmClose);
        // Detached after it has been closed, and the sources below return to the points they
        // follow outside this page.
        DM->SrcInfo.setDataSource(nullptr);
        DM->DSG_PNT.setMasterSource(&DM->_I_SIGN_PT);
        DM->ENR_from_PNT.setDataSource(&DM->_I_SIGN_PT);
        SetDatasetMode(DM->r_rwydir_adhp, dmOpen);   // the form's own list, open while the form is
        break;
    case apLighting:
        for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->rwy, &DM->rwy_dir, &DM->twy, &DM->apron, &DM->runways})
            SetDatasetMode(*ds, dmClose);
        // Undoes the master that _pkLightChange chose for the last sub-page shown.
        DM->sf_light_sys.setMasterSource(&DM->_runways);
        break;
    case apObstacles:
        for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->I_IAP, &DM->obstacle_vertex, &DM->o_obstacle})
            SetDatasetMode(*ds, dmClose);
        DM->_ADPROC.setDataSet(&DM->I_SID);
        for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->ad_obst_vertex, &DM->MSA_OBJECT, &DM->runways})
            SetDatasetMode(*ds, dmClose);
        // Restored once the obstacle query is closed, so the change of filter does not run over an
        // open list.
        DM->ObstacleFilter = mSavedObstacleFilter;
        DM->o_obstacle.OnFilterRecord = mModuleObstacleFilter;
        break;
    case apMinima: SetDatasetMode(DM->DIR, dmClose); break;
    case apSpecNav: mUi->_panADHP->show(); break;
    default: break;
    }
}

void TfrmInputAdHp::CloseAdhpPage() {
    // Makes a second call harmless, for instance when a form already closed gets another close
    // event.
    if (!DM || !mPageOpen) return;
    // Comes first, while mOpenPage still tells which page to release.
    SetAdhpDatasetsMode(dmClose);
    DM->I_ADHP.setFiltered(false);
    SetDatasetMode(DM->I_ADHP, dmClose);
    for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&DM->ADDRESS, &DM->r_rwydir_adhp, &DM->lk_apron,
                                                                 &DM->lk_gate, &DM->lk_twy, &DM->ad_surf_objects})
        SetDatasetMode(*ds, dmClose);
    DM->PointFilter = mSavedPointFilter;
    DM->I_SIGN_PT.setMasterSource(nullptr);
    DM->I_SIGN_PT.setMasterFields("");
    // Another form may have taken over the notices meanwhile; its handle is left alone.
    if (DM->NoticeWindow == handle()) DM->NoticeWindow = nullptr;
    mPageOpen = false;
    mOpenPage = -1;
}

void TfrmInputAdHp::Button1Click() {
    // A modal form only ends its loop, and ShowAdhpModal closes the page. Otherwise close() leads
    // to closeEvent, which does it.
    if (mModal) {
        done(ui::mrOk);
        return;
    }
    close();
}

// The close box closes the page as "Выйти" does: nothing stays open or registered behind a hidden form.
void TfrmInputAdHp::closeEvent(QCloseEvent* event) {
    if (!mModal) runGuarded([this] { CloseAdhpPage(); });
    event->accept();
}

// Escape arrives here. QDialog's own reject would hide a form that is not modal without a close
// event, and its datasets would stay open.
void TfrmInputAdHp::reject() {
    if (mModal) done(ui::mrCancel);
    else close();
}

// ---- Code lists -------------------------------------------------------------------------------------

const std::pair<std::vector<std::string>, std::vector<std::string>>& TfrmInputAdHp::domainStrings(const std::string& domain) {
    // Each list is built once and then served from mDomains. Names beginning with "#" are made up
    // here; the others are read from the database.
    auto found = mDomains.find(domain);
    if (found != mDomains.end()) return found->second;
    auto& entry = mDomains[domain];
    if (domain == "#slopes") {
        // Counts in whole tenths, 24 to 37, so the texts run exactly from "2.4" to "3.7" with no
        // rounding error adding up. Text and key are the same.
        for (int i = 24; i <= 37; ++i) {
            char text[8];
            std::snprintf(text, sizeof text, "%.1f", i / 10.0);
            entry.first.push_back(text), entry.second.push_back(text);
        }
    } else if (domain == "#channels") {
        for (int i = 500; i <= 699; ++i) entry.first.push_back(std::to_string(i)), entry.second.push_back(std::to_string(i));
    } else if (domain == "#mode") {
        entry = {{"Публикуется", "Не публикуется", "Планируется"}, {"W", "E", "C"}};
    } else {
        TZevuDomain list;
        DomainToStrings(DM->FQuery, domain, list, "", entry.first, entry.second);
        // Keeps two ids while the list is at hand; notice 60 compares its state with them.
        if (domain == "CODE_METEO_APPROACH") mDaHId = DomainId("DA_H", list), mRvrId = DomainId("RVR", list);
    }
    return entry;
}

void TfrmInputAdHp::BindAdhpLookups() {
    if (!DM) return;
    // Set at each opening, before the early return, while the lists below are loaded once.
    DM->SetCoordPrecision(2);
    // The filled yes/no list is the mark that the binding is done. If it came back empty, the next
    // opening tries again.
    if (!mYesNo.empty()) return;
    LoadDomain(DM->FQuery, "CODE_YES_NO", mYesNo, true);
    TZevuDomain ndbClasses;
    LoadDomain(DM->FQuery, "CODE_CLASS_NDB", ndbClasses, true);
    mLocatorClass = DomainId("L", ndbClasses);
    const int yes = DomainId("Y", mYesNo), no = DomainId("N", mYesNo);
    for (const auto& [combo, list] : mCombos) {
        if (list.empty()) continue;
        const auto& [names, ids] = domainStrings(list);
        combo->setKeyItems(ids);
        combo->setItems(names);
    }
    // Called for its side effect: it makes sure mDaHId and mRvrId are set even if no editor uses
    // this list.
    domainStrings("CODE_METEO_APPROACH");
    // Grid columns shown and edited by a code list.
    struct PickColumn { const char* grid; const char* field; const char* domain; };
    for (const PickColumn& p : {PickColumn{"grRudderVx", "code_type", "CODE_TYPE_VERTEX"},
                                {"grTakeOff", "code_cat_acft", "CODE_CAT_ACFT"}, {"grTakeOff", "code_takeoff", "CODE_METEO_TAKEOFF"},
                                {"grLanding", "code_cat_acft", "CODE_CAT_ACFT"}, {"grLanding", "code_approach", "CODE_METEO_APPROACH"}}) {
        auto* grid = dynamic_cast<dbctrls::TDBGridEh*>(findChild<QWidget*>(p.grid));
        if (!grid) continue;
        const auto& [names, ids] = domainStrings(p.domain);
        // The column is found by field name, so reordering a grid's columns in its description
        // does no harm here.
        for (int i = 0; i < int(grid->Columns().size()); ++i)
            if (grid->Columns()[std::size_t(i)].FieldName == p.field) grid->column(i).PickList = names, grid->column(i).KeyList = ids;
        grid->columnsChanged();
    }
    TZevuDomain useBack;
    LoadDomain(DM->FQuery, "CODE_TYPE_USE_BACK_ILS", useBack, true);
    for (dbctrls::TDBCheckBoxEh* box : mCheckBoxes) {
        // Check boxes store the ids of "Y" and "N", not 1 and 0. This one takes them from the list
        // for ILS back use, whose ids are its own.
        const bool ils = box->objectName() == "_ilsuseback";
        box->ValueChecked = db::Variant(std::int32_t(ils ? DomainId("Y", useBack) : yes));
        box->ValueUnchecked = db::Variant(std::int32_t(ils ? DomainId("N", useBack) : no));
    }
}

// ---- Notices ------------------------------------------------------------------------------------------

void TfrmInputAdHp::enableNamed(const char* name, bool enabled) {
    // A name that is not found is passed over silently, so a renamed control simply stops
    // following its notices.
    if (auto* w = findChild<QWidget*>(name)) w->setEnabled(enabled);
}

void TfrmInputAdHp::showNamed(const char* name, bool shown) {
    if (auto* w = findChild<QWidget*>(name)) w->setVisible(shown);
}

// Posts the pending edit of the master shown, so that its details can refer to a saved row.
// Sub-pages without an entry have nothing posted here.
void TfrmInputAdHp::postMasterOfSubPage() {
    switch (Page()) {
    case apInfra:
        switch (subPage("_pkStruct")) {
        case 2: PostPendingEdit(DM->twy_cline_pt); break;
        case 4: PostPendingEdit(DM->ruddering); break;
        case 5: PostPendingEdit(DM->surface_brd); break;
        default: break;
        }
        break;
    case apNavaids:
        if (subPage("_pkAdNavaid") == 0) PostPendingEdit(DM->ils);
        if (subPage("_pkAdNavaid") == 1) PostPendingEdit(DM->mls);
        break;
    case apLighting:
        // The first four lighting sub-pages share sf_light_sys under different masters; the fifth
        // does not use it.
        if (subPage("_pkLight") < 4) PostPendingEdit(DM->sf_light_sys);
        break;
    case apSpecNav: PostPendingEdit(DM->specnav_sys); break;
    default: break;
    }
}

// Takes a notice by its code. State is a plain on/off value for most codes, but for 60 it carries
// an id of the approach list. Without an open page nothing is done.
void TfrmInputAdHp::WMInputState(WPARAM code, LPARAM state) {
    if (!DM || !mPageOpen) return;
    const bool on = state != 0;
    switch (code) {
    case 1: postMasterOfSubPage(); break;
    case 8:
        if (Page() != apSpecNav) {
            const std::string name = DM->I_ADHP.Active() && !DM->I_ADHP.IsEmpty() ? DM->I_ADHP.FieldByName("txt_name").AsTrimmed() : "";
            setWindowTitle(QString::fromStdString(mCaptionBase + " " + name));
            // These groups hang on details of the aerodrome, so they are checked again at each
            // change of the current row.
            enableNamed("_PC3", DM->DIR.Active() && !DM->DIR.IsEmpty());
            enableNamed("_GB32", DM->unitADMET.Active() && !DM->unitADMET.IsEmpty());
        }
        break;
    case 12: enableNamed("_GBOCA", DM->I_IAP.Active() && !DM->I_IAP.IsEmpty()); break;
    case 14: {
        enableNamed("_pgRWY", on);
        // The button needs both a runway and the second lighting sub-page; _pkLightChange tests
        // the same two conditions when the tab changes.
        mUi->LoadLight->setEnabled(on && subPage("_pkLight") == 1);
        break;
    }
    case 15: enableNamed("_editAddr", on), enableNamed("_delAddr", on); break;
    case 16: enableNamed("_gbrvx", on); break;
    case 17: enableNamed("_gbBrdVx", on); break;
    case 18: enableNamed("_ils", on), enableNamed("_ilsstation", on); break;
    case 19: enableNamed("_mls", on), enableNamed("_mlsstation", on); break;
    case 30: showPublished(on); break;
    case 60: {
        // RVR hides the first pair of controls and DA_H the second. Any other value shows all
        // four, so switching from one to the other brings the hidden pair back.
        const bool rvr = state == mRvrId, daH = state == mDaHId;
        for (const char* name : {"_hMet", "_app_MM_uomV"}) showNamed(name, !rvr);
        for (const char* name : {"_dMet", "_app_MM_uomH"}) showNamed(name, !daH);
        break;
    }
    case 62: enableNamed("_GB32", on); break;
    case 63: enableNamed("_GB33", on); break;
    default: break;
    }
}

// ---- Filters and master switching ---------------------------------------------------------------------

void TfrmInputAdHp::_FilterChange() {
    if (!DM || !DM->I_ADHP.Active()) return;
    // Switched off before the conditions change and on again after, so the table is filtered anew.
    // AdhpFilter is replaced as a whole, and conditions other than the text and the current region
    // are dropped.
    DM->I_ADHP.setFiltered(false);
    DM->AdhpFilter = TAdHpFilter{};
    const std::string text = mUi->_adhpName->text().trimmed().toUpper().toStdString();
    (mUi->_IsAdhpCode->isChecked() ? DM->AdhpFilter.Code : DM->AdhpFilter.Name) = text;
    AddIntUnless(DM->AdhpFilter.Regions, DM->CurrentRegion, 0);
    DM->I_ADHP.setFiltered(true);
}

void TfrmInputAdHp::specNavFilterRecord(db::TDataSet& dataSet, bool& accept) {
    const std::string text = findChild<QLineEdit*>("_sNavFlt")->text().trimmed().toStdString();
    // With no text the record keeps the acceptance it came with.
    if (text.empty()) return;
    const bool byCode = findChild<QRadioButton*>("_sNavByCode")->isChecked();
    // A match anywhere in the field counts, and case matters.
    accept = dataSet.FieldByName(byCode ? "code_id" : "txt_name").AsString().find(text) != std::string::npos;
}

void TfrmInputAdHp::_sNavFltChange() {
    if (!DM || !DM->specnav_sys.Active()) return;
    // Switching off and on makes the table test its records again with the new text; an empty text
    // leaves the filter off.
    DM->specnav_sys.setFiltered(false);
    if (!findChild<QLineEdit*>("_sNavFlt")->text().trimmed().isEmpty()) DM->specnav_sys.setFiltered(true);
}

// Moves a table to another master. With the same master it returns before posting, so an edit in
// progress is not disturbed. The cast requires the dataset to be a TPSQLTable, as both tables
// passed here are.
void TfrmInputAdHp::setMaster(db::TDataSet& dataSet, db::TDataSource* master) {
    auto& table = static_cast<db::TPSQLTable&>(dataSet);
    if (table.MasterSource() == master) return;
    // The edit belongs to the old master and is posted before the table moves.
    PostPendingEdit(table);
    table.setMasterSource(master);
}

// A query takes its parameters from its source when it opens, so it is closed, given the new
// source and opened again. With a source it is opened even if it was closed before.
void TfrmInputAdHp::setMasterReopened(db::TPSQLQuery& query, db::TDataSource* master) {
    const bool wasOpen = query.Active();
    query.Close();
    query.setDataSource(master);
    if (wasOpen || master) SetDatasetMode(query, dmOpen);
}

void TfrmInputAdHp::_grADSERVChange() {
    if (!DM) return;
    // In the order of the tabs: the shared address table shows the addresses of whichever list is
    // in front.
    db::TDataSource* masters[] = {&DM->_ad_hp_gnd_ser, &DM->_pass_fac, &DM->_fuel, &DM->_oil};
    const int index = subPage("_grADSERV");
    if (index < 0 || index > 3) return;   // the meteorological sub-page keeps the last one
    setMaster(DM->ADDRESS, masters[index]);
    const bool any = DM->ADDRESS.Active() && !DM->ADDRESS.IsEmpty();
    enableNamed("_editAddr", any), enableNamed("_delAddr", any);
}

void TfrmInputAdHp::_pkAdNavaidChange() {
    if (!DM || Page() != apNavaids) return;
    const int index = subPage("_pkAdNavaid");
    // Only these two sub-pages have points to follow. The others return, leaving both queries on
    // their last source.
    db::TDataSource* master = index == 2 ? &DM->_I_SIGN_PT : index == 3 ? &DM->_I_UDF_SIGN : nullptr;
    if (!master) return;
    setMasterReopened(DM->ENR_from_PNT, master);
    setMasterReopened(DM->SrcInfo, master);
}

void TfrmInputAdHp::_pkLightChange() {
    if (!DM) return;
    db::TDataSource* masters[] = {&DM->_rwy, &DM->_runways, &DM->_twy, &DM->_apron};
    const int index = subPage("_pkLight");
    setMaster(DM->sf_light_sys, index >= 0 && index < 4 ? masters[index] : nullptr);
    // The enabled state of _pgRWY stands for the last runway notice, as code 14 sets it.
    mUi->LoadLight->setEnabled(index == 1 && findChild<QWidget*>("_pgRWY")->isEnabled());
}

void TfrmInputAdHp::_pkObstChange() {
    if (!DM || Page() != apObstacles) return;
    const int index = subPage("_pkObst");
    // Vertices belong to the first and third sub-pages; on the others the query stays as it was.
    db::TDataSource* master = index == 0 ? &DM->_obstacle_in : index == 2 ? &DM->_obstacle_dir : nullptr;
    if (master) setMasterReopened(DM->ad_obst_vertex, master);
}

void TfrmInputAdHp::_PC3Change() {
    if (!DM || mYesNo.empty()) return;
    const int index = subPage("_PC3");
    // The second tab shows the approach rows and the others the rest. If the id of "Y" were 5, the
    // filter would read "approach=5".
    const int approach = DomainId(index == 1 ? "Y" : "N", mYesNo);
    DM->rwy_meteo.Tag = index;
    DM->rwy_meteo.setFiltered(false);
    DM->rwy_meteo.setFilter("approach=" + std::to_string(approach));
    DM->rwy_meteo.setFiltered(true);
}

// ---- Buttons -------------------------------------------------------------------------------------------

void TfrmInputAdHp::OnNavigatorClick(dbctrls::TDBNavigator& navigator) {
    if (!DM) return;
    // Tags come from the panel descriptions. Each case refreshes datasets that depend on the one
    // the navigator serves; other tags need nothing more.
    switch (navigator.Tag) {
    case 100: SetDatasetMode(DM->twy_cline_pt, dmRefresh, "id"); break;
    case 101: SetDatasetMode(DM->ils_llz, dmRefresh, "id"), SetDatasetMode(DM->ils_gp, dmRefresh, "id"); break;
    case 102: SetDatasetMode(DM->mls_azim, dmRefresh, "id"), SetDatasetMode(DM->mls_elev, dmRefresh, "id"); break;
    case 103: SetDatasetMode(DM->r_rwydir_adhp, dmRefresh, "id"); break;
    default: break;
    }
}

void TfrmInputAdHp::OnAddrClick(int tag) {
    if (!DM) return;
    // The owner is whatever _grADSERVChange last attached, so the address goes to the service,
    // facility or fuel row shown beside it.
    db::TDataSource* master = DM->ADDRESS.MasterSource();
    db::TDataSet* owner = master ? master->DataSet() : nullptr;
    if (tag == 0 || tag == 1) {
        // Adding and editing both need a current owner row, since the dialog is given its id;
        // editing also needs an address.
        if (!frmAddr || !owner || !owner->Active() || owner->IsEmpty()) return;
        if (tag == 1 && DM->ADDRESS.IsEmpty()) return;
        frmAddr->EditAddress(owner->FieldByName("id").AsLargeInt(), tag == 0 ? TfrmAddress::amAdd : TfrmAddress::amEdit);
        return;
    }
    if (!DM->ADDRESS.Active() || DM->ADDRESS.IsEmpty()) return;
    if (win::MessageBox(handle(), "Удалить адрес ?", ProductTitle.Ru, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    DM->ADDRESS.Delete();
}

void TfrmInputAdHp::_snstatRegEditButtons0Click() {
    if (!DM || !frmSelReg || !DM->specnav_stat.Active() || DM->specnav_stat.IsEmpty()) return;
    db::Variant id = DM->specnav_stat.FieldByName("border").Value();
    if (frmSelReg->SelectRegion(DM->_GEO_BORDER, id, false) != ui::mrOk) return;
    // Editing begins only after OK, so a cancelled choice leaves the row untouched.
    DM->specnav_stat.Edit();
    DM->specnav_stat.FieldByName("border").setValue(id);
    DM->specnav_stat.Post();
}

void TfrmInputAdHp::OnHelpClick() {
    if (!fCHM) return;
    const int page = Page();
    int sub = -1, inner = -1;
    switch (page) {
    case apInfra:
        sub = subPage("_pkStruct");
        // The inner tabs of the first sub-page are the services, those of the runway sub-page the
        // runway tabs. With sub-page 1 and runway tab 3 the topic is "idn_63".
        inner = sub == 0 ? subPage("_grADSERV") : subPage("_pgRWY");
        break;
    case apNavaids: sub = subPage("_pkAdNavaid"); break;
    case apLighting: sub = subPage("_pkLight"), inner = subPage("_pgDirRWYLgt"); break;
    case apObstacles: sub = subPage("_pkObst"); break;
    default: break;
    }
    // Topic 0 means there is no help for this place, and nothing is opened.
    if (const int topic = AdhpHelpTopic(page, sub, inner)) fCHM->ShowTopic("idn_" + std::to_string(topic));
}

void TfrmInputAdHp::grRWYDIRGetCellParams(dbctrls::CellParams& cell) {
    if (!DM || !DM->rwy_dir.Active() || mYesNo.empty()) return;
    auto* grid = dynamic_cast<dbctrls::TDBGridEh*>(findChild<QWidget*>("grRWYDIR"));
    // Only the first column is coloured, so the mark does not hide the colours of the other cells.
    if (!grid || &cell.column != &grid->Columns().front()) return;
    const db::TField& offset = DM->rwy_dir.FieldByName("is_offset");
    // A null offset is not a "no" but is left unmarked in the same way; only the id of "Y" colours
    // the cell.
    if (!offset.IsNull() && offset.AsInteger() == DomainId("Y", mYesNo)) cell.background = QColor::fromRgb(kDisplacedThreshold);
}
