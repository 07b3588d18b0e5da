/*
 * C entry points that pass handles and code page 1251 or UTF-16 texts on to the C++ exchange code
 * and answer with plain numbers. A connection is entered in one process-wide set by
 * aixmConnectAIXM and stays there until aixmDisconnectAIXM removes and frees it; an export in
 * between looks its handle up in that set first. The two map calls keep no state here and only
 * test their arguments before handing them on.
 */
#include "gevxchg.h"

#include "AixmFeatures.h"
#include "AixmMapExchange.h"
#include "CBoundary.h"
#include "Codec.h"

#include <memory>
#include <set>
#include <string>

namespace {

constexpr std::size_t kFileNameLimit = 2048;

// The connections handed out and not yet closed: any other handle is refused.
std::set<aixm::AixmSource*>& openSources() {
    static std::set<aixm::AixmSource*> sources;
    return sources;
}

aixm::AixmSource* sourceOf(AixmHandle handle) {
    // The pointer is only compared with the registered ones, not followed, so 0, a closed handle
    // or a random number gives null.
    auto* source = reinterpret_cast<aixm::AixmSource*>(handle);
    return openSources().count(source) ? source : nullptr;
}

std::string text(const char* cp1251) { return cp1251 ? win::cp1251ToUtf8(cp1251) : std::string(); }

std::u16string fileNameOf(const char16_t* name) {
    std::u16string result;
    for (; name && *name && result.size() < kFileNameLimit; ++name) result += *name;
    return result;
}

// A null or stale handle counts no sites at all (-1).
bool isDocument(HMAP map) { return mapGetSiteCount(map) >= 0; }

} // namespace

extern "C" AixmHandle aixmConnectAIXM(const char* host, const char* database, int port, const char* user,
                                      const char* password) {
    try {
        auto source = std::make_unique<aixm::AixmSource>(aixm::AixmLogin{text(host), text(database), text(user), text(password), port});
        // Registered while the unique_ptr still owns the connection: if the insert throws, the
        // connection is freed and the caller gets 0.
        openSources().insert(source.get());
        return reinterpret_cast<AixmHandle>(source.release());
    } catch (...) {
        return 0;
    }
}

extern "C" void aixmDisconnectAIXM(AixmHandle handle) {
    aixm::AixmSource* source = sourceOf(handle);
    if (!source) return;
    openSources().erase(source);
    delete source;
}

extern "C" int aixmExportToAIXM(AixmHandle handle, HWND window, const char16_t* fileName, const char* params,
                                TAixmCounters* counters) {
    // Declared outside the try, so that the counts reached before a failure still get to the
    // caller.
    aixm::AixmCounts counts;
    int written = 0;
    try {
        const aixm::AixmSource* source = sourceOf(handle);
        const std::u16string name = fileNameOf(fileName);
        if (!source || name.empty() || !params) throw aixm::AixmError("Нет соединения, файла или параметров экспорта");
        aixm::RunExport(*source, text(params), win::utf16ToUtf8(name), counts, [window](int percent) {
            // Without a window the answer is always true, so the export is not stopped from here.
            return !window || win::SendMessage(window, WM_AIXMPROGRESS, WPARAM(percent), 0) != 0;
        });
        written = 1;
    } catch (...) {
        // A failed export adds one to the objects already counted: 3 errors become 4.
        ++counts.errors;
    }
    if (counters) *counters = {counts.total, counts.exported, counts.errors, counts.percent};
    return written;
}

extern "C" int SaveToAIXM(HMAP map, const TTaskParams* params) {
    return win::guarded(0, [&] { return params && isDocument(map) ? aixm::SaveMapToAixm(map, *params) : 0; });
}

extern "C" int CallMapFunctionEx(HMAP map, const TTaskParams* params) {
    return win::guarded(0, [&] { return params && isDocument(map) ? aixm::LoadAixmOntoMap(map, *params) : 0; });
}
