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

std::vector<ScriptCommand> parse(const std::string& text) {
    std::istringstream in(text);
    return gevmap::parseScript(in);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(HostScript, CommandsAreReadWithTheirArguments) {
    const auto script = parse("# a comment\n\npress 0x6A01\npress 27136\nanswer yes\n"
                              "form TfrmConnect\n  set edtDatabase ZEVU\n  click btnOk\nend\nclose\nquit\n");
    ASSERT_EQ(script.size(), 6u);
    EXPECT_EQ(script[0].kind, ScriptCommand::Kind::Press);
    EXPECT_EQ(script[0].ident, 0x6A01);
    EXPECT_EQ(script[0].line, 3);
    EXPECT_EQ(script[1].ident, 0x6A00);
    EXPECT_EQ(script[2].answer, ui::Answer::Yes);
    EXPECT_EQ(script[3].kind, ScriptCommand::Kind::Form);
    EXPECT_EQ(script[3].formClass, "TfrmConnect");
    ASSERT_EQ(script[3].formLines.size(), 2u);
    EXPECT_EQ(script[3].formLines[0].verb, gevmap::FormLine::Verb::Set);
    EXPECT_EQ(script[3].formLines[0].control, "edtDatabase");
    EXPECT_EQ(script[3].formLines[0].text, "ZEVU");
    EXPECT_EQ(script[3].formLines[1].verb, gevmap::FormLine::Verb::Click);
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
    EXPECT_EQ(script[1].x, 1);
    EXPECT_EQ(script[1].y, 42);
    EXPECT_EQ(script[2].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ(script[2].ident, 27);
    EXPECT_EQ(script[3].kind, ScriptCommand::Kind::MapClick);
    EXPECT_EQ(script[3].x, 10);
    EXPECT_EQ(script[3].y, -5);
    EXPECT_EQ(script[4].kind, ScriptCommand::Kind::MapCommand);
    EXPECT_EQ(script[4].ident, 0x6A04);
}

TEST(HostScript, MistakesNameTheirLine) {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            parse(c.script);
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
    run.run("answer NO\npress 0x6A00\nform QDialog\nclick btnOk\nend\npress 0x6A06\nclose\npress 0x6A01\n");
    EXPECT_THAT(run.transcript(), ElementsAre("box question \"Fake\" \"Завершить работу?\"", "form QDialog shown",
                                       "form QDialog closed 1", "panel-removed 1"));
    const auto noted = calls.lines();
    EXPECT_NE(std::find(noted.begin(), noted.end(), "dialog result 1"), noted.end());
    EXPECT_FALSE(run.host().hasTask());
}

TEST(HostScript, QuitStopsTheScript) {
    FakeCalls calls;
    HostRun run(FAKE_TASK_DIR);
    hosttest::startFakeTask(run);
    run.run("quit\npress 0x6A01\n");
    EXPECT_TRUE(run.transcript().empty());
    EXPECT_TRUE(run.host().hasTask());
}

TEST(HostScript, OffscreenRunPrintsTheTranscript) {
    hosttest::ensureApplication();
    FakeCalls calls;
    hosttest::TempFolder folder;
    const std::string scriptFile = folder.folder() + "demo.script";
    std::ofstream(scriptFile) << "press 0x6A02\npress 0x6A01\nquit\n";
    testing::internal::CaptureStdout();
    const int status = gevmap::runOffscreen(hosttest::optionsFor(FAKE_TASK_DIR), scriptFile);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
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
    EXPECT_EQ(gevmap::runOffscreen(hosttest::optionsFor(FAKE_TASK_DIR), scriptFile), 2);
    EXPECT_EQ(gevmap::runOffscreen(hosttest::optionsFor(FAKE_TASK_DIR), folder.folder() + "none.script"), 2);
    EXPECT_EQ(gevmap::runOffscreen(hosttest::optionsFor(folder.folder()), std::nullopt), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("bad.script line 2: not a script command: fly away"));
    EXPECT_THAT(err, HasSubstr("none.script: cannot be read"));
    EXPECT_THAT(err, HasSubstr("libqorvell.so"));
}

TEST(HostProgram, CommandLineGivesTheHostsOptions) {
    const auto command = gevmap::parseCommandLine(
        {"--offscreen", "--script", "s.txt", "--lang", "1", "--settings", "/tmp/x.ini", "--map", "demo.sit"});
    EXPECT_TRUE(command.offscreen);
    EXPECT_EQ(command.script, "s.txt");
    const gevmap::HostOptions options = gevmap::optionsFor(command, "/opt/gevmap");
    EXPECT_EQ(options.hostFolder, "/opt/gevmap/");
    EXPECT_EQ(options.pluginFolder, "/opt/gevmap/");
    EXPECT_EQ(options.language, 1);
    EXPECT_EQ(options.settingsFile, "/tmp/x.ini");
    EXPECT_EQ(options.helpFile, "/opt/gevmap/gevmap.chm");
    EXPECT_EQ(options.mapFile, "demo.sit");

    const gevmap::HostOptions defaults = gevmap::optionsFor(gevmap::parseCommandLine({}), "/opt/gevmap/");
    EXPECT_EQ(defaults.language, 2);
    EXPECT_EQ(defaults.settingsFile, "/opt/gevmap/gevmap.ini");
    EXPECT_EQ(defaults.mapFile, std::nullopt);
}

TEST(HostProgram, BadCommandLinesAreRefused) {
    const std::vector<std::vector<std::string>> bad = {
        {"--lang"}, {"--lang", "ru"}, {"--script", "s.txt"}, {"--map"}, {"--verbose"}, {"file.sit"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_THROW(gevmap::parseCommandLine(args), gevmap::UsageError);
    }
}

} // namespace
