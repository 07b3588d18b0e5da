#include "GevMapProgram.h"

#include "HostScript.h"
#include "ScriptedHost.h"
#include "Number.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <iostream>
#include <memory>

namespace gevmap {

namespace {

std::string valueOf(const std::vector<std::string>& args, std::size_t& i) {
    if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
    return args[++i];
}

void printLine(const std::string& line) { std::cout << line << std::endl; }   // flushed: a reader sees each at once

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine command;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--offscreen") {
            command.offscreen = true;
        } else if (arg == "--script") {
            command.script = valueOf(args, i);
        } else if (arg == "--lang") {
            const std::string text = valueOf(args, i);
            const auto language = win::parseInteger(text);
            if (!language || *language < 0 || *language > 0x7FFFFFFF) throw UsageError("--lang " + text + ": not a language number");
            command.language = static_cast<int>(*language);
        } else if (arg == "--settings") {
            command.settingsFile = valueOf(args, i);
        } else if (arg == "--map") {
            command.mapFile = valueOf(args, i);
        } else {
            throw UsageError("unknown argument " + arg);
        }
    }
    if (command.script && !command.offscreen) throw UsageError("--script runs offscreen only: add --offscreen");
    return command;
}

HostOptions optionsFor(const CommandLine& command, const std::string& folder) {
    HostOptions options = hostOptionsIn(folder);
    if (command.language) options.language = *command.language;
    if (command.settingsFile) options.settingsFile = *command.settingsFile;
    options.mapFile = command.mapFile;
    return options;
}

int runOffscreen(const HostOptions& options, const std::optional<std::string>& scriptFile) {
    std::vector<ScriptCommand> script;
    try {
        if (scriptFile) script = readScriptFile(*scriptFile);
    } catch (const ScriptError& e) {
        std::cerr << "gevmap: script " << e.what() << std::endl;
        return 2;
    }
    useTaskLanguage(options.language);
    ScriptedHost run(options, printLine);
    GevMapHost& host = run.host();
    host.window().show();
    if (!host.openStartMap()) return 3;
    try {
        host.loadPlugin();
    } catch (const PluginError& e) {
        std::cerr << "gevmap: " << e.what() << std::endl;
        return 1;
    }
    host.startTask();
    win::ProcessMessages();
    runScript(host, run.seam(), script);
    host.closeTask();
    win::ProcessMessages();
    return 0;
}

int runWindowed(const HostOptions& options) {
    useTaskLanguage(options.language);
    GevMapHost host(options);
    host.window().show();
    const bool mapOpened = host.openStartMap();
    try {
        host.loadPlugin();
        if (mapOpened) host.startTask();
    } catch (const PluginError& e) {
        std::cerr << "gevmap: " << e.what() << std::endl;
        win::MessageBox(host.window().handle(), e.what(), options.appName, MB_OK | MB_ICONWARNING);
    }
    return QApplication::exec();
}

void useTaskLanguage(int language) {
    static QTranslator* russian = nullptr;
    const bool inRussian = language == 2;
    if (inRussian && !russian) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QLocale(QLocale::Russian), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            russian = translator.release();
        else
            std::cerr << "gevmap: Qt's Russian texts (qtbase_ru.qm) are not installed" << std::endl;
    }
    if (russian) {
        if (inRussian) QCoreApplication::installTranslator(russian);
        else QCoreApplication::removeTranslator(russian);
    }
    QLocale::setDefault(inRussian ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale(QLocale::English, QLocale::UnitedKingdom));
}

} // namespace gevmap
