/*
 * Connects a task to the host program and carries its requests there. Create copies the
 * parameters, loads gevhost.dll, resolves the host functions, registers the task with the host and
 * then makes the window wrapper, in that order because each step uses the one before. Afterwards
 * action and quit requests go through the resolved functions, and panel requests go as messages to
 * the main window. The remaining methods give default answers. A set of live task addresses lets
 * others check a task pointer before using it.
 */
#include "uGevtask.h"

#include "Codec.h"
#include "ImageList.h"
#include "Library.h"
#include "uGevAction.h"
#include "uGevWindow.h"

#include <QImage>

#include <exception>
#include <set>

// Position matters: each address is stored in mFunctions at the index of its name, so the order
// must stay in step with the fn constants passed to Fn. Every name here is required; optional
// functions are looked up through HostFunction instead.
const std::array<const char*, TGevTask::kHostFnCount> TGevTask::kHostFnNames = {
    "gevCreateTask", "gevQuit", "gevCloseAction", "gevDestroyAction", "gevRestartAction", "gevGetMapPoint",
    "gevGetPlanePoint", "gevIsGeoSupported", "gevGetMapWindowHandle", "gevGetMapHandle", "gevGetUserName",
    "gevGetDocPath", "gevClient2Picture", "gevClient2PictureRect", "gevGetGeoPoint", "gevGetGeoWGS84Point",
    "gevGetMapGeoPoint", "gevGetPicturePoint", "gevSetPicturePoint", "gevGetMapWindowPoint",
    "gevSetMapWindowPoint", "gevPicture2Client", "gevPlaneToClient", "gevMapToClient", "gevSetSelectObject",
    "gevViewMapPoint", "gevViewPlanePoint", "gevViewMapPointInRect", "gevViewObject", "gevSetMessage",
    "gevGetClientRect", "gevGetMainClientRect", "gevUpdateWindow", "gevLoadString", "gevClearSelect",
    "gevIsObjectSelected", "gevSetViewSelect", "gevChangeScale", "gevClearMarker", "gevSetMarker"};

namespace {

std::set<const void*>& liveTasks() {
    static std::set<const void*> tasks;
    return tasks;
}

std::string pathFromHost(const char* text) { return win::utf8Left(win::fromCp1251(text), TGevTask::kMaxPath); }

} // namespace

TGevTask::TGevTask() { liveTasks().insert(static_cast<const void*>(this)); }

TGevTask::~TGevTask() {
    // Leaves the set first, so an action destroyed from now on finds the task gone and does not
    // call it.
    liveTasks().erase(static_cast<const void*>(this));
    mWindow.reset();
    // After dropLibraryHandle the handle is null here, and the library stays loaded.
    if (mLibrary) win::FreeLibrary(mLibrary);
}

void TGevTask::Create(GevHostValue host, const TTaskParams* params, void* data) {
    // Without a host value nothing is copied or loaded, and the task stays unconnected.
    if (!host) return;
    mHostValue = host;
    if (params) {
        mHelpFile = pathFromHost(params->HelpFile);
        mIniFile = pathFromHost(params->IniFile);
        mHostFolder = pathFromHost(params->HostFolder);
        mMainWindow = params->MainWindow;
        mLanguage = params->Language;
    }

    // The folder is taken as given: without a trailing separator the name runs on into it.
    mLibraryPath = win::utf8Left(mHostFolder + "gevhost.dll", kMaxPath);
    mLibrary = win::LoadLibrary(mLibraryPath);
    if (mLibrary) {
        // One missing function ends the start here without a message: there is no host task, map
        // handle or window wrapper. The library handle is kept for the destructor to release.
        if (!resolveHostFunctions()) return;
    } else {
        // Execution goes on after the box, but HostFunction answers null without a library, so
        // Create ends at the gevCreateAction check below.
        win::MessageBox(mMainWindow, "Библиотека " + mLibraryPath + " не найдена !", GetTaskName(),
                        MB_OK | MB_ICONWARNING | MB_TASKMODAL);
    }

    // Kept apart from the table because TGevAction's constructor calls it with the action's own
    // arguments.
    mCreateAction = reinterpret_cast<CreateActionFn>(HostFunction("gevCreateAction"));
    if (!mCreateAction) return;

    HWND mapWindow = nullptr;
    if (auto f = Fn<HWND (*)(GevHostValue)>(fnGetMapWindowHandle)) mapWindow = f(mHostValue);
    if (auto f = Fn<GevMapHandle (*)(GevHostValue)>(fnGetMapHandle)) mMap = f(mHostValue);
    // The host receives `this` as the task's identity; its answer, mHostTask, is what later close,
    // restart and quit calls pass back.
    if (auto f = Fn<GevHostTask (*)(GevHostValue, void*, void*)>(fnCreateTask)) mHostTask = f(mHostValue, this, data);

    // Without a map window the library stays loaded for the resolved functions, but is never
    // looked up or released again.
    if (!mapWindow) dropLibraryHandle();
    // Comes after the map handle is fetched, since the wrapper copies it from the task. With no
    // map window a wrapper is still made, but an empty one. If construction throws, the reason is
    // shown and mWindow stays null, while the host task remains registered.
    try {
        mWindow = std::make_unique<TGevWindow>(this, params, mapWindow);
    } catch (const std::exception& e) {
        win::MessageBox(mMainWindow, e.what(), "", MB_OK);
        dropLibraryHandle();
        mWindow.reset();
    }
}

bool TGevTask::resolveHostFunctions() {
    // Stops at the first name not found; addresses already stored stay in the table.
    for (std::size_t i = 0; i < kHostFnCount; ++i) {
        mFunctions[i] = win::GetProcAddress(mLibrary, kHostFnNames[i]);
        if (!mFunctions[i]) return false;
    }
    return true;
}

// Compares addresses without reading through the pointer, so a destroyed task can be asked about
// too.
bool TGevTask::IsLive(const void* task) { return task && liveTasks().count(task) > 0; }

// Only forgets the handle. Calling FreeLibrary here could unload the code that mFunctions points
// to.
void TGevTask::dropLibraryHandle() { mLibrary = nullptr; }

// Help takes the same virtual route as actions, with -1 as the second argument. The base GetAction
// answers 0, so a task shows help only by overriding it.
std::intptr_t TGevTask::CallHelpByIdent(int ident) { return GetAction(ident, -1); }

std::intptr_t TGevTask::CallHelp(int context, const std::string& helpFile) {
    const std::string file = helpFile.empty() ? mHelpFile : helpFile;
    if (file.empty()) return 0;
    // Context 0 opens the help finder; any other number opens that topic. CallHelp(12, "") shows
    // topic 12 of the task's own help file.
    return context == 0 ? win::WinHelp(mMainWindow, file, win::HELP_FINDER, 0)
                        : win::WinHelp(mMainWindow, file, win::HELP_CONTEXT, static_cast<std::uintptr_t>(context));
}

int TGevTask::CloseAction(int ident) {
    auto f = Fn<int (*)(GevHostTask, int)>(fnCloseAction);
    // 0 also stands for a host function that is not there.
    return f ? f(mHostTask, ident) : 0;
}

int TGevTask::DestroyAction(int ident) {
    auto f = Fn<int (*)(GevHostTask, int)>(fnDestroyAction);
    return (f && ident != 0) ? f(mHostTask, ident) : 0;
}

std::intptr_t TGevTask::GetAction(int, int) { return 0; }

int TGevTask::GetButtonInfo(TButtonInfo& info) {
    info.Enabled = 1;
    return 1;
}

std::intptr_t TGevTask::PrepareMessage(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t*) { return 0; }
int TGevTask::IsMultiDocTask() { return 1; }

int TGevTask::RestartAction(int ident) {
    auto f = Fn<int (*)(GevHostTask, int)>(fnRestartAction);
    return f ? f(mHostTask, ident) : 0;
}

void TGevTask::SetFocus(std::intptr_t) {}
int TGevTask::TaskKeyDown(std::intptr_t, std::intptr_t, std::intptr_t) { return 0; }
void TGevTask::ChangeData() {}
void TGevTask::AdjustData() {}
void TGevTask::ChangeObject(std::intptr_t) {}
int TGevTask::IsChangeObjectActive() { return 0; }
void TGevTask::ChangeLanguage(int) {}
std::string TGevTask::GetTaskName() { return "Noname Task"; }
int TGevTask::PanelIdent() { return 0; }
int TGevTask::ReservedOperation() { return 0; }

int TGevTask::CreatePanel(std::intptr_t value, const std::string& title, std::intptr_t value2) {
    if (!mMainWindow) return 0;
    // The reply is the host's number for the panel, 0 when none was made. The create message has
    // no room for the title, so it is set afterwards on the panel's window.
    const int panel = static_cast<int>(SendToMainWindow(WM_HOSTCREATEPANEL, static_cast<WPARAM>(value), value2));
    if (panel != 0)
        if (HWND window = PanelWindow(panel)) win::SetWindowText(window, title);
    return panel;
}

int TGevTask::AddPanelButton(int panel, int imageIndex, const ui::ImageList* images, int ident, std::intptr_t) {
    // With three images an index of 3 is refused. Without an image list the button is still added,
    // with a null bitmap.
    if ((images && imageIndex >= images->Count()) || !mMainWindow) return 0;
    const QImage bitmap = images ? images->Draw(imageIndex) : QImage();
    // The record points to a local bitmap. That works because SendMessage waits for the host,
    // which can use either only until it returns.
    TPanelButtonRecord record{ident, &bitmap, 0};
    const int hostId = static_cast<int>(
        SendToMainWindow(WM_HOSTADDBUTTON, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(&record)));
    // A button added while its action is already running would otherwise appear released.
    if (mCurrentAction && mCurrentAction->Ident() == ident && mWindow) mWindow->ButtonDown(ident);
    return hostId;
}

LRESULT TGevTask::SendPanelMessage(std::intptr_t a, std::intptr_t b) {
    return SendToMainWindow(WM_HOSTPANELMESSAGE, static_cast<WPARAM>(a), b);
}

int TGevTask::PanelCanClose(int) {
    // Without a current action nothing holds the panel open; otherwise that action decides.
    if (!mCurrentAction) return 1;
    if (!mCurrentAction->CanClose()) return 0;
    DestroyAction(0);
    return 1;
}

void TGevTask::PanelClosed(int) {}
int TGevTask::PanelRightUp(int, const std::int32_t*) { return 0; }

void TGevTask::Quit() {
    if (auto f = Fn<void (*)(GevHostTask)>(fnQuit)) f(mHostTask);
}

// Answers null once the handle is dropped, even though the library is still loaded, so lookups by
// name have to happen before that.
void* TGevTask::HostFunction(const char* name) const { return mLibrary ? win::GetProcAddress(mLibrary, name) : nullptr; }

LRESULT TGevTask::SendToMainWindow(UINT msg, WPARAM wParam, LPARAM lParam) const {
    // Without a main window the answer is 0, which CreatePanel returns as no panel and PanelWindow
    // as a null window.
    return mMainWindow ? win::SendMessage(mMainWindow, msg, wParam, lParam) : 0;
}

int TGevTask::PlacePanel(int panel, const GevRect& rect, int placement, int value) {
    if (!mMainWindow) return 0;
    TPanelPlacement record{rect.left, rect.top, rect.right, rect.bottom, placement, value};
    SendToMainWindow(WM_HOSTPLACEPANEL, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(&record));
    // 1 means the message was sent; the host's own reply is not examined.
    return 1;
}

HWND TGevTask::PanelWindow(int panel) {
    // The reply is itself the window handle, so callers must check it for null, as CreatePanel
    // does.
    return reinterpret_cast<HWND>(SendToMainWindow(WM_HOSTPANELWINDOW, static_cast<WPARAM>(panel), 0));
}

void TGevTask::ShowPanel(int panel, int flag) { SendToMainWindow(WM_HOSTSHOWPANEL, static_cast<WPARAM>(panel), flag); }
