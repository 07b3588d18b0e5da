/*
 * Runs the settings dialog, linking its widgets to the host settings file, the map's own settings
 * file, the data module DM, the journal and a few globals. ShowSettings loads the file into the
 * widgets, shows the dialog and, on a yes, applies the widgets to the shared state and then saves
 * them. Some widgets also act at once through their handlers, while the rest wait for
 * ApplySettings. SetMap must run when the map changes, because it fills the site combos and then
 * restores the choice for each kind. The date cleanup uses the same map and sites through the
 * output form's objects.
 */
#include "uSetupForm.h"

#include "uOutputForm.h"

#include "ui_uSetupForm.h"

#include "Codec.h"
#include "FieldText.h"
#include "GeoidMagVar.h"
#include "IniFile.h"
#include "Number.h"
#include "Seam.h"
#include "TaskSettings.h"
#include "dlgRegion.h"
#include "uChmView.h"
#include "uConnect.h"
#include "uDataModule.h"
#include "uGevWindow.h"
#include "uOwnClassifier.h"
#include "uQveTask.h"
#include "uTaskForms.h"
#include "uTransJournal.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>


namespace {

constexpr const char* kMapSection = "QORVELL";
// Used as the combo entry, as the text stored in the settings file and in the comparison when
// saving, so the three stay in step only while this one constant serves them all.
constexpr const char* kNoPolling = "отключено";
// Doubles as the upper bound of a real period: applyPollInterval accepts 1 to 254 seconds, so a
// number read from the combo can never be taken for the off value.
constexpr std::uint8_t kPollingOff = 255;
constexpr int kDefaultPollSeconds = 4;
constexpr int kDefaultMarkerKm = 20;
constexpr int kMaxMarkerKm = 100;
constexpr int kShortPathLength = 60;
constexpr int kMaxMapFileName = 256;
// The property of a number edit that keeps its last accepted text, which a refused text gives way to.
constexpr const char* kAcceptedText = "acceptedText";

// Keys of the host settings file.
namespace key {
// In the order of accuracyCombos(): loading, saving and applying pair the key, the combo and
// DM->CoordAccuracy by the same index.
constexpr const char* accuracy[kCoordKindCount] = {"accuracy.point", "accuracy.space", "accuracy.airport",
                                                   "accuracy.obstacle", "accuracy.structure"};
constexpr const char* levelG1 = "Output.LevelG1";
constexpr const char* levelUp = "Output.LevelUp";
constexpr const char* levelG2 = "Output.LevelG2";
constexpr const char* defaultRegion = "DefaultRegion";
constexpr const char* viewCalc = "viewcalc";
constexpr const char* newAsActive = "IsNewSts";
constexpr const char* timeRefresh = "timerefresh";
constexpr const char* deleteObjects = "Output.DeleteShink";
constexpr const char* resetStatus = "Output.WorkStatus";
constexpr const char* markerPos = "Output.MarkerPos";
constexpr const char* markerSize = "Output.MarkerSize";
constexpr const char* pole = "Output.Pole";
constexpr const char* geoidFile = "Geoid.File";
constexpr const char* useGeoid = "Output.UseGeoid";
constexpr const char* autoEntry = "AutoEntry";
constexpr const char* user = "qveuser";
constexpr const char* password = "qvepass";
// This key and the next are read from the map's own settings file, not the host's; LoadMapSites
// uses them to preset the chart kind and class of the current task.
constexpr const char* mapIndex = "QveMapIndex";
constexpr const char* mapSpace = "QveMapSpace";
} // namespace key

// The site key of each kind of the per-map file, by kind; kind 8 has none.
constexpr const char* kSiteKeys[kOutputSiteCount] = {"pointmap", "routemap", "spacemap", "airportmap", "obstaclemap",
                                                     "sidmap",   "starmap",  "landmap",  nullptr,      "dangermap"};

// A unit combo: its tag (the unit kind of TDM::DefaultUnits), its key and its code list.
struct UnitCombo {
    // A pointer to a member, not to a widget, so the table can be constant and exist before any
    // form does; the widget is reached with mUi.get()->*combo.
    QComboBox* Ui::TfrmSetup::*combo;
    int tag;
    const char* key;
    TDomainList list;
};
constexpr UnitCombo kUnitCombos[] = {
    {&Ui::TfrmSetup::cbUomLen, ukDistHorz, "Output.UomLen", dlDistHorz},
    {&Ui::TfrmSetup::cbUomT, ukDur, "Output.UomT", dlDur},
    {&Ui::TfrmSetup::cbUomElev, ukElev, "Output.UomElev", dlElev},
    {&Ui::TfrmSetup::cbUomSpeed, ukSpeed, "Output.UomSpeed", dlSpeed},
    {&Ui::TfrmSetup::cbUomHeight, ukDistVer, "Output.UomHeight", dlDistVer},
};
static_assert(std::size(kUnitCombos) == 5, "one remembered index per unit combo");
// Shares the tag parameter of _bsDefaultChange with the unit kinds, so it must differ from every
// tag in kUnitCombos; the pole branch is tested first.
constexpr int kPoleTag = 10;
// The hemisphere letters of the "Полушария" entries; "вручную" leaves both blank.
constexpr std::pair<char, char> kHemispheres[] = {{' ', ' '}, {'N', 'E'}, {'N', 'W'}, {'S', 'E'}, {'S', 'W'}};

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }
std::string trimmed(const QString& text) { return text.trimmed().toStdString(); }

// The number in the trimmed text, or nothing when it does not parse or does not fit 32 bits.
// Callers choose their own default with value_or, so a refused text never turns into a silent 0.
std::optional<int> integerOf(const QString& text) {
    const auto value = win::parseInteger(trimmed(text));
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return int(*value);
}

// The nickname of the logged-in user, trimmed; empty while nobody is logged in.
std::string loggedInNickname() {
    // An empty result is meaningful: the section functions take it as a sign to use the common
    // section.
    if (!FJournal || FJournal->UserId() <= 0) return {};
    return QString::fromStdString(FJournal->Nickname()).trimmed().toStdString();
}

bool connected() { return DM && DM->Connected(); }

db::TDateTime toDateTime(const QDateTime& moment) {
    const QDate d = moment.date();
    const QTime t = moment.time();
    // The milliseconds go in as a fraction of the seconds, so 12 s 500 ms becomes 12.5.
    return db::encodeDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0});
}

TGevWindow* taskWindow() { return CurrentTask ? CurrentTask->Window() : nullptr; }

// The ids the query gives in its first column; `d1` is bound when the query has it.
std::vector<std::int32_t> validIds(const std::string& sql, std::optional<db::TDateTime> d1) {
    // Borrows the data module's shared FQuery, closing it before the new text and again after
    // reading, so a caller must not be in the middle of its own FQuery result.
    db::TPSQLQuery& query = DM->FQuery;
    query.Close();
    query.setSql(sql);
    if (d1) query.ParamByName("d1").setAsDate(*d1);
    query.Open();
    std::vector<std::int32_t> ids;
    for (query.First(); !query.Eof(); query.Next()) ids.push_back(query.Fields(0).AsInteger());
    query.Close();
    return ids;
}

} // namespace

// Falls back to the common section until the user has a section of their own. The choice is for
// the whole section: once the personal one exists, a key absent from it takes the built-in
// default, not the common value.
std::string SettingsReadSection(const win::IniFile& ini, const std::string& nickname) {
    if (nickname.empty()) return kCommonSettingsSection;
    const std::string own = SettingsWriteSection(nickname);
    return ini.SectionExists(own) ? own : kCommonSettingsSection;
}

// Unlike reading, writing never falls back for a named user: the first save creates the personal
// section, which SettingsReadSection then finds from the next load on.
std::string SettingsWriteSection(const std::string& nickname) {
    return nickname.empty() ? std::string(kCommonSettingsSection) : std::string(kCommonSettingsSection) + "-" + nickname;
}

// The lists and default numbers are set before connectHandlers, so filling them calls no handler.
// The closing _MarkerPosChange does by hand what the signal would have done, enabling the size
// edit and setting the label shift globals.
TfrmSetup::TfrmSetup(QWidget* parent) : QDialog(parent), mUi(std::make_unique<Ui::TfrmSetup>()) {
    mUi->setupUi(this);
    fillFixedLists();
    mUi->dtWorkDate->setDateTime(QDateTime::currentDateTime());
    setNumber(*mUi->edLevelG1, kDefaultLevelG1);
    setNumber(*mUi->edLevelUp, kDefaultLevelUp);
    setNumber(*mUi->edLevelG2, kDefaultLevelG2);
    connectHandlers();
    _MarkerPosChange();
}

// The matrices are held in globals, not in members, so they have to be closed explicitly.
TfrmSetup::~TfrmSetup() {
    CloseMagVarMatrix();
    CloseGeoid();
}

// The order of the entries is part of the settings format: the accuracy, label position and pole
// combos are stored as indexes, so a moved entry would change what existing files mean. The
// refresh period is stored as text instead.
void TfrmSetup::fillFixedLists() {
    const QStringList accuracy = {"до 1\"", "0.1\"", "0.01\"", "0.001\"", "0.0001\""};
    for (QComboBox* combo : accuracyCombos()) combo->addItems(accuracy);
    mUi->cbRefresh->addItems({"4", "5", "10", "15", "20", kNoPolling});
    mUi->cbMarkerPos->addItems({"в точке нанесения", "на юго-востоке", "на юго-западе", "на северо-востоке", "на северо-западе"});
    mUi->cbPole->addItems({"вручную", "С.В.", "C.З.", "Ю.В.", "Ю.З."});   // the third begins with a Latin C
    mUi->cbMarkerPos->setCurrentIndex(0);
    mUi->cbRefresh->setCurrentIndex(0);
}

// Setting a widget from code also fires these signals, so LoadSettingsFile already passes changed
// check boxes, units and poles on to DM and the globals, before ApplySettings runs.
void TfrmSetup::connectHandlers() {
    connect(mUi->cbMarkerPos, &QComboBox::currentIndexChanged, this, &TfrmSetup::_MarkerPosChange);
    connect(mUi->edMarkerSize, &QLineEdit::textChanged, this, &TfrmSetup::_MarkerPosChange);
    // The tag is captured by value, so each connection keeps its own unit kind after the loop has
    // ended.
    for (const UnitCombo& unit : kUnitCombos)
        connect(mUi.get()->*unit.combo, &QComboBox::currentIndexChanged, this, [this, tag = unit.tag] { _bsDefaultChange(tag); });
    connect(mUi->cbPole, &QComboBox::currentIndexChanged, this, [this] { _bsDefaultChange(kPoleTag); });
    connect(mUi->cbViewCalc, &QCheckBox::toggled, this, [this] { _ViewCalcClick(1); });
    connect(mUi->cbIsNewSts, &QCheckBox::toggled, this, [this] { _ViewCalcClick(2); });
    connect(mUi->cbUseGeoid, &QCheckBox::toggled, this, [](bool on) { GeoidState.Use = on ? 1 : 0; });
    connect(mUi->cbAutoMagVar, &QCheckBox::toggled, this, [](bool on) { if (DM) DM->AutoMagVar = on; });
    connect(mUi->btnSelGeoid, &QToolButton::clicked, this, [this] { btnSelGeoidGeoidClick(0); });
    connect(mUi->btnSelMagVar, &QToolButton::clicked, this, [this] { btnSelGeoidGeoidClick(1); });
    connect(mUi->btnRegion, &QToolButton::clicked, this, &TfrmSetup::_geolistEditButtons0Click);
    connect(mUi->btnExtOps, &QPushButton::clicked, this, &TfrmSetup::_ExtOpsClick);
    connect(mUi->btnHelp, &QPushButton::clicked, this, &TfrmSetup::OnHelpClick);
    for (QLineEdit* level : levelEdits())
        connect(level, &QLineEdit::editingFinished, this, [this, level] { acceptNumber(*level); });
    connect(mUi->btnSave, &QPushButton::clicked, this, [this] {
        // A refused level keeps the dialog open with the last accepted number back in the edit;
        // ShowSettings applies and saves only after mrYes.
        if (acceptLevelEdits()) done(ui::mrYes);
    });
    connect(mUi->btnExit, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
}

// Null for kind 8 and for any unknown kind. The loops over kSiteKinds use the result without a
// check, so a kind added there needs a combo here as well.
QComboBox* TfrmSetup::SiteCombo(int kind) const {
    switch (kind) {
    case 0: return mUi->cbSite0;
    case 1: return mUi->cbSite1;
    case 2: return mUi->cbSite2;
    case 3: return mUi->cbSite3;
    case 4: return mUi->cbSite4;
    case 5: return mUi->cbSite5;
    case 6: return mUi->cbSite6;
    case 7: return mUi->cbSite7;
    case 9: return mUi->cbSite9;
    default: return nullptr;
    }
}

std::array<QComboBox*, kCoordKindCount> TfrmSetup::accuracyCombos() const {
    return {mUi->cbAccPoint, mUi->cbAccSpace, mUi->cbAccAirport, mUi->cbAccObstacle, mUi->cbAccStructure};
}

// An index outside the list clears the choice. This matters for the unit combos, which are still
// empty before the first connection: whatever the file holds, they get -1 then.
void TfrmSetup::setComboIndex(QComboBox& combo, int index) const {
    combo.setCurrentIndex(index >= 0 && index < combo.count() ? index : -1);
}

// ---- Host settings -------------------------------------------------------------------------------

void TfrmSetup::ReloadSettings(TTaskContext* task) {
    LoadSettings(task);
    ApplySettings();
}

// Fills the widgets only; a null task leaves them as they are. ApplySettings has to follow for the
// values that no handler passes on.
void TfrmSetup::LoadSettings(TTaskContext* task) {
    if (task) LoadSettingsFile(task->IniFile());
}

void TfrmSetup::SaveSettings(TTaskContext* task) {
    if (task) SaveSettingsFile(task->IniFile());
}

// Reads personal settings from the section chosen by the logged-in nickname, so the result depends
// on whether the login has already happened. Values outside a list fall back to the first entry or
// to no choice.
void TfrmSetup::LoadSettingsFile(const std::string& iniPath) {
    win::IniFile ini(iniPath);
    const std::string section = SettingsReadSection(ini, loggedInNickname());

    const auto accuracy = accuracyCombos();
    for (std::size_t i = 0; i < kCoordKindCount; ++i) {
        const int index = ini.ReadInteger(section, key::accuracy[i], 0);
        accuracy[i]->setCurrentIndex(index >= 0 && index < accuracy[i]->count() ? index : 0);
    }
    setNumber(*mUi->edLevelG1, ini.ReadInteger(section, key::levelG1, kDefaultLevelG1));
    setNumber(*mUi->edLevelUp, ini.ReadInteger(section, key::levelUp, kDefaultLevelUp));
    setNumber(*mUi->edLevelG2, ini.ReadInteger(section, key::levelG2, kDefaultLevelG2));
    DefaultRegionCode = trimmed(q(ini.ReadString(section, key::defaultRegion, "UU")));
    // The default given to ReadString covers only an absent key; this line covers a key that is
    // present but blank.
    if (DefaultRegionCode.empty()) DefaultRegionCode = "UU";
    mUi->cbViewCalc->setChecked(ini.ReadBool(section, key::viewCalc, false));
    mUi->cbIsNewSts->setChecked(ini.ReadBool(section, key::newAsActive, false));
    mUi->cbDeleteShink->setChecked(ini.ReadBool(section, key::deleteObjects, false));
    mUi->cbWorkStatus->setChecked(ini.ReadBool(section, key::resetStatus, false));

    // The refresh period and the label placement are common to all users.
    mUi->cbRefresh->setCurrentIndex(mUi->cbRefresh->findText(q(ini.ReadString(kCommonSettingsSection, key::timeRefresh, "4"))));
    setComboIndex(*mUi->cbMarkerPos, ini.ReadInteger(kCommonSettingsSection, key::markerPos, 0));
    mUi->edMarkerSize->setText(QString::number(ini.ReadInteger(kCommonSettingsSection, key::markerSize, kDefaultMarkerKm)));

    for (std::size_t i = 0; i < std::size(kUnitCombos); ++i) {
        // Remembered apart from the combo because the code lists come from the database. With
        // stored index 3 and an empty combo, the combo shows nothing now, and fillUnitCombos
        // selects entry 3 after the connection.
        mLoadedUnitIndex[i] = ini.ReadInteger(section, kUnitCombos[i].key, 0);
        setComboIndex(*(mUi.get()->*kUnitCombos[i].combo), mLoadedUnitIndex[i]);
    }
    setComboIndex(*mUi->cbPole, ini.ReadInteger(section, key::pole, 0));

    const std::string geoid = ini.ReadString(section, key::geoidFile, "");
    // A matrix file that has since been moved or deleted is passed over, and whatever geoid is
    // open stays open.
    if (!geoid.empty() && std::filesystem::is_regular_file(geoid)) {
        CloseGeoid();
        GeoidState.Use = mUi->cbUseGeoid->isChecked() ? 1 : 0;
        OpenGeoid(mMap, geoid);
        mUi->edGeoid->setText(q(ShortMapPath(geoid, kShortPathLength)));
        if (ini.ReadBool(section, key::useGeoid, false)) mUi->cbUseGeoid->setEnabled(GeoidState.Handle != nullptr);
    }

    // Without a host settings file (a task the host gave none) there is nowhere to remember a login.
    if (!iniPath.empty() && !ini.ValueExists(kCommonSettingsSection, key::autoEntry)) {
        // Writing this key keeps the block from running again, so a user name or password stored
        // later is not overwritten by the initial ones.
        ini.WriteBool(kCommonSettingsSection, key::autoEntry, true);
        ini.WriteString(kCommonSettingsSection, key::user, "qveuser");
        WriteIniPassword(&ini, kCommonSettingsSection, key::password, InitialPassword(iniPath));
    }
}

// Passes the widgets' values on in stages: the label shift, level limits and poll period need no
// data module, the sites need DM, and the region and units need a connection as well. Each early
// return leaves out only what cannot be done yet, so calling it again after connecting completes
// the work.
void TfrmSetup::ApplySettings() {
    if (DM) {
        const auto accuracy = accuracyCombos();
        // A combo without a choice has index -1, which would become 255 in the unsigned byte; max
        // makes it 0.
        for (std::size_t i = 0; i < kCoordKindCount; ++i)
            DM->CoordAccuracy[i] = std::uint8_t(std::max(0, accuracy[i]->currentIndex()));
        DM->WorkDate = toDateTime(mUi->dtWorkDate->dateTime());
    }
    _MarkerPosChange();
    if (DM) DM->AutoMagVar = mUi->cbAutoMagVar->isChecked();
    LevelLimits = LevelLimitsFrom(s(mUi->edLevelG1->text()), s(mUi->edLevelUp->text()), s(mUi->edLevelG2->text()));
    applyPollInterval();
    if (!DM) return;

    // Rebuilt from zero, so a kind whose combo has no choice ends up with no site rather than with
    // the previous one.
    DM->OutputSites.fill(0);
    for (int kind : kSiteKinds) {
        const QComboBox* combo = SiteCombo(kind);
        if (combo->currentIndex() >= 0) DM->OutputSites[std::size_t(kind)] = combo->currentData().toInt();
    }
    if (!connected()) return;
    DM->OpenLookups(DefaultRegionCode);
    // SetRegion takes the id from the row on which Locate left the cursor, so the two calls must
    // stay in this order.
    if (!DM->geo_border_select.IsEmpty() && locateDefaultRegion(DM->geo_border_select))
        DM->SetRegion(DM->geo_border_select.FieldByName("id").AsInteger());
    // One unit combo stands for all of them, as they are filled together; a filled one is left
    // alone so that a later apply keeps the user's choices.
    if (mUi->cbUomElev->count() == 0) fillUnitCombos();
    // Called directly because fillUnitCombos blocks the signals, and because a combo whose index
    // did not change sends none.
    for (const UnitCombo& unit : kUnitCombos) _bsDefaultChange(unit.tag);
    _bsDefaultChange(kPoleTag);
    // DefaultUnits is indexed by the unit kind less one, here and in _bsDefaultChange.
    DM->DefaultUnits[ukDatum - 1] = DomainId("WGS", DM->DomainLists[dlDatum]);
    showRegion();
}

std::array<QLineEdit*, 3> TfrmSetup::levelEdits() const { return {mUi->edLevelG1, mUi->edLevelUp, mUi->edLevelG2}; }

// Records the text as accepted too. Setting the text from code does not send editingFinished, so
// without this a later refusal would bring back an older number.
void TfrmSetup::setNumber(QLineEdit& edit, int value) {
    edit.setText(QString::number(value));
    edit.setProperty(kAcceptedText, edit.text());
}

// Accepts the text and remembers it, or shows the error and puts the last accepted text back. With
// 100 accepted, typing "10x" gives the message and then 100 again.
bool TfrmSetup::acceptNumber(QLineEdit& edit) {
    if (integerOf(edit.text())) {
        edit.setProperty(kAcceptedText, edit.text());
        return true;
    }
    ui::messageBox(this, dbcore::kBadNumberMessage + trimmed(edit.text()), ProductTitle.Ru, ui::Icon::Error);
    edit.setText(edit.property(kAcceptedText).toString());
    return false;
}

bool TfrmSetup::acceptLevelEdits() {
    bool all = true;
    // acceptNumber stands before && on purpose: in the other order the first refusal would skip
    // the remaining edits and leave their bad text in place.
    for (QLineEdit* level : levelEdits()) all = acceptNumber(*level) && all;
    return all;
}

// Looks for the off entry by part of its text, in any letter case. Otherwise "15" gives 15
// seconds, while an empty text, 0 or 255 and above give the default of 4.
void TfrmSetup::applyPollInterval() {
    if (!FJournal) return;
    const QString chosen = mUi->cbRefresh->currentText();
    if (chosen.toUpper().contains(QString::fromUtf8("ОТКЛ"))) {
        FJournal->SetPollInterval(kPollingOff);
        return;
    }
    const auto seconds = integerOf(chosen);
    FJournal->SetPollInterval(std::uint8_t(seconds && *seconds > 0 && *seconds < kPollingOff ? *seconds : kDefaultPollSeconds));
}

// Partial matching lets a prefix find the region, so "UU" stops at a row whose code is "UUWV".
// Success leaves the data set on that row, where callers read its id and name.
bool TfrmSetup::locateDefaultRegion(db::TDataSet& regions) const {
    return regions.Locate("world_region", db::Variant(DefaultRegionCode), db::loPartialKey);
}

void TfrmSetup::fillUnitCombos() {
    for (std::size_t i = 0; i < std::size(kUnitCombos); ++i) {
        QComboBox* combo = mUi.get()->*kUnitCombos[i].combo;
        // Clearing and refilling move the current index; unblocked, each move would reach
        // _bsDefaultChange and overwrite the default unit in DM with a passing value.
        const QSignalBlocker quiet(combo);
        combo->clear();
        // The blank first entry carries code 0, meaning no default unit, and shifts the list:
        // stored index 1 is the first code of the domain.
        combo->addItem(" ", 0);
        for (const TDomainRec& code : DM->DomainLists[kUnitCombos[i].list]) combo->addItem(q(code.txt_name), code.id);
        // The index the settings hold, so that a connection after the settings were read keeps them.
        combo->setCurrentIndex(mLoadedUnitIndex[i] >= 0 && mLoadedUnitIndex[i] < combo->count() ? mLoadedUnitIndex[i] : 0);
    }
}

// Writes two files: the site choices go beside the map even when the host gave no settings file,
// and everything else goes to the host file.
void TfrmSetup::SaveSettingsFile(const std::string& iniPath) {
    if (mMap) {
        win::IniFile mapIni(MapSettingsFile(mMap));
        // Sites are stored by name because their numbers depend on the order in which they are
        // attached to the map. A combo with no choice writes an empty name, which LoadMapSites
        // reads as no site.
        for (int kind : kSiteKinds) mapIni.WriteString(kMapSection, kSiteKeys[kind], s(SiteCombo(kind)->currentText()));
    }
    if (iniPath.empty()) return;
    win::IniFile ini(iniPath);
    const std::string section = SettingsWriteSection(loggedInNickname());
    const auto accuracy = accuracyCombos();
    for (std::size_t i = 0; i < kCoordKindCount; ++i) ini.WriteInteger(section, key::accuracy[i], accuracy[i]->currentIndex());
    ini.WriteInteger(section, key::levelG1, integerOf(mUi->edLevelG1->text()).value_or(kDefaultLevelG1));
    ini.WriteInteger(section, key::levelUp, integerOf(mUi->edLevelUp->text()).value_or(kDefaultLevelUp));
    ini.WriteInteger(section, key::levelG2, integerOf(mUi->edLevelG2->text()).value_or(kDefaultLevelG2));
    ini.WriteString(section, key::defaultRegion, trimmed(q(DefaultRegionCode)));
    ini.WriteBool(section, key::viewCalc, mUi->cbViewCalc->isChecked());
    ini.WriteBool(section, key::newAsActive, mUi->cbIsNewSts->isChecked());
    ini.WriteBool(section, key::deleteObjects, mUi->cbDeleteShink->isChecked());
    ini.WriteBool(section, key::resetStatus, mUi->cbWorkStatus->isChecked());

    // Written where they are read from; the off choice is kept as its own text, so that it comes back.
    const QString refresh = mUi->cbRefresh->currentText();
    ini.WriteString(kCommonSettingsSection, key::timeRefresh,
                    refresh == kNoPolling ? std::string(kNoPolling)
                                          : std::to_string(integerOf(refresh).value_or(kDefaultPollSeconds)));
    ini.WriteInteger(kCommonSettingsSection, key::markerPos, mUi->cbMarkerPos->currentIndex());
    ini.WriteInteger(kCommonSettingsSection, key::markerSize, integerOf(mUi->edMarkerSize->text()).value_or(kDefaultMarkerKm));

    for (const UnitCombo& unit : kUnitCombos) ini.WriteInteger(section, unit.key, (mUi.get()->*unit.combo)->currentIndex());
    ini.WriteInteger(section, key::pole, mUi->cbPole->currentIndex());
    ini.WriteString(section, key::geoidFile, GeoidState.FileName);
    ini.WriteBool(section, key::useGeoid, mUi->cbUseGeoid->isChecked());
}

// Reloads the widgets from the file each time, so edits left in them by an earlier cancelled
// dialog are not shown again. Returns the dialog's result.
int TfrmSetup::ShowSettings(TTaskContext* task) {
    mUi->btnExtOps->setEnabled(connected());
    LoadSettings(task);
    if (DM) DM->SelectedRegions.clear();
    if (connected()) {
        // Puts the cursor on the default region, since showRegion below prints whichever row is
        // current.
        if (DM->geo_border_select.Active()) locateDefaultRegion(DM->geo_border_select);
        if (DM->GEO_BORDER.Active()) locateDefaultRegion(DM->GEO_BORDER);
    }
    showRegion();
    const int result = ui::showModal(*this);
    if (result == ui::mrYes) {
        ApplySettings();
        SaveSettings(task);
    }
    return result;
}

// Shows the name in the current row of geo_border_select and does not search, so callers place the
// cursor first. Without a connection or rows the edit is emptied.
void TfrmSetup::showRegion() {
    const bool rows = connected() && DM->geo_border_select.Active() && !DM->geo_border_select.IsEmpty();
    mUi->edRegion->setText(rows ? q(DM->geo_border_select.FieldByName("txt_name").AsTrimmed()) : QString());
}

// ---- Map sites -----------------------------------------------------------------------------------

std::string TfrmSetup::MapSettingsFile(HMAP map) const {
    if (!map) return {};
    std::array<char, kMaxMapFileName + 1> name{};
    if (mapGetSiteFileNameEx(map, mapGetSiteIdent(map, 0), name.data(), long(name.size())) <= 0) return {};
    const std::string file = trimmed(q(win::fromCp1251(name.data())));
    return file.empty() ? std::string() : file + ".ini";
}

// Takes over a new map, or null to drop the old one. The sites of the former map are forgotten
// first, since their numbers mean nothing in the new one; the combos must be filled before
// LoadMapSites, which looks the stored names up in them.
void TfrmSetup::SetMap(HMAP map) {
    mMap = map;
    if (DM) DM->OutputSites.fill(0);
    for (int kind : kSiteKinds) SiteCombo(kind)->clear();
    // With -1 the loop below does not run at all for a null map. Otherwise number 0 is the main
    // map and 1 to count are the sites attached to it, hence the <=.
    const long count = map ? mapGetSiteCount(map) : -1;
    for (long number = 0; number <= count; ++number) {
        HSITE site = mapGetSiteIdent(map, number);
        if (!site || !IsOwnClassifier(mapGetRscIdent(map, site))) continue;
        std::array<char, 256> name{};
        mapGetSiteName(map, site, name.data(), long(name.size()));
        const QString text = QString::fromStdString(win::fromCp1251(name.data())).trimmed();
        // Stores the site number plus one, which leaves 0 free for "no site" in OutputSites: the
        // main map is 1 and site 2 is 3. OutputSiteIdent and FillSiteCombo subtract the one again.
        for (int kind : kSiteKinds) SiteCombo(kind)->addItem(text, int(number + 1));
    }
    LoadMapSites(map);
}

void TfrmSetup::LoadMapSites(HMAP map) {
    const std::string file = MapSettingsFile(map);
    if (file.empty()) return;
    const win::IniFile ini(file);
    for (int kind : kSiteKinds) {
        QComboBox* combo = SiteCombo(kind);
        if (DM) DM->OutputSites[std::size_t(kind)] = 0;
        const QString name = q(ini.ReadString(kMapSection, kSiteKeys[kind], "")).trimmed();
        // An empty name is not looked up, so an unnamed site cannot be picked for a kind that has
        // nothing stored.
        const int index = name.isEmpty() ? -1 : combo->findText(name);
        combo->setCurrentIndex(index);
        if (index >= 0 && DM) DM->OutputSites[std::size_t(kind)] = combo->itemData(index).toInt();
    }
    if (!CurrentTask) return;
    const int chartKind = ini.ReadInteger(kMapSection, key::mapIndex, 0);
    const int chartClass = ini.ReadInteger(kMapSection, key::mapSpace, 0);
    // The stored values only fill a gap: a task that already has a chart kind or class keeps it.
    if (chartKind > 0 && CurrentTask->ChartKind == 0) CurrentTask->ChartKind = std::uint8_t(chartKind);
    if (chartClass > 0 && CurrentTask->ChartClass == 0) CurrentTask->ChartClass = std::uint8_t(chartClass);
}

// The map's handle for the site chosen for the kind, or null when the kind has no combo, DM is
// absent or nothing is chosen.
HSITE TfrmSetup::OutputSiteIdent(int kind) const {
    if (!SiteCombo(kind) || !DM) return nullptr;
    const std::int32_t stored = DM->OutputSites[std::size_t(kind)];
    return stored > 0 ? mapGetSiteIdent(mMap, stored - 1) : nullptr;
}

// Works in two directions. Mode 1 copies this form's list and choice into another form's combo;
// mode 0 takes the choice back from it into DM and this form. Both return the resulting site, and
// any other mode returns null and changes nothing.
HSITE TfrmSetup::FillSiteCombo(QComboBox& combo, int kind, int mode) {
    QComboBox* own = SiteCombo(kind);
    if (!own || !DM) return nullptr;
    if (mode == 1) {
        combo.clear();
        for (int i = 0; i < own->count(); ++i) combo.addItem(own->itemText(i), own->itemData(i));
        combo.setCurrentIndex(own->currentIndex());
        return OutputSiteIdent(kind);
    }
    if (mode != 0) return nullptr;
    if (combo.currentIndex() < 0) {
        DM->OutputSites[std::size_t(kind)] = 0;
        return nullptr;
    }
    const int stored = combo.currentData().toInt();
    DM->OutputSites[std::size_t(kind)] = stored;
    // Found by the stored number rather than by position, so the two lists need not have the same
    // order.
    own->setCurrentIndex(own->findData(stored));
    return mapGetSiteIdent(mMap, stored - 1);
}

// ---- Handlers ------------------------------------------------------------------------------------

void TfrmSetup::_MarkerPosChange() {
    const int position = mUi->cbMarkerPos->currentIndex();
    mUi->lblMarkerSize->setEnabled(position > 0);
    mUi->edMarkerSize->setEnabled(position > 0);
    LabelShiftQuadrant = std::uint8_t(std::max(0, position));
    LabelShiftDistance = LabelShiftDistanceFrom(s(mUi->edMarkerSize->text()));
}

// Passes one combo on to DM: the pole tag sets both hemisphere letters, and a unit tag sets the
// default unit of its kind. A combo with no choice, as before the lists are loaded, leaves the
// former value.
void TfrmSetup::_bsDefaultChange(int tag) {
    if (!DM) return;
    if (tag == kPoleTag) {
        const int index = mUi->cbPole->currentIndex();
        if (index < 0 || index >= int(std::size(kHemispheres))) return;
        DM->LatHemisphere = kHemispheres[index].first;
        DM->LongHemisphere = kHemispheres[index].second;
        DM->SetCoordPrecision(255);
        return;
    }
    for (const UnitCombo& unit : kUnitCombos) {
        if (unit.tag != tag) continue;
        const QComboBox* combo = mUi.get()->*unit.combo;
        if (combo->currentIndex() < 0) return;
        DM->DefaultUnits[std::size_t(tag - 1)] = combo->currentData().toInt();
        return;
    }
}

// Tag 0 opens a geoid matrix and any other tag a magnetic variation matrix. Cancelling, or naming
// something that is not a regular file, leaves the open matrix alone.
void TfrmSetup::btnSelGeoidGeoidClick(int tag) {
    const auto file = ui::seam().openFileName(
        this, {"Матричные данные", "Матричные данные (*.mtw);;Матрица качеств (*.mtq)", "", ""});
    if (!file || !std::filesystem::is_regular_file(*file)) return;
    if (tag == 0) {
        CloseGeoid();
        OpenGeoid(mMap, *file);
        GeoidState.Use = mUi->cbUseGeoid->isChecked() ? 1 : 0;
        mUi->edGeoid->setText(q(ShortMapPath(*file, kShortPathLength)));
        mUi->cbUseGeoid->setEnabled(GeoidState.Handle != nullptr);
        return;
    }
    OpenMagVarMatrix(*file);
    mUi->edMagVar->setText(q(ShortMapPath(*file, kShortPathLength)));
    // Automatic variation can be chosen only while a matrix is open; when opening fails, the box
    // is also unchecked, so DM does not stay switched to it.
    mUi->cbAutoMagVar->setEnabled(MagVarMatrix != nullptr);
    if (!MagVarMatrix) mUi->cbAutoMagVar->setChecked(false);
    if (DM) DM->AutoMagVar = mUi->cbAutoMagVar->isChecked();
}

// Changes the region in DM at once, without waiting for the save button; only the default code
// written to the settings file depends on the dialog being saved.
void TfrmSetup::_geolistEditButtons0Click() {
    if (!connected() || !frmSelReg) return;
    db::Variant id(DM->RegionId);
    if (frmSelReg->SelectRegion(DM->_geo_border_select, id, false) != ui::mrOk || id.isNull()) return;
    DM->SetRegion(std::int32_t(id.toInt64()));
    if (!DM->geo_border_select.IsEmpty() && DM->geo_border_select.Locate("id", id))
        DefaultRegionCode = DM->geo_border_select.FieldByName("world_region").AsTrimmed();
    showRegion();
}

void TfrmSetup::_ViewCalcClick(int tag) {
    if (!DM) return;
    if (tag == 1) DM->SetViewPlanned(mUi->cbViewCalc->isChecked());
    else if (tag == 2) DM->NewAsActive = mUi->cbIsNewSts->isChecked();
}

void TfrmSetup::OnHelpClick() {
    if (fCHM) fCHM->ShowTopic("idn_14");
}

void TfrmSetup::_ExtOpsClick() {
    if (!connected()) return;
    // Asks about DM->WorkDate, the same value runStatusCleanup binds to its queries, so the date
    // the user confirms is the one that is used.
    const std::string question = "Очистить объекты не валидные на " + db::formatDisplayDate(DM->WorkDate) + " ?";
    if (ui::messageBox(this, question, ProductTitle.Ru, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) return;
    runStatusCleanup();
}

// For each group, fetches the ids of the valid database rows and hands them to the map objects of
// its kinds, adding up what these report. Needs an open connection, which _ExtOpsClick checks.
void TfrmSetup::runStatusCleanup() {
    struct Group {
        const char* status;
        const char* sql;
        bool dated;
        std::vector<int> kinds;
    };
    // The order fixes the meaning of the counters: points, route segments, airspace and
    // aerodromes, as reportCleanup prints them. The airspace ids serve two kinds, 2 and 9, whose
    // counts add up in one slot.
    static const Group groups[] = {
        {"Очистка статуса точек ",
         "SELECT id FROM significant_point WHERE valid='Y' and :d1 between data_wef and data_til", true, {0}},
        {"Очистка статуса сегментов маршрутов",
         "SELECT id FROM rte_seg WHERE valid<>'N' AND route in (SELECT id FROM en_route_rte WHERE valid='Y' and :d1 "
         "between data_wef and data_til)",
         true, {1}},
        {"Очистка статуса элементов ВП ",
         "SELECT id FROM airspace WHERE valid='Y' and :d1 between data_wef and data_til", true, {2, 9}},
        {"Очистка статуса аэропортов", "SELECT id FROM ad_hp WHERE valid='Y'", false, {3}},
    };
    // Drops the time of day, so 45000.75 becomes 45000 and the queries compare whole dates.
    const db::TDateTime day = std::floor(DM->WorkDate);
    const bool deleteObjects = mUi->cbDeleteShink->isChecked();
    const bool resetStatus = mUi->cbWorkStatus->isChecked();
    TfrmOutput& output = outputObjectsAttached();
    std::array<int, 4> purged{}, reset{};
    for (std::size_t g = 0; g < std::size(groups); ++g) {
        if (TGevWindow* window = taskWindow()) window->ShowStatus(groups[g].status);
        const auto ids = validIds(groups[g].sql, groups[g].dated ? std::optional(day) : std::nullopt);
        for (int kind : groups[g].kinds) {
            TBaseObject& object = outputObjectOf(output, kind);
            // An object that is not ready, for example because its kind has no usable site, is
            // left out and adds nothing to the counts.
            if (!object.IsReady()) continue;
            purged[g] += object.PurgeMissing(ids, deleteObjects);
            if (resetStatus) reset[g] += object.AcceptChanges();
        }
        if (TGevWindow* window = taskWindow()) window->ClearStatus();
    }
    if (TGevWindow* window = taskWindow()) window->UpdateWindow();
    if (mMap) mapAdjustData(mMap);
    reportCleanup(purged, reset, deleteObjects);
}

// The output form's objects, each attached to the site of its kind with the task's main window, so
// that their progress reaches the status line; obstacle vectors get the length of the map's scale.
TfrmOutput& TfrmSetup::outputObjectsAttached() {
    // Created on first use and kept in the global, so later cleanups work with the same form.
    if (!frmOutput) frmOutput = new TfrmOutput;
    HWND window = taskWindow() ? taskWindow()->MainWindow() : nullptr;
    frmOutput->SetMap(mMap, window);
    // Kind 4, the obstacles, belongs to no cleanup group; it is attached here for the rescaling
    // below.
    for (int kind : {0, 1, 2, 9, 3, 4}) outputObjectOf(*frmOutput, kind).AttachMap(mMap, OutputSiteIdent(kind), window);
    if (frmOutput->ObstacleObject().IsReady()) frmOutput->ObstacleObject().RescaleObstacles();
    return *frmOutput;
}

// Any kind not listed yields the obstacle object, so a new kind needs its own case before it is
// passed in.
TBaseObject& TfrmSetup::outputObjectOf(TfrmOutput& output, int kind) {
    switch (kind) {
    case 0: return output.PointObject();
    case 1: return output.RouteObject();
    case 2: return output.AreaObject();
    case 9: return output.ZoneObject();
    case 3: return output.AerodromeObject();
    default: return output.ObstacleObject();
    }
}

void TfrmSetup::reportCleanup(const std::array<int, 4>& purged, const std::array<int, 4>& reset, bool deleted) {
    const auto counts = [](const std::array<int, 4>& n) {
        // In UTF-8 the fixed text takes 108 bytes and four ints at most 44, so 160 also holds the
        // closing zero.
        char text[160];
        std::snprintf(text, sizeof text, "%d - точек  %d - участков маршрутов\r\n%d - элементов ВП  %d - аэропортов\r\n", n[0],
                      n[1], n[2], n[3]);
        return std::string(text);
    };
    const int purgedTotal = purged[0] + purged[1] + purged[2] + purged[3];
    const int resetTotal = reset[0] + reset[1] + reset[2] + reset[3];
    std::string report;
    if (purgedTotal > 0)
        report += (deleted ? "Удалено " : "Отмечено ") + std::to_string(purgedTotal) + " объектов :\r\n" + counts(purged);
    if (resetTotal > 0) report += "Очищен статус у " + std::to_string(resetTotal) + " объектов :\r\n" + counts(reset);
    // When nothing was purged or reset, no message appears.
    if (!report.empty()) ui::messageBox(this, report, ProductTitle.Ru, ui::Icon::Information);
}

// Takes the three levels as a set: they must rise strictly, or all three defaults are used. "100",
// "50", "200" fails at 100 < 50, so even the sound 200 is dropped. A text that is not a number is
// replaced by its own default before the check.
TLevelLimits LevelLimitsFrom(const std::string& g1Text, const std::string& upText, const std::string& g2Text) {
    const auto number = [](const std::string& text, int def) { return integerOf(q(text)).value_or(def); };
    const int g1 = number(g1Text, kDefaultLevelG1), up = number(upText, kDefaultLevelUp), g2 = number(g2Text, kDefaultLevelG2);
    // Starts from the current limits, so anything else in the structure keeps its value.
    TLevelLimits limits = LevelLimits;
    const bool ordered = g1 < up && up < g2;
    limits.LevelG1 = ordered ? g1 : kDefaultLevelG1;
    limits.LevelUp = ordered ? up : kDefaultLevelUp;
    limits.LevelG2 = ordered ? g2 : kDefaultLevelG2;
    return limits;
}

// Turns kilometres into metres, accepting 1 to 100: "15" gives 15000, while "0", "150" and text
// that is not a number give the default 20000.
std::int32_t LabelShiftDistanceFrom(const std::string& kmText) {
    const auto km = integerOf(q(kmText));
    return (km && *km > 0 && *km <= kMaxMarkerKm ? *km : kDefaultMarkerKm) * 1000;
}
