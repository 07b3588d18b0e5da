#pragma once
// The chart name dialog: the name the new charts are called by and, for approach charts, the runway.

#include <QDialog>

#include <memory>
#include <string>

namespace Ui { class TdlgSetMap; }

class TdlgSetMap : public QDialog {
    Q_OBJECT
public:
    explicit TdlgSetMap(QWidget* parent = nullptr);
    ~TdlgSetMap() override;

    // Shows the dialog modally, with or without the runway field; 1 after "Применить", 2 after "Отмена".
    int Execute(bool withRunway);

    std::string MapName() const;
    std::string RunwayName() const;

private:
    std::unique_ptr<Ui::TdlgSetMap> mUi;
};
