/*
 * Binds a loaded task library and its table of typed function pointers to one object. Constructing
 * a Plugin either yields a complete table or throws PluginError, so code that holds one can call
 * through exports() without testing each pointer for null. The table is a member of the Plugin, so
 * a reference obtained from exports() must not outlive it.
 */
#pragma once
// The task plug-in, libqorvell.so ("qorvell.dll" by name) loaded from a folder, with every export
// the host calls resolved by name. A library that lacks any of them is refused as a whole.

#include "TaskExports.h"

#include <stdexcept>
#include <string>

namespace gevmap {

// Inherits the constructors of std::runtime_error, so the message given at the throw comes back
// from what(), and a handler for the base class catches it too.
struct PluginError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Apart from GetInterfaceVersion and CreateGevTask, the first group takes the task pointer, the
// second an action pointer, and the last needs neither. Task and action are both void*, so the
// compiler accepts one in place of the other: check the group before adding a call.
struct TaskExportTable {
    taskexports::GetInterfaceVersion GetInterfaceVersion;
    taskexports::CreateGevTask CreateGevTask;
    taskexports::DeleteGevTask utsDeleteGevTask;
    taskexports::CallHelpByIdent utsCallHelpByIdent;
    taskexports::GetAction utsGetAction;
    taskexports::EnableAction utsEnableAction;
    taskexports::PrepareMessage utsPrepareMessage;
    taskexports::SetFocus utsSetFocus;
    taskexports::TaskNoArgs utsChangeData;
    taskexports::TaskNoArgs utsAdjustData;
    taskexports::TaskValue utsChangeObject;
    taskexports::TaskQuery utsIsChangeObjectActive;
    taskexports::ChangeLanguage utsChangeLanguage;
    taskexports::TaskQuery utsPanelIdent;
    taskexports::TaskQuery utsIsMultiDocTask;
    taskexports::TaskKeyDown utsTaskKeyDown;
    taskexports::PanelNotify utsPanelClosed;
    taskexports::PanelRightUp utsPanelRightUp;
    taskexports::PanelQuery utsPanelCanClose;

    taskexports::ActionNoArgs utsSetup;
    taskexports::ActionNoArgs utsDeleteAction;
    taskexports::ActionQuery utsGetSelectObjectType;
    taskexports::ActionNoArgs utsSetTaskAction;
    taskexports::ActionNoArgs utsClearTaskAction;
    taskexports::ActionNoArgs utsCallHelp;
    taskexports::ActionQuery utsCanClose;
    taskexports::ActionQuery utsCanRestartByButton;
    taskexports::ActionNoArgs utsCancelNotify;
    taskexports::ActionQuery utsCanSelectObject;
    taskexports::ActionObject utsCanSelectThisObject;
    taskexports::ActionValue utsCanUnionGroupData;
    taskexports::ActionQuery utsCommit;
    taskexports::ActionObject utsSelectObject;
    taskexports::ActionQuery utsRevert;
    taskexports::ActionKey utsKeyDown;
    taskexports::ActionPoint utsLeftDown;
    taskexports::ActionPoint utsLeftUp;
    taskexports::ActionPoint utsMove;
    taskexports::ActionPoint utsRightDown;
    taskexports::ActionPoint utsRightUp;
    taskexports::ActionValue utsCallPopupMenu;
    taskexports::ActionPaint utsPaint;
    taskexports::ActionNoArgs utsResetMessage;
    taskexports::ActionIdle utsIdleAction;

    taskexports::GetTaskName userGetTaskName;
    taskexports::GetPanelCount userGetPanelCount;
    taskexports::GetPanelName userGetPanelName;
    taskexports::GetPanelButtonCount userGetPanelButtonCount;
    taskexports::GetPanelButtonResID userGetPanelButtonResID;
    taskexports::GetPanelButtonName userGetPanelButtonName;
};

class Plugin {
public:
    // Loads folder + "qorvell.dll"; the folder ends with a separator. Throws PluginError saying
    // which file could not be opened, or which exports it lacks.
    explicit Plugin(const std::string& folder);
    ~Plugin();
    // A copy would share mModule with the original and leave one library handle with two owners.
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const TaskExportTable& exports() const { return mExports; }
    const std::string& fileName() const { return mFileName; }

private:
    std::string mFileName;
    HMODULE mModule = nullptr;
    // Value-initialised, so every pointer is null until it has been resolved.
    TaskExportTable mExports{};
};

} // namespace gevmap
