// A task plug-in for the host's tests, built as libqorvell.so in a folder of its own. It loads the
// host's task library from the host folder and reaches the host only as a real task does: by the
// library's functions and by window messages. Every call it receives is noted for the tests.
//   0x6A00 asks and ends the task (gevQuit)   0x6A01 shows a box       0x6A02 status and progress, clear
//   0x6A03 disabled                           0x6A04 hidden: starts an action (Esc closes it; it
//                                             refuses texts and closes once it selected an object)
//   0x6A05 large images (0x665)               0x6A06 a modal dialog through the seam
//   0x6A07 (no button) asks the host to open a map project (fakePluginSetProject names it)
//   0x6A08 (no button) runs a message loop, as a waiting form does
//   0x6A09 (no button) starts the 0x6A04 action through the map window and waits for its end, as a
//                      form's picking call does
//   0x6A0A (no button) shows the modeless form FakeForm   0x6A0B (no button) runs a folder chooser
// Language 9 registers with the host and then refuses.

#include "Codec.h"
#include "Library.h"
#include "Seam.h"
#include "TaskExports.h"
#include "Windows.h"
#include "gevcore.h"
#include "gevhost.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

// One entry of the task's command table. An ident of -1 is a separator: it is sent like a button
// but has no state, so findButton never returns it.
struct FakeButton {
    int ident;
    const char* name;   // UTF-8
    // The starting state; utsEnableAction gives the opposite while the ident is in toggled().
    bool enabled;
    // buildPanel leaves out an entry that is not visible, yet utsEnableAction still answers for it
    // and the 0x6A05 loop still sends its image.
    bool visible;
};

// The order here is the order on the panel. Eight entries, one of them hidden, give seven buttons,
// and the tests count on both numbers. Commands that are missing here, such as 0x6A08, still run
// through utsGetAction, but utsEnableAction answers 0 for them.
constexpr FakeButton kButtons[] = {
    {0x6A00, "Закрыть задачу", true, true},   {-1, "", false, true},
    {0x6A01, "Вызов справки", true, true},    {0x6A02, "Строка состояния", true, true},
    {0x6A03, "Подключиться", false, true},    {0x6A05, "Большие кнопки", true, true},
    {0x6A06, "Диалог", true, true},           {0x6A04, "фоновый выбор объекта", true, false},
};

// The host's functions, looked up by name at run time. decltype takes each signature from
// gevhost.h, so a changed declaration there changes the pointer type here too.
struct HostLibrary {
    HMODULE module = nullptr;
    decltype(&gevCreateTask) createTask = nullptr;
    decltype(&gevQuit) quit = nullptr;
    decltype(&gevCreateAction) createAction = nullptr;
    decltype(&gevCloseAction) closeAction = nullptr;
    decltype(&gevGetMapWindowHandle) mapWindow = nullptr;
    decltype(&gevGetMainClientRect) mainClientRect = nullptr;
};

// One running task. CreateGevTask makes it and gives its address to the host, which hands it back
// as the void* task of the uts calls; utsDeleteGevTask frees it.
struct FakeTask {
    HostLibrary host;
    // The value CreateGevTask was given. waitForPick also uses it as the map window's handle.
    GevHostValue hostValue = nullptr;
    // The host's own handle for this task. quit, createAction and closeAction take this one, not
    // the FakeTask address.
    GevHostTask hostTask = nullptr;
    HWND mainWindow = nullptr;
    // The number the host gave the panel; 0 means there is none, and then utsDeleteGevTask has
    // nothing to remove.
    int panel = 0;
    bool statusShown = false;
    int actions = 0;   // actions alive
};

// The plug-in's side of an action. startAction makes it; once the host has taken it,
// utsDeleteAction is the place that frees it.
struct FakeAction {
    FakeTask* task;
    int ident;
};

// The log belongs to the library and not to a task, so notes made while a task is being deleted
// can still be read afterwards.
std::string& calls() {
    static std::string log;
    return log;
}

// The buttons whose state changed since the table, as a task's commands change them.
std::set<int>& toggled() {
    // A member here inverts the table's enabled flag. The table itself is constant, so
    // fakePluginReset restores the starting states by emptying the set.
    static std::set<int> idents;
    return idents;
}

// Addresses of the tasks not yet deleted. Looking an address up here tells whether the task still
// exists without reading memory that may have been freed.
std::set<void*>& liveTasks() {
    static std::set<void*> tasks;
    return tasks;
}

// Each note ends in a line break, so "a" and then "b" leave "a\nb\n" and the tests can split the
// log into lines.
void note(const std::string& line) { calls() += line + "\n"; }

// A modeless form with a control of each kind a script drives; what the operator does is noted.
class FakeForm : public QDialog {
    Q_OBJECT
public:
    // The object names given here are the names that script lines use to find the controls, so
    // renaming one breaks the scripts that drive it.
    FakeForm() {
        // The form is made with new, has no parent, and its pointer is kept nowhere, so closing it
        // has to delete it.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        auto* name = add<QLineEdit>(layout, "edtName");
        // Noted when editing is finished, not at each keystroke, so one set line of a script
        // leaves one name to look for.
        connect(name, &QLineEdit::editingFinished, this, [name] { note("name " + name->text().toStdString()); });
        add<QCheckBox>(layout, "chkActive")->setText("Действует");
        auto* kind = add<QComboBox>(layout, "cbKind");
        kind->addItems({"Точка", "Линия"});
        auto* tabs = add<QTabWidget>(layout, "tabs");
        tabs->addTab(new QWidget, "Общие");
        tabs->addTab(new QWidget, "Дополнительно");
        auto* grid = add<QTableWidget>(layout, "grid");
        grid->setColumnCount(2);
        // The second heading contains a line break. A script is read by lines and writes it as
        // "Название|полное".
        grid->setHorizontalHeaderLabels({"Код", "Название\nполное"});
        // Row indexes start at 0 here, while the script prints them from 1: choosing Домодедово
        // selects index 1 and prints "rows 3 row 2".
        const char* rows[][2] = {{"UUEE", "Шереметьево"}, {"UUDD", "Домодедово"}, {"UUWW", "Внуково"}};
        // The size comes first, because setItem keeps no item for a cell outside the table.
        grid->setRowCount(3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c) grid->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(rows[r][c])));
        add<QListWidget>(layout, "list")->addItems({"первый", "второй"});
        auto* side = add<QGroupBox>(layout, "grpSide");
        auto* sideLayout = new QVBoxLayout(side);
        // The radio buttons share the group box as parent, which makes them exclude each other.
        // They have no names; a script chooses one by its text through grpSide.
        for (const char* text : {"Север", "Юг"}) sideLayout->addWidget(new QRadioButton(QString::fromUtf8(text), side));
        auto* bar = add<QToolBar>(layout, "nav");
        QAction* insert = bar->addAction("+");
        // The name is on the action, not on the tool button the bar makes for it, and "click
        // nav_insert" finds it there.
        insert->setObjectName("nav_insert");
        connect(insert, &QAction::triggered, this, [] { note("insert"); });
        QAction* off = bar->addAction("-");
        off->setObjectName("nav_delete");
        // Stays disabled, so that a script's click on it is reported instead of done.
        off->setEnabled(false);
        auto* close = add<QPushButton>(layout, "btnClose");
        connect(close, &QPushButton::clicked, this, &QDialog::close);
    }

private:
    // Makes a control as a child of the form, which then owns it, names it for the scripts and
    // adds it to the layout. Control needs a constructor that takes just the parent.
    template <typename Control>
    Control* add(QVBoxLayout* layout, const char* name) {
        auto* control = new Control(this);
        control->setObjectName(name);
        layout->addWidget(control);
        return control;
    }
};

// The path is kept between tasks, and fakePluginReset leaves it alone, so a test that sets it
// changes it for later ones in the same process.
std::string& projectPath() {
    static std::string path = "/карты/новый проект.mpt";
    return path;
}

// The object handle the last selection call was given, to see that the host freed it afterwards.
void*& lastObject() {
    static void* object = nullptr;
    return object;
}

// Stores the handle before reading it, so lastObject() also holds an object that
// utsCanSelectThisObject goes on to refuse.
std::string objectText(void* object) {
    lastObject() = object;
    return "key " + std::to_string(mapObjectKey(object)) + " local " + std::to_string(mapObjectLocal(object));
}

// Four upper-case digits at least, so 27136 is noted as "0x6A00". A negative ident takes eight
// digits, which still fit the buffer.
std::string hex(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

// The slot's own type decides the cast. Nothing ties the name to that type, so each pair in
// loadHost has to match.
template <typename Function>
void resolve(HMODULE module, Function& slot, const char* name) {
    slot = reinterpret_cast<Function>(win::GetProcAddress(module, name));
}

// The folder has to end in a separator, since the file name is joined straight onto it. The result
// is true when the library and all the functions were found, so later code calls them without a
// check.
bool loadHost(HostLibrary& lib, const std::string& folder) {
    lib.module = win::LoadLibrary(folder + "gevhost.dll");
    if (!lib.module) return false;
    resolve(lib.module, lib.createTask, "gevCreateTask");
    resolve(lib.module, lib.quit, "gevQuit");
    resolve(lib.module, lib.createAction, "gevCreateAction");
    resolve(lib.module, lib.closeAction, "gevCloseAction");
    resolve(lib.module, lib.mapWindow, "gevGetMapWindowHandle");
    resolve(lib.module, lib.mainClientRect, "gevGetMainClientRect");
    return lib.createTask && lib.quit && lib.createAction && lib.closeAction && lib.mapWindow && lib.mainClientRect;
}

// The host's answer is the result, as with the new panel's number in buildPanel. Callers pass
// addresses of their locals, so these are valid just until the call returns.
LRESULT toMain(FakeTask& t, UINT msg, WPARAM wParam, LPARAM lParam) {
    return win::SendMessage(t.mainWindow, msg, wParam, lParam);
}

// A new QImage holds undefined pixels, so it is filled at once. The separator's image is
// transparent, which needs a format with an alpha channel.
QImage buttonImage(int width, int height, int ident) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(ident == -1 ? Qt::transparent : Qt::darkBlue);
    return image;
}

// Serves both for adding a button and for replacing its image; the message tells which. The record
// points to the local image, so the host has to take what it needs during the call.
void sendButton(FakeTask& t, UINT msg, int ident, int width, int height) {
    const QImage image = buttonImage(width, height, ident);
    TPanelButtonRecord record{ident, &image, 0};
    toMain(t, msg, static_cast<WPARAM>(t.panel), reinterpret_cast<LPARAM>(&record));
}

// The panel is created first because the later messages name it by its number. It then gets its
// title, buttons and place, and is shown last. On the answer 0 the task goes on without a panel.
void buildPanel(FakeTask& t) {
    t.panel = static_cast<int>(toMain(t, WM_HOSTCREATEPANEL, 0, 0));
    note("panel " + std::to_string(t.panel));
    if (t.panel == 0) return;
    const auto window = reinterpret_cast<HWND>(toMain(t, WM_HOSTPANELWINDOW, static_cast<WPARAM>(t.panel), 0));
    win::SetWindowText(window, "Тестовая панель");
    for (const FakeButton& b : kButtons)
        if (b.visible) sendButton(t, WM_HOSTADDBUTTON, b.ident, 28, 28);
    GevRect rect{};
    t.host.mainClientRect(&rect, t.hostValue);
    TPanelPlacement placement{rect.left, rect.top, rect.right, rect.bottom, 2, 0};
    toMain(t, WM_HOSTPLACEPANEL, static_cast<WPARAM>(t.panel), reinterpret_cast<LPARAM>(&placement));
    toMain(t, WM_HOSTSHOWPANEL, static_cast<WPARAM>(t.panel), 1);
}

// The mode chooses what the host shows: -1 a plain text, 40 that progress with its text, -2 an
// empty line. A null text goes out as 0, which differs from a pointer to an empty string.
void sendStatus(FakeTask& t, std::intptr_t mode, const char* utf8) {
    const std::string text = utf8 ? win::utf8ToCp1251(utf8) : std::string();
    toMain(t, WM_HOSTSTATUS, static_cast<WPARAM>(mode), utf8 ? reinterpret_cast<LPARAM>(text.c_str()) : 0);
}

// Every other press clears what the one before showed.
std::intptr_t showStatus(FakeTask& t) {
    // Flips the flag and keeps the new value: the first press gives true and shows the texts, the
    // second gives false and clears them.
    const bool shown = t.statusShown = !t.statusShown;
    if (shown) {
        sendStatus(t, -1, "Чтение");
        sendStatus(t, 40, "Точка ABC");
    } else {
        sendStatus(t, -2, nullptr);
    }
    toMain(t, WM_HOSTBUTTONSTATE, 0x6A02, shown ? 1 : 0);
    return 0;
}

// quit asks for the end of the task, but this call still runs inside the task, so the host has to
// put the deletion off until it has returned.
std::intptr_t exitTask(FakeTask& t) {
    if (win::MessageBox(t.mainWindow, "Завершить работу?", "Fake", MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    t.host.quit(t.hostTask);
    // Uses t's address for the lookup and reads none of its members, so the note can be made even
    // if the host had already deleted the task.
    note(std::string("quit returned, task ") + (liveTasks().count(&t) ? "alive" : "gone"));
    return 0;
}

// The dialog goes through the seam, so a form block of a script can press its button. Accepting it
// notes "dialog result 1".
std::intptr_t showDialog() {
    QDialog dialog;
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName("btnOk");
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    note("dialog result " + std::to_string(ui::showModal(dialog)));
    return 0;
}

// The host's handle is returned through utsGetAction, so whoever sent the command sees a value
// other than 0 when the action was taken. A refused action still belongs to the plug-in and is
// deleted here.
std::intptr_t startAction(FakeTask& t) {
    auto* action = new FakeAction{&t, 0x6A04};
    GevHostAction handle = t.host.createAction(t.hostTask, action, 0x6A04);
    note(std::string("action ") + (handle ? "taken" : "refused"));
    if (!handle) delete action;
    else ++t.actions;
    return reinterpret_cast<std::intptr_t>(handle);
}

// As a form's picking call: the action is started through the map window, then the form waits in a
// message loop until the host has ended it.
std::intptr_t waitForPick(FakeTask& t) {
    // The command makes the host call utsGetAction again inside this call, and startAction raises
    // the count before SendMessage returns. If the action was refused, the count stays 0 and the
    // wait ends at once.
    win::SendMessage(static_cast<HWND>(t.hostValue), WM_COMMAND, 0x6A04, 0);
    while (t.actions > 0) win::ProcessMessages();
    note("pick wait done");
    return 0;
}

// The lambda supplies the folder when the form itself is accepted. An answer given through the
// seam replaces it, and a cancelled choice has no value and is noted as "none".
std::intptr_t chooseFolder() {
    QDialog chooser;
    chooser.setWindowTitle("Выбор каталога");
    auto* ok = new QPushButton("OK", &chooser);
    ok->setObjectName("btnOk");
    QObject::connect(ok, &QPushButton::clicked, &chooser, &QDialog::accept);
    const auto folder = ui::seam().chooseFolder(chooser, [] { return std::string("/из/формы"); });
    note("chosen folder " + folder.value_or("none"));
    return 0;
}

// Null for a separator or for a command without an entry.
const FakeButton* findButton(int ident) {
    for (const FakeButton& b : kButtons)
        if (b.ident == ident && ident != -1) return &b;
    return nullptr;
}

FakeAction* actionOf(void* action) { return static_cast<FakeAction*>(action); }

} // namespace

extern "C" {

// The pointer leads into the log itself and holds until the next note or reset, so the caller has
// to copy the text before going on.
const char* fakePluginCalls() { return calls().c_str(); }
// Clears the log and the toggles; the project path, the last object and the live tasks stay.
void fakePluginReset() {
    calls().clear();
    toggled().clear();
}
// Toggling the same ident twice does not turn it back, since a set holds it once.
void fakePluginToggle(int ident) { toggled().insert(ident); }
void fakePluginSetProject(const char* utf8) { projectPath() = utf8; }
void* fakePluginLastObject() { return lastObject(); }

int GetInterfaceVersion() { return 0; }

// Notes its parameters in UTF-8, loads the host library, registers the task and then builds the
// panel. The result is the host's handle, not the FakeTask address; null refuses the task.
void* CreateGevTask(void* host, TTaskParams* params, void* data) {
    if (!params) return nullptr;
    note("CreateGevTask language " + std::to_string(params->Language));
    note("help " + win::fromCp1251(params->HelpFile));
    note("settings " + win::fromCp1251(params->IniFile));
    note("folder " + win::fromCp1251(params->HostFolder));
    note("app " + win::fromCp1251(params->AppName));
    auto* task = new FakeTask;
    task->mainWindow = params->MainWindow;
    task->hostValue = host;
    // The task is not registered anywhere yet, so deleting it here is enough.
    if (!loadHost(task->host, win::fromCp1251(params->HostFolder))) {
        note("no host library");
        delete task;
        return nullptr;
    }
    liveTasks().insert(task);
    note(std::string("map window ") + (task->host.mapWindow(host) == host ? "is the host value" : "differs"));
    // From here on the host knows the task's address and ends it through utsDeleteGevTask.
    task->hostTask = task->host.createTask(host, task, data);
    // The task is not deleted here, because the host already has it and deletes it on seeing the
    // refusal. No panel was built, so none is removed then.
    if (params->Language == 9) return nullptr;
    buildPanel(*task);
    return task->hostTask;
}

// The panel is removed while the task can still send messages. The module handle is read before
// the task is deleted, and after FreeLibrary none of the host's functions may be called.
void utsDeleteGevTask(void* task) {
    auto* t = static_cast<FakeTask*>(task);
    if (!t) return;
    note("DeleteGevTask");
    if (t->panel) toMain(*t, WM_HOSTREMOVEPANEL, static_cast<WPARAM>(t->panel), 0);
    win::FreeLibrary(t->host.module);
    liveTasks().erase(t);
    delete t;
}

// The ident is noted before the switch, so commands that do nothing here are seen by the tests
// too. The mode is just noted: 1 for a press on the panel, -1 for help.
std::intptr_t utsGetAction(void* task, int ident, int mode) {
    auto* t = static_cast<FakeTask*>(task);
    if (!t) return 0;
    note("GetAction " + hex(ident) + " mode " + std::to_string(mode));
    switch (ident) {
    case 0x6A00: return exitTask(*t);
    case 0x6A01: win::MessageBox(t->mainWindow, "Справка\r\nстрока", "Fake", MB_OK | MB_ICONINFORMATION); return 0;
    case 0x6A02: return showStatus(*t);
    case 0x6A04: return startAction(*t);
    case 0x6A05:
        // Goes through the whole table, separator and hidden entry included, so the host gets
        // eight messages for its seven buttons.
        for (const FakeButton& b : kButtons) sendButton(*t, WM_HOSTBUTTONIMAGE, b.ident, 40, 32);
        return 0;
    case 0x6A06: return showDialog();
    case 0x6A08:
        // A form's message loop: what the host queued must not end this task under the call.
        for (int turn = 0; turn < 3; ++turn) win::ProcessMessages();
        note(std::string("loop done, task ") + (liveTasks().count(t) ? "alive" : "gone"));
        return 0;
    case 0x6A09: return waitForPick(*t);
    case 0x6A0A: (new FakeForm)->show(); return 0;
    case 0x6A0B: return chooseFolder();
    case 0x6A07: {
        // The message carries the text's address, so the converted path needs a variable that
        // lives until the host has answered.
        const std::string project = win::utf8ToCp1251(projectPath());
        toMain(*t, WM_HOSTOPENPROJECT, reinterpret_cast<WPARAM>(project.c_str()), 0);
        return 0;
    }
    default: return 0;
    }
}

// Runs the same branch as a press; the mode -1 tells the two apart in the log.
std::intptr_t utsCallHelpByIdent(void* task, int ident) { return task ? utsGetAction(task, ident, -1) : 0; }

// Writes the name in code page 1251 even when the button is disabled; the buffer has to hold 261
// bytes. For an unknown ident the name is left untouched.
int utsEnableAction(void* task, int ident, char* name) {
    const FakeButton* b = task ? findButton(ident) : nullptr;
    if (!b) return 0;
    win::copyToCp1251(name, 261, b->name);
    // The comparison works as an exclusive or: 0x6A03 starts disabled, so toggled it gives 1,
    // while 0x6A01 starts enabled and gives 0.
    return b->enabled != (toggled().count(ident) > 0) ? 1 : 0;
}

std::intptr_t utsPrepareMessage(void*, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t*) { return 0; }
void utsSetFocus(void* task, std::intptr_t) {
    if (task) note("SetFocus");
}
void utsChangeData(void*) {}
void utsAdjustData(void*) {}
void utsChangeObject(void*, std::intptr_t) {}
int utsIsChangeObjectActive(void*) { return 0; }
void utsChangeLanguage(void*, int, int, const char*, const char*, const char*, const char*, HWND) {}
int utsPanelIdent(void*) { return 0; }
int utsIsMultiDocTask(void*) { return 1; }
int utsTaskKeyDown(void*, std::intptr_t key, std::intptr_t, std::intptr_t) {
    note("TaskKeyDown " + std::to_string(key));
    return 0;
}
void utsPanelClosed(void*, int) {}
int utsPanelRightUp(void*, int panel, const std::int32_t*) {
    note("PanelRightUp " + std::to_string(panel));
    return 1;
}
int utsPanelCanClose(void*, int) { return 1; }

void utsSetup(void* action) {
    if (action) note("Setup");
}
// The count is lowered through the action's task, so an action has to be deleted before its task.
// Reaching 0 is also what ends the loop in waitForPick.
void utsDeleteAction(void* action) {
    if (!action) return;
    note("DeleteAction");
    --actionOf(action)->task->actions;
    delete actionOf(action);
}
int utsGetSelectObjectType(void*) { return 1; }
void utsSetTaskAction(void* action) {
    if (action) note("SetTaskAction");
}
void utsClearTaskAction(void* action) {
    if (action) note("ClearTaskAction");
}
void utsCallHelp(void*) {}
int utsCanClose(void*) { return 1; }
int utsCanRestartByButton(void*) { return 0; }
void utsCancelNotify(void*) {}
int utsCanSelectObject(void*) { return 1; }
// Text objects are refused and others accepted. Without an action the answer is 1 and nothing is
// noted.
int utsCanSelectThisObject(void* action, void* object) {
    if (!action) return 1;
    note("CanSelectThisObject " + objectText(object));
    return mapObjectLocal(object) == kLocalText ? 0 : 1;
}
int utsCanUnionGroupData(void*, std::intptr_t) { return 1; }
int utsCommit(void*) { return 0; }
// The action asks for its own end while the host is still inside this call, so the host has to
// keep it until the call has returned.
int utsSelectObject(void* action, void* object) {
    FakeAction* a = actionOf(action);
    if (!a) return 0;
    note("SelectObject " + objectText(object));
    a->task->host.closeAction(a->task->hostTask, a->ident);
    return 1;
}
int utsRevert(void*) { return 0; }
// Key 27 is Esc. The answer of closeAction is noted because a test checks that the request was
// accepted.
int utsKeyDown(void* action, int key, std::intptr_t, std::intptr_t) {
    FakeAction* a = actionOf(action);
    if (!a) return 0;
    note("KeyDown " + std::to_string(key));
    if (key == 27) note("close answered " + std::to_string(a->task->host.closeAction(a->task->hostTask, a->ident)));
    return 0;
}
int utsLeftDown(void* action, int x, int y) {
    if (action) note("LeftDown " + std::to_string(x) + " " + std::to_string(y));
    return 0;
}
int utsLeftUp(void*, int, int) { return 0; }
int utsMove(void*, int, int) { return 0; }
int utsRightDown(void*, int, int) { return 0; }
int utsRightUp(void*, int, int) { return 0; }
int utsCallPopupMenu(void*, std::intptr_t) { return 0; }
int utsPaint(void*, std::intptr_t, std::intptr_t, std::intptr_t) { return 0; }
void utsResetMessage(void*) {}
void utsIdleAction(void*, std::intptr_t) {}

const char* userGetTaskName(std::intptr_t) { return "Fake task"; }
int userGetPanelCount() { return 1; }
const char* userGetPanelName(std::intptr_t, int) { return "Fake panel"; }
// Counts the whole table, so the result is 8 with the separator and the hidden entry.
int userGetPanelButtonCount(std::intptr_t) { return static_cast<int>(std::size(kButtons)); }
int userGetPanelButtonResID(int, std::intptr_t) { return 0; }
const char* userGetPanelButtonName(int, std::intptr_t, int) { return ""; }

} // extern "C"

#include "FakePlugin.moc"
