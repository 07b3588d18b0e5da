#pragma once
// One aircraft of the current organisation's fleet: a row of the data module's fleet table that
// points to a registration chosen from the registration list.

#include "Variant.h"

#include <QDialog>

#include <memory>
#include <string>

namespace Ui { class TfrmAcftReg; }
namespace db { class TDataSource; }

// Opens the data module's registration list again with the patterns of model name and number and
// the earliest registration date.
void ReopenRegistrationList(const std::string& model, const std::string& number, db::TDateTime from);
// Every registration: the patterns "%%" and registrations from 01.01.1900.
void ReopenAllRegistrations();

class TfrmAcftReg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAcftReg(QWidget* parent = nullptr);
    ~TfrmAcftReg() override;

    // Edits the current fleet row (without the flag, when there is one) or adds one; OK with a
    // registration chosen stores it. The registration list shows all registrations afterwards.
    int EditFleetAircraft(bool isNew);

public slots:
    void _brdChange();
    void _groControlClick();

private:
    void bind();
    void resetFilter();
    void showPeriod(bool editing);
    void store(bool editing, const db::Variant& registration);

    std::unique_ptr<Ui::TfrmAcftReg> mUi;
    std::unique_ptr<db::TDataSource> mRegistrations;
};
