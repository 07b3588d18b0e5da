/*
 * Passes the task's requests to the host's windows by two routes. Status, session and button calls
 * are messages to the main window, while selection, rectangle and redraw calls go through host
 * functions that the task supplies, and do nothing when the function is absent. Texts are held in
 * UTF-8 and converted to code page 1251 just before they leave.
 */
#include "uGevWindow.h"

#include "Codec.h"
#include "uGevtask.h"

namespace {

// Null keeps the old value, but an empty text replaces it. The result is cut to kMaxPath.
void copyPath(std::string& target, const char* text) {
    if (text) target = win::utf8Left(win::fromCp1251(text), TGevTask::kMaxPath);
}

} // namespace

TGevWindow::TGevWindow(TGevTask* task, const TTaskParams* params, HWND mapWindow) {
    // Returning here leaves mTask null, which is what Empty tests, and no parameters are taken
    // over.
    if (!task || !mapWindow) return;
    mTask = task;
    mMap = task->MapHandle();
    mMainWindow = params ? params->MainWindow : nullptr;
    mMapWindow = mapWindow;
    mHostValue = task->HostValue();
    if (params) SetParams(*params);
    using MapIniName = const char* (*)(GevHostValue);
    // This name is not in the task's required table, so a host library without it only leaves
    // mMapIniName empty. The lookup needs the task's library handle, which Create still holds
    // whenever there is a map window.
    if (auto f = reinterpret_cast<MapIniName>(task->HostFunction("gevGetMapIniName")))
        if (const char* name = f(mHostValue)) mMapIniName = win::utf8Left(win::fromCp1251(name), TGevTask::kMaxPath);
}

void TGevWindow::SetParams(const TTaskParams& params) {
    copyPath(mHelpFile, params.HelpFile);
    copyPath(mIniFile, params.IniFile);
    copyPath(mHostFolder, params.HostFolder);
    copyPath(mAppName, params.AppName);
    mParams.Language = params.Language;
    mParams.HostValue = params.HostValue;
    mParams.MainWindow = params.MainWindow;
    // Needed after any change of the four texts, because mParams points into their converted
    // copies.
    refreshParamTexts();
}

// Converts all four texts first and takes the pointers afterwards: assigning to a copy can move
// its buffer and leave an older c_str pointer dangling.
void TGevWindow::refreshParamTexts() {
    mHelpFile1251 = win::utf8ToCp1251(mHelpFile);
    mIniFile1251 = win::utf8ToCp1251(mIniFile);
    mHostFolder1251 = win::utf8ToCp1251(mHostFolder);
    mAppName1251 = win::utf8ToCp1251(mAppName);
    mParams.HelpFile = mHelpFile1251.c_str();
    mParams.IniFile = mIniFile1251.c_str();
    mParams.HostFolder = mHostFolder1251.c_str();
    mParams.AppName = mAppName1251.c_str();
}

LRESULT TGevWindow::SendToMainWindow(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return mMainWindow ? win::SendMessage(mMainWindow, msg, wParam, lParam) : 0;
}

LRESULT TGevWindow::SendToMapWindow(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return mMapWindow ? win::SendMessage(mMapWindow, msg, wParam, lParam) : 0;
}

// The wParam tells the host what the message carries: -1 a plain text, -2 a clear, 0 or more a
// percentage. SendMessage returns after the host has handled the message, so the local buffer
// lives long enough.
void TGevWindow::ShowStatus(const std::string& text) const {
    const std::string bytes = win::utf8ToCp1251(text);
    SendToMainWindow(WM_HOSTSTATUS, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(bytes.c_str()));
}

bool TGevWindow::ShowProgress(int percent, const std::string& text) const {
    const std::string bytes = win::utf8ToCp1251(text);
    // A negative percentage is raised to 0, since -1 and -2 have other meanings in this message.
    const LRESULT reply = SendToMainWindow(WM_HOSTSTATUS, static_cast<WPARAM>(percent < 0 ? 0 : percent),
                                           reinterpret_cast<LPARAM>(bytes.c_str()));
    // False only when the host replies with the message number itself. Without a main window the
    // reply is 0 and the result true.
    return reply != WM_HOSTSTATUS;
}

void TGevWindow::ClearStatus() const { SendToMainWindow(WM_HOSTSTATUS, static_cast<WPARAM>(-2), 0); }

void TGevWindow::ShowSession(const std::string& text) const {
    const std::string bytes = win::utf8ToCp1251(text);
    SendToMainWindow(WM_HOSTSTATUS, static_cast<WPARAM>(kHostStatusSession), reinterpret_cast<LPARAM>(bytes.c_str()));
}

void TGevWindow::ButtonDown(int ident) const { SendToMainWindow(WM_HOSTBUTTONSTATE, static_cast<WPARAM>(ident), 1); }

void TGevWindow::ButtonUp(int ident) const { SendToMainWindow(WM_HOSTBUTTONSTATE, static_cast<WPARAM>(ident), 0); }

void TGevWindow::SetMessage(const std::string& text) const {
    if (!mTask) return;
    // The converted text is a temporary that ends with this statement, so the pointer is good only
    // during the call.
    if (auto f = mTask->Fn<void (*)(GevHostValue, const char*)>(TGevTask::fnSetMessage))
        f(mHostValue, win::utf8ToCp1251(text).c_str());
}

void TGevWindow::ClearSelect() const {
    if (!mTask) return;
    if (auto f = mTask->Fn<void (*)(GevHostValue)>(TGevTask::fnClearSelect)) f(mHostValue);
}

// The host fills the rectangle through the pointer; without a task or the function it stays all
// zero.
GevRect TGevWindow::GetClientRect() const {
    GevRect rect{0, 0, 0, 0};
    if (mTask)
        if (auto f = mTask->Fn<void (*)(GevRect*, GevHostValue)>(TGevTask::fnGetClientRect)) f(&rect, mHostValue);
    return rect;
}

GevRect TGevWindow::GetMainClientRect() const {
    GevRect rect{0, 0, 0, 0};
    if (mTask)
        if (auto f = mTask->Fn<void (*)(GevRect*, GevHostValue)>(TGevTask::fnGetMainClientRect)) f(&rect, mHostValue);
    return rect;
}

void TGevWindow::SetPicturePoint(const GevPoint& point) const {
    if (!mTask) return;
    if (auto f = mTask->Fn<int (*)(GevHostValue, const GevPoint*)>(TGevTask::fnSetPicturePoint)) f(mHostValue, &point);
}

void TGevWindow::UpdateWindow() const {
    if (!mTask) return;
    if (auto f = mTask->Fn<void (*)(GevHostValue)>(TGevTask::fnUpdateWindow)) f(mHostValue);
}
