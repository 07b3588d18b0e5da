#pragma once
// Window handles and window messages of the one user-interface thread: a handle names a window
// object registered here; SendMessage calls it at once, PostMessage queues the message for the next
// turn of the message loop. Handles are never reused, so a stale handle is recognised and ignored.

#include <cstdint>
#include <string>

class QWidget;

using HWND = struct HWND__*;
using HMODULE = struct HMODULE__*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using BOOL = int;

inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_USER = 0x0400;

// WM_COPYDATA's record: lParam points at it during the call.
struct COPYDATASTRUCT {
    std::uintptr_t dwData;
    DWORD cbData;
    const void* lpData;
};

// Message box styles and answers, with the numbers callers pass and compare.
inline constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
                      MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
                      MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000;
inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

namespace win {

// A window that receives messages. Subclasses answer what they know and 0 otherwise.
class Window {
public:
    virtual ~Window();
    virtual LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // The widget that shows this window, if any: owner of message boxes and dialogs.
    virtual QWidget* widget() const { return nullptr; }
    virtual void setText(const std::string& utf8);
    virtual std::string text() const;
    virtual std::string className() const { return "Window"; }

    HWND handle() const { return mHandle; }

protected:
    Window();   // registers the window; the destructor unregisters it

private:
    HWND mHandle;
    std::string mText;
};

bool IsWindow(HWND wnd);
// Sends a message to the window at once and returns its answer; 0 for a null or stale handle.
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues the message; false for a null or stale handle.
bool PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs pending Qt events and delivers the posted messages once.
void ProcessMessages();
void SetWindowText(HWND wnd, const std::string& utf8);
std::string GetWindowText(HWND wnd);
QWidget* WidgetOf(HWND wnd);
// The window's class name; "" for a null or stale handle.
std::string GetClassName(HWND wnd);

// A message box owned by the window, through the user-interface seam; answers IDOK, IDYES ...
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT style);

// Help files are shown through the user-interface seam: HELP_FINDER opens the file, HELP_CONTEXT the
// topic of the given context number.
inline constexpr UINT HELP_CONTEXT = 1, HELP_FINDER = 11;
bool WinHelp(HWND owner, const std::string& helpFile, UINT command, std::uintptr_t data);

// Compiled help: HH_DISPLAY_TOPIC shows the address ("mk:@MSITStore:FILE::/TOPIC.htm") through the
// seam in a help window of class "HH Parent", which WM_CLOSE closes; the answer is that window.
inline constexpr UINT HH_DISPLAY_TOPIC = 0;
HWND HtmlHelp(HWND owner, const std::string& address, UINT command, std::uintptr_t data);

} // namespace win
