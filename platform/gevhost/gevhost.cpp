// The task library's functions over the registered host. Each checks its handles and pointers,
// never lets an exception out, and keeps the texts it answers until its next call.

#include "gevhost.h"

#include "CBoundary.h"
#include "Codec.h"
#include "Host.h"

#include <string>

namespace {

using gevhost::Document;

using win::guarded;
using win::guardedVoid;

Document* documentOf(GevHostValue value) {
    gevhost::Host* h = gevhost::host();
    return h ? h->document(value) : nullptr;
}

// A code page 1251 copy that stays valid until the same function answers again.
const char* keptText(std::string& buffer, const std::string& utf8) {
    buffer = win::utf8ToCp1251(utf8);
    return buffer.c_str();
}

// Runs `work` on the document a host value names when the caller's pointer is given: 1 then, else 0.
template <typename Work>
int onDocument(GevHostValue host, const void* given, Work&& work) {
    return guarded(0, [&] {
        Document* d = documentOf(host);
        if (!d || !given) return 0;
        work(*d);
        return 1;
    });
}

void shift(GevPoint& point, GevPoint by, int sign) {
    point.x += sign * by.x;
    point.y += sign * by.y;
}

// Map, plane and geodetic coordinates, objects, markers and scales need an open map; no document
// can hold one until the map access library is there, so these answer failure.
int needsMap() { return 0; }

void clearRect(GevRect* rect) {
    if (rect) *rect = GevRect{0, 0, 0, 0};
}

} // namespace

extern "C" {

GevHostTask gevCreateTask(GevHostValue host, void* task, void* data) {
    return guarded<GevHostTask>(nullptr, [&]() -> GevHostTask {
        gevhost::Host* h = gevhost::host();
        return h && task ? h->createTask(host, task, data) : nullptr;
    });
}

void gevQuit(GevHostTask task) {
    guardedVoid([&] {
        if (gevhost::Host* h = gevhost::host()) h->quit(task);
    });
}

int gevCloseAction(GevHostTask task, int ident) {
    return guarded(0, [&] {
        gevhost::Host* h = gevhost::host();
        return h && h->closeAction(task, ident) ? 1 : 0;
    });
}

int gevDestroyAction(GevHostTask task, int ident) {
    return guarded(0, [&] {
        gevhost::Host* h = gevhost::host();
        return h && h->destroyAction(task, ident) ? 1 : 0;
    });
}

int gevRestartAction(GevHostTask task, int ident) {
    return guarded(0, [&] {
        gevhost::Host* h = gevhost::host();
        return h && h->restartAction(task, ident) ? 1 : 0;
    });
}

int gevGetMapPoint(GevHostValue, double*, double*) { return needsMap(); }
int gevGetPlanePoint(GevHostValue, double*, double*) { return needsMap(); }
int gevIsGeoSupported(GevHostValue) { return needsMap(); }

HWND gevGetMapWindowHandle(GevHostValue host) {
    return guarded<HWND>(nullptr, [&]() -> HWND {
        Document* d = documentOf(host);
        return d ? d->mapWindow() : nullptr;
    });
}

GevMapHandle gevGetMapHandle(GevHostValue host) {
    return guarded<GevMapHandle>(nullptr, [&]() -> GevMapHandle {
        Document* d = documentOf(host);
        return d ? d->mapHandle() : nullptr;
    });
}

const char* gevGetUserName(GevHostValue) {
    static std::string buffer;
    return guarded<const char*>("", [&] {
        gevhost::Host* h = gevhost::host();
        return keptText(buffer, h ? h->userName() : std::string());
    });
}

const char* gevGetDocPath(GevHostValue host) {
    static std::string buffer;
    return guarded<const char*>("", [&] {
        Document* d = documentOf(host);
        return keptText(buffer, d ? d->path() : std::string());
    });
}

int gevClient2Picture(GevHostValue host, GevPoint* point) {
    return onDocument(host, point, [&](Document& d) { shift(*point, d.pictureOrigin(), 1); });
}

int gevClient2PictureRect(GevHostValue host, GevRect* rect) {
    return onDocument(host, rect, [&](Document& d) {
        const GevPoint origin = d.pictureOrigin();
        rect->left += origin.x;
        rect->right += origin.x;
        rect->top += origin.y;
        rect->bottom += origin.y;
    });
}

int gevGetGeoPoint(GevHostValue, double*, double*) { return needsMap(); }
int gevGetGeoWGS84Point(GevHostValue, double*, double*) { return needsMap(); }
int gevGetMapGeoPoint(GevHostValue, double*, double*) { return needsMap(); }

int gevGetPicturePoint(GevHostValue host, GevPoint* point) {
    return onDocument(host, point, [&](Document& d) { *point = d.pictureOrigin(); });
}

int gevSetPicturePoint(GevHostValue host, const GevPoint* point) {
    return onDocument(host, point, [&](Document& d) { d.setPictureOrigin(*point); });
}

int gevGetMapWindowPoint(GevHostValue host, GevPoint* point) {
    return onDocument(host, point, [&](Document& d) { *point = d.pointer(); });
}

int gevSetMapWindowPoint(GevHostValue host, const GevPoint* point) {
    return onDocument(host, point, [&](Document& d) { d.setPointer(*point); });
}

int gevPicture2Client(GevHostValue host, GevPoint* point) {
    return onDocument(host, point, [&](Document& d) { shift(*point, d.pictureOrigin(), -1); });
}

int gevPlaneToClient(GevHostValue, double, double, GevPoint*) { return needsMap(); }
int gevMapToClient(GevHostValue, double, double, GevPoint*) { return needsMap(); }
int gevSetSelectObject(GevHostValue, void*) { return needsMap(); }
int gevViewMapPoint(GevHostValue, double, double) { return needsMap(); }
int gevViewPlanePoint(GevHostValue, double, double) { return needsMap(); }
int gevViewMapPointInRect(GevHostValue, double, double, const GevRect*) { return needsMap(); }
int gevViewObject(GevHostValue, void*) { return needsMap(); }

void gevSetMessage(GevHostValue host, const char* text) {
    guardedVoid([&] {
        if (Document* d = documentOf(host)) d->setMessage(win::fromCp1251(text));
    });
}

void gevGetClientRect(GevRect* rect, GevHostValue host) {
    clearRect(rect);
    onDocument(host, rect, [&](Document& d) { *rect = d.clientRect(); });
}

void gevGetMainClientRect(GevRect* rect, GevHostValue host) {
    clearRect(rect);
    onDocument(host, rect, [&](Document& d) { *rect = d.mainClientRect(); });
}

void gevUpdateWindow(GevHostValue host) {
    guardedVoid([&] {
        if (Document* d = documentOf(host)) d->redraw();
    });
}

// The host keeps no string table of its own: every identifier answers an empty text.
const char* gevLoadString(GevHostValue, int) { return ""; }

void gevClearSelect(GevHostValue host) {
    guardedVoid([&] {
        if (Document* d = documentOf(host)) d->clearSelect();
    });
}

int gevIsObjectSelected(GevHostValue, void*) { return needsMap(); }

int gevSetViewSelect(GevHostValue host, int flag) {
    return onDocument(host, &flag, [&](Document& d) { d.setViewSelect(flag != 0); });
}

int gevChangeScale(GevHostValue, double) { return needsMap(); }

// No marker can be set without a map, so there is none to clear.
void gevClearMarker(GevHostValue) {}

int gevSetMarker(GevHostValue, double, double) { return needsMap(); }

GevHostAction gevCreateAction(GevHostTask task, void* action, int ident) {
    return guarded<GevHostAction>(nullptr, [&]() -> GevHostAction {
        gevhost::Host* h = gevhost::host();
        return h && action ? h->createAction(task, action, ident) : nullptr;
    });
}

const char* gevGetMapIniName(GevHostValue host) {
    static std::string buffer;
    return guarded<const char*>(nullptr, [&]() -> const char* {
        Document* d = documentOf(host);
        const auto name = d ? d->mapIniName() : std::nullopt;
        return name ? keptText(buffer, *name) : nullptr;
    });
}

} // extern "C"
