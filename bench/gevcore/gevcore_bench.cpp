// The map access library's hot paths: a seek by database id (semantic 32900) must not grow with
// the site (1,000 against 100,000 objects, at most 1.5 times, and at most 1 µs a seek on the
// large one); committing point objects and saving and reloading a site grow linearly with the
// number of objects (per object, at most 1.5 times on 100,000 what it is on 1,000).
#include "Codec.h"
#include "gevcore.h"

#include "RatioBench.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <numbers>
#include <random>
#include <stdexcept>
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

constexpr long kSmallSite = 1000, kLargeSite = 100000, kSeeksPerBatch = 20000;

// Seeks by database id on a site of kCount objects, as the point output asks for each row: ids at
// random (the worst case for the caches) or in the order the objects were written (as an output
// run over rows sorted by id meets them). The walk keeps its own place across batches. The count
// is a template argument so that a profiler tells the two sites' batches apart:
//   valgrind --tool=callgrind --cache-sim=yes build/bench/gevcore_bench --benchmark_filter=SeekByDbId/
//   callgrind_annotate --inclusive=yes callgrind.out.* | grep 'DbIdSeeks<'
template <long kCount>
class DbIdSeeks {
public:
    explicit DbIdSeeks(bool inOrder)
        : mInOrder(inOrder), mMap(filledMap(kCount)), mSelect(mapCreateSiteSelectContext(mMap, mMap)),
          mCursor(mapCreateSiteObject(mMap, mMap, kMetricDouble2D, 0)), mIds(1, kCount) {}
    ~DbIdSeeks() {
        mapFreeObject(mCursor);
        mapDeleteSelectContext(mSelect);
    }
    DbIdSeeks(const DbIdSeeks&) = delete;
    DbIdSeeks& operator=(const DbIdSeeks&) = delete;

    // `seeks` seeks; the number of objects found, which is `seeks` when each id is there once.
    // Out of line, so that the profiler sees each batch.
    [[gnu::noinline]] std::size_t run(long seeks) {
        std::size_t found = 0;
        for (long i = 0; i < seeks; ++i) {
            const std::string id = std::to_string(nextId());
            mapClearSelectContext(mSelect);
            mapSelectLocal(mSelect, -1, 0);
            mapSelectLocal(mSelect, kLocalPoint, 1);
            mapSelectSemanticAppend(mSelect, kCondEqual, 32900, id.c_str());
            for (long flag = kSeekFirst; mapSeekSiteSelectObject(mMap, mMap, mCursor, mSelect, flag) > 0; flag = kSeekNext) ++found;
        }
        return found;
    }

private:
    long nextId() {
        if (!mInOrder) return mIds(mRandom);
        mLast = mLast % kCount + 1;
        return mLast;
    }

    bool mInOrder;
    HMAP mMap;
    HSELECT mSelect;
    HOBJ mCursor;
    long mLast = 0;
    std::mt19937 mRandom{7};
    std::uniform_int_distribution<long> mIds;
};


// The same number of seeks on 1,000 and on 100,000 objects in one run: at most 1.5 times the
// time on the large site, and at most 1 µs a seek there.
void seekByDbId(benchmark::State& state, bool inOrder) {
    DbIdSeeks<kSmallSite> small(inOrder);
    DbIdSeeks<kLargeSite> large(inOrder);
    std::size_t found = 0;
    const auto batch = [&](auto& seeks) {
        const std::size_t n = seeks.run(kSeeksPerBatch);
        found += n;
        return n;
    };
    benchsupport::compareInOneRun(
        state, [&] { return batch(small); }, [&] { return batch(large); }, "ms_1000", "ms_100000", 1.5,
        "a seek on 100,000 objects took more than 1.5 times one on 1,000");
    if (state.error_occurred()) return;
    state.counters["us_seek_100000"] = state.counters["ms_100000"] * 1000 / double(kSeeksPerBatch);
    state.counters["us_limit"] = 1.0;
    if (state.counters["us_seek_100000"] > 1.0) benchsupport::failWithCounters(state, "a seek on 100,000 objects took more than 1 µs");
    if (found != std::size_t(2 * kSeeksPerBatch * (state.iterations() + 1))) state.SkipWithError("a seek did not find exactly one object");
}
void SeekByDbId(benchmark::State& state) { seekByDbId(state, false); }
void SeekByDbIdInOrder(benchmark::State& state) { seekByDbId(state, true); }
BENCHMARK(SeekByDbId)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(SeekByDbIdInOrder)->Unit(benchmark::kMillisecond)->Iterations(20);

// Milliseconds per 1,000 objects of committing `count` point objects to a new site; making the
// map, and saving and closing it afterwards, are not timed.
double commitMsPerThousand(long count) {
    HMAP map = newMap("commit-" + std::to_string(count) + ".sit");
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    std::size_t sink = 0;
    const double ms = benchsupport::millisecondsOf(
        [&] {
            for (long id = 1; id <= count; ++id) commitPoint(map, obj, id);
            return std::size_t(count);
        },
        sink);
    mapFreeObject(obj);
    HSELECT select = mapCreateSiteSelectContext(map, map);
    const bool complete = mapSeekSiteSelectCount(map, map, select) == count;
    mapDeleteSelectContext(select);
    mapSaveSite(map, map, 1);   // a closed map writes its changes
    mapCloseMap(map);
    if (!complete) throw std::runtime_error("committed objects are missing");
    return ms * 1000 / double(count);
}

// Milliseconds per 1,000 objects of saving a site of `count` objects and opening the file again.
double saveAndReloadMsPerThousand(long count) {
    HMAP map = filledMap(count);
    char file[1024];
    mapGetMapPath(map, file, sizeof file);
    std::size_t sink = 0;
    const double ms = benchsupport::millisecondsOf(
        [&] {
            if (mapSaveSite(map, map, 1) != 1) throw std::runtime_error("not saved");
            HMAP reloaded = mapOpenMap(file, long(kOpenReadOnly));
            if (!reloaded) throw std::runtime_error("not reloaded");
            mapCloseMap(reloaded);
            return std::size_t(count);
        },
        sink);
    return ms * 1000 / double(count);
}

// Both grow linearly with the number of objects: per object, 100,000 at most 1.5 times 1,000.
void CommitPoints(benchmark::State& state) {
    benchsupport::compareOwnTimings(
        state, [] { return commitMsPerThousand(kSmallSite); }, [] { return commitMsPerThousand(kLargeSite); },
        "ms_per_1000_of_1000", "ms_per_1000_of_100000", 1.5, "committing 100,000 objects took more than 1.5 times as long per object as 1,000");
}
BENCHMARK(CommitPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

void SaveAndReload(benchmark::State& state) {
    filledMap(kSmallSite);
    filledMap(kLargeSite);
    benchsupport::compareOwnTimings(
        state, [] { return saveAndReloadMsPerThousand(kSmallSite); }, [] { return saveAndReloadMsPerThousand(kLargeSite); },
        "ms_per_1000_of_1000", "ms_per_1000_of_100000", 1.5,
        "saving and reloading 100,000 objects took more than 1.5 times as long per object as 1,000");
}
BENCHMARK(SaveAndReload)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
