#pragma once
// A host with the tests' fake task plug-in, in this process: its transcript, its seam and the calls
// the plug-in noted.

#include "GevMapHost.h"
#include "Library.h"
#include "ScriptedHost.h"

#include <QApplication>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace hosttest {

inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "gevhost_host_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own statics go first, and an application destroyed after them crashes.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

inline gevmap::HostOptions optionsFor(const std::string& pluginFolder, int language = 2) {
    gevmap::HostOptions options = gevmap::hostOptionsIn(QORVELL_HOST_DIR);
    options.pluginFolder = pluginFolder;
    options.language = language;
    return options;
}

// The calls the fake plug-in received, one a line; the plug-in stays loaded for the whole run.
class FakeCalls {
public:
    FakeCalls() {
        static HMODULE module = win::LoadLibrary(FAKE_TASK_DIR "qorvell.dll");
        mRead = reinterpret_cast<const char* (*)()>(win::GetProcAddress(module, "fakePluginCalls"));
        mReset = reinterpret_cast<void (*)()>(win::GetProcAddress(module, "fakePluginReset"));
        mToggle = reinterpret_cast<void (*)(int)>(win::GetProcAddress(module, "fakePluginToggle"));
        if (mReset) mReset();
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        std::istringstream in(mRead ? mRead() : "");
        for (std::string line; std::getline(in, line);) all.push_back(line);
        return all;
    }

    // Turns the enabled state of a button over behind the host's back.
    void toggle(int ident) const {
        if (mToggle) mToggle(ident);
    }

private:
    const char* (*mRead)() = nullptr;
    void (*mToggle)(int) = nullptr;
    void (*mReset)() = nullptr;
};

// A scripted host with the fake plug-in's folder (or another) and the given task language.
struct HostRun : gevmap::ScriptedHost {
    explicit HostRun(const std::string& pluginFolder, int language = 2)
        : ScriptedHost((ensureApplication(), optionsFor(pluginFolder, language))) {}
};

// Loads the fake plug-in and starts its task; the transcript begins after the start-up.
inline void startFakeTask(HostRun& run) {
    run.host().loadPlugin();
    if (!run.host().startTask()) throw std::runtime_error("the fake task did not start");
    run.clearTranscript();
}

// A folder of its own under the system's temporary folder, removed with the object.
struct TempFolder {
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("gevhost_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string folder() const { return path.string() + "/"; }
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path;
};

} // namespace hosttest
