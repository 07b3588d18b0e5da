// Drawing the whole sketch of the demo aerodrome Zorevsk (UXAA) onto a site that holds 100,000
// other objects, against the same drawing onto an empty site, in one run: at most 1.5 times. Each
// drawing deletes what the previous one left by the database id before it draws, so every
// iteration does the same work. Run by hand against a demo database (scripts/db create NAME
// --demo; PGHOST, PGPORT, PGUSER and PGDATABASE as for psql):
//   build/bench/sketch_bench --benchmark_repetitions=5
#include "RatioBench.h"
#include "SketchData.h"

#include "Codec.h"
#include "Database.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <numbers>
#include <stdexcept>

namespace {

constexpr int kOtherObjects = 100000;
constexpr int kFirstOtherId = 10000000;   // above every demo id
constexpr double kRad = std::numbers::pi / 180;

const sketchtest::SketchData& zorevsk() {
    static const sketchtest::SketchData data = [] {
        db::TPSQLDatabase database;
        if (const char* name = std::getenv("PGDATABASE")) database.setDatabaseName(name);
        database.Open();
        TQveDbReader reader;
        reader.SetDatabase(&database);
        db::TPSQLQuery query;
        query.setDatabase(&database);
        query.setSql("SELECT id FROM ad_hp WHERE code_id = 'UXAA'");
        query.Open();
        if (query.IsEmpty()) throw std::runtime_error("the database holds no demo aerodrome UXAA");
        const int id = query.Fields(0).AsInteger();
        query.Close();
        return sketchtest::readSketch(reader, id);
    }();
    return data;
}

// A chart without a file on the program's classifier with the sketch drawer attached, holding
// `others` points and texts of other database ids around the aerodrome.
class Chart {
public:
    explicit Chart(int others) {
        MAPREGISTEREX reg{};
        mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
        reg.AxisMeridian = 38 * kRad;
        mMap = mapCreateTempSiteEx(win::utf8ToCp1251(std::string(QORVELL_HOST_DIR) + "qor.rsc").c_str(), &reg);
        sketch.AttachMap(mMap, mMap, nullptr);
        if (!sketch.IsReady()) throw std::runtime_error("the chart is not on the program's classifier");
        const TMapObject object(mapCreateSiteObject(mMap, mMap, kMetricDouble2D, 0));
        for (int i = 0; i < others; ++i) {
            const bool text = i % 2 == 1;
            mapClearObject(object.get(), 1, kMetricPlain);
            mapRegisterObject(object.get(), text ? ocNameText : ocPoint, text ? kLocalText : kLocalPoint);
            const double lat = (55.5 + (i % 400) * 0.002) * kRad, lon = (37.5 + (i / 400) * 0.004) * kRad;
            mapAppendPointGeoWGS84(object.get(), lat, lon, 0);
            if (text) mapAppendPointGeoWGS84(object.get(), lat, lon + 0.0001, 0);
            mapAppendSemanticDouble(object.get(), DbIdSemantic, kFirstOtherId + i);
            mapCommitObject(object.get());
        }
    }
    ~Chart() {
        sketch.Release();
        mapCloseMap(mMap);
    }
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    std::size_t draw() {
        sketchtest::drawSketch(sketch, zorevsk());
        return std::size_t(mapGetDataVersion(mMap));
    }

    TAirportStructObject sketch;

private:
    HMAP mMap = nullptr;
};

void BM_SketchOntoAFullSite(benchmark::State& state) {
    Chart empty(0), full(kOtherObjects);
    benchsupport::compareInOneRun(
        state, [&] { return empty.draw(); }, [&] { return full.draw(); }, "empty_ms", "full_ms", 1.5,
        "Drawing the sketch onto a site of 100,000 other objects took more than 1.5 times the empty site");
}
// A drawing takes a fraction of a millisecond: thousands of iterations keep the ratio steady.
BENCHMARK(BM_SketchOntoAFullSite)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
