#pragma once
// An action: a mode of the host's map window in which the host passes mouse, keyboard, selection and
// paint events to the task through the action exports.

#include "gevhost.h"

#include <cstdint>

class TGevTask;
class TGevWindow;

class TGevAction {
public:
    // Kinds the action exports act on; any other kind is foreign to them.
    static constexpr std::uint8_t kInputKind = 0;
    static constexpr std::uint8_t kCityKind = 1;

    // With a task and an identifier other than 0, asks the host to start the action.
    TGevAction(TGevTask* task, int ident, std::uint8_t kind);
    virtual ~TGevAction();
    TGevAction(const TGevAction&) = delete;
    TGevAction& operator=(const TGevAction&) = delete;

    virtual void Setup();
    virtual int GetSelectObjectType();
    virtual void SetTaskAction();
    virtual void ClearTaskAction();
    virtual void CallHelp();
    virtual int CanClose();
    virtual int CanRestartByButton();
    virtual void CancelNotify();
    virtual void ChangeData();
    virtual int CanSelectObject();
    virtual int CanSelectThisObject(void* object);
    virtual int CanUnionGroupData(std::intptr_t value);
    virtual int Commit();
    virtual int SelectObject(void* object);
    virtual int Revert();
    virtual int KeyDown(int key, std::intptr_t a, std::intptr_t b);
    virtual int LeftDown(int x, int y);
    virtual int LeftUp(int x, int y);
    virtual int Move(int x, int y);
    virtual int RightDown(int x, int y);
    virtual int RightUp(int x, int y);
    virtual int CallPopupMenu(std::intptr_t* value);
    virtual int Paint(std::intptr_t a, std::intptr_t b, std::intptr_t c);
    virtual void ResetMessage();
    virtual void ShowMessage();
    virtual void IdleAction(std::intptr_t value);

    GevHostAction HostAction() const { return mHostAction; }
    int Ident() const { return mIdent; }
    TGevTask* Task() const { return mTask; }
    std::uint8_t Kind() const { return mKind; }
    // Whether the pointer names an action that exists: the host hands pointers back to the exports.
    static bool IsLive(const void* action);
    // Asks the host to close the action.
    void Close();

protected:
    TGevTask* mTask = nullptr;
    int mIdent = 0;
    GevHostAction mHostAction = nullptr;
    TGevWindow* mWindow = nullptr;
    GevMapHandle mMap = nullptr;

private:
    std::uint8_t mKind;
};
