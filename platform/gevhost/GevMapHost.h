#pragma once
// The host session: the main window, the task plug-in loaded from a folder, the one task the host
// starts on its document and the action that task runs. It is the host the task library answers to.
// Queued ends (gevQuit, gevCloseAction) run on the next win::ProcessMessages(). The task works on
// the map that was open when it started: another map opened while it runs ends it and starts it
// again on the new map, once no plug-in call is in progress. ScriptedHost wraps
// one with the scripted seam and its transcript for use in a process of its own or in tests.

#include "Host.h"
#include "HostEvents.h"
#include "HostWindow.h"
#include "Plugin.h"
#include "TaskExports.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace gevmap {

struct HostOptions {
    std::string hostFolder;     // ends with '/': the task library, the help and settings files
    std::string pluginFolder;   // ends with '/': where libqorvell.so is loaded from
    int language = 2;           // 1 English, 2 Russian
    std::string settingsFile;
    std::string helpFile;
    std::string appName = "gevmap";
    std::optional<std::string> mapFile;
    std::optional<std::string> matrixFile;   // a height matrix opened on the map of mapFile
};

// A host in this folder: the plug-in beside it, the settings "gevmap.ini" and help "gevmap.chm" there.
HostOptions hostOptionsIn(std::string folder);

// The interface version of the task exports this host speaks.
inline constexpr int kInterfaceVersion = 0;

enum class PickResult { Picked, Refused, NoAction, NoObject };

class GevMapHost : public gevhost::Host, private HostEvents {
public:
    explicit GevMapHost(HostOptions options, TranscriptSink say = {});
    ~GevMapHost() override;
    GevMapHost(const GevMapHost&) = delete;
    GevMapHost& operator=(const GevMapHost&) = delete;

    // Throws PluginError when the plug-in cannot be loaded, lacks exports or speaks another version.
    void loadPlugin();
    bool pluginLoaded() const { return mPlugin != nullptr; }
    // Creates the task on the document; says "task <handle>" ("task 0" when refused). True when a
    // task lives afterwards.
    bool startTask();
    // A press of the shown panel button of that identifier, as the operator makes it; false when no
    // panel shows an enabled button with it (nothing is called then).
    bool press(int ident);
    // Ends the task now, or once the plug-in call in progress has returned.
    void closeTask();

    // Open a site file, or a map project file, as the map of the view; say "map <path> opened" or
    // "project <path> opened". A refusal, or the map already shown, is a message box and leaves the
    // view as it was.
    bool openMap(const std::string& path);
    bool openProject(const std::string& path);
    // Opens the map the options name, if any, and the height matrix they name on it; false when
    // the map could not be opened. A matrix that cannot be read is a message box ("matrix <path>
    // opened" otherwise) and leaves the map without heights.
    bool openStartMap();
    // Offers that object to the running action as a click on it does: says "picked <site> <key>"
    // when the action takes it (utsSelectObject follows), "refused <site> <key>" when it does not.
    PickResult pick(ObjectRef ref);
    // A left click at a client point of the map view, as the operator makes it.
    void click(int x, int y);
    // The same at a point in the picture coordinates of the map access library.
    void clickPicture(int x, int y);
    // Called once each action has started and the call that started it has returned, so that the
    // form waiting for the action finds it running (a script's answer to a picking wait).
    void setActionStarted(std::function<void()> started) { mActionStarted = std::move(started); }
    // A key pressed in the map view: to the running action, else to the task.
    void keyDown(int virtualKey) { mapKey(virtualKey); }

    bool hasTask() const { return mTask.has_value(); }
    GevHostTask hostTask() const { return mTask ? mTask->handle : nullptr; }
    void* taskObject() const { return mTask ? mTask->object : nullptr; }
    // The action the task runs, once the host has made it active; null otherwise.
    void* runningAction() const { return mAction && mAction->active ? mAction->object : nullptr; }
    const TTaskParams& taskParams() const { return mParams; }
    const HostOptions& options() const { return mOptions; }
    HostWindow& window() { return *mWindow; }
    MapView& mapView() { return mWindow->mapView(); }

    GevHostTask createTask(GevHostValue document, void* task, void* data) override;
    void quit(GevHostTask task) override;
    GevHostAction createAction(GevHostTask task, void* action, int ident) override;
    bool closeAction(GevHostTask task, int ident) override;
    bool destroyAction(GevHostTask task, int ident) override;
    bool restartAction(GevHostTask task, int ident) override;
    gevhost::Document* document(GevHostValue value) override;
    std::string userName() const override;

private:
    struct TaskRecord {
        GevHostTask handle;
        void* object;
    };
    struct ActionRecord {
        GevHostAction handle;
        void* object;
        int ident;
        bool active;
    };

    void buttonPressed(int ident) override;
    void panelRightClicked(int panel, const QPoint& globalPos) override;
    LRESULT mapCommand(int ident) override;
    void mapMouse(MouseEvent event, int x, int y) override;
    void mapClicked(int x, int y) override;
    void mapKey(int virtualKey) override;
    void projectRequested(const std::string& path) override;
    void mapChosen(const std::string& path) override;
    void taskStartRequested() override;
    LRESULT queuedMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void windowActivated() override;
    void windowClosing() override;
    void panelEntered() override;

    template <typename Call>
    auto pluginCall(Call&& call);
    template <typename Call>
    auto actionCall(Call&& call);
    const TaskExportTable& exports() const { return mPlugin->exports(); }

    LRESULT command(int ident);
    void fillTaskParams();
    bool endsAction(GevHostTask task, int ident);
    void activateNewAction();
    void endAction();
    void endTask();
    void postPendingQuit();
    void postPendingActionEnd();
    void afterPluginCalls();
    bool openDocument(const char* kind, const std::string& path,
                      std::unique_ptr<MapDocument> (*open)(const std::string&));
    bool alreadyShown(const std::string& path) const;
    void refuseDocument(const std::string& text) const;
    void openMatrix(const std::string& path);
    void showPointerPosition(int x, int y);
    void offerDocument(std::unique_ptr<MapDocument> document);
    void postPendingSwitch();
    void switchDocument();
    void say(const std::string& line) const;
    void refreshButtons();
    void updateTitle();
    GevHostTask nextHandle();

    HostOptions mOptions;
    TranscriptSink mSay;
    std::unique_ptr<Plugin> mPlugin;
    std::unique_ptr<HostWindow> mWindow;

    // The task parameter texts in code page 1251, alive as long as the host.
    std::string mHelpText, mIniText, mFolderText, mAppText;
    TTaskParams mParams{};

    std::optional<TaskRecord> mTask;
    std::optional<ActionRecord> mAction;
    std::uintptr_t mLastHandle = 0;
    int mPluginCalls = 0;   // plug-in calls in progress, nested ones included
    int mActionCalls = 0;
    bool mQuitPending = false, mQuitPosted = false;
    bool mActionEndPending = false, mActionEndPosted = false;
    std::optional<int> mRestartIdent;
    std::unique_ptr<MapDocument> mPendingDocument;   // opened, shown once no plug-in call runs
    bool mSwitchPosted = false;
    std::function<void()> mActionStarted;
};

} // namespace gevmap
