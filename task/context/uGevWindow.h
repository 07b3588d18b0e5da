#pragma once
// The task's handle on the host's windows: the main window's status line and panel buttons, and the
// map window the program scrolls, redraws and sends picking commands to. A wrapper made without a
// task or a map window is empty: it sends nothing and answers 0 or the empty rectangle.

#include "TaskExports.h"
#include "gevhost.h"

#include <string>

class TGevTask;

class TGevWindow {
public:
    TGevWindow(TGevTask* task, const TTaskParams* params, HWND mapWindow);

    // Takes over the first seven fields of a task parameter record; a null path keeps the old copy.
    void SetParams(const TTaskParams& params);

    HWND MainWindow() const { return mMainWindow; }
    HWND MapWindow() const { return mMapWindow; }
    GevMapHandle MapHandle() const { return mMap; }
    bool Empty() const { return mTask == nullptr; }
    const std::string& HelpFile() const { return mHelpFile; }
    const std::string& IniFile() const { return mIniFile; }
    const std::string& HostFolder() const { return mHostFolder; }
    const std::string& AppName() const { return mAppName; }
    const std::string& MapIniName() const { return mMapIniName; }
    // The wrapper's copy of the parameters; its texts point at the wrapper's own code page 1251 copies.
    const TTaskParams& Params() const { return mParams; }

    LRESULT SendToMainWindow(UINT msg, WPARAM wParam, LPARAM lParam) const;
    LRESULT SendToMapWindow(UINT msg, WPARAM wParam, LPARAM lParam) const;

    void ShowStatus(const std::string& text) const;
    bool ShowProgress(int percent, const std::string& text) const;
    void ClearStatus() const;
    // The session (user and database) beside the status line; an empty text clears it.
    void ShowSession(const std::string& text) const;
    void ButtonDown(int ident) const;
    void ButtonUp(int ident) const;

    void SetMessage(const std::string& text) const;
    void ClearSelect() const;
    GevRect GetClientRect() const;
    GevRect GetMainClientRect() const;
    void SetPicturePoint(const GevPoint& point) const;
    void UpdateWindow() const;

private:
    void refreshParamTexts();

    TGevTask* mTask = nullptr;
    GevHostValue mHostValue = nullptr;
    GevMapHandle mMap = nullptr;
    HWND mMainWindow = nullptr;
    HWND mMapWindow = nullptr;
    std::string mHelpFile, mIniFile, mHostFolder, mAppName, mMapIniName;   // UTF-8
    std::string mHelpFile1251, mIniFile1251, mHostFolder1251, mAppName1251;
    TTaskParams mParams{};
};
