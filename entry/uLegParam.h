#pragma once
// The leg dialog: adds, replaces or edits one leg of the procedure at the cursor of the data
// module's leg dataset, on the page of the leg's path terminator, offering only the terminators
// that may follow the previous leg.

#include "LegRules.h"
#include "Variant.h"

#include <QDialog>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QRadioButton;
namespace Ui { class TfrmLegParam; }
namespace dbctrls { class TDBComboBoxEh; class TDBEditEh; class TDBLookupComboboxEh; }

class TfrmLegParam : public QDialog {
    Q_OBJECT
public:
    enum Mode { Edit = 0, Add = 1, Replace = 2 };

    explicit TfrmLegParam(QWidget* parent = nullptr);
    ~TfrmLegParam() override;

    // Runs the dialog on the leg at the cursor; true when a leg was saved.
    bool EditLeg(int mode);
    // Binds the dialog to a procedure kind (1 SID, 2 STAR, 3 approach, 4 holding); the first call
    // binds the editors to the leg dataset and fills the code lists.
    void PrepareLegDialog(int kind);
    // Enables every combo box and edit bound to the column (look-ups are left alone).
    void SetFieldEnabled(const std::string& column, bool enabled);
    // The page of a terminator code; none for a code without one.
    QWidget* LegPage(const std::string& code) const;
    // Shows the terminator's picture in the label (cleared first); true when the code has one.
    static bool DrawLegIcon(QLabel& image, const std::string& code);

public slots:
    void legListClick();
    void OnChangeSegmentParam(int tag);
    void Button1Click();

private:
    void buildLegPages();
    void connectFrame();
    void nameCommonEditors();
    void bindEditors();
    void fillCodeLists();
    void GetLegType(bool current);
    bool chooseTerminator();
    void startRow(const NewLegPlacement& placement);
    void SetNewLegDefaults();
    db::Variant defaultId(const LegDefault& assignment) const;
    void ClearUnusedLegFields();
    bool radialOptionInForce() const;
    void chooseSegmentOption();
    void saveLeg(const NewLegPlacement& placement);
    void renumberLegs(const NewLegPlacement& placement);
    void _SelectAdHpRoutePoint(dbctrls::TDBLookupComboboxEh& lookup);

    std::unique_ptr<Ui::TfrmLegParam> mUi;
    std::map<std::string, QWidget*> mPages;          // by terminator code
    // The editors on the leg dataset (the editor classes carry no meta-object to look them up by).
    std::vector<dbctrls::TDBComboBoxEh*> mCombos;
    std::vector<dbctrls::TDBEditEh*> mEdits;
    std::vector<dbctrls::TDBLookupComboboxEh*> mLookups;
    std::map<int, QRadioButton*> mSegmentOptions;    // the CI and VI option buttons by Tag
    int mMode = Edit;
    int mKind = 0;
    bool mListsLoaded = false;
    TDomainRec mCurrent;    // spare holds the terminator number
    TDomainRec mPrevious;
    std::vector<db::Variant> mLegIds;   // the procedure's legs in order while a new one is added
};
