// Start-up and shut-down of the program's task against a recording host: the panel messages, the
// shared forms, several tasks, and the refusals when the host's task library is missing or incomplete.

#include "RecordingHost.h"

#include "FormChild.h"
#include "IniFile.h"
#include "ScriptedSeam.h"
#include "frmPanels.h"
#include "uGevWindow.h"
#include "uQveTask.h"
#include "uTaskForms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <list>

namespace {

// Each start adds its own parameter block and leaves the earlier ones in place, so several tasks
// can be alive in one test. Members are destroyed in reverse order: the parameters go before the
// host, and the seam goes last.
class TaskLifecycleTest : public ::testing::Test {
protected:
    TQveGevTask* start(int language = 2, const char* folder = QORVELL_HOST_DIR) {
        // The block is held by unique_ptr so that its address stays the same when the vector
        // grows; an earlier task may still hold the pointer it was given.
        mParams.push_back(std::make_unique<TTaskParams>(mHost.params(language, folder)));
        GevHostTask handle = CreateQveTask(mHost.newDocument(), mParams.back().get(), nullptr);
        if (!handle) return nullptr;
        // The host stores tasks as void pointers to TGevTask, so the cast must go back to that
        // type first and then down to TQveGevTask. A direct cast from void would be wrong if the
        // two addresses differed.
        return static_cast<TQveGevTask*>(static_cast<TGevTask*>(mHost.tasks.back()));
    }
    // A task whose settings file is that one.
    TQveGevTask* startWithSettings(const std::string& iniFile) {
        // A list never moves its elements, so the c_str() pointer taken below stays valid when
        // further files are added. In a vector, growth could move a short string together with its
        // characters.
        mIniFiles.push_back(iniFile);
        mParams.push_back(std::make_unique<TTaskParams>(mHost.params(2, QORVELL_HOST_DIR)));
        mParams.back()->IniFile = mIniFiles.back().c_str();
        if (!CreateQveTask(mHost.newDocument(), mParams.back().get(), nullptr)) return nullptr;
        return static_cast<TQveGevTask*>(static_cast<TGevTask*>(mHost.tasks.back()));
    }
    // Ends the last task as the host does, which frees the shared forms.
    static void endLast(TQveGevTask* task) {
        // Makes the task being ended the current one for the duration of its destructor, whichever
        // task was current before.
        CurrentTask = task;
        delete task;
    }
    void TearDown() override {
        // Tests may have ended some tasks themselves; their pointers remain in the host's list,
        // and IsLive keeps them from being deleted again.
        for (void* task : mHost.tasks)
            if (TGevTask::IsLive(task)) delete static_cast<TGevTask*>(task);
    }
    std::size_t count(UINT msg) const { return mHost.main.of(msg).size(); }

    ui::ScriptedSeam mSeam;
    ui::SeamOverride mUse{mSeam};
    RecordingHost mHost;
    std::vector<std::unique_ptr<TTaskParams>> mParams;
    std::list<std::string> mIniFiles;   // the parameters point into them
};

TEST_F(TaskLifecycleTest, FirstTaskCreatesPlacesAndShowsThePanel) {
    TQveGevTask* task = start();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(CurrentTask, task);
    EXPECT_TRUE(mSeam.boxes().empty());

    ASSERT_EQ(count(WM_HOSTCREATEPANEL), 1u);
    EXPECT_EQ(win::GetWindowText(mHost.main.panelWindow.handle()), "Подготовка документов КВЭ версия 6.8");
    const auto added = mHost.main.of(WM_HOSTADDBUTTON);
    // The table has 49 entries but 47 are sent to the host: indexes 0 to 46. The last two, 47 and
    // 48, stay hidden and carry the fixed ids checked at the end of this test.
    ASSERT_EQ(added.size(), 47u);
    EXPECT_TRUE(std::all_of(added.begin(), added.end(), [](const auto& m) { return m.wParam == 7 && m.imageSize == QSize(28, 28); }));
    // Seven of the 47 messages carry -1 as their ident, which leaves 40 with another value.
    EXPECT_EQ(std::count_if(added.begin(), added.end(), [](const auto& m) { return m.ident == -1; }), 7);

    const auto placed = mHost.main.of(WM_HOSTPLACEPANEL);
    ASSERT_EQ(placed.size(), 1u);
    const auto* placement = reinterpret_cast<const TPanelPlacement*>(placed[0].lParam);
    (void)placement;   // lives only during the call; the order of messages is what counts
    const auto shown = mHost.main.of(WM_HOSTSHOWPANEL);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].lParam, 1);
    // Showing must come last, after the buttons are added and the panel is placed.
    EXPECT_EQ(mHost.main.messages.back().msg, WM_HOSTSHOWPANEL);

    ASSERT_EQ(TaskPanel.Buttons.size(), 49u);
    EXPECT_EQ(TaskPanel.PanelId, 7);
    EXPECT_EQ(TaskPanel.Buttons[0].HostId, 101);   // the host's ids for shown buttons
    EXPECT_EQ(TaskPanel.Buttons[47].HostId, 0x6A04);
    EXPECT_EQ(TaskPanel.Buttons[48].HostId, 0x6A05);
}

// With language 3 the start still succeeds and fills the table, but no panel or button message is
// sent. Code that uses TaskPanel therefore can't take a filled table as proof that a panel exists.
TEST_F(TaskLifecycleTest, ForeignLanguageBuildsTheTableButNoPanel) {
    ASSERT_NE(start(3), nullptr);
    EXPECT_EQ(count(WM_HOSTCREATEPANEL), 0u);
    EXPECT_EQ(count(WM_HOSTADDBUTTON), 0u);
    EXPECT_EQ(TaskPanel.Buttons.size(), 49u);
}

TEST_F(TaskLifecycleTest, LargeButtonsResendEveryImage) {
    ASSERT_NE(start(), nullptr);
    frmPanel->LargeButtonsItem()->trigger();
    // One message for each of the 49 table entries, against 47 when the panel was built.
    auto images = mHost.main.of(WM_HOSTBUTTONIMAGE);
    ASSERT_EQ(images.size(), 49u);
    EXPECT_TRUE(std::all_of(images.begin(), images.end(), [](const auto& m) { return m.imageSize == QSize(40, 32); }));
    EXPECT_EQ(images.back().ident, 0x6A05);   // the hidden entries too
    EXPECT_EQ(TaskPanel.LargeButtons, 1);
    EXPECT_TRUE(frmPanel->LargeButtonsItem()->isChecked());

    frmPanel->LargeButtonsItem()->trigger();
    images = mHost.main.of(WM_HOSTBUTTONIMAGE);
    // The recording isn't cleared between the two switches, so the count is 49 + 49 = 98 and
    // back() belongs to the second pass, which returns to the small size.
    ASSERT_EQ(images.size(), 98u);
    EXPECT_EQ(images.back().imageSize, QSize(28, 28));
    EXPECT_FALSE(frmPanel->LargeButtonsItem()->isChecked());
}

// Each case runs a start that must fail and then checks that the shared state is as before the
// first task. The cases run one after another in the same process, so anything left by the first
// would also disturb the second.
TEST_F(TaskLifecycleTest, MissingOrIncompleteHostLibraryRefusesAndLeavesNothingBehind) {
    QTemporaryDir empty;
    const std::string emptyFolder = empty.path().toStdString() + "/";
    const std::string partialFolder = std::string(QORVELL_PARTIAL_HOST_DIR) + "/";
    struct Case {
        const char* name;
        std::string folder;
        // The box texts are expected in exactly this order. The answers list is shorter, because
        // the closing boxes are shown without a scripted answer.
        std::vector<std::string> boxes;
        std::vector<ui::Answer> answers;
    };
    // Without a host library there is no map document, so no aeronautical chart: the task asks for one
    // (declined here) before its set-up fails.
    const std::string ask = "В перечне карт отсутствуют аэронавигационные карты.\r\nСоздать новую аэронавигационную карту ?";
    const std::string dataEntry = "Аэронавигационные карты отсутствуют.\r\nРабота возможна только в режиме ввода данных.";
    // The first case shows four boxes and the second three: with a library present but incomplete
    // there is no "not found" message. That extra box comes first and takes the Ok, so the No
    // still reaches the question.
    const Case cases[] = {
        {"no library", emptyFolder,
         {"Библиотека " + emptyFolder + "gevhost.dll не найдена !", ask, dataEntry, "Сбой при создании задачи"},
         {ui::Answer::Ok, ui::Answer::No}},
        {"a function missing", partialFolder, {ask, dataEntry, "Сбой при создании задачи"}, {ui::Answer::No}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the boxes recorded for the previous case, which would otherwise be compared again
        // in this one.
        mSeam.clear();
        for (const ui::Answer answer : c.answers) mSeam.answerNext(answer);
        EXPECT_EQ(start(2, c.folder.c_str()), nullptr);
        std::vector<std::string> texts;
        for (const auto& b : mSeam.boxes()) texts.push_back(b.box.text);
        EXPECT_EQ(texts, c.boxes);
        EXPECT_EQ(CurrentTask, nullptr);
        EXPECT_TRUE(TaskPanel.Buttons.empty());
        EXPECT_EQ(frmPanel, nullptr);
        EXPECT_EQ(TQveGevTask::InstanceCount(), 0);
        // A panel the host made before the set-up failed is taken down again.
        EXPECT_EQ(count(WM_HOSTCREATEPANEL), count(WM_HOSTREMOVEPANEL));
    }
    // A later start in a good folder is a first start again.
    const std::size_t before = count(WM_HOSTCREATEPANEL);
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(count(WM_HOSTCREATEPANEL), before + 1);
    EXPECT_EQ(TaskPanel.Buttons.size(), 49u);
}

TEST_F(TaskLifecycleTest, BadParametersNeverCrash) {
    // The block itself exists but its text pointers are null, so the refusal must come from
    // checking the members and not just the block's address.
    const TTaskParams nullTexts{2, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
    EXPECT_EQ(CreateQveTask(mHost.newDocument(), &nullTexts, nullptr), nullptr);
    EXPECT_EQ(CreateQveTask(mHost.newDocument(), nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateQveTask(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CurrentTask, nullptr);
    EXPECT_EQ(TQveGevTask::InstanceCount(), 0);
}

// The first task makes the shared forms, the second finds them in place, and deleting the first
// leaves them alone. Only when the instance count falls to zero are they freed and the host's
// panel removed.
TEST_F(TaskLifecycleTest, TasksShareTheFormsAndTheLastOneFreesThemInOrder) {
    TQveGevTask* first = start();
    ASSERT_NE(first, nullptr);
    TfrmPanel* panel = frmPanel;
    TQveGevTask* second = start();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(frmPanel, panel);
    EXPECT_EQ(count(WM_HOSTCREATEPANEL), 1u);
    EXPECT_EQ(mHost.tasks.size(), 2u);
    EXPECT_EQ(TQveGevTask::InstanceCount(), 2);

    delete first;
    // Compares the pointer value only; first is no longer dereferenced.
    EXPECT_NE(CurrentTask, first);
    EXPECT_EQ(frmPanel, panel);
    EXPECT_EQ(count(WM_HOSTREMOVEPANEL), 0u);

    // Forms made on first use are freed too, in their place in the order.
    frmOutput = new TfrmOutput;
    frmSetup = new TfrmSetup;
    std::vector<std::string> freed;
    // Each watched object adds its name to freed when its QObject destructor emits destroyed. The
    // vector is captured by reference, so the objects must die before it leaves scope, which
    // endLast ensures. The name is captured by value and points to a literal.
    auto watch = [&freed](QObject* object, const char* name) {
        QObject::connect(object, &QObject::destroyed, [&freed, name] { freed.push_back(name); });
    };
    watch(frmOutput, "TfrmOutput");
    watch(frmSetup, "TfrmSetup");
    watch(frmConnect, "TfrmConnect");
    watch(fCHM, "TAssignChm");
    watch(frmArinc, "TfrmArinc");
    watch(frmPanel, "TfrmPanel");
    watch(DM, "TDM");
    watch(FJournal, "TJournalQVE");

    endLast(second);
    // The order doesn't follow the watch calls: TfrmOutput was watched first yet goes fifth, after
    // TfrmArinc and before TfrmPanel. TJournalQVE goes last, so the others can still reach it
    // while they are being destroyed.
    EXPECT_EQ(freed, (std::vector<std::string>{"TfrmSetup", "TfrmConnect", "TAssignChm", "TfrmArinc", "TfrmOutput",
                                               "TfrmPanel", "TDM", "TJournalQVE"}));
    ASSERT_EQ(count(WM_HOSTREMOVEPANEL), 1u);
    EXPECT_EQ(mHost.main.of(WM_HOSTREMOVEPANEL)[0].wParam, 7u);
    EXPECT_TRUE(TaskPanel.Buttons.empty());
    EXPECT_EQ(TaskPanel.PanelId, 0);
    EXPECT_EQ(CurrentTask, nullptr);
    EXPECT_EQ(frmOutput, nullptr);
    EXPECT_EQ(FJournal, nullptr);

    // Start-up after a full shut-down must build everything anew, hence a second panel creation.
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(count(WM_HOSTCREATEPANEL), 2u);
    EXPECT_NE(frmPanel, nullptr);
}

TEST_F(TaskLifecycleTest, SettingsHeldInTheFormAreWrittenAtShutDown) {
    QTemporaryDir folder;
    const std::string ini = folder.filePath("gevmap.ini").toStdString();
    TQveGevTask* task = startWithSettings(ini);
    ASSERT_NE(task, nullptr);
    frmSetup = new TfrmSetup;
    // Changes the edit field alone, so the value can reach the file only through the writing done
    // when the task ends.
    formtest::child<QLineEdit>(*frmSetup, "edLevelG1").setText("1200");   // never saved with "Сохранить"
    endLast(task);
    EXPECT_EQ(frmSetup, nullptr);
    // The default of 0 differs from 1200, so a missing file or key fails the check instead of
    // passing unnoticed.
    EXPECT_EQ(win::IniFile(ini).ReadInteger("QVE", "Output.LevelG1", 0), 1200);
}

TEST_F(TaskLifecycleTest, SettingsThatCannotBeWrittenStillFreeEveryForm) {
    QTemporaryDir folder;
    // The folders in this path don't exist and the settings file can't be created there. The start
    // still succeeds; the trouble arises when the task ends and tries to write.
    TQveGevTask* task = startWithSettings(folder.filePath("no/such/folder/gevmap.ini").toStdString());
    ASSERT_NE(task, nullptr);
    frmSetup = new TfrmSetup;
    frmOutput = new TfrmOutput;
    // A write error must neither leave the destructor as an exception nor cut short the freeing
    // that follows it.
    endLast(task);
    // A form left alive would outlive the task library the host unloads next.
    EXPECT_EQ(frmSetup, nullptr);
    EXPECT_EQ(frmOutput, nullptr);
    EXPECT_EQ(frmConnect, nullptr);
    EXPECT_EQ(frmPanel, nullptr);
    EXPECT_EQ(DM, nullptr);
    EXPECT_EQ(FJournal, nullptr);
    EXPECT_GE(count(WM_HOSTREMOVEPANEL), 1u);
    EXPECT_TRUE(TaskPanel.Buttons.empty());
    EXPECT_EQ(TQveGevTask::InstanceCount(), 0);
}

TEST_F(TaskLifecycleTest, StatusProgressAndClearReachTheMainWindow) {
    TQveGevTask* task = start();
    ASSERT_NE(task, nullptr);
    // Removes the start-up messages, so the counts and indexes below cover these five calls alone.
    mHost.main.messages.clear();
    task->Window()->ShowStatus("Вывод точек");
    // A negative percentage is raised to 0. Passed on unchanged it could be mistaken for the
    // negative codes used by ShowStatus and ClearStatus.
    task->Window()->ShowProgress(-5, "ПУЛКОВО");
    task->Window()->ShowProgress(42, "");
    task->Window()->ClearStatus();
    task->Window()->ButtonDown(0x6A04);
    const auto status = mHost.main.of(WM_HOSTSTATUS);
    ASSERT_EQ(status.size(), 4u);
    // The first parameter of the status message carries either a percentage or a code: -1 for text
    // without progress, -2 for clearing. The parameter is unsigned, hence the casts. Here the four
    // calls give -1, 0, 42 and -2.
    EXPECT_EQ(status[0].wParam, static_cast<WPARAM>(-1));
    EXPECT_EQ(status[0].text, "Вывод точек");
    EXPECT_EQ(status[1].wParam, 0u);
    EXPECT_EQ(status[1].text, "ПУЛКОВО");
    EXPECT_EQ(status[2].wParam, 42u);
    EXPECT_EQ(status[3].wParam, static_cast<WPARAM>(-2));
    EXPECT_EQ(status[3].lParam, 0);
    const auto pressed = mHost.main.of(WM_HOSTBUTTONSTATE);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].wParam, 0x6A04u);
    // 1 stands for pressed; the closing of a panel sends the same message with 0.
    EXPECT_EQ(pressed[0].lParam, 1);
}

TEST_F(TaskLifecycleTest, PanelClosedByTheHostIsForgotten) {
    TQveGevTask* task = start();
    ASSERT_NE(task, nullptr);
    // The current panel's id is 7, so 8 doesn't match and the state stays as it was.
    task->PanelClosed(8);   // another panel: nothing
    EXPECT_EQ(TaskPanel.PanelId, 7);
    task->PanelClosed(7);
    EXPECT_EQ(TaskPanel.PanelId, 0);
    // Closing clears the panel id but keeps the button table, unlike shut-down, which empties
    // both.
    EXPECT_EQ(TaskPanel.Buttons.size(), 49u);
    const auto released = mHost.main.of(WM_HOSTBUTTONSTATE);
    ASSERT_EQ(released.size(), 1u);
    // Here the message carries the 7 given to PanelClosed, where ButtonDown puts a button's id.
    EXPECT_EQ(released[0].wParam, 7u);
    EXPECT_EQ(released[0].lParam, 0);
}

} // namespace
