#include "gevxchg.h"

#include "AixmFeatures.h"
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

long siteObjectCount(HMAP map, HSITE site) {
    HSELECT everything = mapCreateSiteSelectContext(map, site);
    if (!everything) return 0;
    const long count = mapSeekSiteSelectCount(map, site, everything);
    mapDeleteSelectContext(everything);
    return count > 0 ? count : 0;
}

} // namespace

extern "C" AixmHandle aixmConnectAIXM(const char* host, const char* database, int port, const char* user,
                                      const char* password) {
    try {
        auto source = std::make_unique<aixm::AixmSource>(aixm::AixmLogin{text(host), text(database), text(user), text(password), port});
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
    aixm::AixmCounts counts;
    int written = 0;
    try {
        const aixm::AixmSource* source = sourceOf(handle);
        const std::u16string name = fileNameOf(fileName);
        if (!source || name.empty() || !params) throw aixm::AixmError("Нет соединения, файла или параметров экспорта");
        aixm::RunExport(*source, text(params), win::utf16ToUtf8(name), counts, [window](int percent) {
            return !window || win::SendMessage(window, WM_AIXMPROGRESS, WPARAM(percent), 0) != 0;
        });
        written = 1;
    } catch (...) {
        ++counts.errors;
    }
    if (counters) *counters = {counts.total, counts.exported, counts.errors, counts.percent};
    return written;
}

extern "C" int SaveToAIXM(HMAP map, const TTaskParams* params) {
    try {
        if (!params || !isDocument(map)) return 0;
        long objects = 0;
        const long sites = mapGetSiteCount(map);
        for (long number = 0; number <= sites; ++number) objects += siteObjectCount(map, mapGetSiteIdent(map, number));
        return static_cast<int>(objects);
    } catch (...) {
        return 0;
    }
}

extern "C" int CallMapFunctionEx(HMAP map, const TTaskParams* params) {
    try {
        return params && isDocument(map) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
