// The chart frame generator's tags from the aerodrome row of the demo database: page, magnetic
// variation, names and codes in each language, and the transition altitude and level.
#include "DemoChartFixture.h"

#include "uAipProfile.h"

namespace charttest {
namespace {

// Writes a small template with one text object per tag, edits the aerodrome row through SQL and
// compares the text each tag holds once the chart is made. The tag tests repeat one order: change
// the row, reopen the aerodromes, make the chart, read the texts. The last test leaves chart
// making aside: it reads the aerodrome, infrastructure and minima through the chart's reader and
// has the chart's drawer put them on temporary sheets, which the test opens, attaches, detaches
// and closes itself.
class ChartTagsTest : public DemoChartTest {
protected:
    void SetUp() override {
        DemoChartTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the rest
        // would run on a fixture that was not set up.
        if (IsSkipped()) return;
        aip::TChartTemplate spec;
        spec.identification = "DA";
        for (const char* tag : {"$PAGE", "$MVAR", "$ADNAME", "$ADCODE", "$TRANSHGT", "$TRANSFL"})
            spec.objects.push_back(taggedText(tag));
        writeTemplate("t.sitx", spec);
        prepare("t.sitx");
    }
};

TEST_F(ChartTagsTest, AerodromeTagsInEachLanguage) {
    // The Russian row's UXAA is not the final expectation: the loop replaces it with the code set
    // below. With kLanguageNone all three tags are expected to read "x".
    const struct {
        std::uint8_t language;
        const char* page;
        const char* name;
        const char* code;
    } cases[] = {{kLanguageDual, "AD 2.1 UXAA", "ЗОРЕВСК / ZOREVSK", "UXAA"},
                 {kLanguageRussian, "АД 2.1 UXAA", "ЗОРЕВСК", "UXAA"},
                 {kLanguageEnglish, "AD 2.1 UXAA", "ZOREVSK", "UXAA"},
                 {kLanguageNone, "x", "x", "x"}};
    // A code_id that differs from code_icao shows which column a chart took: Russian alone is
    // expected to use code_id, while the dual and English charts keep UXAA.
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
    // These two checks come after the loop, so they look at what the last case, kLanguageNone,
    // left behind.
    EXPECT_EQ(resultSemantic("$MVAR", 9, 2), "11°Е");
    EXPECT_FALSE(chart.ApproachKinds.empty());
}

TEST_F(ChartTagsTest, TransitionAltitudeAndLevel) {
    // The metre rows pin the edges: 3049 gives no level, 3050 gives FL100, 3649 is still FL110 and
    // 3650 is FL120. Heights in metres are printed unrounded, but 10000 ft is 3048 m and must
    // print as 3050; its FL100 agrees with that rounded height, since 3048 m would fall below the
    // first edge. Zero and NULL both read "by ATC".
    const struct {
        const char* value;
        const char* unit;
        const char* height;
        const char* level;
    } cases[] = {{"3049", "M", "3049", "by ATC"}, {"3050", "M", "3050", "FL100"}, {"3649", "M", "3649", "FL110"},
                 {"3650", "M", "3650", "FL120"},  {"0", "M", "by ATC", "by ATC"}, {"10000", "FT", "3050", "FL100"},
                 {"11000", "FT", "3350", "FL110"}, {"NULL", "M", "by ATC", "by ATC"}};
    for (const auto& c : cases) {
        // The value is joined in without quotes, so "NULL" becomes an SQL null and not a text.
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
    // 11000 ft is 3352.8 m, printed as 3350; read as metres it would not give this text.
    EXPECT_EQ(textOf(makeChart(), "$TRANSHGT"), "3350");
}

// The profile sheet and the minima table of Zorevsk as the reader gives them, on a sheet of their
// own at the obstacle chart's origin.
TEST_F(ChartTagsTest, ZorevskDeclaredDistancesAndMinima) {
    const int id = sqlInt("SELECT id FROM ad_hp WHERE code_icao = 'UXAA'");
    TAdHpRec aerodrome;
    TAirportInfraStruct infra;
    TAdHpMeteominimum minima;
    ASSERT_TRUE(chart.Reader.ReadAerodrome(id, aerodrome));
    ASSERT_TRUE(chart.Reader.ReadInfrastructure(id, infra));
    ASSERT_TRUE(chart.Reader.ReadMeteoMinima(id, minima));
    MAPREGISTEREX reg{};
    mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
    reg.AxisMeridian = radians(38);
    HMAP sheet = mapCreateTempSiteEx(win::utf8ToCp1251(qorRsc()).c_str(), &reg);
    TAirportStructObject& drawer = *chart.Drawer;
    // The same handle serves as map and site, so what is drawn can be read back with
    // objectsOf(sheet, sheet).
    drawer.AttachMap(sheet, sheet, nullptr);
    aerodrome.reference = T3dPoint{-1, 0, 0, 400, aerodrome.reference.h};
    drawer.SetInfrastructure(aerodrome, infra);
    T3dPoint next;
    aip::DrawRunwayProfile(drawer, {}, 0, next);
    const auto profile = objectsOf(sheet, sheet);
    const auto textAt = [&](double x, double y) {
        for (const Drawn& d : profile)
            if (d.local == kLocalText && d.points[0].X == x && d.points[0].Y == y) return d.text;
        return std::string("<none>");
    };
    ASSERT_FALSE(infra.runways.empty());
    // Shift of the columns along Y, from half the first runway's length. For a length of 2800 it
    // is 1400 - 1100 = 300, which puts the captions at 100, the left values at -750 and the right
    // ones at 1250.
    const double ym = infra.runways[0].nominalLength / 2.0 - 1100;
    EXPECT_EQ(textAt(1100, ym - 1000), "ВПП 09");
    EXPECT_EQ(textAt(1100, ym + 900), "ВПП 27");
    const struct {
        double row;
        const char* caption;
        const char* left;
        const char* right;
    } rows[] = {{1000, "Дистанция разбега (РДР)", "2800", "2800"},
                {920, "Дистанция взлета (РДВ)", "3000", "2900"},
                {840, "Дистанция прерваного взлета (РДПВ)", "2900", "2800"},
                {760, "Посадочная дистанция (РПД)", "2800", "2600"}};
    for (const auto& r : rows) {
        EXPECT_EQ(textAt(r.row, ym - 200), r.caption);
        EXPECT_EQ(textAt(r.row, ym - 1050), r.left) << r.caption;
        EXPECT_EQ(textAt(r.row, ym + 950), r.right) << r.caption;
    }
    // The next free position moves down 3000 for each runway, so two runways would give -6000.
    EXPECT_DOUBLE_EQ(next.x, -3000.0 * double(infra.runways.size()));

    // The drawer lets go of the sheet before it is closed, so that it holds no dead handle. The
    // new sheet keeps the profile's texts out of the list compared below.
    drawer.AttachMap(nullptr, nullptr, nullptr);
    mapCloseMap(sheet);
    sheet = mapCreateTempSiteEx(win::utf8ToCp1251(qorRsc()).c_str(), &reg);
    drawer.AttachMap(sheet, sheet, nullptr);
    aip::DrawMeteoMinimaTable(drawer, minima, {0, 0});
    std::vector<std::string> texts;
    for (const Drawn& d : objectsOf(sheet, sheet))
        if (d.local == kLocalText) texts.push_back(d.text);
    // The whole list is compared, so an extra text or a changed drawing order fails as well.
    EXPECT_EQ(texts, (std::vector<std::string>{"КУРС / ТИП МЕТЕОМИНИМУМА ", "А", "B", "C", "D", "09", "ПОСАДКА",
                                               "ILS (ILS)", "60x800", "ВЗЛЁТ", "c огнями ВПП (RL)", "400"}));
    drawer.AttachMap(nullptr, nullptr, nullptr);
    mapCloseMap(sheet);
}

} // namespace
} // namespace charttest
