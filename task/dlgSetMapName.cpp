/*
 * Asks for a chart name and, on request, a runway; Execute adapts the fields before showing the
 * dialog, and the getters return trimmed text afterwards.
 */
#include "dlgSetMapName.h"

#include "ui_dlgSetMapName.h"

#include "Seam.h"

TdlgSetMap::TdlgSetMap(QWidget* parent) : QDialog(parent), mUi(std::make_unique<Ui::TdlgSetMap>()) {
    mUi->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    connect(mUi->_btnApply, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
    connect(mUi->_btnCancel, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
}

TdlgSetMap::~TdlgSetMap() = default;

int TdlgSetMap::Execute(bool withRunway) {
    // Visibility is set both ways, so an earlier call with another choice leaves no trace.
    mUi->_l1->setVisible(withRunway);
    mUi->_RwyDir->setVisible(withRunway);
    mUi->_l5->setText(withRunway ? "Аэродром" : "Наименование");
    return ui::showModal(*this);
}

std::string TdlgSetMap::MapName() const { return mUi->_cAdHp->text().trimmed().toStdString(); }

std::string TdlgSetMap::RunwayName() const { return mUi->_RwyDir->text().trimmed().toStdString(); }
