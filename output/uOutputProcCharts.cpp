// Page 4 of the aerodrome output form: the chart frames of the ticked chart templates, made by the
// chart frame generator of the AIP production (TAipChartsPort) around the aerodrome's reference
// point, each onto a new site of the document or onto the chosen site.
#include "uOutputProc.h"

#include "ui_uOutputProc.h"

#include "Codec.h"
#include "DBGridEh.h"
#include "FieldText.h"
#include "FormParts.h"
#include "GeoidMagVar.h"
#include "MapPlane.h"
#include "Query.h"
#include "Seam.h"
#include "Table.h"
#include "uDataModule.h"
#include "uTaskContext.h"

#include <QListWidget>

#include <array>
#include <charconv>
#include <filesystem>
#include <numbers>

namespace {

using dbctrls::col;

namespace fs = std::filesystem;

constexpr int kAerodromeSites = 3;   // the settings kind of aerodrome sites

// Pages of `_AipParam`.
enum ParameterPage { ppRunways = 0, ppSurface, ppDeparture, ppArrival, ppApproach, ppCorners };

// The parameter page of each chart type 1..11; -1 none.
constexpr std::array<int, 12> kParameterPageOfType = {-1,         -1,         -1,         ppDeparture,
                                                      ppArrival,  ppApproach, ppApproach, -1,
                                                      ppRunways,  ppCorners,  ppCorners,  ppSurface};

bool isFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string upper(const QLineEdit& edit) { return edit.text().toUpper().toStdString(); }

// Whole metres of an offset edit; 0 when it holds no number.
int metresOf(const QLineEdit& edit) {
    const std::string text = edit.text().trimmed().toStdString();
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::unique_ptr<db::TPSQLQuery> procedureQuery(const char* table) {
    auto query = std::make_unique<db::TPSQLQuery>(nullptr, table);
    query->setSql(std::string("SELECT id, rwydir, txt_desig FROM ") + table +
                  " WHERE rwydir=:id AND valid<>'N' ORDER BY txt_desig");
    return query;
}

}   // namespace

void TfrmOutputAdRoute::defineChartGrids() {
    sid = procedureQuery("sid");
    star = procedureQuery("star");
    iap = procedureQuery("iap");
    mSidSource = std::make_unique<db::TDataSource>(sid.get(), "_sid");
    mStarSource = std::make_unique<db::TDataSource>(star.get(), "_star");
    mIapSource = std::make_unique<db::TDataSource>(iap.get(), "_iap");
    mUi->_gridRwy->setColumns({col("txt_desig", "ВПП"), col("val_len_strip", "Длина"),
                               col("val_wid_strip", "Ширина")});
    for (dbctrls::TDBGridEh* directions : {mUi->_dirSurface, mUi->_dirSID, mUi->_dirSTAR, mUi->_dirIAP})
        directions->setColumns({col("txt_desig", "Курс"), col("val_mag_brg", "МПУ")});
    for (dbctrls::TDBGridEh* procedures : {mUi->_grSID, mUi->_grSTAR, mUi->_grIAP})
        procedures->setColumns({col("txt_desig", "Маршрут")});
    for (dbctrls::TDBGridEh* grid : {mUi->_gridRwy, mUi->_dirSurface, mUi->_dirSID, mUi->_dirSTAR, mUi->_dirIAP,
                                     mUi->_grSID, mUi->_grSTAR, mUi->_grIAP})
        grid->ReadOnly = true;
}

void TfrmOutputAdRoute::connectChartControls() {
    connect(mUi->_boxdate, &QDateEdit::dateChanged, this, [this] { _PublDateChange(mUi->_boxdate); });
    // A tick makes its line the current one, as a click on its box does.
    connect(mUi->_SitxList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const QSignalBlocker quiet(mUi->_SitxList);
        mUi->_SitxList->setCurrentItem(item);
        _AdListClickCheck();
    });
    connect(mUi->_SitxList, &QListWidget::currentRowChanged, this, [this] { _SitxListClick(); });
    connect(mUi->_AddToCurrent, &QCheckBox::clicked, this, [this] { UpdateOutputButton(); });
}

// The grids of the parameter pages, and the form's procedure lists on the data module's
// connection, following the runway direction of `DM.runways`.
void TfrmOutputAdRoute::bindChartSources() {
    if (!DM || mUi->_gridRwy->DataSource()) return;
    for (db::TPSQLQuery* procedures : {sid.get(), star.get(), iap.get()}) {
        procedures->setDatabase(&DM->DB);
        procedures->setDataSource(&DM->_runways);
    }
    mUi->_gridRwy->setDataSource(&DM->_rwy);
    for (dbctrls::TDBGridEh* directions : {mUi->_dirSurface, mUi->_dirSID, mUi->_dirSTAR, mUi->_dirIAP})
        directions->setDataSource(&DM->_runways);
    mUi->_grSID->setDataSource(mSidSource.get());
    mUi->_grSTAR->setDataSource(mStarSource.get());
    mUi->_grIAP->setDataSource(mIapSource.get());
}

void TfrmOutputAdRoute::openChartTables(bool open) {
    const std::array<db::TDataSet*, 5> tables = {&DM->rwy, &DM->rwyproc, &DM->I_SID, &DM->I_STAR, &DM->I_IAP};
    if (open) {
        for (db::TDataSet* table : tables) table->Open();
        return;
    }
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) (*it)->Close();
}

void TfrmOutputAdRoute::loadChartTemplates(const std::string& folder) {
    if (!mAipCharts) return;
    {
        const QSignalBlocker quiet(mUi->_SitxList);
        mUi->_SitxList->clear();
    }
    mPages.clear();
    mAipCharts->SetDirectory(0, folder);
    mUi->LoadGuage->setValue(0);
    mUi->LoadGuage->setVisible(true);
    mAipCharts->ListCharts(mPages, [this](int percent) { mUi->LoadGuage->setValue(percent); });
    mUi->LoadGuage->setVisible(false);
    mUi->_aipMapPath->setText(QString::fromStdString(ShortMapPath(folder, 35)));
    const QSignalBlocker quiet(mUi->_SitxList);
    for (const TAipPageItem& page : mPages) {
        if (page.caption.empty()) continue;
        auto* item = new QListWidgetItem(QString::fromStdString(page.caption), mUi->_SitxList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    UpdateOutputButton();
}

// A chart template is ticked in an existing template folder; drawing onto the current chart needs
// a chosen site.
bool TfrmOutputAdRoute::chartOutputEnabled() {
    if (!mAipCharts) return false;
    bool ticked = false;
    for (int i = 0; i < mUi->_SitxList->count() && !ticked; ++i)
        ticked = mUi->_SitxList->item(i)->checkState() == Qt::Checked;
    _SitxListClick();
    const bool siteNeeded = mUi->_AddToCurrent->isChecked();
    return ticked && folderExists(mAipCharts->TemplateDirectory()) && (!siteNeeded || siteChosen());
}

// -1: no parameter page.
void TfrmOutputAdRoute::showParameterPage(int page) {
    mUi->_AipParam->setVisible(page >= 0);
    if (page >= 0) mUi->_AipParam->setCurrentIndex(page);
}

void TfrmOutputAdRoute::_SitxListClick() {
    mUi->_BasePos->setVisible(true);
    const int index = mUi->_SitxList->currentRow();
    if (mPages.empty() || index < 0 || index >= int(mPages.size()) || index > 255) return;
    const std::uint8_t type = mPages[std::size_t(index)].chartType;
    const int page = type < kParameterPageOfType.size() ? kParameterPageOfType[type] : -1;
    showParameterPage(page);
    if (type == 1) mUi->_BasePos->setVisible(false);
    db::TPSQLQuery* procedures = page == ppDeparture ? sid.get() : page == ppArrival ? star.get()
                                 : page == ppApproach                               ? iap.get()
                                                                                     : nullptr;
    if (procedures && !procedures->Active() && procedures->Database()) procedures->Open();
    mUi->_MatrixMsg->setVisible(page == ppSurface && (!mMap || mapGetMtrCount(mMap) < 1));
}

// ---- The run ---------------------------------------------------------------------------------------

std::string TfrmOutputAdRoute::documentFolder() const {
    std::array<char, 1024> name{};
    if (!mMap || mapGetMapPath(mMap, name.data(), long(name.size())) <= 0) return {};
    return fs::path(dbcore::trimmed(win::fromCp1251(name.data()))).parent_path().string();
}

// The reference point in the document's plane, moved north and east by the offsets; with "north
// up" the meridian's direction there, in degrees, as the rotation.
T3dPoint TfrmOutputAdRoute::chartAnchor(const T3dPoint& reference) const {
    T3dPoint anchor = reference;
    anchor.h = 0;
    if (mMap) mapGeoWGS84ToPlane3D(mMap, &anchor.x, &anchor.y, &anchor.h);
    anchor.h = 0;
    if (mUi->_rotNorth->isChecked())
        if (const auto meridian = MeridianDirection(MapPlane(mMap), reference))
            anchor.h = *meridian * 180.0 / std::numbers::pi;
    anchor.x += metresOf(*mUi->dX);
    anchor.y += metresOf(*mUi->dY);
    return anchor;
}

// The chosen site, when the charts go onto the current chart and an entry after the first is chosen.
HSITE TfrmOutputAdRoute::chartTargetSite() const {
    if (!mUi->_AddToCurrent->isChecked() || mUi->_mapList->currentIndex() < 1) return nullptr;
    const int number = mUi->_mapList->currentData().toInt() - 1;
    return number < 0 ? nullptr : mapGetSiteIdent(mMap, number);
}

TAipChartRun TfrmOutputAdRoute::chartRun(const T3dPoint& anchor) {
    TAipChartRun run;
    run.document = mMap;
    run.classifierFile = mClassifierFile;
    run.targetSite = chartTargetSite();
    run.texts = {upper(*mUi->_regRusChart), upper(*mUi->_regEngChart), upper(*mUi->_authRusChart),
                 upper(*mUi->_authEngChart), mUi->_RaplaceFile->isChecked()};
    run.resultFolder = documentFolder();
    run.graticule = mUi->_grid->isChecked();
    run.anchor = chartAnchor(anchor);
    run.date = dbctrls::dateOf(*mUi->_boxdate);
    run.sid = &DM->I_SID;
    run.star = &DM->I_STAR;
    run.iap = &DM->I_IAP;
    run.sidSheet = mUi->_ShSID->text().toStdString();
    run.starSheet = mUi->_shSTAR->text().toStdString();
    run.iapSheet = mUi->_shIAP->text().toStdString();
    run.rwy = &DM->rwy;
    run.runways = &DM->runways;
    return run;
}

// A procedure chart is made for the procedure chosen on its parameter page: the data module's
// procedure table shows the procedures of the current runway direction of `DM.rwyproc`, so that
// direction comes first, then the procedure.
void TfrmOutputAdRoute::positionChosenProcedure(std::uint8_t chartType) {
    const bool approach = chartType == 5 || chartType == 6;
    db::TDataSet* table = chartType == 3 ? &DM->I_SID : chartType == 4 ? &DM->I_STAR : approach ? &DM->I_IAP : nullptr;
    const db::TPSQLQuery* chosen = chartType == 3 ? sid.get() : chartType == 4 ? star.get() : iap.get();
    if (!table || !chosen->Active() || chosen->IsEmpty() || !DM->rwyproc.Active()) return;
    if (!DM->rwyproc.Locate("id", chosen->FieldByName("rwydir").Value())) return;
    if (table->Filtered()) {   // the filter reads the new direction
        table->setFiltered(false);
        table->setFiltered(true);
    }
    table->Locate("id", chosen->FieldByName("id").Value());
}

void TfrmOutputAdRoute::MakeChartFrames(const T3dPoint& anchor) {
    if (!mAipCharts) return;
    const bool onCurrent = mUi->_AddToCurrent->isChecked();
    if (MarkTemplates(*mUi->_SitxList, true) > 1 && onCurrent) {
        ui::messageBox(this,
                       "Попытка нанести несколько шаблонов на одну карту\r\nВыделите один шаблон и повторите попытку",
                       ProductTitle.Ru, ui::Icon::Warning);
        return;
    }
    const TAipChartRun run = chartRun(anchor);
    mAipCharts->PrepareRun(run);
    _PublDateChange(mUi->_boxdate);
    int made = 0, failed = 0;
    for (const TAipPageItem& page : mPages) {
        if (!page.checked || !isFile(page.fileName)) continue;
        mTemplatePath = fs::path(page.fileName).parent_path().string();
        positionChosenProcedure(page.chartType);
        const std::string site = mAipCharts->MakeChart(page.fileName);
        if (site.empty()) {
            ++failed;
            continue;
        }
        ++made;
        // Without a chosen site to draw on (the main site is not one) each chart is a new site,
        // which joins the document even when "Нанести на текущую карту" is ticked.
        if (!run.targetSite) mapOpenSiteForMap(mMap, win::utf8ToCp1251(site).c_str(), 0);
    }
    reportChartFrames(made, failed, run.targetSite != nullptr);
}

void TfrmOutputAdRoute::reportChartFrames(int made, int failed, bool onTarget) {
    if (made + failed == 0) return;
    if (failed > 0) {
        ui::messageBox(this, "Ошибка при создании карты", ProductTitle.Ru, ui::Icon::Error);
        return;
    }
    const std::string name = "\"" + aerodromeName() + "\"";
    if (onTarget) {
        ui::messageBox(this,
                       "Зарамочное оформление " + name + " нанесено на карту \r\n" +
                           mUi->_mapList->currentText().toStdString(),
                       ProductTitle.Ru, ui::Icon::Information);
    } else {
        ui::messageBox(this, "Зарамочное оформление " + name + " создано.\r\nКарты добавлены в набор", ProductTitle.Ru,
                       ui::Icon::Information);
        // The form's site list is filled again, the site chosen kept.
        const int chosen = mUi->_mapList->currentData().isValid() ? mUi->_mapList->currentData().toInt() : -1;
        SetMap(mMap);
        if (CurrentTask) CurrentTask->FillSiteCombo(*mUi->_mapList, kAerodromeSites, 1);
        if (chosen >= 0) mUi->_mapList->setCurrentIndex(mUi->_mapList->findData(chosen));
    }
    redrawMap();
}
