#pragma once
// The dictionaries form: aircraft types with their details, organisations with their units,
// officials, addresses, restrictions and fleet, and the code lists operators may edit; one page
// shown at a time. The aircraft page also imports and exports the aircraft registration file.

#include "ImageList.h"
#include "InputStateDialog.h"
#include "uQveUtils.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui { class TfrmCatalog; }
namespace db { class TDataSet; class TDataSource; }
namespace dbctrls { class TDBComboBoxEh; class TDBGridEh; class TDBNavigator; }
class TfrmAcftReg;
class QPainter;
class QRect;

// The image of a category by the first letter of its access ("R" 1, "C" 2, "F" 3, empty 4, other 0)
// and of an aircraft by the first letter of its type's code (none for letters without one).
int CategoryImageIndex(const std::string& access);
std::optional<int> AircraftImageIndex(const std::string& typeCode);

class TfrmCatalog : public TInputStateDialog {
    Q_OBJECT
public:
    explicit TfrmCatalog(QWidget* parent = nullptr);
    ~TfrmCatalog() override;

    // Opens the datasets of page 0..2, shows the form modally, closes them; the modal result.
    int ShowCatalog(int page);
    void SetCatalogDatasets(bool open);
    void WMInputState(WPARAM code, LPARAM state) override;

public slots:
    void _OnCatalogFilter();
    void _addAddrClick(int button);
    void OnEditUnit();
    void SpeedButton1Click(int button);
    void DBLookupComboBox2EditButtons0Click();
    void _sRegOrgEditButtons0Click();
    void Button3Click();
    void _regImportClick();
    void _regExportClick();

private:
    void FormCreate();
    void bind();
    void OnNav6Click(dbctrls::TDBNavigator& navigator, int button);
    void ORGLISTTitleClick(const std::string& field);
    void ORGLISTDblClick();
    void _CatalogDrawColumnCell(const dbctrls::TDBGridEh& grid, QPainter& painter, const QRect& cell);
    void openAircraftPage(bool open);
    void openOrganisationPage(bool open);
    void openCategoryPage(bool open);
    void fillCodeList(dbctrls::TDBComboBoxEh& box, const char* domain, TZevuDomain* keep = nullptr);
    void fillColumn(dbctrls::TDBGridEh& grid, int column, const char* domain);
    static void setColumnList(dbctrls::TDBGridEh& grid, int column, std::vector<std::string> names,
                              std::vector<std::string> ids);
    void copyCodeList(const dbctrls::TDBComboBoxEh& from, dbctrls::TDBComboBoxEh& to);
    void copyCodeList(const dbctrls::TDBComboBoxEh& from, dbctrls::TDBGridEh& grid, int column);
    void fillTypeFilter(QWidget& box, const TZevuDomain& types);
    void applyOrganisationFilter();
    void aircraftFilterRecord(db::TDataSet& dataSet, bool& accept);
    void elementFilterRecord(db::TDataSet& dataSet, bool& accept);
    void categoryFilterRecord(db::TDataSet& dataSet, bool& accept);
    void applyCategoryAccess(char access);
    int page() const;

    std::unique_ptr<Ui::TfrmCatalog> mUi;
    std::unique_ptr<TfrmAcftReg> mFleet;
    db::TDataSource* mSavedAddressMaster = nullptr;
    char mAccess = ' ';
    std::string mDomain;   // txt_code of the chosen category
    TZevuDomain mAircraftTypes;
    TZevuDomain mOrganisationTypes;
    ui::ImageList mImages{16, 16};
    bool mBound = false;
};
