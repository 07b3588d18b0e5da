// The rules of each GEN and ENR table on changed demo data, read from one-line templates, and the
// status line of a recording host.
#include "GenEnrPagesFixture.h"
#include "RecordingHost.h"

#include "uTaskContext.h"

#include <gtest/gtest.h>

namespace {

using namespace aiptest;

// Adds builders for routes and radio services to the page fixture. The tests change rows of the
// demo data, make a page from a one-line template through rows, and compare the cells.
class GenEnrTablesTest : public GenEnrPagesTest {
protected:
    // The name must match the stored one exactly, including its alphabet: some points are stored
    // in Latin letters, others in Cyrillic.
    int pointId(const std::string& name) {
        return sqlInt("SELECT id FROM significant_point WHERE txt_name = '" + name + "'");
    }
    // The catalogue id as text, ready to be joined into an SQL statement.
    std::string id(const std::string& domain, const std::string& code) { return std::to_string(catalogId(domain, code)); }

    // One stretch of a route, described by the point it starts from. Its end is the start of the
    // next segment, or the last point given to addRoute.
    struct Segment {
        const char* from;
        int upper, lower;          // metres
        double widthKm, lengthKm;
        // Kept as text and joined into the statement unquoted, so a test can give "95" for a value
        // or "NULL" for none.
        const char* track;         // SQL values
        const char* reverse;
    };
    // A route of the region through the points; the last point ends it.
    void addRoute(const std::string& designator, const std::vector<Segment>& segments, const std::string& last) {
        // The id of the new route is read back because each segment row refers to it.
        const int route = sqlInt("INSERT INTO en_route_rte (mode, data_wef, data_til, txt_desig) VALUES ('W', "
                                 "'2020-01-01', '2099-12-31', '" + designator + "') RETURNING id");
        const std::string m = id("UOM_DIST_VER", "M"), km = id("UOM_DIST_HORZ", "KM");
        // Counts from 1 through the loop and on into the closing row, so the points keep the order
        // in which they were given.
        int seqnr = 0;
        for (const Segment& s : segments)
            exec("INSERT INTO rte_seg (route, seqnr, point, val_dist_ver_upper, uom_dist_ver_upper, val_dist_ver_lower, "
                 "uom_dist_ver_lower, val_wid, uom_wid, val_len, uom_dist, val_mag_track, val_revers_mag_track, border) "
                 "VALUES (" + std::to_string(route) + ", " + std::to_string(++seqnr) + ", " +
                 std::to_string(pointId(s.from)) + ", " + std::to_string(s.upper) + ", " + m + ", " +
                 std::to_string(s.lower) + ", " + m + ", " + std::to_string(s.widthKm) + ", " + km + ", " +
                 std::to_string(s.lengthKm) + ", " + km + ", " + s.track + ", " + s.reverse + ", " +
                 std::to_string(region) + ")");
        // The closing row carries a point but no levels, width or length, as nothing starts there.
        // In the tables it shows up as a line with blank cells.
        exec("INSERT INTO rte_seg (route, seqnr, point, border) VALUES (" + std::to_string(route) + ", " +
             std::to_string(++seqnr) + ", " + std::to_string(pointId(last)) + ", " + std::to_string(region) + ")");
    }
    // A service of the object with one frequency (MHz) and call signs by language: the reader takes
    // the Russian call signs by the language id 7, the English ones by 24.
    void addService(int object, const std::string& type, double megahertz,
                    const std::vector<std::pair<std::string, std::string>>& callSigns) {
        // A call sign hangs on a frequency, and a frequency on a service, so each insert returns
        // the id that the next one needs.
        const int service = sqlInt("INSERT INTO service (refid, code_type) VALUES (" + std::to_string(object) + ", " +
                                   id("CODE_TYPE_SER", type) + ") RETURNING id");
        const int frequency = sqlInt("INSERT INTO frequency (service, val_freq_trans, uom_freq) VALUES (" +
                                     std::to_string(service) + ", " + std::to_string(megahertz) + ", " +
                                     id("UOM_FREQ", "MHZ") + ") RETURNING id");
        // Any language other than "RU" is stored with the English id.
        for (const auto& [language, sign] : callSigns)
            exec("INSERT INTO callsign_detail (frequency, txt_call_sign, code_lang) VALUES (" +
                 std::to_string(frequency) + ", '" + sign + "', " + (language == "RU" ? "7" : "24") + ")");
    }
};

// Shared by the airspaces whose position plays no part in the test. As they cover the same ground,
// a grouping seen in a table must come from their types and codes.
const std::vector<std::pair<double, double>> kSquare = {{56.0, 37.0}, {56.0, 38.0}, {55.5, 38.0}, {55.5, 37.0}};

// ---- GEN ----------------------------------------------------------------------------------------

TEST_F(GenEnrTablesTest, Gen25PurposeByAerodromeAndType) {
    const std::string aerodrome = std::to_string(sqlInt("SELECT id FROM ad_hp WHERE code_id = 'UXAA'"));
    // Gives the aerodrome UXAA to two navaids. СЕВЕРНЫЙ is left as it is to serve as the case
    // without one.
    exec("UPDATE significant_point SET adhp = " + aerodrome + " WHERE txt_name IN ('ЗОРЕВСК', 'КРАСНЫЙ БОР')");
    // Changes the point's type so that the table shows it as ДПРМ and LOM.
    exec("UPDATE significant_point SET point_type = 34 WHERE txt_name = 'КРАСНЫЙ БОР'");
    const std::string table = rows("R\\v   G25", "{$NAVSR\\row}|");
    for (const char* cells : {
             "\\cell КРАСНЫЙ БОР\\cell ДПРМ\\cell AE\\cell LOM\\cell",   // a locator of an aerodrome
             "\\cell ДПРМ 09\\cell МРК\\cell AE\\cell MKR\\cell",        // a marker of an aerodrome
             "\\cell ЗОРЕВСК\\cell ВОР\\cell A\\cell VOR\\cell",         // a VOR of an aerodrome
             "\\cell СЕВЕРНЫЙ\\cell ВОРДМЕ\\cell E\\cell VORDME\\cell"})  // no aerodrome
        EXPECT_NE(table.find(cells), std::string::npos) << cells << " in " << table;
    // Each navaid makes one row, so the row ends count the navaids and a type let in by mistake
    // would raise the 7.
    EXPECT_EQ(countOf(table, "\\row}"), 7);   // the navaids of the types listed
    EXPECT_NE(rows("E\\v   G25", "{$NAVSR\\row}|").find("ZRV\\cell ZOREVSK\\cell A\\cell VOR\\cell"), std::string::npos);
}

// The dual page repeats the three cells for each language. The FIR code ЗРВ is stored in Cyrillic,
// stays so in the Russian half and becomes ZRW by transliteration in the English one.
TEST_F(GenEnrTablesTest, Gen24DualCellsWithTheFirTransliterated) {
    exec("UPDATE airspace SET code_id = 'ЗРВ' WHERE txt_name = 'РПИ Зоревск'");
    const std::string table = rows("D\\v   G24", "{$ACCNR\\row}|");
    EXPECT_NE(table.find("Зоревск\\cell UXAA\\cell ЗРВ\\cell Zorevsk\\cell UXAA\\cell ZRW\\cell"), std::string::npos)
        << table;
    // An aerodrome without coordinates is left out; one without a name shows "nil".
    exec("UPDATE ad_hp SET geo_lat = NULL WHERE code_id = 'UXAB'");
    // Only the alternative name is removed. The English page then shows "nil" and does not fall
    // back on the Russian name.
    exec("UPDATE ad_hp SET txt_name_alt = NULL WHERE code_id = 'UXAA'");
    const std::string english = rows("E\\v   G24", "{$ACCNR\\row}|");
    // Compared as a whole, so it also proves that UXAB left no row: the one row is that of UXAA,
    // formatting included.
    EXPECT_EQ(english, "{\\f1\\fs16\\lang1049\\langfe1033\\langnp1049 nil\\cell UXAA\\cell ZRW\\cell \\row} ");
}

TEST_F(GenEnrTablesTest, Gen33UnitsWithTheirAddresses) {
    addPageData();
    // addPageData stores no English name or address, so the English cells are transliterated from
    // the Russian ones. That is why Ц gives "C" and в gives "w", as in "Zorewsk-Centr".
    EXPECT_EQ(rows("R\\v   G33", "{$CTANAMER;$CTAPOSTR;$CTATEL;$CTAFAX;$CTAAFTNR;$CTANAMEE;$CTAPOSTE\\row}|"),
              "{Зоревск-Центр;Зоревск, пр. Мира, 1;+7 100 200-30-40;+7 100 200-30-41;UXXXZQZX;Zorewsk-Centr;"
              "Zorewsk, pr. Mira, 1\\row}");
    // Without the organisation type "ATS" nothing is made, and the row template stays.
    exec("UPDATE \"CATALOG\" SET valid = 'N' WHERE trim(domain) = 'CODE_TYPE_ORG' AND trim(txt_code) = 'ATS'");
    // A generator that has made no page yet, so nothing from the first run on gen can take part in
    // this one.
    TGeneralAIP fresh;
    configure(fresh);
    EXPECT_EQ(rows("R\\v   G33", "{$CTANAMER\\row}|", &fresh), "");
    // rows shows what follows the bar, which is empty here, so the row group in front of the bar
    // is looked for in the whole document.
    EXPECT_NE(win::cp1251ToUtf8(fresh.TemplateAsText()).find("{$CTANAMER\\row}|"), std::string::npos);
}

TEST_F(GenEnrTablesTest, Gen35ObservationsAndClimate) {
    // Without the interval the words "каждые 30 мин" disappear from the first observation.
    exec("UPDATE meteo_work SET observ_freq_min = NULL");
    // Gives each observation a second one of the same unit. It has no report type, but it does
    // have climate information.
    exec("INSERT INTO meteo_work (unit, observation, climat_info) SELECT unit, 'Специальные', " +
         id("CODE_YES_NO", "Y") + " FROM meteo_work");
    // The unit still makes one row. Its observations are joined in one cell, each followed by a
    // paragraph break, and the missing type of the second leaves an empty place between two
    // breaks. Climate information appears once for the unit.
    EXPECT_EQ(rows("R\\v   G35", "{$MTNAMER;$MTFR;$MTPERIOD;$MTTYPE;$MTCLM;$MTTIME\\row}|"),
              "{Зоревск;UXAA;Ежечасные и специальные \\par Специальные \\par ;METAR \\par  \\par ;имеется;H24\\row}");
    // Without the unit type "MET" no unit is listed; the row template is cut.
    exec("UPDATE \"CATALOG\" SET valid = 'N' WHERE trim(domain) = 'CODE_TYPE_UNIT' AND trim(txt_code) = 'MET'");
    EXPECT_EQ(rows("R\\v   G35", "{$MTNAMER\\row}|end"), "end");
}

// ---- ENR 2.1, 5.1, 5.2 --------------------------------------------------------------------------

TEST_F(GenEnrTablesTest, Enr21ListsEachFirWithItsAirspaces) {
    // No FIR has the code UXZZ, so this CTA has to end up under the heading for airspaces outside
    // the FIRs, although it was inserted first.
    addAirspace("CTA", "UXZZ", "РДЦ Чужой", kSquare);
    const int cta = addAirspace("CTA", "UXXX", "РДЦ Зоревск", kSquare, ", code_id_alt", ", 'UXYY'");
    addAirspace("TMA", "UXXX", "УДР Зоревск", kSquare);
    addAirspace("NO-FIR", "UXNF", "Вне РПИ", kSquare);
    // Gives the CTA a Russian call sign, which is what puts "РУС." in its language cell; the
    // others keep a blank there.
    addService(cta, "FIS", 125.5, {{"RU", "Зоревск-Инфо"}});
    const std::string table = rows("R\\v   E21", "{$SPNAMER;$SPACCR;$SPACCE;$SPCLANG;$SPCRMKR\\row}|");
    EXPECT_EQ(table, "{РПИ Зоревск; ; ; ;Работает круглосуточно\\row}"
                     "{РДЦ Зоревск;РДЦ Зоревск; ,,,;РУС.;Работает круглосуточно\\row}"
                     "{УДР Зоревск;УДР Зоревск; ,,,; ;Работает круглосуточно\\row}"
                     "{НЕ ПРИНАДЛЕЖАЩИЕ РПИ;НЕ ПРИНАДЛЕЖАЩИЕ РПИ; ,,,; ;Работает круглосуточно\\row}"
                     "{РДЦ Чужой;РДЦ Чужой; ,,,; ;Работает круглосуточно\\row}"
                     "{Вне РПИ;Вне РПИ; ,,,; ;Работает круглосуточно\\row}");
    // An English page matches by the English code: the CTA of code_id_alt UXYY leaves its FIR.
    const std::string english = rows("E\\v   E21", "{$SPNAMER;$SPCRMKR\\row}|");
    // The TMA was inserted without an alternative code, so it leaves the FIR as well and the FIR's
    // own row stands alone before the heading. The hours are shown as the code H24, not as the
    // Russian sentence.
    EXPECT_EQ(english, "{РПИ Зоревск;H24\\row}{НЕ ПРИНАДЛЕЖАЩИЕ РПИ;H24\\row}{РДЦ Чужой;H24\\row}"
                       "{РДЦ Зоревск;H24\\row}{УДР Зоревск;H24\\row}{Вне РПИ;H24\\row}");
}

TEST_F(GenEnrTablesTest, Enr5WorkingHoursAndUnits) {
    // A timetable: its lines joined by paragraph breaks, each line escaped.
    const std::string area = std::to_string(sqlInt("SELECT id FROM airspace WHERE code_id = 'UXR1'"));
    // The timetable is tied to the area through its object column, and its two lines refer to the
    // timetable.
    const int timetable = sqlInt("INSERT INTO \"TIMETABLE\" (object, code_work_hr) VALUES (" + area + ", " +
                                 id("CODE_TYPE_TIMETABLE", "TIMSH") + ") RETURNING id");
    exec("INSERT INTO \"TIMESHEET\" (timetable, code_day, code_day_til, time_wef, time_til) VALUES (" +
         std::to_string(timetable) + ", " + id("CODE_DAY", "MON") + ", " + id("CODE_DAY", "FRI") +
         ", '08:00', '17:00'), (" + std::to_string(timetable) + ", " + id("CODE_DAY", "SAT") + ", " +
         id("CODE_DAY", "SAT") + ", '09:00', '13:30')");
    // Times lose their colon and leading zero, 08:00 becoming 800. A line whose first and last day
    // are equal shows the day once, so SAT to SAT gives "SAT". The tag $SPCSIGNE stays in the
    // text, as this page does not fill it.
    EXPECT_EQ(rows("R\\v   E51", "{$SPCODEE;$SPCRMKR;$SPCWORK;$SPCSIGNE\\row}|"),
              "{UXR1;Работает по графику;MON-FRI 800-1700 \\par SAT 900-1330 \\par ;$SPCSIGNE\\row}");
    // The same timetable on an English page gives the catalogue code and not a sentence.
    EXPECT_EQ(rows("E\\v   E51", "{$SPCODEE;$SPCRMKR\\row}|"), "{UXR1;TIMSH\\row}");

    // Training areas: a Russian page has one blank for the English units, an English page for the
    // Russian ones.
    const int training = addAirspace("T", "UXT1", "Зона", kSquare);
    // One frequency with a call sign in each language, so each page has to pick its own sign for
    // the same 130.1 MHz.
    addService(training, "FIS", 130.1, {{"RU", "Зона-Р"}, {"EN", "Zone-R"}});
    // The cell has three places, each a call sign and a frequency. The single frequency takes the
    // first; the other two show an empty sign and 0.000 MHZ.
    EXPECT_EQ(rows("R\\v   E52", "{$SPCODEE;$SPCSIGNR;$SPCSIGNE\\row}|"),
              "{UXT1;Зона-Р \\par 130.100 MHZ \\par  \\par 0.000 MHZ \\par  \\par 0.000 MHZ; \\row}");
    EXPECT_EQ(rows("E\\v   E52", "{$SPCODEE;$SPCSIGNR;$SPCSIGNE\\row}|"),
              "{UXT1; ; \\par Zone-R \\par 130.100 MHZ \\par  \\par 0.000 MHZ \\par  \\par 0.000 MHZ\\row}");
}

// ---- ENR 3.1, 3.2, 3.6 --------------------------------------------------------------------------

TEST_F(GenEnrTablesTest, Enr3RoutesByTheirLevels) {
    // The three widths differ so that the header cell tells which segment it was taken from.
    addRoute("T1",
             {{"ALMOS", 1500, 0, 5, 60, "NULL", "NULL"},      // reaches no higher than 1500 m: no lower route yet
              {"ЗОРЕВСК", 3000, 900, 10, 100, "5", "NULL"},   // the first lower segment
              {"BERIN", 9000, 3000, 30, 40, "95", "275"}},    // wider, and the first upper segment
             "ОЗЁРНЫЙ");
    addRoute("T2", {{"ALMOS", 8150, 8150, 10, 10, "NULL", "NULL"}}, "BERIN");   // in neither table
    // Two row groups: the first makes the header row of a route, the second its points.
    const std::string body = "{$RTEDESIG;$RTERNP\\row}|{$SEGPNT;$SEGTR;$SEGREV;$SEGDKM;$SEGDNM;$SEG+;$SEG-\\row}|";
    // Kilometres are turned into nautical miles by 1.852 and rounded: 60 gives 32, 100 gives 54
    // and 40 gives 22. A track is padded to three digits, 5 becoming 005°. A segment with neither
    // track nor reverse keeps both arrows; the second arrow goes only when there is a track
    // without a reverse.
    const std::string segments =
        "{ALMOS;-/;-;60 KM;32 NM;\\u8595\\'76;\\u8593\\'5e\\row}"
        "{ЗОРЕВСК;005°/;-;100 KM;54 NM;\\u8595\\'76; \\row}"   // a track without reverse: one way
        "{BERIN;095°/;275°;40 KM;22 NM;\\u8595\\'76;\\u8593\\'5e\\row}"
        "{ОЗЁРНЫЙ; ; ; ; ; ; \\row}";
    const std::string lower = rows("R\\v   E31", body);
    // The width comes from the first segment that belongs to the lower table: 10 km divided by
    // 1.852 is 5.4. The 5 km of the segment before it would have given 2.7.
    EXPECT_EQ(lower.substr(lower.find("{T1;")), "{T1;5.4\\row}" + segments) << lower;
    EXPECT_EQ(lower.find("{T2;"), std::string::npos);
    EXPECT_EQ(lower.rfind("{R11;5.4\\row}|", 0), 0u) << lower;   // the demo route, with the detail group after it
    const std::string upper = rows("R\\v   E32", body);
    // Here the first fitting segment is the last one, and its 30 km give 16.2. The list of points
    // is the same as in the lower table.
    EXPECT_EQ(upper.substr(upper.find("{T1;")), "{T1;16.2\\row}" + segments) << upper;
    EXPECT_EQ(upper.find("{T2;"), std::string::npos);
    // Without a detail group only the header rows are made.
    EXPECT_EQ(rows("R\\v   E31", "{$RTEDESIG\\row}|"), "{R11\\row}{T1\\row}");
}

TEST_F(GenEnrTablesTest, Enr36HoldingTimesAndCourses) {
    const std::string holding = std::to_string(sqlInt("SELECT id FROM holding_procedure WHERE txt_desig = 'ZRV'"));
    // Course and variation are added: 355 and 11 give 366, shown as 006°, while 2 and -5 give -3,
    // shown as 357°. Seconds become minutes, 90 giving 1.5. A course of 0 counts as no course, so
    // the variation is not added and the cell is "-".
    const struct { int course; double variation; int seconds; const char* row; } cases[] = {
        {355, 11, 90, "{ЗОРЕВСК;006°;1.5;правый;right\\row}"},   // the sum brought back into 0..359
        {2, -5, 120, "{ЗОРЕВСК;357°;2;правый;right\\row}"},
        {0, 11, 60, "{ЗОРЕВСК;-;1;правый;right\\row}"},          // no course
    };
    // Each round overwrites the values of the round before, in the legs of the holding and in its
    // point.
    for (const auto& c : cases) {
        exec("UPDATE procedure_leg SET val_course = " + std::to_string(c.course) + ", val_dur = " +
             std::to_string(c.seconds) + ", uom_dur = " + id("UOM_DUR", "SEC") + " WHERE route = " + holding);
        exec("UPDATE significant_point SET val_mag_var = " + std::to_string(c.variation) +
             " WHERE txt_name = 'ЗОРЕВСК'");
        EXPECT_EQ(rows("R\\v   E36", "{$FIRUIRR\\row}|{$HLDPNT;$HLDDIR;$HLDTIME1;$HLDSIDER;$HLDSIDE\\row}|"),
                  std::string("{UXXX  РПИ Зоревск\\row}|") + c.row);
    }
    // A holding outside every FIR comes last, in a group of its own.
    const int outside = sqlInt("INSERT INTO significant_point (mode, data_wef, data_til, border, point_type, txt_name, "
                               "geo_lat, geo_long, txt_name_alt) VALUES ('W', '2020-01-01', '2099-12-31', " +
                               std::to_string(region) + ", 8, 'AAVOS', 540000, 410000, 'AAVOS') RETURNING id");
    // The holding is linked to its point through code_trans_id, and the leg added next names the
    // same point.
    const int second = sqlInt("INSERT INTO holding_procedure (data_wef, data_til, code_trans_id, txt_desig, mode) VALUES "
                              "('2020-01-01', '2099-12-31', " + std::to_string(outside) + ", 'AAVOS', 'W') RETURNING id");
    exec("INSERT INTO procedure_leg (route, point, seqnr, code_phase, code_type, val_course, code_dir_turn, val_dur, "
         "uom_dur) VALUES (" + std::to_string(second) + ", " + std::to_string(outside) + ", 10, " +
         id("CODE_PHASE_PROC", "Z") + ", " + id("CODE_TYPE_PROC_PATH", "HM") + ", 90, " + id("CODE_DIR_TURN", "L") +
         ", 60, " + id("UOM_DUR", "SEC") + ")");
    // The heading of the second group stands among the rows after the first FIR's heading,
    // followed by its holding. The turn L is printed as "левый", R as "правый".
    EXPECT_EQ(rows("R\\v   E36", "{$FIRUIRR\\row}|{$HLDPNT;$HLDSIDER\\row}|"),
              "{UXXX  РПИ Зоревск\\row}|{ЗОРЕВСК;правый\\row}{ЗЗЗЗ  Вне района\\row}{AAVOS;левый\\row}");
    // Without its leg the second holding no longer appears, so the next comparison has one holding
    // again.
    exec("DELETE FROM procedure_leg WHERE route = " + std::to_string(second));

    // Limits of the holding leg give the speed and the levels.
    exec("UPDATE procedure_leg SET val_dist_ver_lower = 900, uom_dist_ver_lower = " + id("UOM_DIST_VER", "M") +
         ", val_dist_ver_upper = 3000, uom_dist_ver_upper = " + id("UOM_DIST_VER", "M") + " WHERE route = " + holding);
    // The levels are the limits just stored, in metres. The leg still has the values of the last
    // round above.
    EXPECT_EQ(rows("E\\v   E36", "{$FIRUIRE ;$FIRUIRR\\row}|{$HLDPNT;$HLPSP1;$HLDL1-$HLDU1;$HLDACC1\\row}|"),
              "{UXXX  ZOREVSK FIR;UXXX  РПИ Зоревск\\row}|{ZOREVSK; 430; 900-3000;nil\\row}");
}

// ---- ENR 4.1, 4.2, 4.4 --------------------------------------------------------------------------

TEST_F(GenEnrTablesTest, Enr41FrequenciesByType) {
    // The unit and the number of decimals follow the type: a VOR shows 113.600 MHz, an NDB 375
    // kHz, and a DME its channel in place of a frequency.
    exec("UPDATE vor SET val_freq = 113.6 WHERE code_id = 'ZRV'");
    exec("UPDATE ndb SET val_freq = 375 WHERE code_id = 'KB'");
    exec("UPDATE dme SET code_channel = '17X' WHERE code_id = 'LSN'");
    // A further navaid whose DME row gets no channel, to reach the "nil" in the frequency cell.
    // The DME row below takes the id of this point as its own.
    const int far = sqlInt("INSERT INTO significant_point (mode, data_wef, data_til, border, point_type, txt_name, "
                           "geo_lat, geo_long) VALUES ('W', '2020-01-01', '2099-12-31', " + std::to_string(region) +
                           ", 16, 'ДАЛЬНИЙ', 553000, 373000) RETURNING id");
    exec("INSERT INTO dme (id, code_id) VALUES (" + std::to_string(far) + ", 'DAL')");
    const std::string table = rows("R\\v   E41", "{$NAVNR;$NAVSE;$NAVFREQ;$NAVWORK\\row}|");
    for (const char* row : {"{ЗОРЕВСК;ZRV;113.600 MHz;H24\\row}", "{КРАСНЫЙ БОР;KB;375 kHz;H24\\row}",
                            "{ЛЕСНОЙ;LSN;17X K;\\row}", "{ДАЛЬНИЙ;DAL;nil;\\row}", "{ОЗЁРНЫЙ;OZR;34X K;H24\\row}"})
        EXPECT_NE(table.find(row), std::string::npos) << row << " in " << table;
    // The loop above has found both rows, so this compares two real positions.
    EXPECT_LT(table.find("{ЗОРЕВСК;"), table.find("{КРАСНЫЙ БОР;"));   // by name
    const std::string english = rows("E\\v   E41", "{$NAVNR;$NAVSE\\row}|");
    // The order turns round with the language: З comes before К in Russian, while K comes before Z
    // in English.
    EXPECT_LT(english.find("{KRASNY BOR;KB"), english.find("{ZOREVSK;ZRV"));   // by the alternative name
    EXPECT_NE(rows("R\\v   E41", "{$NAVNR;$NAVTR\\row}|").find("{ЗОРЕВСК;ВОР \\par VOR\\row}"), std::string::npos);
}

TEST_F(GenEnrTablesTest, Enr44VariationAndRoutes) {
    // One negative and one zero variation; a positive one follows further down.
    exec("UPDATE significant_point SET val_mag_var = -5 WHERE txt_name = 'ALMOS'");
    exec("UPDATE significant_point SET val_mag_var = 0 WHERE txt_name = 'BERIN'");
    // Puts ALMOS on a second route next to the demo's R11, so that its cell has to join two
    // designators.
    addRoute("T1", {{"ALMOS", 3000, 900, 10, 10, "NULL", "NULL"}}, "ЗОРЕВСК");
    // A western variation keeps its minus sign next to the letter W. Zero is shown as a plain "0°"
    // without decimals or a letter. The end point of T1, ЗОРЕВСК, is not listed in this table.
    EXPECT_EQ(rows("R\\v   E44", "{$PNTDESIG;$PNTMVAR;$PNTROUTE\\row}|"),
              "{ALMOS;-5.0°W;R11 / T1\\row}{BERIN;0°;R11\\row}");
    exec("UPDATE significant_point SET val_mag_var = 7.5 WHERE txt_name = 'BERIN'");
    EXPECT_EQ(rows("E\\v   E44", "{$PNTDESIG;$PNTMVAR\\row}|"), "{nil;-5.0°W\\row}{nil;7.5°Е\\row}");
}

TEST_F(GenEnrTablesTest, Enr42StationRoles) {
    // The system has neither a type nor a description, which gives the "nil" in the type cell of
    // all three stations.
    exec("INSERT INTO spec_nav_sys (id, code_id, txt_name, txt_descr) VALUES (91002, 'ZN', 'Цепь', NULL)");
    // Frequency and position are SQL text, so one call can leave out a coordinate by giving NULL.
    const auto station = [&](const char* name, const char* role, const char* frequency, const char* unit,
                             const char* position) {
        exec(std::string("INSERT INTO spec_nav_station (navsys, border, txt_name, code_type_ser, val_freq, uom_freq, "
                         "geo_lat, geo_long) VALUES (91002, ") + std::to_string(region) + ", '" + name + "', " +
             id("CODE_TYPE_SER_SPEC_NAV", role) + ", " + frequency + ", " + id("UOM_FREQ", unit) + ", " + position +
             ")");
    };
    station("А", "MASTER", "100", "KHZ", "563000, 374500");
    // The role OTHER has no Russian word and appears as its code. A frequency in hertz is not
    // shown, and a position with one coordinate missing counts as none.
    station("Б", "OTHER", "500", "HZ", "NULL, 374500");
    // Megahertz are converted, 0.2 becoming 200.000 kHz.
    station("В", "SLAVE", "0.2", "MHZ", "NULL, NULL");
    EXPECT_EQ(rows("R\\v   E42", "{$SNAVNR;$SNAVTP;$SNAVTYPE;$SNAVFREQ;$SNAVCOORD\\row}|"),
              "{ZN: А;ведущая;nil;100.000 kHz;с56°30'00\" в037°45'00\"\\row}"
              "{ZN: Б;OTHER;nil;nil;nil\\row}"
              "{ZN: В;ведомая;nil;200.000 kHz;nil\\row}");
}

// ---- Status line --------------------------------------------------------------------------------

class StatusTask : public TTaskContext {
public:
    // The overrides are empty because the test needs nothing from the context but its window on
    // the recording host.
    void LockCommands(int) override {}
    void SaveSettings() override {}
    void UpdateCommandStates(int) override {}
};

// A page run reports its progress through CurrentTask. The first status message has -1 and the
// opening text, those between have a value up to 100, and the last has -2.
TEST_F(GenEnrTablesTest, StatusLineOfTheCurrentTask) {
    // Declared before the task, so it outlives the task whose window it hosts.
    RecordingHost host;
    const TTaskParams params = host.params(1, QORVELL_HOST_DIR);
    StatusTask task;
    task.Create(host.newDocument(), &params, nullptr);
    ASSERT_NE(task.Window(), nullptr);
    // A global pointer to a local object: it has to be cleared before the function returns, or a
    // later page run would report to a destroyed task.
    CurrentTask = &task;
    const struct { const char* descriptor; const char* body; std::vector<std::string> texts; } cases[] = {
        {"R\\v   G24", "{$ACCNR\\row}|",
         {"Создание индексов местоположения", "Проверка вхождения в РПИ", "Создание документа"}},
        {"R\\v   E41", "{$NAVNR\\row}|", {"Создание списка маршрутных РНС"}},
        {"R\\v   E21", "{$SPNAMER\\row}|", {"Создание таблицы пространства ОВД", "Формирование результата"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptor);
        // Drops what creating the task or the case before has sent, so that the first message
        // checked is the first of this run.
        host.main.messages.clear();
        rows(c.descriptor, c.body);
        const auto sent = host.main.of(WM_HOSTSTATUS);
        // Guards front and back, which need messages to look at, and makes sure that the opening
        // and the closing one are two different messages.
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent.front().wParam, WPARAM(-1));
        EXPECT_EQ(sent.front().text, c.texts.front());
        EXPECT_EQ(sent.back().wParam, WPARAM(-2));
        std::vector<std::string> texts;
        // Leaves out the first and the last message. The bound is written as k + 1 because the
        // size is unsigned.
        for (std::size_t k = 1; k + 1 < sent.size(); ++k) {
            EXPECT_LE(sent[k].wParam, 100u);
            // A step repeats its text with a new value, so equal neighbours are kept once. A text
            // that came back after another one would be added again and fail the comparison.
            if (texts.empty() || texts.back() != sent[k].text) texts.push_back(sent[k].text);
        }
        EXPECT_EQ(texts, c.texts);   // the progress texts in order, each once in a run
    }
    CurrentTask = nullptr;
}

} // namespace
