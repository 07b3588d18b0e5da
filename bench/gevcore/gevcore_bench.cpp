// The map access library's hot paths: a seek by database id (semantic 32900) must not grow with
// the site (1,000 against 100,000 objects, at most 1.5 times); committing point objects and
// saving and reloading a site grow linearly with the number of objects.
#include "Codec.h"
#include "gevcore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <numbers>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr double kRad = std::numbers::pi / 180;

fs::path scratchFolder() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("gevcore-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

HMAP newMap(const std::string& name) {
    MAPREGISTEREX reg{};
    mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
    reg.AxisMeridian = 37 * kRad;
    const std::u16string file = win::utf8ToUtf16((scratchFolder() / name).string());
    const std::u16string rsc = win::utf8ToUtf16(std::string(QORVELL_HOST_DIR) + "qor.rsc");
    return mapCreateMapPro(file.c_str(), rsc.c_str(), &reg, nullptr, nullptr, u"Bench", 0, 0);
}

// A point object as the point output writes it: position, status, name and database id.
void commitPoint(HMAP map, HOBJ obj, long id) {
    mapClearObject(obj, 1, kMetricDouble2D);
    mapRegisterObject(obj, 2000100, kLocalPoint);
    mapAppendPointGeoWGS84(obj, (50 + (id % 1000) * 0.01) * kRad, (30 + (id / 1000) * 0.01) * kRad, 0);
    mapAppendSemanticLong(obj, 99, 2);
    mapAppendSemantic(obj, 9, "POINT", 0);
    mapAppendSemanticDouble(obj, 32900, double(id));
    mapCommitObject(obj);
    (void)map;
}

HMAP filledMap(long count) {
    static std::map<long, HMAP> maps;
    auto& map = maps[count];
    if (!map) {
        map = newMap("seek-" + std::to_string(count) + ".sit");
        HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
        for (long id = 1; id <= count; ++id) commitPoint(map, obj, id);
        mapFreeObject(obj);
    }
    return map;
}

// Ids at random (the worst case for the caches) or in the order the objects were written (as an
// output run over rows sorted by id meets them).
void seekByDbId(benchmark::State& state, bool inOrder) {
    const long count = long(state.range(0));
    HMAP map = filledMap(count);
    HSELECT select = mapCreateSiteSelectContext(map, map);
    HOBJ cursor = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    std::mt19937 random(7);
    std::uniform_int_distribution<long> ids(1, count);
    long found = 0;
    for (auto _ : state) {
        const std::string id = std::to_string(inOrder ? 1 + long(state.iterations()) % count : ids(random));
        mapClearSelectContext(select);
        mapSelectLocal(select, -1, 0);
        mapSelectLocal(select, kLocalPoint, 1);
        mapSelectSemanticAppend(select, kCondEqual, 32900, id.c_str());
        for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, map, cursor, select, flag) > 0; flag = kSeekNext) ++found;
    }
    if (found != long(state.iterations())) state.SkipWithError("a seek did not find exactly one object");
    mapFreeObject(cursor);
    mapDeleteSelectContext(select);
}
void SeekByDbId(benchmark::State& state) { seekByDbId(state, false); }
void SeekByDbIdInOrder(benchmark::State& state) { seekByDbId(state, true); }
BENCHMARK(SeekByDbId)->Arg(1000)->Arg(100000);
BENCHMARK(SeekByDbIdInOrder)->Arg(1000)->Arg(100000);

void CommitPoints(benchmark::State& state) {
    const long count = long(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        HMAP map = newMap("commit.sit");
        HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
        state.ResumeTiming();
        for (long id = 1; id <= count; ++id) commitPoint(map, obj, id);
        state.PauseTiming();
        mapFreeObject(obj);
        HSELECT select = mapCreateSiteSelectContext(map, map);
        if (mapSeekSiteSelectCount(map, map, select) != count) state.SkipWithError("objects missing");
        mapDeleteSelectContext(select);
        mapSaveSite(map, map, 1);   // a closed map writes its changes; untimed
        mapCloseMap(map);
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(CommitPoints)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void SaveAndReload(benchmark::State& state) {
    const long count = long(state.range(0));
    HMAP map = filledMap(count);
    char file[1024];
    mapGetMapPath(map, file, sizeof file);
    for (auto _ : state) {
        if (mapSaveSite(map, map, 1) != 1) state.SkipWithError("not saved");
        HMAP reloaded = mapOpenMap(file, long(kOpenReadOnly));
        if (!reloaded) state.SkipWithError("not reloaded");
        mapCloseMap(reloaded);
    }
    state.SetComplexityN(count);
}
BENCHMARK(SaveAndReload)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
