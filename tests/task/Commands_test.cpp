// The dispatcher, locking, help and exit on a task that runs without a host: the table is built from
// the panel form as the start-up builds it, and every box and help call goes to the scripted seam.

#include "ScriptedSeam.h"
#include "dlgSelectPath.h"
#include "frmPanels.h"
#include "uChmView.h"
#include "uQveTask.h"
#include "uTaskForms.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FormatProductTitles();
        HelpFilePath = "/opt/Program Files/Host/qorvell.chm";
        SetupTaskForms(nullptr, 1);
        BuildTaskPanel(*frmPanel->gev28x28(), TaskPanel, ProductTitle.Ru, ProductTitle.En);
        CurrentTask = &mTask;
    }
    void TearDown() override {
        SetupTaskForms(nullptr, 0);
        ClearTaskPanel(TaskPanel);
    }
    const TTaskButton& entry(int ident) const {
        for (const auto& b : TaskPanel.Buttons)
            if (b.CommandIdent == ident) return b;
        throw std::runtime_error("no entry");
    }

    ui::ScriptedSeam mSeam;
    ui::SeamOverride mUse{mSeam};
    TQveGevTask mTask;
};

TEST_F(CommandsTest, TableHasTheToolbarsEntriesInOrder) {
    ASSERT_EQ(TaskPanel.Buttons.size(), 49u);
    EXPECT_EQ(TaskPanel.Buttons.front().CommandIdent, 0x6A03);
    EXPECT_EQ(TaskPanel.Buttons[1].CommandIdent, -1);
    EXPECT_EQ(TaskPanel.Buttons[1].ImageIndex, -1);
    EXPECT_EQ(TaskPanel.Buttons[1].Visible, 1);
    EXPECT_EQ(TaskPanel.Buttons[47].HostId, 0x6A04);
    EXPECT_EQ(TaskPanel.Buttons[48].HostId, 0x6A05);
    EXPECT_EQ(TaskPanel.Buttons[48].Visible, 0);
    EXPECT_EQ(TaskPanel.Buttons[47].Enabled, 1);   // hidden, yet enabled: the picking commands
    EXPECT_EQ(TaskPanel.Buttons[48].Enabled, 1);
    EXPECT_EQ(TaskPanel.Buttons[48].NameRu, "");
    EXPECT_EQ(TaskPanel.Buttons[48].NameEn, "фоновый выбор города");
    EXPECT_EQ(entry(0x6A27).ImageIndex, 38);
    EXPECT_EQ(entry(0x6A27).Enabled, 0);
    EXPECT_EQ(entry(0x6A28).Enabled, 1);
    EXPECT_EQ(std::count_if(TaskPanel.Buttons.begin(), TaskPanel.Buttons.end(),
                            [](const TTaskButton& b) { return b.CommandIdent == -1; }),
              7);
    EXPECT_EQ(FindTaskButton(TaskPanel, 0x6A2A, 5).index, 5);   // nothing: the index stays
    EXPECT_EQ(FindTaskButton(TaskPanel, 0x6A2A).entry.HostId, 0);
}

TEST_F(CommandsTest, GuardsLetOnlyKnownUnlockedCommandsThrough) {
    struct Case {
        const char* name;
        int ident;
        bool lock;
        std::size_t helpCalls;
    };
    const Case cases[] = {
        {"help runs", 0x6A01, false, 1},
        {"above the last command", 0x6A2A, false, 0},
        {"below the first command", 0x69FF, false, 0},
        {"a separator's identifier", -1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mSeam.clear();
        EXPECT_EQ(mTask.GetAction(c.ident, 1), 0);
        EXPECT_EQ(mSeam.helpCalls().size(), c.helpCalls);
    }
    // An entry whose host button id is 0 (the host refused to add it) is ignored.
    TaskPanel.Buttons.front().HostId = 0;
    mSeam.clear();
    mSeam.answerNext(ui::Answer::No);
    EXPECT_EQ(mTask.GetAction(0x6A03, 1), 0);
}

TEST_F(CommandsTest, LockedCommandsDoNothingButExitPickingAndHelpUnlocking) {
    mTask.LockCommands(1);
    for (const auto& b : TaskPanel.Buttons) {
        SCOPED_TRACE(b.CommandIdent);
        const bool free = b.CommandIdent == 0x6A00 || b.CommandIdent == 0x6A04 || b.CommandIdent == 0x6A05;
        EXPECT_EQ(b.Locked, free ? 0 : 1);
    }
    EXPECT_EQ(mTask.GetAction(0x6A1B, 1), 0);   // an aerodrome page: no box while locked
    EXPECT_TRUE(mSeam.boxes().empty());
    EXPECT_EQ(mTask.GetAction(0x6A04, 0), 1);   // picking stays usable

    mTask.LockCommands(0);
    EXPECT_EQ(mTask.GetAction(0x6A01, 1), 0);
    EXPECT_EQ(entry(0x6A0D).Locked, 0);
}

TEST_F(CommandsTest, HelpRequestShowsHelpAndNeverRunsTheCommand) {
    EXPECT_EQ(mTask.GetAction(0x6A00, -1), 0);   // the exit command would ask a question
    EXPECT_TRUE(mSeam.boxes().empty());
    ASSERT_EQ(mSeam.helpCalls().size(), 1u);
    EXPECT_EQ(mSeam.helpCalls()[0], "mk:@MSITStore:/opt/Program%20Files/Host/qorvell.chm::/idn_1.htm");
    EXPECT_EQ(mTask.GetAction(0x6A04, -1), 0);   // picking: nothing at all
    EXPECT_EQ(mTask.GetAction(0x6A05, 0), 1);
    EXPECT_EQ(mSeam.helpCalls().size(), 1u);
}

TEST_F(CommandsTest, ExitAsksAndNoUnlocks) {
    mTask.LockCommands(1);
    mSeam.answerNext(ui::Answer::No);
    EXPECT_EQ(mTask.GetAction(0x6A00, 1), 0);
    ASSERT_EQ(mSeam.boxes().size(), 1u);
    EXPECT_EQ(mSeam.boxes()[0].box.text, "Завершить работу комплекса ?");
    EXPECT_EQ(mSeam.boxes()[0].box.caption, "Подготовка документов КВЭ версия 6.8");
    EXPECT_EQ(mSeam.boxes()[0].box.icon, ui::Icon::Warning);
    EXPECT_EQ(mSeam.boxes()[0].box.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(entry(0x6A0D).Locked, 0);
}

TEST_F(CommandsTest, EmptyAerodromeTableStopsEditorsAndPages) {
    for (auto& b : TaskPanel.Buttons) b.Enabled = 1;
    EXPECT_EQ(mTask.GetAction(0x6A13, 1), 0);
    EXPECT_EQ(mTask.GetAction(0x6A1B, 1), 0);
    ASSERT_EQ(mSeam.boxes().size(), 2u);
    EXPECT_EQ(mSeam.boxes()[0].box.text, "Таблица аэродромов пуста!\r\nВвод маршрутов SID/STAR/IAP не возможен");
    EXPECT_EQ(mSeam.boxes()[1].box.text, "Таблица аэродромов пуста !\r\nВвод инфраструктуры не возможен !");
    EXPECT_EQ(mSeam.boxes()[1].box.icon, ui::Icon::Error);
    EXPECT_NE(frmInputAdRoute, nullptr);   // created on first use all the same
}

TEST_F(CommandsTest, OutputFormIsCreatedOnceAndTakesTheMap) {
    EXPECT_EQ(mTask.GetAction(0x6A0D, 1), -1);
    TfrmOutput* first = frmOutput;
    EXPECT_EQ(mTask.GetAction(0x6A0E, 1), -1);
    EXPECT_EQ(frmOutput, first);
    EXPECT_TRUE(frmOutput->isVisible());   // without a connection the page shows with its lists closed
}

TEST(Help, AddressesAndWindows) {
    ui::ScriptedSeam seam;
    ui::SeamOverride use(seam);
    TAssignChm help;
    help.SetFile("C:\\Program Files\\Host\\qorvell.chm");
    help.ShowTopic("idn_1");
    ASSERT_EQ(seam.helpCalls().size(), 1u);
    EXPECT_EQ(seam.helpCalls()[0], "mk:@MSITStore:C:/Program%20Files/Host/qorvell.chm::/idn_1.htm");

    const HWND first = help.HelpWindow();
    ASSERT_TRUE(win::IsWindow(first));
    help.ShowTopic("idn 2");
    EXPECT_FALSE(win::IsWindow(first));   // closed before the next topic opened
    EXPECT_EQ(seam.helpCalls()[1], "mk:@MSITStore:C:/Program%20Files/Host/qorvell.chm::/idn%202.htm");

    // The operator closed the window: no message to whatever has the handle now, and the next topic opens.
    win::SendMessage(help.HelpWindow(), WM_CLOSE, 0, 0);
    help.ShowTopic("idn_3");
    EXPECT_EQ(seam.helpCalls().size(), 3u);
    EXPECT_TRUE(help.IsOpen());

    TAssignChm none;
    none.SetFile("");
    EXPECT_EQ(none.BaseAddress(), "");
}

TEST(SelectPath, EditAndListFollowEachOther) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string start = QDir::cleanPath(dir.path()).toStdString();
    TfrmSelPath form;
    form.SetEditText(start);
    form.Edit1Change();
    EXPECT_EQ(form.Folder(), start);

    form.SetEditText(start + "/no such folder");   // the list stays where it was
    EXPECT_EQ(form.Folder(), start);
    form.Button1Click();                           // and its folder goes back into the edit
    EXPECT_EQ(form.result(), ui::mrOk);
    EXPECT_EQ(form.findChild<QLineEdit*>("Edit1")->text().toStdString(), start);

    ui::ScriptedSeam seam;
    ui::SeamOverride use(seam);
    seam.onModal("TfrmSelPath", [](QDialog& d) {
        d.findChild<QPushButton*>("Button3")->click();
        return d.result();
    });
    EXPECT_EQ(ChooseFolder("Папка", start), std::nullopt);
    seam.onModal("TfrmSelPath", [](QDialog& d) {
        d.findChild<QPushButton*>("Button1")->click();
        return d.result();
    });
    EXPECT_EQ(ChooseFolder("Папка", start), start);

    // A folder answer is taken as it stands, without the form; without answer or script it is cancelled.
    std::vector<std::string> said;
    seam.echo = [&](const std::string& line) { said.push_back(line); };
    seam.answerFolder(start + "/no such folder");
    EXPECT_EQ(ChooseFolder("Папка", start), start + "/no such folder");
    EXPECT_EQ(ChooseFolder("Папка", start), std::nullopt);
    EXPECT_EQ(said, (std::vector<std::string>{"file-dialog \"Папка\" \"\"", "file-dialog \"Папка\" \"\"",
                                              "unanswered folder"}));
    EXPECT_EQ(seam.modalRuns().size(), 2u);
}

} // namespace
