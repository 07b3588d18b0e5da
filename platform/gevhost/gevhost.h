#pragma once
// The host's task library, libgevhost.so ("gevhost.dll" by name): the functions a task resolves by
// name and calls with the host value it was created with. Texts are zero-terminated code page 1251.

#include "Windows.h"

#include <cstdint>

extern "C" {

// Host value: names the host document window a task works on (first argument of CreateGevTask).
using GevHostValue = void*;
// Host task and host action handles, returned by the host.
using GevHostTask = void*;
using GevHostAction = void*;
// The map access library's document handle.
using GevMapHandle = void*;

struct GevPoint {
    std::int32_t x, y;
};
struct GevRect {
    std::int32_t left, top, right, bottom;
};

// The 40 functions in the order of the task's function table. Map and plane points are metres of the
// open map's plane (x north, y east), geodetic points WGS 84 radians, picture points those of the map
// access library at its show scale, client points those of the map window; a function that needs an
// open map answers 0 without one.
GevHostTask gevCreateTask(GevHostValue host, void* task, void* data);
void gevQuit(GevHostTask task);
int gevCloseAction(GevHostTask task, int ident);
int gevDestroyAction(GevHostTask task, int ident);
int gevRestartAction(GevHostTask task, int ident);
int gevGetMapPoint(GevHostValue host, double* x, double* y);
int gevGetPlanePoint(GevHostValue host, double* x, double* y);
int gevIsGeoSupported(GevHostValue host);
HWND gevGetMapWindowHandle(GevHostValue host);
GevMapHandle gevGetMapHandle(GevHostValue host);
const char* gevGetUserName(GevHostValue host);
const char* gevGetDocPath(GevHostValue host);
int gevClient2Picture(GevHostValue host, GevPoint* point);
int gevClient2PictureRect(GevHostValue host, GevRect* rect);
int gevGetGeoPoint(GevHostValue host, double* lat, double* lon);
int gevGetGeoWGS84Point(GevHostValue host, double* lat, double* lon);
int gevGetMapGeoPoint(GevHostValue host, double* lat, double* lon);
int gevGetPicturePoint(GevHostValue host, GevPoint* point);
// Scrolls the map window so that this picture point is its top-left corner.
int gevSetPicturePoint(GevHostValue host, const GevPoint* point);
int gevGetMapWindowPoint(GevHostValue host, GevPoint* point);
int gevSetMapWindowPoint(GevHostValue host, const GevPoint* point);
int gevPicture2Client(GevHostValue host, GevPoint* point);
int gevPlaneToClient(GevHostValue host, double x, double y, GevPoint* point);
int gevMapToClient(GevHostValue host, double x, double y, GevPoint* point);
int gevSetSelectObject(GevHostValue host, void* object);
int gevViewMapPoint(GevHostValue host, double x, double y);
int gevViewPlanePoint(GevHostValue host, double x, double y);
int gevViewMapPointInRect(GevHostValue host, double x, double y, const GevRect* rect);
int gevViewObject(GevHostValue host, void* object);
// The prompt in the host's status line.
void gevSetMessage(GevHostValue host, const char* text);
void gevGetClientRect(GevRect* rect, GevHostValue host);
void gevGetMainClientRect(GevRect* rect, GevHostValue host);
void gevUpdateWindow(GevHostValue host);
const char* gevLoadString(GevHostValue host, int ident);
void gevClearSelect(GevHostValue host);
int gevIsObjectSelected(GevHostValue host, void* object);
int gevSetViewSelect(GevHostValue host, int flag);
int gevChangeScale(GevHostValue host, double scale);
void gevClearMarker(GevHostValue host);
int gevSetMarker(GevHostValue host, double x, double y);

// Resolved apart from the table: starts an action of the task (0 when refused), and the name of the
// map's settings file.
GevHostAction gevCreateAction(GevHostTask task, void* action, int ident);
const char* gevGetMapIniName(GevHostValue host);

} // extern "C"
