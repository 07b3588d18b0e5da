#pragma once
// The aerodrome entry form: six pages (infrastructure, navaids, lighting, obstacles, meteorological
// minima, special navigation systems), one shown at a time, over the data module's datasets. Opening a
// page opens its datasets and registers its tables with the journal in a fixed order; closing releases
// them and gives the data module back its point and obstacle filters and its masters. The page
// contents (grids, navigators, editors) are built from the tables of uInputAirportPages.

#include "DataSet.h"
#include "InputStateDialog.h"
#include "ImageList.h"
#include "PointImages.h"
#include "Query.h"
#include "uInputAirportActions.h"
#include "uDataModule.h"
#include "uQveUtils.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QCloseEvent;
class QTabWidget;
namespace Ui { class TfrmInputAdHp; }
namespace dbctrls { class TDBCheckBoxEh; class TDBComboBoxEh; class TDBGridEh; class TDBLookupComboboxEh; class TDBNavigator; struct CellParams; }

// The pages of the form, in their order.
enum TAdhpPage : int { apInfra = 0, apNavaids, apLighting, apObstacles, apMinima, apSpecNav, kAdhpPageCount };

// What a page opens and closes with itself, and the tables it registers with the journal, in order.
struct TAdhpPageSets {
    std::vector<db::TDataSet*> Datasets;
    std::vector<db::TPSQLTable*> Journalled;
};
TAdhpPageSets AdhpPageSets(TDM& dm, int page);

// The help topic number of a page and its sub-page indexes; 0 for none.
int AdhpHelpTopic(int page, int subPage, int innerPage);

// The SQL of the organisation list while pages 0 and 5 are open, and the one it gets back.
std::string AdhpOrgAuthSql(const std::vector<int>& excludedTypes);
inline constexpr const char* kOrgAuthPlainSql = "SELECT id,txt_name FROM org_auth WHERE valid<>'N' ";

class TfrmInputAdHp : public TInputStateDialog {
    Q_OBJECT
public:
    explicit TfrmInputAdHp(QWidget* parent = nullptr);
    ~TfrmInputAdHp() override;

    void OpenAdhpPage(int page, int modal);
    int ShowAdhpModal(int page);
    void CloseAdhpPage();
    void SetAdhpDatasetsMode(int mode);
    void BindAdhpLookups();
    void WMInputState(WPARAM code, LPARAM state) override;

    // Writes the picked metric for the owner row of the sub-page of _pkStruct (1..5), replacing
    // its vertices when asked, in one transaction.
    void WriteMapGeometry(int subPage, const TMapMetric& metric, bool replacing);

    int Page() const;
    const TZevuDomain& YesNo() const { return mYesNo; }
    bool PageOpen() const { return mPageOpen; }

public slots:
    void Button1Click();
    void OnHelpClick();
    void _FilterChange();
    void _sNavFltChange();
    void _grADSERVChange();
    void _pkAdNavaidChange();
    void _pkLightChange();
    void _pkObstChange();
    void _PC3Change();
    void OnAddrClick(int tag);
    void _snstatRegEditButtons0Click();
    // The actions that create or compute rows.
    void _pkStructChange();
    void _fromMapClick();
    void _obstnameChange();
    void _AddAdObstClick();
    void _AddDirObstClick();
    void UpdateNdbClick(int tag);
    void CaldNDBPositionClick();
    void _IsudfpubClick();
    void btnSelChannelClick();
    void LoadLightClick();
    void SpeedButton1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildPages();
    void bindFrame();
    void prepareOpenedPage(int page);
    void releaseOpenedPage(int page);
    void showCaption();
    void postMasterOfSubPage();
    void specNavFilterRecord(db::TDataSet& dataSet, bool& accept);
    void setMaster(db::TDataSet& dataSet, db::TDataSource* master);
    void setMasterReopened(db::TPSQLQuery& query, db::TDataSource* master);
    void OnNavigatorClick(dbctrls::TDBNavigator& navigator);
    void grRWYDIRGetCellParams(dbctrls::CellParams& cell);
    void enableNamed(const char* name, bool enabled);
    void showNamed(const char* name, bool shown);
    QTabWidget* tabs(const char* name) const;
    int subPage(const char* tabsName) const;
    db::TDataSource* listSource(const std::string& name);
    const std::pair<std::vector<std::string>, std::vector<std::string>>& domainStrings(const std::string& domain);
    void buildActionControls();
    void StoreMapVertices(const TMapMetric& metric, std::int64_t ownerId, std::int32_t heightUnit, bool withDistance);
    void attachObstacle(bool toDirection);
    void obstacleKindFilterRecord(db::TDataSet& dataSet, bool& accept);
    void showPublished(bool published);
    void message(const std::string& text, ui::Icon icon);

    std::unique_ptr<Ui::TfrmInputAdHp> mUi;
    std::unique_ptr<db::TDataSource> mOrgAuth, mRwyDirs;
    int mModal = 0;
    bool mPageOpen = false;
    bool mBuilt = false;
    int mOpenPage = -1;
    std::string mCaptionBase;
    TPointFilter mSavedPointFilter;
    TObstacleFilter mSavedObstacleFilter;
    TZevuDomain mYesNo;
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> mDomains;
    std::int32_t mLocatorClass = -1, mDaHId = -1, mRvrId = -1;
    // The editors the code lists fill, with their lists, and the lookups bound to the module's sources.
    std::vector<std::pair<dbctrls::TDBComboBoxEh*, std::string>> mCombos;
    std::vector<dbctrls::TDBCheckBoxEh*> mCheckBoxes;
    std::vector<dbctrls::TDBLookupComboboxEh*> mLookups;
    db::TPSQLQuery mQuery;   // the form's own statements
    db::TFilterRecordEvent mModuleObstacleFilter;   // the module's filter of o_obstacle while page 3 is open
    int mObstacleKind = 0;
    ui::ImageList mUseImages{kPointImageSize, kPointImageSize};
};
