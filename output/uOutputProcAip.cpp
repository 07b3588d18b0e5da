// Pages 3 and 4 of the aerodrome output form: the AIP sheets of the GEN, ENR and AD volumes and the
// chart frames, made through the generators of the AIP production (TAipPagesPort, TAipChartsPort),
// which the start-up lends the form. The chart runs are in uOutputProcCharts.cpp.

#include "uOutputProc.h"

#include "ui_uOutputProc.h"

#include "DBEditors.h"
#include "FormParts.h"
#include "GeoidMagVar.h"
#include "Seam.h"
#include "uDataModule.h"
#include "uTaskContext.h"

#include <QListWidget>

#include <array>
#include <filesystem>

// Runs the modes of the output form that make AIP sheets and chart frames. ShowAipPages makes the
// generators once through the hooks below, sets up the page for its mode, runs the form and then
// undoes the setup. While the form runs, changes of folder, tab or tick end in UpdateOutputButton.
// For the sheets, makeAipVolumes copies the ticks of the three lists into mPages, hands mPages to
// the generator for each volume with a ticked line and gathers the refusals into one message.
// mPages is shared with the chart templates, so it describes only the list loaded last.
TAipPagesMaker CreateAipPages;
TAipChartsMaker CreateAipCharts;
TFolderChooser ChooseAipFolder;

namespace {

// ShowAipPages adds its mode to kAipPage, so the two pages must stay adjacent and in this order.
constexpr int kAipPage = 3, kChartPage = 4;
constexpr int kAerodromeSites = 3;   // the settings kind of aerodrome sites
// The tags index kFolderCaptions, so the captions must keep the order 0, 1, 2.
constexpr int kTemplateFolderTag = 0, kResultFolderTag = 1, kChartFolderTag = 2;
constexpr std::array<const char*, 3> kFolderCaptions = {"Выбор каталога с шаблонами АИП",
                                                        "Выбор каталога для сохранения данных",
                                                        "Выбор каталога с шаблонами карт КВЭ"};

// The case change is done on the QString, so Cyrillic letters are raised too before the text
// becomes UTF-8.
std::string upper(const QLineEdit& edit) { return edit.text().toUpper().toStdString(); }

}   // namespace

// The error_code overload turns an unreadable path into false instead of an exception.
bool TfrmOutputAdRoute::folderExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

void TfrmOutputAdRoute::connectAipControls() {
    connect(mUi->_PublDate, &QDateEdit::dateChanged, this, [this] { _PublDateChange(mUi->_PublDate); });
    connect(mUi->_PageAIP, &QTabWidget::currentChanged, this, [this] { _PageAIPChange(); });
    connect(mUi->btnTmpPath, &QPushButton::clicked, this, [this] { OnSelectDirectory(kTemplateFolderTag); });
    connect(mUi->btnOutPath, &QPushButton::clicked, this, [this] { OnSelectDirectory(kResultFolderTag); });
    connect(mUi->btnChartPath, &QPushButton::clicked, this, [this] { OnSelectDirectory(kChartFolderTag); });
    // itemChanged also fires when code sets an item's flags or check state, which is why
    // LoadTemplateLists blocks the signals of a list while filling it.
    for (QListWidget* list : {mUi->_GenList, mUi->_EnrList, mUi->_AdList})
        connect(list, &QListWidget::itemChanged, this, [this] { _AdListClickCheck(); });
}

// The generators, made together with the first opening that has a connection and the AIP
// production.
bool TfrmOutputAdRoute::prepareAipPages() {
    // Once made, the generators are kept for later openings. A missing page hook returns false and
    // leaves mAipPages null, so the next opening tries again.
    if (!mAipPages) {
        if (!CreateAipPages) return false;
        mAipPages = CreateAipPages();
        // The chart hook is optional: mAipCharts can stay null while mAipPages exists, so code
        // that uses it has to test it separately.
        if (CreateAipCharts) {
            mAipCharts = CreateAipCharts(&DM->I_ADHP);
            // Directory 0 is the template folder and 1 the result folder, in both generators.
            mAipCharts->SetDirectory(1, mResultPath);
            mAipCharts->SetDirectory(0, mTemplatePath);
        }
        mAipPages->SetDirectory(0, mTemplatePath);
        mAipPages->SetDirectory(1, mResultPath);
        SetMap(mMap);
    }
    return true;
}

// Needs mAipPages made and the page already selected, since Page() decides which region edit is
// filled.
void TfrmOutputAdRoute::takeRegion() {
    db::TPSQLQuery& regions = DM->geo_border_select;
    if (!regions.Active() || regions.IsEmpty()) return;
    const std::string name = regions.FieldByName("txt_name").AsTrimmed();
    mUi->_selreg->setText(QString::fromStdString("Регион: " + name));
    QLineEdit* region = Page() == kChartPage ? mUi->_regRusChart : mUi->_regionR;
    // Only an empty edit is filled, so a region name typed earlier survives a new opening.
    if (region->text().isEmpty()) region->setText(QString::fromStdString(name));
    mAipPages->SetRegion(std::int32_t(regions.FieldByName("id").AsInteger()));
}

// Mode 0 opens the sheets and mode 1 the chart frames; another mode returns 0 before the form is
// touched.
int TfrmOutputAdRoute::ShowAipPages(int mode, TDbPolitical* borders) {
    if (mode < 0 || mode > 1) return 0;
    const bool charts = mode == 1;
    prepareShow(false, false);
    mMode = 0;
    mBorders = borders;
    mUi->_Output->setText("Создать");
    // The button caption was already changed above, so this early exit has to put it back itself.
    if (refuseWithoutConnection() || !prepareAipPages() || (charts && !mAipCharts)) {
        mUi->_Output->setText("Нанести");
        return 0;
    }
    bindSources();
    bindChartSources();
    UpdateOutputButton();
    // Mode 0 gives index 3, kAipPage, and mode 1 gives 4, kChartPage.
    mUi->_PcMode->setCurrentIndex(kAipPage + mode);
    mUi->_PageAIP->setCurrentIndex(0);
    _PageAIPChange();
    for (QDateEdit* picker : {mUi->_PublDate, mUi->_boxdate}) {
        // With the signals blocked, setting the dates does not reach _PublDateChange; it is called
        // below for the picker of the chosen mode, which also fills the AIRAC label when the date
        // has not changed.
        const QSignalBlocker quiet(picker);
        picker->setDate(dbctrls::toQDateTime(DM->WorkDate).date());
    }
    takeRegion();
    mAipPages->Bind(&DM->DB, mMap, mClassifierFile, mBorders);
    if (mAipCharts) mAipCharts->Bind(&DM->DB);
    if (DM->I_ADHP.Active()) DM->I_ADHP.Refresh();
    if (charts) {
        _PublDateChange(mUi->_boxdate);
        openChartTables(true);
    } else {
        _PublDateChange(mUi->_PublDate);
        // This refills mPages with sheets. The chart list is emptied below because _SitxListClick
        // looks up mPages by row, and old chart lines would point at sheets.
        LoadTemplateLists(mAipPages->TemplateDirectory());
        mUi->_aipMapPath->clear();
        mUi->_SitxList->clear();
    }

    OpenAerodromeList(-2, true);
    _FilterChange();
    showParameterPage(-1);
    // The sid, star and iap queries take their runway direction from this table, so it is open
    // before the form runs.
    DM->runways.Open();
    const int result = runWithSites(kAerodromeSites);

    // From here on the setup is undone; the result is held until the end so that these steps run
    // whatever it is.
    DM->runways.Close();
    // _SitxListClick opens these queries on demand, so they are closed here in either mode.
    for (db::TPSQLQuery* procedures : {sid.get(), star.get(), iap.get()}) procedures->Close();
    OpenAerodromeList(-1, false);
    mUi->_AddPoint->setVisible(true);
    mUi->_gbArincRte->setVisible(true);
    mUi->_expArinc->setVisible(true);
    mUi->_Output->setText("Нанести");
    if (charts) openChartTables(false);
    mUi->_gbAdhp->setEnabled(true);
    mUi->_error->setVisible(false);
    DM->InputWindow = nullptr;
    return result;
}

// The sender decides which generator gets the date and which label shows the AIRAC text returned
// by SetPublicationDate.
void TfrmOutputAdRoute::_PublDateChange(QObject* sender) {
    if (sender == mUi->_boxdate) {
        if (mAipCharts)
            mUi->_airacBox->setText(
                QString::fromStdString("AIRAC " + mAipCharts->SetPublicationDate(dbctrls::dateOf(*mUi->_boxdate))));
        return;
    }
    if (!mAipPages) return;
    mUi->_airacAIP->setText(
        QString::fromStdString("AIRAC " + mAipPages->SetPublicationDate(dbctrls::dateOf(*mUi->_PublDate))));
}

void TfrmOutputAdRoute::_PageAIPChange() {
    // Index 2 is the AD tab, the only one on the sheets page where the aerodrome group is enabled.
    const bool aerodromes = mUi->_PageAIP->currentIndex() == 2;
    if (aerodromes) {
        if (DM && DM->I_ADHP.Active()) DM->OnScrollByMessage(DM->I_ADHP);
    } else {
        setWindowTitle("Формирование листов АИП " + mUi->_PageAIP->tabText(mUi->_PageAIP->currentIndex()));
    }
    mUi->_gbAdhp->setEnabled(Page() != kAipPage || aerodromes);
    mUi->_error->setVisible(false);
    UpdateOutputButton();
}

// On the chart page the folder goes to loadChartTemplates instead, so the current page, not the
// caller, decides which lists are reloaded.
void TfrmOutputAdRoute::LoadTemplateLists(const std::string& folder) {
    if (Page() == kChartPage) {
        loadChartTemplates(folder);
        return;
    }
    if (!mAipPages) return;
    mTemplatePath = folder;
    mUi->_tmpPath->setText(QString::fromStdString(ShortMapPath(folder, 35)));
    const std::array<QListWidget*, 3> lists = {mUi->_GenList, mUi->_EnrList, mUi->_AdList};
    for (QListWidget* list : lists) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
    mPages.clear();
    // The folder must be set before ListPages, which reads the generator's own directory.
    mAipPages->SetDirectory(0, folder);
    mAipPages->ListPages(mPages);
    for (const TAipPageItem& page : mPages) {
        // Kinds 1, 2 and 3 go to the GEN, ENR and AD lists, so kind 3 uses lists[2]. A skipped
        // page stays in mPages but gets no line to tick.
        if (page.caption.empty() || page.kind < 1 || page.kind > 3) continue;
        QListWidget* list = lists[std::size_t(page.kind - 1)];
        const QSignalBlocker quiet(list);
        auto* item = new QListWidgetItem(QString::fromStdString(page.caption), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    UpdateOutputButton();
}

void TfrmOutputAdRoute::OnSelectDirectory(int tag) {
    // The range test also guards the index into kFolderCaptions.
    if (!mAipPages || !ChooseAipFolder || tag < kTemplateFolderTag || tag > kChartFolderTag) return;
    if (tag == kChartFolderTag && !mAipCharts) return;
    const std::string start = tag == kTemplateFolderTag ? mAipPages->TemplateDirectory()
                              : tag == kResultFolderTag ? mAipPages->ResultDirectory()
                                                        : mAipCharts->TemplateDirectory();
    // No folder returned leaves the lists and paths as they were.
    if (const auto folder = ChooseAipFolder(kFolderCaptions[std::size_t(tag)], start)) {
        if (tag != kResultFolderTag) {
            LoadTemplateLists(*folder);
        } else {
            mAipPages->SetDirectory(1, *folder);
            mResultPath = *folder;
            mUi->outPath->setText(QString::fromStdString(ShortMapPath(*folder, 35)));
        }
    }
    UpdateOutputButton();
}

void TfrmOutputAdRoute::_AdListClickCheck() { UpdateOutputButton(); }

// Both folders exist and a line of any list is ticked; the warning shows while GEN 2.4 or ENR 3.6,
// which test positions against the working map, is ticked without a site.
bool TfrmOutputAdRoute::aipOutputEnabled() {
    if (!mAipPages) return false;
    bool ticked = false, needsMap = false;
    for (const QListWidget* list : {mUi->_GenList, mUi->_EnrList, mUi->_AdList})
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            if (item->checkState() != Qt::Checked) continue;
            ticked = true;
            if (item->text().contains("GEN2.4") || item->text().contains("ENR3.6")) needsMap = true;
        }
    // The warning does not block output: with GEN2.4 ticked and no site chosen it shows, yet the
    // result still depends only on the tick and the two folders.
    mUi->_error->setVisible(needsMap && !siteChosen());
    return ticked && folderExists(mAipPages->TemplateDirectory()) && folderExists(mAipPages->ResultDirectory());
}

// Copies the ticks of one list into mPages, matching by caption, and returns how many are ticked.
// Pass clear only for the first list of a run, because it wipes the marks of every page.
int TfrmOutputAdRoute::MarkTemplates(const QListWidget& list, bool clear) {
    if (clear)
        for (TAipPageItem& page : mPages) page.checked = 0;
    int count = 0;
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem* item = list.item(i);
        const std::string caption = item->text().toStdString();
        for (TAipPageItem& page : mPages) {
            if (page.caption != caption) continue;
            page.checked = item->checkState() == Qt::Checked ? 1 : 0;
            count += page.checked;
            break;
        }
    }
    return count;
}

// Gives an empty string when the aerodrome table is closed or has no rows.
std::string TfrmOutputAdRoute::aerodromeCode() const {
    return DM && DM->I_ADHP.Active() && !DM->I_ADHP.IsEmpty() ? DM->I_ADHP.FieldByName("code_icao").AsTrimmed()
                                                              : std::string();
}

void TfrmOutputAdRoute::MakeAipPages(int volume) {
    const TAipPageTexts texts{upper(*mUi->_regionR), upper(*mUi->_regionE), upper(*mUi->_authorR),
                              upper(*mUi->_authorE), mUi->_RaplaceFile->isChecked()};
    // Sends the picker's date to the generator again just before the run, so both use the same
    // date.
    _PublDateChange(mUi->_PublDate);
    auto refused = mAipPages->MakeAipPages(volume, mPages, texts, dbctrls::dateOf(*mUi->_PublDate), aerodromeCode(),
                                           &DM->I_ADHP, this);
    // Refusals are appended, so those of earlier volumes survive; makeAipVolumes empties the list
    // once at the start.
    mRefused.insert(mRefused.end(), refused.begin(), refused.end());
}

void TfrmOutputAdRoute::makeAipVolumes() {
    if (!mAipPages) return;
    mRefused.clear();
    // All three lists are marked before the first volume is made. Clearing again for ENR or AD
    // would lose the GEN marks.
    const int gen = MarkTemplates(*mUi->_GenList, true);
    const int enr = MarkTemplates(*mUi->_EnrList, false);
    const int ad = MarkTemplates(*mUi->_AdList, false);
    std::string made;
    if (gen > 0) {
        MakeAipPages(kVolumeGen);
        made += "GEN,";
    }
    if (enr > 0) {
        MakeAipPages(kVolumeEnr);
        made += "ENR,";
    }
    if (ad > 0) {
        MakeAipPages(kVolumeAd);
        made += "AD2 для \"" + aerodromeName() + "\",";
    }
    // With GEN and ENR ticked, made is "GEN,ENR," here; each refusal then adds its own line with
    // file name and reason.
    std::string text = "Листы АИП разделов " + made + " сформированы.\r\nРезультат в папке :" +
                       mAipPages->ResultDirectory();
    for (const TAipRefusal& refusal : mRefused) text += "\r\n" + refusal.fileName + ": " + refusal.reason;
    ui::messageBox(this, text, ProductTitle.Ru, ui::Icon::Information);
}
