#pragma once
// The modeless form that draws the data module's lists onto the chart: six pages (significant
// points, ATS routes, ATS areas, restricted zones, aerodromes, obstacles), each with its filtered
// list, its filter controls and the site chosen for its kind; "Нанести" draws every listed row.

#include "ImageList.h"
#include "Windows.h"
#include "gevcore.h"
#include "uArincListWriter.h"
#include "uQveOutput.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TDbPolitical;
class TQveDbReader;
namespace db { class TDataSet; class TPSQLQuery; }
class QPainter;
class QRect;
namespace dbctrls { class TDBGridEh; class TDBLookupComboboxEh; struct TColumnEh; }

// A window of its own as well: while a page is shown the data module's notices and boxes go to it.
class TfrmOutput : public QDialog, public win::Window {
    Q_OBJECT
public:
    explicit TfrmOutput(QWidget* parent = nullptr);
    ~TfrmOutput() override;

    LRESULT windowProc(UINT, WPARAM, LPARAM) override { return 0; }
    QWidget* widget() const override { return const_cast<TfrmOutput*>(this); }
    std::string className() const override { return metaObject()->className(); }

    void SetMap(HMAP map, HWND window);
    void ShowPage(int page);
    // The state-border cache of the form's airspace output, which the AIP pages share.
    TDbPolitical* Borders() const { return mBorders.get(); }
    HSITE ApplySiteChoice(int flag);
    void FilterChange(QObject* sender);
    int ActivePage() const;
    // The form's reader, which the entry form's segment metric also reads through.
    TQveDbReader& Reader() { return *mReader; }

    // The status clean-up of the settings: every output object attached to its kind's site with
    // `window` for progress, obstacles rescaled, then the four groups purged and accepted.
    TPointObject& PointObject() { return *mPoints; }
    TRouteObject& RouteObject() { return *mRoutes; }
    TSpaceObject& AreaObject() { return *mAreas; }
    TSpaceObject& ZoneObject() { return *mZones; }
    TADHPObject& AerodromeObject() { return *mAerodromes; }
    TObstacleObject& ObstacleObject() { return *mObstacles; }
    HMAP Map() const { return mMap; }

    // The ARINC 424 export, which the aerodrome output form shares: the writer (none without a
    // task that makes one), the save dialog `SD1` (the chosen name, none when cancelled or empty)
    // and the saving of the records as a file, which shows an error box and writes nothing when it
    // fails (false).
    TArincListWriter* ArincWriter() const { return mArinc.get(); }
    std::optional<std::string> SD1Execute();
    bool SaveArincFile(const TArincLines& lines, const std::string& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    QWidget* buildPointsPage();
    QWidget* buildRoutesPage();
    struct TextFilter {
        QLineEdit* text = nullptr;
        QRadioButton *byName = nullptr, *byCode = nullptr;
    };
    struct SpacePage : TextFilter {
        QWidget* page = nullptr;
        QFormLayout* form = nullptr;
        QComboBox *level = nullptr, *type = nullptr;
    };
    struct SpacePageNames {
        const char *text, *byName, *byCode, *level, *type, *typeLabel, *date, *region, *grid;
    };
    SpacePage buildSpacePage(int index, const SpacePageNames& names, const QStringList& types);
    QHBoxLayout* textFilterRow(QWidget* parent, const char* editName, const char* nameRadio, const char* nameText,
                               const char* codeRadio, const char* codeText, TextFilter& parts);
    QWidget* buildAreasPage();
    QWidget* buildZonesPage();
    QWidget* buildAerodromesPage();
    QWidget* buildObstaclesPage();
    void buildCommonControls();
    dbctrls::TDBLookupComboboxEh* regionBox(QWidget* parent, const char* name);
    QDateEdit* datePicker(QWidget* parent, const char* name);
    void applyOnChange(QComboBox* combo);
    void applyOnChange(QLineEdit* edit);
    void applyOnChange(QCheckBox* box);
    void applyOnChange(QRadioButton* radio);

    db::TPSQLQuery* PageList(int page) const;
    TBaseObject* PageObject(int page) const;
    dbctrls::TDBLookupComboboxEh* PageRegionBox(int page) const;
    QDateEdit* PageDatePicker(int page) const;
    void setPageFilterFields(int page);
    void setPageRegions(int page, bool refill);
    void rebuildRouteQuery();
    void openRouteSegments();
    void OutFilterChange();
    void SetupGridFooter(dbctrls::TDBGridEh& grid);
    void FindAndMoveObject();
    void vADHPDrawColumnCell(QPainter& painter, const QRect& cell, const dbctrls::TColumnEh& column);
    void OutAltNameClick();
    void BitBtn3Click();

    // ARINC 424 export of the active page's list.
    void _ExtOpsClick();
    void ExportListToArinc(TArincLines& lines);
    void exportListRows(TArincLines& lines, const std::string& status);

    // Output runs.
    void _ExecuteClick();
    void _DrawCurrentClick();
    std::string missingSiteText() const;
    void runPage(const std::string& title);
    void PumpMessages();
    void setRunning(bool on);
    void takeObjectSettings(TBaseObject& object, bool withTranslit) const;
    template <typename RowFn>
    int forEachListRow(const std::string& title, const char* nameField, bool pumpFirst, RowFn&& row);
    std::string summary(const char* kind, int rows) const;
    void DrawPoints(const std::string& title);
    std::uint8_t DrawOnePoint(int id);
    void DrawRoutes(const std::string& title);
    void DrawOneSegment(int routeId, int segmentId);
    bool SegmentInLimits(const TEnrouteSegment& segment) const;
    bool PickLimitObject();
    void ReleaseLimitObject();
    bool InsideLimitObject(const T3dPoint& point) const;
    bool BorderInLimits(TSpaceObject& object, int borderKey);
    void DrawAirspaces(TSpaceObject& object, const std::string& title);
    void ZoneFullName(TAirspaceRec& space) const;
    void DrawAerodromes(const std::string& title);
    void DrawObstacles(const std::string& title);
    std::uint8_t DrawOneObstacle(int id);
    void setAerodromeLabelStyle();

    HMAP mMap = nullptr;
    std::string mResultText;
    db::TPSQLQuery* mList = nullptr;
    std::uint8_t mRunning = 0;
    std::uint8_t mLimitMode = 0;          // 1: mLimitObject bounds this run
    HOBJ mLimitObject = nullptr;
    HOBJ mLimitLine = nullptr;            // a segment laid out against the limiting object
    TOutputCounts mCounts{};

    std::unique_ptr<TQveDbReader> mReader;
    std::unique_ptr<TDbPolitical> mBorders;
    std::unique_ptr<TPointObject> mPoints;
    std::unique_ptr<TRouteObject> mRoutes;
    std::unique_ptr<TSpaceObject> mAreas, mZones;
    std::unique_ptr<TADHPObject> mAerodromes;
    std::unique_ptr<TObstacleObject> mObstacles;
    std::unique_ptr<db::TPSQLQuery> FQuery;
    std::unique_ptr<TArincListWriter> mArinc;
    ui::ImageList AdhpImgList{16, 16};   // civil, military, joint, special military, experimental use

    QTabWidget* _PC = nullptr;
    QWidget* _mappanel = nullptr;
    QComboBox* _MapList = nullptr;
    QCheckBox *_OutAltName = nullptr, *_IsTranslit = nullptr, *_IsAddCalc = nullptr;
    QComboBox* _tlBox = nullptr;
    QPushButton *_Execute = nullptr, *_DrawCurrent = nullptr, *_ExtOps = nullptr, *BitBtn3 = nullptr, *_exit = nullptr;
    QCheckBox *_isframe = nullptr, *_IsAdHead = nullptr;
    std::array<dbctrls::TDBGridEh*, 6> mGrids{};
    std::array<dbctrls::TDBLookupComboboxEh*, 6> mRegionBoxes{};
    std::array<QDateEdit*, 6> mDatePickers{};
    dbctrls::TDBGridEh* vRteSeg = nullptr;
    dbctrls::TDBGridEh* DBGridEh3 = nullptr;
    // Page 0
    QComboBox* _pttype = nullptr;
    QLineEdit* _ptFilter = nullptr;
    QRadioButton *_IsFilterPnt = nullptr, *_IsCurrentPnt = nullptr, *_InRoute = nullptr, *_NotInRoute = nullptr,
                 *_allpnt = nullptr;
    // Page 1
    QLineEdit* _rteFilter = nullptr;
    QComboBox *_rteType = nullptr, *_rtetypesel = nullptr, *_avbl_flt = nullptr;
    QCheckBox *_CutRteReg = nullptr, *_oneroute = nullptr, *_onerte = nullptr, *_appoint = nullptr;
    QRadioButton *_IsSpace = nullptr, *_IsAvbl = nullptr;
    // Page 2
    QLineEdit* _fltNameACC = nullptr;
    QRadioButton *_IsAccName = nullptr, *_IsAccCode = nullptr;
    QComboBox *_fltSpaceACC = nullptr, *_fltTypeACC = nullptr, *IsClass = nullptr;
    // Page 3
    QLineEdit* _fltNameDang = nullptr;
    QRadioButton *_IsDngName = nullptr, *RadioButton4 = nullptr;
    QComboBox *_fltSpaceDang = nullptr, *_fltTypeDang = nullptr;
    QCheckBox* IsDangerFullName = nullptr;
    // Page 4
    QLineEdit* _adhpdata = nullptr;
    QRadioButton *_IsAdhpName = nullptr, *RadioButton3 = nullptr, *_IsICAO = nullptr, *_IsIATA = nullptr,
                 *_IsCodeId = nullptr;
    QComboBox *_adhptype = nullptr, *_adhpmode = nullptr, *_adhpsts = nullptr, *_rwylen = nullptr;
    // Page 5
    QLineEdit *_obstname = nullptr, *_obstcode = nullptr;
    QCheckBox *_obstIsGrp = nullptr, *_obstIsLight = nullptr, *_IsCalcHo = nullptr;
};
