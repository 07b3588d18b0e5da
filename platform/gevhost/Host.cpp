/*
 * Keeps the one registered host pointer, which it does not own, and the do-nothing defaults
 * inherited by a document that draws no map.
 */
#include "Host.h"

namespace gevhost {

namespace {
Host*& registered() {
    static Host* current = nullptr;
    return current;
}
} // namespace

Document::~Document() = default;
bool Document::selectObject(void*) { return false; }
bool Document::isObjectSelected(void*) const { return false; }
void Document::setMarker(double, double) {}
void Document::clearMarker() {}
Host::~Host() = default;

void setHost(Host* host) { registered() = host; }

Host* host() { return registered(); }

} // namespace gevhost
