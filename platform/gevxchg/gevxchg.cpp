#include "gevxchg.h"

namespace {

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
