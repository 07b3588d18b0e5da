/*
 * Drives a task plug-in from a map window: button presses, mouse and keys become calls of its
 * exports, and its requests come back through the host interface the constructor registers.
 * Plug-in code may call back or run a message loop in the middle of a call, so two counters track
 * how deep such calls nest. Ending the task, ending its action and showing another map are kept as
 * pending state, posted as messages once the calls have returned, and carried out by
 * queuedMessage. The end messages carry a handle that is compared with the live one, so a late
 * message cannot hit a successor.
 */
#include "GevMapHost.h"

#include "Codec.h"
#include "MapCoordinates.h"
#include "Number.h"
#include "Seam.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QString>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace gevmap {

namespace {

// utsEnableAction writes a name of at most 260 characters and its terminator.
inline constexpr std::size_t kNameBuffer = 261;
// The focus value the host passes when its document window becomes active.
inline constexpr std::intptr_t kFocusGained = 1;

// Counts a call out again; when the outermost one ends, what waited for it is posted.
template <typename Then>
struct OutermostEnd {
    // A reference to the host's own counter, so nested calls see one shared depth.
    int& depth;
    Then then;
    ~OutermostEnd() {
        // With two calls nested, the inner end takes the depth from 2 to 1 and runs nothing; the
        // outer one takes it to 0 and runs `then`. Being a destructor, it also counts out when the
        // call throws.
        if (--depth == 0) then();
    }
};

// Lets file names be appended directly: "a" becomes "a/", while "a/" stays as it is.
std::string withSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

} // namespace

HostOptions hostOptionsIn(std::string folder) {
    folder = withSeparator(std::move(folder));
    HostOptions options;
    options.hostFolder = folder;
    options.pluginFolder = folder;
    options.settingsFile = folder + "gevmap.ini";
    options.helpFile = folder + "gevmap.chm";
    return options;
}

// The window is built from mSay and receives this object as its event sink, so mOptions and mSay
// must be declared before mWindow. Registration as the host follows in the body, before a task can
// be started.
GevMapHost::GevMapHost(HostOptions options, TranscriptSink say)
    : mOptions(std::move(options)), mSay(std::move(say)),
      mWindow(std::make_unique<HostWindow>(static_cast<HostEvents&>(*this), mSay)) {
    // Options need not come from hostOptionsIn, so the separator is ensured here again.
    mOptions.hostFolder = withSeparator(mOptions.hostFolder);
    mOptions.pluginFolder = withSeparator(mOptions.pluginFolder);
    gevhost::setHost(this);
    fillTaskParams();
    updateTitle();
}

GevMapHost::~GevMapHost() {
    // A plug-in call still on the stack would return into a deleted task, so the task is ended
    // here only at depth 0. The plug-in is still loaded at this point because members are
    // destroyed after this body.
    if (mTask && mPluginCalls == 0) endTask();
    // Another host may have registered since; its registration is left in place.
    if (gevhost::host() == this) gevhost::setHost(nullptr);
}

template <typename Call>
auto GevMapHost::pluginCall(Call&& call) {
    // Counted before the guard exists, so that each decrement has its increment.
    ++mPluginCalls;
    const OutermostEnd leave{mPluginCalls, [this] { afterPluginCalls(); }};
    return call();
}

// Raises both counters. The inner pluginCall ends first, so a pending task end is posted ahead of
// a pending action end.
template <typename Call>
auto GevMapHost::actionCall(Call&& call) {
    ++mActionCalls;
    const OutermostEnd leave{mActionCalls, [this] { postPendingActionEnd(); }};
    return pluginCall(std::forward<Call>(call));
}

void GevMapHost::say(const std::string& line) const {
    if (mSay) mSay(line);
}

// What waited for the plug-in's calls to end; the task may also have changed the map meanwhile.
void GevMapHost::afterPluginCalls() {
    postPendingQuit();
    postPendingSwitch();
    mapView().checkDataVersion();
}

// The new plug-in stays in a local until its version is accepted; when loading or the check
// throws, mPlugin keeps what it had.
void GevMapHost::loadPlugin() {
    auto plugin = std::make_unique<Plugin>(mOptions.pluginFolder);
    const int version = plugin->exports().GetInterfaceVersion();
    if (version != kInterfaceVersion)
        throw PluginError("the task " + plugin->fileName() + " speaks interface version " + std::to_string(version) +
                          ", this host " + std::to_string(kInterfaceVersion));
    mPlugin = std::move(plugin);
    updateTitle();
}

// mParams points into the four text members, so reassigning a text without refilling the record
// could leave a dangling pointer. Clearing the record first drops whatever a task wrote into it.
void GevMapHost::fillTaskParams() {
    mHelpText = win::utf8ToCp1251(mOptions.helpFile);
    mIniText = win::utf8ToCp1251(mOptions.settingsFile);
    mFolderText = win::utf8ToCp1251(mOptions.hostFolder);
    mAppText = win::utf8ToCp1251(mOptions.appName);
    mParams = TTaskParams{};
    mParams.Language = mOptions.language;
    mParams.HelpFile = mHelpText.c_str();
    mParams.IniFile = mIniText.c_str();
    mParams.HostFolder = mFolderText.c_str();
    mParams.AppName = mAppText.c_str();
    mParams.MainWindow = mWindow->handle();
}

// The task is registered from inside CreateGevTask: the plug-in's request reaches createTask,
// which fills mTask, and the value returned here must be that same handle. If the task registers
// as 1 but the export returns null, "task 0" is said, the record is ended and the result is false.
// A task already running counts as success.
bool GevMapHost::startTask() {
    if (!mPlugin) return false;
    if (mTask) return true;
    // The task may change the record it is given; every task gets the host's own values.
    fillTaskParams();
    void* result = pluginCall([&] { return exports().CreateGevTask(mapView().handle(), &mParams, nullptr); });
    say("task " + std::to_string(reinterpret_cast<std::uintptr_t>(result)));
    if (result && mTask && result == mTask->handle) {
        updateTitle();
        refreshButtons();
        return true;
    }
    // Refused after registering: the task object is the plug-in's to free, so nothing stays behind.
    if (mTask) endTask();
    return false;
}

// Goes by the enabled state the button had at the last refresh; the plug-in is not asked again
// before the command.
bool GevMapHost::press(int ident) {
    const HostPanel::Button* button = mWindow->button(ident);
    if (!button || !button->action->isEnabled()) return false;
    command(ident);
    return true;
}

void GevMapHost::closeTask() {
    if (!mTask) return;
    if (mPluginCalls > 0) quit(mTask->handle);
    else endTask();
}

// The common path for panel presses, commands from the map and restarts. Button states are read
// afterwards because the command may have changed them.
LRESULT GevMapHost::command(int ident) {
    if (!mTask || !mPlugin) return 0;
    void* task = mTask->object;
    const auto result = pluginCall([&] { return exports().utsGetAction(task, ident, kPressMode); });
    // An action the command started becomes active before the press returns, so the form that sent
    // the command finds it running.
    activateNewAction();
    refreshButtons();
    return result;
}

// Tasks and actions draw from one counter that is incremented before use: the first handle is 1,
// so null can mean refusal, and an old handle does not match a newer task or action.
GevHostTask GevMapHost::nextHandle() { return reinterpret_cast<GevHostTask>(++mLastHandle); }

// Registers the task only for the document in the view and only while no other task is recorded;
// null tells the caller it was refused.
GevHostTask GevMapHost::createTask(GevHostValue document, void* task, void*) {
    if (document != mapView().handle() || mTask) return nullptr;
    mTask = TaskRecord{nextHandle(), task};
    return mTask->handle;
}

// Only records the wish while a plug-in call is in progress, because deleting the task there would
// pull it from under its own code. A handle that is not the current task's is ignored.
void GevMapHost::quit(GevHostTask task) {
    if (!mTask || task != mTask->handle) return;
    mQuitPending = true;
    if (mPluginCalls == 0) postPendingQuit();
}

// mQuitPosted keeps a second message out of the queue. It takes the result of the post, so after a
// failed post the end of a later call tries again.
void GevMapHost::postPendingQuit() {
    if (!mQuitPending || mQuitPosted || !mTask) return;
    mQuitPosted = win::PostMessage(mWindow->handle(), WM_HOSTENDTASK, reinterpret_cast<WPARAM>(mTask->handle), 0);
}

// Records the action as not yet active; its setup runs later from activateNewAction. Null means
// refused: a foreign task handle, a request from inside an action's call, or a running action that
// declines to close.
GevHostAction GevMapHost::createAction(GevHostTask task, void* action, int ident) {
    if (!mTask || task != mTask->handle) return nullptr;
    if (mAction) {
        // One action at a time: the running one must agree to end, and not from inside its own call.
        if (mActionCalls > 0) return nullptr;
        void* running = mAction->object;
        if (!actionCall([&] { return exports().utsCanClose(running); })) return nullptr;
        endAction();
    }
    mAction = ActionRecord{nextHandle(), action, ident, false};
    return mAction->handle;
}

// Marked active before the two calls, so runningAction already returns it while they run. Neither
// call can lose the action, since ending or replacing it has to wait until mActionCalls is back at
// 0. The start notice is posted rather than called, which lets the press that started the action
// return first.
void GevMapHost::activateNewAction() {
    if (!mAction || mAction->active) return;
    mAction->active = true;
    void* action = mAction->object;
    say("action " + identText(mAction->ident) + " started");
    actionCall([&] { exports().utsSetTaskAction(action); });
    actionCall([&] { exports().utsSetup(action); });
    if (mActionStarted)
        win::PostMessage(mapView().handle(), WM_HOSTACTIONSTARTED, reinterpret_cast<WPARAM>(mAction->handle), 0);
}

// True means the request was accepted, not that the action has ended: the end itself comes with
// the posted message. The identifier must match the current action, so a request for an earlier
// one changes nothing.
bool GevMapHost::endsAction(GevHostTask task, int ident) {
    if (!mTask || task != mTask->handle || !mAction || mAction->ident != ident) return false;
    mActionEndPending = true;
    if (mActionCalls == 0) postPendingActionEnd();
    return true;
}

bool GevMapHost::closeAction(GevHostTask task, int ident) { return endsAction(task, ident); }

bool GevMapHost::destroyAction(GevHostTask task, int ident) { return endsAction(task, ident); }

// Storing the identifier after the end was requested is early enough, because it is read when the
// message is delivered.
bool GevMapHost::restartAction(GevHostTask task, int ident) {
    if (!endsAction(task, ident)) return false;
    mRestartIdent = ident;
    return true;
}

void GevMapHost::postPendingActionEnd() {
    if (!mActionEndPending || mActionEndPosted || !mAction) return;
    mActionEndPosted =
        win::PostMessage(mapView().handle(), WM_HOSTENDACTION, reinterpret_cast<WPARAM>(mAction->handle), 0);
}

void GevMapHost::endAction() {
    // A message already posted names this action and will find it gone.
    mActionEndPending = mActionEndPosted = false;
    if (!mAction) return;
    // Works on a copy with mAction already empty, so a request the plug-in makes from these last
    // calls finds no action to end a second time.
    const ActionRecord ending = *mAction;
    mAction.reset();
    // An action replaced or dropped before activation was never set on the task: it is deleted
    // without being cleared, and no "ended" line is said because no "started" line was.
    if (ending.active) actionCall([&] { exports().utsClearTaskAction(ending.object); });
    actionCall([&] { exports().utsDeleteAction(ending.object); });
    if (ending.active) say("action " + identText(ending.ident) + " ended");
}

// The action goes first, while its task object still exists. The task record is emptied before
// utsDeleteGevTask, so a quit sent from inside the deletion is ignored.
void GevMapHost::endTask() {
    mQuitPending = mQuitPosted = false;
    mRestartIdent.reset();
    if (!mTask) return;
    if (mAction) endAction();
    void* task = mTask->object;
    mTask.reset();
    pluginCall([&] { exports().utsDeleteGevTask(task); });
    mWindow->setSession("");   // the session was the task's
    updateTitle();
}

// Carries out what was postponed. Each posted flag is lowered before the depth is tested;
// otherwise a message that arrives too early would block the repeat at the end of the call.
LRESULT GevMapHost::queuedMessage(UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_HOSTENDTASK:
        if (!mTask || reinterpret_cast<GevHostTask>(wParam) != mTask->handle) return 0;
        mQuitPosted = false;
        // Delivered inside a plug-in call (a form's message loop): the call's end posts it again.
        if (mPluginCalls == 0) endTask();
        return 0;
    case WM_HOSTENDACTION: {
        if (!mAction || reinterpret_cast<GevHostAction>(wParam) != mAction->handle) return 0;
        mActionEndPosted = false;
        if (mActionCalls > 0 || !mActionEndPending) return 0;
        // Taken out before the command runs, so one request restarts the action once.
        const std::optional<int> restart = std::exchange(mRestartIdent, std::nullopt);
        endAction();
        if (restart) command(*restart);
        return 0;
    }
    case WM_HOSTACTIONSTARTED:
        // The action may have ended or been replaced between posting and delivery; the notice is
        // then dropped.
        if (mAction && mAction->active && reinterpret_cast<GevHostAction>(wParam) == mAction->handle && mActionStarted)
            mActionStarted();
        return 0;
    case WM_HOSTSWITCHMAP:
        mSwitchPosted = false;
        // Delivered inside a plug-in call: the call's end posts it again.
        if (mPluginCalls == 0) switchDocument();
        return 0;
    default: return 0;
    }
}

gevhost::Document* GevMapHost::document(GevHostValue value) {
    return value == mapView().handle() ? &mapView() : nullptr;
}

// The account database comes first, then the USER variable; with neither the name is empty.
std::string GevMapHost::userName() const {
    if (const passwd* user = getpwuid(getuid())) return user->pw_name;
    const char* name = std::getenv("USER");
    return name ? name : "";
}

void GevMapHost::buttonPressed(int ident) { command(ident); }

// The plug-in receives the screen position as two 32-bit integers, x then y, in an array that
// lives only for this call.
void GevMapHost::panelRightClicked(int panel, const QPoint& globalPos) {
    if (!mTask) return;
    const std::int32_t point[2] = {globalPos.x(), globalPos.y()};
    void* task = mTask->object;
    pluginCall([&] { return exports().utsPanelRightUp(task, panel, point); });
    refreshButtons();
}

LRESULT GevMapHost::mapCommand(int ident) { return command(ident); }

// The coordinate display follows the pointer even without an action; the plug-in hears of the
// mouse only while one is active. An event that is none of the four button cases goes to utsMove.
void GevMapHost::mapMouse(MouseEvent event, int x, int y) {
    if (event == MouseEvent::Move) showPointerPosition(x, y);
    void* action = runningAction();
    if (!action) return;
    const auto& e = exports();
    const taskexports::ActionPoint call = event == MouseEvent::LeftDown    ? e.utsLeftDown
                                          : event == MouseEvent::LeftUp    ? e.utsLeftUp
                                          : event == MouseEvent::RightDown ? e.utsRightDown
                                          : event == MouseEvent::RightUp   ? e.utsRightUp
                                                                           : e.utsMove;
    actionCall([&] { return call(action, x, y); });
}

// While an action runs, a click on empty map changes nothing. Without one, the old selection is
// cleared first, so the same click deselects.
void GevMapHost::mapClicked(int x, int y) {
    const std::optional<ObjectRef> hit = mapView().objectAt(QPoint(x, y));
    if (runningAction()) {
        if (hit) pick(*hit);
        return;
    }
    mapView().clearSelect();
    if (hit) mapView().select(*hit);
}

// sendEvent delivers at once, so both halves of the click are handled before this returns. The
// release reports no held buttons, as Qt does when the last one goes up.
void GevMapHost::click(int x, int y) {
    MapView& view = mapView();
    const QPointF at(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    QCoreApplication::sendEvent(&view, &release);
}

// With the picture origin at (200, 100), picture point (500, 300) is client point (300, 200).
void GevMapHost::clickPicture(int x, int y) {
    const GevPoint origin = mapView().pictureOrigin();
    click(x - origin.x, y - origin.y);
}

// Asks twice, first whether the action takes objects at all and then about this one; a zero from
// the first skips the second. The object is selected in the view before utsSelectObject, so the
// plug-in finds it selected. The result of that last call does not affect Picked.
PickResult GevMapHost::pick(ObjectRef ref) {
    void* action = runningAction();
    if (!action) return PickResult::NoAction;
    const ObjectCursor object = mapView().objectCursor(ref);
    if (!object) return PickResult::NoObject;
    const std::string which = std::to_string(ref.site) + " " + std::to_string(ref.key);
    const bool agreed = actionCall([&] { return exports().utsCanSelectObject(action); }) != 0 &&
                        actionCall([&] { return exports().utsCanSelectThisObject(action, object.get()); }) != 0;
    if (!agreed) {
        say("refused " + which);
        return PickResult::Refused;
    }
    mapView().select(ref);
    say("picked " + which);
    actionCall([&] { return exports().utsSelectObject(action, object.get()); });
    return PickResult::Picked;
}

// True means the document was opened; during a plug-in call it is still waiting to be shown. A
// failed open leaves both the shown and the waiting document alone.
bool GevMapHost::openDocument(const char* kind, const std::string& path,
                              std::unique_ptr<MapDocument> (*open)(const std::string&)) {
    const bool project = std::string(kind) == "project";
    if (alreadyShown(path)) {
        refuseDocument((project ? "Проект карт уже открыт:\r\n" : "Карта уже открыта:\r\n") + path);
        return false;
    }
    try {
        std::unique_ptr<MapDocument> document = open(path);
        say(std::string(kind) + " " + path + " opened");
        offerDocument(std::move(document));
        return true;
    } catch (const MapOpenError& e) {
        std::cerr << "gevmap: " << kind << " " << path << " not opened: " << e.what() << std::endl;
        refuseDocument((project ? "Проект карт не открыт:\r\n" : "Карта не открыта:\r\n") + path + "\r\n" + e.what());
        return false;
    }
}

// A waiting document counts as the shown one: with A in view and B waiting, B is refused and A may
// be opened again. Files are compared by identity, so two spellings of one path match. A file that
// cannot be examined gives false, and the open that follows reports the failure.
bool GevMapHost::alreadyShown(const std::string& path) const {
    const MapDocument* shown = mPendingDocument ? mPendingDocument.get() : mWindow->mapView().document();
    if (!shown) return false;
    std::error_code error;
    return std::filesystem::equivalent(shown->path(), path, error);
}

void GevMapHost::refuseDocument(const std::string& text) const {
    ui::messageBox(mWindow.get(), text, mOptions.appName, ui::Icon::Warning);
}

bool GevMapHost::openStartMap() {
    if (!mOptions.mapFile) return true;
    if (!openMap(*mOptions.mapFile)) return false;
    if (mOptions.matrixFile) openMatrix(*mOptions.matrixFile);
    return true;
}

void GevMapHost::openMatrix(const std::string& path) {
    const MapDocument* document = mPendingDocument ? mPendingDocument.get() : mWindow->mapView().document();
    if (document && mapOpenMtrForMap(document->handle(), win::utf8ToCp1251(path).c_str(), 0) > 0) {
        say("matrix " + path + " opened");
        return;
    }
    const std::string reason = lastMapError();
    std::cerr << "gevmap: matrix " << path << " not opened: " << reason << std::endl;
    ui::messageBox(mWindow.get(), "Матрица высот не открыта:\r\n" + path + "\r\n" + reason, mOptions.appName, ui::Icon::Warning);
}

bool GevMapHost::openMap(const std::string& path) { return openDocument("map", path, &MapDocument::openMap); }

bool GevMapHost::openProject(const std::string& path) {
    return openDocument("project", path, &MapDocument::openProject);
}

void GevMapHost::projectRequested(const std::string& path) { openProject(path); }

void GevMapHost::mapChosen(const std::string& path) { openMap(path); }

void GevMapHost::taskStartRequested() {
    if (mPluginCalls == 0) startTask();
}

// A document still waiting from an earlier request is replaced and so never shown.
void GevMapHost::offerDocument(std::unique_ptr<MapDocument> document) {
    mPendingDocument = std::move(document);
    if (mPluginCalls == 0) switchDocument();
    else postPendingSwitch();
}

void GevMapHost::postPendingSwitch() {
    if (!mPendingDocument || mSwitchPosted) return;
    mSwitchPosted = win::PostMessage(mWindow->handle(), WM_HOSTSWITCHMAP, 0, 0);
}

// The running task took its map handle when it started: it ends with the old map and starts on the new.
void GevMapHost::switchDocument() {
    // A switch message can arrive after the document was already shown directly; nothing is left
    // to do then.
    if (!mPendingDocument) return;
    // Remembered now because endTask empties mTask.
    const bool restart = mTask.has_value();
    if (restart) endTask();
    mapView().setDocument(std::move(mPendingDocument));
    updateTitle();
    if (restart) startTask();
}

void GevMapHost::mapKey(int virtualKey) {
    if (void* action = runningAction()) {
        actionCall([&] { return exports().utsKeyDown(action, virtualKey, 0, 0); });
    } else if (mTask) {
        void* task = mTask->object;
        pluginCall([&] { return exports().utsTaskKeyDown(task, virtualKey, 0, 0); });
    }
}

// Activation during a plug-in call, for example when one of its forms closes, is not passed on, so
// the task is not entered again.
void GevMapHost::windowActivated() {
    if (!mTask || mPluginCalls > 0) return;
    void* task = mTask->object;
    pluginCall([&] { exports().utsSetFocus(task, kFocusGained); });
}

void GevMapHost::windowClosing() { closeTask(); }

// The task changes its buttons' states at times of its own; they are asked again as the pointer
// reaches the panel.
void GevMapHost::panelEntered() {
    if (mPluginCalls == 0) refreshButtons();
}

// Asks the plug-in about each button in turn; nonzero enables it, and the text written to the
// buffer becomes its name. The buffer is zeroed for every button, so no name carries over from the
// one before.
void GevMapHost::refreshButtons() {
    if (!mTask) return;
    void* task = mTask->object;
    mWindow->refreshButtons([&](int ident) {
        char name[kNameBuffer] = {};
        const int enabled = pluginCall([&] { return exports().utsEnableAction(task, ident, name); });
        return std::pair<bool, std::string>(enabled != 0, win::fromCp1251(name, sizeof name));
    });
}

void GevMapHost::updateTitle() {
    std::string title = mOptions.appName;
    if (mTask) title += " - " + win::fromCp1251(exports().userGetTaskName(0));
    if (const MapDocument* shown = mWindow->mapView().document())
        title += " - " + std::filesystem::path(shown->path()).filename().string();
    mWindow->setWindowTitle(QString::fromStdString(title));
    // Starting is offered only with a plug-in loaded and no task alive, which is why the places
    // that change either one call this method.
    mWindow->offerTaskStart(mPlugin && !mTask);
}

// Converts client point to plane point to geographic point. When there is no map or a step gives
// no result, the later steps are skipped and the display is emptied.
void GevMapHost::showPointerPosition(int x, int y) {
    const GevMapHandle map = mapView().mapHandle();
    const auto plane = map ? gevhost::clientToPlane(map, mapView().pictureOrigin(), gevhost::ClientXY{double(x), double(y)})
                           : std::nullopt;
    const auto geo = plane ? gevhost::planeToGeo(map, *plane) : std::nullopt;
    mWindow->setPosition(geo ? win::coordinatePairText(geo->x, geo->y) : std::string());
}

} // namespace gevmap
