/*
 * Lets a form take an object or a settlement's centre from the map by turning a host action into a
 * blocking call. A pick function hides the form, sends a command to the map window, hands the
 * resulting action a pointer to the caller's storage and pumps messages until that action ends.
 * The action writes through the pointer and closes itself, so the storage must outlive the wait.
 */
#include "uSelectAction.h"

#include "uGevWindow.h"
#include "uTaskContext.h"

#include <QWidget>

#include <cstring>

namespace {

constexpr int kEscape = 27;

const char* promptFor(int type) {
    switch (type) {
    case 1: return "Выберите точечный объект на карте";
    case 2: return "Выберите линейный объект на карте";
    case 3: return "Выберите замкнутый объект на карте";
    default: return "Выберите площадной объект на карте";
    }
}

// Processes window messages until the host has ended the task's action, or the task is gone.
void waitForActionEnd(TTaskContext* task) {
    while (CurrentTask == task && TGevTask::IsLive(task) && task->CurrentAction()) win::ProcessMessages();
}

// Sends the picking command and answers the action the host made current while handling it.
TGevAction* startPick(int ident) {
    TTaskContext* task = CurrentTask;
    if (!task || !task->Window()) return nullptr;
    task->Window()->SendToMapWindow(WM_COMMAND, static_cast<WPARAM>(ident), 0);
    // Handling the command can end the task, so it is checked again before being used.
    return TGevTask::IsLive(task) ? task->CurrentAction() : nullptr;
}

void setPrompt(const std::string& text) {
    if (CurrentTask && CurrentTask->Window()) CurrentTask->Window()->SetMessage(text);
}

} // namespace

TInputAction::TInputAction(TGevTask* task, int ident) : TGevAction(task, ident, kInputKind) {}

void TInputAction::SetTarget(HOBJ* target) {
    mTarget = target;
    mWantedLocal = (target && *target) ? static_cast<std::int32_t>(mapObjectLocal(*target)) : -1;
}

int TInputAction::CanClose() {
    if (mWindow) mWindow->ClearSelect();
    return 1;
}

int TInputAction::CanSelectThisObject(void* object) {
    switch (mapObjectLocal(object)) {
    case kLocalArea: return mWantedLocal == kLocalArea;
    case kLocalPoint: return mWantedLocal == kLocalPoint;
    case kLocalLine:
        // A line is also accepted where an area is wanted, and then the subject test is skipped.
        return mWantedLocal == kLocalArea || (mWantedLocal == kLocalLine && mapGetExclusiveSubject(object, 0) != 0);
    default: return 0;
    }
}

int TInputAction::SelectObject(void* object) {
    if (HOBJ target = Target()) {
        // Clearing comes first, so a null object leaves the target empty and the action open for
        // another choice.
        mapClearObject(target, 1, kMetricPlain);
        if (object) {
            mapReadCopyObject(target, object);
            Close();
        }
    }
    return object ? 1 : 0;
}

int TInputAction::KeyDown(int key, std::intptr_t, std::intptr_t) {
    if (key == kEscape) {
        if (HOBJ target = Target()) mapClearObject(target, 1, kMetricPlain);
        Close();
    }
    return 0;
}

TCityAction::TCityAction(TGevTask* task, int ident) : TGevAction(task, ident, kCityKind) {}

int TCityAction::CanSelectThisObject(void* object) {
    const long local = mapObjectLocal(object);
    return (local == kLocalArea || local == kLocalPoint) ? 1 : 0;
}

int TCityAction::SelectObject(void* object) {
    if (!object || !mResult) return 0;
    DFRAME frame{};
    mapObjectFrame(object, &frame);
    // The middle of the frame, still in plane coordinates: X1 = 100 and X2 = 300 give 200. X goes
    // to latitude and Y to longitude, and the conversion below then rewrites both fields in place.
    mResult->Latitude = (frame.X1 + frame.X2) / 2;
    mResult->Longitude = (frame.Y1 + frame.Y2) / 2;
    mapPlaneToGeoWGS84(mMap, &mResult->Latitude, &mResult->Longitude);
    mResult->Found = 1;
    Close();
    return 1;
}

int TCityAction::KeyDown(int key, std::intptr_t, std::intptr_t) {
    if (key == kEscape) {
        if (mResult) mResult->Found = 0;
        Close();
    }
    return 0;
}

bool PickMapObject(QWidget* form, HOBJ* target, int type) {
    if (form) form->hide();
    setPrompt(promptFor(type));
    TTaskContext* task = CurrentTask;
    bool picked = false;
    // With no action, or one of another class, the wait is skipped and the pick fails.
    if (auto* action = dynamic_cast<TInputAction*>(startPick(kPickObjectIdent))) {
        action->SetTarget(target);
        waitForActionEnd(task);
        // The outcome is read from the target, because the action may no longer exist after the
        // wait.
        picked = target && *target && mapPointCount(*target, 0) > type;
    }
    setPrompt(" ");
    if (form) form->show();
    return picked;
}

void PickCityCentre(QWidget* form, TCityCentre* result) {
    // Zeroed before the pick, so Found stays 0 if the action never starts or ends without a
    // choice.
    if (result) std::memset(result, 0, sizeof *result);
    if (form) form->hide();
    setPrompt("Укажите на карте центр населенного пункта для ввода координат");
    TTaskContext* task = CurrentTask;
    if (auto* action = dynamic_cast<TCityAction*>(startPick(kPickCityIdent))) {
        action->SetResult(result);
        waitForActionEnd(task);
    }
    setPrompt(" ");
    if (form) form->show();
}
