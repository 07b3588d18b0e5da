// The demo database written whole and read back through the ARINC 424 library's decoder.
#include "Arinc424Import.h"
#include "ArincUtils.h"
#include "DemoExport.h"
#include "uDBtoArinc.h"
#include "uDBtoArincLists.h"
#include "uQveReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

namespace {

// Columns count from one and both ends are included, so cols(r, 7, 12) is substr(6, 6). A start
// beyond the end of the text throws std::out_of_range; a text that ends before the last column
// gives a shorter result.
std::string cols(const std::string& r, int first, int last) { return r.substr(first - 1, last - first + 1); }

// The first of the two ICAO region columns of a record kind; 0 for kinds without one.
int regionColumn(const std::string& section) {
    // Section keys are two characters with the blank kept, so "D " has to be written in full. The
    // result is a column counted from one, ready for cols; that leaves 0 free to mean no region
    // check. A new kind with a region has to be added here, or the whole-file test passes over it
    // silently.
    if (section == "D " || section == "DB" || section == "EA" || section == "PC" || section == "PN") return 20;
    if (section == "ER") return 35;
    if (section == "UC" || section == "UR") return 7;
    if (section == "PA" || section == "PD" || section == "PE" || section == "PF") return 11;
    return 0;
}

// The tests share one buffer, lines. exportDemo fills it from the whole database, text joins it
// for the decoder and ofSection filters it. The list writer test skips exportDemo and appends to
// lines itself, so text and ofSection then see just what that test wrote.
class ArincExportTest : public arinctest::ArincDemoTest {
protected:
    void SetUp() override {
        ArincDemoTest::SetUp();
        // A skip in the base SetUp ends that function alone. Without this question the reader
        // would be given a database although the test is already marked as skipped.
        if (IsSkipped()) return;
        reader.SetDatabase(&dm().DB);
    }
    void exportDemo() { lines = exportDemoLines(&results); }
    std::string text() const { return joined(lines); }
    std::vector<std::string> ofSection(const std::string& section) const {
        std::vector<std::string> out;
        // The section is asked of the library, not cut out by column here, so records are grouped
        // as the decoder groups them. The order of the file is kept.
        for (const auto& l : lines)
            if (gev424::sectionOf(l.c_str()) == section) out.push_back(l);
        return out;
    }

    // The second way to the same data: what the decoder makes of the exported text is compared
    // with what this reader takes straight from the tables.
    TQveDbReader reader;
    std::vector<std::string> lines;
    std::map<int, int> results;
};

TEST_F(ArincExportTest, WholeDemoHas132ColumnsAndItsRegion) {
    exportDemo();
    ASSERT_FALSE(lines.empty());
    std::map<std::string, int> perSection;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // This has to be an ASSERT: the checks below cut columns up to 128, and on a record
        // shorter than 123 characters cols would throw instead of failing with the record as its
        // message.
        ASSERT_EQ(l.size(), 132u) << l;
        EXPECT_EQ(cols(l, 1, 4), "SZAV");
        // Records are numbered through the whole file from 0, not per section, so the eighth line
        // must read as 7. std::stoi drops leading zeros, so the value is checked but not its
        // padding.
        EXPECT_EQ(std::stoi(cols(l, 124, 128)), int(i));
        const std::string s = gev424::sectionOf(l.c_str());
        // operator[] makes a missing entry with 0. The check after the loop relies on it: a
        // section that was not written gives a count of 0 and a plain failure, not an exception.
        ++perSection[s];
        SCOPED_TRACE(l);
        const int region = regionColumn(s);
        if (region > 0) {
            EXPECT_EQ(cols(l, region, region + 1), "UX");
        }
    }
    // Without these five the loop above could pass on a file that lacks whole kinds of records.
    // Other sections may be absent.
    for (const char* s : {"D ", "PA", "PG", "ER", "UF"}) EXPECT_GT(perSection[s], 0) << s;
    // The columns were checked by hand so far; here the library's own reader has to accept each
    // line of the joined text.
    const gev424::ArincFile file = gev424::readArincText(text());
    EXPECT_TRUE(file.rejected.empty());
}

// Points and aerodromes decode to the values the database reader gives.
TEST_F(ArincExportTest, PointsAndAerodromesReadBack) {
    exportDemo();
    const gev424::DecodedFile decoded = gev424::decodeArincText(text());
    // With no decoded points the loops below would compare nothing and the final count would hold
    // as 0 == 0.
    ASSERT_FALSE(decoded.points.empty());
    int matched = 0;
    for (auto [id, type] : rows("SELECT id, point_type FROM significant_point")) {
        TNavPoint stored;
        ASSERT_TRUE(reader.ReadPoint(id, stored));
        for (const TNavPoint& p : decoded.points) {
            // Decoded points carry no database id, so the two sides are joined by name. This works
            // while names in the demo database are unique; the count after the loop watches over
            // that.
            if (std::strcmp(p.name, stored.name) != 0) continue;
            SCOPED_TRACE(p.ident);
            ++matched;
            // A stored point may have no identifier. There is then nothing to compare the exported
            // one with, and the position, frequency and region still are checked.
            if (stored.ident[0] != '\0') {
                EXPECT_STREQ(p.ident, stored.ident);
            }
            // The record holds the position as text with a fixed number of digits, so it comes
            // back rounded and can't be asked to be equal to the last bit.
            EXPECT_NEAR(p.position.x, stored.position.x, 1e-7);
            EXPECT_NEAR(p.position.y, stored.position.y, 1e-7);
            if (stored.frequency > 0) {
                EXPECT_DOUBLE_EQ(p.frequency, stored.frequency);
            }
            EXPECT_STREQ(p.region, "UX");
        }
    }
    // A decoded point without a stored namesake leaves matched too low, and a name stored twice
    // makes it too high. This is the check that finds an exported point the loop above passed
    // over.
    EXPECT_EQ(matched, int(decoded.points.size()));

    ASSERT_EQ(decoded.airports.size(), 2u);
    for (const TAdHpRec& a : decoded.airports) {
        TAdHpRec stored;
        const int id = sqlInt("SELECT id FROM ad_hp WHERE code_icao = '" + std::string(a.icao) + "'");
        ASSERT_TRUE(reader.ReadAerodrome(id, stored));
        SCOPED_TRACE(a.icao);
        EXPECT_NEAR(a.reference.x, stored.reference.x, 1e-7);
        EXPECT_NEAR(a.reference.y, stored.reference.y, 1e-7);
        // ARINC 424 gives elevations in whole feet. Rounding can move the height by half a foot,
        // 0.1524 m, which the 0.2 allows, while an error of a whole foot, 0.3048 m, fails.
        EXPECT_NEAR(a.reference.h, stored.reference.h, 0.2);
        EXPECT_STREQ(a.iata, stored.iata);
    }
}

// The output forms' list writer on Zorevsk: its procedures, all or those selected, and its ILS, MLS
// and MSA, read back by the library's decoder as what the database holds.
TEST_F(ArincExportTest, ListWriterGivesAnAerodromesProceduresAndLandingAids) {
    TArincListExport list;
    list.OpenDatabase(&dm().DB, nullptr);
    const int uxaa = sqlInt("SELECT id FROM ad_hp WHERE code_icao = 'UXAA'");
    // The empty list of ids means all procedures of the kind. Each call appends to lines, so the
    // three kinds end up one after another and can be counted together.
    for (const int kind : {1, 2, 3}) list.AppendProcedures(uxaa, kind, {}, lines);
    std::map<char, int> perKind;
    for (const std::string& l : lines) {
        // The first twelve columns are the same for all three kinds. They differ in column 13,
        // index 12, whose letter is D, E or F.
        EXPECT_EQ(cols(l, 1, 12), "SZAVP UXAAUX") << l;
        ++perKind[l[12]];
    }
    EXPECT_GT(perKind['D'], 0);
    EXPECT_GT(perKind['E'], 0);
    EXPECT_GT(perKind['F'], 0);
    // The sum leaves no room for a record with another letter in column 13, which the three checks
    // above would not notice.
    EXPECT_EQ(int(lines.size()), perKind['D'] + perKind['E'] + perKind['F']);

    TArincLines selected;
    // min gives one SID of this aerodrome, reached through its runway direction and runway. It is
    // used both as the selection and to count the legs that must come out, one record for each.
    const int sid = sqlInt("SELECT min(s.id) FROM sid s JOIN rwy_direction d ON d.id = s.rwydir JOIN rwy r ON "
                           "r.id = d.rwy WHERE r.adhp = " + std::to_string(uxaa));
    list.AppendProcedures(uxaa, 1, {sid}, selected);
    EXPECT_EQ(int(selected.size()),
              sqlInt("SELECT count(*) FROM procedure_leg WHERE route = " + std::to_string(sid)));
    selected.clear();
    // An id that no SID has. A selection that matches nothing must give nothing and must not fall
    // back to the meaning of the empty list, which is everything.
    list.AppendProcedures(uxaa, 1, {-1}, selected);
    EXPECT_TRUE(selected.empty());

    const std::string ad = std::to_string(uxaa);
    // The MLS is inserted by the test itself, so that there is one with a known identifier to read
    // back. RETURNING gives its id as text, ready for the azimuth row that hangs on it.
    const std::string mls = sql("INSERT INTO mls (adhp, rwydir, code_id, code_channel) SELECT " + ad + ", d.id, 'MZR', "
                                "540 FROM rwy_direction d JOIN rwy r ON r.id = d.rwy WHERE r.adhp = " + ad +
                                " AND d.txt_desig = '09' RETURNING id");
    exec("INSERT INTO mls_azimuth (mls, geo_lat, geo_long, val_mag_brg) VALUES (" + mls + ", 555000, 384400, 79.2)");
    // The landing aids go behind the procedures already in lines, so the decoder below gets one
    // text with all the kinds mixed, as a user's list may hold them.
    list.AppendIls(uxaa, lines);
    list.AppendMls(uxaa, lines);
    list.AppendMsa(uxaa, lines);
    const gev424::DecodedFile decoded = gev424::decodeArincText(text());
    EXPECT_TRUE(decoded.file.rejected.empty());
    ASSERT_EQ(int(decoded.ils.size()), sqlInt("SELECT count(*) FROM ils WHERE adhp = " + std::to_string(uxaa)));
    EXPECT_STREQ(decoded.ils[0].localizer,
                 sql("SELECT k.code_id FROM ils_llz k JOIN ils i ON i.id = k.ils WHERE i.adhp = " +
                     std::to_string(uxaa)).c_str());
    // Exactly one is expected, the MLS inserted above; the ASSERT also guards the index on the
    // next line.
    ASSERT_EQ(decoded.mls.size(), 1u);
    EXPECT_STREQ(decoded.mls[0].ident, "MZR");
    EXPECT_FALSE(ofSection("PS").empty());
}

TEST_F(ArincExportTest, PointWithoutCoordinatesFails) {
    // The row leaves geo_lat and geo_long null. Everything else a designated point needs is there,
    // its type 8 and a designated_point row under the same id, so that the missing position is
    // what makes the writer throw.
    const int id = sqlInt("INSERT INTO significant_point (point_type, txt_name, border) VALUES (8, 'NOPOS', 1) RETURNING id");
    exec("INSERT INTO designated_point (id, code_id) VALUES (" + std::to_string(id) + ", 'NOPOS')");
    TArincObject g;
    EXPECT_ANY_THROW(writer.WritePoint(id, 8, g));
}

} // namespace

namespace {

// Here the record writer is called directly for one object at a time, and single columns of its
// raw records are compared. The two helpers turn its character arrays into strings that cols can
// cut.
class ArincRecordsTest : public ArincExportTest {
protected:
    int id(const std::string& query) { return sqlInt(query); }
    int adhp(const std::string& icao) { return id("SELECT id FROM ad_hp WHERE code_icao = '" + icao + "'"); }
    std::vector<std::string> primaries(const TArincObjects& groups) {
        std::vector<std::string> out;
        // The length is given because a record is taken as 132 plain characters; nothing here
        // relies on a terminating zero. Of each group just the first record is kept, so results
        // are indexed by group.
        for (const auto& g : groups) out.emplace_back(g.records[0], 132);
        return out;
    }
    std::vector<std::string> procedureRecords(char kind, int aerodrome) {
        TAringAdRoute route;
        // The kind is the letter of column 13. One letter runs one writer; any other letter leaves
        // the route empty and gives an empty list. A failed write therefore shows up in the caller
        // as a wrong count.
        if (kind == 'D') writer.WriteSids(aerodrome, route, 1);
        if (kind == 'E') writer.WriteStars(aerodrome, route, 1);
        if (kind == 'F') writer.WriteApproaches(aerodrome, route, 1);
        std::vector<std::string> out;
        for (const auto& s : route.sections)
            for (const auto& r : s.records) out.emplace_back(r.data(), 132);
        return out;
    }
};

// The aerodrome's VOR centres its MSA group: sectors in degrees, hundreds of feet and whole miles.
TEST_F(ArincRecordsTest, MsaSectorsAndRecordLetters) {
    const int ad = adhp("UXAA");
    TArincObjects groups;
    ASSERT_TRUE(writer.WriteMsa(ad, 1, groups));
    ASSERT_EQ(groups.size(), 1u);
    std::string r = primaries(groups)[0];
    EXPECT_EQ(cols(r, 1, 13), "SZAVP UXAAUXS");
    // The centre of the group: identifier in five columns, region UX, section "D ". The blank at
    // the end, column 23, is the place of the record letter, which is used when one record isn't
    // enough.
    EXPECT_EQ(cols(r, 14, 23), "ZRV  UXD  ");
    // Each sector takes eleven columns: from, to and altitude in three each, radius in two. 000
    // 180 020 25 is 0 to 180 degrees, 2000 ft, 25 NM; 180 360 025 25 is the other half at 2500 ft.
    EXPECT_EQ(cols(r, 43, 64), "00018002025180360025" "25");
    EXPECT_EQ(r[119], 'M');
    // Eight sectors take two records, A and B; a radius of 90 NM stays 90.
    const int group = id("SELECT id FROM msa_group LIMIT 1");
    // With the two stored sectors this makes eight. Seven sectors of eleven columns fill 43 to
    // 119, so the eighth has to open the second record. It has no altitude, hence the three blanks
    // in "000010   90".
    for (int i = 0; i < 6; ++i)
        exec("INSERT INTO msa (msagroup, val_angle_fm, val_angle_to, val_dist_outer, uom_dist_horz) VALUES (" +
             std::to_string(group) + ", 0, 10, 90, " + std::to_string(catalogId("UOM_DIST_HORZ", "NM")) + ")");
    ASSERT_TRUE(writer.WriteMsa(ad, 1, groups));
    // groups still held one entry from the first call. Two, not three, shows that WriteMsa starts
    // the list anew.
    ASSERT_EQ(groups.size(), 2u);
    const auto records = primaries(groups);
    EXPECT_EQ(records[0][22], 'A');
    EXPECT_EQ(records[1][22], 'B');
    EXPECT_EQ(cols(records[1], 43, 53), "000010   90");
    EXPECT_FALSE(writer.WriteMsa(ad, 0, groups));
}

// Airports are written under their ICAO code, whatever code_id holds.
TEST_F(ArincRecordsTest, AerodromeCodeIsTheIcaoCode) {
    // The aerodrome is found by code_icao, so the changed code_id does not hinder the lookup.
    // Airport, runway and procedure records are all checked because each repeats the code in
    // columns 7 to 10.
    exec("UPDATE ad_hp SET code_id = 'ЗРВК' WHERE code_icao = 'UXAA'");
    const int ad = adhp("UXAA");
    TArincObject airport;
    writer.WriteAirport(ad, airport);
    EXPECT_EQ(cols(std::string(airport.records[0], 132), 7, 12), "UXAAUX");
    TArincObjects groups;
    ASSERT_TRUE(writer.WriteRunways(ad, groups));
    for (const auto& r : primaries(groups)) EXPECT_EQ(cols(r, 7, 12), "UXAAUX");
    for (const auto& r : procedureRecords('D', ad)) EXPECT_EQ(cols(r, 7, 10), "UXAA");
}

TEST_F(ArincRecordsTest, RunwayColumns) {
    TArincObjects groups;
    ASSERT_TRUE(writer.WriteRunways(adhp("UXAB"), groups));
    const auto r = primaries(groups);
    // UXAB has one runway, and each of its two directions gets a group of its own. The ASSERT
    // guards the index below.
    ASSERT_EQ(r.size(), 2u);
    // No landing aid: 50 ft, "D", a blank identifier and "0"; the width of 138 ft between.
    EXPECT_EQ(cols(r[0], 76, 86), "50138D    0");
    // The designator is padded to its five columns with a blank. That r[0] is runway 18 also fixes
    // the order of the groups.
    EXPECT_EQ(cols(r[0], 14, 18), "RW18 ");
    EXPECT_EQ(cols(r[0], 87, 90), "0000");
}

// Each MLS is written once, with the runway direction it serves.
TEST_F(ArincRecordsTest, MlsWithItsOwnRunwayDirection) {
    const int ad = adhp("UXAA");
    const std::string d09 = std::to_string(id("SELECT d.id FROM rwy_direction d JOIN rwy r ON r.id = d.rwy WHERE "
                                              "r.adhp = " + std::to_string(ad) + " AND d.txt_desig = '09'"));
    const int mls = id("INSERT INTO mls (adhp, rwydir, code_id, code_channel) VALUES (" + std::to_string(ad) + ", " + d09 +
                       ", 'MZR', 540) RETURNING id");
    exec("INSERT INTO mls_azimuth (mls, geo_lat, geo_long, val_mag_brg, val_angle_cover_left, val_angle_cover_right, "
         "val_angle_prop_left, val_angle_prop_right) VALUES (" + std::to_string(mls) + ", 555000, 384400, 79.2, 40, 40, 15, 20)");
    exec("INSERT INTO mls_elevation (mls, geo_lat, geo_long, val_angle_nml, val_angle_mnm, val_angle_span) VALUES (" +
         std::to_string(mls) + ", 555010, 380100, 3, 2.5, 15)");
    TArincObjects groups;
    ASSERT_TRUE(writer.WriteMls(ad, groups));
    ASSERT_EQ(groups.size(), 1u);
    const std::string r = primaries(groups)[0];
    EXPECT_EQ(cols(r, 14, 32), "MZR 0   0540  RW09 ");
    // Five values of three digits, the right side before the left: proportional 020 and 015,
    // coverage 040 and 040, then the elevation span 015. The unequal 15 and 20 in the row above
    // would show a swap of sides.
    EXPECT_EQ(cols(r, 84, 98), "020015040040015");
    // Hundredths of a degree: 0300 is the nominal angle of 3, 250 the minimum angle of 2.5.
    EXPECT_EQ(cols(r, 109, 115), "0300250");
}

TEST_F(ArincRecordsTest, AirwayColumns) {
    const int route = id("SELECT id FROM en_route_rte LIMIT 1");
    // One segment loses both vertical limits and its reverse track, so that a single record shows
    // how each missing value is written.
    exec("UPDATE rte_seg SET val_dist_ver_upper = NULL, val_dist_ver_lower = NULL, val_mag_track = 79.5, "
         "val_revers_mag_track = NULL WHERE seqnr = 2 AND route = " + std::to_string(route));
    TEnrouteObject airway;
    ASSERT_EQ(writer.WriteAirway(route, airway), 0);
    ASSERT_EQ(airway.sections.size(), 4u);
    const std::string second(airway.sections[1].data(), 132);
    EXPECT_EQ(cols(second, 26, 43), "0010ZRV  UXD 0V C ");
    EXPECT_EQ(second[46], 'F');
    // 60 km to the next fix, written without the reverse course too.
    EXPECT_EQ(cols(second, 71, 78), "07950324");
    // A missing lower limit reads UNKNN and a missing upper one UNLTD, with the five columns
    // between them blank.
    EXPECT_EQ(cols(second, 84, 98), "UNKNN     UNLTD");
    // The end fix, a TACAN, is named as its own navaid record names it.
    EXPECT_EQ(cols(std::string(airway.sections[3].data(), 132), 26, 43), "0020OZR  UXD 0  C ");
    // The result is a code, not an exception: 0 for a written airway, 2 for an id the database
    // does not hold.
    EXPECT_EQ(writer.WriteAirway(-1, airway), 2);
}

TEST_F(ArincRecordsTest, AirspaceResults) {
    TArincSpaceObject space;
    EXPECT_EQ(writer.WriteAirspace(-1, space), 2);
    const int other = id("INSERT INTO airspace (border, code_type, code_id) VALUES (1, " +
                         std::to_string(catalogId("CODE_TYPE_AS", "ATZ")) + ", 'UXATZ') RETURNING id");
    // An airspace that exists but is of a kind this export does not write gives 3, apart from the
    // 2 for an unknown id, and must leave no half-built sections behind.
    EXPECT_EQ(writer.WriteAirspace(other, space), 3);
    EXPECT_TRUE(space.sections.empty());
    const int ctr = id("SELECT id FROM airspace WHERE code_id = 'UXAA'");
    ASSERT_EQ(writer.WriteAirspace(ctr, space), 0);
    ASSERT_EQ(space.sections.size(), 1u);
    const std::string r(space.sections[0].data(), 132);
    EXPECT_EQ(cols(r, 7, 17), "UXZUXAA UCC");
    // C stands for a circle and E for the end of the description. A circle needs no corners, which
    // is why one section is enough.
    EXPECT_EQ(cols(r, 31, 32), "CE");
    EXPECT_EQ(cols(r, 129, 132), AiracCycleText(ArincCycleDate));
}

// Designators of seven characters lose their fifth; an RNP code gives its number in tenths.
TEST_F(ArincRecordsTest, ProcedureColumns) {
    const int ad = adhp("UXAA");
    exec("UPDATE sid SET code_rnp = " + std::to_string(catalogId("CODE_RNP", "RNP4")));
    const auto sid = procedureRecords('D', ad);
    ASSERT_EQ(sid.size(), 2u);
    // BERIN1A would lose its N and become BERI1A, which fills the six columns 14 to 19 exactly.
    EXPECT_EQ(cols(sid[0], 14, 25), "BERI1ACRW27 ");
    EXPECT_EQ(cols(sid[0], 37, 50), "PD0A    040CA ");
    EXPECT_EQ(cols(sid[1], 30, 43), "BERINUXPD0EE  ");
    const auto iap = procedureRecords('F', ad);
    ASSERT_EQ(iap.size(), 3u);
    EXPECT_EQ(cols(iap[0], 40, 43), "V MA");
    EXPECT_EQ(cols(iap[2], 40, 43), " B E");
}

} // namespace

namespace {

// An airport without runways has no longest runway; a heliport carries its TLOF designator.
TEST_F(ArincRecordsTest, AirportAndHeliportColumns) {
    const int airport = id("INSERT INTO ad_hp (code_id, code_icao, border, geo_lat, geo_long, code_type) VALUES "
                           "('UXAC', 'UXAC', 1, 550000, 370000, " + std::to_string(catalogId("CODE_TYPE_AD_HP", "AD")) +
                           ") RETURNING id");
    TArincObject group;
    writer.WriteAirport(airport, group);
    const std::string a(group.records[0], 132);
    EXPECT_EQ(cols(a, 1, 13), "SZAVP UXACUXA");
    // Blanks, not zeros, where the longest runway would stand; a zero would read as a length.
    EXPECT_EQ(cols(a, 28, 32), "   YU");
    const int heliport = id("INSERT INTO ad_hp (code_id, code_icao, border, geo_lat, geo_long, code_type) VALUES "
                            "('UXHB', 'UXHB', 1, 550000, 370000, " + std::to_string(catalogId("CODE_TYPE_AD_HP", "HP")) +
                            ") RETURNING id");
    exec("INSERT INTO tlof (adhp, txt_desig) VALUES (" + std::to_string(heliport) + ", 'H1')");
    // The same group object is handed over again. records[0] must now be the heliport's, so the
    // writer may not append to what the airport left.
    writer.WriteAirport(heliport, group);
    const std::string h(group.records[0], 132);
    // Column 5 tells the two apart: H for a heliport, P for an airport. The rest of the head keeps
    // its columns.
    EXPECT_EQ(cols(h, 1, 13), "SZAVH UXHBUXA");
    EXPECT_EQ(cols(h, 28, 32), "   Y ");
    EXPECT_EQ(cols(h, 86, 92), "H1    M");
}

// In region UK a procedure without transition altitude carries 3050 m.
TEST_F(ArincRecordsTest, UkTransitionAltitude) {
    exec("UPDATE \"GEO_BORDER\" SET world_region = 'UK' WHERE id = (SELECT border FROM ad_hp WHERE code_icao = 'UXAA')");
    exec("UPDATE ad_hp SET val_transition_alt = NULL WHERE code_icao = 'UXAA'");
    db::TPSQLQuery regions(&dm().DB);
    // Region names are served from a cache. It has to be loaded again after the UPDATE, or the
    // records would still carry the old region.
    LoadRegionCache(regions);
    const auto sid = procedureRecords('D', adhp("UXAA"));
    ASSERT_FALSE(sid.empty());
    EXPECT_EQ(cols(sid[0], 11, 12), "UK");
    // 3050 m is about 10007 ft; the column holds it without the odd feet, as 10000.
    EXPECT_EQ(cols(sid[0], 95, 99), "10000");
}

} // namespace
