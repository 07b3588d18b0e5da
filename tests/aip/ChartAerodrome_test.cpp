// The aerodrome chart kinds on the demo database: call signs by chart type, the MSA text, the
// aerodrome, ground movement and parking charts with their tables, and the obstacle chart.
#include "DemoChartFixture.h"

namespace charttest {
namespace {

// Runs the aerodrome chart kinds and reads the finished site files back to compare texts, table
// rows and border lines. The first test hands CallSignText a service list built in memory. The
// fixture tests change the demo rows by SQL, write a template that holds the tags of the kinds,
// load it with prepare and run one kind; the template's identification chooses the chart type.
// Rows must be changed before the chart is made, since the checks look only at the finished site.
// A tag that still reads "x" was left alone by the kind.
TServiceRec service(const std::string& type, const std::string& callSign, std::uint32_t hertz) {
    TServiceRec s;
    s.used = 1;
    PutText(s, s.typeCode, 4, type);
    PutText(s, s.callSigns[0].text, 55, callSign);
    s.frequency = hertz;
    return s;
}

TEST(CallSignTextTest, TypeCodesAreComparedWhole) {
    // The tower code carries blanks on both sides and is still expected as TWR in the cases below.
    // Frequencies are in hertz and come out in megahertz with three decimals, so 124800000 reads
    // 124.800 MHz.
    const TQveServiceList list = {service("APP", "Подход", 124800000), service(" TWR ", "Вышка", 118100000),
                                  service("SMC", "Руление", 121700000), service("ATIS", "АТИС", 126000000),
                                  service("GCA", "Посадка", 119000000)};
    // maxCount caps the lines after the chart type has chosen the services: type 9 with a cap of 2
    // gives tower and ground, type 5 gives the tower alone although 5 lines would be allowed.
    // Types 1 and 2 take none of the five services and give an empty text.
    const struct {
        std::uint8_t chartType;
        int maxCount;
        const char* text;
    } cases[] = {{3, 5, "Подход 124.800 MHz\r\nВышка 118.100 MHz\r\n"},
                 // APP is not APP-ARR, nor ATIS ATIS-ARR.
                 {4, 5, "Вышка 118.100 MHz\r\nПосадка 119.000 MHz\r\n"},
                 {5, 5, "Вышка 118.100 MHz\r\n"},
                 {7, 1, "Вышка 118.100 MHz\r\n"},
                 {9, 2, "Вышка 118.100 MHz\r\nРуление 121.700 MHz\r\n"},
                 {1, 5, ""},
                 {2, 5, ""}};
    TAirportAIPChart chart(nullptr);
    for (const auto& c : cases) {
        chart.ChartType = c.chartType;
        // The old content shows that the text is overwritten, also in the cases that expect it
        // empty.
        std::string text = "old";
        chart.CallSignText(list, c.maxCount, text);
        // The cast makes a failure print the chart type as a number; a uint8_t would be printed as
        // a character.
        EXPECT_EQ(text, c.text) << int(c.chartType);
    }
}

// A border line of the stand or taxiway table: the first with three points.
aip::TChartTemplateObject border(const std::string& tag, bool first) {
    // X 500 is the upper edge, which stays when a table grows. The points at X 400 move down by
    // the table's height, so five stands bring them to 400 - 425 = -25.
    std::vector<DOUBLEPOINT> points = {{500, 0}, {400, 0}};
    if (first) points.push_back({400, 300});
    return {1001050, kLocalLine, tag, points, {}};
}

// Every tag of the aerodrome kinds, the runway table's columns 200 apart in one row.
aip::TChartTemplate aerodromeTemplate(const std::string& identification) {
    aip::TChartTemplate spec;
    spec.identification = identification;
    // These texts all lie at the origin with the default text "x", so the tests find them by tag
    // and not by place.
    for (const char* tag : {"$CALLSIGN", "$ADELEV", "$ARPPOS", "$MSA", "$RWY", "$STD.NUMB", "$STD.SURF", "$STD.PCN",
                            "$STD.ACFT", "$TWY.DESIG", "$TWY.SURF", "$TWY.PCN", "$TWY.WID", "$TWY.CLS"})
        spec.objects.push_back(taggedText(tag));
    double y = 0;
    // The comma operator keeps the step of y inside the loop body, so the five columns stand at Y
    // 0, 200, 400, 600 and 800, all with their first row at X 800.
    for (const char* tag : {"$RWYID", "$RWYDIR.TRUE", "$RWYDIR.THR", "$RWYDIR.PCN", "$RWYDIR.LGT"})
        spec.objects.push_back({5100140, kLocalText, tag, {{800, y}, {800, y + 100}}, "x"}), y += 200;
    // Each table has four border lines with the suffixes 0 to 3, and only number 0 gets the third
    // point. The loop variable is a std::string because a plain literal could not be joined to the
    // number with +.
    for (const std::string table : {"$STD.BRD", "$TWY.BRD"})
        for (int i = 0; i < 4; ++i) spec.objects.push_back(border(table + std::to_string(i), i == 0));
    return spec;
}

// Holds the ids the tests build their SQL from, and helpers that add rows to UXAA or make a chart
// and look into it. The helpers that insert rows put their arguments into the statement unescaped,
// so a name with an apostrophe would break it.
class ChartAerodromeTest : public DemoChartTest {
protected:
    void SetUp() override {
        DemoChartTest::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be asked for here before
        // the queries run.
        if (IsSkipped()) return;
        uxaa = sqlInt("SELECT id FROM ad_hp WHERE code_icao = 'UXAA'");
        runway0927 = sqlInt("SELECT id FROM rwy WHERE txt_desig = '09/27'");
    }
    // The chart of the kind from a template of every tag with that identification.
    std::vector<Drawn> makeAerodromeChart(const std::string& identification) {
        // The same file name serves every call; a test that makes two charts writes and loads the
        // template again for the second one.
        writeTemplate("ad.sitx", aerodromeTemplate(identification));
        prepare("ad.sitx");
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        // After a failure the read-back still runs and gives an empty list if no site can be
        // opened.
        EXPECT_TRUE(chart.MakeAerodromeChart());
        return resultObjects();
    }
    // The texts of a tag's objects from the top row down, each row 120 under the one before.
    std::vector<std::string> column(const std::vector<Drawn>& drawn, const std::string& tag) {
        std::vector<Drawn> rows;
        for (const Drawn& d : drawn)
            if (d.tag == tag) rows.push_back(d);
        // X grows up the sheet, so descending X is the order from the top row down.
        std::sort(rows.begin(), rows.end(), [](const Drawn& a, const Drawn& b) { return a.points[0].X > b.points[0].X; });
        std::vector<std::string> texts;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // The place is checked along with the text: rows belong at X 800, 680, 560 and so on,
            // and two rows drawn over each other would fail here.
            EXPECT_DOUBLE_EQ(rows[r].points[0].X, 800.0 - 120.0 * double(r)) << tag << r;
            texts.push_back(rows[r].text);
        }
        return texts;
    }
    // A runway of UXAA with two directions and no geometry.
    void addRunway(const std::string& designator, const std::string& first, const std::string& second) {
        // The new id comes back as text and goes straight into the next statement, which needs it
        // to tie both directions to the runway.
        const std::string id = sql("INSERT INTO rwy (adhp, txt_desig, mode) VALUES (" + std::to_string(uxaa) + ", '" +
                                   designator + "', 'W') RETURNING id");
        exec("INSERT INTO rwy_direction (rwy, txt_desig, val_true_brg, val_mag_brg) VALUES (" + id + ", '" + first +
             "', 10, 0), (" + id + ", '" + second + "', 190, 180)");
    }
    // A service of UXAA on one frequency with call signs in the languages given.
    void addService(const std::string& type, const std::string& mhz, const std::vector<std::pair<int, std::string>>& callSigns) {
        // Service, frequency and call sign form a chain in which each insert needs the id returned
        // by the one before, so the order is fixed.
        const std::string service = sql("INSERT INTO service (refid, code_type) VALUES (" + std::to_string(uxaa) + ", " +
                                        std::to_string(catalogId("CODE_TYPE_SER", type)) + ") RETURNING id");
        const std::string frequency = sql("INSERT INTO frequency (service, val_freq_trans, uom_freq) VALUES (" + service +
                                          ", " + mhz + ", " + std::to_string(catalogId("UOM_FREQ", "MHZ")) + ") RETURNING id");
        for (const auto& [language, callSign] : callSigns)
            exec("INSERT INTO callsign_detail (frequency, txt_call_sign, code_lang) VALUES (" + frequency + ", '" + callSign +
                 "', " + std::to_string(language) + ")");
    }
    // An MSA group of the aerodrome with sectors 0° 1200 m altitude and 180° 900 m height.
    void addMsa(const std::string& angleType) {
        // angleType says whether the sector angles count from true or magnetic north, which
        // decides if MsaText shifts them.
        const std::string group = sql("INSERT INTO msa_group (object, code_type_angle, code_ref_angle) VALUES (" +
                                      std::to_string(uxaa) + ", " +
                                      std::to_string(catalogId("CODE_TYPE_ANGLE_BRG", angleType)) + ", " +
                                      std::to_string(catalogId("CODE_REF_ANGLE", "MAG")) + ") RETURNING id");
        const std::string metres = std::to_string(catalogId("UOM_ELEV", "M"));
        exec("INSERT INTO msa (msagroup, val_angle_fm, val_angle_to, val_dist_outer, val_dist_ver, uom_elev, "
             "code_dist_ver) VALUES (" + group + ", 0, 180, 46, 1200, " + metres + ", " +
             std::to_string(catalogId("CODE_DIST_VER", "ALT")) + "), (" + group + ", 180, 360, 46, 900, " + metres +
             ", " + std::to_string(catalogId("CODE_DIST_VER", "HEI")) + ")");
    }

    int uxaa = 0;
    int runway0927 = 0;
};

TEST_F(ChartAerodromeTest, MsaSectorsLessTheMagneticVariation) {
    // Without an MSA group the old text must be replaced by an empty one.
    std::string text = "old";
    chart.MsaText(uxaa, text);
    EXPECT_EQ(text, "");
    addMsa("TRUE");
    chart.MsaText(uxaa, text);
    // Each sector gives its start angle and its value, parted by semicolons. The value measured as
    // a height stands in brackets, and true angles stay as stored.
    EXPECT_EQ(text, "0:1200;180:(900)");
    // The sectors go first because they are found through their group; with the group deleted
    // first the subquery would select nothing. Both must be gone, or the next addMsa would leave
    // the aerodrome with two groups.
    exec("DELETE FROM msa WHERE msagroup IN (SELECT id FROM msa_group WHERE object = " + std::to_string(uxaa) + ")");
    exec("DELETE FROM msa_group WHERE object = " + std::to_string(uxaa));
    addMsa("MAG");   // UXAA's variation is 11° E
    chart.MsaText(uxaa, text);
    // 0 - 11 gives -11, which is not turned into 349, and 180 - 11 gives 169.
    EXPECT_EQ(text, "-11:1200;169:(900)");
}

TEST_F(ChartAerodromeTest, AreaChartAddsTheMsaToItsObject) {
    addMsa("TRUE");
    writeTemplate("area.sitx", aerodromeTemplate("ES"));
    prepare("area.sitx");
    ASSERT_TRUE(chart.MakeAreaChart());
    EXPECT_EQ(resultFiles(), (std::vector<std::string>{"brdUXAA_AREA.sit"}));
    // The sectors are read as the second value of semantic 9; the first one is the tag, which the
    // object keeps.
    EXPECT_EQ(resultSemantic("$MSA", 9, 2), "0:1200;180:(900)");
}

TEST_F(ChartAerodromeTest, AKindRunsOnlyOnItsOwnChartTypeWithEverythingInPlace) {
    writeTemplate("ad.sitx", aerodromeTemplate("DA"));
    prepare("ad.sitx");
    // A stale name from an earlier chart must be cleared by a refused kind, or a caller could take
    // the old file for the new chart.
    chart.ResultSiteFile = "old.sit";
    EXPECT_FALSE(chart.MakeAreaChart());
    EXPECT_FALSE(chart.MakeObstacleChart(dm().rwy));
    EXPECT_EQ(chart.ResultSiteFile, "");
    // Assigned directly and not through SetDirectory, so the closing slash has to be given here:
    // the file name is simply appended to the directory.
    chart.ResultDirectory = (folder / "missing/").string();
    EXPECT_FALSE(chart.MakeAerodromeChart());
    // The good folder is put back first, so that the next refusal can only come from the missing
    // aerodrome dataset.
    chart.SetDirectory(1, (folder / "result").string());
    chart.Aerodromes = nullptr;
    EXPECT_FALSE(chart.MakeAerodromeChart());
    EXPECT_TRUE(resultFiles().empty());
}

TEST_F(ChartAerodromeTest, AerodromeChartTagsAndRunwayTableInEachLanguage) {
    const struct {
        const char* identification;
        const char* callSign;
        const char* position;
        const char* threshold;
    } cases[] = {{"DA", "Zorevsk Tower 118.100 MHz\r\nZorevsk Ground 121.700 MHz", "555000N\r\n0380000E",
                  "555000N 0375840E"},
                 {"RA", "Зоревск-Вышка 118.100 MHz", "с55°50'00\"\r\nв038°00'00\"", "с55°50'00\" в037°58'40\""}};
    // Call signs of the chart languages (the demo's own are in languages the charts do not take).
    addService("APP", "124.8", {{7, "Zorevsk Approach"}});
    // Only the tower has a call sign in language 24, which is why the Russian chart shows one line
    // where the English one shows two.
    addService("TWR", "118.1", {{7, "Zorevsk Tower"}, {24, "Зоревск-Вышка"}});
    addService("SMC", "121.7", {{7, "Zorevsk Ground"}});
    addService("SMR", "119.5", {{7, "Zorevsk Radar"}});
    // The strength belongs to the runway and not to a direction, so the same PCN text is expected
    // in the rows of 09 and 27.
    exec("UPDATE rwy_geometry SET txt_descr_strength = '60/R/B/X/T' WHERE rwy = " + std::to_string(runway0927));
    for (const auto& c : cases) {
        const auto drawn = makeAerodromeChart(c.identification);
        EXPECT_EQ(chart.ResultSiteFile, (folder / "result" / "brdUXAA_ADHP.sit").string());
        EXPECT_EQ(textOf(drawn, "$CALLSIGN"), c.callSign);   // two lines at most, no approach
        EXPECT_EQ(textOf(drawn, "$ADELEV"), "150.0");
        EXPECT_EQ(textOf(drawn, "$ARPPOS"), c.position);
        EXPECT_EQ(column(drawn, "$RWYID"), (std::vector<std::string>{"09", "27"}));
        EXPECT_EQ(column(drawn, "$RWYDIR.TRUE"), (std::vector<std::string>{"090°12'", "270°12'"}));
        // The threshold position is one line with a blank between latitude and longitude, while
        // $ARPPOS above breaks the line there.
        EXPECT_EQ(column(drawn, "$RWYDIR.THR")[0], c.threshold);
        EXPECT_EQ(column(drawn, "$RWYDIR.PCN"), (std::vector<std::string>{"PCN 60/R/B/X/T", "PCN 60/R/B/X/T"}));
        EXPECT_EQ(column(drawn, "$RWYDIR.LGT"), (std::vector<std::string>{"nil", "nil"}));
        EXPECT_EQ(textOf(drawn, "$STD.NUMB"), "x");   // no stand table on the aerodrome chart
    }
}

// Three added runways and 09/27 make eight directions, two more than the table takes.
TEST_F(ChartAerodromeTest, RunwayTableHoldsAtMostSixRows) {
    addRunway("01/19", "01", "19");
    addRunway("05/23", "05", "23");
    addRunway("14/32", "14", "32");
    auto drawn = makeAerodromeChart("DA");
    const auto designators = column(drawn, "$RWYID");
    EXPECT_EQ(designators.size(), 6u);
    EXPECT_EQ(column(drawn, "$RWYDIR.LGT").size(), 6u);
    // Direction 09 has to keep its row among the six, and no row may be drawn twice.
    EXPECT_EQ(std::count(designators.begin(), designators.end(), "09"), 1);

    // Without runway directions every column says nil.
    exec("UPDATE rwy SET adhp = (SELECT id FROM ad_hp WHERE code_icao = 'UXAB') WHERE adhp = " + std::to_string(uxaa));
    // With the runways moved to UXAB, UXAA has no direction left. Each column then keeps a single
    // row at X 800.
    drawn = makeAerodromeChart("DA");
    for (const char* tag : {"$RWYID", "$RWYDIR.TRUE", "$RWYDIR.THR", "$RWYDIR.PCN", "$RWYDIR.LGT"})
        EXPECT_EQ(column(drawn, tag), (std::vector<std::string>{"nil"})) << tag;
}

TEST_F(ChartAerodromeTest, MovementChartStandAndTaxiwayTables) {
    const std::string apron = sql("SELECT id FROM apron WHERE txt_name = 'Перрон 1'");
    exec("UPDATE gate_stand SET txt_descr_restr_use = 'до B737' WHERE txt_desig = '1'");
    // The surface names come from the CODE_COMPOSITION_SFT list.
    exec("UPDATE apron SET code_composition = " + std::to_string(catalogId("CODE_COMPOSITION_SFT", "CONC")) +
         " WHERE id = " + apron);
    // Stands 3 and 4 join the apron and stand 5 gets none, which makes five stands with the demo's
    // two.
    exec("INSERT INTO gate_stand (adhp, apron, txt_desig, geo_lat, geo_long) VALUES (" + std::to_string(uxaa) + ", " +
         apron + ", '3', 555030, 379100), (" + std::to_string(uxaa) + ", " + apron + ", '4', 555030, 379150), (" +
         std::to_string(uxaa) + ", NULL, '5', 555030, 379200)");
    auto drawn = makeAerodromeChart("DX");
    EXPECT_EQ(resultFiles(), (std::vector<std::string>{"brdUXAA_MOVM.sit"}));
    EXPECT_EQ(textOf(drawn, "$STD.NUMB"), "1\r\n2\r\n3\r\n4\r\n5");
    EXPECT_EQ(textOf(drawn, "$STD.ACFT"), "до B737");   // no empty lines after the last text
    // Stand 5 stands on no apron.
    EXPECT_EQ(textOf(drawn, "$STD.SURF"), "Бетон\r\nБетон\r\nБетон\r\nБетон");
    for (int i = 0; i < 4; ++i) {
        const Drawn* stand = withTag(drawn, "$STD.BRD" + std::to_string(i));
        // Stops the test before the pointer is used, as withTag gives null for a tag that is not
        // drawn.
        ASSERT_NE(stand, nullptr);
        EXPECT_DOUBLE_EQ(stand->points[1].X, 400 - 425) << i;   // five stands of 85
        EXPECT_DOUBLE_EQ(stand->points[0].X, 500) << i;
        // Only border 0 has a third point; reading index 2 of the others would run past the end of
        // the vector.
        if (i == 0) {
            EXPECT_DOUBLE_EQ(stand->points[2].X, 400 - 425);
        }
        // One taxiway is one row of 85, so the lower edge moves from 400 to 315.
        EXPECT_DOUBLE_EQ(withTag(drawn, "$TWY.BRD" + std::to_string(i))->points[1].X, 400 - 85) << i;   // taxiway A
    }
    EXPECT_EQ(textOf(drawn, "$TWY.DESIG"), "A");
    EXPECT_EQ(textOf(drawn, "$TWY.WID"), "23");
    // The object itself is gone from the chart, not just emptied.
    EXPECT_EQ(withTag(drawn, "$TWY.CLS"), nullptr);   // no closed taxiway
    EXPECT_EQ(column(drawn, "$RWYID"), (std::vector<std::string>{"09", "27"}));

    exec("UPDATE twy SET code_sts = " + std::to_string(catalogId("CODE_STS_SFC", "CLSD")) + " WHERE txt_desig = 'A'");
    drawn = makeAerodromeChart("DX");
    // The heading and each designator with its semicolon stand on lines of their own.
    EXPECT_EQ(textOf(drawn, "$TWY.CLS"), "CLOSED TAXIWAY: \r\nA;");
}

TEST_F(ChartAerodromeTest, ParkingChartHasNumbersAndRestrictionsOnly) {
    exec("UPDATE gate_stand SET txt_descr_restr_use = 'до B737' WHERE txt_desig = '2'");
    const auto drawn = makeAerodromeChart("RG");
    EXPECT_EQ(resultFiles(), (std::vector<std::string>{"brdUXAA_STAND.sit"}));
    EXPECT_EQ(textOf(drawn, "$STD.NUMB"), "1\r\n2");
    EXPECT_EQ(textOf(drawn, "$STD.ACFT"), "\r\nдо B737");   // beside stand 2, not stand 1
    // Surface, strength, taxiway and runway tags keep the template's "x", which shows that this
    // kind does not fill them.
    EXPECT_EQ(textOf(drawn, "$STD.SURF"), "x");
    EXPECT_EQ(textOf(drawn, "$STD.PCN"), "x");
    EXPECT_EQ(textOf(drawn, "$TWY.DESIG"), "x");
    EXPECT_EQ(textOf(drawn, "$RWYID"), "x");
    // The borders stay at X 400 although two stands are listed; this kind does not stretch the
    // table.
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(withTag(drawn, "$STD.BRD" + std::to_string(i))->points[1].X, 400) << i;
}

TEST_F(ChartAerodromeTest, ObstacleChartOfRunway0927) {
    // An obstacle 500 m beyond threshold 27 on the centre line: only the second direction's list has it.
    exec("WITH o AS (INSERT INTO obstacle (border, code_id, txt_name, mode) SELECT border, 'UX0002', 'Кран', 'W' "
         "FROM obstacle WHERE code_id = 'UX0001' RETURNING id), "
         "s AS (INSERT INTO constr_time (obstacle, seqnr, work_hr, code_datum, val_hgt, uom_elev) "
         "SELECT o.id, 1, date '2015-06-01', c.code_datum, 30, c.uom_elev FROM o, constr_time c "
         "WHERE c.obstacle = (SELECT id FROM obstacle WHERE code_id = 'UX0001') RETURNING id, obstacle), "
         "v AS (INSERT INTO obstacle_vertex (obst_constr, seqnr, geo_lat, geo_long, val_elev) "
         "SELECT s.id, 1, 555000, 384149, 180 FROM s) "
         "INSERT INTO obstacle_dir (obstacle, rwydir, val_dist_thr, uom_dist_horz, val_brg_thr) "
         "SELECT s.obstacle, d.id, 500, (SELECT uom_dist_horz FROM obstacle_dir LIMIT 1), 90 FROM s, rwy_direction d "
         "WHERE d.txt_desig = '27' AND d.rwy = " + std::to_string(runway0927));
    writeTemplate("obst.sitx", aerodromeTemplate("EO"));
    prepare("obst.sitx");
    // MakeObstacleChart takes its runway from the dataset's current row, so the dataset is
    // reopened and placed on 09/27 before the call.
    dm().rwy.Close();
    dm().rwy.Open();
    ASSERT_TRUE(dm().rwy.Locate("id", db::Variant(runway0927)));
    // Asked for on purpose, so that the last check shows this kind draws none even then.
    chart.Graticule = 1;
    ASSERT_TRUE(chart.MakeObstacleChart(dm().rwy));
    // The slash of 09/27 becomes a hyphen, since it would part folders in a file name.
    EXPECT_EQ(resultFiles(), (std::vector<std::string>{"UXAA_RWY09-27_OBSTA.sit"}));
    const auto drawn = resultObjects();
    EXPECT_EQ(textOf(drawn, "$RWY"), "09/27");
    const auto textAt = [&](double x, double y) {
        for (const Drawn& d : drawn)
            if (d.local == kLocalText && d.points[0].X == x && d.points[0].Y == y) return d.text;
        return std::string("<none>");
    };
    // The sheet at the plane origin: X0 = 0, Y0 = 400 - 1500.
    EXPECT_EQ(textAt(1100, 1400 - 1100 - 1000), "ВПП 09");
    EXPECT_EQ(textAt(1100, 1400 - 1100 + 900), "ВПП 27");
    ASSERT_EQ(withCode(drawn, 6000600).size(), 1u);
    EXPECT_TRUE(withCode(drawn, 1000700).empty());   // no graticule
}

} // namespace
} // namespace charttest
