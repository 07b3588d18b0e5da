// The task library's functions over the registered host. Each checks its handles and pointers,
// never lets an exception out, and keeps the texts it answers until its next call.

#include "gevhost.h"

#include "CBoundary.h"
#include "Codec.h"
#include "Host.h"
#include "MapCoordinates.h"
#include "gevcore.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

using gevhost::ClientXY;
using gevhost::Document;
using gevhost::PlaneXY;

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

// The plane point under the operator's pointer; nothing without an open map.
std::optional<PlaneXY> pointerPlane(const Document& d) {
    const GevPoint at = d.pointer();
    return gevhost::clientToPlane(d.mapHandle(), d.pictureOrigin(), ClientXY{double(at.x), double(at.y)});
}

// Stores a pair of coordinates through the caller's pointers: 1 when there was a pair to store.
int storePair(const std::optional<PlaneXY>& value, double* first, double* second) {
    if (!value || !first || !second) return 0;
    *first = value->x;
    *second = value->y;
    return 1;
}

ClientXY middleOf(const GevRect& r) { return ClientXY{(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0}; }

bool contains(const GevRect& r, const ClientXY& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Scrolls so that the plane point lies at the client point; false when it cannot be shown.
bool scrollTo(Document& d, PlaneXY plane, ClientXY at) {
    const auto origin = gevhost::originShowing(d.mapHandle(), plane, at);
    if (!origin) return false;
    d.setPictureOrigin(*origin);
    return true;
}

// Runs `work` on the document a host value names while it has a map open: its answer, else 0.
template <typename Work>
int onMap(GevHostValue host, Work&& work) {
    return guarded(0, [&] {
        Document* d = documentOf(host);
        return d && d->mapHandle() ? work(*d) : 0;
    });
}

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

// Map coordinates of this host are the plane metres of the map's projection.
int gevGetMapPoint(GevHostValue host, double* x, double* y) { return gevGetPlanePoint(host, x, y); }

int gevGetPlanePoint(GevHostValue host, double* x, double* y) {
    return onMap(host, [&](Document& d) { return storePair(pointerPlane(d), x, y); });
}

// Every map of the map access library lies on WGS 84, so each open map gives geodetic points.
int gevIsGeoSupported(GevHostValue host) {
    return onMap(host, [](Document&) { return 1; });
}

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

// The map's geodetic datum is WGS 84: the three geodetic readings of the pointer are the same.
int gevGetGeoPoint(GevHostValue host, double* lat, double* lon) { return gevGetGeoWGS84Point(host, lat, lon); }

int gevGetGeoWGS84Point(GevHostValue host, double* lat, double* lon) {
    return onMap(host, [&](Document& d) {
        const auto plane = pointerPlane(d);
        return storePair(plane ? gevhost::planeToGeo(d.mapHandle(), *plane) : std::nullopt, lat, lon);
    });
}

int gevGetMapGeoPoint(GevHostValue host, double* lat, double* lon) { return gevGetGeoWGS84Point(host, lat, lon); }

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

int gevPlaneToClient(GevHostValue host, double x, double y, GevPoint* point) {
    return onMap(host, [&](Document& d) {
        const auto client = gevhost::planeToClient(d.mapHandle(), d.pictureOrigin(), PlaneXY{x, y});
        const auto rounded = client ? gevhost::roundedPoint(*client) : std::nullopt;
        if (!rounded || !point) return 0;
        *point = *rounded;
        return 1;
    });
}

int gevMapToClient(GevHostValue host, double x, double y, GevPoint* point) { return gevPlaneToClient(host, x, y, point); }

int gevSetSelectObject(GevHostValue host, void* object) {
    return onMap(host, [&](Document& d) { return d.selectObject(object) ? 1 : 0; });
}

int gevViewMapPoint(GevHostValue host, double x, double y) { return gevViewPlanePoint(host, x, y); }

int gevViewPlanePoint(GevHostValue host, double x, double y) {
    return onMap(host, [&](Document& d) { return scrollTo(d, PlaneXY{x, y}, middleOf(d.clientRect())) ? 1 : 0; });
}

// Scrolls only when the point lies outside the rectangle (client coordinates), then to its middle.
int gevViewMapPointInRect(GevHostValue host, double x, double y, const GevRect* rect) {
    return onMap(host, [&](Document& d) {
        if (!rect) return 0;
        const auto client = gevhost::planeToClient(d.mapHandle(), d.pictureOrigin(), PlaneXY{x, y});
        if (!client) return 0;
        if (contains(*rect, *client)) return 1;
        return scrollTo(d, PlaneXY{x, y}, middleOf(*rect)) ? 1 : 0;
    });
}

int gevViewObject(GevHostValue host, void* object) {
    return onMap(host, [&](Document& d) {
        const auto middle = gevhost::frameMiddle(object);
        return middle && scrollTo(d, *middle, middleOf(d.clientRect())) ? 1 : 0;
    });
}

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

int gevIsObjectSelected(GevHostValue host, void* object) {
    return onMap(host, [&](Document& d) { return d.isObjectSelected(object) ? 1 : 0; });
}

int gevSetViewSelect(GevHostValue host, int flag) {
    return onDocument(host, &flag, [&](Document& d) { d.setViewSelect(flag != 0); });
}

// The show scale's denominator; the middle of the window keeps showing the same plane point.
int gevChangeScale(GevHostValue host, double scale) {
    return onMap(host, [&](Document& d) {
        const ClientXY middle = middleOf(d.clientRect());
        const auto centre = gevhost::clientToPlane(d.mapHandle(), d.pictureOrigin(), middle);
        if (!centre || !mapSetShowScale(d.mapHandle(), scale)) return 0;
        if (!scrollTo(d, *centre, middle)) d.redraw();
        return 1;
    });
}

void gevClearMarker(GevHostValue host) {
    guardedVoid([&] {
        if (Document* d = documentOf(host)) d->clearMarker();
    });
}

int gevSetMarker(GevHostValue host, double x, double y) {
    return onMap(host, [&](Document& d) {
        if (!std::isfinite(x) || !std::isfinite(y)) return 0;
        d.setMarker(x, y);
        return 1;
    });
}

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
