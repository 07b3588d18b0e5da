/*
 * Opens shared libraries with dlopen behind Windows-style calls. LoadLibrary maps the name through
 * libraryFileName, and a failure leaves its reason in a text held per thread; a later success does
 * not clear that text.
 */
#include "Library.h"

#include <dlfcn.h>

namespace win {

namespace {
thread_local std::string lastError;
}

// Only the extension is compared without regard to case: "gev/Host.DLL" gives "gev/libHost.so",
// while a name with another extension or none passes unchanged.
std::string libraryFileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) {
        std::string ext = name.substr(dot);
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".dll") name = "lib" + name.substr(0, dot) + ".so";
    }
    return folder + name;
}

HMODULE LoadLibrary(const std::string& path) {
    const std::string file = libraryFileName(path);
    // Only a path with a folder: a bare name would make dlopen search the system's paths.
    if (file.find('/') == std::string::npos) {
        lastError = file + ": no folder given";
        return nullptr;
    }
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is called once and kept.
        const char* why = dlerror();
        lastError = why ? why : file;
        return nullptr;
    }
    return static_cast<HMODULE>(handle);
}

void* GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name) return nullptr;
    return dlsym(module, name);
}

void FreeLibrary(HMODULE module) {
    if (module) dlclose(module);
}

std::string LastLibraryError() { return lastError; }

} // namespace win
