/*
 * Reads a script of host commands and plays it against a running host. parseScript turns the whole
 * text into commands before one of them runs, so a mistake in a late line keeps the script from
 * starting. runScript then hands them in order to a ScriptRun. Some commands act at once; others
 * only leave answers for message boxes, dialogs, modal forms or map picks, so they must stand
 * before the command that needs them. A command that finds no target is reported on stderr with
 * its line number, and the script goes on.
 */
#include "HostScript.h"

#include "FormDriver.h"
#include "GevMapHost.h"
#include "Number.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QThread>

#include <deque>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace gevmap {

namespace {

// The error text in millisecondsOf spells this limit out, so both must change together. It stays
// well under the 60 s of silence that end an offscreen run.
inline constexpr int kLongestIdleMs = 10000;

ScriptCommand commandOf(ScriptCommand::Kind kind, int line) {
    ScriptCommand command;
    command.kind = kind;
    command.line = line;
    return command;
}

[[noreturn]] void fail(int line, const std::string& what) {
    throw ScriptError("line " + std::to_string(line) + ": " + what);
}

// The range is tested on the wide value before the cast, so 3000000000 gives nothing instead of a
// wrapped int.
std::optional<int> numberOf(const std::string& text, long long lowest, long long highest = 0x7FFFFFFF) {
    const auto value = win::parseInteger(text);
    if (!value || *value < lowest || *value > highest) return std::nullopt;
    return static_cast<int>(*value);
}

int identOf(int line, const std::string& text) {
    const auto value = numberOf(text, 0);
    if (!value) fail(line, "not a command identifier: " + text);
    return *value;
}

int valueOf(int line, const std::string& text, const char* what, long long lowest, long long highest = 0x7FFFFFFF) {
    const auto value = numberOf(text, lowest, highest);
    if (!value) fail(line, std::string("not ") + what + ": " + text);
    return *value;
}

int millisecondsOf(int line, const std::string& text) {
    return valueOf(line, text, "a time of 0 to 10000 milliseconds", 0, kLongestIdleMs);
}

// Takes off a carriage return too, so a script with CRLF line ends reads the same.
std::string trimmed(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

// What follows the first `words` words of the line, blanks around it taken off: a file name or a
// control's text may hold blanks.
// "<line text> 0" or "<line text> 1".
bool isListTick(const std::string& rest) {
    return rest.size() > 2 && rest[rest.size() - 2] == ' ' && (rest.back() == '0' || rest.back() == '1');
}

// Blanks inside the rest stay as they are. For "set Edit1 two words" and 2, at moves to 3 and then
// to 9, and the rest is "two words"; a line that ends with the last counted word gives an empty
// text.
std::string restAfter(const std::string& text, int words) {
    std::size_t at = 0;
    for (int i = 0; i < words; ++i) {
        at = text.find_first_not_of(" \t", at);
        at = at == std::string::npos ? text.size() : text.find_first_of(" \t", at);
        if (at == std::string::npos) return {};
    }
    return trimmed(text.substr(at));
}

// A path, or nothing for CANCEL.
std::optional<std::string> pathOrCancel(const std::string& rest) {
    if (rest == "CANCEL") return std::nullopt;
    return rest;
}

FormLine formLineOf(int line, const std::string& text) {
    std::istringstream words(text);
    std::string verb, control, third;
    words >> verb >> control >> third;
    FormLine f;
    f.line = line;
    f.control = control;
    const bool hasControl = !control.empty();
    if (verb == "set" && hasControl) {
        f.verb = FormLine::Verb::Set;
        // Nothing after the control is allowed and sets an empty text; choose, by contrast,
        // demands an item.
        f.text = restAfter(text, 2);
    } else if (verb == "check" && hasControl && (third == "0" || third == "1") && restAfter(text, 3).empty()) {
        f.verb = FormLine::Verb::Check;
        f.text = third;
    } else if (verb == "check" && hasControl && isListTick(restAfter(text, 2))) {
        // In "check List 1 0" more text follows the third word, so the branch above declines; rest
        // is "1 0", which splits into the line text "1" and the tick "0".
        const std::string rest = restAfter(text, 2);   // check <list> <line text> 0|1
        f.verb = FormLine::Verb::Check;
        f.text = rest.substr(rest.size() - 1);
        f.item = rest.substr(0, rest.size() - 2);
    } else if (verb == "choose" && hasControl && !third.empty()) {
        f.verb = FormLine::Verb::Choose;
        f.text = restAfter(text, 2);
    } else if (verb == "click" && hasControl && third.empty()) {
        f.verb = FormLine::Verb::Click;
    } else if (verb == "print" && hasControl && third.empty()) {
        f.verb = FormLine::Verb::Print;
    } else if (verb == "idle" && hasControl && third.empty()) {
        f.verb = FormLine::Verb::Idle;
        f.milliseconds = millisecondsOf(line, control);
        f.control.clear();
    } else {
        fail(line, "not a form line: " + text);
    }
    return f;
}

void report(int line, const std::string& what) { std::cerr << "script line " << line << ": " << what << std::endl; }

// Processes messages and timers for that long.
void idleFor(int milliseconds) {
    // Messages are processed at least once, even for 0. Sleeping at most 10 ms at a time keeps the
    // windows answering; a handler that runs long can make the whole wait longer than asked.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        win::ProcessMessages();
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0) return;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 10)));
    }
}

void sayValue(const ui::ScriptedSeam& seam, QWidget& window, const std::string& control) {
    seam.say("value " + control + " " + ui::quoted(ui::controlValue(window, control)));
}

// Runs a block's lines on a shown window; a line that cannot act is reported and the next follows.
// Stops when the window goes away under a line.
void runBlock(QWidget& window, const ui::ScriptedSeam& seam, const std::string& what,
              const std::vector<FormLine>& lines) {
    // A line may destroy the window, so the reference must not be touched before this pointer,
    // which turns null then, has been asked. The test below runs after a failed line too.
    QPointer<QWidget> alive(&window);
    for (const FormLine& f : lines) {
        try {
            switch (f.verb) {
            case FormLine::Verb::Set: ui::setControlText(window, f.control, f.text); break;
            case FormLine::Verb::Check:
                if (f.item.empty()) ui::checkControl(window, f.control, f.text == "1");
                else ui::checkListItem(window, f.control, f.item, f.text == "1");
                break;
            case FormLine::Verb::Choose: ui::chooseItem(window, f.control, f.text); break;
            case FormLine::Verb::Click: ui::clickControl(window, f.control); break;
            case FormLine::Verb::Print: sayValue(seam, window, f.control); break;
            case FormLine::Verb::Idle: idleFor(f.milliseconds); break;
            }
        } catch (const std::exception& e) {
            report(f.line, what + ": " + e.what());
        }
        if (!alive || !alive->isVisible()) return;   // closed by the last action
    }
}

// A form's modal run driven by its block; a form the block leaves shown stays in its run until
// something closes it, as it would for the operator.
ui::ScriptedSeam::ModalScript formScript(const ScriptCommand& command, const ui::ScriptedSeam& seam) {
    // Class name and lines are copied because the form opens after this command is done; the seam
    // is held by reference and must outlive the stored function.
    return [what = "form " + command.formClass, lines = command.formLines, &seam](QDialog& form) {
        runBlock(form, seam, what, lines);
        while (form.isVisible()) idleFor(10);
        return form.result() == ui::mrNone ? ui::mrCancel : form.result();
    };
}

void reportPick(int line, const char* verb, ObjectRef ref, PickResult result) {
    const char* why = result == PickResult::NoAction ? "no action runs"
                      : result == PickResult::NoObject ? "the map holds no such object"
                                                       : nullptr;
    if (why) report(line, std::string(verb) + " " + std::to_string(ref.site) + " " + std::to_string(ref.key) + ": " + why);
}

// Reads one word more than the longest counted command has, so a surplus word is noticed: "press 5
// 6" has two arguments, fits no branch and ends in the error at the bottom. The fields are shared
// between commands: ident also holds the time of idle and the key code of key, while x and y hold
// the site and key of a pick.
ScriptCommand parseTopLine(int line, const std::string& text) {
    std::istringstream words(text);
    std::string verb, argument, second, extra;
    words >> verb >> argument >> second >> extra;
    const bool oneArgument = !argument.empty() && second.empty();
    const bool twoArguments = !second.empty() && extra.empty();
    const bool noArgument = argument.empty();
    using Kind = ScriptCommand::Kind;
    if (verb == "press" && oneArgument) {
        ScriptCommand c = commandOf(Kind::Press, line);
        c.ident = identOf(line, argument);
        return c;
    }
    if (verb == "answer" && oneArgument) {
        const auto answer = ui::parseAnswer(argument);
        if (!answer) fail(line, "not an answer: " + argument);
        ScriptCommand c = commandOf(Kind::Answer, line);
        c.answer = *answer;
        return c;
    }
    if ((verb == "form" || verb == "window") && oneArgument) {
        ScriptCommand c = commandOf(verb == "form" ? Kind::Form : Kind::Window, line);
        c.formClass = argument;
        return c;
    }
    if ((verb == "file" || verb == "folder") && !noArgument) {
        ScriptCommand c = commandOf(verb == "file" ? Kind::File : Kind::Folder, line);
        c.path = pathOrCancel(restAfter(text, 1));
        return c;
    }
    if (verb == "nextpick" && oneArgument && argument == "ESC") {
        ScriptCommand c = commandOf(Kind::NextPick, line);
        c.escape = true;
        return c;
    }
    if ((verb == "nextpick" || verb == "pick") && twoArguments) {
        ScriptCommand c = commandOf(verb == "pick" ? Kind::Pick : Kind::NextPick, line);
        c.x = valueOf(line, argument, "a site number", 0);
        c.y = valueOf(line, second, "an object key", 1);
        return c;
    }
    if ((verb == "nextpoint" || verb == "mapclick") && twoArguments) {
        ScriptCommand c = commandOf(verb == "mapclick" ? Kind::MapClick : Kind::NextPoint, line);
        const char* what = verb == "mapclick" ? "a client point" : "a picture point";
        // Points may be negative, unlike identifiers: the lower bound is -2147483647.
        c.x = valueOf(line, argument, what, -0x7FFFFFFFLL);
        c.y = valueOf(line, second, what, -0x7FFFFFFFLL);
        return c;
    }
    if (verb == "idle" && oneArgument) {
        ScriptCommand c = commandOf(Kind::Idle, line);
        c.ident = millisecondsOf(line, argument);
        return c;
    }
    if (verb == "print" && oneArgument) {
        // Split at the first dot: "Main.Edit1" gives the class Main and the control Edit1, and
        // further dots belong to the control. An empty half is refused.
        const auto dot = argument.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == argument.size())
            fail(line, "not <class name>.<control name>: " + argument);
        ScriptCommand c = commandOf(Kind::Print, line);
        c.formClass = argument.substr(0, dot);
        c.control = argument.substr(dot + 1);
        return c;
    }
    if (verb == "close" && noArgument) return commandOf(Kind::Close, line);
    if (verb == "open" && !noArgument) {
        ScriptCommand c = commandOf(Kind::Open, line);
        c.path = restAfter(text, 1);
        return c;
    }
    if (verb == "key" && oneArgument) {
        ScriptCommand c = commandOf(Kind::Key, line);
        c.ident = valueOf(line, argument, "a key code", 1);
        return c;
    }
    if (verb == "mapcommand" && oneArgument) {
        ScriptCommand c = commandOf(Kind::MapCommand, line);
        c.ident = identOf(line, argument);
        return c;
    }
    if (verb == "quit" && noArgument) return commandOf(Kind::Quit, line);
    fail(line, "not a script command: " + text);
}

// One run of a script: the commands in turn, and the answers kept for the picking actions to come.
class ScriptRun {
public:
    // The host calls back into this object whenever an action starts, so the object must stay at
    // one address (hence no copies), and the destructor takes the callback away before the object
    // is gone.
    ScriptRun(GevMapHost& host, ui::ScriptedSeam& seam) : mHost(host), mSeam(seam) {
        mHost.setActionStarted([this] { answerAction(); });
    }
    ~ScriptRun() { mHost.setActionStarted({}); }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    void run(const ScriptCommand& command);

private:
    void answerAction();
    void runWindowBlock(const ScriptCommand& command);
    void print(const ScriptCommand& command);

    GevMapHost& mHost;
    ui::ScriptedSeam& mSeam;
    // Points into the script given to runScript, whose commands must stay unmoved until the run
    // ends.
    std::deque<const ScriptCommand*> mActionAnswers;   // nextpick and nextpoint lines, in turn
};

// A form block only registers its lines here; press may return only after the modal form it opened
// has closed, so a block listed after that press would come too late.
void ScriptRun::run(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    switch (command.kind) {
    case Kind::Press:
        if (!mHost.press(command.ident)) report(command.line, "press " + identText(command.ident) + ": no enabled button");
        break;
    case Kind::Answer: mSeam.answerNext(command.answer); break;
    case Kind::Form: mSeam.onModal(command.formClass, formScript(command, mSeam)); break;
    case Kind::Window: runWindowBlock(command); break;
    case Kind::File: mSeam.answerFileDialog(command.path); break;
    case Kind::Folder: mSeam.answerFolder(command.path); break;
    case Kind::NextPick:
    case Kind::NextPoint: mActionAnswers.push_back(&command); break;
    case Kind::Idle: idleFor(command.ident); break;
    case Kind::Print: print(command); break;
    case Kind::Close: mHost.closeTask(); break;
    case Kind::Open: mHost.openMap(*command.path); break;
    case Kind::Pick: {
        const ObjectRef ref{command.x, command.y};
        reportPick(command.line, "pick", ref, mHost.pick(ref));
        break;
    }
    case Kind::Key: mHost.keyDown(command.ident); break;
    case Kind::MapClick: mHost.click(command.x, command.y); break;
    case Kind::MapCommand:
        // Sent straight to the map window as a button's command would arrive, so it needs no
        // enabled panel button, unlike press.
        win::SendMessage(mHost.mapView().handle(), WM_COMMAND, static_cast<WPARAM>(command.ident), 0);
        break;
    // runScript stops before it hands over a quit, so nothing is left to do.
    case Kind::Quit: break;
    }
}

// The next nextpick or nextpoint line answers the action that has just started. A pick the action
// cannot take is reported and the pick is left with Esc, so that the waiting form goes on.
void ScriptRun::answerAction() {
    // With no stored answer the action simply waits for a later pick or mapclick of the script.
    if (mActionAnswers.empty()) return;
    const ScriptCommand& answer = *mActionAnswers.front();
    // Removed before it is used: should the pick start another action, this method runs again and
    // must find the next answer. The reference stays good because it names the script's command,
    // not the queue's slot.
    mActionAnswers.pop_front();
    if (answer.kind == ScriptCommand::Kind::NextPoint) {
        mHost.clickPicture(answer.x, answer.y);
        return;
    }
    if (!answer.escape) {
        const ObjectRef ref{answer.x, answer.y};
        const PickResult result = mHost.pick(ref);
        reportPick(answer.line, "nextpick", ref, result);
        if (result == PickResult::Picked) return;
    }
    // 27 is the virtual key code of Esc; it is sent only while an action still runs, because the
    // pick may have failed for lack of one.
    if (mHost.runningAction()) mHost.keyDown(27);
}

// Unlike a form block, this runs at once on a window already shown, and it returns when the lines
// are done even if the window stays open.
void ScriptRun::runWindowBlock(const ScriptCommand& command) {
    QWidget* window = ui::shownWindow(command.formClass);
    if (!window) return report(command.line, "window " + command.formClass + ": not shown");
    runBlock(*window, mSeam, "window " + command.formClass, command.formLines);
}

void ScriptRun::print(const ScriptCommand& command) {
    QWidget* window = ui::shownWindow(command.formClass);
    if (!window) return report(command.line, "print " + command.formClass + ": not shown");
    try {
        sayValue(mSeam, *window, command.control);
    } catch (const std::exception& e) {
        report(command.line, "print " + command.formClass + ": " + e.what());
    }
}

} // namespace

std::vector<ScriptCommand> parseScript(std::istream& in) {
    std::vector<ScriptCommand> script;
    std::optional<ScriptCommand> block;
    std::string raw;
    // Skipped lines count as well, so the numbers in messages match the file.
    for (int line = 1; std::getline(in, raw); ++line) {
        const std::string text = trimmed(raw);
        if (text.empty() || text.front() == '#') continue;
        // Inside a block each line is read as a form line, so blocks cannot nest; an "end" outside
        // one reaches parseTopLine and is refused.
        if (block) {
            if (text == "end") {
                script.push_back(std::move(*block));
                block.reset();
            } else {
                block->formLines.push_back(formLineOf(line, text));
            }
            continue;
        }
        ScriptCommand command = parseTopLine(line, text);
        if (command.kind == ScriptCommand::Kind::Form || command.kind == ScriptCommand::Kind::Window) block = command;
        else script.push_back(std::move(command));
    }
    if (block) {
        const char* verb = block->kind == ScriptCommand::Kind::Form ? "form " : "window ";
        fail(block->line, verb + block->formClass + " has no end");
    }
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

void runScript(GevMapHost& host, ui::ScriptedSeam& seam, const std::vector<ScriptCommand>& script,
               const std::function<void(const ScriptCommand&)>& beforeEach) {
    ScriptRun run(host, seam);
    for (const ScriptCommand& command : script) {
        if (beforeEach) beforeEach(command);
        // Tested after beforeEach, so the callback hears of the quit too.
        if (command.kind == ScriptCommand::Kind::Quit) return;
        run.run(command);
        // Lets queued work of the host and the task run before the next command, which may depend
        // on it.
        win::ProcessMessages();
    }
}

} // namespace gevmap
