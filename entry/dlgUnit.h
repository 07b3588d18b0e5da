#pragma once
// One unit (service or subdivision) of the current organisation: a row of the data module's unit
// table, added or edited.

#include <QDialog>

#include <memory>

namespace Ui { class TfrmUnit; }

class TfrmUnit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUnit(QWidget* parent = nullptr);
    ~TfrmUnit() override;

    // Inserts a unit (with the flag, or when the organisation has none) or edits the current one;
    // OK posts it, "Отмена" cancels it. The modal result.
    int EditUnit(bool isNew);

public slots:
    void OnEditUnitChange();

private:
    void bind();
    void loadCodeLists();

    std::unique_ptr<Ui::TfrmUnit> mUi;
    bool mBound = false;
    bool mFollowing = false;   // the editors' changes are the operator's while the dialog is shown
};
