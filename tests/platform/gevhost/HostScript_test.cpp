/*
 * Tests the host's scripts in three steps: reading the text into commands, running them against
 * the fake task, and the whole offscreen program with its exit status and command line. A command
 * keeps the line it came from, and both reading errors and reports made during a run name that
 * line. Dialogs hold up the script while they are open, so the lines that answer them are written
 * before the command that opens them. The transcript shows what happened, while reports of lines
 * that could not act go to the error stream.
 */
#include "HostScript.h"

#include "GevMapProgram.h"
#include "HostTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using gevmap::ScriptCommand;
using hosttest::FakeCalls;
using hosttest::HostRun;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Lets ScriptError through to the caller, which the test of mistakes relies on.
std::vector<ScriptCommand> parse(const std::string& text) {
    std::istringstream in(text);
    return gevmap::parseScript(in);
}

// A line break at the end gives no empty last entry, so printed output compares directly with a
// list of lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(HostScript, CommandsAreReadWithTheirArguments) {
    const auto script = parse("# a comment\n\npress 0x6A01\npress 27136\nanswer yes\n"
                              "form TfrmConnect\n  set edtDatabase ZEVU\n  click btnOk\nend\nclose\nquit\n");
    // Stops the test on a wrong count, before the indexes below could run past the end.
    ASSERT_EQ(script.size(), 6u);
    EXPECT_EQ(script[0].kind, ScriptCommand::Kind::Press);
    EXPECT_EQ(script[0].ident, 0x6A01);
    EXPECT_EQ(script[0].line, 3);
    // Identifiers are read in both notations: 27136 is 0x6A00.
    EXPECT_EQ(script[1].ident, 0x6A00);
    EXPECT_EQ(script[2].answer, ui::Answer::Yes);
    EXPECT_EQ(script[3].kind, ScriptCommand::Kind::Form);
    EXPECT_EQ(script[3].formClass, "TfrmConnect");
    ASSERT_EQ(script[3].formLines.size(), 2u);
    EXPECT_EQ(script[3].formLines[0].verb, gevmap::FormLine::Verb::Set);
    EXPECT_EQ(script[3].formLines[0].control, "edtDatabase");
    EXPECT_EQ(script[3].formLines[0].text, "ZEVU");
    EXPECT_EQ(script[3].formLines[1].verb, gevmap::FormLine::Verb::Click);
    // Lines inside a block are numbered from the start of the script, not from the start of the
    // block.
    EXPECT_EQ(script[3].formLines[1].line, 8);
    EXPECT_EQ(script[4].kind, ScriptCommand::Kind::Close);
    EXPECT_EQ(script[5].kind, ScriptCommand::Kind::Quit);
}

TEST(HostScript, MapLinesAreReadWithTheirArguments) {
    const auto script = parse("open /карты/мой план.sit\npick 1 42\nkey 27\nmapclick 10 -5\nmapcommand 27140\n");
    ASSERT_EQ(script.size(), 5u);
    EXPECT_EQ(script[0].kind, ScriptCommand::Kind::Open);
    EXPECT_EQ(script[0].path, "/карты/мой план.sit");   // blanks belong to the name
    EXPECT_EQ(script[1].kind, ScriptCommand::Kind::Pick);
    // pick keeps the site number in x and the object key in y, the same fields that hold the point
    // of a mapclick.
    EXPECT_EQ(script[1].x, 1);
    EXPECT_EQ(script[1].y, 42);
    EXPECT_EQ(script[2].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ(script[2].ident, 27);
    EXPECT_EQ(script[3].kind, ScriptCommand::Kind::MapClick);
    EXPECT_EQ(script[3].x, 10);
    // Client points may be negative, unlike site numbers.
    EXPECT_EQ(script[3].y, -5);
    EXPECT_EQ(script[4].kind, ScriptCommand::Kind::MapCommand);
    // 27140 is 0x6A04 in decimal.
    EXPECT_EQ(script[4].ident, 0x6A04);
}

TEST(HostScript, AnswerAndBlockLinesAreReadWithTheirArguments) {
    const auto script = parse("file /карты/мой план.sit\nfile CANCEL\nfolder /tmp\nnextpick 2 7\nnextpick ESC\n"
                              "nextpoint -3 40\nidle 10000\nprint TfrmSetup.edtLevel\nwindow TfrmSetup\n"
                              "  set edtName Новый  пункт\n  check chkActive 1\n  choose _grid Код=UUEE\n"
                              "  print edtName\n  idle 0\nend\n");
    ASSERT_EQ(script.size(), 9u);
    EXPECT_EQ(script[0].kind, ScriptCommand::Kind::File);
    EXPECT_EQ(script[0].path, "/карты/мой план.sit");
    // CANCEL means a dialog closed without a choice, so there is no path, as opposed to an empty
    // one.
    EXPECT_EQ(script[1].path, std::nullopt);
    EXPECT_EQ(script[2].kind, ScriptCommand::Kind::Folder);
    EXPECT_EQ(script[3].kind, ScriptCommand::Kind::NextPick);
    EXPECT_EQ(script[3].x, 2);
    EXPECT_EQ(script[3].y, 7);
    // ESC takes the place of both numbers. It has to be in capitals: "nextpick 0 esc" is refused
    // as an object key.
    EXPECT_TRUE(script[4].escape);
    EXPECT_EQ(script[5].kind, ScriptCommand::Kind::NextPoint);
    EXPECT_EQ(script[5].x, -3);
    EXPECT_EQ(script[6].ident, 10000);
    // 10000 is the longest time accepted; the test of mistakes has 10001 refused.
    EXPECT_EQ(script[7].formClass, "TfrmSetup");
    // The text is split at the dot into the form's class and the control's name.
    EXPECT_EQ(script[7].control, "edtLevel");
    EXPECT_EQ(script[8].kind, ScriptCommand::Kind::Window);
    const auto& lines = script[8].formLines;
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "Новый  пункт");   // the rest of the line, blanks inside kept
    EXPECT_EQ(lines[1].text, "1");
    // Column and value stay together when read; they are told apart when the line is run.
    EXPECT_EQ(lines[2].text, "Код=UUEE");
    EXPECT_EQ(lines[3].verb, gevmap::FormLine::Verb::Print);
    EXPECT_EQ(lines[4].verb, gevmap::FormLine::Verb::Idle);
    EXPECT_EQ(lines[4].line, 14);
}

TEST(HostScript, MistakesNameTheirLine) {
    // One script with a mistake and the part of the message it has to produce. The message is
    // searched for this text, so an entry may give just its beginning.
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"press\n", "line 1: not a script command: press"},
        {"quit\npress 6A01\n", "line 2: not a command identifier: 6A01"},
        {"press 0x6A01 0x6A02\n", "line 1: not a script command"},
        {"answer MAYBE\n", "line 1: not an answer: MAYBE"},
        {"close now\n", "line 1: not a script command: close now"},
        {"\n\nform TfrmSetup\nclick btnOk\n", "line 3: form TfrmSetup has no end"},
        {"jump 3\n", "line 1: not a script command: jump 3"},
        {"open\n", "line 1: not a script command: open"},
        {"pick 0\n", "line 1: not a script command: pick 0"},
        {"pick -1 3\n", "line 1: not a site number: -1"},
        {"pick 0 0\n", "line 1: not an object key: 0"},
        {"key Esc\n", "line 1: not a key code: Esc"},
        {"mapclick 10\n", "line 1: not a script command: mapclick 10"},
        {"mapclick 10 y\n", "line 1: not a client point: y"},
        {"mapcommand 27140 0\n", "line 1: not a script command"},
        {"window\n", "line 1: not a script command: window"},
        {"window TfrmSetup\nclick btnOk\n", "line 1: window TfrmSetup has no end"},
        {"form TfrmSetup\njump btnOk\nend\n", "line 2: not a form line: jump btnOk"},
        {"form TfrmSetup\ncheck chkActive yes\nend\n", "line 2: not a form line"},
        {"form TfrmSetup\nchoose cbKind\nend\n", "line 2: not a form line"},
        {"form TfrmSetup\nclick\nend\n", "line 2: not a form line"},
        {"form TfrmSetup\nidle 10001\nend\n", "line 2: not a time of 0 to 10000 milliseconds: 10001"},
        {"file\n", "line 1: not a script command: file"},
        {"nextpick 0\n", "line 1: not a script command: nextpick 0"},
        {"nextpick 0 esc\n", "line 1: not an object key: esc"},
        {"nextpoint 1 2 3\n", "line 1: not a script command"},
        {"idle -1\n", "line 1: not a time of 0 to 10000 milliseconds: -1"},
        {"idle\n", "line 1: not a script command: idle"},
        {"print edtName\n", "line 1: not <class name>.<control name>: edtName"},
        {"print TfrmSetup.\n", "line 1: not <class name>.<control name>"},
    };
    for (const Case& c : cases) {
        // Adds the script to a failure message, since the cases share the same checks.
        SCOPED_TRACE(c.script);
        try {
            parse(c.script);
            // Reached when the reader threw nothing.
            ADD_FAILURE() << "accepted";
        } catch (const gevmap::ScriptError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error));
        }
    }
}

TEST(HostScript, RunPressesAnswersDrivesFormsAndCloses) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    hosttest::startFakeTask(run);
    // The answer and the form block stand before the presses that open the box and the dialog.
    // After close there is no task, so the last press adds nothing to the transcript.
    run.run("answer NO\npress 0x6A00\nform QDialog\nclick btnOk\nend\npress 0x6A06\nclose\npress 0x6A01\n");
    EXPECT_THAT(run.transcript(), ElementsAre("box question \"Fake\" \"Завершить работу?\"", "form QDialog shown",
                                       "form QDialog closed 1", "panel-removed 1"));
    const auto noted = calls.lines();
    // The value 1 is QDialog's accepted result: the script's click on btnOk ended the dialog.
    EXPECT_NE(std::find(noted.begin(), noted.end(), "dialog result 1"), noted.end());
    EXPECT_FALSE(run.host().hasTask());
}

// The fake task's modeless form, driven by window blocks while it is shown; what cannot act is
// reported with its line and the script goes on.
TEST(HostScript, WindowBlocksDriveAShownModelessForm) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    hosttest::startFakeTask(run);
    // Reports of lines that cannot act go to the error stream and not to the transcript, so it is
    // captured for the checks below.
    testing::internal::CaptureStderr();
    // The numbers beside the strings are script lines, and the expected messages name them. Adding
    // or removing a line means counting again.
    run.run("window FakeForm\nclick btnClose\nend\n"          // 1: not shown yet
            "mapcommand 0x6A0A\n"                              // 4
            "window FakeForm\n"                                // 5
            "set edtName Внуково 2\ncheck chkActive 1\nchoose cbKind Линия\nchoose tabs Дополнительно\n"
            "choose grid Название|полное=Домодедово\nchoose list второй\nchoose grpSide Юг\nclick nav_insert\n"
            "click nav_delete\nchoose grid Код=ZZZZ\nchoose cbKind Площадь\nclick noSuchButton\n"   // 14 to 17
            "print edtName\nprint chkActive\nprint cbKind\nprint tabs\nprint grid\nprint list\nend\n"
            "print FakeForm.edtName\nprint FakeForm.grpSide\n"                                  // 25, 26
            "window FakeForm\nclick btnClose\nprint edtName\nend\n"                          // 27
            "print FakeForm.edtName\n");                                                        // 31
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(run.transcript(),
                ElementsAre("window FakeForm shown", "value edtName \"Внуково 2\"", "value chkActive \"1\"",
                            "value cbKind \"Линия\"", "value tabs \"Дополнительно\"", "value grid \"rows 3 row 2\"",
                            "value list \"второй\"", "value edtName \"Внуково 2\"", "window FakeForm hidden"));
    // These come from the form's own signals, so the script acted on the controls as an operator
    // would and did not just store values.
    EXPECT_THAT(calls.lines(), testing::IsSupersetOf({"name Внуково 2", "insert"}));
    EXPECT_THAT(err, HasSubstr("script line 1: window FakeForm: not shown"));
    EXPECT_THAT(err, HasSubstr("script line 14: window FakeForm: control nav_delete is disabled"));
    EXPECT_THAT(err, HasSubstr("script line 15: window FakeForm: no item ZZZZ in grid"));
    EXPECT_THAT(err, HasSubstr("script line 16: window FakeForm: no item Площадь in cbKind"));
    EXPECT_THAT(err, HasSubstr("script line 17: window FakeForm: no control noSuchButton on FakeForm"));
    // A group box can be chosen in but has no value to print.
    EXPECT_THAT(err, HasSubstr("script line 26: print FakeForm: control grpSide cannot show a value"));
    EXPECT_THAT(err, HasSubstr("script line 31: print FakeForm: not shown"));
    EXPECT_THAT(err, Not(HasSubstr("line 29")));   // the block stopped with the form closed
}

// File and folder lines answer the seam's dialogs in turn; a dialog no line answers is cancelled.
TEST(HostScript, FolderLinesAnswerTheFolderChooser) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    hosttest::startFakeTask(run);
    // The chooser opens four times. The first takes the path, the second the CANCEL, and the third
    // finds no answer left. For the fourth the form block presses OK, so the folder comes from the
    // form itself.
    run.run("folder /нет/такой папки\nfolder CANCEL\nmapcommand 0x6A0B\nmapcommand 0x6A0B\nmapcommand 0x6A0B\n"
            "form QDialog\nclick btnOk\nend\nmapcommand 0x6A0B\n");
    EXPECT_THAT(run.transcript(), ElementsAre("file-dialog \"Выбор каталога\" \"\"", "file-dialog \"Выбор каталога\" \"\"",
                                              "file-dialog \"Выбор каталога\" \"\"", "unanswered folder",
                                              "file-dialog \"Выбор каталога\" \"\"", "form QDialog shown",
                                              "form QDialog closed 1"));
    std::vector<std::string> folders;
    // The log also holds the start of the task and the commands, so just the chooser's results are
    // kept. rfind from position 0 matches at the start of the line and nowhere else.
    for (const std::string& line : calls.lines())
        if (line.rfind("chosen folder ", 0) == 0) folders.push_back(line);
    EXPECT_THAT(folders, ElementsAre("chosen folder /нет/такой папки", "chosen folder none", "chosen folder none",
                                     "chosen folder /из/формы"));
}

TEST(HostScript, QuitStopsTheScript) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    hosttest::startFakeTask(run);
    // quit ends the script but not the task, while close ends the task as well. A press after quit
    // would have left a box in the transcript.
    run.run("quit\npress 0x6A01\n");
    EXPECT_TRUE(run.transcript().empty());
    EXPECT_TRUE(run.host().hasTask());
}

TEST(HostScript, OffscreenRunPrintsTheTranscript) {
    // Qt widgets need an application object, and this test makes no HostRun.
    hosttest::ensureApplication();
    FakeCalls calls;
    hosttest::TempFolder folder;
    const std::string scriptFile = folder.folder() + "demo.script";
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before it is read.
    std::ofstream(scriptFile) << "press 0x6A02\npress 0x6A01\nquit\n";
    testing::internal::CaptureStdout();
    const int status = gevmap::runOffscreen(hosttest::optionsFor(FAKE_TASK_DIR), scriptFile);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    // The printed transcript covers the whole run from the first panel line. The script's quit
    // leaves the task alive, and its panel is removed when the program closes the host.
    EXPECT_THAT(linesOf(out),
                ElementsAre("panel 1 \"Тестовая панель\"", "button 1 0x6A00 28x28", "button 2 separator",
                            "button 3 0x6A01 28x28", "button 4 0x6A02 28x28", "button 5 0x6A03 28x28",
                            "button 6 0x6A05 28x28", "button 7 0x6A06 28x28", "panel-shown 1", "task 1",
                            "status \"Чтение\"", "progress 40 \"Точка ABC\"",
                            "box information \"Fake\" \"Справка\\r\\nстрока\"", "panel-removed 1"));
}

TEST(HostScript, OffscreenRunRefusesABadScriptOrAMissingTask) {
    hosttest::ensureApplication();
    hosttest::TempFolder folder;
    const std::string scriptFile = folder.folder() + "bad.script";
    std::ofstream(scriptFile) << "press 0x6A01\nfly away\n";
    testing::internal::CaptureStderr();
    // The status tells the failures apart: 2 for a script that is wrong or cannot be read, 1 for a
    // task that cannot be loaded, and 0 for a finished run.
    EXPECT_EQ(gevmap::runOffscreen(hosttest::optionsFor(FAKE_TASK_DIR), scriptFile), 2);
    EXPECT_EQ(gevmap::runOffscreen(hosttest::optionsFor(FAKE_TASK_DIR), folder.folder() + "none.script"), 2);
    // The temporary folder holds no plug-in, and without a script the missing task is the one
    // thing left to fail.
    EXPECT_EQ(gevmap::runOffscreen(hosttest::optionsFor(folder.folder()), std::nullopt), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("bad.script line 2: not a script command: fly away"));
    EXPECT_THAT(err, HasSubstr("none.script: cannot be read"));
    EXPECT_THAT(err, HasSubstr("libqorvell.so"));
}

TEST(HostProgram, CommandLineGivesTheHostsOptions) {
    const auto command = gevmap::parseCommandLine(
        {"--offscreen", "--script", "s.txt", "--lang", "1", "--settings", "/tmp/x.ini", "--map", "demo.sit", "--matrix", "demo.asc"});
    EXPECT_TRUE(command.offscreen);
    EXPECT_EQ(command.script, "s.txt");
    const gevmap::HostOptions options = gevmap::optionsFor(command, "/opt/gevmap");
    // A missing slash is added to the folder; the second call below passes one that has it, and it
    // is not doubled.
    EXPECT_EQ(options.hostFolder, "/opt/gevmap/");
    // Without an option for it, the plug-in is looked for in the host's own folder.
    EXPECT_EQ(options.pluginFolder, "/opt/gevmap/");
    EXPECT_EQ(options.language, 1);
    EXPECT_EQ(options.settingsFile, "/tmp/x.ini");
    EXPECT_EQ(options.helpFile, "/opt/gevmap/gevmap.chm");
    EXPECT_EQ(options.mapFile, "demo.sit");
    EXPECT_EQ(options.matrixFile, "demo.asc");

    const gevmap::HostOptions defaults = gevmap::optionsFor(gevmap::parseCommandLine({}), "/opt/gevmap/");
    // Without options the language is 2, the settings file is in the host's folder and no map is
    // opened.
    EXPECT_EQ(defaults.language, 2);
    EXPECT_EQ(defaults.settingsFile, "/opt/gevmap/gevmap.ini");
    EXPECT_EQ(defaults.mapFile, std::nullopt);
}

TEST(HostProgram, BadCommandLinesAreRefused) {
    // Besides missing values and unknown words, the list holds complete options that need another
    // one: --script without --offscreen, and --matrix without --map.
    const std::vector<std::vector<std::string>> bad = {
        {"--lang"}, {"--lang", "ru"}, {"--script", "s.txt"}, {"--map"}, {"--verbose"}, {"file.sit"},
        {"--matrix", "demo.asc"}, {"--map", "demo.sit", "--matrix"},
    };
    for (const auto& args : bad) {
        // Names the arguments in a failure, since one check serves the whole list.
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_THROW(gevmap::parseCommandLine(args), gevmap::UsageError);
    }
}

} // namespace
