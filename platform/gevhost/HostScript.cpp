#include "HostScript.h"

#include "FormDriver.h"
#include "GevMapHost.h"
#include "Number.h"

#include <QDialog>
#include <QString>

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace gevmap {

namespace {

ScriptCommand commandOf(ScriptCommand::Kind kind, int line) {
    ScriptCommand command;
    command.kind = kind;
    command.line = line;
    return command;
}

[[noreturn]] void fail(int line, const std::string& what) {
    throw ScriptError("line " + std::to_string(line) + ": " + what);
}

int identOf(int line, const std::string& text) {
    const auto value = win::parseInteger(text);
    if (!value || *value < 0 || *value > 0x7FFFFFFF) fail(line, "not a command identifier: " + text);
    return static_cast<int>(*value);
}

// A form's modal run driven by its script lines; a line the form cannot take cancels the run.
ui::ScriptedSeam::ModalScript formScript(const ScriptCommand& command) {
    return [lines = command.formLines, className = command.formClass, line = command.line](QDialog& form) {
        try {
            return ui::runFormScript(form, lines);
        } catch (const std::exception& e) {
            std::cerr << "script line " << line << ": form " << className << ": " << e.what() << std::endl;
            return ui::mrCancel;
        }
    };
}

} // namespace

std::vector<ScriptCommand> parseScript(std::istream& in) {
    std::vector<ScriptCommand> script;
    std::optional<ScriptCommand> form;
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        const std::string text = QString::fromStdString(raw).trimmed().toStdString();
        if (text.empty() || text.front() == '#') continue;
        std::istringstream words(text);
        std::string verb, argument, extra;
        words >> verb >> argument >> extra;
        if (form) {
            if (verb == "end" && argument.empty()) {
                script.push_back(std::move(*form));
                form.reset();
            } else {
                form->formLines.push_back(text);
            }
            continue;
        }
        const bool oneArgument = !argument.empty() && extra.empty();
        const bool noArgument = argument.empty();
        if (verb == "press" && oneArgument) {
            ScriptCommand c = commandOf(ScriptCommand::Kind::Press, line);
            c.ident = identOf(line, argument);
            script.push_back(c);
        } else if (verb == "answer" && oneArgument) {
            const auto answer = ui::parseAnswer(argument);
            if (!answer) fail(line, "not an answer: " + argument);
            ScriptCommand c = commandOf(ScriptCommand::Kind::Answer, line);
            c.answer = *answer;
            script.push_back(c);
        } else if (verb == "form" && oneArgument) {
            form = commandOf(ScriptCommand::Kind::Form, line);
            form->formClass = argument;
        } else if (verb == "close" && noArgument) {
            script.push_back(commandOf(ScriptCommand::Kind::Close, line));
        } else if (verb == "quit" && noArgument) {
            script.push_back(commandOf(ScriptCommand::Kind::Quit, line));
        } else {
            fail(line, "not a script command: " + text);
        }
    }
    if (form) fail(form->line, "form " + form->formClass + " has no end");
    return script;
}

std::vector<ScriptCommand> readScriptFile(const std::string& fileName) {
    std::ifstream in(fileName);
    if (!in) throw ScriptError(fileName + ": cannot be read");
    try {
        return parseScript(in);
    } catch (const ScriptError& e) {
        throw ScriptError(fileName + " " + e.what());
    }
}

void runScript(GevMapHost& host, ui::ScriptedSeam& seam, const std::vector<ScriptCommand>& script) {
    for (const ScriptCommand& command : script) {
        switch (command.kind) {
        case ScriptCommand::Kind::Press:
            if (!host.press(command.ident))
                std::cerr << "script line " << command.line << ": press " << identText(command.ident)
                          << ": no enabled button" << std::endl;
            break;
        case ScriptCommand::Kind::Answer: seam.answerNext(command.answer); break;
        case ScriptCommand::Kind::Form: seam.onModal(command.formClass, formScript(command)); break;
        case ScriptCommand::Kind::Close: host.closeTask(); break;
        case ScriptCommand::Kind::Quit: return;
        }
        win::ProcessMessages();
    }
}

} // namespace gevmap
