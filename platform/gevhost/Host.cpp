#include "Host.h"

namespace gevhost {

namespace {
Host*& registered() {
    static Host* current = nullptr;
    return current;
}
} // namespace

Document::~Document() = default;
Host::~Host() = default;

void setHost(Host* host) { registered() = host; }

Host* host() { return registered(); }

} // namespace gevhost
