/*
 * Defines the pointers through which separate units share one set of forms and other objects, all
 * null until something assigns them.
 */
#include "uSharedForms.h"

// A raw pointer, like the rest here: nothing is freed when it is overwritten or at exit.
TJournalQVE* FJournal = nullptr;
TAssignChm* fCHM = nullptr;
TfrmConnect* frmConnect = nullptr;
TfrmPanel* frmPanel = nullptr;
TDM* DM = nullptr;
TfrmSelectPoint* frmSelectPoint = nullptr;
TdlgOControl* dlgOControl = nullptr;
TfrmAddress* frmAddr = nullptr;
TfrmUnit* frmUnit = nullptr;
TfrmSelectRegion* frmSelReg = nullptr;
TfrmSelectAdhp* frmSelectAdhp = nullptr;
TfrmService* FService = nullptr;
TfrmTimetable* FTimeTable = nullptr;
TfrmArinc* frmArinc = nullptr;

TfrmSetup* frmSetup = nullptr;
TfrmAdminPanel* frmAdminPanel = nullptr;
TfrmInput* frmInput = nullptr;
TfrmInputAdRoute* frmInputAdRoute = nullptr;
TfrmInputAdHp* frmInputAdHp = nullptr;
TfrmCatalog* frmCatalog = nullptr;
TfrmOutput* frmOutput = nullptr;
TfrmOutputAdRoute* frmOutputAdRoute = nullptr;
TfrmAixmExport* frmAixmExport = nullptr;
