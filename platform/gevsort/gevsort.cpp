/*
 * Collects a site's objects with their sort values, sorts them in memory and hands the resulting
 * list of keys to the map library as the site's drawing order. MapSortProcess walks the sites and
 * sortSite does the work for one.
 */
#include "gevsort.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <vector>

namespace {

struct Placed {
    int rank;
    long incode;
    long key;
    friend bool operator<(const Placed& a, const Placed& b) {
        return std::tie(a.rank, a.incode, a.key) < std::tie(b.rank, b.incode, b.key);
    }
};

std::vector<Placed> objectsOf(HMAP map, HSITE site) {
    std::vector<Placed> placed;
    HRSC rsc = mapGetRscIdent(map, site);
    HSELECT all = mapCreateSiteSelectContext(map, site);
    HOBJ cursor = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    if (all && cursor)
        for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, site, cursor, all, flag) > 0; flag = kSeekNext) {
            const long local = mapObjectLocal(cursor);
            const long incode = mapGetRscObjectCodeByNumber(rsc, mapObjectExcode(cursor), local, 1);
            // A code of 0 or less becomes LONG_MAX and so sorts last within its rank: codes 5, 0
            // and 3 come out as 3, 5, 0.
            placed.push_back({localDrawingRank(local), incode > 0 ? incode : LONG_MAX, mapObjectKey(cursor)});
        }
    if (cursor) mapFreeObject(cursor);
    if (all) mapDeleteSelectContext(all);
    return placed;
}

bool sortSite(HMAP map, HSITE site) {
    std::vector<Placed> placed = objectsOf(map, site);
    std::sort(placed.begin(), placed.end());
    std::vector<long> keys;
    keys.reserve(placed.size());
    for (const Placed& p : placed) keys.push_back(p.key);
    return mapSetSiteDrawOrder(map, site, keys.data(), long(keys.size())) != 0;
}

} // namespace

extern "C" long MapSortProcess(HMAP map, long, long allSites) {
    const long further = mapGetSiteCount(map);
    if (further < 0) return 0;
    bool sorted = true;
    // Number 0 is the main site and the count covers those beyond it, so a count of 2 gives 0, 1
    // and 2. sortSite stands before the &&, so a failed site does not keep later ones from being
    // sorted.
    for (long number = 0; number <= (allSites == 1 ? further : 0); ++number)
        sorted = sortSite(map, mapGetSiteIdent(map, number)) && sorted;
    return sorted ? 1 : 0;
}
