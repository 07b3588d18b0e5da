#pragma once
// The plug-in as the host sees it: libqorvell.so loaded from the host folder, exports by name.

#include "Library.h"
#include "TaskExports.h"

#include <gtest/gtest.h>

#include <string>

class PluginLibrary {
public:
    PluginLibrary() : mModule(win::LoadLibrary(std::string(QORVELL_HOST_DIR) + "qorvell.dll")) {}
    ~PluginLibrary() = default;   // kept loaded: its globals outlive a single test

    bool loaded() const { return mModule != nullptr; }

    template <typename F>
    F fn(const char* name) const {
        auto f = reinterpret_cast<F>(win::GetProcAddress(mModule, name));
        if (!f) ADD_FAILURE() << "missing export " << name;
        return f;
    }

private:
    HMODULE mModule;
};
