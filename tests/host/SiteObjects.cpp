// Prints what a site file holds, for the transcripts that read back what a run drew:
// host_site_objects FILE prints "code <object code> <count>" per code in code order, then
// "leg <database id> <count>" for the procedure leg lines (3001000) by their semantic 32900.
#include "gevcore.h"

#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr long kLegPath = 3001000;
constexpr long kDbId = 32900;

struct ObjectFree {
    void operator()(void* object) const noexcept { mapFreeObject(object); }
};

}   // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: host_site_objects FILE" << std::endl;
        return 2;
    }
    HMAP map = mapOpenMap(argv[1], long(kOpenReadOnly));
    if (!map) {
        std::cerr << "host_site_objects: " << argv[1] << " cannot be opened" << std::endl;
        return 1;
    }
    std::map<long, int> codes;
    std::map<long, int> legs;
    HSELECT select = mapCreateSiteSelectContext(map, map);
    const std::unique_ptr<void, ObjectFree> cursor(mapCreateSiteObject(map, map, kMetricDouble2D, 0));
    for (long found = mapSeekSiteSelectObject(map, map, cursor.get(), select, kSeekFirst); found > 0;
         found = mapSeekSiteSelectObject(map, map, cursor.get(), select, kSeekNext)) {
        const long code = mapObjectExcode(cursor.get());
        ++codes[code];
        if (code == kLegPath && mapSemanticNumber(cursor.get(), kDbId) > 0)
            ++legs[long(mapSemanticCodeDoubleValue(cursor.get(), kDbId, 1))];
    }
    mapDeleteSelectContext(select);
    mapCloseMap(map);
    for (const auto& [code, count] : codes) std::cout << "code " << code << ' ' << count << '\n';
    for (const auto& [id, count] : legs) std::cout << "leg " << id << ' ' << count << '\n';
    return 0;
}
