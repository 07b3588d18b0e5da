/*
 * Imitates window handles and messages on top of Qt. The Window constructor enters each object in
 * a registry and the destructor removes it; the functions that take a handle to act on look it up
 * there, so a destroyed window is simply not found. Posted messages wait in a queue that
 * deliverPosted drains, called either by a queued Qt event or by ProcessMessages. Message boxes
 * and help go out through ui::seam(). Registry, queue and handle counter have no locks, so all of
 * this belongs to one thread.
 */
#include "Windows.h"

#include "Seam.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <deque>
#include <memory>
#include <unordered_map>

namespace win {

namespace {

struct PostedMessage {
    HWND wnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Being a local static, the map is built on first use and is ready even for a window constructed
// during static initialisation. It does not own the windows.
std::unordered_map<HWND, Window*>& windows() {
    static std::unordered_map<HWND, Window*> registry;
    return registry;
}

std::deque<PostedMessage>& postedQueue() {
    static std::deque<PostedMessage> queue;
    return queue;
}

// The counter is raised before use, so the first handle is 0x10001; it only grows, which keeps old
// handles from naming a new window.
std::uintptr_t& lastHandle() {
    static std::uintptr_t last = 0x10000;
    return last;
}

Window* find(HWND wnd) {
    const auto it = windows().find(wnd);
    return it == windows().end() ? nullptr : it->second;
}

void deliverPosted() {
    // Only what was queued before this turn: a handler that posts again waits for the next one.
    std::size_t pending = postedQueue().size();
    // The emptiness test matters when a handler calls ProcessMessages: the nested delivery may
    // take messages this loop has already counted.
    while (pending-- > 0 && !postedQueue().empty()) {
        // The message is copied and removed before sending, since its handler may change the
        // queue.
        const PostedMessage m = postedQueue().front();
        postedQueue().pop_front();
        SendMessage(m.wnd, m.msg, m.wParam, m.lParam);
    }
}

// The low four bits hold the button set, the next four the icon. Style 0x124 therefore gives YesNo
// here, Question in iconOf and the second button as default in MessageBox.
ui::Buttons buttonsOf(UINT style) {
    switch (style & 0xF) {
    case MB_OKCANCEL: return ui::Buttons::OkCancel;
    case MB_ABORTRETRYIGNORE: return ui::Buttons::AbortRetryIgnore;
    case MB_YESNOCANCEL: return ui::Buttons::YesNoCancel;
    case MB_YESNO: return ui::Buttons::YesNo;
    case MB_RETRYCANCEL: return ui::Buttons::RetryCancel;
    default: return ui::Buttons::Ok;
    }
}

ui::Icon iconOf(UINT style) {
    switch (style & 0xF0) {
    case MB_ICONERROR: return ui::Icon::Error;
    case MB_ICONQUESTION: return ui::Icon::Question;
    case MB_ICONWARNING: return ui::Icon::Warning;
    case MB_ICONINFORMATION: return ui::Icon::Information;
    default: return ui::Icon::None;
    }
}

// An open help window: it lives until it is sent WM_CLOSE.
class HelpWindow : public Window {
public:
    LRESULT windowProc(UINT msg, WPARAM, LPARAM) override;
    std::string className() const override { return "HH Parent"; }
};

// Owns the open help windows. Growing the vector moves only the pointers, so the registered window
// addresses stay valid.
std::vector<std::unique_ptr<HelpWindow>>& helpWindows() {
    static std::vector<std::unique_ptr<HelpWindow>> open;
    return open;
}

LRESULT HelpWindow::windowProc(UINT msg, WPARAM, LPARAM) {
    // This destroys the object whose method is running, so no member may be touched afterwards.
    // The destructor also unregisters the handle.
    if (msg == WM_CLOSE) std::erase_if(helpWindows(), [this](const auto& w) { return w.get() == this; });
    return 0;
}

} // namespace

Window::Window() : mHandle(reinterpret_cast<HWND>(++lastHandle())) { windows()[mHandle] = this; }

Window::~Window() { windows().erase(mHandle); }

void Window::setText(const std::string& utf8) { mText = utf8; }

std::string Window::text() const { return mText; }

bool IsWindow(HWND wnd) { return find(wnd) != nullptr; }

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* window = find(wnd);
    return window ? window->windowProc(msg, wParam, lParam) : 0;
}

// The handle is checked here and looked up again on delivery, as the window may be gone by then.
// Each post schedules its own delivery; one that finds the queue already emptied does nothing.
// Without a QCoreApplication the message waits for ProcessMessages.
bool PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(wnd)) return false;
    postedQueue().push_back({wnd, msg, wParam, lParam});
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { deliverPosted(); }, Qt::QueuedConnection);
    return true;
}

void ProcessMessages() {
    // Queued deliveries may already run inside processEvents; the direct call below takes what is
    // still waiting, and is the only delivery when there is no application object.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    deliverPosted();
}

void SetWindowText(HWND wnd, const std::string& utf8) {
    if (Window* window = find(wnd)) window->setText(utf8);
}

std::string GetWindowText(HWND wnd) {
    Window* window = find(wnd);
    return window ? window->text() : std::string();
}

QWidget* WidgetOf(HWND wnd) {
    Window* window = find(wnd);
    return window ? window->widget() : nullptr;
}

std::string GetClassName(HWND wnd) {
    Window* window = find(wnd);
    return window ? window->className() : std::string();
}

// Each accepted call adds another help window, even for an address already shown, and it stays
// registered until WM_CLOSE.
HWND HtmlHelp(HWND, const std::string& address, UINT command, std::uintptr_t) {
    if (command != HH_DISPLAY_TOPIC || address.empty()) return nullptr;
    ui::seam().showHelp(address);
    helpWindows().push_back(std::make_unique<HelpWindow>());
    return helpWindows().back()->handle();
}

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT style) {
    ui::Box box;
    box.text = text;
    box.caption = caption;
    box.icon = iconOf(style);
    box.buttons = buttonsOf(style);
    // The third button is tested first, so it wins if both bits are set.
    box.defaultIndex = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    return static_cast<int>(ui::seam().messageBox(WidgetOf(owner), box));
}

bool WinHelp(HWND, const std::string& helpFile, UINT command, std::uintptr_t data) {
    if (helpFile.empty()) return false;
    // A context number is appended after "#": "a.hlp" with 120 is shown as "a.hlp#120". Other
    // commands pass the file name alone.
    ui::seam().showHelp(command == HELP_CONTEXT ? helpFile + "#" + std::to_string(data) : helpFile);
    return true;
}

} // namespace win
