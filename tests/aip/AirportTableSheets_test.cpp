// The table sheets of the AD 2 generator (obstacles, runways, lights, control zone, ATS units and
// navaids) on changed copies of the demo database, read as the rows they generate.
#include "AirportPagesFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace aiptest;
using Rows = std::vector<std::vector<std::string>>;

// The opening of a generated row. Rows of the template made by table() open with {\trowd instead,
// so this text tells the two apart. It has to match the generator's output exactly, or rowsOf()
// finds nothing.
constexpr const char* kRowPrefix = "{\\f1\\fs16\\lang1049\\langfe1033\\langnp1049 ";

// A table of `cells` columns with a row template holding the tag, as the sample templates have it.
std::string table(const std::string& tag, int cells) {
    // The header row and the template row share this definition. For two cells it is
    // \trowd\cellx900\cellx1800, the right edges counted in twips.
    std::string definition = "\\trowd";
    for (int i = 1; i <= cells; ++i) definition += "\\cellx" + std::to_string(i * 900);
    std::string text = definition + "\\pard\\intbl {\\b H}\\cell ";
    for (int i = 1; i < cells; ++i) text += "\\cell ";
    // The row with the tag is a group of its own, from the brace to \row}, while the header row
    // has none. The tag stands in the first cell and the others are empty.
    text += "\\row{" + definition + "\\pard\\intbl " + tag + "\\cell ";
    for (int i = 1; i < cells; ++i) text += "\\cell ";
    return text + "\\row}\\pard\\par ";
}

// The generated rows of a filled line, each as its trimmed cells.
Rows rowsOf(const std::string& line) {
    Rows rows;
    const std::string prefix = win::cp1251ToUtf8(kRowPrefix);
    for (auto at = line.find(prefix); at != std::string::npos; at = line.find(prefix, at + 1)) {
        const auto start = at + prefix.size();
        // The body runs from behind the prefix to the row's end mark. If that mark is missing, the
        // rest of the line is taken.
        const std::string body = line.substr(start, line.find(" \\row} ", start) - start);
        std::vector<std::string>& cells = rows.emplace_back();
        std::size_t from = 0;
        // Text counts as a cell when a \cell follows it: "09\cell 2800\cell" gives "09" and
        // "2800". The step of 5 is the length of \cell, and text behind the last one is dropped.
        for (auto cell = body.find("\\cell"); cell != std::string::npos; cell = body.find("\\cell", from)) {
            cells.push_back(dbcore::trimmed(body.substr(from, cell - from)));
            from = cell + 5;
        }
    }
    return rows;
}

// The cells of column `c` of every row.
std::vector<std::string> column(const Rows& rows, std::size_t c) {
    std::vector<std::string> cells;
    for (const auto& row : rows) cells.push_back(c < row.size() ? row[c] : "<none>");
    return cells;
}

using Cells = std::vector<std::string>;

class TableSheetsTest : public AirportPagesTest {
protected:
    // The catalog id as text, ready to be joined into a statement.
    std::string code(const std::string& domain, const std::string& value) {
        return std::to_string(catalogId(domain, value));
    }
    int direction(const std::string& designator) {
        // Limited to this aerodrome's runways, since another aerodrome may use the same
        // designator.
        return sqlInt("SELECT D.id FROM rwy_direction D JOIN rwy R ON R.id = D.rwy WHERE R.adhp = " + id() +
                      " AND D.txt_desig = '" + designator + "'");
    }
};

TEST_F(TableSheetsTest, RunwayDirectionsGiveOneRowInEachTable) {
    // Gives the runway's points known heights, 140, 150 and then 170 m, so that both gradients and
    // the two threshold elevations can be told apart.
    exec("UPDATE rwy_cline_point SET val_elev = CASE seqnr WHEN 1 THEN 140 WHEN 2 THEN 150 ELSE 170 END "
         "WHERE rwy = (SELECT rwy FROM rwy_direction WHERE id = " + std::to_string(direction("09")) + ")");
    // filled() returns one line of the template, so the three tables and the two tags have to
    // stand on the same body line.
    const std::string body = table("$RWYDIR", 6) + table("$RWYSLOPE", 6) + table("$DECLDIST", 6) + "$METEO.NAME|$METEO.TIME";
    const std::string line = filled("R\\v   A25", body);
    EXPECT_EQ(line.find('$'), std::string::npos) << line;
    EXPECT_NE(line.find("Метеослужба|H24"), std::string::npos);
    const Rows rows = rowsOf(line);
    // Two directions in three tables make six rows. The test stops here on another count because
    // the checks below index into the rows.
    ASSERT_EQ(rows.size(), 6u) << line;
    // Each direction puts a row into each table, in designator order.
    EXPECT_EQ(column(rows, 0), (Cells{"09", "27", "/ -0.4 / -1.4", "/ 0.4 / 1.4", "09", "27"}));
    // rowsOf() splits at \cell alone, so the paragraph break between the two bearings stays inside
    // the second cell.
    EXPECT_EQ(rows[0], (Cells{"09", "090°12'}{\\par }{\\f1\\fs16\\ 079°12'", "2800 x 45", "PCNPCN 60/R/B/X/T,Бетон",
                              "55°50'00\"N 037°58'40\"E", "THR 140.0 м"}));
    EXPECT_EQ(rows[1][5], "THR 170.0 м");
    EXPECT_EQ(rows[2], (Cells{"/ -0.4 / -1.4", "100 x 45", "", "3000 x 45", "", "nil"}));
    EXPECT_EQ(rows[3][1], "");   // no stopway
    EXPECT_EQ(rows[4], (Cells{"09", "2800", "3000", "2900", "2800", "nil"}));
    EXPECT_EQ(rows[5], (Cells{"27", "2800", "2900", "2800", "2600", "nil"}));

    // The magnetic bearing's value decides the slope's direction.
    struct BearingCase { const char* bearing; const char* slopes; };
    // The bearings are text because they are joined into the statement, which lets NULL be one of
    // the cases. An empty bearing gives the same signs as 95.
    for (const auto& c : {BearingCase{"275", "/ 0.4 / 1.4"}, BearingCase{"95", "/ -0.4 / -1.4"},
                          BearingCase{"275.5", "/ 0.4 / 1.4"}, BearingCase{"NULL", "/ -0.4 / -1.4"}}) {
        SCOPED_TRACE(c.bearing);
        exec(std::string("UPDATE rwy_direction SET val_mag_brg = ") + c.bearing + " WHERE id = " +
             std::to_string(direction("09")));
        // Direction 09 is the first row, so its slopes are at 0, 0. Direction 27 is not changed by
        // the loop.
        EXPECT_EQ(rowsOf(filled("R\\v   A25", table("$RWYSLOPE", 6))).at(0).at(0), c.slopes);
    }

    // A point without an elevation unit adds no gradient of its own; a stopway in feet, a strip
    // in kilometres and distances in feet are converted before rounding; a distance type of no
    // known name or code only adds its remark.
    exec("UPDATE rwy_cline_point SET uom_elev = NULL WHERE seqnr = 2 AND rwydir IS NULL");
    // 101 ft is 30.78 m and 45 ft is 13.72 m, which gives "31 x 14".
    exec("UPDATE swy SET val_len = 101, val_wid = 45, uom_dim = " + code("UOM_DIST_HORZ", "FT"));
    // 2.9996 km is 2999.6 m and rounds to 3000. The width shows the order of the steps: 0.3 km
    // gives 300 m, but rounded first it would give 0.
    exec("UPDATE rwy SET val_len_strip = 2.9996, val_wid_strip = 0.3, uom_dim_strip = " + code("UOM_DIST_HORZ", "KM") +
         " WHERE adhp = " + id());
    exec("INSERT INTO \"CATALOG\" (id, code_lang, domain, txt_code, txt_name, access, valid) VALUES "
         "(90001, 1, 'CODE_TYPE_DECL_DIST_RWY', 'NIGHT', 'Ночная РПД', 'R', 'Y')");
    const std::string d09 = std::to_string(direction("09"));
    // 9186 ft is 2799.9 m, so the column still reads 2800 and the remark is the visible change.
    exec("UPDATE rwy_direction_decl_dist SET txt_rmk = 'по {заявке}', val_dist = 9186, uom_dist = " +
         code("UOM_DIST_HORZ", "FT") + " WHERE rwydir = " + d09 + " AND code_type = " +
         code("CODE_TYPE_DECL_DIST_RWY", "TORA"));
    exec("INSERT INTO rwy_direction_decl_dist (adhp, rwydir, code_type, val_dist, uom_dist, txt_rmk) VALUES (" + id() +
         ", " + d09 + ", 90001, 2500, " + code("UOM_DIST_HORZ", "M") + ", 'только ночью')");
    // The loop above left this bearing NULL. 275 brings back the positive slopes expected below.
    exec("UPDATE rwy_direction SET val_mag_brg = 275 WHERE id = " + d09);
    TAirportAIP generator;   // the new distance type is in the code lists loaded from now on
    configure(generator);
    const Rows changed = rowsOf(filled("R\\v   A25", table("$RWYSLOPE", 6) + table("$DECLDIST", 6), &generator));
    // Two tables of two rows: 0 and 1 are the slopes, 2 and 3 the declared distances.
    ASSERT_EQ(changed.size(), 4u);
    EXPECT_EQ(changed[0][0], "/ 0.4");
    EXPECT_EQ(changed[0][1], "31 x 14");
    EXPECT_EQ(changed[0][3], "3000 x 300");
    // The 2500 m of the new type are in no column. Its remark follows that of TORA, each led by
    // the name of its distance type and closed with a semicolon.
    EXPECT_EQ(changed[2], (Cells{"09", "2800", "3000", "2900", "2800",
                                 "TORA: по \\{заявке\\}; Ночная РПД: только ночью;"}));

    // Without directions the three tags are "nil" and their rows stay.
    exec("UPDATE rwy SET mode = 'E' WHERE adhp = " + id());
    const std::string none = filled("R\\v   A25", body);
    // No generated row is present. The template row itself stays in the line and carries the "nil"
    // checked next.
    EXPECT_TRUE(rowsOf(none).empty());
    EXPECT_NE(none.find("\\pard\\intbl nil\\cell"), std::string::npos) << none;
}

TEST_F(TableSheetsTest, ATableWithoutItsRowGetsNoneWhileTheOthersAreFilled) {
    const std::string line = filled("R\\v   A25", table("$RWYDIR", 6) + table("$DECLDIST", 6));
    // The line has no $RWYSLOPE, so two tables of two directions remain and no stray slope rows
    // turn up between them.
    EXPECT_EQ(column(rowsOf(line), 0), (Cells{"09", "27", "09", "27"}));
}

TEST_F(TableSheetsTest, ObstaclesInTheirLatestState) {
    const int mast = sqlInt("SELECT id FROM obstacle WHERE code_id = 'UX0001'");
    const std::string m = std::to_string(mast);
    // A later state whose vertices were entered out of order; the first by seqnr counts.
    const int state = sqlInt("INSERT INTO constr_time (obstacle, seqnr, work_hr, val_hgt, uom_elev) VALUES (" + m +
                             ", 2, date '2020-01-01', 135, " + code("UOM_ELEV", "M") + ") RETURNING id");
    // The vertex with seqnr 2 goes in first, so taking the first one entered would print 1, 1.
    // Coordinates are degrees, minutes and seconds in one number: 554711 is 55°47'11"N, and the
    // minus of -373010 makes it 037°30'10"W.
    exec("INSERT INTO obstacle_vertex (obst_constr, seqnr, geo_lat, geo_long) VALUES (" + std::to_string(state) +
         ", 2, 1, 1), (" + std::to_string(state) + ", 1, 554711, -373010)");
    exec("UPDATE obstacle SET txt_rmk = 'C:\\x {1}' WHERE id = " + m);
    // A second aerodrome obstacle, earlier by name, whose vertex has no coordinates.
    const int tower = sqlInt("INSERT INTO obstacle (code_id, txt_name, code_type) VALUES ('UX0002', 'Башня', " +
                             code("CODE_TYPE_OBSTACLE", "TOWER") + ") RETURNING id");
    const int towerState = sqlInt("INSERT INTO constr_time (obstacle, seqnr, work_hr, val_hgt) VALUES (" +
                                  std::to_string(tower) + ", 1, date '2019-01-01', 40) RETURNING id");
    exec("INSERT INTO obstacle_vertex (obst_constr, seqnr) VALUES (" + std::to_string(towerState) + ", 1)");
    // This link makes the tower an obstacle of the aerodrome. It gets none in obstacle_dir, so it
    // stays out of the runway table.
    exec("INSERT INTO obstacle_in (object, obstacle) VALUES (" + id() + ", " + std::to_string(tower) + ")");

    const std::string line = filled("R\\v   A24", table("$ADOBST", 6) + table("$RWYOBS", 6));
    EXPECT_EQ(line.find('$'), std::string::npos) << line;
    const Rows rows = rowsOf(line);
    ASSERT_EQ(rows.size(), 3u) << line;
    // Empty coordinates print as zeros without a hemisphere letter, and a height without a unit
    // prints as "40 nil".
    EXPECT_EQ(rows[0], (Cells{"Башня", "Башня", "00°00'00\" 000°00'00\"", "40 nil", "nil", ""}));
    EXPECT_EQ(rows[1], (Cells{"Мачта связи", "Мачта", "55°47'11\"N 037°30'10\"W", "135 м", "Полосы Построено Красный",
                              "C:\\\\x \\{1\\}"}));
    // The mast is in both tables: second in the aerodrome's by name, and here with its runway
    // direction in front.
    EXPECT_EQ(rows[2][0], "RW09 Мачта связи");

    // No obstacles: both tags "nil", their template rows kept.
    exec("DELETE FROM obstacle_in");
    exec("DELETE FROM obstacle_dir");
    const std::string none = filled("R\\v   A24", table("$ADOBST", 6) + table("$RWYOBS", 6));
    EXPECT_TRUE(rowsOf(none).empty());
    std::size_t kept = 0;
    // Counts the template rows that now hold "nil", one for each of the two tables.
    for (auto at = none.find("\\pard\\intbl nil\\cell"); at != std::string::npos; at = none.find("\\pard\\intbl nil\\cell", at + 1))
        ++kept;
    EXPECT_EQ(kept, 2u) << none;
}

TEST_F(TableSheetsTest, LightsOfTheRunwayDirections) {
    const std::string d09 = std::to_string(direction("09")), d27 = std::to_string(direction("27"));
    // Adds a light system at one runway direction with one group of lights 30 m apart. The printed
    // length is count times spacing, so 10 lights give 300m and a count of 0 prints no length.
    const auto addSystem = [&](const std::string& dir, const char* position, const char* text, int count,
                               const char* colour, const char* intensity) {
        const int system = sqlInt("INSERT INTO surface_lgt_sys (adhp, locate, code_psn_fato_rwy, txt_descr) VALUES (" +
                                  id() + ", " + dir + ", " + code("CODE_PSN_RWY", position) + ", '" + text +
                                  "') RETURNING id");
        exec("INSERT INTO surface_lgt_group (light_sys, no_length, val_len_spacing, code_colour, code_intst) VALUES (" +
             std::to_string(system) + ", " + std::to_string(count) + ", 30, " + code("CODE_COLOUR", colour) + ", " +
             code("CODE_INTST_LGT", intensity) + ")");
    };
    addSystem(d09, "EDGE", "огни {2}", 10, "Y", "LIM");   // the same position as the demo's edge lights
    addSystem(d09, "ALS", "приближения", 30, "W", "LIH");  // no column of its own: the VASIS code shows
    addSystem(d27, "THR", "входные", 0, "G", "LIH");
    // Tied to a taxiway position and to no runway direction, so it adds no table row and turns the
    // centre line part of $LGT.TWYR and $LGT.TWYE to available.
    exec("INSERT INTO surface_lgt_sys (adhp, code_psn_twy, txt_descr) VALUES (" + id() + ", " +
         code("CODE_PSN_TWY", "CL") + ", 'осевые РД')");

    const std::string line = filled("R\\v   A26", table("$LIGHTSYS", 10) + "$AEROLIGHT|$LGT.TWYR|$LGT.TWYE");
    EXPECT_EQ(line.find('$'), std::string::npos) << line;
    const Rows rows = rowsOf(line);
    // One row per direction, however many systems it has: 09 has its edge lights twice, and they
    // share a cell with " ; " between them.
    ASSERT_EQ(rows.size(), 2u) << line;
    EXPECT_EQ(rows[0], (Cells{"09", "nil", "nil", "PAPI", "nil", "nil",
                              "огни ВПП 2820m Белый Высокой интенсивности ; огни \\{2\\} 300m Жёлтый Средней интенсивности",
                              "nil", "nil", "nil"}));
    EXPECT_EQ(rows[1], (Cells{"27", "nil", "входные Зелёный Высокой интенсивности", "nil", "nil", "nil", "nil", "nil",
                              "nil", "nil"}));
    EXPECT_NE(line.find("Аэродромный маяк 555010N 0380020E ;|Огни осевой РД: в наличии, боковые огни РД: нет|"
                        "Centre line TWY: AVBL., Edge TWY: nil"),
              std::string::npos)
        << line;

    // The directions still exist, but without light systems they give no rows and the tag becomes
    // "nil".
    exec("DELETE FROM surface_lgt_sys");
    exec("DELETE FROM aero_gnd_lgt");
    const std::string none = filled("R\\v   A26", table("$LIGHTSYS", 10) + "$AEROLIGHT|$LGT.TWYR|$LGT.TWYE");
    EXPECT_TRUE(rowsOf(none).empty());
    EXPECT_NE(none.find("nil|Огни осевой РД: нет, боковые огни РД: нет|Centre line TWY: nil, Edge TWY: nil"),
              std::string::npos)
        << none;
}

TEST_F(TableSheetsTest, ControlZoneWithItsServices) {
    // The call sign tags stand in braces because their value may hold a paragraph break, which
    // closes the surrounding group and opens another.
    const std::string tags = "$CTR.txt_name_alt|$CTR.txt_name|$CTR.metricR|$CTR.metricE|$CTR.level|$CTR.class|"
                             "{$CTR.callsignR}|{$CTR.callsignE}";
    EXPECT_EQ(filled("R\\v   A27", tags), "nil|nil|nil|nil|nil|nil|{nil}|{nil}");   // the demo's zone is no aerodrome's

    exec("UPDATE airspace SET adhp = " + id() + ", txt_name = 'Зона {A}', txt_name_alt = 'Zone A' WHERE code_id = 'UXAA'");
    const std::string zone = std::to_string(sqlInt("SELECT id FROM airspace WHERE code_id = 'UXAA'"));
    // A call sign hangs on a frequency, which hangs on a service of the zone, so three rows are
    // needed and each new id is passed to the next.
    const auto addService = [&](int language, const char* callSign) {
        const int svc = sqlInt("INSERT INTO service (refid, code_type) VALUES (" + zone + ", " +
                               code("CODE_TYPE_SER", "TWR") + ") RETURNING id");
        const int frq = sqlInt("INSERT INTO frequency (service, val_freq_trans, uom_freq) VALUES (" +
                               std::to_string(svc) + ", 118.1, " + code("UOM_FREQ", "MHZ") + ") RETURNING id");
        exec("INSERT INTO callsign_detail (frequency, txt_call_sign, code_lang) VALUES (" + std::to_string(frq) +
             ", '" + callSign + "', " + std::to_string(language) + ")");
    };
    // One circle in two unit systems: 30.0 km divided by 1.852 is 16.2 NM. The zone has no
    // services yet, so both call sign tags are "nil".
    EXPECT_EQ(filled("R\\v   A27", tags),
              "Zone A|Зона \\{A\\}|Окружность c радиусом 30.0 км и центром в с55°50'00\" в038°00'00\"|"
              "Circle of radius 16.2 NM and center in 555000N 0380000E|1500 / GND|C|{nil}|{nil}");
    addService(24, "Zorevsk Tower");   // English only
    // With an English call sign alone the language is listed, but no call sign is printed.
    EXPECT_NE(filled("R\\v   A27", tags).find("|{Англ.}|{Eng.}"), std::string::npos);
    addService(7, "Зоревск-Вышка");
    // Once the Russian call sign exists it is printed in both tags, followed by the languages.
    // Russian is listed first although it was added second.
    EXPECT_NE(filled("R\\v   A27", tags).find("|{Зоревск-Вышка}{\\par }{\\f1\\fs16\\ Рус.,Англ.}|"
                                              "{Зоревск-Вышка}{\\par }{\\f1\\fs16\\ Rus.,Eng.}"),
              std::string::npos);

    // Outside its validity the zone is not the aerodrome's.
    exec("UPDATE airspace SET data_til = date '2026-02-28' WHERE id = " + zone);
    EXPECT_EQ(filled("R\\v   A27", "$CTR.txt_name"), "nil");
}

TEST_F(TableSheetsTest, AtsUnitsAndNavaids) {
    const std::string line = filled("R\\v   A27", table("$UNITATS", 5) + table("$ADNAVAID", 7));
    EXPECT_EQ(line.find('$'), std::string::npos) << line;
    const Rows rows = rowsOf(line);
    // Two ATS units and then four navaids, in the order of the two tables on the line.
    ASSERT_EQ(rows.size(), 6u) << line;
    EXPECT_EQ(rows[0], (Cells{"APP", "Зоревск-Подход", "124.800 MHz", "nil", "nil"}));
    EXPECT_EQ(rows[1], (Cells{"TWR", "Зоревск-Вышка", "118.100 MHz", "nil", "nil"}));
    EXPECT_EQ(rows[2], (Cells{"GP", "nil", "333.800 MHz", "nil", "555010.0N 0376100.0E", "THR 148.0 м",
                              "003°00' RDH=15.0м"}));
    EXPECT_EQ(rows[3], (Cells{"LOC 08", "IZR", "109.900 MHz", "nil", "555000.0N 0384400.0E", "THR 150.0 м", "nil"}));
    EXPECT_EQ(rows[4], (Cells{"ДПРМ 09", "DASH", "75.000 MHz", "nil", "555000.0N 0370500.0E", "nil", "nil"}));
    EXPECT_EQ(rows[5], (Cells{"ПРИВОД ЗОРЕВСК", "ZA", "310 KHz", "H24", "555000.0N 0370600.0E", "nil", "nil"}));

    // Localizer bearings to tens of degrees; a glide path without height keeps "nil"; a navaid
    // without coordinates, and one on the equator.
    const int ils = sqlInt("SELECT id FROM ils WHERE adhp = " + id());
    // Has to come before the INSERT below: it changes the localizers the ILS has now, and run
    // later it would overwrite 93 and NaN as well.
    exec("UPDATE ils_llz SET val_mag_brg = 275 WHERE ils = " + std::to_string(ils));
    exec("INSERT INTO ils_llz (ils, code_id, val_mag_brg, geo_lat, geo_long) VALUES (" + std::to_string(ils) +
         ", 'IZB', 93, 0, -373000), (" + std::to_string(ils) + ", 'IZC', 'NaN', NULL, 373000)");
    exec("UPDATE ils_gp SET val_rdh = NULL WHERE ils = " + std::to_string(ils));
    exec("UPDATE ndb SET val_elev = 140, uom_dist_ver = " + code("UOM_DIST_VER", "M") + " WHERE code_id = 'ZA'");
    const Rows changed = rowsOf(filled("R\\v   A27", table("$ADNAVAID", 7)));
    ASSERT_EQ(changed.size(), 6u);
    // Tens of degrees, rounded: 275 gives 28, 93 gives 09, and a bearing that is not a number
    // gives 00.
    EXPECT_EQ(column(changed, 0), (Cells{"GP", "LOC 28", "LOC 09", "LOC 00", "ДПРМ 09", "ПРИВОД ЗОРЕВСК"}));
    // The glide path still has its angle, but without the height the whole cell is "nil".
    EXPECT_EQ(changed[0][6], "nil");
    // Latitude 0 is a valid position and prints without a hemisphere letter. The next localizer
    // has a longitude but no latitude, and its cell is "nil".
    EXPECT_EQ(changed[2][4], "000000.0  0373000.0W");
    EXPECT_EQ(changed[3][4], "nil");
    EXPECT_EQ(changed[5][5], "THR 140.0 м");

    exec("DELETE FROM callsign_detail");
    exec("DELETE FROM ils");
    // Detaches the remaining navaids from their aerodromes instead of deleting them.
    exec("UPDATE significant_point SET adhp = NULL");
    const std::string none = filled("R\\v   A27", "$UNITATS|$ADNAVAID");
    EXPECT_EQ(none, "nil|nil");
}

TEST_F(TableSheetsTest, WholeDocumentWithAnUnclosedRowIsRefused) {
    std::string text = readBytes(fs::path(kTemplates) / "AD2_99_R.rtf");
    const auto tag = text.find("$RWYSLOPE");
    ASSERT_NE(tag, std::string::npos);
    // The search starts at the tag, so the row that loses its brace is the one holding $RWYSLOPE.
    // The offset 4 skips \row and lands on the brace.
    text.erase(text.find("\\row}", tag) + 4, 1);   // the row group's closing brace
    writeBytes(folder / "templates" / "broken.rtf", text);
    // Made beforehand because is_empty fails on a folder that does not exist.
    fs::create_directories(folder / "out");
    aip.SetDirectory(0, (folder / "templates").string());
    aip.SetDirectory(1, (folder / "out").string());
    EXPECT_FALSE(aip.LoadTemplate("broken"));
    EXPECT_NE(aip.LastError.find("непарные фигурные скобки"), std::string::npos) << aip.LastError;
    // Goes further than for the short template, whose page tag can still be read after the
    // refusal.
    EXPECT_FALSE(aip.CheckPageTag(0));
    // Called despite the refusal to show that nothing is written, not even an empty page.
    aip.SaveDocument(nullptr, "UXAA_AD2");
    EXPECT_TRUE(fs::is_empty(folder / "out"));
}

} // namespace
