// The demo procedures of Zorevsk built and drawn as the aerodrome output form does: SID BERIN1A
// (CA, DF), STAR ALMOS1B, approach ILS09 and the holding ZRV. Every leg builds, each leg joins the
// one before, and a second drawing leaves one line per leg.
#include "GeodesicCheck.h"
#include "MapFixture.h"
#include "ReaderFixture.h"

#include <string>

namespace {

using geotest::deg;
using geotest::distanceBetween;

class DemoProceduresTest : public readertest::ReaderTest, public maptest::ScratchChart {
protected:
    void SetUp() override {
        readertest::ReaderTest::SetUp();
        if (IsSkipped()) return;
        route.AttachMap(map, map, nullptr);
        ASSERT_TRUE(reader.ReadAerodrome(sqlInt("SELECT id FROM ad_hp WHERE code_icao = 'UXAA'"), aerodrome));
    }
    // Builds the procedure as the form does; the results of AddLeg in order.
    std::vector<int> build(const std::string& table, const std::string& designator) {
        const int id = sqlInt("SELECT id FROM " + table + " WHERE txt_desig = '" + designator + "'");
        TQveProcEnroute legs;
        TProcHeader header;
        EXPECT_TRUE(reader.ReadProcedure(id, legs, aerodrome.magVar, header));
        TRwyDirectionRec runway;
        reader.ReadRwyDirection(db::Variant(header.runwayDirection), runway);
        route.InitProcedure(aerodrome, header, nullptr, &runway);
        std::vector<int> results;
        for (const TProcLeg& leg : legs) results.push_back(route.AddLeg(leg));
        return results;
    }
    // Every leg but those that start at their own fix begins where the one before ended.
    void expectJoined() const {
        for (int i = 1; i < route.LegCount(); ++i) {
            TMapLeg previous, current;
            route.GetLeg(i - 1, previous);
            route.GetLeg(i, current);
            ASSERT_FALSE(current.path.empty()) << i;
            const int pt = current.pathTerminator;
            if (pt == 8 || pt == 10 || pt == 12 || pt == 13 || pt == 14 || pt == 15 || pt == 16) continue;
            EXPECT_LT(distanceBetween(deg(current.path.front()), deg(previous.leg.legEnd.nextStart)), 1) << i;
        }
    }

    TAdHpRec aerodrome;
    TAdRouteObject route;
};

TEST_F(DemoProceduresTest, EveryDemoProcedureBuildsAndDrawsOneLinePerLeg) {
    struct Row {
        const char *table, *designator;
        std::size_t legs;   // with the IF leg a SID starts with
    };
    for (const Row row : {Row{"sid", "BERIN1A", 3}, Row{"star", "ALMOS1B", 2}, Row{"iap", "ILS09", 3},
                          Row{"holding_procedure", "ZRV", 1}}) {
        SCOPED_TRACE(row.designator);
        const std::vector<int> results = build(row.table, row.designator);
        EXPECT_EQ(results, std::vector<int>(results.size(), 0));
        ASSERT_EQ(std::size_t(route.LegCount()), row.legs);
        expectJoined();
        route.DrawLegs();
        route.DrawLegs();
        std::size_t lines = 0;
        for (int i = 0; i < route.LegCount(); ++i) {
            TMapLeg leg;
            route.GetLeg(i, leg);
            if (leg.path.size() >= 2) ++lines;
        }
        long drawn = 0;
        for (const long key : keysOf(ocLegPath))
            drawn += sem(key, smName) == row.designator;
        EXPECT_EQ(std::size_t(drawn), lines);
    }
    // The SID climbs to 450 m at 3.3 % before it turns to BERIN.
    build("sid", "BERIN1A");
    TMapLeg climb, direct;
    route.GetLeg(1, climb);
    route.GetLeg(2, direct);
    EXPECT_EQ(climb.leg.legEnd.endKind, 3);
    EXPECT_NEAR(distanceBetween(deg(climb.path.front()), deg(climb.leg.legEnd.nextStart)), 450 / 0.033, 1);
    EXPECT_LT(distanceBetween(deg(direct.leg.legEnd.nextStart), deg(direct.leg.fix.position)), 0.5);
}

TEST_F(DemoProceduresTest, HoldingArrowIsDrawnOnceAtItsFix) {
    THoldingRec holding;
    ASSERT_TRUE(reader.ReadHolding(sqlInt("SELECT id FROM holding_procedure WHERE txt_desig = 'ZRV'"), holding,
                                   aerodrome.magVar));
    route.DrawCourseArrow(holding);
    route.DrawCourseArrow(holding);
    const std::vector<long> arrows = keysOf(ocHoldingArrow);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(sem(arrows[0], smArrowValue), "2");
    EXPECT_EQ(sem(arrows[0], smTimeText), "1мин 0сек");
}

} // namespace
