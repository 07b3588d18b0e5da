// What every export shares.
#include "Exports.h"

#include "Codec.h"
#include "gevcore.h"

#include <cstring>

namespace gev {
namespace {

// Each thread keeps its own text, so a failure in one thread does not replace the reason another
// is about to read.
std::string& lastError() {
    thread_local std::string text;
    return text;
}

} // namespace

void setLastError(const std::string& text) { lastError() = text; }

// A plain function taking a C string, because the guards pass its address on as their error
// handler.
void setLastErrorText(const char* text) { lastError() = text; }

std::string textIn(const char* cp1251, long size) {
    // Null gives an empty text. A size of 0 or less means the text is zero-terminated.
    if (!cp1251) return {};
    if (size > 0) return win::fromCp1251(cp1251, std::size_t(size));
    return win::fromCp1251(cp1251);
}

long textOut(const std::string& utf8, char* buffer, long size) {
    if (!buffer || size <= 0) throw MapError("no buffer for the text");
    win::copyToCp1251(buffer, std::size_t(size), utf8);
    // Measured after the conversion and the cut, so it counts code page 1251 bytes, not the UTF-8
    // ones.
    return long(std::strlen(buffer));
}

// A map handle is registered as an owning pointer, a site handle as a SiteRef whose references
// must be locked first. A site handle that outlives its document therefore ends in the error
// below.
std::shared_ptr<Document> documentOfAny(void* mapOrSite) {
    if (auto* doc = Registry::instance().find<std::shared_ptr<Document>>(mapOrSite)) return *doc;
    if (auto* ref = Registry::instance().find<SiteRef>(mapOrSite))
        if (auto doc = ref->doc.lock()) return doc;
    throw MapError("not a map handle");
}

std::shared_ptr<Site> siteOfAny(void* mapOrSite, std::shared_ptr<Document>* docOut) {
    if (auto* doc = Registry::instance().find<std::shared_ptr<Document>>(mapOrSite)) {
        if (docOut) *docOut = *doc;
        // The first site is the main one.
        return (*doc)->sites.front();
    }
    if (auto* ref = Registry::instance().find<SiteRef>(mapOrSite)) {
        auto doc = ref->doc.lock();
        auto site = ref->site.lock();
        if (doc && site) {
            if (docOut) *docOut = doc;
            return site;
        }
    }
    throw MapError("not a site handle");
}

} // namespace gev

extern "C" long mapLastErrorText(char* text, long size) {
    // Reading does not clear the text. A call without a buffer fails like any other export and
    // leaves its own reason instead.
    return gev::guarded(0L, [&] { return gev::textOut(gev::lastError(), text, size); });
}
