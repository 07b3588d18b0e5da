#pragma once
// The globals that hold the shared objects and forms. The start-up in task/ creates and frees them
// (SetupTaskForms); the large forms are created on first use by the command dispatcher. A unit that
// uses one includes its class's header beside this one; no unit includes the header of a higher
// layer to reach a global.

class TAssignChm;
class TDM;
class TJournalQVE;
class TdlgOControl;
class TfrmAddress;
class TfrmAdminPanel;
class TfrmAixmExport;
class TfrmArinc;
class TfrmCatalog;
class TfrmConnect;
class TfrmInput;
class TfrmInputAdHp;
class TfrmInputAdRoute;
class TfrmOutput;
class TfrmOutputAdRoute;
class TfrmPanel;
class TfrmSelectAdhp;
class TfrmSelectPoint;
class TfrmSelectRegion;
class TfrmService;
class TfrmSetup;
class TfrmTimetable;
class TfrmUnit;

// Created at start-up, in this order.
extern TJournalQVE* FJournal;
extern TAssignChm* fCHM;
extern TfrmConnect* frmConnect;
extern TfrmPanel* frmPanel;
extern TDM* DM;
extern TfrmSelectPoint* frmSelectPoint;
extern TdlgOControl* dlgOControl;
extern TfrmAddress* frmAddr;
extern TfrmUnit* frmUnit;
extern TfrmSelectRegion* frmSelReg;
extern TfrmSelectAdhp* frmSelectAdhp;
extern TfrmService* FService;
extern TfrmTimetable* FTimeTable;
extern TfrmArinc* frmArinc;

// Created on first use.
extern TfrmSetup* frmSetup;
extern TfrmAdminPanel* frmAdminPanel;
extern TfrmInput* frmInput;
extern TfrmInputAdRoute* frmInputAdRoute;
extern TfrmInputAdHp* frmInputAdHp;
extern TfrmCatalog* frmCatalog;
extern TfrmOutput* frmOutput;
extern TfrmOutputAdRoute* frmOutputAdRoute;
extern TfrmAixmExport* frmAixmExport;
