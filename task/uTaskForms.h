#pragma once
// The shared objects that the start-up creates and the forms created on first use (their globals
// stand in uSharedForms.h). The classes whose own units have not been written yet stand here as
// empty forms of their class: they are created and freed in the fixed orders and do nothing else.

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
#include "uArincForm.h"
#include "uChmView.h"
#include "uControlDlg.h"
#include "uConnect.h"
#include "uDataModule.h"
#include "uInputAirport.h"
#include "uInputForm.h"
#include "uInputProc.h"
#include "uOutputForm.h"
#include "uOutputProc.h"
#include "uSetupForm.h"
#include "uSharedForms.h"
#include "uTransJournal.h"

#include <QDialog>
#include <QObject>
#include <QWidget>

#include <string>

class TTaskContext;

class TfrmAixmExport : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    int ShowExport() { return 0; }
};
