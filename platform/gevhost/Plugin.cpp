/*
 * Loads the task library and fills the table of function pointers through which it is called. The
 * constructor loads the module, runs resolveAll over the table with a Resolver, and throws
 * PluginError if the library or a listed export is absent. A Plugin that was constructed thus has
 * a loaded module and a pointer in each listed slot, until the destructor unloads the module.
 */
#include "Plugin.h"

#include "Library.h"

#include <vector>

namespace gevmap {

namespace {

// Resolves each export into its slot and collects the names that are missing.
class Resolver {
public:
    explicit Resolver(HMODULE module) : mModule(module) {}

    // The cast takes its type from the slot, and nothing checks it at run time, so the signature
    // in the table must match the export. A name not found leaves the slot null and the search
    // goes on, so that one error can list them all.
    template <typename Function>
    void operator()(Function& slot, const char* name) {
        slot = reinterpret_cast<Function>(win::GetProcAddress(mModule, name));
        if (!slot) mMissing.push_back(name);
    }

    std::string missing() const {
        std::string names;
        for (const auto& n : mMissing) names += (names.empty() ? "" : ", ") + n;
        return names;
    }

private:
    HMODULE mModule;
    std::vector<std::string> mMissing;
};

// Each export listed here is required: a missing one makes the constructor refuse the library.
// Slot and name must belong together, since a mismatched pair would still compile and resolve.
void resolveAll(TaskExportTable& t, Resolver& r) {
    r(t.GetInterfaceVersion, "GetInterfaceVersion");
    r(t.CreateGevTask, "CreateGevTask");
    r(t.utsDeleteGevTask, "utsDeleteGevTask");
    r(t.utsCallHelpByIdent, "utsCallHelpByIdent");
    r(t.utsGetAction, "utsGetAction");
    r(t.utsEnableAction, "utsEnableAction");
    r(t.utsPrepareMessage, "utsPrepareMessage");
    r(t.utsSetFocus, "utsSetFocus");
    r(t.utsChangeData, "utsChangeData");
    r(t.utsAdjustData, "utsAdjustData");
    r(t.utsChangeObject, "utsChangeObject");
    r(t.utsIsChangeObjectActive, "utsIsChangeObjectActive");
    r(t.utsChangeLanguage, "utsChangeLanguage");
    r(t.utsPanelIdent, "utsPanelIdent");
    r(t.utsIsMultiDocTask, "utsIsMultiDocTask");
    r(t.utsTaskKeyDown, "utsTaskKeyDown");
    r(t.utsPanelClosed, "utsPanelClosed");
    r(t.utsPanelRightUp, "utsPanelRightUp");
    r(t.utsPanelCanClose, "utsPanelCanClose");

    r(t.utsSetup, "utsSetup");
    r(t.utsDeleteAction, "utsDeleteAction");
    r(t.utsGetSelectObjectType, "utsGetSelectObjectType");
    r(t.utsSetTaskAction, "utsSetTaskAction");
    r(t.utsClearTaskAction, "utsClearTaskAction");
    r(t.utsCallHelp, "utsCallHelp");
    r(t.utsCanClose, "utsCanClose");
    r(t.utsCanRestartByButton, "utsCanRestartByButton");
    r(t.utsCancelNotify, "utsCancelNotify");
    r(t.utsCanSelectObject, "utsCanSelectObject");
    r(t.utsCanSelectThisObject, "utsCanSelectThisObject");
    r(t.utsCanUnionGroupData, "utsCanUnionGroupData");
    r(t.utsCommit, "utsCommit");
    r(t.utsSelectObject, "utsSelectObject");
    r(t.utsRevert, "utsRevert");
    r(t.utsKeyDown, "utsKeyDown");
    r(t.utsLeftDown, "utsLeftDown");
    r(t.utsLeftUp, "utsLeftUp");
    r(t.utsMove, "utsMove");
    r(t.utsRightDown, "utsRightDown");
    r(t.utsRightUp, "utsRightUp");
    r(t.utsCallPopupMenu, "utsCallPopupMenu");
    r(t.utsPaint, "utsPaint");
    r(t.utsResetMessage, "utsResetMessage");
    r(t.utsIdleAction, "utsIdleAction");

    r(t.userGetTaskName, "userGetTaskName");
    r(t.userGetPanelCount, "userGetPanelCount");
    r(t.userGetPanelName, "userGetPanelName");
    r(t.userGetPanelButtonCount, "userGetPanelButtonCount");
    r(t.userGetPanelButtonResID, "userGetPanelButtonResID");
    r(t.userGetPanelButtonName, "userGetPanelButtonName");
}

} // namespace

Plugin::Plugin(const std::string& folder) : mFileName(win::libraryFileName(folder + "qorvell.dll")) {
    mModule = win::LoadLibrary(folder + "qorvell.dll");
    if (!mModule) throw PluginError("cannot load the task: " + win::LastLibraryError());
    Resolver resolve(mModule);
    resolveAll(mExports, resolve);
    const std::string missing = resolve.missing();
    if (!missing.empty()) {
        // The destructor does not run when a constructor throws, so the module has to be unloaded
        // here.
        win::FreeLibrary(mModule);
        throw PluginError("the task " + mFileName + " lacks the exports " + missing);
    }
}

// The pointers in mExports lead into the module, so no call through them may come after this.
Plugin::~Plugin() { win::FreeLibrary(mModule); }

} // namespace gevmap
