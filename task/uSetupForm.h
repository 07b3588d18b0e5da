#pragma once
// TfrmSetup: the task settings. It reads them from the host settings file (the common section "QVE"
// or the logged-in user's own one) and from the settings file beside the document's main map, applies
// them to the data module, the journal and the output values, and keeps the map site chosen for each
// kind of output, which the output forms borrow.

#include "gevcore.h"
#include "uSharedForms.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ui { class TfrmSetup; }
namespace win { class IniFile; }
namespace db { class TDataSet; }
class QComboBox;
class QLineEdit;
class TTaskContext;
struct TLevelLimits;

// The level limits from the texts of the three edits: numbers that are not numbers take their
// defaults, and limits out of order (G1 < Up < G2 fails) all three defaults; the two values no level
// band reads are kept from LevelLimits.
TLevelLimits LevelLimitsFrom(const std::string& g1Text, const std::string& upText, const std::string& g2Text);
// The label distance in metres from the kilometre text: 20 km unless a whole number of 1 to 100 km.
std::int32_t LabelShiftDistanceFrom(const std::string& kmText);

// The section settings are read from: the user's own ("QVE-" + nickname) when it exists, else "QVE".
std::string SettingsReadSection(const win::IniFile& ini, const std::string& nickname);
// The section settings are written to: the user's own whenever a user is logged in, so that it comes
// into being on the first save.
std::string SettingsWriteSection(const std::string& nickname);

class TBaseObject;
class TfrmOutput;

class TfrmSetup : public QDialog {
    Q_OBJECT
public:
    // The output kinds with a site, in the order of the kinds; kind 8 is not used.
    static constexpr std::array<int, 9> kSiteKinds = {0, 1, 2, 3, 4, 5, 6, 7, 9};

    explicit TfrmSetup(QWidget* parent = nullptr);
    ~TfrmSetup() override;

    void ReloadSettings(TTaskContext* task);
    void LoadSettings(TTaskContext* task);
    void ApplySettings();
    void SaveSettings(TTaskContext* task);
    int ShowSettings(TTaskContext* task);

    // The same on a host settings file named directly.
    void LoadSettingsFile(const std::string& iniPath);
    void SaveSettingsFile(const std::string& iniPath);

    void SetMap(HMAP map);
    void LoadMapSites(HMAP map);
    HMAP Map() const { return mMap; }
    // The per-map settings file: the main map's file name with ".ini"; empty without a map.
    std::string MapSettingsFile(HMAP map) const;

    HSITE OutputSiteIdent(int kind) const;
    HSITE FillSiteCombo(QComboBox& combo, int kind, int mode);
    // The settings combo of a kind; nullptr for kind 8 and kinds above 9.
    QComboBox* SiteCombo(int kind) const;

public slots:
    void _MarkerPosChange();
    void _bsDefaultChange(int tag);
    void btnSelGeoidGeoidClick(int tag);
    void _geolistEditButtons0Click();
    void _ViewCalcClick(int tag);
    void _ExtOpsClick();
    TfrmOutput& outputObjectsAttached();
    static TBaseObject& outputObjectOf(TfrmOutput& output, int kind);
    void OnHelpClick();

private:
    void fillFixedLists();
    void connectHandlers();
    void fillUnitCombos();
    std::array<QLineEdit*, 3> levelEdits() const;
    // A number shown in the edit and kept as its accepted text.
    void setNumber(QLineEdit& edit, int value);
    // A text that is not a whole number is refused with a message and gives way to the last
    // accepted one; false then.
    bool acceptNumber(QLineEdit& edit);
    bool acceptLevelEdits();
    void showRegion();
    // By the coordinate kinds of TDM::CoordAccuracy.
    std::array<QComboBox*, 5> accuracyCombos() const;
    void setComboIndex(QComboBox& combo, int index) const;
    void applyPollInterval();
    bool locateDefaultRegion(db::TDataSet& regions) const;
    void runStatusCleanup();
    void reportCleanup(const std::array<int, 4>& purged, const std::array<int, 4>& reset, bool deleted);

    std::unique_ptr<Ui::TfrmSetup> mUi;
    HMAP mMap = nullptr;
    std::array<int, 5> mLoadedUnitIndex{};   // the unit indices last read, for combos filled later
};
