#pragma once
// The headless host script: one command a line, run against a host and the scripted seam.
//   press <identifier>            a press of the panel button of that identifier (0x6A01 or 27137)
//   answer YES|NO|OK|CANCEL ...   the answer to the next message box or question
//   form <class name> ... end     drives the next modal run of that form (set, check, choose, click)
//   close                         deletes the task
//   open <map file>               opens a site file as the map of the view (the rest of the line)
//   pick <site> <object key>      offers that object to the running action as a click on it does
//   key <code>                    a key in the map view (Windows virtual-key code, 27 Esc)
//   mapclick <x> <y>              a left click at a client point of the map view
//   mapcommand <identifier>       WM_COMMAND to the map window, as a form's picking call sends it
//   quit                          ends the script
// Blank lines and lines starting with '#' are skipped.

#include "ScriptedSeam.h"

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace gevmap {

class GevMapHost;

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ScriptCommand {
    enum class Kind { Press, Answer, Form, Close, Open, Pick, Key, MapClick, MapCommand, Quit };
    Kind kind = Kind::Quit;
    int line = 0;
    int ident = 0;        // press, mapcommand; the key code of key
    int x = 0, y = 0;     // mapclick; site number and object key of pick
    std::string path;     // open
    ui::Answer answer = ui::Answer::Ok;
    std::string formClass;
    std::vector<std::string> formLines;
};

// Throws ScriptError naming the line of the first mistake.
std::vector<ScriptCommand> parseScript(std::istream& in);
std::vector<ScriptCommand> readScriptFile(const std::string& fileName);

// Runs the commands in order, delivering the queued messages after each; stops at quit. A press that
// no enabled button takes, a map that cannot be opened and a pick without an action or object are
// reported on stderr and the script goes on.
void runScript(GevMapHost& host, ui::ScriptedSeam& seam, const std::vector<ScriptCommand>& script);

} // namespace gevmap
