// The procedure chart kinds on the demo database: chart names and the tags every procedure chart
// shares, the list of designators, and the instrument approach's distance line and timing row,
// OCA/OCH rows and profile from its locators and fixes.
#include "DemoChartFixture.h"

#include "Number.h"
#include "Query.h"

#include <algorithm>

namespace charttest {
namespace {

// Each number runs degrees, minutes and seconds together, so 555000 is 55°50'00" and 375840 is
// 37°58'40". Geometry needs DmsToRadians first.
constexpr double kThresholdLat = 555000, kThresholdLon = 375840;   // runway 09 of UXAA, packed
// Degrees, in the landing direction. The approach side lies at this plus 180, that is 270.2.
constexpr double kRunway09Bearing = 90.2;

// A text object of the template at a place of its own.
aip::TChartTemplateObject textAt(const std::string& tag, double x, double y) {
    return {5100140, kLocalText, tag, {{x, y}, {x, y + 100}}, "x"};
}
// The number of points matters as well as their places: the profile test compares whole point
// lists with the made chart.
aip::TChartTemplateObject lineOf(const std::string& tag, std::vector<DOUBLEPOINT> points) {
    return {1001050, kLocalLine, tag, std::move(points), ""};
}

// The common tags, and for an approach the thirteen objects of its tables and profile but `omit`.
aip::TChartTemplate procedureTemplate(const std::string& identification, const std::string& omit = {}) {
    aip::TChartTemplate spec;
    spec.identification = identification;
    for (const char* tag : {"$RWYDIR", "$RTELIST", "$CALLSIGN", "$ADELEV", "$THRELEV", "$MSA"})
        spec.objects.push_back(taggedText(tag));
    if (identification[1] != 'I') return spec;
    const char* table[] = {"$TAB.ROW1", "$TAB.OCAA", "$TAB.OCAB", "$TAB.OCAC", "$TAB.OCAD"};
    // One table row: all five cells at X 10000, with Y 0, 3000, 6000, 9000 and 12000. The OCA/OCH
    // test counts its rows down from this X.
    for (int i = 0; i < 5; ++i) spec.objects.push_back(textAt(table[i], 10000, 3000.0 * i));
    spec.objects.push_back(textAt("$TAB.SPEED", 20000, 0));
    spec.objects.push_back(textAt("$TAB.LINE", 22000, 0));
    for (const char* tag : {"$PF.LOM", "$PF.LMM", "$PF.IF", "$PF.FAF"})
        spec.objects.push_back(lineOf(tag, {{0, 0}, {0, 10}}));
    // Five points, as many as the final approach path has in the made chart: a level lead-in, the
    // FAF, two points between and the missed approach point.
    spec.objects.push_back(lineOf("$PF.RTE", {{0, 0}, {0, 10}, {0, 20}, {0, 30}, {0, 40}}));
    // Only the first point is a real place. It is the threshold in the profile drawing, from which
    // the expected heights (X) and distances (Y) are measured; the other three are fillers that
    // the generator replaces.
    spec.objects.push_back(lineOf("$PF.RWY", {{-30000, 60000}, {0, 1}, {0, 2}, {0, 3}}));
    std::erase_if(spec.objects, [&](const aip::TChartTemplateObject& o) { return o.tag == omit; });
    return spec;
}

// Each test edits the demo database through the helpers, makes a chart from a freshly opened row,
// then reads the saved chart back. The edits must come before the row is opened, since the row
// carries the values the chart is made from.
class ProcedureChartTest : public DemoChartTest {
protected:
    void SetUp() override {
        DemoChartTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the lines below would go on to use a database and map that were not set up.
        if (IsSkipped()) return;
        for (const auto& [name, ident] :
             {std::pair{"sid.sitx", "DD"}, {"star.sitx", "RR"}, {"vap.sitx", "EV"}, {"iap.sitx", "DI"}})
            writeTemplate(name, procedureTemplate(ident));
        // Most approach tests call MakeApproachChart without loading a template, so they depend on
        // this one being current. Tests of the other kinds load their own first.
        prepare("iap.sitx");
        aerodrome = sqlInt("SELECT id FROM ad_hp WHERE code_icao = 'UXAA'");
        approach = sqlInt("SELECT id FROM iap WHERE txt_desig = 'ILS09'");
        // In the expected texts this point is "DASH" and the locator below is "ZA". Which of them
        // is outer or middle is decided by where a test puts them.
        marker = sqlInt("SELECT id FROM significant_point WHERE point_type = 32");
        locator = sqlInt("SELECT id FROM significant_point WHERE point_type = 34");
        table = std::make_unique<db::TPSQLQuery>(&dm().DB);
    }
    void TearDown() override {
        table.reset();   // before the data module and its connection go
        DemoChartTest::TearDown();
    }

    // One query object serves every caller: a new call closes the previous result and returns the
    // same reference, so a row obtained earlier must not be used after it.
    db::TPSQLQuery& rows(const std::string& sql) {
        table->Close();
        table->setSql(sql);
        table->Open();
        return *table;
    }
    // Selects again at each call, so a type just written by setApproachType is in the row that the
    // chart is made from.
    db::TPSQLQuery& approachRow() { return rows("SELECT * FROM iap WHERE id = " + std::to_string(approach)); }
    std::string resultName() const { return fs::path(chart.ResultSiteFile).filename().string(); }
    // A semantic of an object of the made chart.
    std::string semanticOf(const Drawn* drawn, long code, long number = 1) const {
        if (!drawn) return "<none>";
        // Chart names can hold Cyrillic, as in "STAR09(ВП)", so the UTF-8 path is converted to the
        // code page this call takes.
        HMAP made = mapOpenMap(win::utf8ToCp1251(chart.ResultSiteFile).c_str(), long(kOpenReadOnly));
        HOBJ obj = mapCreateSiteObject(made, made, kMetricDouble2D, 0);
        // The value is copied into a string before the object and the map are released, and both
        // are released whether or not the key is found.
        const std::string value =
            mapSeekSiteObject(made, made, obj, drawn->key) == 1 ? semantic(obj, code, number) : "<none>";
        mapFreeObject(obj);
        mapCloseMap(made);
        return value;
    }

    // The packed position `metres` out from the threshold of 09 along the approach, `off` degrees
    // to the side.
    std::string positionOut(double metres, double off = 0) {
        double lat = 0, lon = 0, back = 0;
        mapDirectPositionComputation(document, DmsToRadians(kThresholdLat), DmsToRadians(kThresholdLon),
                                     radians(kRunway09Bearing + 180 + off), metres, &lat, &lon, &back);
        return win::formatDouble(RadiansToDms(lat)) + ", " + win::formatDouble(RadiansToDms(lon));
    }
    void moveNavaid(int id, double metres, double off = 0) {
        exec("UPDATE significant_point SET (geo_lat, geo_long) = (" + positionOut(metres, off) +
             ") WHERE id = " + std::to_string(id));
    }
    // Inserts a new point at each call and returns its id for a leg. The name is only a label: the
    // role in the procedure comes from the leg, so a point called "FAR" can serve as a FAF.
    int addFix(const std::string& name, double metres) {
        return sqlInt("INSERT INTO significant_point (point_type, txt_name, geo_lat, geo_long) VALUES (8, '" + name +
                      "', " + positionOut(metres) + ") RETURNING id");
    }
    // The approach's legs: fix role, point, altitude and its reference, in sequence.
    struct Leg {
        const char* role;
        int point;
        int altitude;
        const char* reference;
    };
    // Replaces all legs of the approach, so a fix missing from the list is missing from the
    // procedure. The points of earlier legs stay in their table.
    void setLegs(const std::vector<Leg>& legs) {
        exec("DELETE FROM procedure_leg WHERE route = " + std::to_string(approach));
        int seqnr = 0;
        for (const Leg& leg : legs)
            exec(
                "INSERT INTO procedure_leg (route, point, seqnr, code_role_fix, val_dist_ver_lower, uom_dist_ver_lower, "
                "code_dist_ver_lower) VALUES (" +
                std::to_string(approach) + ", " + std::to_string(leg.point) + ", " + std::to_string(seqnr += 10) +
                ", " + std::to_string(catalogId("CODE_IAP_FIX", leg.role)) + ", " + std::to_string(leg.altitude) +
                ", " + std::to_string(catalogId("UOM_DIST_VER", "M")) + ", " +
                std::to_string(catalogId("CODE_DIST_VER", leg.reference)) + ")");
    }
    // An empty letter writes NULL, an approach without a type, which is a case of its own in the
    // naming.
    void setApproachType(const std::string& letter) {
        exec("UPDATE iap SET code_type_rte = " +
             (letter.empty() ? std::string("NULL") : std::to_string(typeId(letter))) +
             " WHERE id = " + std::to_string(approach));
    }
    // The approach kinds of the catalogue, and E, which it lacks, kept by the generator alone.
    int typeId(const std::string& letter) {
        if (letter != "E") return catalogId("CODE_TYPE_IAP", letter);
        // Added once only, so repeated calls in one test do not leave duplicates. The entry lives
        // in the generator's list, and the database gets just its number.
        if (std::none_of(chart.ApproachKinds.begin(), chart.ApproachKinds.end(),
                         [](const TDomainRec& r) { return r.txt_code == "E"; }))
            chart.ApproachKinds.push_back({990001, 0, "E", "GNSS"});
        return 990001;
    }
    // FAF 9000 m and MAPt 1000 m out, the outer marker 7000 m and the locator 4000 m.
    void placeApproachPoints() {
        setLegs({{"FAF", addFix("FAF", 9000), 600, "ALT"}, {"MAPT", addFix("MAPT", 1000), 200, "ALT"}});
        moveNavaid(marker, 7000);
        moveNavaid(locator, 4000);
    }

    std::unique_ptr<db::TPSQLQuery> table;
    int aerodrome = 0, approach = 0, marker = 0, locator = 0;
};

TEST_F(ProcedureChartTest, ChartNamesAndTheTagsEveryProcedureChartShares) {
    // Ties the demo sectors to the aerodrome and declares their angles true; all three kinds of
    // chart then expect the same "0:600;180:750".
    exec("UPDATE msa_group SET object = " + std::to_string(aerodrome) +
         ", code_type_angle = " + std::to_string(catalogId("CODE_TYPE_ANGLE_BRG", "TRUE")));
    // The sheet name goes into the brackets of the file name and after the runway number. An empty
    // one leaves "()" and a trailing space in "RWY 09 ". The threshold elevation follows the
    // runway, 150.0 for 27 and 148.0 for 09, while the aerodrome's stays 150.0.
    const struct {
        const char* templateFile;
        const char* sql;
        const char* sheet;
        const char* file;
        const char* runway;
        const char* threshold;
    } cases[] = {{"sid.sitx", "SELECT * FROM sid", "RNAV", "brdUXAA_SID27(RNAV).sit", "RWY 27 RNAV", "150.0"},
                 {"star.sitx", "SELECT * FROM star", "ВП", "brdUXAA_STAR09(ВП).sit", "ВПП 09 ВП", "148.0"},
                 {"vap.sitx", "SELECT * FROM iap", "", "brdUXAA_VAP09().sit", "RWY 09 ", "148.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(chart.LoadChartTemplate(c.templateFile));
        EXPECT_TRUE(chart.MakeProcedureChart(rows(c.sql), c.sheet));
        EXPECT_EQ(resultName(), c.file);
        const auto drawn = resultObjects();
        EXPECT_EQ(textOf(drawn, "$RWYDIR"), c.runway);
        EXPECT_EQ(textOf(drawn, "$THRELEV"), c.threshold);
        EXPECT_EQ(textOf(drawn, "$ADELEV"), "150.0");
        EXPECT_EQ(semanticOf(withTag(drawn, "$MSA"), 9, 2), "0:600;180:750");
    }
    // The call signs of the chart's language: Russian in the list of language 24.
    exec("UPDATE callsign_detail SET code_lang = 24");
    ASSERT_TRUE(chart.LoadChartTemplate("sid.sitx"));
    chart.MakeProcedureChart(rows("SELECT * FROM sid"), "RNAV");
    EXPECT_EQ(textOf(resultObjects(), "$CALLSIGN"), "nil");
    // The template is not loaded again: the language takes effect when the next chart is made.
    chart.Language = kLanguageRussian;
    chart.MakeProcedureChart(rows("SELECT * FROM sid"), "RNAV");
    EXPECT_EQ(textOf(resultObjects(), "$CALLSIGN"), "Зоревск-Подход 124.800 MHz\r\nЗоревск-Вышка 118.100 MHz");
    // A direction that is not read: no threshold elevation.
    exec("UPDATE sid SET rwydir = NULL");
    chart.MakeProcedureChart(rows("SELECT * FROM sid"), "RNAV");
    EXPECT_EQ(resultName(), "brdUXAA_SID(RNAV).sit");
    EXPECT_EQ(textOf(resultObjects(), "$THRELEV"), "nil");
}

TEST_F(ProcedureChartTest, EachKindRunsOnlyWhereItCan) {
    ASSERT_TRUE(chart.LoadChartTemplate("sid.sitx"));
    // The row is a proper approach, so the refusal comes from the loaded SID template.
    EXPECT_FALSE(chart.MakeApproachChart(rows("SELECT * FROM iap"), "x"));
    EXPECT_FALSE(chart.MakeProcedureChart(rows("SELECT * FROM sid WHERE false"), "x"));
    // The folder does not exist. A usable one is set again below, so that the last refusal can
    // only come from the template's kind.
    chart.ResultDirectory = (folder / "missing/").string();
    EXPECT_FALSE(chart.MakeProcedureChart(rows("SELECT * FROM sid"), "x"));
    chart.SetDirectory(1, (folder / "result").string());
    ASSERT_TRUE(chart.LoadChartTemplate("iap.sitx"));
    EXPECT_FALSE(chart.MakeProcedureChart(rows("SELECT * FROM iap"), "x"));
    EXPECT_TRUE(chart.ResultSiteFile.empty());
    // A refused chart must leave neither a name nor a file behind.
    EXPECT_TRUE(resultFiles().empty());
}

TEST_F(ProcedureChartTest, DesignatorsFromTheCurrentRowThreeALine) {
    // The blank designator takes up row 3 of the query but must leave no gap or stray comma in the
    // list.
    for (const char* desig : {"A1", "A2", " ", "A3", "A4", "A5", "A6", "A7"})
        exec("INSERT INTO sid (rwydir, txt_desig, adhp) SELECT rwydir, '" + std::string(desig) +
             "', adhp FROM sid LIMIT 1");
    const struct {
        // Because of the blank row, row 5 is A4 and row 8 is A7. The list starts at the current
        // row, breaks after each third name and keeps the comma at the end of a broken line.
        int row;
        const char* list;
    } cases[] = {{1, "A1, A2, A3,\r\nA4, A5, A6,\r\nA7"}, {5, "A4, A5, A6,\r\nA7"}, {8, "A7"}};
    ASSERT_TRUE(chart.LoadChartTemplate("sid.sitx"));
    for (const auto& c : cases) {
        // RecNo counts in the order of the result, so the rows are sorted by id, the order of
        // insertion; the demo's own SID is left out.
        db::TPSQLQuery& sids = rows("SELECT * FROM sid WHERE txt_desig <> 'BERIN1A' ORDER BY id");
        sids.setRecNo(c.row);
        chart.MakeProcedureChart(sids, "RNAV");
        EXPECT_EQ(textOf(resultObjects(), "$RTELIST"), c.list) << c.row;
        // Building the list walks on through the query, so the generator has to bring the caller's
        // row back.
        EXPECT_EQ(sids.RecNo(), c.row);
    }
}

TEST_F(ProcedureChartTest, ApproachTypeGivesTheNameTheDistanceLineAndTheTimingRow) {
    placeApproachPoints();
    const struct {
        const char* letter;
        const char* file;
        const char* line;
        const char* firstTime;
    } cases[] = {{"", "brdUXAA_IAP09(ДПРМ).sit", "x", "x"},
                 {"R", "brdUXAA_IAP09(RNAV).sit", "FAF-THR 9000m", "3:36"},
                 {"E", "brdUXAA_IAP09(GNSS).sit", "FAF-MAPt 8000m", "3:12"},
                 {"I", "brdUXAA_IAP09(ILS).sit", "LOM \"DASH\"-THR 7000m", "2:48"},
                 {"N", "brdUXAA_IAP09(NDB).sit", "LOM \"DASH\"-MAPt 6000m", "2:24"},
                 {"B", "brdUXAA_IAP09((обр)).sit", "LOM \"DASH\"-MAPt 6000m", "2:24"},
                 {"D", "brdUXAA_IAP09().sit", "x", "x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        setApproachType(c.letter);
        EXPECT_TRUE(chart.MakeApproachChart(approachRow(), "ДПРМ"));
        EXPECT_EQ(resultName(), c.file);
        const auto drawn = resultObjects();
        EXPECT_EQ(textOf(drawn, "$TAB.LINE"), c.line);
        EXPECT_EQ(textOf(drawn, "$TAB.SPEED"), c.firstTime);
    }

    // 8000 m at 150 km/h and each 30 km/h more, one cell 5000 to the right of the other.
    setApproachType("E");
    chart.MakeApproachChart(approachRow(), "");
    std::vector<Drawn> cells;
    for (const Drawn& d : resultObjects())
        if (d.tag == "$TAB.SPEED") cells.push_back(d);
    // Sorted by Y, which grows to the right, so the check does not depend on the order of objects
    // in the file.
    std::sort(cells.begin(), cells.end(), [](const Drawn& a, const Drawn& b) { return a.points[0].Y < b.points[0].Y; });
    std::vector<std::string> times;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        times.push_back(cells[k].text);
        EXPECT_EQ(cells[k].points[0].X, 20000);
        EXPECT_EQ(cells[k].points[0].Y, 5000.0 * double(k));
    }
    // Seconds are 28800 divided by the speed in km/h, rounded to the nearest: 210 gives 137.1, or
    // 2:17, and 270 gives 106.7, or 1:47. The eleven cells end at 450 km/h with 64 s.
    EXPECT_EQ(times, (std::vector<std::string>{"3:12", "2:40", "2:17", "2:00", "1:47", "1:36", "1:27", "1:20", "1:14",
                                               "1:09", "1:04"}));

    // SDF: no chart at all.
    setApproachType("U");
    // Taken after the charts above, whose files are still in the folder; the skipped type must add
    // none, though the call returns true.
    const auto before = resultFiles();
    EXPECT_TRUE(chart.MakeApproachChart(approachRow(), "ДПРМ"));
    EXPECT_TRUE(chart.ResultSiteFile.empty());
    EXPECT_EQ(resultFiles(), before);
}

TEST_F(ProcedureChartTest, OcaOchRowsOneBelowTheOther) {
    // The Russian row title is the full name from the catalogue, so it is set to a known text.
    // Codes are trimmed before they are compared.
    exec(
        "UPDATE \"CATALOG\" SET full_name = 'Курсо-глиссадная' WHERE trim(domain) = 'CODE_TYPE_APCH_PROC' AND trim(txt_code) = 'ILS'");
    exec(
        "UPDATE \"CATALOG\" SET full_name = 'Курсовой' WHERE trim(domain) = 'CODE_TYPE_APCH_PROC' AND trim(txt_code) = 'LOC'");
    // The demo's own minima would add rows or values to the table.
    exec("DELETE FROM oca_och");
    const std::string m = std::to_string(catalogId("UOM_ELEV", "M"));
    // Two categories of ILS must share one row, and LOC must open a second. Nothing is given for
    // category D, so its column shows "nil" in both rows.
    for (const auto& [type, category, oca, och] :
         {std::tuple{"ILS", "A", 200, 50}, {"ILS", "B", 210, 60}, {"LOC", "C", 300, 150}})
        exec("INSERT INTO oca_och (iap, code_type_apch, code_cat_acft, val_oca, val_och, uom_elev) VALUES (" +
             std::to_string(approach) + ", " + std::to_string(catalogId("CODE_TYPE_APCH_PROC", type)) + ", " +
             std::to_string(catalogId("CODE_CAT_ACFT", category)) + ", " + std::to_string(oca) + ", " +
             std::to_string(och) + ", " + m + ")");
    const struct {
        std::uint8_t language;
        const char* first;
        const char* second;
    } cases[] = {{kLanguageDual, "ILS (Курсо-глиссадная)", "LOC (Курсовой)"},
                 {kLanguageRussian, "Курсо-глиссадная", "Курсовой"},
                 {kLanguageEnglish, "ILS", "LOC"}};
    for (const auto& c : cases) {
        chart.Language = c.language;
        chart.MakeApproachChart(approachRow(), "");
        const auto drawn = resultObjects();
        // Gathers a tag's cells from top to bottom as "text@X". X grows up the sheet, hence the
        // descending sort; the second row lies 2500 below the first, at 7500.
        const auto column = [&](const char* tag) {
            std::vector<Drawn> cells;
            for (const Drawn& d : drawn)
                if (d.tag == tag) cells.push_back(d);
            std::sort(cells.begin(), cells.end(),
                      [](const Drawn& a, const Drawn& b) { return a.points[0].X > b.points[0].X; });
            std::vector<std::string> texts;
            for (const Drawn& d : cells) texts.push_back(d.text + "@" + std::to_string(int(d.points[0].X)));
            return texts;
        };
        using Texts = std::vector<std::string>;
        EXPECT_EQ(column("$TAB.ROW1"), (Texts{std::string(c.first) + "@10000", std::string(c.second) + "@7500"}));
        EXPECT_EQ(column("$TAB.OCAA"), (Texts{"200(50)@10000", "nil@7500"}));
        EXPECT_EQ(column("$TAB.OCAB"), (Texts{"210(60)@10000", "nil@7500"}));
        EXPECT_EQ(column("$TAB.OCAC"), (Texts{"nil@10000", "300(150)@7500"}));
        EXPECT_EQ(column("$TAB.OCAD"), (Texts{"nil@10000", "nil@7500"}));
    }
}

TEST_F(ProcedureChartTest, ProfileFromTheLocatorsAndFixes) {
    // Fixes the elevation that is subtracted from altitudes, so 600 ALT becomes a height of 450.
    exec("UPDATE rwy_cline_point SET val_elev = 150 WHERE txt_desig = 'THR 09'");
    exec("UPDATE rwy_direction SET val_slope_angle_gp_vasis = 3 WHERE txt_desig = '09'");
    // Two legs have the FAF role, and the expected one is the second, at 9000 m and 600 m. The IF
    // is given as a height, so its 900 is used as it stands, while the MAPt's 200 QNH becomes 50.
    setLegs({{"IF", addFix("IF", 15000), 900, "HEI"},
             {"FAF", addFix("FAR", 12000), 800, "ALT"},
             {"FAF", addFix("FAF", 9000), 600, "ALT"},
             {"IAF", addFix("IAF", 20000), 1200, "ALT"},
             {"MAPT", addFix("MAPT", 1000), 200, "QNH"}});
    moveNavaid(marker, 7000);
    // 30 degrees to the side still counts as a locator. Its distance is taken straight from the
    // threshold, 4000 m, and not projected on the approach line, which would give about 3464.
    moveNavaid(locator, 4000, 30);
    chart.MakeApproachChart(approachRow(), "");
    const auto drawn = resultObjects();
    const double u = -30000, v = 60000;
    using Points = std::vector<DOUBLEPOINT>;
    // A missing object gives an empty list, so the comparison fails instead of reading through a
    // null pointer.
    const auto pointsOf = [&](const char* tag) {
        const Drawn* d = withTag(drawn, tag);
        return d ? d->points : Points{};
    };
    const auto same = [](const Points& a, const Points& b) {
        // The sizes are compared first because std::equal walks the second list by the length of
        // the first.
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const DOUBLEPOINT& p, const DOUBLEPOINT& q) {
                   return std::abs(p.X - q.X) < 1e-6 && std::abs(p.Y - q.Y) < 1e-6;
               });
    };
    // Strip 3000 m; heights above the 150 m threshold, 15 a metre; distances 5 a metre.
    EXPECT_TRUE(same(pointsOf("$PF.RWY"), (Points{{u, v}, {u - 450, v}, {u - 450, v + 15000}, {u, v + 15000}})));
    EXPECT_TRUE(same(pointsOf("$PF.LOM"), (Points{{u, v - 35000}, {u + 16000, v - 35000}})));
    EXPECT_TRUE(same(pointsOf("$PF.LMM"), (Points{{u, v - 20000}, {u + 16000, v - 20000}})));
    // 900 m of height at 15 a metre is 13500, and 15000 m of distance at 5 a metre is 75000. The
    // second point is a mark 100 long towards the runway.
    EXPECT_TRUE(same(pointsOf("$PF.IF"), (Points{{u + 13500, v - 75000}, {u + 13500, v - 74900}})));
    EXPECT_TRUE(same(pointsOf("$PF.FAF"), (Points{{u + 6750, v - 45000}, {u + 6750, v - 44900}})));
    const DOUBLEPOINT faf{u + 6750, v - 45000}, mapt{u + 750, v - 5000},
        mid{(faf.X + mapt.X) / 2, (faf.Y + mapt.Y) / 2};
    // The path starts 10000 units, or 2000 m, before the FAF at the same height, then descends.
    // The third point halves the way from FAF to MAPt, and the fourth halves the rest.
    EXPECT_TRUE(same(pointsOf("$PF.RTE"),
                     (Points{{u + 6750, v - 55000}, faf, mid, {(mid.X + mapt.X) / 2, (mid.Y + mapt.Y) / 2}, mapt})));
    EXPECT_EQ(semanticOf(withTag(drawn, "$PF.LOM"), 9, 2), "LOM DASH");
    EXPECT_EQ(semanticOf(withTag(drawn, "$PF.LMM"), 9, 2), "LMM ZA");
    // The label is the height over the threshold, 600 less 150, and not the altitude stored in the
    // leg.
    EXPECT_EQ(semanticOf(withTag(drawn, "$PF.FAF"), 27), "(450)");
    EXPECT_EQ(semanticOf(withTag(drawn, "$PF.FAF"), 9, 2), "FAF");
    EXPECT_EQ(semanticOf(withTag(drawn, "$PF.IF"), 27), "(900)");
    EXPECT_EQ(semanticOf(withTag(drawn, "$PF.RTE"), 301), "090°");
    EXPECT_EQ(semanticOf(withTag(drawn, "$PF.RTE"), 11), "3°00'");
}

TEST_F(ProcedureChartTest, MissingPointsRemoveTheirProfileObjects) {
    // The locator keeps its demo position here and is only switched on or off. When a single
    // usable point is left, it is drawn as both outer and middle. Together with the 30 degrees
    // accepted in the profile test, the 45 refused here puts the limit between the two.
    const struct {
        const char* name;
        double markerOut, markerOff;
        bool locatorValid;
        const char* outer;
        const char* middle;
    } cases[] = {{"one locator is both", 7000, 0, false, "ДПРМ DASH", "БПРМ DASH"},
                 {"behind the threshold is no locator", -7000, 0, true, "ДПРМ ZA", "БПРМ ZA"},
                 {"45° off is no locator", 7000, 45, true, "ДПРМ ZA", "БПРМ ZA"},
                 {"none", -7000, 0, false, "<none>", "<none>"}};
    chart.Language = kLanguageRussian;
    setLegs({{"MAPT", addFix("MAPT", 1000), 200, "ALT"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both points are set anew in each pass, so no case depends on the one before it.
        moveNavaid(marker, c.markerOut, c.markerOff);
        exec(std::string("UPDATE significant_point SET valid = '") + (c.locatorValid ? "Y" : "N") +
             "' WHERE id = " + std::to_string(locator));
        chart.MakeApproachChart(approachRow(), "");
        const auto drawn = resultObjects();
        EXPECT_EQ(semanticOf(withTag(drawn, "$PF.LOM"), 9, 2), c.outer);
        EXPECT_EQ(semanticOf(withTag(drawn, "$PF.LMM"), 9, 2), c.middle);
        EXPECT_EQ(withTag(drawn, "$PF.IF"), nullptr);
        EXPECT_EQ(withTag(drawn, "$PF.FAF"), nullptr);
        // The path needs a FAF, and the only leg is the MAPt, so it goes together with the fix
        // marks. The runway depends on neither and stays.
        EXPECT_EQ(withTag(drawn, "$PF.RTE"), nullptr);
        EXPECT_NE(withTag(drawn, "$PF.RWY"), nullptr);
    }
    // Without a missed approach point the final approach ends 1000 m out at 60 m.
    setLegs({{"FAF", addFix("FAF", 9000), 600, "HEI"}});
    chart.MakeApproachChart(approachRow(), "");
    const Drawn* route = withTag(resultObjects(), "$PF.RTE");
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->points.size(), 5u);
    EXPECT_NEAR(route->points[4].X, -30000 + 15 * 60, 1e-6);
    EXPECT_NEAR(route->points[4].Y, 60000 - 5 * 1000, 1e-6);
}

TEST_F(ProcedureChartTest, TemplateLackingAnApproachObjectGetsTheCommonTagsOnly) {
    placeApproachPoints();
    setApproachType("R");
    // One absent object out of the thirteen is enough to leave the whole approach part undone, not
    // just the path. The type and the points are in place, so the data gives no other reason for
    // it.
    writeTemplate("partial.sitx", procedureTemplate("DI", "$PF.RTE"));
    ASSERT_TRUE(chart.LoadChartTemplate("partial.sitx"));
    chart.MakeApproachChart(approachRow(), "");
    const auto drawn = resultObjects();
    EXPECT_EQ(textOf(drawn, "$RWYDIR"), "RWY 09 RNAV");
    EXPECT_EQ(textOf(drawn, "$TAB.LINE"), "x");
    EXPECT_EQ(textOf(drawn, "$TAB.ROW1"), "x");
    EXPECT_EQ(semanticOf(withTag(drawn, "$PF.LOM"), 9, 2), "");
    // Still the template's own place; a drawn profile would have moved or removed it.
    EXPECT_EQ(withTag(drawn, "$PF.IF")->points[0].Y, 0);
}

}   // namespace
}   // namespace charttest
