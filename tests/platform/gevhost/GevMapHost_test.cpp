/*
 * Runs the host with the fake task plug-in and checks the traffic between them from both sides.
 * FakeCalls gives the lines the plug-in noted, while the transcript of HostRun gives what the host
 * showed or did. An end asked for inside a plug-in call is queued, so tests run
 * win::ProcessMessages before they expect a task or an action to be gone. Where a test has both
 * objects, FakeCalls is declared first and so outlives the host, whose closing may still call the
 * plug-in.
 */
#include "GevMapHost.h"

#include "HostTestSupport.h"
#include "Windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

using hosttest::FakeCalls;
using hosttest::HostRun;
using hosttest::startFakeTask;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Compares whole lines, so "GetAction 0x6A01" without its mode is not found. The log is read anew
// at each call.
bool noted(const FakeCalls& calls, const std::string& line) {
    const auto all = calls.lines();
    return std::find(all.begin(), all.end(), line) != all.end();
}

// Position of a noted call, to compare the order of two; -1 when it is missing.
long position(const FakeCalls& calls, const std::string& line) {
    // Finds the first such line. In "later greater than earlier" a missing later call fails, since
    // -1 is greater than no position, but a missing earlier call passes and needs a check of its
    // own.
    const auto all = calls.lines();
    const auto it = std::find(all.begin(), all.end(), line);
    return it == all.end() ? -1 : it - all.begin();
}

TEST(GevMapHost, StartedTaskBuildsItsPanelAndGetsItsHandle) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    // Loaded and started step by step here, because after startFakeTask the transcript holds just
    // what follows the start.
    run.host().loadPlugin();
    ASSERT_TRUE(run.host().startTask());
    EXPECT_THAT(run.transcript(), ElementsAre("panel 1 \"Тестовая панель\"", "button 1 0x6A00 28x28", "button 2 separator",
                                       "button 3 0x6A01 28x28", "button 4 0x6A02 28x28", "button 5 0x6A03 28x28",
                                       "button 6 0x6A05 28x28", "button 7 0x6A06 28x28", "panel-shown 1", "task 1"));
    gevmap::HostPanel* panel = run.host().window().panel(1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle().toStdString(), "Тестовая панель");
    EXPECT_FALSE(panel->isHidden());
    // The plug-in's table has eight entries; the separator counts as a button and the hidden
    // 0x6A04 is missing.
    ASSERT_EQ(panel->buttons().size(), 7u);
    EXPECT_EQ(panel->iconSize(), QSize(28, 28));
    ASSERT_TRUE(panel->placement());
    EXPECT_EQ(panel->placement()->Placement, 2);
    EXPECT_EQ(panel->placement()->Right, run.host().window().width());   // the main window's client rectangle
    // Names and enabled states come from utsEnableAction, in code page 1251 there.
    const auto* help = panel->button(0x6A01);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->action->toolTip().toStdString(), "Вызов справки");
    EXPECT_TRUE(help->action->isEnabled());
    EXPECT_FALSE(panel->button(0x6A03)->action->isEnabled());
    EXPECT_EQ(panel->button(0x6A04), nullptr);   // hidden entries are never sent
    // The same number as in the transcript's line "task 1".
    EXPECT_EQ(run.host().hostTask(), reinterpret_cast<GevHostTask>(1));
    // The second part of the title is what the plug-in's userGetTaskName returns.
    EXPECT_EQ(run.host().window().windowTitle().toStdString(), "gevmap - Fake task");
}

// Checks the parameters as the plug-in received them, after its conversion from code page 1251.
// The language is the second argument of HostRun.
TEST(GevMapHost, TaskParametersCarryTheHostsFilesAndWindows) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR, 1);
    startFakeTask(run);
    const std::string folder = QORVELL_HOST_DIR;
    const std::vector<std::string> expected = {"CreateGevTask language 1",      "help " + folder + "gevmap.chm",
                                               "settings " + folder + "gevmap.ini", "folder " + folder,
                                               "app gevmap",                    "map window is the host value"};
    EXPECT_THAT(calls.lines(), testing::IsSupersetOf(expected));
    // The plug-in joins file names straight onto the folder, so the host has to end it with a
    // slash.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(run.host().taskParams().MainWindow, run.host().window().handle());
}

TEST(GevMapHost, PressReachesGetActionWithThePressMode) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    startFakeTask(run);
    EXPECT_TRUE(run.host().press(0x6A01));
    EXPECT_TRUE(noted(calls, "GetAction 0x6A01 mode 1"));
    // The text's line break is printed escaped, so a box takes one line of the transcript.
    EXPECT_THAT(run.transcript(), ElementsAre("box information \"Fake\" \"Справка\\r\\nстрока\""));
    // A click on the tool button is the same press.
    run.host().window().button(0x6A01)->action->trigger();
    // One box from press and one from the click.
    EXPECT_EQ(run.seam().boxes().size(), 2u);
    // Disabled and hidden buttons take no press.
    EXPECT_FALSE(run.host().press(0x6A03));
    // A hidden command has no button to press, although the map window accepts it as a command.
    EXPECT_FALSE(run.host().press(0x6A04));
    EXPECT_FALSE(noted(calls, "GetAction 0x6A03 mode 1"));
    EXPECT_FALSE(noted(calls, "GetAction 0x6A04 mode 1"));
}

TEST(GevMapHost, StatusLineShowsTextProgressAndClear) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    startFakeTask(run);
    run.host().press(0x6A02);
    // Both messages of the one press are in the transcript, but the window keeps just the later
    // text.
    EXPECT_THAT(run.transcript(), ElementsAre("status \"Чтение\"", "progress 40 \"Точка ABC\""));
    EXPECT_EQ(run.host().window().statusText(), "Точка ABC");
    EXPECT_EQ(run.host().window().progress(), 40);
    EXPECT_TRUE(run.host().window().button(0x6A02)->pressed);
    EXPECT_TRUE(run.host().window().button(0x6A02)->action->isChecked());
    run.host().press(0x6A02);
    EXPECT_EQ(run.transcript().back(), "status-clear");
    EXPECT_EQ(run.host().window().statusText(), "");
    // Cleared progress has no value at all, which is not the same as 0.
    EXPECT_EQ(run.host().window().progress(), std::nullopt);
    EXPECT_FALSE(run.host().window().button(0x6A02)->action->isChecked());
}

TEST(GevMapHost, QuitEndsTheTaskOnlyAfterTheCallReturned) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    startFakeTask(run);
    // The answer is set before the press, because the box opens and is answered inside it.
    run.seam().answerNext(ui::Answer::No);
    run.host().press(0x6A00);
    // Runs the queue to show that the answer No left no end waiting there.
    win::ProcessMessages();
    EXPECT_TRUE(run.host().hasTask());

    run.seam().answerNext(ui::Answer::Yes);
    run.host().press(0x6A00);
    EXPECT_TRUE(noted(calls, "quit returned, task alive"));
    EXPECT_TRUE(run.host().hasTask());
    EXPECT_FALSE(noted(calls, "DeleteGevTask"));
    // The end queued by gevQuit is delivered here, after the plug-in's call has returned.
    win::ProcessMessages();
    EXPECT_FALSE(run.host().hasTask());
    EXPECT_GT(position(calls, "DeleteGevTask"), position(calls, "quit returned, task alive"));
    EXPECT_EQ(run.transcript().back(), "panel-removed 1");
    EXPECT_EQ(run.host().window().panel(1), nullptr);
    EXPECT_FALSE(run.host().press(0x6A01));   // the panel went with the task
}

TEST(GevMapHost, QuitDeliveredInsideAPluginCallWaitsForItsEnd) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    startFakeTask(run);
    run.seam().answerNext(ui::Answer::Yes);
    run.host().press(0x6A00);   // the end is queued now
    // Command 0x6A08 runs a message loop inside the plug-in, and that loop delivers the queued end
    // while the call is still open. The host has to hold it back, or the plug-in would return into
    // a deleted task.
    win::SendMessage(run.host().mapView().handle(), WM_COMMAND, 0x6A08, 0);
    EXPECT_TRUE(noted(calls, "loop done, task alive"));
    EXPECT_TRUE(run.host().hasTask());
    // The end that was held back is carried out by this later run of the queue.
    win::ProcessMessages();
    EXPECT_FALSE(run.host().hasTask());
}

TEST(GevMapHost, ActionRunsFromTheMapCommandUntilItClosesItself) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    startFakeTask(run);
    gevmap::MapView& view = run.host().mapView();
    // The hidden picking button is pressed through the map window; the action is active on return.
    EXPECT_NE(win::SendMessage(view.handle(), WM_COMMAND, 0x6A04, 0), 0);
    ASSERT_NE(run.host().runningAction(), nullptr);
    // The plug-in notes "action taken" after gevCreateAction returned, so the host activates the
    // action once the plug-in is done creating it.
    EXPECT_GT(position(calls, "SetTaskAction"), position(calls, "action taken"));

    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 20), view.mapToGlobal(QPointF(10, 20)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &click);
    EXPECT_TRUE(noted(calls, "LeftDown 10 20"));

    // Qt's number for Esc is not 27, so the host has to translate it into the Windows key code the
    // plug-in compares with.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The plug-in asks for the end of its action from inside this key call.
    QCoreApplication::sendEvent(&view, &esc);
    EXPECT_TRUE(noted(calls, "close answered 1"));
    EXPECT_NE(run.host().runningAction(), nullptr);   // not freed inside its own call
    EXPECT_FALSE(noted(calls, "DeleteAction"));
    win::ProcessMessages();
    EXPECT_EQ(run.host().runningAction(), nullptr);
    // The action is deactivated first and deleted afterwards.
    EXPECT_GT(position(calls, "DeleteAction"), position(calls, "ClearTaskAction"));

    // Without an action the keys go to the task.
    QCoreApplication::sendEvent(&view, &esc);
    EXPECT_TRUE(noted(calls, "TaskKeyDown 27"));
}

TEST(GevMapHost, RestartedActionIsEndedAndStartedAgain) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    startFakeTask(run);
    win::SendMessage(run.host().mapView().handle(), WM_COMMAND, 0x6A04, 0);
    void* first = run.host().runningAction();
    ASSERT_NE(first, nullptr);
    // Closing needs the identifier of the running action; another one is refused and changes
    // nothing.
    EXPECT_FALSE(run.host().closeAction(run.host().hostTask(), 0x6A05));   // not the running one
    EXPECT_FALSE(run.host().restartAction(nullptr, 0x6A04));              // not this host's task
    // The restart is accepted here and carried out by the message run below.
    EXPECT_TRUE(run.host().restartAction(run.host().hostTask(), 0x6A04));
    win::ProcessMessages();
    const auto all = calls.lines();
    // Counts show the restart: two actions started and one deleted leaves one running. The handle
    // would prove less, since a new action can get the old one's address.
    EXPECT_EQ(std::count(all.begin(), all.end(), "action taken"), 2);
    EXPECT_EQ(std::count(all.begin(), all.end(), "DeleteAction"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "SetTaskAction"), 2);
    EXPECT_NE(run.host().runningAction(), nullptr);
}

TEST(GevMapHost, TaskEndingWithARunningActionEndsTheActionFirst) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    startFakeTask(run);
    win::SendMessage(run.host().mapView().handle(), WM_COMMAND, 0x6A04, 0);
    ASSERT_NE(run.host().runningAction(), nullptr);
    // Called from outside the plug-in, so the task ends at once and no message run is needed.
    run.host().closeTask();
    EXPECT_FALSE(run.host().hasTask());
    // Deleting an action reads its task, so the other order would use freed memory.
    EXPECT_GT(position(calls, "DeleteGevTask"), position(calls, "DeleteAction"));
    EXPECT_NE(position(calls, "ClearTaskAction"), -1);
}

TEST(GevMapHost, LargeImagesReplaceTheShownImages) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    startFakeTask(run);
    run.host().press(0x6A05);
    gevmap::HostPanel* panel = run.host().window().panel(1);
    // The panel counts messages, not buttons: eight arrive although it has seven buttons.
    EXPECT_EQ(panel->imageMessages(), 8);   // every entry, the separator and the hidden one too
    EXPECT_EQ(panel->button(0x6A01)->imageSize, QSize(40, 32));
    EXPECT_EQ(panel->iconSize(), QSize(40, 32));
}

TEST(GevMapHost, RefusedTaskIsFreedAndALaterTaskStarts) {
    FakeCalls calls;
    {
        // Language 9 makes the plug-in register with the host and then return null. The inner
        // block ends this host before the next one starts.
        HostRun run(FAKE_TASK_DIR, 9);
        run.host().loadPlugin();
        EXPECT_FALSE(run.host().startTask());
        // No panel lines come before it, because the plug-in refuses before building its panel.
        EXPECT_THAT(run.transcript(), ElementsAre("task 0"));
        EXPECT_FALSE(run.host().hasTask());
        EXPECT_TRUE(noted(calls, "DeleteGevTask"));   // registered before it refused: nothing stays
    }
    HostRun run(FAKE_TASK_DIR);
    run.host().loadPlugin();
    EXPECT_TRUE(run.host().startTask());
    // The earlier refusal leaves no trace in the numbering: this task gets 1 as in a fresh run.
    EXPECT_EQ(run.transcript().back(), "task 1");
}

TEST(GevMapHost, HostEndsItsTaskWhenItCloses) {
    FakeCalls calls;
    std::vector<std::string> lines;
    {
        HostRun run(FAKE_TASK_DIR);
        startFakeTask(run);
        run.host().window().close();
        EXPECT_FALSE(run.host().hasTask());
        // Copied before the host is destroyed, so the removed panel is the work of closing the
        // window.
        lines = run.transcript();
    }
    EXPECT_THAT(lines, ElementsAre("panel-removed 1"));
}

TEST(GevMapHost, FolderWithoutTheTaskIsReported) {
    hosttest::TempFolder empty;
    HostRun run(empty.folder());
    try {
        run.host().loadPlugin();
        FAIL() << "loaded a task from an empty folder";
    } catch (const gevmap::PluginError& e) {
        EXPECT_THAT(e.what(), HasSubstr(empty.folder() + "libqorvell.so"));
    }
    EXPECT_FALSE(run.host().pluginLoaded());
    // Starting without a loaded plug-in answers false and adds nothing to the transcript.
    EXPECT_FALSE(run.host().startTask());
    EXPECT_TRUE(run.transcript().empty());
}

TEST(GevMapHost, TaskLackingExportsIsRefusedWithTheirNames) {
    HostRun run(PARTIAL_TASK_DIR);
    try {
        run.host().loadPlugin();
        FAIL() << "loaded a task without its exports";
    } catch (const gevmap::PluginError& e) {
        EXPECT_THAT(e.what(), HasSubstr("lacks the exports utsDeleteGevTask, utsCallHelpByIdent"));
        EXPECT_THAT(e.what(), HasSubstr("userGetPanelButtonName"));
        // An export that is present must not be listed among the missing ones; the comma is the
        // list's separator.
        EXPECT_THAT(e.what(), Not(HasSubstr("CreateGevTask,")));
    }
    EXPECT_FALSE(run.host().pluginLoaded());
}

TEST(GevMapHost, ButtonStatesAreAskedAgainWhenThePointerReachesThePanel) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    startFakeTask(run);
    // The toggles change just the plug-in's answers. The panel shows the old states until the
    // pointer enters it and the host asks again.
    calls.toggle(0x6A03);
    calls.toggle(0x6A01);
    EXPECT_FALSE(run.host().window().button(0x6A03)->action->isEnabled());
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(run.host().window().panel(1), &enter);
    EXPECT_TRUE(run.host().window().button(0x6A03)->action->isEnabled());
    EXPECT_FALSE(run.host().window().button(0x6A01)->action->isEnabled());
    // press follows the states now shown: 0x6A03 went from disabled to enabled, and 0x6A01 the
    // other way.
    EXPECT_TRUE(run.host().press(0x6A03));
    EXPECT_FALSE(run.host().press(0x6A01));
}

TEST(GevMapHost, PanelRightClickReachesTheTask) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    startFakeTask(run);
    // The signal is emitted directly, so no menu key or mouse event is needed; the plug-in notes
    // the panel's number.
    emit run.host().window().panel(1)->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(noted(calls, "PanelRightUp 1"));
}

} // namespace
