/*
 * Keeps the DLL loaded for the lifetime of one object and offers its entry points as typed
 * pointers. The constructor loads the module and looks up each name, and the destructor unloads
 * it, so a pointer copied out must not be called after the object is gone. Callers check for null
 * before a call, since a loaded module does not prove that a given function was found.
 */
#pragma once
// The AIXM library's functions as the export form resolves them by name; a function the library
// lacks stays null.

#include "Library.h"
#include "gevxchg.h"

#include <string>

struct AixmLibraryFunctions {
    explicit AixmLibraryFunctions(const std::string& hostFolder) {
        // The folder and file name are joined without a separator, so a non-empty hostFolder must
        // end with one. On failure the pointers keep their null defaults.
        mModule = win::LoadLibrary(hostFolder + "gevxchg.dll");
        if (!mModule) return;
        connect = resolve<decltype(connect)>("aixmConnectAIXM");
        exportTo = resolve<decltype(exportTo)>("aixmExportToAIXM");
        disconnect = resolve<decltype(disconnect)>("aixmDisconnectAIXM");
        openRouteFile = resolve<decltype(openRouteFile)>("aixmOpenAirportRouteFile");
        appendRoute = resolve<decltype(appendRoute)>("aixmAppendAirportRoute");
        appendLeg = resolve<decltype(appendLeg)>("aixmAppendRouteLeg");
        closeRouteFile = resolve<decltype(closeRouteFile)>("aixmCloseAirportRouteFile");
    }
    ~AixmLibraryFunctions() {
        if (mModule) win::FreeLibrary(mModule);
    }
    // A copy would free the same module handle a second time.
    AixmLibraryFunctions(const AixmLibraryFunctions&) = delete;
    AixmLibraryFunctions& operator=(const AixmLibraryFunctions&) = delete;

    bool loaded() const { return mModule != nullptr; }
    // The four functions of the procedure export.
    bool routeFunctions() const { return openRouteFile && appendRoute && appendLeg && closeRouteFile; }

    decltype(&aixmConnectAIXM) connect = nullptr;
    decltype(&aixmExportToAIXM) exportTo = nullptr;
    decltype(&aixmDisconnectAIXM) disconnect = nullptr;
    decltype(&aixmOpenAirportRouteFile) openRouteFile = nullptr;
    decltype(&aixmAppendAirportRoute) appendRoute = nullptr;
    decltype(&aixmAppendRouteLeg) appendLeg = nullptr;
    decltype(&aixmCloseAirportRouteFile) closeRouteFile = nullptr;

private:
    template <typename F>
    F resolve(const char* name) const {
        return reinterpret_cast<F>(win::GetProcAddress(mModule, name));
    }

    HMODULE mModule = nullptr;
};
