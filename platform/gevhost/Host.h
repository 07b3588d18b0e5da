#pragma once
// What the task library's functions work on: the host program registers one Host, and each function
// finds the task, action or document window that its handle names through it. UTF-8 throughout; the
// library converts to code page 1251 at its edge.

#include "gevhost.h"

#include <optional>
#include <string>

namespace gevhost {

// A document window of the host: the map view and what the task may ask of it.
class Document {
public:
    virtual ~Document();

    virtual HWND mapWindow() const = 0;
    // The map access library's document; null while no map is open.
    virtual GevMapHandle mapHandle() const = 0;
    // The open map's file; "" while none is open.
    virtual std::string path() const = 0;
    // The settings file beside the open map; nothing while none is open.
    virtual std::optional<std::string> mapIniName() const = 0;

    virtual GevRect clientRect() const = 0;
    virtual GevRect mainClientRect() const = 0;
    // The picture point shown at the map view's top-left corner.
    virtual GevPoint pictureOrigin() const = 0;
    virtual void setPictureOrigin(GevPoint origin) = 0;
    // The operator's pointer in client coordinates.
    virtual GevPoint pointer() const = 0;
    virtual void setPointer(GevPoint point) = 0;

    // The prompt of the status line.
    virtual void setMessage(const std::string& text) = 0;
    virtual void redraw() = 0;
    virtual void clearSelect() = 0;
    virtual void setViewSelect(bool shown) = 0;
    // Objects of the open map given as object handles of the map access library: false for a
    // handle that names no object of the map. A document that draws no map selects nothing.
    virtual bool selectObject(void* object);
    virtual bool isObjectSelected(void* object) const;
    // The one marker of the view, at a plane point in metres; a document that draws no map shows none.
    virtual void setMarker(double x, double y);
    virtual void clearMarker();
};

class Host {
public:
    virtual ~Host();

    // Registers a task object the plug-in created on a document; answers the host task handle.
    virtual GevHostTask createTask(GevHostValue document, void* task, void* data) = 0;
    // Ends the task once the plug-in call in progress has returned, never during it.
    virtual void quit(GevHostTask task) = 0;
    // Takes over an action the task started; null when refused.
    virtual GevHostAction createAction(GevHostTask task, void* action, int ident) = 0;
    // End or restart the task's running action of that identifier; false when none runs.
    virtual bool closeAction(GevHostTask task, int ident) = 0;
    virtual bool destroyAction(GevHostTask task, int ident) = 0;
    virtual bool restartAction(GevHostTask task, int ident) = 0;

    // The document window a host value names; null for a value that names none.
    virtual Document* document(GevHostValue value) = 0;
    virtual std::string userName() const = 0;
};

// The host the library's functions answer to; without one every function answers its failure value.
void setHost(Host* host);
Host* host();

} // namespace gevhost
