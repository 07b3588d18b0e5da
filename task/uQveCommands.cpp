// The command dispatcher, the button states and the exit command of the program's task.

#include "uQveTask.h"

#include "Library.h"
#include "frmPanels.h"
#include "uDBtoArincLists.h"
#include "uGevWindow.h"
#include "uSelectAction.h"
#include "uTaskForms.h"

#include <algorithm>
#include <exception>

namespace {

constexpr int kExitCommand = kCommandBase + 0;
constexpr int kPickObjectCommand = kCommandBase + 4;
constexpr int kPickCityCommand = kCommandBase + 5;
// The highest identifier GetAction accepts, 0x6A00 + 41 = 0x6A29. A new command needs this raised
// as well as its own case.
constexpr int kLastCommand = kCommandBase + 41;
constexpr int kHelpRequest = -1;

template <typename T>
T& onFirstUse(T*& form) {
    // The parameter is a reference to the shared pointer, so the new form is stored there and
    // found by the next call. SetupTaskForms frees these forms and sets the pointers to null,
    // after which the next use creates them anew; a form added here must be added to that list
    // too.
    if (!form) form = new T;
    return *form;
}

HWND mainWindowOf(const TGevTask& task) { return task.Window() ? task.Window()->MainWindow() : nullptr; }

void emptyAerodromeTable(const TQveGevTask& task, const std::string& text) {
    win::MessageBox(task.MainWindow(), text, ProductTitle.Ru, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// Hands the map document and the task's parameter record to a function of the maker's AIXM library.
void callAixmLibrary(const TQveGevTask& task, const char* function) {
    // The name is appended directly, so HostFolder() has to end with a separator. If the library
    // or the function is missing, the command does nothing and shows no message.
    HMODULE library = win::LoadLibrary(task.HostFolder() + "gevxchg.dll");
    if (!library) return;
    using MapFunction = int (*)(GevMapHandle, const TTaskParams*);
    // The cast cannot check the signature, so the exported function must really take these two
    // arguments. The library is released straight afterwards, so the function must be finished
    // with its work when it returns.
    if (auto f = reinterpret_cast<MapFunction>(win::GetProcAddress(library, function))) f(task.MapHandle(), &task.Params());
    win::FreeLibrary(library);
}

} // namespace

std::intptr_t TQveGevTask::GetAction(int ident, int mode) {
    const FoundTaskButton found = FindTaskButton(TaskPanel, ident);
    // Works on the copy that FindTaskButton returned. The range check makes the tag lie between 0
    // and 41: 0x6A08, for instance, gives tag 8, while a separator's -1 is turned away.
    if (found.entry.HostId == 0 || found.entry.Locked || ident < kCommandBase || ident > kLastCommand) return 0;
    const int tag = ident - kCommandBase;

    // The picking commands answer a help request with nothing and mode 0 with 1, and create their
    // action for any other mode.
    if (ident == kPickObjectCommand || ident == kPickCityCommand) {
        if (mode == kHelpRequest) return 0;
        if (mode == 0) return 1;
        return StartPickingAction(ident);
    }
    // A help request for any other button shows the panel's help and runs nothing.
    if (mode == kHelpRequest) {
        if (fCHM) fCHM->ShowTopic("idn_1");
        return 0;
    }

    // Most commands return 0 to the host because they open a form and create no action; the output
    // pages, tags 13 to 18, return -1. Tags 4 and 5 were dealt with above.
    switch (tag) {
    case 0: ExitTask(); return 0;
    case 1:
        if (fCHM) fCHM->ShowTopic("idn_1");
        LockCommands(0);
        return 0;
    case 2:
        // PrepareSettings guarantees that frmSetup exists, so the next line can use it without a
        // test.
        PrepareSettings(1);
        frmSetup->ShowSettings(this);
        return 0;
    case 3: {
        const int answer = frmConnect ? frmConnect->ExecuteConnect(IniFile()) : 0;
        // Answer 1 enables the database commands, 2 disables them and closes the connection, and
        // any other leaves the states alone.
        if (answer == 1) UpdateCommandStates(1);
        else if (answer == 2) UpdateCommandStates(0);
        return 0;
    }
    case 6:
        if (frmArinc) frmArinc->ExportToArinc();
        return 0;
    case 7:
        if (frmArinc) frmArinc->ImportFromArinc();
        return 0;
    case 8: case 9: case 10: case 11: case 12:
        PrepareSettings(1);
        // Tags 8 to 12 become pages 0 to 4. The helper creates the form if needed, so the plain
        // pointer is valid on the next line.
        onFirstUse(frmInput).OpenInputPage(this, tag - 8);
        frmInput->show();
        return 0;
    case 13: case 14: case 15: case 16: case 17: case 18:
        PrepareSettings(0);
        // The map is handed over on each call, because the form is shared and may last have served
        // another task.
        onFirstUse(frmOutput).SetMap(CurrentTask->MapHandle(), mainWindowOf(*CurrentTask));
        frmOutput->ShowPage(tag - 13);
        frmOutput->show();
        return -1;
    case 19: case 20: case 21: case 22:
        PrepareSettings(0);
        onFirstUse(frmInputAdRoute);
        // These editors count from 1: tag 19 opens 1 and tag 22 opens 4. Without an aerodrome in
        // the region the user gets a message instead.
        if (DM && DM->AnyAerodromeInRegion()) frmInputAdRoute->OpenProcedureEditor(tag - 18);
        else emptyAerodromeTable(*this, "Таблица аэродромов пуста!\r\nВвод маршрутов SID/STAR/IAP не возможен");
        return 0;
    case 23: case 24: case 25:
        PrepareSettings(0);
        onFirstUse(frmOutputAdRoute).SetMap(CurrentTask->MapHandle());
        frmOutputAdRoute->ShowProcedures(tag - 22);
        return 0;
    case 26:
        PrepareSettings(0);
        onFirstUse(frmInputAdHp).ShowAdhpModal(5);
        return 0;
    case 27: case 28: case 29: case 30: case 31:
        PrepareSettings(0);
        onFirstUse(frmInputAdHp);
        if (DM && DM->AnyAerodromeInRegion()) {
            frmInputAdHp->OpenAdhpPage(tag - 27, 0);
            frmInputAdHp->show();
        } else {
            emptyAerodromeTable(*this, "Таблица аэродромов пуста !\r\nВвод инфраструктуры не возможен !");
        }
        return 0;
    case 32: case 33:
        PrepareSettings(0);
        onFirstUse(frmOutputAdRoute).SetMap(CurrentTask->MapHandle());
        frmOutputAdRoute->ShowAerodromeObjects(tag - 32);
        return 0;
    case 34: case 35:
        PrepareSettings(0);
        onFirstUse(frmOutputAdRoute).SetMap(CurrentTask->MapHandle());
        // The AIP pages need the borders held by frmOutput, so that form is created and given the
        // map even if the user never opened it.
        onFirstUse(frmOutput).SetMap(CurrentTask->MapHandle(), mainWindowOf(*CurrentTask));
        frmOutputAdRoute->ShowAipPages(tag - 34, frmOutput->Borders());
        return 0;
    case 36: case 37: case 38:
        PrepareSettings(0);
        onFirstUse(frmCatalog).ShowCatalog(tag - 36);
        return 0;
    case 39:
        PrepareSettings(0);
        onFirstUse(frmAdminPanel).Execute();
        return 0;
    case 40:
        // With a connection the program's own export form runs; without one the library takes over
        // the export.
        if (DM && DM->Connected()) {
            PrepareSettings(0);
            onFirstUse(frmAixmExport).ShowModal();
        } else {
            callAixmLibrary(*this, "SaveToAIXM");
        }
        return 0;
    case 41: callAixmLibrary(*this, "CallMapFunctionEx"); return 0;
    default: return 0;
    }
}

void TQveGevTask::LockCommands(int flag) {
    for (TTaskButton& entry : TaskPanel.Buttons) {
        // Exit and the two picking commands can never be locked, so the user can always leave the
        // task or start picking.
        const bool alwaysFree = entry.CommandIdent == kExitCommand || entry.CommandIdent == kPickObjectCommand ||
                                entry.CommandIdent == kPickCityCommand;
        entry.Locked = alwaysFree ? 0 : static_cast<std::uint8_t>(flag);
    }
}

void TQveGevTask::UpdateCommandStates(int state) {
    // Without a test database name the button states, the connection and the session text all stay
    // as they are.
    if (!frmConnect || frmConnect->TestDatabaseName().empty()) return;
    for (TTaskButton& entry : TaskPanel.Buttons) {
        const int tag = entry.CommandIdent - kCommandBase;
        // Tags 0 to 7 do not depend on the database. Separators drop out too: -1 - 0x6A00 is
        // -27137, below 8.
        if (tag < 8 || tag > 41) continue;
        if (tag <= 38) entry.Enabled = static_cast<std::uint8_t>(state);
        else if (tag == 39) entry.Enabled = (state == 1 && FJournal && FJournal->UserLevel() == 3) ? 1 : 0;
        else entry.Enabled = 1;
    }
    if (state == 0) {
        if (DM) DM->CloseConnection();
        if (FJournal) FJournal->SetDatabase(nullptr);
        if (Window()) Window()->ShowSession("");
        return;
    }
    if (Window()) Window()->ShowSession(SessionText());
    if (frmOutput) {
        // The lookups are opened before the output form gets its map. This branch is skipped while
        // that form does not exist, and GetAction gives it the map when it first creates it.
        if (DM) DM->OpenLookups(DefaultRegionCode);
        frmOutput->SetMap(MapHandle(), mainWindowOf(*this));
        LockCommands(0);
    }
    if (frmSetup) frmSetup->ReloadSettings(CurrentTask);
}

std::string SessionText() {
    if (!DM || !DM->Connected()) return {};
    // The host is added only if there is one: database "qve" on host "srv" reads "qve@srv", and
    // without a host just "qve".
    const std::string database = DM->DB.DatabaseName() + (DM->DB.Host().empty() ? "" : "@" + DM->DB.Host());
    const bool user = FJournal && FJournal->UserId() > 0;
    return (user ? "Пользователь " + FJournal->Nickname() : std::string("Монопольный доступ")) + ", база данных " + database;
}

void TQveGevTask::ExitTask() {
    // Read once, so that the question shown and the closing steps below rest on the same state.
    const bool connected = DM && DM->Connected();
    const std::string question =
        connected ? "База данных будет закрыта.\r\nЗавершить работу комплекса ? " : "Завершить работу комплекса ?";
    if (win::MessageBox(MainWindow(), question, ProductTitle.Ru, MB_YESNO | MB_ICONWARNING) != IDYES) {
        // A refused exit releases the buttons, so the user can go on working.
        LockCommands(0);
        return;
    }
    if (connected) {
        // The logout comes first, while the connection is still open.
        if (FJournal) FJournal->Logout();
        DM->CloseConnection();
    }
    Quit();
}

void TQveGevTask::PrepareSettings(int reload) {
    // On first use the form is created and loaded whatever `reload` says. Later, 1 reads the
    // settings again and 0 only makes sure that the form exists.
    if (!frmSetup) {
        frmSetup = new TfrmSetup;
        frmSetup->SetMap(MapHandle());
        frmSetup->ReloadSettings(this);
    } else if (reload == 1) {
        frmSetup->ReloadSettings(this);
    }
}

HSITE TQveGevTask::OutputSiteIdent(int kind) {
    PrepareSettings(0);
    return frmSetup->OutputSiteIdent(kind);
}

HSITE TQveGevTask::FillSiteCombo(QComboBox& combo, int kind, int mode) {
    PrepareSettings(0);
    return frmSetup->FillSiteCombo(combo, kind, mode);
}

std::unique_ptr<TArincListWriter> TQveGevTask::CreateArincWriter() { return std::make_unique<TArincListExport>(); }

void TQveGevTask::SaveSettings() {
    // Without a form nothing can have been changed. The teardown depends on this test and must
    // therefore save before it frees frmSetup.
    if (frmSetup) frmSetup->SaveSettings(this);
}

std::intptr_t TQveGevTask::StartPickingAction(int ident) {
    std::intptr_t result = 0;
    try {
        TGevAction* action = ident == kPickObjectIdent ? static_cast<TGevAction*>(new TInputAction(this, ident))
                                                       : static_cast<TGevAction*>(new TCityAction(this, ident));
        result = reinterpret_cast<std::intptr_t>(action->HostAction());
        // An action the host did not accept is deleted at once and the answer is 0. An accepted
        // one lives on until utsDeleteAction ends it.
        if (!action->HostAction()) delete action;
    } catch (const std::exception& e) {
        win::MessageBox(nullptr, std::string("Application Error. ") + e.what(), "", MB_OK);
    }
    return result;
}
