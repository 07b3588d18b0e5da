#pragma once
// The host program: its command line, the offscreen run of a script and the windowed run.
//   gevmap [--offscreen [--script FILE]] [--lang N] [--settings FILE] [--map FILE [--matrix FILE]]

#include "GevMapHost.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gevmap {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    bool offscreen = false;
    std::optional<std::string> script;
    std::optional<int> language;
    std::optional<std::string> settingsFile;
    std::optional<std::string> mapFile;
    std::optional<std::string> matrixFile;
};

inline constexpr const char* kUsage =
    "usage: gevmap [--offscreen [--script FILE]] [--lang 1|2] [--settings FILE] [--map FILE [--matrix FILE]]";

// The arguments after the program name; throws UsageError for anything else.
CommandLine parseCommandLine(const std::vector<std::string>& args);
// The options of a host in `folder` with what the command line changes.
HostOptions optionsFor(const CommandLine& command, const std::string& folder);

// Loads the task, runs the script and prints the transcript on stdout. 0 when the script ran; 1 when
// the plug-in could not be loaded, 2 for a script that cannot be read or has a mistake, 4 when the
// map of --map could not be opened. A script that runs no command and hears nothing for 60 s (a
// modal run or wait that nothing ends) is ended with "timeout" and exit code 3.
int runOffscreen(const HostOptions& options, const std::optional<std::string>& scriptFile);
// Opens the main window with the task; returns when the window is closed. A map of --map that cannot
// be opened is a message box, and the task waits for the operator to start it from the menu.
int runWindowed(const HostOptions& options);
// Qt's own texts (standard buttons, file dialogs) and dates in the task's language: Russian for
// language 2, English otherwise. Once the application exists; the last call holds.
void useTaskLanguage(int language);

} // namespace gevmap
