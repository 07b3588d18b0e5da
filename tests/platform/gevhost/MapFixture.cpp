/*
 * Writes small site files through the map access library: a site is created on a classifier file,
 * objects are committed to it one by one, then it is saved and closed. Both writers go through the
 * same helpers, and a checked step that gives 0 throws std::runtime_error with the library's last
 * error text. The keys in the header follow the order of the commits, so reordering them breaks
 * the tests that look objects up by key.
 */
#include "MapFixture.h"

#include "Codec.h"
#include "gevcore.h"

#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace maptest {

namespace {

std::string reason() {
    char text[512] = {};
    mapLastErrorText(text, sizeof text);
    return text;
}

// Takes 0 as failure, so a pointer has to be passed as a comparison with nullptr.
void check(long result, const char* what) {
    if (result == 0) throw std::runtime_error(std::string(what) + ": " + reason());
}

HMAP createSite(const std::string& file, const std::string& rscFile) {
    MAPREGISTEREX reg{};
    check(mapRegisterFromMapType(kMapTypeTransverseMercator, &reg), "register record");
    const std::u16string name = win::utf8ToUtf16(file), rsc = win::utf8ToUtf16(rscFile);
    HMAP map = mapCreateMapPro(name.c_str(), rsc.c_str(), &reg, nullptr, nullptr, u"Test map", 0, 0);
    if (!map) throw std::runtime_error("site " + file + ": " + reason());
    return map;
}

using Points = std::initializer_list<std::pair<double, double>>;

// Points are pairs of north and east, in that order. The last argument of mapCreateSiteObject is 1
// for a text object only.
void commit(HMAP map, long excode, long local, Points points, const char* text = nullptr) {
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, local == kLocalText ? 1 : 0);
    check(obj != nullptr, "object");
    check(mapRegisterObject(obj, excode, local), "register object");
    for (const auto& [north, east] : points) check(mapAppendPointPlane(obj, north, east, 0), "point");
    if (text) check(mapPutText(obj, win::utf8ToCp1251(text).c_str(), 0), "text");
    check(mapCommitObject(obj), "commit");
    mapFreeObject(obj);
}

void saveAndClose(HMAP map) {
    check(mapSaveSite(map, map, 0), "save");
    mapCloseMap(map);
}

} // namespace

void writeDemoSite(const std::string& file, const std::string& rscFile) {
    HMAP map = createSite(file, rscFile);
    // The first corner is given again as the fifth point, which closes the outline.
    commit(map, 4000100, kLocalArea,
           {{kNorth, kEast}, {kNorth + 1000, kEast}, {kNorth + 1000, kEast + 1000}, {kNorth, kEast + 1000}, {kNorth, kEast}});
    commit(map, 3000200, kLocalLine, {{kNorth + 1500, kEast}, {kNorth + 1500, kEast + 1000}});
    commit(map, 2000100, kLocalPoint, {{kPointNorth, kPointEast}});
    commit(map, 5100140, kLocalText, {{kTextNorth, kTextEast}, {kTextNorth, kTextEast + 100}}, "Ручей");
    commit(map, 2000200, kLocalVector, {{kVectorNorth, kVectorEast}, {kVectorNorth + 200, kVectorEast}});
    saveAndClose(map);
}

void writePointSite(const std::string& file, const std::string& rscFile, double north, double east) {
    HMAP map = createSite(file, rscFile);
    commit(map, 2000100, kLocalPoint, {{north, east}});
    saveAndClose(map);
}

} // namespace maptest
