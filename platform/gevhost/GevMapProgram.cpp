/*
 * Turns the command line into host options and runs the host either from a script or as a normal
 * window. An offscreen run prints its transcript to standard output and reports by exit code: 0
 * done, 1 plug-in not loaded, 2 bad script, 3 timeout, 4 start map not opened. A watchdog thread
 * guards it, and each line said or command run moves its deadline. Both threads print transcript
 * lines under one lock, so these do not mix.
 */
#include "GevMapProgram.h"

#include "HostScript.h"
#include "ScriptedHost.h"
#include "Number.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

namespace gevmap {

namespace {

// Moves `i` onto the value, so the caller's loop goes on behind it: for "--map a.sit" at 0, `i`
// becomes 1 and the loop continues at 2.
std::string valueOf(const std::vector<std::string>& args, std::size_t& i) {
    if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
    return args[++i];
}

// How long a script may wait with nothing said and no command run before it is ended.
inline constexpr std::chrono::seconds kScriptTimeout{60};

std::mutex& printLock() {
    static std::mutex lock;
    return lock;
}

void printLine(const std::string& line) {
    const std::lock_guard lock(printLock());
    std::cout << line << std::endl;   // flushed: a reader sees each at once
}

// Ends the process with "timeout" and exit code 3 when the script has neither run a command nor said
// anything for the time given: a modal run or a wait that nothing ends.
class ScriptWatchdog {
public:
    explicit ScriptWatchdog(std::chrono::seconds limit)
        : mLimit(limit), mDeadline(Clock::now() + limit), mThread([this] { watch(); }) {}
    ~ScriptWatchdog() {
        {
            // Set under the mutex so the thread cannot miss it between its test and its wait. The
            // lock is released before the join, because the thread needs it to wake and leave.
            const std::lock_guard lock(mMutex);
            mStopped = true;
        }
        mWake.notify_all();
        mThread.join();
    }
    ScriptWatchdog(const ScriptWatchdog&) = delete;
    ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

    void kick(int line = 0) {
        const std::lock_guard lock(mMutex);
        mDeadline = Clock::now() + mLimit;
        if (line > 0) mLine = line;
    }

private:
    using Clock = std::chrono::steady_clock;

    void watch() {
        std::unique_lock lock(mMutex);
        while (!mStopped) {
            mWake.wait_until(lock, mDeadline);
            // The clock is checked again because a wait can end early or the deadline may have
            // moved.
            if (!mStopped && Clock::now() >= mDeadline) expire();
        }
    }

    [[noreturn]] void expire() {
        {
            const std::lock_guard out(printLock());
            std::cout << "timeout" << std::endl;
        }
        std::cerr << "gevmap: script line " << mLine << ": nothing ended the wait within " << mLimit.count() << " s"
                  << std::endl;
        // The main thread may be stuck in a modal loop, so nothing is unwound: no destructors run,
        // and the output was flushed above.
        std::_Exit(3);
    }

    const std::chrono::seconds mLimit;
    Clock::time_point mDeadline;
    int mLine = 0;
    bool mStopped = false;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::thread mThread;   // last: it starts on the members above
};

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
            // The bounds make the cast to int lossless; 0 is accepted and -1 is a usage error.
            if (!language || *language < 0 || *language > 0x7FFFFFFF) throw UsageError("--lang " + text + ": not a language number");
            command.language = static_cast<int>(*language);
        } else if (arg == "--settings") {
            command.settingsFile = valueOf(args, i);
        } else if (arg == "--map") {
            command.mapFile = valueOf(args, i);
        } else if (arg == "--matrix") {
            command.matrixFile = valueOf(args, i);
        } else {
            throw UsageError("unknown argument " + arg);
        }
    }
    // Checked after the loop, so the order of the options does not matter.
    if (command.script && !command.offscreen) throw UsageError("--script runs offscreen only: add --offscreen");
    if (command.matrixFile && !command.mapFile) throw UsageError("--matrix opens heights for the map of --map: add --map");
    return command;
}

// A language or settings file that was not given leaves the folder's default in place.
HostOptions optionsFor(const CommandLine& command, const std::string& folder) {
    HostOptions options = hostOptionsIn(folder);
    if (command.language) options.language = *command.language;
    if (command.settingsFile) options.settingsFile = *command.settingsFile;
    options.mapFile = command.mapFile;
    options.matrixFile = command.matrixFile;
    return options;
}

int runOffscreen(const HostOptions& options, const std::optional<std::string>& scriptFile) {
    std::vector<ScriptCommand> script;
    try {
        // Read before any window exists, so a faulty script ends the run with nothing started.
        if (scriptFile) script = readScriptFile(*scriptFile);
    } catch (const ScriptError& e) {
        std::cerr << "gevmap: script " << e.what() << std::endl;
        return 2;
    }
    useTaskLanguage(options.language);
    // Declared before the host so that it outlives it: lines said while the host is torn down
    // still reach the watchdog.
    ScriptWatchdog watchdog(kScriptTimeout);
    ScriptedHost run(options, [&watchdog](const std::string& line) {
        printLine(line);
        watchdog.kick();
    });
    GevMapHost& host = run.host();
    host.window().show();
    if (!host.openStartMap()) return 4;
    try {
        host.loadPlugin();
    } catch (const PluginError& e) {
        std::cerr << "gevmap: " << e.what() << std::endl;
        return 1;
    }
    host.startTask();
    // Delivers what the start queued before the first script command runs.
    win::ProcessMessages();
    runScript(host, run.seam(), script, [&watchdog](const ScriptCommand& command) { watchdog.kick(command.line); });
    host.closeTask();
    // Delivers messages still queued by the closing before the host is destroyed.
    win::ProcessMessages();
    return 0;
}

// A plug-in that cannot be loaded is reported and the window stays usable. Without its start map
// the task is not started, but the plug-in is still loaded, so the window can offer the start
// later.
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

// Language 2 is Russian; any other number gets English. The translator is loaded once and kept,
// since Qt does not take ownership of an installed one; a failed load is tried again at the next
// Russian call. The default locale is set even when the translation is missing.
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
