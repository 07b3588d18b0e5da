#pragma once
// The modal AIXM 5.1 export form: ten pages of data (points, routes, airspaces, aerodromes,
// obstacles, departure, arrival and approach procedures, aerodrome infrastructure, lights), each
// with its list and filters; "Экспорт" hands the page's parameter string, the connection settings
// and the file name to the AIXM library, which writes the file and reports progress by 0x590.

#include "Windows.h"
#include "gevxchg.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <vector>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TAdRouteObject;
struct AixmLibraryFunctions;
class TQveDbReader;
namespace db { class TDataSource; class TPSQLQuery; }
namespace dbctrls { class TDBGridEh; class TDBLookupComboboxEh; }

class TfrmAixmExport : public QDialog, public win::Window {
    Q_OBJECT
public:
    // FormCreate: the reader, the path constructor and the AIXM library ("gevxchg.dll" from the
    // host folder, the current task's when none is given).
    explicit TfrmAixmExport(const std::string& hostFolder = {}, QWidget* parent = nullptr);
    ~TfrmAixmExport() override;   // FormDestroy

    int ShowModal();
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* widget() const override { return const_cast<TfrmAixmExport*>(this); }
    std::string className() const override { return "TfrmAixmExport"; }

    int ActivePage() const;
    void OnPageChange(int page);
    // The head item of the active page.
    std::string BuildAixmHead() const;
    // The page's parameter string after the head; "" for the pages that export otherwise.
    std::string AixmParams() const;

private:

    void buildLayout();
    QWidget* buildPointsPage();
    QWidget* buildRoutesPage();
    QWidget* buildSpacePage();
    QWidget* buildAerodromesPage();
    QWidget* buildObstaclesPage();
    QWidget* buildProcedurePage(int page);
    QWidget* buildInfrastructurePage();
    QWidget* buildLightsPage();
    QGroupBox* buildAerodromeBox();
    dbctrls::TDBLookupComboboxEh* regionBox(QWidget* parent, const char* name);
    QDateEdit* dateBox(QWidget* parent, const char* name);
    void applyOnChange(QComboBox* combo);
    void applyOnChange(QLineEdit* edit);
    void applyOnChange(QRadioButton* radio);

    db::TPSQLQuery* PageList(int page) const;
    db::TDataSource* PageSource(int page) const;
    dbctrls::TDBLookupComboboxEh* PageRegionBox(int page) const;
    QDateEdit* PageDateBox(int page) const;
    void fillLevelBands(QComboBox& box) const;
    void closeLists();

    void FilterChange(QObject* sender);
    void applyFilter(QObject* sender);
    void FilterDateChange(QDateEdit* box);
    void IsDateFilterClick();
    void OutFilterChange();
    void IsExportClick(QCheckBox* box);
    void IsIlsFileClick(QCheckBox* box);
    void BitBtn3Click();
    void setPageFilter(int page, bool regionsChanged);
    std::vector<std::int32_t> chosenRegions(int page) const;
    void bindRouteRegions();
    void openDetails(int page);

    // Export runs (uAixmExportRuns.cpp).
    void _ExecuteClick();
    void exportPage(const std::string& file, TAixmCounters& counters);
    void RunAixmExport(const std::string& file, const std::string& params, TAixmCounters& counters);
    LRESULT WMAixmProgress(WPARAM percent);
    // The procedure pages (uAixmExportRoutes.cpp).
    void ExportAirportRoutes(const std::u16string& file, std::int32_t firstGmlIndex, TAixmCounters& counters);
    void endRun();
    std::string pageAerodromeIcao() const;
    std::string pageDate() const;

    std::unique_ptr<TQveDbReader> mReader;
    std::unique_ptr<TAdRouteObject> mPaths;
    std::unique_ptr<AixmLibraryFunctions> mLibrary;
    std::uint8_t mRunning = 0;
    bool mApplying = false;            // the form sets its own controls: no filter runs
    std::string mStatus, mResultText;
    db::TPSQLQuery* mList = nullptr;
    std::unique_ptr<db::TPSQLQuery> adhpproc, holding, lgsys;
    std::unique_ptr<db::TDataSource> _adhpproc, _holding, _lgsys;

    QTabWidget* _PC = nullptr;
    std::array<QToolButton*, 10> mPageButtons{};
    std::array<dbctrls::TDBGridEh*, 5> mGrids{};
    std::array<dbctrls::TDBLookupComboboxEh*, 6> mRegionBoxes{};   // pages 0 to 4, the aerodrome box
    QGroupBox* adhplist = nullptr;
    dbctrls::TDBGridEh *vStruct = nullptr, *vRteSeg = nullptr, *vHolding = nullptr, *vLights = nullptr;
    std::array<dbctrls::TDBGridEh*, 3> mProcedureGrids{};
    QLineEdit *gmlIdx = nullptr, *_StructName = nullptr;
    QRadioButton *_IsStructName = nullptr, *_IsStructIcao = nullptr;
    QPushButton *_Execute = nullptr, *_exit = nullptr, *BitBtn3 = nullptr;
    // Page 0
    QDateEdit* _DateSignPnt = nullptr;
    QComboBox* _pttype = nullptr;
    QLineEdit* _ptFilter = nullptr;
    // Page 1
    QComboBox* _rteType = nullptr;
    QLineEdit* _rteFilter = nullptr;
    QDateEdit* _DateRoute = nullptr;
    QCheckBox* IsAddPoint = nullptr;
    // Page 2
    QLineEdit* _fltNameSpc = nullptr;
    QComboBox *_fltTypeSpc = nullptr, *_fltSpaceSpc = nullptr;
    QDateEdit* _DateSpc = nullptr;
    // Page 3
    QLineEdit* _adhpdata = nullptr;
    QRadioButton *_IsAdhpName = nullptr, *_IsAdhpIcao = nullptr;
    // Page 4
    QLineEdit *_obstname = nullptr, *ObstHgt = nullptr;
    QDateEdit* _DateObst = nullptr;
    QCheckBox* _isHgt = nullptr;
    // Page 7
    QCheckBox* IsHold = nullptr;
    // Page 8
    QGroupBox *mLandingAids = nullptr, *mServices = nullptr;
    QCheckBox *IsILS = nullptr, *IsMLS = nullptr, *_IsExpUnit = nullptr, *_IsOrgAuth = nullptr;
    QCheckBox *IsIlsFile = nullptr, *IsMlsFile = nullptr, *IsUnitFile = nullptr, *IsOrgFile = nullptr;
    QLineEdit *edIlsFile = nullptr, *edMlsFile = nullptr, *edUnitFile = nullptr, *edOrgFile = nullptr;
    std::array<QLabel*, 4> mFileLabels{};
    // Page 9
    QCheckBox* IsAeroLight = nullptr;
};
