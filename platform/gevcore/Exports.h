#pragma once
// What every export shares: the guard that turns a refusal into the failure value and keeps its
// reason, and the texts across the C boundary (code page 1251).

#include "CBoundary.h"
#include "Model.h"
#include "Registry.h"

#include <string>
#include <utility>

namespace gev {

void setLastError(const std::string& text);

// Runs `body`; any exception becomes `failure`, its text the last error. Nothing crosses the C
// boundary.
void setLastErrorText(const char* text);
template <class R, class F> R guarded(R failure, F&& body) noexcept {
    return win::guarded(failure, std::forward<F>(body), &setLastErrorText);
}
template <class F> void guardedVoid(F&& body) noexcept { win::guardedVoid(std::forward<F>(body), &setLastErrorText); }

// A code page 1251 text handed in; `size` bytes at most when positive.
std::string textIn(const char* cp1251, long size = 0);
// Writes UTF-8 text out as zero-terminated code page 1251, cut to size - 1 bytes; the length
// written. Throws for a missing buffer.
long textOut(const std::string& utf8, char* buffer, long size);

// The document behind a map or site handle: geodesy accepts either.
std::shared_ptr<Document> documentOfAny(void* mapOrSite);
// The site behind a site handle alone, a map handle naming its main site.
std::shared_ptr<Site> siteOfAny(void* mapOrSite, std::shared_ptr<Document>* doc = nullptr);

template <class T> T& required(T* p, const char* what) {
    if (!p) throw MapError(std::string("no ") + what + " given");
    return *p;
}

} // namespace gev
