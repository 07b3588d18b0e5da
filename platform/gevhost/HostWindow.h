#pragma once
// The host's main window: the tool panels the task asks for by window message, the map view and the
// status line with the prompt, the task's text and its progress, the pointer's position on the map
// and the task's session. Every panel and status message it receives becomes a transcript line.

#include "HostEvents.h"
#include "HostPanel.h"
#include "MapView.h"
#include "TaskExports.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;

namespace gevmap {

using TranscriptSink = std::function<void(const std::string& line)>;

class HostWindow : public QMainWindow, public win::Window {
public:
    HostWindow(HostEvents& events, TranscriptSink say);
    ~HostWindow() override;

    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* widget() const override;

    MapView& mapView() { return *mMapView; }
    HostPanel* panel(int id) const;
    std::vector<HostPanel*> panels() const;
    // The panel button of that identifier, on whichever panel shows it.
    const HostPanel::Button* button(int ident) const;
    // Asks `state` for the enabled flag and name of every button and shows them.
    void refreshButtons(const std::function<std::pair<bool, std::string>(int ident)>& state);

    void setPrompt(const std::string& text);
    std::string prompt() const;
    std::string statusText() const;
    std::optional<int> progress() const;
    // Where the pointer is on the map; empty off the map.
    void setPosition(const std::string& text);
    std::string position() const;
    // What the task says of its session (user and database); empty while it has none.
    std::string session() const;
    void setSession(const std::string& text);
    // The menu entry that starts the task is offered while none runs.
    void offerTaskStart(bool offered);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    LRESULT createPanel();
    LRESULT addButton(int panelId, const TPanelButtonRecord* record);
    void placePanel(int panelId, const TPanelPlacement* placement);
    void showPanel(int panelId, bool shown);
    void removePanel(int panelId);
    void showStatus(std::int32_t mode, const std::string& text);
    void setButtonPressed(int ident, bool pressed);
    void addMapMenu();
    void addTaskMenu();
    // The file the operator chooses in the seam's file dialog, passed on to `chosen`.
    void chooseFile(const char* title, const char* filter, void (HostEvents::*chosen)(const std::string&));
    void say(const std::string& line) const;

    HostEvents& mEvents;
    TranscriptSink mSay;
    MapView* mMapView;
    QLabel* mPrompt;
    QLabel* mStatusText;
    QProgressBar* mProgress;
    QLabel* mPosition;
    QLabel* mSession;
    QAction* mStartTask = nullptr;
    std::vector<std::unique_ptr<HostPanel>> mPanels;
    int mLastPanelId = 0;
    int mLastButtonId = 0;
};

// The tool bar area of a placement value: 1 left, 2 top, 3 right, 4 bottom; anything else top.
Qt::ToolBarArea toolBarAreaOf(int placement);
// "0x6A01": command identifiers as the transcript writes them.
std::string identText(int ident);

} // namespace gevmap
