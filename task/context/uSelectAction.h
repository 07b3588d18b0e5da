#pragma once
// The two picking actions that forms start through the map window, and the picking functions that
// wait for them: an object whose metric a form takes over, and the centre of a settlement.

#include "gevcore.h"
#include "uGevAction.h"

#include <cstdint>

class QWidget;

inline constexpr int kPickObjectIdent = 0x6A04;   // WM_COMMAND 27140 to the map window
inline constexpr int kPickCityIdent = 0x6A05;     // WM_COMMAND 27141

class TInputAction : public TGevAction {
public:
    TInputAction(TGevTask* task, int ident);

    // The form's object that the picked object is copied into; its local is the one wanted.
    void SetTarget(HOBJ* target);
    HOBJ Target() const { return mTarget ? *mTarget : nullptr; }
    std::int32_t WantedLocal() const { return mWantedLocal; }

    int CanClose() override;
    int CanSelectThisObject(void* object) override;
    int SelectObject(void* object) override;
    int KeyDown(int key, std::intptr_t a, std::intptr_t b) override;

private:
    HOBJ* mTarget = nullptr;
    std::int32_t mWantedLocal = -1;
};

// The caller's result of a settlement pick, 32 bytes: found flag, WGS 84 latitude and longitude in radians.
struct TCityCentre {
    std::int32_t Found;
    std::int32_t Reserved;
    double Latitude;
    double Longitude;
    double Reserved2;
};
static_assert(sizeof(TCityCentre) == 32);

class TCityAction : public TGevAction {
public:
    TCityAction(TGevTask* task, int ident);

    void SetResult(TCityCentre* result) { mResult = result; }

    int CanSelectThisObject(void* object) override;
    int SelectObject(void* object) override;
    int KeyDown(int key, std::intptr_t a, std::intptr_t b) override;

private:
    TCityCentre* mResult = nullptr;
};

// Metric types of PickMapObject: 1 point, 2 line, 3 closed, 4 area.
bool PickMapObject(QWidget* form, HOBJ* target, int type);
void PickCityCentre(QWidget* form, TCityCentre* result);
