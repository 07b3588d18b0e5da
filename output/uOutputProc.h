#pragma once
// The modal form that outputs what belongs to one aerodrome onto the chosen site: the SID, STAR or
// approach procedures of its runway directions with their holdings (page 0), the infrastructure
// sketch (page 1) and the lighting (page 2), and writes procedures, ILS, MLS and MSA as ARINC 424
// records. The operator ticks rows of the page's grid; the
// selection names them until the aerodrome row changes or a run ends.

#include "InputStateDialog.h"
#include "gevcore.h"
#include "uArincListWriter.h"
#include "uOutputAipPages.h"
#include "uQveOutput.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QMenu;
class QPainter;
class QRect;
class QAction;
class QListWidget;
class TQveDbReader;
class TfrmOutput;
namespace Ui { class TfrmOutputAdRoute; }
namespace db { class TDataSet; class TDataSource; class TPSQLQuery; class TPSQLTable; }
namespace dbctrls { class TDBGridEh; struct TColumnEh; }
namespace ui { class ImageList; }

// Kinds of a selection entry.
inline constexpr std::uint8_t skProcedure = 0, skHolding = 1, skHoldingLegs = 2;

struct TSelectEntry {
    std::int32_t rwyDirection = 0;   // the runway direction current when the row was ticked; 0 unknown
    std::int32_t objectId = 0;
    std::uint8_t kind = skProcedure;
    friend bool operator==(const TSelectEntry&, const TSelectEntry&) = default;
};
using TSelectArray = std::vector<TSelectEntry>;

// The first entry with the object id, -1 when none.
int SelectionIndex(const TSelectArray& selection, int objectId);

// The runway direction of each distinct id other than 0 among the entries, read once, in order.
using TSelectedRunways = std::vector<std::pair<int, TRwyDirectionRec>>;
TSelectedRunways ReadSelectedRunways(const TSelectArray& selection,
                                     const std::function<void(int id, TRwyDirectionRec& direction)>& read);

// Settings keys of section "QVE" that the form reads at creation and writes at destruction.
inline constexpr const char* kSettingsSection = "QVE";
inline constexpr const char* kAuthorRuKey = "DefaultAuthor.R";
inline constexpr const char* kAuthorEnKey = "DefaultAuthor.E";
inline constexpr const char* kTemplatePathKey = "AipTemplatePath";
inline constexpr const char* kResultPathKey = "AipResultPath";
inline constexpr const char* kDefaultAuthorRu = "ФГУП \"Аэронавигационная информация\"";
inline constexpr const char* kDefaultAuthorEn = "FSUE \"Aeronautical Information\"";

// Draws the meteorological minima table sheet with its corner at the plane point on the sketch's
// site. The AIP production sets it at start-up; while it is unset "Метеоминимумы" draws nothing.
using TMinimaTableDrawer =
    std::function<void(TAirportStructObject& sketch, const TAdHpMeteominimum& minima, const DOUBLEPOINT& corner)>;
extern TMinimaTableDrawer DrawMeteoMinimaTable;

class TfrmOutputAdRoute : public TInputStateDialog {
    Q_OBJECT
public:
    explicit TfrmOutputAdRoute(QWidget* parent = nullptr);   // FormCreate
    ~TfrmOutputAdRoute() override;                            // FormDestroy

    // Mode 1 SID, 2 STAR, 3 approach on page 0; the modal result, 0 without a connection.
    int ShowProcedures(int mode);
    // 0 infrastructure (page 1), 1 lighting (page 2); the modal result, 0 without a connection.
    int ShowAerodromeObjects(int kind);
    // Mode 0 the AIP sheets (page 3) with the state-border cache of the GEN and ENR pages, mode 1
    // the chart frames (page 4); the modal result, 0 without a connection or without the AIP
    // production.
    int ShowAipPages(int mode, TDbPolitical* borders);
    // Marks the page items whose caption a line of the list names with the line's tick (all reset
    // first with `clear`); the number of ticked lines matched.
    int MarkTemplates(const QListWidget& list, bool clear);
    // Makes the marked pages of one volume (kVolumeGen, kVolumeEnr, kVolumeAd).
    void MakeAipPages(int volume);
    // The chart frames of the ticked chart templates around the anchor (WGS 84 radians).
    void MakeChartFrames(const T3dPoint& anchor);
    // The template lists of the page shown (AIP sheets or chart frames) from the folder.
    void LoadTemplateLists(const std::string& folder);
    const TSelectPageAIP& PageList() const { return mPages; }
    void SetMap(HMAP map);
    void WMInputState(WPARAM code, LPARAM state) override;

    // The site list's index of the site the settings keep for the mode's kind; -1 when absent.
    int DefaultMapIndex() const;
    void OpenAerodromeList(int siteIndex, bool open);
    void UpdateSelectMenu();
    void UpdateOutputButton();
    // Ticks or unticks the current row of the dataset.
    void ToggleSelection(db::TDataSet& rows, TSelectArray& selection, std::uint8_t kind);

    // Page 0: the selected procedures and holdings.
    void DrawProcedures();
    // Page 1: the infrastructure sketch of the current aerodrome, page 2 its lighting.
    void DrawInfrastructure();
    void DrawLighting();

    TSelectArray& Selection() { return mSelection; }
    std::uint8_t Mode() const { return mMode; }
    int Page() const;
    TAdRouteObject& RouteObject() { return *mRoute; }
    TQveDbReader& Reader() { return *mReader; }

public slots:
    void _mapListChange();
    void _FilterChange();
    void Button3Click();
    void _grROUTECellClick(dbctrls::TDBGridEh& grid, int column);
    void OnSelectRouteClick(int tag);
    void _OutputClick();
    void _u_procDblClick();
    void _addobstClick();
    void _AddStructObjectClick(QObject* sender);
    // ARINC 424 export of the page's records, and the enabling of its button.
    void _expArincClick();
    void OnArincDataClick();
    // From `_boxdate` the chart generator's date, from any other sender the AIP generators'.
    void _PublDateChange(QObject* sender = nullptr);
    void _PageAIPChange();
    void OnSelectDirectory(int tag);
    void _AdListClickCheck();
    void _SitxListClick();

private:
    void defineGrids();
    void connectControls();
    void bindSources();
    void readSettings();
    void writeSettings() const;
    void showFolders();
    void prepareShow(bool procedures, bool arincChecks);
    bool refuseWithoutConnection();
    // Lends the settings' site list for the kind, shows the form and takes the site back.
    int runWithSites(int kind);
    db::TPSQLTable* procedureTable() const;
    db::TDataSet* gridDataSet(const dbctrls::TDBGridEh& grid) const;
    void drawCheckCell(const dbctrls::TDBGridEh& grid, QPainter& painter, const QRect& cell,
                       const dbctrls::TColumnEh& column);
    void selectAllRows();
    bool siteChosen() const;
    bool anySketchOption() const;
    std::string aerodromeName() const;
    void captionForAerodrome();
    void drawOneProcedure(const TSelectEntry& entry, const TRwyDirectionRec* runway);
    TIntArray selectedIds() const;
    void drawObstacles(const TAirportInfraStruct& infra);
    void drawMinimaTable();
    void drawNavaids();
    void redrawMap() const;
    TfrmOutput& generalOutputForm() const;
    void appendLandingAids(TArincListWriter& writer, int adhpId, TArincLines& lines) const;
    void appendEveryAerodrome(TArincListWriter& writer, TArincLines& lines);
    void connectAipControls();
    bool prepareAipPages();
    void takeRegion();
    bool aipOutputEnabled();
    void makeAipVolumes();
    std::string aerodromeCode() const;
    void connectChartControls();
    void defineChartGrids();
    void bindChartSources();
    void openChartTables(bool open);
    void loadChartTemplates(const std::string& folder);
    bool chartOutputEnabled();
    void showParameterPage(int page);
    TAipChartRun chartRun(const T3dPoint& anchor);
    T3dPoint chartAnchor(const T3dPoint& anchor) const;
    HSITE chartTargetSite() const;
    std::string documentFolder() const;
    void positionChosenProcedure(std::uint8_t chartType);
    void reportChartFrames(int made, int failed, bool onTarget);
    static bool folderExists(const std::string& path);

    std::unique_ptr<Ui::TfrmOutputAdRoute> mUi;
    std::unique_ptr<TQveDbReader> mReader;
    std::unique_ptr<TAdRouteObject> mRoute;
    std::unique_ptr<TTerminalPointObject> mFixes;
    std::unique_ptr<TAirportStructObject> mSketch;
    std::unique_ptr<db::TPSQLQuery> mQuery;
    std::unique_ptr<ui::ImageList> mAdhpImages;
    std::vector<std::string> mMessages;
    QMenu* _SELMENU = nullptr;
    QAction* mSelectActions[3] = {};

    TAdHpRec mAerodrome;
    std::uint8_t mMode = 0;   // 0 aerodrome objects, 1 SID, 2 STAR, 3 approach
    db::TDataSet* mSelectionSet = nullptr;
    TSelectArray mSelection;
    HMAP mMap = nullptr;
    std::string mClassifierFile;
    std::string mTemplatePath, mResultPath;
    bool mBound = false;
    std::unique_ptr<TAipPagesPort> mAipPages;
    std::unique_ptr<TAipChartsPort> mAipCharts;
    // The procedures of the current runway direction on the chart parameter pages.
    std::unique_ptr<db::TPSQLQuery> sid, star, iap;
    std::unique_ptr<db::TDataSource> mSidSource, mStarSource, mIapSource;
    TSelectPageAIP mPages;
    TDbPolitical* mBorders = nullptr;
    std::vector<TAipRefusal> mRefused;
};
