#pragma once
// The chart frame generator on the demo database: connected, its aerodrome table on UXAA.

#include "ChartFixture.h"

#include "DemoDb.h"

namespace charttest {

class DemoChartTest : public ChartFixture<dmtest::DemoDbTest> {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        if (IsSkipped()) return;
        dm().OpenLookups("UX");
        dm().I_ADHP.setFiltered(false);
        reopenAerodromes();
        chart.Aerodromes = &dm().I_ADHP;
        chart.SetChartDatabase(&dm().DB);
        chart.ReplaceWithoutAsking = true;
    }
    // After a change to the aerodrome row.
    void reopenAerodromes() {
        dm().I_ADHP.Close();
        dm().I_ADHP.Open();
        ASSERT_TRUE(dm().I_ADHP.Locate("code_icao", db::Variant("UXAA")));
    }
    static std::string textOf(const std::vector<Drawn>& drawn, const std::string& tag) {
        const Drawn* d = withTag(drawn, tag);
        return d ? d->text : "<none>";
    }
    // Value `number` of semantic `code` of the made chart's first object with the tag.
    std::string resultSemantic(const std::string& tag, long code, long number) const {
        const auto drawn = resultObjects();
        const Drawn* d = withTag(drawn, tag);
        HMAP made = mapOpenMap(win::utf8ToCp1251(chart.ResultSiteFile).c_str(), long(kOpenReadOnly));
        HOBJ obj = made ? mapCreateSiteObject(made, made, kMetricDouble2D, 0) : nullptr;
        const std::string value = d && obj && mapSeekSiteObject(made, made, obj, d->key) == 1 ? semantic(obj, code, number) : "<none>";
        if (obj) mapFreeObject(obj);
        if (made) mapCloseMap(made);
        return value;
    }
};

} // namespace charttest
