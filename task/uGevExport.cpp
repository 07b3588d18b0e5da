// The library's exported functions: what the host calls. None lets an exception reach the host, and
// a null, stale or foreign task or action pointer gets the export's default answer.

#include "CBoundary.h"
#include "Codec.h"
#include "TaskExports.h"
#include "frmPanels.h"
#include "uGevAction.h"
#include "uGevWindow.h"
#include "uQveTask.h"

#include <cstring>

#define QORVELL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The size utsEnableAction states for the caller's name buffer: 260 bytes of text and a terminator
// make 261, so the host has to supply at least that much room.
constexpr std::size_t kNameBuffer = kMaxNameLength + 1;

TQveGevTask* taskOf(void* task) {
    // The raw pointer goes to the liveness test before anything is done through it. The cast then
    // goes by way of TGevTask, the type the test vouches for, and the second step down to
    // TQveGevTask is unchecked, so it relies on live tasks being of that class.
    return TGevTask::IsLive(task) ? static_cast<TQveGevTask*>(static_cast<TGevTask*>(task)) : nullptr;
}

// A task export that begins by making its task current.
TQveGevTask* currentTaskOf(void* task) {
    TQveGevTask* t = taskOf(task);
    // SetCurrentTask refuses null and leaves CurrentTask alone, so a stale pointer gives null here
    // without taking the current place from a working task.
    return SetCurrentTask(t) ? t : nullptr;
}

// An action of the program's own kinds, or none.
TGevAction* actionOf(void* action) {
    if (!TGevAction::IsLive(action)) return nullptr;
    auto* a = static_cast<TGevAction*>(action);
    // A live action of another kind counts as absent here. Exports that must also reach such
    // actions go through anyActionOf instead.
    return (a->Kind() == TGevAction::kInputKind || a->Kind() == TGevAction::kCityKind) ? a : nullptr;
}

TGevAction* anyActionOf(void* action) { return TGevAction::IsLive(action) ? static_cast<TGevAction*>(action) : nullptr; }

using win::guarded;
using win::guardedVoid;

const TTaskButton* buttonAt(int index) {
    // The host counts buttons from 1: index 1 is Buttons[0], and with 42 entries 42 is the last
    // and 43 gives null. The pointer leads into the vector, so it must not be kept across a
    // rebuild or clearing of the table.
    if (index < 1 || index > 255 || index > static_cast<int>(TaskPanel.Buttons.size())) return nullptr;
    return &TaskPanel.Buttons[static_cast<std::size_t>(index - 1)];
}

// Library-owned texts handed to the host, valid until the next call of the same query.
const char* hostText(std::string& buffer, const std::string& utf8) {
    // The text is shortened while still UTF-8 and converted afterwards. Each query passes its own
    // static buffer, so asking for a button's name does not overwrite a panel name handed out
    // earlier.
    buffer = win::utf8ToCp1251(win::utf8Left(utf8, kMaxNameLength));
    return buffer.c_str();
}

} // namespace

QORVELL_EXPORT int GetInterfaceVersion() { return 0; }

QORVELL_EXPORT void* CreateGevTask(void* host, TTaskParams* params, void* data) {
    // A start that CreateQveTask reports as null and one that throws look the same to the host.
    return guarded<void*>(nullptr, [&] { return CreateQveTask(host, params, data); });
}

QORVELL_EXPORT void utsDeleteGevTask(void* task) {
    guardedVoid([&] {
        // The task is made current before it dies because, for the last task, the teardown in its
        // destructor saves the settings through CurrentTask. The destructor then resets
        // CurrentTask, which would otherwise dangle.
        if (TQveGevTask* t = currentTaskOf(task)) delete t;
    });
}

QORVELL_EXPORT std::intptr_t utsCallHelpByIdent(void* task, int ident) {
    return guarded<std::intptr_t>(0, [&]() -> std::intptr_t {
        TQveGevTask* t = currentTaskOf(task);
        return t ? t->CallHelpByIdent(ident) : 0;
    });
}

QORVELL_EXPORT std::intptr_t utsGetAction(void* task, int ident, int mode) {
    return guarded<std::intptr_t>(0, [&]() -> std::intptr_t {
        TQveGevTask* t = currentTaskOf(task);
        if (!t) return 0;
        const FoundTaskButton found = FindTaskButton(TaskPanel, ident);
        // Two gates stand before a command: a disabled button is stopped here, a locked one inside
        // GetAction. Both give the host 0, as does an identifier that is not in the table.
        if (found.entry.HostId == 0 || !found.entry.Enabled) return 0;
        return t->GetAction(ident, mode);
    });
}

QORVELL_EXPORT int utsEnableAction(void* task, int ident, char* name) {
    return guarded(0, [&] {
        TQveGevTask* t = currentTaskOf(task);
        if (!t) return 0;
        const FoundTaskButton found = FindTaskButton(TaskPanel, ident);
        if (found.entry.HostId == 0) return 0;
        const int language = t->Params().Language;
        // The buffer is written for languages 1 and 2 only; for another language it keeps its old
        // content, while the enabled state is still returned.
        if (name && (language == 1 || language == 2))
            win::copyToCp1251(name, kNameBuffer, language == 1 ? found.entry.NameEn : found.entry.NameRu);
        return static_cast<int>(found.entry.Enabled);
    });
}

QORVELL_EXPORT std::intptr_t utsPrepareMessage(void* task, std::intptr_t a, std::intptr_t b, std::intptr_t c,
                                               std::intptr_t* result) {
    return guarded<std::intptr_t>(0, [&]() -> std::intptr_t {
        // Uses taskOf and not currentTaskOf, so preparing a message leaves the current task as it
        // was.
        TQveGevTask* t = taskOf(task);
        if (!t) return 0;
        const std::intptr_t answer = t->PrepareMessage(a, b, c, result);
        // Stored after the call, so the returned answer replaces whatever PrepareMessage put
        // there. For a dead task the host's variable stays untouched.
        if (result) *result = answer;
        return answer;
    });
}

QORVELL_EXPORT void utsSetFocus(void* task, std::intptr_t focus) {
    guardedVoid([&] {
        if (TQveGevTask* t = taskOf(task)) {
            t->SetFocus(focus);
            // The task becomes current only once SetFocus has returned; if that throws, the
            // previous task stays current.
            CurrentTask = t;
        }
    });
}

QORVELL_EXPORT void utsChangeData(void* task) {
    guardedVoid([&] {
        if (TQveGevTask* t = taskOf(task)) {
            // The task goes first, so the shared forms are already bound to the changed document
            // when the running action is told.
            t->ChangeData();
            if (TGevAction* action = t->CurrentAction()) action->ChangeData();
        }
    });
}

QORVELL_EXPORT void utsAdjustData(void* task) {
    guardedVoid([&] {
        if (TQveGevTask* t = currentTaskOf(task)) t->AdjustData();
    });
}

QORVELL_EXPORT void utsChangeObject(void* task, std::intptr_t value) {
    guardedVoid([&] {
        if (TQveGevTask* t = currentTaskOf(task)) t->ChangeObject(value);
    });
}

QORVELL_EXPORT int utsIsChangeObjectActive(void* task) {
    return guarded(0, [&] {
        TQveGevTask* t = currentTaskOf(task);
        return t ? t->IsChangeObjectActive() : 0;
    });
}

QORVELL_EXPORT void utsChangeLanguage(void* task, int language, int hostValue, const char* helpFile, const char* iniFile,
                                      const char* hostFolder, const char* appName, HWND mainWindow) {
    guardedVoid([&] {
        TQveGevTask* t = currentTaskOf(task);
        if (!t) return;
        // The braces fill TTaskParams by position, so a change in its field order must be repeated
        // here. The two closing zeros are fields for which this export has no argument.
        if (TGevWindow* window = t->Window())
            window->SetParams(TTaskParams{language, hostValue, helpFile, iniFile, hostFolder, appName, mainWindow, 0, 0});
        t->ChangeLanguage(language);
        t->SetLanguage(language);
    });
}

QORVELL_EXPORT int utsPanelIdent(void* task) {
    return guarded(0, [&] {
        TQveGevTask* t = currentTaskOf(task);
        return t ? t->PanelIdent() : 0;
    });
}

QORVELL_EXPORT int utsIsMultiDocTask(void* task) {
    // The answer is 1 both for a dead task and after an exception; the fallback is written twice
    // and the two must agree.
    return guarded(1, [&] {
        TQveGevTask* t = currentTaskOf(task);
        return t ? t->IsMultiDocTask() : 1;
    });
}

QORVELL_EXPORT int utsTaskKeyDown(void* task, std::intptr_t a, std::intptr_t b, std::intptr_t c) {
    // Unlike utsKeyDown for actions, which falls back to 0, the task's key export falls back to 1.
    return guarded(1, [&] {
        TQveGevTask* t = currentTaskOf(task);
        return t ? t->TaskKeyDown(a, b, c) : 1;
    });
}

QORVELL_EXPORT void utsPanelClosed(void* task, int panel) {
    guardedVoid([&] {
        if (TQveGevTask* t = currentTaskOf(task)) t->PanelClosed(panel);
    });
}

QORVELL_EXPORT int utsPanelRightUp(void* task, int panel, const std::int32_t* point) {
    return guarded(0, [&] {
        TQveGevTask* t = currentTaskOf(task);
        // A right click on a panel other than the program's own is answered with 0 and never
        // reaches the task, whose PanelRightUp ignores the panel number.
        return (t && panel == TaskPanel.PanelId) ? t->PanelRightUp(panel, point) : 0;
    });
}

QORVELL_EXPORT int utsPanelCanClose(void* task, int panel) {
    return guarded(0, [&] {
        TQveGevTask* t = currentTaskOf(task);
        return t ? t->PanelCanClose(panel) : 0;
    });
}

// Action exports.

#define QORVELL_ACTION_VOID(name, call)                           \
    QORVELL_EXPORT void name(void* action) {                     \
        guardedVoid([&] {                                        \
            if (TGevAction* a = actionOf(action)) a->call();     \
        });                                                      \
    }

// Each line expands to one export that looks the action up with actionOf and does nothing when
// that gives null, so a stale pointer or another kind of action is ignored.
QORVELL_ACTION_VOID(utsSetup, Setup)
QORVELL_ACTION_VOID(utsSetTaskAction, SetTaskAction)
QORVELL_ACTION_VOID(utsClearTaskAction, ClearTaskAction)
QORVELL_ACTION_VOID(utsCallHelp, CallHelp)
QORVELL_ACTION_VOID(utsResetMessage, ResetMessage)
#undef QORVELL_ACTION_VOID

QORVELL_EXPORT void utsDeleteAction(void* action) {
    // Deleting null has no effect, so a pointer that actionOf rejects, such as one already
    // deleted, passes without harm.
    guardedVoid([&] { delete actionOf(action); });
}

QORVELL_EXPORT int utsGetSelectObjectType(void* action) {
    guardedVoid([&] {
        if (TGevAction* a = actionOf(action)) a->GetSelectObjectType();
    });
    // The host gets 1 in every case: what the action returns is dropped, and a missing action or
    // an exception changes nothing.
    return 1;
}

QORVELL_EXPORT void utsCancelNotify(void* action) {
    guardedVoid([&] {
        // Notification and idle calls go to any live action, whatever its kind, which is why they
        // do not use actionOf.
        if (TGevAction* a = anyActionOf(action)) a->CancelNotify();
    });
}

QORVELL_EXPORT void utsIdleAction(void* action, std::intptr_t value) {
    guardedVoid([&] {
        if (TGevAction* a = anyActionOf(action)) a->IdleAction(value);
    });
}

#define QORVELL_ACTION_QUERY(name, fallback, params, call)                 \
    QORVELL_EXPORT int name params {                                      \
        return guarded(fallback, [&] {                                    \
            TGevAction* a = actionOf(action);                             \
            return a ? a->call : fallback;                                \
        });                                                               \
    }

// The second argument is the answer both for a missing action and after an exception. The closing
// and selection permissions fall back to 1, so a vanished action does not hold the host up, while
// the mouse, key and paint events fall back to 0. The parameter list must name its first parameter
// `action`, because the macro body refers to it.
QORVELL_ACTION_QUERY(utsCanClose, 1, (void* action), CanClose())
QORVELL_ACTION_QUERY(utsCanRestartByButton, 0, (void* action), CanRestartByButton())
QORVELL_ACTION_QUERY(utsCanSelectObject, 1, (void* action), CanSelectObject())
QORVELL_ACTION_QUERY(utsCanSelectThisObject, 1, (void* action, void* object), CanSelectThisObject(object))
QORVELL_ACTION_QUERY(utsCanUnionGroupData, 1, (void* action, std::intptr_t value), CanUnionGroupData(value))
QORVELL_ACTION_QUERY(utsCommit, 0, (void* action), Commit())
QORVELL_ACTION_QUERY(utsSelectObject, 0, (void* action, void* object), SelectObject(object))
QORVELL_ACTION_QUERY(utsRevert, 0, (void* action), Revert())
QORVELL_ACTION_QUERY(utsKeyDown, 0, (void* action, int key, std::intptr_t a1, std::intptr_t a2), KeyDown(key, a1, a2))
QORVELL_ACTION_QUERY(utsLeftDown, 0, (void* action, int x, int y), LeftDown(x, y))
QORVELL_ACTION_QUERY(utsLeftUp, 0, (void* action, int x, int y), LeftUp(x, y))
QORVELL_ACTION_QUERY(utsMove, 0, (void* action, int x, int y), Move(x, y))
QORVELL_ACTION_QUERY(utsRightDown, 0, (void* action, int x, int y), RightDown(x, y))
QORVELL_ACTION_QUERY(utsRightUp, 0, (void* action, int x, int y), RightUp(x, y))
QORVELL_ACTION_QUERY(utsPaint, 0, (void* action, std::intptr_t a1, std::intptr_t a2, std::intptr_t a3), Paint(a1, a2, a3))
#undef QORVELL_ACTION_QUERY

QORVELL_EXPORT int utsCallPopupMenu(void* action, std::intptr_t value) {
    return guarded(0, [&] {
        TGevAction* a = actionOf(action);
        // The action gets the address of a local copy, so a change it makes never reaches the
        // host, and it must not keep the pointer after the call.
        std::intptr_t copy = value;
        return a ? a->CallPopupMenu(&copy) : 0;
    });
}

// Panel queries: answered from the button table, as for an empty table before the first task.

QORVELL_EXPORT const char* userGetTaskName(std::intptr_t) {
    static std::string buffer;
    return guarded<const char*>("", [&] {
        // The host may ask for the name before any task exists, so the version is put into the
        // title here as well. Repeating it is harmless, since the placeholder is gone after the
        // first time.
        FormatProductTitles();
        buffer = win::utf8ToCp1251(ProductTitle.Ru);
        return buffer.c_str();
    });
}

QORVELL_EXPORT int userGetPanelCount() { return 1; }

QORVELL_EXPORT const char* userGetPanelName(std::intptr_t, int language) {
    static std::string buffer;
    return guarded<const char*>("", [&] {
        // Language 1 picks the English title and 2 the Russian one; another value, or a table not
        // yet built, gives an empty text.
        return hostText(buffer, language == 1 ? TaskPanel.TitleEn : language == 2 ? TaskPanel.TitleRu : std::string());
    });
}

QORVELL_EXPORT int userGetPanelButtonCount(std::intptr_t) { return static_cast<int>(TaskPanel.Buttons.size()); }

QORVELL_EXPORT int userGetPanelButtonResID(int index, std::intptr_t) {
    const TTaskButton* entry = buttonAt(index);
    // An index out of range gives 0, the same value as an entry without a host id.
    return entry ? entry->HostId : 0;
}

QORVELL_EXPORT const char* userGetPanelButtonName(int index, std::intptr_t, int language) {
    static std::string buffer;
    return guarded<const char*>("", [&] {
        const TTaskButton* entry = buttonAt(index);
        // The null test comes first, so no name is read through a missing entry.
        const std::string name = !entry ? std::string() : language == 1 ? entry->NameEn : language == 2 ? entry->NameRu : "";
        return hostText(buffer, name);
    });
}
