// The chart frame generator's tags from the aerodrome row of the demo database: page, magnetic
// variation, names and codes in each language, and the transition altitude and level.
#include "ChartFixture.h"

#include "DemoDb.h"

namespace charttest {
namespace {

class ChartTagsTest : public ChartFixture<dmtest::DemoDbTest> {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        if (IsSkipped()) return;
        dm().OpenLookups("UX");
        dm().I_ADHP.setFiltered(false);
        reopenAerodromes();
        chart.Aerodromes = &dm().I_ADHP;
        chart.SetChartDatabase(&dm().DB);
        aip::TChartTemplate spec;
        spec.identification = "DA";
        for (const char* tag : {"$PAGE", "$MVAR", "$ADNAME", "$ADCODE", "$TRANSHGT", "$TRANSFL"})
            spec.objects.push_back(taggedText(tag));
        writeTemplate("t.sitx", spec);
        prepare("t.sitx");
        chart.ReplaceWithoutAsking = true;
    }
    void reopenAerodromes() {
        dm().I_ADHP.Close();
        dm().I_ADHP.Open();
        ASSERT_TRUE(dm().I_ADHP.Locate("code_icao", db::Variant("UXAA")));
    }
    std::string textOf(const std::vector<Drawn>& drawn, const std::string& tag) {
        const Drawn* d = withTag(drawn, tag);
        return d ? d->text : "<none>";
    }
};

TEST_F(ChartTagsTest, AerodromeTagsInEachLanguage) {
    const struct {
        std::uint8_t language;
        const char* page;
        const char* name;
        const char* code;
    } cases[] = {{kLanguageDual, "AD 2.1 UXAA", "ЗОРЕВСК / ZOREVSK", "UXAA"},
                 {kLanguageRussian, "АД 2.1 UXAA", "ЗОРЕВСК", "UXAA"},
                 {kLanguageEnglish, "AD 2.1 UXAA", "ZOREVSK", "UXAA"},
                 {kLanguageNone, "x", "x", "x"}};
    exec("UPDATE ad_hp SET code_id = 'ЗРВ' WHERE code_icao = 'UXAA'");
    reopenAerodromes();
    for (const auto& c : cases) {
        chart.Language = c.language;
        const auto drawn = makeChart();
        const std::string russianCode = c.language == kLanguageRussian ? "ЗРВ" : c.code;
        EXPECT_EQ(textOf(drawn, "$PAGE"), c.language == kLanguageRussian ? "АД 2.1 ЗРВ" : c.page) << int(c.language);
        EXPECT_EQ(textOf(drawn, "$ADNAME"), c.name) << int(c.language);
        EXPECT_EQ(textOf(drawn, "$ADCODE"), russianCode) << int(c.language);
        EXPECT_EQ(textOf(drawn, "$MVAR"), "11°Е") << int(c.language);
    }
    HMAP made = mapOpenMap(win::utf8ToCp1251(chart.ResultSiteFile).c_str(), long(kOpenReadOnly));
    HOBJ obj = mapCreateSiteObject(made, made, kMetricDouble2D, 0);
    ASSERT_EQ(mapSeekSiteObject(made, made, obj, withTag(resultObjects(), "$MVAR")->key), 1);
    EXPECT_EQ(semantic(obj, 9, 2), "11°Е");
    mapFreeObject(obj);
    mapCloseMap(made);
    EXPECT_FALSE(chart.ApproachKinds.empty());
}

TEST_F(ChartTagsTest, TransitionAltitudeAndLevel) {
    const struct {
        const char* value;
        const char* unit;
        const char* height;
        const char* level;
    } cases[] = {{"3049", "M", "3049", "by ATC"}, {"3050", "M", "3050", "FL100"}, {"3649", "M", "3649", "FL110"},
                 {"3650", "M", "3650", "FL120"},  {"0", "M", "by ATC", "by ATC"}, {"10000", "FT", "3050", "FL100"},
                 {"11000", "FT", "3350", "FL110"}, {"NULL", "M", "by ATC", "by ATC"}};
    for (const auto& c : cases) {
        exec(std::string("UPDATE ad_hp SET val_transition_alt = ") + c.value +
             ", uom_transition_alt = " + std::to_string(catalogId("UOM_DIST_VER", c.unit)) + " WHERE code_icao = 'UXAA'");
        reopenAerodromes();
        const auto drawn = makeChart();
        EXPECT_EQ(textOf(drawn, "$TRANSHGT"), c.height) << c.value << c.unit;
        EXPECT_EQ(textOf(drawn, "$TRANSFL"), c.level) << c.value << c.unit;
    }
    // Without a unit of its own the aerodrome's vertical unit stands.
    exec("UPDATE ad_hp SET val_transition_alt = 11000, uom_transition_alt = NULL, uom_dist_ver = " +
         std::to_string(catalogId("UOM_DIST_VER", "FT")) + " WHERE code_icao = 'UXAA'");
    reopenAerodromes();
    EXPECT_EQ(textOf(makeChart(), "$TRANSHGT"), "3350");
}

} // namespace
} // namespace charttest
