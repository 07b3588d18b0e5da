/*
 * Starts and ends the program's tasks, together with the forms, button table and host panel that
 * all of them share. CreateQveTask builds a task, offers a new chart if the document has none, and
 * sets up the shared objects only while the button table is empty, so later tasks find them ready.
 * The destructor of the last counted task takes them down again. The state is global: CurrentTask,
 * TaskPanel and the form pointers. Set-up has a fixed order, from help path to forms, then table,
 * then panel, because each step reads what the one before it left.
 */
#include "uQveTask.h"

#include "Codec.h"
#include "Number.h"
#include "Seam.h"
#include "dlgCreateMap.h"
#include "dlgSelectPath.h"
#include "frmPanels.h"
#include "uAipFormCharts.h"
#include "uAipFormPages.h"
#include "uAipProfile.h"
#include "uGevWindow.h"
#include "uOwnClassifier.h"
#include "uTaskForms.h"

#include <QMenu>
#include <QPoint>

#include <dlfcn.h>

#include <exception>
#include <stdexcept>

std::string HelpFilePath;

namespace {

// Counts the tasks whose Create ran to its end, not the objects that exist; mCounted tells the
// destructor whether its task is among them.
int instanceCount = 0;
constexpr const char* kVersionPlaceholder = "%.1f";
constexpr std::size_t kMaxTaskName = 63;

template <typename T>
void freeShared(T*& object) {
    // The reset to null matters as much as the delete: the tests for a form's existence and the
    // creation on first use both go by the pointer.
    delete object;
    object = nullptr;
}

// The module handle the host is given at panel creation: the library's load address.
std::intptr_t moduleInstance() {
    Dl_info info{};
    // dladdr is given this function's own address and so finds the module that contains it. If the
    // lookup fails, the handle is 0.
    return dladdr(reinterpret_cast<const void*>(&moduleInstance), &info) ? reinterpret_cast<std::intptr_t>(info.dli_fbase)
                                                                          : 0;
}

std::string formatted(const std::string& title, const std::string& version) {
    std::string text = title;
    const auto at = text.find(kVersionPlaceholder);
    // Replaces the first placeholder only; a title without one comes back unchanged.
    if (at != std::string::npos) text.replace(at, std::char_traits<char>::length(kVersionPlaceholder), version);
    return text;
}

// The folder of the host's help file, trimmed and without a trailing separator.
std::string helpFolderOf(const char* helpFile) {
    std::string path = win::fromCp1251(helpFile);
    const auto first = path.find_first_not_of(" \t");
    const auto last = path.find_last_not_of(" \t");
    path = first == std::string::npos ? std::string() : path.substr(first, last - first + 1);
    // Only a forward slash separates folders here: "/opt/host/help.chm" gives "/opt/host", and a
    // name without a slash gives an empty folder.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void setUpSharedObjects(TQveGevTask& task) {
    // Must come before SetupTaskForms, which hands this path to the help object.
    HelpFilePath = helpFolderOf(task.Params().HelpFile) + "/qorvell.chm";
    SetupTaskForms(task.MainWindow(), 1);
    // The forms have just been created without a map; this binds them to the task's document.
    task.ChangeData();
    if (frmPanel) BuildTaskPanel(*frmPanel->gev28x28(), TaskPanel, ProductTitle.Ru, ProductTitle.En);
    // CreateHostPanel takes its title and buttons from the table built one line above, and stores
    // each button's host id back into it.
    TaskPanel.PanelId = task.CreateHostPanel(1);
    task.PlaceHostPanel(TaskPanel.PanelId, 2);
    task.ShowPanel(TaskPanel.PanelId, 1);
}

// The sites of the document (its main map counted as site 0) drawn with the program's classifier.
int countOwnClassifierSites(HMAP document) {
    int count = 0;
    const long sites = mapGetSiteCount(document);
    // The bound is inclusive because site 0 is the main map: with 3 sites the loop runs for 0, 1,
    // 2 and 3.
    for (long number = 0; number <= sites; ++number) {
        HSITE site = mapGetSiteIdent(document, number);
        if (IsOwnClassifier(mapGetRscIdent(document, site))) ++count;
    }
    return count;
}

void warnDataEntryOnly(const TQveGevTask& task, const std::string& text) {
    win::MessageBox(task.MainWindow(), text, ProductTitle.Ru, MB_OK | MB_ICONWARNING);
}

// Without an aeronautical chart the task offers to make one; declined, it works in data entry only.
void offerNewChart(TQveGevTask& task, const TTaskParams* params) {
    if (countOwnClassifierSites(static_cast<HMAP>(task.MapHandle())) > 0) return;
    const int answer = win::MessageBox(
        task.MainWindow(), "В перечне карт отсутствуют аэронавигационные карты.\r\nСоздать новую аэронавигационную карту ?",
        ProductTitle.Ru, MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) {
        warnDataEntryOnly(task, "Аэронавигационные карты отсутствуют.\r\nРабота возможна только в режиме ввода данных.");
        return;
    }
    const auto dialog = std::make_unique<TfrmCreateMap>();
    // A new chart changes the document's list of sites, so the task and whichever shared forms
    // exist are bound to the document again.
    if (dialog->CreateCharts(params) == ui::mrOk) task.ChangeData();
    else warnDataEntryOnly(task, "Аэронавигационные карты не созданы.\r\nРабота возможна только в режиме ввода данных.");
}

// Takes down what the first task set up, so that the next task sets everything up again.
void tearDownSharedObjects(const TGevTask& task) {
    // The panel is removed first, because clearing the table also wipes the PanelId needed for the
    // message.
    task.SendToMainWindow(WM_HOSTREMOVEPANEL, static_cast<WPARAM>(TaskPanel.PanelId), 0);
    SetupTaskForms(task.MainWindow(), 0);
    ClearTaskPanel(TaskPanel);
}

} // namespace

void FormatProductTitles() {
    // The Russian title stands for both: once its placeholder is gone, the two are taken as done
    // and later calls return at once.
    if (ProductTitle.Ru.find(kVersionPlaceholder) == std::string::npos) return;
    // The version is kept in tenths, so 25 becomes "2.5".
    const std::string version = win::formatFixed(ProgramVersion / 10.0, 1);
    ProductTitle.Ru = formatted(ProductTitle.Ru, version);
    ProductTitle.En = formatted(ProductTitle.En, version);
}

bool SetCurrentTask(TQveGevTask* task) {
    if (!task) return false;
    CurrentTask = task;
    return true;
}

TQveGevTask::TQveGevTask() = default;

void TQveGevTask::Create(GevHostValue host, const TTaskParams* params, void* data) {
    // The task keeps its own copy of the record and passes that on to the base class. Without
    // parameters the defaults of mParams stay in force.
    if (params) mParams = *params;
    TGevTask::Create(host, &mParams, data);
    ChartKind = 1;
    ChartClass = 0;
    // Counted only after the base class has succeeded, so a task whose creation throws is
    // destroyed without lowering the count or shutting anything down.
    ++instanceCount;
    mCounted = true;
}

TQveGevTask::~TQveGevTask() {
    if (mCounted) {
        // Tested before the count drops, so 1 means that this is the last task. The shutdown runs
        // while the task is still whole and may still be CurrentTask, which saving the settings
        // depends on.
        if (instanceCount == 1) shutDownShared();
        --instanceCount;
    }
    if (CurrentTask == this) CurrentTask = nullptr;
}

void TQveGevTask::shutDownShared() {
    if (!FJournal && TaskPanel.Buttons.empty()) return;   // a failed start-up took it down already
    // An exception that left a destructor would end the process, so it is stopped here. One can
    // arise even in an orderly teardown, because SetupTaskForms passes on a failed save after
    // freeing the forms.
    try {
        tearDownSharedObjects(*this);
    } catch (...) {
        // The host must not be left with the panel; the error goes no further.
        SendToMainWindow(WM_HOSTREMOVEPANEL, static_cast<WPARAM>(TaskPanel.PanelId), 0);
        // The failed teardown may not have got as far as clearing the table, and a table with
        // entries would make the next task skip its set-up.
        ClearTaskPanel(TaskPanel);
    }
}

int TQveGevTask::InstanceCount() { return instanceCount; }

int TQveGevTask::GetButtonInfo(TButtonInfo& info) {
    const FoundTaskButton found = FindTaskButton(TaskPanel, info.Ident);
    if (found.entry.HostId == 0) return 0;
    info.Enabled = found.entry.Enabled;
    info.Flag = found.entry.Flag;
    // For a language other than 1 or 2 the name in `info` stays as the caller left it, and the
    // answer is still 1.
    if (mParams.Language == 1) info.Name = found.entry.NameEn;
    else if (mParams.Language == 2) info.Name = found.entry.NameRu;
    return 1;
}

void TQveGevTask::SetFocus(std::intptr_t focus) {
    TGevTask::SetFocus(focus);
    // Another task may have bound the shared forms to its own document, so gaining focus binds
    // them to this one again.
    ChangeData();
}

void TQveGevTask::ChangeData() {
    TGevTask::ChangeData();
    // Each object is tested because this also runs before the shared set-up and before forms that
    // are created on first use.
    if (DM) DM->DocumentPlane.setMap(static_cast<HMAP>(MapHandle()));
    if (frmSetup) frmSetup->SetMap(MapHandle());
    if (frmOutput) frmOutput->SetMap(MapHandle(), Window() ? Window()->MainWindow() : nullptr);
    if (frmOutputAdRoute) frmOutputAdRoute->SetMap(MapHandle());
}

std::string TQveGevTask::GetTaskName() {
    if (mParams.Language == 1) return win::utf8Left(ProductTitle.En, kMaxTaskName);
    if (mParams.Language == 2) return win::utf8Left(ProductTitle.Ru, kMaxTaskName);
    return {};
}

void TQveGevTask::PanelClosed(int panel) {
    // Another panel's closing is ignored. For the program's own, the button is released first and
    // the stored id is then set to 0.
    if (panel != TaskPanel.PanelId) return;
    if (Window()) Window()->ButtonUp(panel);
    TaskPanel.PanelId = 0;
}

int TQveGevTask::PanelRightUp(int, const std::int32_t* point) {
    // The point holds x and then y. The answer is 1 even if no menu could be shown.
    if (frmPanel && point) frmPanel->PopupMenu()->popup(QPoint(point[0], point[1]));
    return 1;
}

int TQveGevTask::CreateHostPanel(int small) {
    std::string title;
    if (mParams.Language == 1) title = TaskPanel.TitleEn;
    else if (mParams.Language == 2) title = TaskPanel.TitleRu;
    else return 0;
    const int panel = CreatePanel(moduleInstance(), title, 0);
    if (panel != 0 && frmPanel) {
        // The two flags are opposites: small 1 stores 0 and takes the 28x28 images, small 0 stores
        // 1 and takes the 40x32 ones.
        TaskPanel.LargeButtons = static_cast<std::uint8_t>(1 - small);
        const ui::ImageList& images = small == 1 ? frmPanel->Img28x28() : frmPanel->Img40x32();
        for (TTaskButton& entry : TaskPanel.Buttons) AddButton(panel, &images, entry);
    }
    return panel;
}

void TQveGevTask::AddButton(int panel, const ui::ImageList* images, TTaskButton& entry) {
    if (!images || !MainWindow()) return;
    const QImage bitmap = images->Draw(entry.ImageIndex);
    if (entry.Visible) {
        // The record and the bitmap it points to are locals, so the host may use them only while
        // the message is being handled.
        TPanelButtonRecord record{entry.CommandIdent, &bitmap, 0};
        entry.HostId = static_cast<std::int32_t>(
            SendToMainWindow(WM_HOSTADDBUTTON, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(&record)));
    } else {
        // A hidden button never reaches the host, yet needs an id other than 0, because the
        // dispatcher takes 0 for not found. Its own identifier serves, and the command can still
        // be run.
        entry.HostId = entry.CommandIdent;
    }
}

void TQveGevTask::PlaceHostPanel(int panel, int placement) {
    // During the first set-up this exception ends in CreateQveTask, which reports the failure and
    // takes everything down.
    if (!Window()) throw std::runtime_error("no map window wrapper to place the panel");
    PlacePanel(panel, Window()->GetMainClientRect(), placement, 0);
}

void SetupTaskForms(HWND owner, int mode) {
    if (mode == 1) {
        // FJournal is created first and freed last, so it marks whether the forms exist; a second
        // call to set up changes nothing.
        if (FJournal) return;
        FJournal = new TJournalQVE;
        fCHM = new TAssignChm(owner);
        fCHM->SetFile(HelpFilePath);
        frmConnect = new TfrmConnect;
        frmPanel = new TfrmPanel;
        frmPanel->hide();
        DM = new TDM;
        frmSelectPoint = new TfrmSelectPoint;
        dlgOControl = new TdlgOControl;
        frmAddr = new TfrmAddress;
        frmUnit = new TfrmUnit;
        frmSelReg = new TfrmSelectRegion;
        frmSelectAdhp = new TfrmSelectAdhp;
        FService = new TfrmService;
        FTimeTable = new TfrmTimetable;
        // Forms not created here, such as frmInput, frmOutput and frmSetup, are created on first
        // use, but all are freed below.
        frmArinc = new TfrmArinc;
        // The aerodrome output form draws the minima table through the AIP production.
        DrawMeteoMinimaTable = aip::DrawMeteoMinimaTable;
        CreateAipPages = [] { return std::make_unique<TAipFormPages>(); };
        CreateAipCharts = [](db::TDataSet* aerodromes) { return std::make_unique<TAipFormCharts>(aerodromes); };
        ChooseAipFolder = ChooseFolder;
        return;
    }
    freeShared(frmOutputAdRoute);
    CreateAipPages = nullptr;
    CreateAipCharts = nullptr;
    ChooseAipFolder = nullptr;
    // Settings changed in the form since the last save are not lost with it. A failed save is
    // raised only once every form is freed: a form left alive would outlive the library its code is
    // in, and the host's end would crash on it.
    std::exception_ptr saveFailure;
    try {
        // Must come before frmSetup is freed, since SaveSettings does nothing without that form.
        if (CurrentTask) CurrentTask->SaveSettings();
    } catch (...) {
        saveFailure = std::current_exception();
    }
    freeShared(frmSetup);
    freeShared(frmAdminPanel);
    freeShared(frmConnect);
    freeShared(fCHM);
    freeShared(frmInputAdRoute);
    freeShared(frmInputAdHp);
    freeShared(frmArinc);
    freeShared(frmOutput);
    freeShared(FService);
    freeShared(FTimeTable);
    freeShared(frmInput);
    freeShared(frmCatalog);
    freeShared(frmUnit);
    freeShared(frmAddr);
    freeShared(frmAixmExport);
    freeShared(frmSelReg);
    freeShared(frmSelectPoint);
    freeShared(frmSelectAdhp);
    freeShared(dlgOControl);
    freeShared(frmPanel);
    // The data module and the journal go last, after the forms that may still work with them.
    freeShared(DM);
    freeShared(FJournal);
    if (saveFailure) std::rethrow_exception(saveFailure);
}

GevHostTask CreateQveTask(GevHostValue host, const TTaskParams* params, void* data) {
    FormatProductTitles();
    TTaskContext* const previous = CurrentTask;
    auto task = std::make_unique<TQveGevTask>();
    try {
        task->Create(host, params, data);
        CurrentTask = task.get();
    } catch (...) {
        // The failed task may not stay current, as it is destroyed on return; the task that was
        // current before takes its place again.
        CurrentTask = previous;
        return nullptr;
    }

    bool setUp = true;
    try {
        offerNewChart(*task, params);
    } catch (...) {
        setUp = false;   // no message: the task ends as one that never started
    }

    // An empty table marks the first task, or the first after a teardown. For later tasks the
    // forms and the panel are already there.
    if (setUp && TaskPanel.Buttons.empty()) {
        try {
            setUpSharedObjects(*task);
        } catch (...) {
            win::MessageBox(task->MainWindow(), "Сбой при создании задачи", ProductTitle.Ru, MB_OK | MB_ICONWARNING);
            task->Quit();
            // Clears whatever part of the set-up was reached, so that the next attempt starts from
            // an empty table.
            tearDownSharedObjects(*task);
            setUp = false;
        }
    }

    GevHostTask hostTask = task->HostTask();
    if (!hostTask) {
        // The host never learnt of this task, so nothing would ever delete it.
        task.reset();
        // Destroying the task has set CurrentTask to null if it was current, so the earlier task
        // is put back only afterwards.
        CurrentTask = previous;
        return nullptr;
    }
    task.release();   // the host owns it now and ends it with utsDeleteGevTask
    return setUp ? hostTask : nullptr;
}
