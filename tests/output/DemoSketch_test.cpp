// The demo aerodrome Zorevsk (UXAA) sketched onto a fresh chart: what the whole sketch draws, and
// that drawing it again gives the same objects once.
#include "MapFixture.h"
#include "ReaderFixture.h"
#include "SketchData.h"

#include "Codec.h"

#include <algorithm>
#include <map>

namespace {

class DemoSketchTest : public readertest::ReaderTest, public maptest::ScratchChart {
protected:
    // Per object code, each object's text and attributes; the links hold keys, which a drawing
    // anew changes, so they count by presence alone.
    using Objects = std::map<long, std::vector<std::vector<std::pair<long, std::string>>>>;
    Objects objects() const {
        Objects all;
        for (const long code : ObjectCodes)
            for (const long key : keysOf(code)) {
                const TMapObject object = load(key);
                std::vector<std::pair<long, std::string>> values;
                char text[256] = {};
                mapGetText(object.get(), text, sizeof text, 0);
                values.emplace_back(0, win::cp1251ToUtf8(text));
                for (long n = 1; n <= mapSemanticAmount(object.get()); ++n) {
                    const long semantic = mapSemanticCode(object.get(), n);
                    char value[256] = {};
                    if (semantic != ChildLinkSemantic && semantic != ParentLinkSemantic)
                        mapSemanticValue(object.get(), n, value, sizeof value);
                    values.emplace_back(semantic, win::cp1251ToUtf8(value));
                }
                std::sort(values.begin(), values.end());
                all[code].push_back(std::move(values));
            }
        for (auto& [code, list] : all) std::sort(list.begin(), list.end());
        return all;
    }
};

TEST_F(DemoSketchTest, ZorevskDrawnTwiceGivesTheSameObjectsOnce) {
    TAirportStructObject sketch;
    sketch.AttachMap(map, map, nullptr);
    const int uxaa = sqlInt("SELECT id FROM ad_hp WHERE code_id = 'UXAA'");
    const sketchtest::SketchData data = sketchtest::readSketch(reader, uxaa);
    sketchtest::drawSketch(sketch, data);
    const Objects first = objects();
    // Taxiway A, the gate table of two stands, the localizer, the glide path and the beacon.
    const std::map<long, std::size_t> counts = {
        {ocReferencePoint, 1}, {ocRunwayCentreLine, 1}, {ocRunwayLabel, 1}, {ocThresholdCoordText, 2},
        {ocThresholdElevText, 2}, {ocRunwayArrow, 2}, {ocGate, 2}, {ocNameText, 8}, {ocLandingAid, 2},
        {ocGroundLight, 1}, {ocLightGroup, 1}, {ocObstacle, 1}};
    for (const long code : ObjectCodes) {
        SCOPED_TRACE(code);
        const auto expected = counts.find(code);
        EXPECT_EQ(first.contains(code) ? first.at(code).size() : 0, expected == counts.end() ? 0 : expected->second);
    }
    const long centreLine = keysOf(ocRunwayCentreLine).at(0);
    EXPECT_EQ(sem(centreLine, smRunwaySections), "45");
    EXPECT_EQ(mapPointCount(load(centreLine).get(), 0), 2);   // one section: the two thresholds

    sketchtest::drawSketch(sketch, data);
    EXPECT_EQ(objects(), first);
    sketch.Release();
}

} // namespace
