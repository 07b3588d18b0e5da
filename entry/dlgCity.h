#pragma once
// The settlement dialog of the general entry form's aerodrome page: the settlements of a region with
// their names and centres; the operator adds one, edits one, deletes one or chooses one for the
// aerodrome. It is shown without a modal run over the entry form, which stays disabled until the
// dialog's answer arrives as WM_INPUTSTATE code 12 with the address of two 32-bit integers
// (settlement id, region id; 0 for none).

#include "Variant.h"
#include "Windows.h"
#include "uSelectAction.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QCloseEvent;
namespace Ui { class TfrmNewCity; }

class TfrmNewCity : public QDialog {
    Q_OBJECT
public:
    enum TCityResult { crSave = 1, crCancel = 2, crSelect = 6 };
    struct TAnswer {
        std::int32_t CityId = 0;
        std::int32_t RegionId = 0;
    };

    // `entryForm` owns the dialog, which stays on top of it, and gets its answers.
    TfrmNewCity(QWidget* entryForm, HWND entryWindow);
    ~TfrmNewCity() override;

    // Shows the dialog for the settlement (null: a new one with the proposed name) in the region.
    void ShowCity(const db::Variant& cityId, const db::Variant& region, const std::string& name);
    void UpdateButtons();
    const TAnswer& Answer() const { return mAnswer; }
    // The map's centre-picking action; tests give their own pick.
    std::function<void(QWidget*, TCityCentre*)> PickCentre = PickCityCentre;

public slots:
    void OnCloseForm(int result);
    void CityNameChange();
    void _brdCloseUp();
    void CityDeleteClick();
    void SpeedButton1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void saveCity();
    void chooseCity();
    void openList(const db::Variant& region);
    void filterByName(const std::string& name);

    std::unique_ptr<Ui::TfrmNewCity> mUi;
    QWidget* mEntryForm;
    HWND mEntryWindow;
    db::Variant mCityId, mRegion;
    std::string mName;
    bool mNewCity = false;
    db::Variant mListRegion;   // the list's region when the dialog was shown
    int mResult = crCancel;
    bool mClosing = false;
    TAnswer mAnswer;
};
static_assert(sizeof(TfrmNewCity::TAnswer) == 8, "the answer is two 32-bit integers");
