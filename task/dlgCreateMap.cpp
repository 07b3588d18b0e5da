/*
 * Carries the operator's choices from the dialog through to finished chart files. CreateCharts
 * resets the state, fills the base map and classifier paths from the open document and the shell
 * folder, shows the dialog, then hands the list from chartsToMake to createCharts, which ends in
 * makeChart for each file. The steps share mRscPath, mBaseMapPath, mExtension, mKind and mClass,
 * so their order matters: folder, extension, names and scale are read from these fields late. Text
 * is kept as UTF-8 and converted to cp1251 or UTF-16 for the map library.
 */
#include "dlgCreateMap.h"

#include "ui_dlgCreateMap.h"

#include "Codec.h"
#include "IniFile.h"
#include "Library.h"
#include "Seam.h"
#include "dlgSetMapName.h"
#include "uChmView.h"
#include "uOwnClassifier.h"
#include "uQveTask.h"

#include <QButtonGroup>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

constexpr const char* kChartExtension = ".sitx";
constexpr const char* kProjectExtension = ".mpt";
constexpr const char* kOwnClassifierFile = "qor.rsc";
constexpr const char* kNewSheetFile = "Новая карта.sitx";
constexpr const char* kNewAreaName = "Новый район";
constexpr long kShortPathLength = 45;
constexpr std::size_t kPathBufferBytes = 1025;   // a file name of the library-exchange records
constexpr std::size_t kNameBufferBytes = 522;    // a chart name as UTF-16, 260 characters

using GevformSitCreateFn = int (*)(char* sheetFile, char* rscFile, char* areaName, const TTaskParams* params);

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The folder of a path with its trailing separator, "" for a bare name.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string& path) { return path.substr(folderOf(path).size()); }

// The extension with its dot, "" when the file name has none.
std::string extensionOf(const std::string& path) {
    // The search covers the file name alone, so a dot in a folder, as in "/v1.2/map", gives no
    // extension. A leading dot belongs to the name: ".sit" has no extension, while "a.b.sitx" has
    // ".sitx".
    const std::string name = fileNameOf(path);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

std::string withExtension(const std::string& path, const std::string& extension) {
    return path.substr(0, path.size() - extensionOf(path).size()) + extension;
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

std::string cp1251(const std::string& utf8) { return win::utf8ToCp1251(utf8); }

template <std::size_t Size>
std::string textOf(const std::array<char, Size>& buffer) {
    return trimmed(win::fromCp1251(buffer.data(), buffer.size()));
}

std::string siteFileName(HMAP map, HSITE site) {
    std::array<char, kPathBufferBytes> name{};
    mapGetSiteFileName(map, site, name.data(), static_cast<long>(name.size()));
    return textOf(name);
}

std::string rscFileName(HRSC classifier) {
    std::array<char, 256> name{};
    mapGetRscFileName(classifier, name.data(), static_cast<long>(name.size()));
    return textOf(name);
}

// UTF-16 into a zeroed buffer of `bytes` bytes: at most half of it in characters, terminator included.
std::u16string ToWide(const std::string& utf8, std::size_t bytes) {
    // For 1025 bytes this makes 512 units, of which at most 511 are copied; longer text is cut and
    // the last unit stays zero.
    std::u16string wide(bytes / 2, u'\0');
    const std::u16string text = win::utf8ToUtf16(utf8);
    text.copy(wide.data(), std::min(text.size(), wide.size() - 1));
    return wide;
}

template <std::size_t Size>
void ToNarrow(char (&field)[Size], const std::string& utf8) {
    win::copyToCp1251(field, Size, utf8);
}

// The field takes 512 bytes, so ToWide returns exactly 256 units. Copying them all, zeros
// included, terminates the field, which u16string::copy does not do by itself.
void ToWideField(char16_t (&field)[256], const std::string& utf8) {
    const std::u16string wide = ToWide(utf8, sizeof field);
    wide.copy(field, wide.size());
}

HMAP taskDocument() { return CurrentTask ? static_cast<HMAP>(CurrentTask->MapHandle()) : nullptr; }

// Closes a map this dialog opened, on every way out.
struct OpenedMap {
    OpenedMap() = default;
    explicit OpenedMap(HMAP opened) : map(opened) {}
    OpenedMap(const OpenedMap&) = delete;
    OpenedMap& operator=(const OpenedMap&) = delete;
    ~OpenedMap() {
        if (map) mapCloseMap(map);
    }
    HMAP map = nullptr;
};

// The scale of a chart made in WGS 84, by chart kind and class; nothing leaves the register's value.
std::optional<std::int32_t> wgs84Scale(int kind, int chartClass) {
    // Kind 1 gives 1000000 up to class 2, 500000 for class 3 and nothing above that. Kinds 8 to 11
    // have no case of their own and get 25000.
    switch (kind) {
    case 1: return chartClass <= 2 ? std::optional<std::int32_t>(1000000)
                   : chartClass == 3 ? std::optional<std::int32_t>(500000) : std::nullopt;
    case 2: case 3: case 4: return 500000;
    case 5: return 200000;
    case 6: return 100000;
    case 7: return 50000;
    default: return 25000;
    }
}

bool kindAsksName(int kind) { return kind > 1; }
bool kindAsksRunway(int kind) { return kind == 3 || kind == 4 || kind == 5 || kind == 6 || kind == 8 || kind == 11; }

void warn(QWidget* owner, const std::string& text) {
    ui::messageBox(owner, text, ProductTitle.Ru, ui::Icon::Warning);
}

// Why the map access library refused last, after a line break; nothing when it gave no reason.
std::string mapLibraryReason() {
    std::array<char, 512> text{};
    if (mapLastErrorText(text.data(), static_cast<long>(text.size())) <= 0 || !text[0]) return {};
    return "\r\n" + win::fromCp1251(text.data());
}

} // namespace

std::string ShortPath(const std::string& path) {
    std::array<char, 4 * kShortPathLength> shortPath{};
    if (mapPathToShort(cp1251(path).c_str(), shortPath.data(), kShortPathLength) <= 0) return trimmed(path);
    return textOf(shortPath);
}

std::string CleanChartName(const std::string& name) {
    std::string clean;
    // Separators go before the dots, because removing one can form a new pair: "./." becomes "..",
    // which the loop below then erases. That loop searches from the start after each erase, so
    // "...." vanishes and "..." leaves one dot. Trimming comes last to drop blanks the removals
    // laid bare.
    for (char c : name)
        if (c != '/' && c != '\\') clean += c;
    for (auto at = clean.find(".."); at != std::string::npos; at = clean.find("..")) clean.erase(at, 2);
    return trimmed(clean);
}

TfrmCreateMap::TfrmCreateMap(QWidget* parent) : QDialog(parent), mUi(std::make_unique<Ui::TfrmCreateMap>()) {
    mUi->setupUi(this);
    mKinds = new QButtonGroup(this);
    const std::array<QRadioButton*, 11> kinds = {mUi->_rbRoute, mUi->_rbReg,  mUi->_rbSID,  mUi->_rbStar,
                                                 mUi->_rbIAP,   mUi->_rbVis,  mUi->_rbADHp, mUi->_rbObst,
                                                 mUi->_rbRudd,  mUi->_rbApron, mUi->_rbSurf};
    // The array order fixes the button ids: position 0 becomes kind 1 and position 10 kind 11.
    // ChartName, wgs84Scale and the kindAsks tests rely on these numbers.
    for (std::size_t i = 0; i < kinds.size(); ++i) mKinds->addButton(kinds[i], static_cast<int>(i + 1));
    mMethods = new QButtonGroup(this);
    mMethods->addButton(mUi->_rbOnMap, kOnOpenMap);
    mMethods->addButton(mUi->_rbWgs84, kInWgs84);
    mMethods->addButton(mUi->_rbUser, kUserSheet);
    mUi->_rbOnMap->setChecked(true);

    // idClicked follows the operator's clicks, not setChecked, so CreateCharts calls setChartKind
    // and _createMethodClick itself to bring the dialog into its starting state.
    connect(mKinds, &QButtonGroup::idClicked, this, &TfrmCreateMap::_qveTypeClick);
    connect(mMethods, &QButtonGroup::idClicked, this, &TfrmCreateMap::_createMethodClick);
    connect(mUi->_SelRsc, &QPushButton::clicked, this, &TfrmCreateMap::_SelRscClick);
    connect(mUi->_SelPath, &QPushButton::clicked, this, &TfrmCreateMap::_SelPathClick);
    connect(mUi->_help, &QPushButton::clicked, this, &TfrmCreateMap::_helpClick);
    connect(mUi->_btnExecute, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
    connect(mUi->_btnExit, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
}

TfrmCreateMap::~TfrmCreateMap() = default;

std::string TfrmCreateMap::ChartName(int index) const {
    static const std::array<const char*, 4> kRouteNames = {"Маршрутная карта", "Зоны ограничения полетов",
                                                          "Система ОВД", "Аэродромы"};
    static const std::array<const char*, 4> kClassSuffixes = {"", " (выше 8100м)", " (ниже 8100м)", " (VFR)"};
    static const std::array<const char*, 9> kAerodromeNames = {
        "ВЫЛЕТ", "ПОДХОД", "ПОСАДКА", "Визуальная посадка", "Аэродром", "Препятсвий класса А",
        "Наземного аэродромное движение", "Перронов и стоянок", "Поверхности посадки"};
    if (mKind >= 3 && mKind <= 11) return kAerodromeNames[static_cast<std::size_t>(mKind - 3)];
    if (index < 0 || index > 3) return {};
    if (mKind == 2) return index == 0 ? "Район" : kRouteNames[static_cast<std::size_t>(index)];
    // A class outside 0 to 3, such as the -1 of a combo box without a selection, adds no suffix.
    // Kind 1, class 1, index 2 gives "Система ОВД (выше 8100м)".
    const std::string suffix = mClass >= 0 && mClass <= 3 ? kClassSuffixes[static_cast<std::size_t>(mClass)] : "";
    return kRouteNames[static_cast<std::size_t>(index)] + suffix;
}

void TfrmCreateMap::ShowRscName(HRSC classifier) {
    mRscPath = rscFileName(classifier);
    mUi->_rscFile->setText(QString::fromStdString(ShortPath(mRscPath)));
}

void TfrmCreateMap::showBaseMap() { mUi->_mapFileName->setText(QString::fromStdString(ShortPath(mBaseMapPath))); }

int TfrmCreateMap::method() const { return mMethods->checkedId() < 0 ? kOnOpenMap : mMethods->checkedId(); }

void TfrmCreateMap::updateExecuteButton() {
    // A user sheet needs no classifier beforehand, since makeMapSheet drops the path and takes it
    // from the new sheet. The other methods need a classifier file that exists.
    mUi->_btnExecute->setEnabled(method() == kUserSheet || fileExists(mRscPath));
}

void TfrmCreateMap::setChartKind(int kind) {
    mKind = kind;
    if (CurrentTask) CurrentTask->ChartKind = static_cast<std::uint8_t>(kind);
    mUi->_class->setEnabled(kind == 1);
}

void TfrmCreateMap::_qveTypeClick(int kind) { setChartKind(kind); }

void TfrmCreateMap::_createMethodClick() {
    mUi->_SelPath->setEnabled(method() == kInWgs84);
    updateExecuteButton();
}

void TfrmCreateMap::_SelRscClick() {
    const auto chosen = ui::seam().openFileName(
        this, {"Аэронавигационный классификатор", "Классификаторы карт (*.rsc)", folderOf(mRscPath), mRscPath});
    if (chosen && fileExists(*chosen)) {
        // The path is set before the check, so a classifier that fails it has to be cleared again
        // below; that also disables the execute button unless a user sheet is selected.
        // Cancelling, or naming a missing file, keeps the previous choice.
        mRscPath = *chosen;
        HRSC classifier = mapOpenRsc(cp1251(mRscPath).c_str());
        if (IsOwnClassifier(classifier)) {
            mUi->_rscFile->setText(QString::fromStdString(ShortPath(mRscPath)));
        } else {
            ui::messageBox(this, "Выбраный классификатор не является аэронавигационным.", ProductTitle.Ru,
                           ui::Icon::Error);
            mRscPath.clear();
            mUi->_rscFile->clear();
        }
        mapCloseRsc(classifier);
    }
    updateExecuteButton();
}

void TfrmCreateMap::_SelPathClick() {
    const auto chosen = ui::seam().saveFileName(
        this, {"Пользовательские карты", "Пользовательские карты(*.sit);;Пользовательские карты(*.sitx)",
               folderOf(mBaseMapPath), fileNameOf(mBaseMapPath)});
    if (!chosen || chosen->empty()) return;
    // A name the save dialog offers (".sit" or ".sitx", any case) stays; any other gets ".sit".
    const QString extension = QString::fromStdString(extensionOf(*chosen)).toLower();
    mBaseMapPath = extension == ".sit" || extension == ".sitx" ? *chosen : *chosen + ".sit";
    showBaseMap();
}

void TfrmCreateMap::_helpClick() {
    if (fCHM) fCHM->ShowTopic("idn_3");
}

void TfrmCreateMap::resetState(const TTaskParams* params) {
    mExtension = kChartExtension;
    mRscPath.clear();
    mBaseMapPath.clear();
    mDefaultRsc.clear();
    mUi->_mapFileName->clear();
    mUi->_rscFile->clear();
    mParams = params ? *params : TTaskParams{};
}

void TfrmCreateMap::takeDocumentMaps() {
    HMAP document = taskDocument();
    if (!document) return;
    HRSC classifier = mapGetRscIdent(document, document);
    if (IsOwnClassifier(classifier)) ShowRscName(classifier);
    mBaseMapPath = siteFileName(document, document);
    showBaseMap();
}

void TfrmCreateMap::findDefaultClassifier() {
    std::array<char, kPathBufferBytes> shell{};
    mapGetPathShell(shell.data(), static_cast<long>(shell.size()));
    std::string folder = textOf(shell);
    // Without a shell folder the classifier is looked for beside the base map, so takeDocumentMaps
    // has to run first. A shell folder "/opt/gis" gets its slash before the file name is added.
    if (folder.empty()) folder = folderOf(mBaseMapPath);
    else if (folder.back() != '/') folder += '/';
    const std::string candidate = folder + kOwnClassifierFile;
    if (!fileExists(candidate)) return;
    // Kept even when the document has already supplied a classifier, because makeMapSheet passes
    // this path to the sheet library. The document's classifier still wins for mRscPath.
    mDefaultRsc = candidate;
    if (!mRscPath.empty()) return;
    HRSC classifier = mapOpenRsc(cp1251(candidate).c_str());
    if (IsOwnClassifier(classifier)) ShowRscName(classifier);
    mapCloseRsc(classifier);
}

int TfrmCreateMap::CreateCharts(const TTaskParams* params) {
    resetState(params);
    takeDocumentMaps();
    findDefaultClassifier();
    // The route chart is the kind the dialog starts with, and the one shown selected.
    mUi->_rbRoute->setChecked(true);
    setChartKind(1);
    _createMethodClick();

    const int result = ui::showModal(*this);
    if (result != ui::mrOk) return result;
    // The class list has no handler here, so mClass must be read before names and scales are built
    // from it. mKind is already current, as the kind clicks update it.
    mClass = mUi->_class->currentIndex();
    if (CurrentTask) CurrentTask->ChartClass = static_cast<std::uint8_t>(mClass);

    if (method() == kOnOpenMap && !taskDocument()) {
        warn(this, "Нет открытой карты: карты по открытой карте не созданы.\r\nРабота возможна в режиме ввода данных!");
        return ui::mrOk;
    }
    if (method() == kUserSheet) {
        // The sheet is closed at the end of this block. What remains is the base map path,
        // classifier path and extension recorded by makeMapSheet; createProject opens the sheet
        // again by its path.
        OpenedMap sheet{makeMapSheet()};
        if (!sheet.map) {
            warn(this, "Операция отменена, карты не созданы.\r\nРабота возможна в режиме ввода данных!");
            return ui::mrOk;
        }
    }
    // After a user sheet this also stops the run when the sheet's classifier was not accepted,
    // because makeMapSheet cleared the path beforehand.
    if (mRscPath.empty()) {
        warn(this, "Карты не созданы\r\nРабота в режиме ввода данных!");
        return ui::mrOk;
    }
    createCharts(chartsToMake(askNamePattern()));
    return ui::mrOk;
}

// Makes a new map sheet through the map-sheet library and opens it; null when none was made.
HMAP TfrmCreateMap::makeMapSheet() {
    const std::string hostFolder = CurrentTask ? CurrentTask->HostFolder() : std::string();
    HMODULE library = win::LoadLibrary(hostFolder + "gevform.dll");
    auto create = library ? reinterpret_cast<GevformSitCreateFn>(win::GetProcAddress(library, "GevformSitCreate"))
                          : nullptr;
    // Cleared before the sheet is made, so that no earlier classifier survives a failure.
    // mBaseMapPath must stay until the sheet exists, because chartFolder takes the new sheet's
    // folder from it.
    mRscPath.clear();
    mUi->_mapFileName->clear();
    mUi->_rscFile->clear();
    std::array<char, kPathBufferBytes> sheetFile{}, rscFile{}, areaName{};
    win::copyToCp1251(sheetFile.data(), sheetFile.size(), chartFolder() + kNewSheetFile);
    win::copyToCp1251(rscFile.data(), rscFile.size(), mDefaultRsc);
    win::copyToCp1251(areaName.data(), areaName.size(), kNewAreaName);
    // sheetFile is a writable buffer that is read back below, so a path the library writes there
    // is the one used. The call must come before FreeLibrary, after which the function pointer is
    // no longer valid.
    const bool made = create && create(sheetFile.data(), rscFile.data(), areaName.data(), &mParams) != 0;
    if (library) win::FreeLibrary(library);
    if (!made) return nullptr;

    mBaseMapPath = textOf(sheetFile);
    HMAP sheet = mapOpenMap(cp1251(mBaseMapPath).c_str(), 0);
    HRSC classifier = mapGetRscIdent(sheet, sheet);
    if (IsOwnClassifier(classifier)) ShowRscName(classifier);
    showBaseMap();
    mExtension = extensionOf(mBaseMapPath);
    return sheet;
}

TfrmCreateMap::NamePattern TfrmCreateMap::askNamePattern() {
    if (!kindAsksName(mKind)) return {};
    TdlgSetMap names(this);
    const bool withRunway = kindAsksRunway(mKind);
    // Cancelling here does not stop the run: with an empty pattern the charts are made under their
    // plain kind names.
    if (names.Execute(withRunway) != ui::mrOk) return {};
    const std::string name = CleanChartName(names.MapName());
    if (!withRunway) return {name + " ", ""};
    // Name "ABC" and runway "07" give "ABC " and " 07", so a kind 5 chart is called "ABC ПОСАДКА
    // 07". Spaces left by blank fields are trimmed in chartsToMake.
    return {name + " ", " " + CleanChartName(names.RunwayName())};
}

TfrmCreateMap::Chart TfrmCreateMap::chartNamed(const std::string& name) const {
    return {name, chartFolder() + name + mExtension};
}

std::string TfrmCreateMap::chartFolder() const {
    const std::string folder = folderOf(mBaseMapPath);
    if (!folder.empty() || !CurrentTask) return folder;
    const std::string host = CurrentTask->HostFolder();
    return host.empty() || host.back() == '/' ? host : host + "/";
}

std::vector<TfrmCreateMap::Chart> TfrmCreateMap::chartsToMake(const NamePattern& pattern) const {
    std::vector<Chart> charts;
    const auto add = [&](int index) { charts.push_back(chartNamed(trimmed(pattern.prefix + ChartName(index) + pattern.suffix))); };
    // Kinds 1 and 2 make three charts, indexes 1 to 3; index 0 is left for the project name. The
    // aerodrome kinds make one chart, whose name does not depend on the index.
    if (mKind <= 2) {
        for (int index = 1; index <= 3; ++index) add(index);
    } else {
        add(0);
    }
    HMAP document = taskDocument();
    // For a kind with a single chart this entry makes two, so createCharts builds a project
    // instead of a lone chart. A base path "/a/b.sit" gives the name "b" and keeps its own path
    // and extension.
    if (method() == kInWgs84 && mBaseMapPath != siteFileName(document, document)) {
        // The base map chosen through "..." is made as a chart of its own, under its own file name.
        const std::string baseName = fileNameOf(mBaseMapPath);
        charts.push_back({baseName.substr(0, baseName.size() - extensionOf(baseName).size()), mBaseMapPath});
    }
    return charts;
}

void TfrmCreateMap::createCharts(const std::vector<Chart>& charts) {
    // Charts on the open map become its sites, with its projection, and need no project. With the
    // other methods one chart is made without a working map, and two or more go into a project.
    if (method() == kOnOpenMap) {
        for (const Chart& chart : charts) makeChart(taskDocument(), chart, true);
    } else if (charts.size() == 1) {
        makeChart(nullptr, charts.front(), false);
    } else if (charts.size() > 1) {
        createProject(charts);
    }
}

void TfrmCreateMap::createProject(const std::vector<Chart>& charts) {
    OpenedMap working;
    std::string projectPath;
    // The new sheet is opened again as the working map, so the charts take its projection and
    // become its sites; "/a/b.sit" gives the project "/a/b.mpt". In WGS 84 there is no working
    // map, and ChartName(0) names the project.
    if (method() == kUserSheet) {
        working.map = mapOpenMap(cp1251(mBaseMapPath).c_str(), 0);
        projectPath = chartFolder() + withExtension(fileNameOf(mBaseMapPath), kProjectExtension);
    } else {
        projectPath = chartFolder() + ChartName(0) + kProjectExtension;
    }
    win::IniFile project(projectPath);
    // Keys of an earlier project of that name would name charts that are not part of this one.
    project.EraseSection("MAP");
    project.EraseSection("SITELIST");
    project.WriteString("MAP", "PATH", fileNameOf(mBaseMapPath));
    project.WriteInteger("MAP", "VISIBLE", 1);
    // Entries are numbered from 0: three charts give COUNT 3 and PATH0 to PATH2. Bare file names
    // are enough, because the project file lies in the same folder as the charts.
    project.WriteInteger("SITELIST", "COUNT", static_cast<int>(charts.size()));
    for (std::size_t i = 0; i < charts.size(); ++i) {
        makeChart(working.map, charts[i], working.map != nullptr);
        project.WriteString("SITELIST", "PATH" + std::to_string(i), fileNameOf(charts[i].fileName));
        project.WriteInteger("SITELIST", "EDIT" + std::to_string(i), 1);
    }
    // The message carries a raw pointer into this string, which is valid until the function
    // returns; a receiver that needs the path longer has to copy it.
    const std::string ansiPath = cp1251(projectPath);
    if (CurrentTask)
        CurrentTask->SendToMainWindow(WM_HOSTOPENPROJECT, reinterpret_cast<WPARAM>(ansiPath.c_str()), 0);
}

// Depends on state that CreateCharts sets up: mBaseMapPath for the folder, mExtension for the file
// name and mRscPath for the classifier.
void TfrmCreateMap::CreateMap(HMAP workingMap, const std::string& name, bool withProjection) {
    makeChart(workingMap, chartNamed(name), withProjection);
}

bool TfrmCreateMap::mayWrite(const std::string& fileName) {
    if (!std::filesystem::exists(std::filesystem::path(fileName))) return true;
    return ui::messageBox(this, "Файл карты \"" + fileName + "\" уже существует.\r\nЗаменить его ?", ProductTitle.Ru,
                          ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
}

std::int32_t TfrmCreateMap::scaleOf(HMAP workingMap, std::int32_t registered) const {
    if (method() == kInWgs84) return wgs84Scale(mKind, mClass).value_or(registered);
    // Without a working map the library knows no scale; the register's own value stands.
    const long scale = mapGetMapScale(workingMap);
    return scale > 0 ? static_cast<std::int32_t>(scale) : registered;
}

bool TfrmCreateMap::makeChart(HMAP workingMap, const Chart& chart, bool withProjection) {
    if (!mayWrite(chart.fileName)) return false;

    MAPREGISTEREX reg{};
    DATUMPARAM datum{};
    ELLIPSOIDPARAM ellipsoid{};
    // With a projection, the register, datum and ellipsoid come from the working map. Without one,
    // the register comes from the map type, while datum and ellipsoid stay zero and are not
    // applied after creation. Name, scale and sheet count have to be set after this step, or it
    // could overwrite them.
    if (withProjection) mapGetDocProjection(workingMap, &reg, &datum, &ellipsoid);
    else mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
    ToNarrow(reg.Name, chart.name);
    reg.Scale = scaleOf(workingMap, reg.Scale);
    reg.SheetCount = 1;

    CREATEMAP create{};
    create.Length = sizeof(CREATEMAP);
    ToNarrow(create.MapName, chart.name);
    ToNarrow(create.SheetName, chart.name);
    ToNarrow(create.FileName, chart.name);
    SHEETNAMES sheets{};
    for (auto& field : sheets.Names) ToWideField(field, chart.name);

    const std::u16string mapFile = ToWide(chart.fileName, kPathBufferBytes);
    const std::u16string rscFile = ToWide(mRscPath, kPathBufferBytes);
    const std::u16string chartName = ToWide(chart.name, kNameBufferBytes);
    HMAP made = mapCreateMapPro(mapFile.c_str(), rscFile.c_str(), &reg, &create, &sheets, chartName.c_str(), 0, 0);
    if (!made) {
        warn(this, "Карта \"" + chart.name + "\" не создана:\r\n" + chart.fileName + mapLibraryReason());
        return false;
    }
    if (withProjection) mapSetDocProjection(made, &reg, &datum, &ellipsoid);
    // The new map is closed first, because the step below opens the finished file by path as a
    // site of the working map.
    mapCloseData(made);
    // Without a working map the chart is finished here and the answer is true. If opening the site
    // fails, the answer is false although the chart file has been made.
    if (workingMap && !mapOpenSiteForMap(workingMap, cp1251(chart.fileName).c_str(), 0)) {
        warn(this, "Карта \"" + chart.name + "\" создана, но не открыта на рабочей карте:\r\n" + chart.fileName +
                       mapLibraryReason());
        return false;
    }
    return true;
}
