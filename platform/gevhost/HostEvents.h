#pragma once
// What the host's windows hand on to the host session: presses, the task's private messages,
// pointer and key events of the map view.

#include "Windows.h"

#include <string>

class QPoint;

namespace gevmap {

// The mode a press of a panel button passes to the task: neither a help request (-1) nor a query (0).
inline constexpr int kPressMode = 1;

enum class MouseEvent { LeftDown, LeftUp, Move, RightDown, RightUp };

class HostEvents {
public:
    virtual ~HostEvents() = default;
    virtual void buttonPressed(int ident) = 0;
    virtual void panelRightClicked(int panel, const QPoint& globalPos) = 0;
    virtual void panelEntered() = 0;
    // WM_COMMAND to the map window: a press of the panel button of that identifier, shown or hidden.
    virtual LRESULT mapCommand(int ident) = 0;
    virtual void mapMouse(MouseEvent event, int x, int y) = 0;
    // A left press and release without a drag between, after both went to the action.
    virtual void mapClicked(int x, int y) = 0;
    virtual void mapKey(int virtualKey) = 0;
    // Message 0x655: the task asks to open a map project file.
    virtual void projectRequested(const std::string& path) = 0;
    // The operator chose a site file to open from the main window's menu.
    virtual void mapChosen(const std::string& path) = 0;
    // The operator asked from the main window's menu for the task to be started (again).
    virtual void taskStartRequested() = 0;
    // The host's own queued messages to its main and map windows.
    virtual LRESULT queuedMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual void windowActivated() = 0;
    virtual void windowClosing() = 0;
};

// The host's own messages, queued so that they run after the plug-in call that asked for them.
inline constexpr UINT WM_HOSTENDTASK = WM_USER + 0x7F0;
inline constexpr UINT WM_HOSTENDACTION = WM_USER + 0x7F1;
inline constexpr UINT WM_HOSTRESTARTACTION = WM_USER + 0x7F2;
inline constexpr UINT WM_HOSTSWITCHMAP = WM_USER + 0x7F3;
inline constexpr UINT WM_HOSTACTIONSTARTED = WM_USER + 0x7F4;

} // namespace gevmap
