#pragma once
// What the host calls of a task library, and the records that cross between them. The plug-in
// exports these names; the host resolves them after loading it. Texts are code page 1251.

#include "Windows.h"

#include <cstdint>

extern "C" {

// The task parameter record handed to CreateGevTask. Pointer-width fields keep their order.
struct TTaskParams {
    std::int32_t Language;      // 1 English, 2 Russian
    std::int32_t HostValue;     // the host's own value, passed on uninterpreted
    const char* HelpFile;       // the host's help file
    const char* IniFile;        // the host's settings file
    const char* HostFolder;     // ends with a separator; file names are appended to it directly
    const char* AppName;
    HWND MainWindow;
    std::int32_t Reserved1;     // passed on
    std::int32_t Reserved2;     // passed on
};

// Button record of the host panel messages 0x662 and 0x665: the image is a QImage owned by the
// sender and valid only during the call (the host copies it).
struct TPanelButtonRecord {
    std::int32_t Ident;         // command identifier, -1 for a separator
    const void* Bitmap;         // const QImage*
    std::int32_t Reserved;
};

// Placement record of 0x664: the main window's client rectangle, the placement, 0.
struct TPanelPlacement {
    std::int32_t Left, Top, Right, Bottom;
    std::int32_t Placement;
    std::int32_t Reserved;
};

} // extern "C"

// Host window messages.
inline constexpr UINT WM_HOSTSTATUS = 0x590;        // wParam -1 text, a percentage, -2 clear; lParam text
// wParam of WM_HOSTSTATUS for the task's session (user and database), kept apart from the texts and
// progress of its runs; an empty text or none clears it.
inline constexpr std::int32_t kHostStatusSession = -3;
inline constexpr UINT WM_HOSTBUTTONSTATE = 0x642;   // wParam identifier, lParam 1 pressed / 0 released
inline constexpr UINT WM_HOSTOPENPROJECT = 0x655;   // asks the host to open a map project file
inline constexpr UINT WM_HOSTCREATEPANEL = 0x661;
inline constexpr UINT WM_HOSTADDBUTTON = 0x662;
inline constexpr UINT WM_HOSTPANELMESSAGE = 0x663;
inline constexpr UINT WM_HOSTPLACEPANEL = 0x664;
inline constexpr UINT WM_HOSTBUTTONIMAGE = 0x665;
inline constexpr UINT WM_HOSTPANELWINDOW = 0x668;
inline constexpr UINT WM_HOSTSHOWPANEL = 0x66A;
inline constexpr UINT WM_HOSTREMOVEPANEL = 0x64B;

// The exports' signatures, for the host's look-ups by name.
namespace taskexports {
using GetInterfaceVersion = int (*)();
using CreateGevTask = void* (*)(void* host, TTaskParams* params, void* data);
using DeleteGevTask = void (*)(void* task);
using GetAction = std::intptr_t (*)(void* task, int ident, int mode);
using CallHelpByIdent = std::intptr_t (*)(void* task, int ident);
using EnableAction = int (*)(void* task, int ident, char* name);
using PrepareMessage = std::intptr_t (*)(void* task, std::intptr_t a, std::intptr_t b, std::intptr_t c,
                                         std::intptr_t* result);
using SetFocus = void (*)(void* task, std::intptr_t focus);
using TaskNoArgs = void (*)(void* task);
using TaskValue = void (*)(void* task, std::intptr_t value);
using TaskQuery = int (*)(void* task);
using ChangeLanguage = void (*)(void* task, int language, int hostValue, const char* helpFile,
                                const char* iniFile, const char* hostFolder, const char* appName, HWND mainWindow);
using TaskKeyDown = int (*)(void* task, std::intptr_t a, std::intptr_t b, std::intptr_t c);
using PanelNotify = void (*)(void* task, int panel);
using PanelQuery = int (*)(void* task, int panel);
using PanelRightUp = int (*)(void* task, int panel, const std::int32_t* point);

using ActionNoArgs = void (*)(void* action);
using ActionQuery = int (*)(void* action);
using ActionObject = int (*)(void* action, void* object);
using ActionValue = int (*)(void* action, std::intptr_t value);
using ActionPoint = int (*)(void* action, int x, int y);
using ActionKey = int (*)(void* action, int key, std::intptr_t a, std::intptr_t b);
using ActionPaint = int (*)(void* action, std::intptr_t a, std::intptr_t b, std::intptr_t c);
using ActionIdle = void (*)(void* action, std::intptr_t value);

using GetTaskName = const char* (*)(std::intptr_t value);
using GetPanelCount = int (*)();
using GetPanelName = const char* (*)(std::intptr_t value, int language);
using GetPanelButtonCount = int (*)(std::intptr_t value);
using GetPanelButtonResID = int (*)(int index, std::intptr_t value);
using GetPanelButtonName = const char* (*)(int index, std::intptr_t value, int language);
} // namespace taskexports
