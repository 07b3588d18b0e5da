// The host program: a main window with the task's panel, the map view and the status line, or the
// same offscreen driven by a script.

#include "GevMapProgram.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    gevmap::CommandLine command;
    try {
        command = gevmap::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const gevmap::UsageError& e) {
        std::cerr << "gevmap: " << e.what() << "\n" << gevmap::kUsage << std::endl;
        return 2;
    }
    // Before the application exists: the platform plug-in is chosen when it is created.
    if (command.offscreen) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const gevmap::HostOptions options =
        gevmap::optionsFor(command, QCoreApplication::applicationDirPath().toStdString());
    return command.offscreen ? gevmap::runOffscreen(options, command.script) : gevmap::runWindowed(options);
}
