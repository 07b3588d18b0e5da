/*
 * Ties an action object to its counterpart in the host and supplies neutral default answers for
 * the events that derived actions override. The constructor enters the object in a set of live
 * actions and asks the host to start it; the destructor detaches it from the task and removes it
 * from the set. Pointers coming back from the host can be checked against that set before use.
 */
#include "uGevAction.h"

#include "uGevtask.h"

#include <set>

namespace {

std::set<const void*>& liveActions() {
    static std::set<const void*> actions;
    return actions;
}

} // namespace

TGevAction::TGevAction(TGevTask* task, int ident, std::uint8_t kind) : mKind(kind) {
    // Entered before the host gets `this`, so a pointer handed back during the create call already
    // passes IsLive.
    liveActions().insert(static_cast<const void*>(this));
    if (!task || ident == 0) return;
    mTask = task;
    mIdent = ident;
    mWindow = task->Window();
    mMap = task->MapHandle();
    // The derived part is not built yet, so a virtual call made from inside this host function
    // reaches the base handlers.
    if (auto create = task->CreateActionFunction()) mHostAction = create(task->HostTask(), this, ident);
}

TGevAction::~TGevAction() {
    mHostAction = nullptr;
    // The task may have been destroyed first, so its address is checked before it is used. Another
    // action that has become current stays current.
    if (mTask && TGevTask::IsLive(mTask) && mTask->CurrentAction() == this) mTask->SetCurrentAction(nullptr);
    liveActions().erase(static_cast<const void*>(this));
}

bool TGevAction::IsLive(const void* action) { return action && liveActions().count(action) > 0; }

void TGevAction::Setup() { ShowMessage(); }
int TGevAction::GetSelectObjectType() { return 1; }

void TGevAction::SetTaskAction() {
    if (mTask) mTask->SetCurrentAction(this);
}

void TGevAction::ClearTaskAction() {
    if (mTask && mTask->CurrentAction() == this) mTask->SetCurrentAction(nullptr);
}

void TGevAction::CallHelp() {
    if (mTask) mTask->CallHelpByIdent(mIdent);
}

// TGevTask::PanelCanClose asks this; an override that answers 0 keeps the panel open.
int TGevAction::CanClose() { return 1; }
int TGevAction::CanRestartByButton() { return 0; }
void TGevAction::CancelNotify() {}
void TGevAction::ChangeData() {}
int TGevAction::CanSelectObject() { return 1; }
int TGevAction::CanSelectThisObject(void*) { return 1; }
int TGevAction::CanUnionGroupData(std::intptr_t) { return 1; }
int TGevAction::Commit() { return 0; }
int TGevAction::SelectObject(void*) { return 0; }
int TGevAction::Revert() { return 0; }
int TGevAction::KeyDown(int, std::intptr_t, std::intptr_t) { return 0; }
int TGevAction::LeftDown(int, int) { return 0; }
int TGevAction::LeftUp(int, int) { return 0; }
int TGevAction::Move(int, int) { return 0; }
int TGevAction::RightDown(int, int) { return 0; }
int TGevAction::RightUp(int, int) { return 0; }
int TGevAction::CallPopupMenu(std::intptr_t*) { return 0; }
int TGevAction::Paint(std::intptr_t, std::intptr_t, std::intptr_t) { return 0; }
void TGevAction::ResetMessage() { ShowMessage(); }
void TGevAction::ShowMessage() {}
void TGevAction::IdleAction(std::intptr_t) {}

void TGevAction::Close() {
    if (mTask) mTask->CloseAction(mIdent);
}
