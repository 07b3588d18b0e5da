#pragma once
// The shared objects that the start-up creates and the forms created on first use (their globals
// stand in uSharedForms.h). The classes whose own units have not been written yet stand here as
// empty forms of their class: they are created and freed in the fixed orders, take the map document
// handed to them, and do nothing else.

#include "dlgAddService.h"
#include "dlgAddTimeSheet.h"
#include "dlgAddress.h"
#include "dlgCatalog.h"
#include "dlgRegion.h"
#include "dlgSelectAirport.h"
#include "dlgSelectPoint.h"
#include "dlgUnit.h"
#include "gevhost.h"
#include "uAdminPanel.h"
#include "uAixmExport.h"
#include "uArincForm.h"
#include "uChmView.h"
#include "uControlDlg.h"
#include "uConnect.h"
#include "uDataModule.h"
#include "uInputAirport.h"
#include "uInputForm.h"
#include "uInputProc.h"
#include "uOutputForm.h"
#include "uSetupForm.h"
#include "uSharedForms.h"
#include "uTransJournal.h"

#include <QDialog>
#include <QObject>
#include <QWidget>

#include <string>

class TTaskContext;

// A form that only keeps the map document it is given.
class TMapHoldingForm : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    void SetMap(GevMapHandle map) { mMap = map; }
    GevMapHandle Map() const { return mMap; }

private:
    GevMapHandle mMap = nullptr;
};

class TfrmOutputAdRoute : public TMapHoldingForm {
    Q_OBJECT
public:
    using TMapHoldingForm::TMapHoldingForm;
    void ShowProcedures(int) {}
    void ShowAerodromeObjects(int) {}
    void ShowAipPages(int) {}
};
