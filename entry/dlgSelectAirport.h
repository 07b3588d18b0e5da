#pragma once
// The aerodrome picker: an aerodrome chosen from a list filtered by name and code, keeping the ICAO
// code of the row the list stands on.

#include "DataSet.h"
#include "Query.h"

#include <QDialog>

#include <memory>
#include <string>

namespace Ui { class TfrmSelectAdhp; }

class TfrmSelectAdhp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectAdhp(QWidget* parent = nullptr);
    ~TfrmSelectAdhp() override;

    // True when "Выбрать" was pressed; then, unless the list is empty, the id is the chosen
    // aerodrome's (an empty list leaves it as it was).
    bool SelectAirport(db::Variant& id);

    std::string IcaoCode;   // code_icao of the list's current row; empty for an empty list
    db::TPSQLQuery& Aerodromes() { return seladhp; }

public slots:
    void OnFilterAirport();

private:
    void seladhpAfterScroll(db::TDataSet& dataSet);

    std::unique_ptr<Ui::TfrmSelectAdhp> mUi;
    db::TPSQLQuery seladhp{nullptr, "seladhp"};
    db::TDataSource _seladhp{&seladhp, "_seladhp"};
};
