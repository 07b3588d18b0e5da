#pragma once
// The task base class: binds one task to the host through the host's task library, resolved by
// name from the host folder, and offers the operations the exports call.

#include "TaskExports.h"
#include "gevhost.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace ui { class ImageList; }

class TGevAction;
class TGevWindow;

// The record of GetButtonInfo: identifier in; flags and name out.
struct TButtonInfo {
    std::int32_t Ident;
    std::int32_t Enabled;
    std::int32_t Flag;
    std::string Name;
};

class TGevTask {
public:
    // The host functions of the task's table, in table order.
    enum HostFn {
        fnCreateTask, fnQuit, fnCloseAction, fnDestroyAction, fnRestartAction, fnGetMapPoint, fnGetPlanePoint,
        fnIsGeoSupported, fnGetMapWindowHandle, fnGetMapHandle, fnGetUserName, fnGetDocPath, fnClient2Picture,
        fnClient2PictureRect, fnGetGeoPoint, fnGetGeoWGS84Point, fnGetMapGeoPoint, fnGetPicturePoint,
        fnSetPicturePoint, fnGetMapWindowPoint, fnSetMapWindowPoint, fnPicture2Client, fnPlaneToClient,
        fnMapToClient, fnSetSelectObject, fnViewMapPoint, fnViewPlanePoint, fnViewMapPointInRect, fnViewObject,
        fnSetMessage, fnGetClientRect, fnGetMainClientRect, fnUpdateWindow, fnLoadString, fnClearSelect,
        fnIsObjectSelected, fnSetViewSelect, fnChangeScale, fnClearMarker, fnSetMarker, kHostFnCount
    };
    static const std::array<const char*, kHostFnCount> kHostFnNames;
    static constexpr std::size_t kMaxPath = 260;

    TGevTask();
    virtual ~TGevTask();
    TGevTask(const TGevTask&) = delete;
    TGevTask& operator=(const TGevTask&) = delete;

    // The start-up: run after construction, so that the derived GetTaskName is the one used.
    virtual void Create(GevHostValue host, const TTaskParams* params, void* data);

    virtual std::intptr_t CallHelpByIdent(int ident);
    virtual std::intptr_t CallHelp(int context, const std::string& helpFile);
    virtual int CloseAction(int ident);
    virtual int DestroyAction(int ident);
    virtual std::intptr_t GetAction(int ident, int mode);
    virtual int GetButtonInfo(TButtonInfo& info);
    virtual std::intptr_t PrepareMessage(std::intptr_t a, std::intptr_t b, std::intptr_t c, std::intptr_t* result);
    virtual int IsMultiDocTask();
    virtual int RestartAction(int ident);
    virtual void SetFocus(std::intptr_t focus);
    virtual int TaskKeyDown(std::intptr_t a, std::intptr_t b, std::intptr_t c);
    virtual void ChangeData();
    virtual void AdjustData();
    virtual void ChangeObject(std::intptr_t value);
    virtual int IsChangeObjectActive();
    virtual void ChangeLanguage(int language);
    virtual std::string GetTaskName();
    virtual int PanelIdent();
    virtual int ReservedOperation();
    virtual int CreatePanel(std::intptr_t value, const std::string& title, std::intptr_t value2);
    virtual int AddPanelButton(int panel, int imageIndex, const ui::ImageList* images, int ident, std::intptr_t value);
    virtual LRESULT SendPanelMessage(std::intptr_t a, std::intptr_t b);
    virtual int PanelCanClose(int panel);
    virtual void PanelClosed(int panel);
    virtual int PanelRightUp(int panel, const std::int32_t* point);

    GevHostTask HostTask() const { return mHostTask; }
    void Quit();
    // The address of a host library function by name; none once the library handle is dropped.
    void* HostFunction(const char* name) const;
    // The resolved function of the table, cast to its type; null when it did not resolve.
    template <typename F>
    F Fn(HostFn index) const { return reinterpret_cast<F>(mFunctions[index]); }
    using CreateActionFn = GevHostAction (*)(GevHostTask, void*, int);
    CreateActionFn CreateActionFunction() const { return mCreateAction; }

    HWND MainWindow() const { return mMainWindow; }
    LRESULT SendToMainWindow(UINT msg, WPARAM wParam, LPARAM lParam) const;
    int PlacePanel(int panel, const GevRect& rect, int placement, int value);
    HWND PanelWindow(int panel);
    void ShowPanel(int panel, int flag);

    GevHostValue HostValue() const { return mHostValue; }
    GevMapHandle MapHandle() const { return mMap; }
    TGevWindow* Window() const { return mWindow.get(); }
    int Language() const { return mLanguage; }
    void SetLanguage(int language) { mLanguage = language; }
    const std::string& HelpFile() const { return mHelpFile; }
    const std::string& IniFile() const { return mIniFile; }
    const std::string& HostFolder() const { return mHostFolder; }
    const std::string& LibraryPath() const { return mLibraryPath; }
    bool LibraryLoaded() const { return mLibrary != nullptr; }

    // Whether the pointer names a task that exists: the host hands pointers back to the exports.
    static bool IsLive(const void* task);

    TGevAction* CurrentAction() const { return mCurrentAction; }
    void SetCurrentAction(TGevAction* action) { mCurrentAction = action; }

private:
    bool resolveHostFunctions();
    void dropLibraryHandle();

    GevHostValue mHostValue = nullptr;
    HMODULE mLibrary = nullptr;
    std::string mLibraryPath;
    GevHostTask mHostTask = nullptr;
    std::array<void*, kHostFnCount> mFunctions{};
    CreateActionFn mCreateAction = nullptr;
    GevMapHandle mMap = nullptr;
    std::unique_ptr<TGevWindow> mWindow;
    std::string mHelpFile;
    std::string mIniFile;
    std::string mHostFolder;
    int mLanguage = 0;
    HWND mMainWindow = nullptr;
    TGevAction* mCurrentAction = nullptr;
};
