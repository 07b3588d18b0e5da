// The demo points of region UX with route R11, and the demo aerodromes, drawn twice onto a fresh
// chart: the second run finds every object again and changes nothing.
#include "MapFixture.h"
#include "ReaderFixture.h"

#include <algorithm>
#include <sstream>
#include <tuple>

namespace {

// Draws demo points, route segments and aerodromes onto an empty chart through the output classes,
// tallies the state each output leaves behind, and compares full chart snapshots taken after a
// first and a second run. The tally shows what the output code reports and the snapshot shows what
// the chart really holds, so a redraw has to satisfy both.
class DemoOutputTest : public readertest::ReaderTest, public maptest::ScratchChart {
protected:
    // The query is wrapped as a subquery, so it must yield a column named id. Sorting by id gives
    // both runs the same drawing order.
    std::vector<int> ids(const std::string& query) {
        std::vector<int> result;
        std::stringstream list(sql("SELECT string_agg(id::text, ',' ORDER BY id) FROM (" + query + ") q"));
        for (std::string id; std::getline(list, id, ',');) result.push_back(std::stoi(id));
        return result;
    }
    // One output run as the points and routes pages make it.
    TOutputCounts run(const std::vector<int>& pointIds, const TQveEnroute& segments) {
        TOutputCounts counts{};
        for (const int id : pointIds) {
            TNavPoint point;
            EXPECT_TRUE(reader.ReadPoint(id, point));
            const int label = points.OutputLabel(point);
            // OutputLabel has already run, so the state counted below is the one standing after
            // the point was drawn and linked.
            points.LinkObjects(points.OutputPoint(point, 0), label);
            ++counts[points.OutputState];
        }
        for (std::size_t i = 0; i < segments.size(); ++i) {
            // Both calls work on one copy, which leaves the caller's list as it was read for the
            // second run.
            TEnrouteSegment s = segments[i];
            ++counts[routes.OutputSegment(s)];
            // The flag is true for the last segment alone: with three segments, at i = 2.
            routes.OutputSegmentEnds(s, i + 1 == segments.size());
        }
        // The loops above already add one per point and segment, so totals of n + routeSegments
        // hold only if this returns 0.
        counts[osRemoved] += routes.ComposeSegments(nullptr);
        return counts;
    }
    // Every object of the chart: key, code, attributes (by code) and plane points.
    using Snapshot = std::vector<std::tuple<long, long, std::vector<std::pair<long, std::string>>, std::vector<double>>>;
    // Keys are part of the snapshot, so an object deleted and drawn again under a new key counts
    // as a change even if it looks the same.
    Snapshot snapshot() const {
        Snapshot all;
        for (const long code : ObjectCodes)
            for (const long key : keysOf(code)) {
                const TMapObject object = load(key);
                std::vector<std::pair<long, std::string>> semantics;
                for (long n = 1; n <= mapSemanticAmount(object.get()); ++n) {
                    char value[256];
                    mapSemanticValue(object.get(), n, value, sizeof value);
                    semantics.emplace_back(mapSemanticCode(object.get(), n), value);
                }
                // Relinking labels appends the links anew: the order of the attributes is no change.
                std::stable_sort(semantics.begin(), semantics.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                // Coordinates are flattened as x, y per point, so a two-point line gives four
                // values.
                std::vector<double> metric;
                for (long n = 1; n <= mapPointCount(object.get(), 0); ++n)
                    metric.insert(metric.end(), {mapXPlane(object.get(), n, 0), mapYPlane(object.get(), n, 0)});
                all.emplace_back(key, code, std::move(semantics), std::move(metric));
            }
        return all;
    }
};

TEST_F(DemoOutputTest, PointsOfRegionUxAndRouteR11DrawnTwice) {
    const std::vector<int> pointIds =
        ids("SELECT id FROM significant_point WHERE border IN (SELECT id FROM \"GEO_BORDER\" WHERE world_region = 'UX')");
    // With no points the later checks on them would pass without testing anything.
    ASSERT_FALSE(pointIds.empty());
    TQveEnroute segments;
    ASSERT_TRUE(reader.ReadRouteSegments(sqlInt("SELECT id FROM en_route_rte WHERE txt_desig = 'R11'"), segments));
    const int n = int(pointIds.size()), routeSegments = int(segments.size());

    EXPECT_EQ(run(pointIds, segments), (TOutputCounts{0, 0, n + routeSegments, 0, 0}));
    EXPECT_EQ(keysOf(ocPoint).size(), pointIds.size());
    // Segments are split between two object codes, so only the sum can match the route.
    EXPECT_EQ(keysOf(ocSegmentTwoWay).size() + keysOf(ocSegmentOneWay).size(), segments.size());
    EXPECT_FALSE(keysOf(ocSegmentClassLabel).empty());   // R11 opens as CDR 1 above FL90
    const Snapshot first = snapshot();

    // The whole total moves from slot 2 to slot 0, the slot for objects found unchanged.
    EXPECT_EQ(run(pointIds, segments), (TOutputCounts{n + routeSegments, 0, 0, 0, 0}));
    EXPECT_EQ(snapshot(), first);
}

TEST_F(DemoOutputTest, AerodromesDrawnTwice) {
    TADHPObject aerodromes;
    aerodromes.AttachMap(map, map, nullptr);
    const std::vector<int> aerodromeIds = ids("SELECT id FROM ad_hp WHERE code_id IN ('UXAA', 'UXAB')");
    ASSERT_EQ(aerodromeIds.size(), 2u);
    // One run as the aerodrome page makes it.
    const auto run = [&] {
        TOutputCounts counts{};
        for (const int id : aerodromeIds) {
            TAdHpRec aerodrome;
            EXPECT_TRUE(reader.ReadAerodrome(id, aerodrome));
            const int point = aerodromes.OutputAerodrome(aerodrome);
            // Unlike the points above, the label is drawn after its aerodrome, so the state
            // counted next is the one left after label and link.
            aerodromes.LinkObjects(point, aerodromes.OutputAerodromeLabel(aerodrome));
            ++counts[aerodromes.OutputState];
        }
        return counts;
    };
    EXPECT_EQ(run(), (TOutputCounts{0, 0, 2, 0, 0}));
    EXPECT_EQ(keysOf(ocAerodrome).size(), 2u);
    EXPECT_EQ(keysOf(ocAerodromeLabel).size(), 2u);
    EXPECT_EQ(sem(keysOf(ocAerodrome)[0], smRunwayMagBearing), "09/27;");
    const Snapshot first = snapshot();

    EXPECT_EQ(run(), (TOutputCounts{2, 0, 0, 0, 0}));
    EXPECT_EQ(snapshot(), first);
    aerodromes.Release();
}

} // namespace
