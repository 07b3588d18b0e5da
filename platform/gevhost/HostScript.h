#pragma once
// The headless host script: one command a line, run against a host and the scripted seam.
//   press <identifier>            a press of the panel button of that identifier (0x6A01 or 27137)
//   answer YES|NO|OK|CANCEL ...   the answer to the next message box or question
//   form <class name> ... end     drives the next modal run of that form with the block's lines
//   window <class name> ... end   the block's lines at once on the shown window of that class
//   file <path>|CANCEL            the answer to the next open or save file dialog
//   folder <path>|CANCEL          the answer to the next folder chooser
//   nextpick <site> <key>|ESC     given to the next picking action when it starts: that object, or Esc
//   nextpoint <x> <y>             given to the next picking action: a click at that picture point
//   idle <milliseconds>           processes messages and timers for that long (at most 10000)
//   print <class name>.<control>  says what the control of the shown window of that class shows
//   close                         deletes the task
//   open <map file>               opens a site file as the map of the view (the rest of the line)
//   pick <site> <object key>      offers that object to the running action as a click on it does
//   key <code>                    a key in the map view (Windows virtual-key code, 27 Esc)
//   mapclick <x> <y>              a left click at a client point of the map view
//   mapcommand <identifier>       WM_COMMAND to the map window, as a form's picking call sends it
//   quit                          ends the script
// The lines of a form or window block:
//   set <control> <text>    check <control> 0|1    choose <control> <item>    click <control>
//   print <control>         idle <milliseconds>
// `choose` takes a combo's, list's or radio group's item, a tab page by its text, and a grid row by
// a cell: `choose <grid> <column title>=<text>`. `click` takes buttons, and the buttons of navigators
// and editors by their names (`<control>_insert`, `<control>_button0`). A form whose block ends with
// the form still shown stays in its modal run until something closes it. Blank lines and lines
// starting with '#' are skipped.

#include "ScriptedSeam.h"

#include <functional>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gevmap {

class GevMapHost;

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One line of a form or window block.
struct FormLine {
    enum class Verb { Set, Check, Choose, Click, Print, Idle };
    Verb verb = Verb::Click;
    int line = 0;
    std::string control;
    std::string text;     // set, choose; "1" or "0" for check
    std::string item;     // check: the line of a check list; empty for a check box
    int milliseconds = 0;  // idle
};

struct ScriptCommand {
    enum class Kind {
        Press, Answer, Form, Window, File, Folder, NextPick, NextPoint, Idle, Print,
        Close, Open, Pick, Key, MapClick, MapCommand, Quit
    };
    Kind kind = Kind::Quit;
    int line = 0;
    int ident = 0;        // press, mapcommand; the key code of key; the milliseconds of idle
    int x = 0, y = 0;     // mapclick, nextpoint; site number and object key of pick and nextpick
    bool escape = false;  // nextpick ESC
    std::optional<std::string> path;   // open, file, folder (nothing: CANCEL)
    ui::Answer answer = ui::Answer::Ok;
    std::string formClass;             // form, window, print
    std::string control;               // print
    std::vector<FormLine> formLines;
};

// Throws ScriptError naming the line of the first mistake.
std::vector<ScriptCommand> parseScript(std::istream& in);
std::vector<ScriptCommand> readScriptFile(const std::string& fileName);

// Runs the commands in order, delivering the queued messages after each; stops at quit. A line that
// cannot act when its turn comes (a press that no enabled button takes, a map that cannot be opened,
// a pick without an action or object, a window that is not shown, a control a block line cannot
// drive) is reported on stderr with its line number and the script goes on. `beforeEach` hears of
// each command as it starts.
void runScript(GevMapHost& host, ui::ScriptedSeam& seam, const std::vector<ScriptCommand>& script,
               const std::function<void(const ScriptCommand&)>& beforeEach = {});

} // namespace gevmap
