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

std::optional<int> numberOf(const std::string& text, long long lowest) {
    const auto value = win::parseInteger(text);
    if (!value || *value < lowest || *value > 0x7FFFFFFF) return std::nullopt;
    return static_cast<int>(*value);
}

int identOf(int line, const std::string& text) {
    const auto value = numberOf(text, 0);
    if (!value) fail(line, "not a command identifier: " + text);
    return *value;
}

int valueOf(int line, const std::string& text, const char* what, long long lowest) {
    const auto value = numberOf(text, lowest);
    if (!value) fail(line, std::string("not ") + what + ": " + text);
    return *value;
}

// What follows the verb, blanks around it taken off: a file name may hold blanks.
std::string restOf(const std::string& text, const std::string& verb) {
    return QString::fromStdString(text.substr(verb.size())).trimmed().toStdString();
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

void reportPick(const ScriptCommand& command, PickResult result) {
    const char* why = result == PickResult::NoAction ? "no action runs"
                      : result == PickResult::NoObject ? "the map holds no such object"
                                                       : nullptr;
    if (why)
        std::cerr << "script line " << command.line << ": pick " << command.x << " " << command.y << ": " << why
                  << std::endl;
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
        std::string verb, argument, second, extra;
        words >> verb >> argument >> second >> extra;
        if (form) {
            if (verb == "end" && argument.empty()) {
                script.push_back(std::move(*form));
                form.reset();
            } else {
                form->formLines.push_back(text);
            }
            continue;
        }
        const bool oneArgument = !argument.empty() && second.empty();
        const bool twoArguments = !second.empty() && extra.empty();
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
        } else if (verb == "open" && !noArgument) {
            ScriptCommand c = commandOf(ScriptCommand::Kind::Open, line);
            c.path = restOf(text, verb);
            script.push_back(c);
        } else if (verb == "pick" && twoArguments) {
            ScriptCommand c = commandOf(ScriptCommand::Kind::Pick, line);
            c.x = valueOf(line, argument, "a site number", 0);
            c.y = valueOf(line, second, "an object key", 1);
            script.push_back(c);
        } else if (verb == "key" && oneArgument) {
            ScriptCommand c = commandOf(ScriptCommand::Kind::Key, line);
            c.ident = valueOf(line, argument, "a key code", 1);
            script.push_back(c);
        } else if (verb == "mapclick" && twoArguments) {
            ScriptCommand c = commandOf(ScriptCommand::Kind::MapClick, line);
            c.x = valueOf(line, argument, "a client point", -0x7FFFFFFFLL);
            c.y = valueOf(line, second, "a client point", -0x7FFFFFFFLL);
            script.push_back(c);
        } else if (verb == "mapcommand" && oneArgument) {
            ScriptCommand c = commandOf(ScriptCommand::Kind::MapCommand, line);
            c.ident = identOf(line, argument);
            script.push_back(c);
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
        case ScriptCommand::Kind::Open: host.openMap(command.path); break;
        case ScriptCommand::Kind::Pick: reportPick(command, host.pick(ObjectRef{command.x, command.y})); break;
        case ScriptCommand::Kind::Key: host.keyDown(command.ident); break;
        case ScriptCommand::Kind::MapClick: host.click(command.x, command.y); break;
        case ScriptCommand::Kind::MapCommand:
            win::SendMessage(host.mapView().handle(), WM_COMMAND, static_cast<WPARAM>(command.ident), 0);
            break;
        case ScriptCommand::Kind::Quit: return;
        }
        win::ProcessMessages();
    }
}

} // namespace gevmap
