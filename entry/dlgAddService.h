#pragma once
// The ATS services of an airspace or an aerodrome: each service with its unit, source, radar and
// remark, its frequencies, and the call signs of each frequency by language.

#include "InputStateDialog.h"
#include "Query.h"
#include "uQveUtils.h"

#include <memory>
#include <string>

class QPushButton;
namespace Ui { class TfrmService; }
namespace dbctrls { class TDBGridEh; }

// The service types offered for an airspace and for an aerodrome.
inline constexpr const char* kAirspaceServiceTypes = ":ATS :ATC :APP :TWR :FIS :AFIS :UAC ";
inline constexpr const char* kAerodromeServiceTypes = ":ATS :ATC :APP :TWR :ADIS :SMC :SMR ";

class TfrmService : public TInputStateDialog {
    Q_OBJECT
public:
    enum Kind { skAirspace = 0, skAerodrome = 1 };

    explicit TfrmService(QWidget* parent = nullptr);
    ~TfrmService() override;

    // The services of the owner's current row, of the types the filter lists; the modal result.
    int ShowServices(db::TDataSource& owner, const std::string& typeFilter, int kind);

    QPushButton* UndoButton() const;
    QPushButton* RedoButton() const;
    db::TPSQLQuery& UnitList() { return Units; }

public slots:
    void Panel3Exit();
    void GroupBox1Exit();
    void _dgCallSignEnter();

private:
    void serviceAfterScroll(db::TDataSet& dataSet);
    void _groControlClick(dbctrls::TDBGridEh& grid);
    void bind();
    void openUnits(db::TDataSet& owner, const db::Variant& ownerId, int kind);
    void loadTypeLists(const std::string& typeFilter);
    void loadFixedLists();
    void showRadarPosition();

    std::unique_ptr<Ui::TfrmService> mUi;
    db::TPSQLQuery Units{nullptr, "Units"};
    db::TDataSource _Units{&Units, "_Units"};
    TZevuDomain mTypes, mSources, mFrequencyUnits, mLanguages;
    bool mBound = false;
    bool mListsLoaded = false;
};
