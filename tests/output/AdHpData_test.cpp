// The aerodrome's other data on the demo database: landing aids, navaids, light systems with
// their groups and locations, ground lights, obstacles around, minima, OCA/OCH, MSA, addresses and
// working hours, with rows added per case.
#include "ReaderFixture.h"

#include "DbHelpers.h"
#include "PlaneGeometry.h"

using namespace readertest;

namespace {

// Ties the cases to the demo aerodrome UXAA and its direction 09, whose ids are looked up by code,
// so that no case depends on the numbers the database hands out. Cases that need other data add or
// change rows through SQL before they read them back; ad is the aerodrome's id as text, ready to
// be joined into a statement.
class AdHpDataTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // A skip in the base SetUp returns from that method alone, so without this check the
        // lookups below would still run in a skipped test.
        if (IsSkipped()) return;
        uxaa = sqlInt("SELECT id FROM ad_hp WHERE code_id = 'UXAA'");
        ad = std::to_string(uxaa);
        d09 = sqlInt("SELECT D.id FROM rwy_direction D JOIN rwy R ON R.id = D.rwy WHERE R.adhp = " + ad +
                     " AND D.txt_desig = '09'");
    }
    TRwyDirectionRec direction09() {
        TRwyDirectionRec d;
        reader.ReadRwyDirection(db::Variant(d09), d);
        return d;
    }
    std::string yes() { return code("CODE_YES_NO", "Y"); }
    // A code the seed does not hold.
    int addCode(const std::string& domain, const std::string& code) {
        // The id is one above the highest present, and the aggregate without a GROUP BY gives
        // exactly one row to insert. The code also serves as its own name.
        return insert("INSERT INTO \"CATALOG\" (id, domain, txt_code, txt_name, valid) SELECT max(id) + 1, '" + domain +
                      "', '" + code + "', '" + code + "', 'Y' FROM \"CATALOG\"");
    }

    int uxaa = 0, d09 = 0;
    std::string ad;
};

// ---- Landing aids, navaids -----------------------------------------------------------------------

TEST_F(AdHpDataTest, ZorevskIls) {
    TIlsParams ils;
    ASSERT_TRUE(reader.ReadIls(uxaa, ils));
    ASSERT_EQ(ils.size(), 1u);
    const TIlsParam& i = ils[0];
    EXPECT_EQ(i.runwayDirection, d09);
    EXPECT_EQ(i.category, sql("SELECT trim(txt_name) FROM \"CATALOG\" WHERE domain = 'CODE_CAT_LDG_AID' AND "
                              "trim(txt_code) = 'I'"));
    // Frequencies come in hertz, so 109.9 MHz is 109900000, while bearings stay in degrees.
    EXPECT_EQ(i.llzFrequency, 109900000);
    EXPECT_EQ(i.llzMagBearing, 79.2);
    EXPECT_EQ(i.llzTrueBearing, 90.2);
    EXPECT_EQ(i.llzCourseWidth, 5);
    EXPECT_EQ(i.llzPosition.kind, kValidPointKind);
    // Positions hold the latitude in x and the longitude in y, both in radians, and the height in
    // h.
    EXPECT_NEAR(i.llzPosition.y, radians(38, 44, 0), 1e-12);
    EXPECT_EQ(i.llzPosition.h, 150);
    EXPECT_EQ(i.gpFrequency, 333800000);
    EXPECT_EQ(i.gpAngle, 3);
    EXPECT_EQ(i.referenceDatumHeight, 15);
    EXPECT_NEAR(i.gpPosition.x, radians(55, 50, 10), 1e-12);
}

TEST_F(AdHpDataTest, MissingComponentsHaveNoPosition) {
    const std::string ilsId = sql("SELECT id FROM ils WHERE adhp = " + ad);
    // A component marked not valid counts as absent: the ILS stays in the list with its localizer,
    // and its glide path fields hold their empty values.
    exec("UPDATE ils_gp SET valid = 'N' WHERE ils = " + ilsId);
    insert("INSERT INTO ils (adhp) VALUES (" + ad + ")");   // neither component
    const int mls = insert("INSERT INTO mls (adhp, code_id, txt_name, code_channel, code_mil) VALUES (" + ad +
                           ", 'MZR', ' МЛС ', 540, " + yes() + ")");
    exec("INSERT INTO mls_azimuth (mls, val_mag_brg, val_true_brg, geo_lat, geo_long) VALUES (" + std::to_string(mls) +
         ", 79, 90, 555000, 384400)");
    TIlsParams ils;
    ASSERT_TRUE(reader.ReadIls(uxaa, ils));
    ASSERT_EQ(ils.size(), 2u);
    EXPECT_EQ(ils[0].llzPosition.kind, kValidPointKind);   // the localizer alone
    EXPECT_EQ(ils[0].gpPosition, T3dPoint{});
    EXPECT_EQ(ils[0].gpFrequency, 0);
    EXPECT_EQ(ils[1].llzPosition, T3dPoint{});
    EXPECT_EQ(ils[1].gpPosition, T3dPoint{});

    // The list starts with three entries, so the size of 1 proves that the reader replaces what it
    // is given instead of adding to it. The spaces around the name in the inserted row are gone in
    // the record, and the missing elevation row leaves a default point.
    TMlsParams list(3);
    ASSERT_TRUE(reader.ReadMls(uxaa, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "МЛС");
    EXPECT_EQ(list[0].channel, 540);
    EXPECT_EQ(list[0].military, 1);
    EXPECT_EQ(list[0].azTrueBearing, 90);
    EXPECT_EQ(list[0].azPosition.kind, kValidPointKind);
    EXPECT_EQ(list[0].elPosition, T3dPoint{});
    EXPECT_FALSE(reader.ReadMls(999999, list));
    EXPECT_TRUE(list.empty());
}

TEST_F(AdHpDataTest, NavaidsAndGroundLights) {
    TNavPoints points;
    ASSERT_TRUE(reader.ReadAdNavaids(uxaa, points));
    EXPECT_EQ(int(points.size()), sqlInt("SELECT count(*) FROM significant_point WHERE valid <> 'N' AND adhp = " + ad));
    const auto marker = std::find_if(points.begin(), points.end(),
                                     [](const TNavPoint& p) { return RecordText(p.name) == "ДПРМ 09"; });
    ASSERT_NE(marker, points.end());
    EXPECT_EQ(marker->position.kind, kValidPointKind);

    exec("INSERT INTO aero_gnd_lgt (adhp, txt_name) VALUES (" + ad + ", 'Без места')");
    TAeroLights lights;
    reader.ReadAeroLights(uxaa, lights);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0].name, "Аэродромный маяк");
    EXPECT_EQ(lights[0].ident, "ZR");
    EXPECT_EQ(lights[0].position.h, 175);
    EXPECT_NEAR(lights[0].position.x, radians(55, 50, 10), 1e-12);
    EXPECT_EQ(lights[1].position.kind, 0);   // no coordinates: nothing to draw at 0, 0
}

// ---- Light systems -------------------------------------------------------------------------------

TEST_F(AdHpDataTest, LightSystemLocations) {
    const std::string twy = sql("SELECT id FROM twy WHERE adhp = " + ad);
    const std::string apron = sql("SELECT id FROM apron WHERE adhp = " + ad);
    const std::string rwy = sql("SELECT id FROM rwy WHERE adhp = " + ad);
    const auto system = [&](const std::string& locate, const std::string& twyCode, const std::string& tlofCode,
                            const std::string& rwyCode) {
        return insert("INSERT INTO surface_lgt_sys (adhp, locate, code_psn_twy, code_psn_tlof, code_psn_fato_rwy) "
                      "VALUES (" + ad + ", " + locate + ", " + twyCode + ", " + tlofCode + ", " + rwyCode + ")");
    };
    const std::string twyEdge = code("CODE_PSN_TWY", "EDGE"), tlofFlood = code("CODE_PSN_TLOF", "FLOOD");
    struct Case { const char* name; int id; std::uint8_t kind; const char* positionCode; };
    // The kind follows from the located object together with the code column that is filled: a
    // taxiway code counts at the taxiway, but the same code at the runway gives lkNone and an
    // empty position code. An apron with a touchdown code gives lkTlof, and a runway direction
    // needs no code. The braces run the inserts in order, which the comparison by index below
    // relies on.
    const Case cases[] = {
        {"a taxiway", system(twy, twyEdge, "NULL", "NULL"), lkTaxiway, "EDGE"},
        {"a taxiway code at no taxiway", system(rwy, twyEdge, "NULL", "NULL"), lkNone, ""},
        {"a touchdown area", system(apron, "NULL", tlofFlood, "NULL"), lkTlof, "FLOOD"},
        {"a runway", system(rwy, "NULL", "NULL", code("CODE_PSN_RWY", "EDGE")), lkRunway, "EDGE"},
        {"a direction without codes", system(std::to_string(d09), "NULL", "NULL", "NULL"), lkRwyDirection, ""},
        {"no location", system("NULL", twyEdge, "NULL", "NULL"), lkNone, ""},
    };
    TAirportInfraStruct infra;
    // Systems refer to their location by its place in this structure, so it has to be read first
    // and kept unchanged while those references are used.
    ASSERT_TRUE(reader.ReadInfrastructure(uxaa, infra));
    TLightSystems systems;
    ASSERT_TRUE(reader.ReadLightSystems(infra, systems));
    ASSERT_EQ(systems.size(), std::size(cases) + 1);   // the demo's edge lights first
    EXPECT_EQ(systems[0].kind, lkRwyDirection);
    EXPECT_EQ(systems[0].description, "огни ВПП");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const TLightSystem& s = systems[i + 1];
        EXPECT_EQ(s.id, cases[i].id);
        EXPECT_EQ(s.kind, cases[i].kind);
        EXPECT_EQ(s.positionCode, cases[i].positionCode);
        EXPECT_EQ(s.kind == lkNone, !s.element.has_value());
    }
    EXPECT_EQ(ElementAt(infra.runways[0].directions, systems[5].direction)->id, d09);
    EXPECT_EQ(ElementAt(infra.taxiways, systems[1].element)->id, std::stoi(twy));

    TLightSystems ofDirection;
    // This read gets no infrastructure to resolve a location against: the demo's edge lights,
    // lkRwyDirection in the full read above, come back as lkNone with no element, yet keep their
    // position code. The second system is the direction case inserted above.
    ASSERT_TRUE(reader.ReadRwyLightSystems(direction09(), ofDirection));
    ASSERT_EQ(ofDirection.size(), 2u);
    EXPECT_EQ(ofDirection[0].kind, lkNone);
    EXPECT_FALSE(ofDirection[0].element);
    EXPECT_EQ(ofDirection[0].positionCode, "EDGE");
}

TEST_F(AdHpDataTest, LightGroupValues) {
    const int sys = insert("INSERT INTO surface_lgt_sys (adhp) VALUES (" + ad + ")");
    // The groups share one place, and the caller names the further columns it fills, so the
    // columns left out show how the reader treats values that were not given.
    const auto group = [&](const std::string& columns, const std::string& values) {
        exec("INSERT INTO surface_lgt_group (light_sys, geo_lat, geo_long, " + columns + ") VALUES (" +
             std::to_string(sys) + ", 555000, 380000, " + values + ")");
    };
    const std::string m = code("UOM_DIST_HORZ", "M");
    group("no_length, val_len_spacing, val_wid_spacing, uom_dist, code_intst, code_colour",
          "NULL, 30.4, 29.6, " + m + ", " + code("CODE_INTST_LGT", "LIL") + ", " + code("CODE_COLOUR", "R"));
    group("code_colour, code_symmetry", std::to_string(addCode("CODE_COLOUR", "ORANGE")) + ", " + yes());
    group("no_length, no_width, code_colour", "3, 2, " + code("CODE_COLOUR", "WR"));
    struct Case { int along, across; double spacingAlong, spacingAcross; std::uint8_t symmetric; char intensity; int colour; };
    // First group: no length given becomes 1 light along, the spacings 30.4 and 29.6 m both round
    // to 30, LIL is reported as L, and red is 0x0000FF, in the lowest byte. Second: the added
    // colour code ORANGE gives 0, and a missing intensity gives a blank. Third: the counts 3 and 2
    // are taken as given, missing spacings are 0 and WR is white.
    const Case cases[] = {{1, 1, 30, 30, 0, 'L', 0x0000FF}, {1, 1, 0, 0, 1, ' ', 0}, {3, 2, 0, 0, 0, ' ', 0xFFFFFF}};

    TQveDbReader fresh;   // loads the code lists with the code added
    fresh.SetDatabase(&dm().DB);
    TAirportInfraStruct infra;
    fresh.ReadInfrastructure(uxaa, infra);
    TLightSystems systems;
    fresh.ReadLightSystems(infra, systems);
    ASSERT_EQ(systems.size(), 2u);
    const TLightGroup& edge = systems[0].groups.at(0);
    EXPECT_EQ(edge.lightsAlong, 47);
    EXPECT_EQ(edge.spacingAlong, 60);
    EXPECT_EQ(edge.lightsAcross, 2);
    EXPECT_EQ(edge.symmetric, 1);
    EXPECT_EQ(edge.intensity, 'H');
    EXPECT_EQ(edge.colour, 0xFFFFFF);
    EXPECT_EQ(edge.position.h, 0);
    ASSERT_EQ(systems[1].groups.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const TLightGroup& g = systems[1].groups[i];
        EXPECT_EQ(g.lightsAlong, cases[i].along);
        EXPECT_EQ(g.lightsAcross, cases[i].across);
        EXPECT_EQ(g.spacingAlong, cases[i].spacingAlong);
        EXPECT_EQ(g.spacingAcross, cases[i].spacingAcross);
        EXPECT_EQ(g.symmetric, cases[i].symmetric);
        EXPECT_EQ(g.intensity, cases[i].intensity);
        EXPECT_EQ(g.colour, cases[i].colour);
    }
}

// ---- Obstacles -----------------------------------------------------------------------------------

TEST_F(AdHpDataTest, ObstaclesRelativeToObjectAndDirection) {
    const std::string obstacle = sql("SELECT obstacle FROM obstacle_in WHERE object = " + ad);
    // The same obstacle is listed a second time with a distance but no bearing, which is not
    // enough for a relative position.
    exec("INSERT INTO obstacle_in (object, obstacle, val_dist, uom_dist_horz) VALUES (" + ad + ", " + obstacle + ", 10, " +
         code("UOM_DIST_HORZ", "KM") + ")");
    // This row has a distance and a bearing, but neither reaches the record when the obstacle
    // itself cannot be read; the entry keeps its place in the list with id 0.
    exec("INSERT INTO obstacle_in (object, obstacle, val_dist, val_brg_thr) VALUES (" + ad + ", 999999, 10, 20)");
    TAdHpObstacles around;
    around.directionId = 5;
    reader.ReadAreaObstacles(uxaa, around);
    EXPECT_EQ(around.directionId, 5);   // left as it was
    ASSERT_EQ(around.obstacles.size(), 3u);
    EXPECT_EQ(around.obstacles[0].id, std::stoi(obstacle));
    EXPECT_EQ(around.obstacles[0].heightAboveGround, 290);
    // The relative position is polar: the distance in metres is in x and the bearing in degrees in
    // y.
    EXPECT_EQ(around.obstacles[0].fromReference, MakePoint(5200, 255, 0, 0));
    EXPECT_EQ(around.obstacles[1].fromReference.kind, 0);   // a distance without a bearing
    EXPECT_EQ(around.obstacles[2].id, 0);                   // an obstacle that cannot be read stays listed
    EXPECT_EQ(around.obstacles[2].fromReference.kind, 0);

    // There is no WHERE, so every row of the table changes, the one for direction 09 among them.
    // One unit covers the three distances: 2.5, 0.4 and 3.1 km become 2500, 400 and 3100 m,
    // compared with a tolerance because the conversion works in floating point. The bearing of 250
    // is not touched here and is compared exactly.
    exec("UPDATE obstacle_dir SET val_dist_along_cline = 2.5, uom_dist_horz = " + code("UOM_DIST_HORZ", "KM") +
         ", val_dist_thr = 3.1, val_dist_to_cline = 0.4");
    TAdHpObstacles ofDirection;
    const TRwyDirectionRec d = direction09();
    reader.ReadRwyObstacles(d, ofDirection);
    EXPECT_EQ(ofDirection.directionId, d09);
    EXPECT_EQ(ofDirection.threshold, d.threshold);
    ASSERT_EQ(ofDirection.obstacles.size(), 1u);
    const TAdHpObstacle& o = ofDirection.obstacles[0];
    EXPECT_EQ(o.fromCentreLine.kind, kValidPointKind);
    EXPECT_NEAR(o.fromCentreLine.x, 2500, 1e-9);
    EXPECT_NEAR(o.fromCentreLine.y, 400, 1e-9);
    EXPECT_EQ(o.fromReference.kind, kValidPointKind);
    EXPECT_NEAR(o.fromReference.x, 3100, 1e-9);
    EXPECT_EQ(o.fromReference.y, 250);
    FreeAdHpObstacles(ofDirection);
    EXPECT_TRUE(ofDirection.obstacles.empty());
    EXPECT_EQ(ofDirection.directionId, d09);
}

// ---- Minima, OCA/OCH, MSA ------------------------------------------------------------------------

TEST_F(AdHpDataTest, MeteoMinimaByDesignatorAndCategory) {
    // Adds one minimum in metres. The approach flag decides three things that have to agree: the
    // column the code goes to, the catalogue domain it is looked up in and the Y or N stored in
    // the row.
    const auto minimum = [&](const std::string& category, bool approach, const std::string& kind, int height, int mm) {
        exec("INSERT INTO adhp_meteominimum (rwydir, code_cat_acft, approach, " +
             std::string(approach ? "code_approach" : "code_takeoff") + ", val_height, uom_height, val_mm, uom_mm) VALUES (" +
             std::to_string(d09) + ", " + code("CODE_CAT_ACFT", category) + ", " + code("CODE_YES_NO", approach ? "Y" : "N") +
             ", " + code(approach ? "CODE_METEO_APPROACH" : "CODE_METEO_TAKEOFF", kind) + ", " + std::to_string(height) +
             ", " + code("UOM_ELEV", "M") + ", " + std::to_string(mm) + ", " + code("UOM_DIST_HORZ", "M") + ")");
    };
    minimum("C", false, "RVR", 0, 550);
    minimum("C", true, "PAR_ALS", 75, 900);
    minimum("D", false, "RL", 0, 0);
    exec("INSERT INTO adhp_meteominimum (rwydir, code_cat_acft, approach, val_height) VALUES (" + std::to_string(d09) +
         ", " + code("CODE_CAT_ACFT", "C") + ", " + code("CODE_YES_NO", "N") + ", 10)");   // no code: skipped

    TAdHpMeteominimum minima;
    ASSERT_TRUE(reader.ReadMeteoMinima(uxaa, minima));
    // Rows are gathered by designator and category, so the demo's C rows and the two added ones
    // share a single entry and D gets its own. Within an entry the code picks the slot: RL is
    // takeoff 0, RVR takeoff 2, ILS approach 3 and PAR_ALS approach 11.
    ASSERT_EQ(minima.size(), 2u);
    const TRwyMeteominimum& c = minima[0];
    EXPECT_EQ(c.designator, "09");
    EXPECT_EQ(c.category, "C");
    EXPECT_EQ(c.takeoff[0].visibility, 400);   // the demo's RL
    EXPECT_EQ(c.takeoff[2].height, 0);
    EXPECT_EQ(c.takeoff[2].visibility, 550);
    // -1 marks a slot that no row filled, which keeps it apart from a stored 0 such as the RVR
    // height above.
    EXPECT_EQ(c.takeoff[1].height, -1);
    EXPECT_EQ(c.approach[3].height, 60);       // the demo's ILS
    EXPECT_EQ(c.approach[11].height, 75);
    EXPECT_EQ(c.approach[11].visibility, 900);
    EXPECT_EQ(c.approach[0].visibility, -1);
    EXPECT_EQ(c.hasTakeoff, 1);
    EXPECT_EQ(c.hasApproach, 1);
    const TRwyMeteominimum& d = minima[1];
    EXPECT_EQ(d.category, "D");
    EXPECT_EQ(d.takeoff[0].height, 0);
    EXPECT_EQ(d.hasTakeoff, 0);   // a zero pair shows nothing
    EXPECT_EQ(d.hasApproach, 0);
    EXPECT_FALSE(reader.ReadMeteoMinima(999999, minima));
}

// An approach can have several blocks, one per type of approach procedure. The demo's row comes
// back under an empty code, beside the LOC block added here.
TEST_F(AdHpDataTest, OcaOchBlocks) {
    const std::string iap = sql("SELECT id FROM iap WHERE txt_desig = 'ILS09'");
    const auto row = [&](const std::string& category, int oca, int och, const std::string& ref) {
        exec("INSERT INTO oca_och (iap, code_type_apch, code_cat_acft, val_oca, val_och, code_ref_och, uom_elev) VALUES (" +
             iap + ", " + code("CODE_TYPE_APCH_PROC", "LOC") + ", " + code("CODE_CAT_ACFT", category) + ", " +
             std::to_string(oca) + ", " + std::to_string(och) + ", " + ref + ", " + code("UOM_ELEV", "FT") + ")");
    };
    row("A", 1000, 500, code("CODE_REF_OCH", "THR"));
    row("C", 1100, 600, "NULL");
    row("E", 1200, 700, "NULL");
    TTableOCH table;
    ASSERT_TRUE(reader.ReadOcaOch(std::stoi(iap), table));
    ASSERT_EQ(table.size(), 2u);
    const TOchRow* loc = table[0].code == "LOC" ? &table[0] : &table[1];
    const TOchRow* demo = table[0].code == "LOC" ? &table[1] : &table[0];
    EXPECT_EQ(loc->name, sql("SELECT trim(txt_name) FROM \"CATALOG\" WHERE domain = 'CODE_TYPE_APCH_PROC' AND "
                             "trim(txt_code) = 'LOC'"));
    // Slots 0 to 3 stand for categories A to D. The reference THR sets fromThreshold, and a NULL
    // reference, as for C, leaves it 0.
    EXPECT_EQ(loc->categories[0].present, 1);
    EXPECT_EQ(loc->categories[0].fromThreshold, 1);
    EXPECT_EQ(loc->categories[0].och, 155);   // 500 ft of 0.31 m
    EXPECT_EQ(loc->categories[1].present, 0);
    EXPECT_EQ(loc->categories[2].present, 1);
    EXPECT_EQ(loc->categories[2].fromThreshold, 0);
    EXPECT_EQ(loc->categories[3].present, 0);   // E is skipped, D never given
    EXPECT_EQ(demo->code, "");
    EXPECT_EQ(demo->categories[2].oca, 210);
    EXPECT_EQ(demo->categories[2].och, 60);
    EXPECT_EQ(demo->categories[2].fromThreshold, 1);
    EXPECT_FALSE(reader.ReadOcaOch(999999, table));
}

TEST_F(AdHpDataTest, MsaSectorsByReference) {
    // Looked up before the insert below, after which this query without a condition would match
    // more than one row.
    const int vor = sqlInt("SELECT object FROM msa_group");
    TSectorMSA msa;
    ASSERT_TRUE(reader.ReadMsa(vor, msa));
    EXPECT_EQ(msa.trueBearings, 0);
    EXPECT_EQ(msa.fromReference, 1);
    ASSERT_EQ(msa.sectors.size(), 2u);
    EXPECT_EQ(msa.sectors[1].bearing, 180);
    EXPECT_EQ(msa.sectors[1].altitude, 750);
    EXPECT_EQ(msa.sectors[1].outerRadius, 46);
    EXPECT_EQ(msa.sectors[1].isHeight, 0);

    const int to = addCode("CODE_REF_ANGLE", "TO");
    const int group = insert("INSERT INTO msa_group (object, code_type_angle, code_ref_angle) VALUES (" + ad + ", " +
                             code("CODE_TYPE_ANGLE_BRG", "TRUE") + ", " + std::to_string(to) + ")");
    // The two rows are entered against the order of val_angle_to: the first ends at 270, the
    // second at 90 and has neither units nor a height code. The reader sorts by that end, so
    // sectors[1] is the first row, with 25 NM (46.3 km) rounded to 46 and HEI turned into isHeight
    // 1.
    exec("INSERT INTO msa (msagroup, val_angle_fm, val_angle_to, val_dist_outer, uom_dist_horz, val_dist_ver, uom_elev, "
         "code_dist_ver) VALUES (" + std::to_string(group) + ", 90, 270, 25, " + code("UOM_DIST_HORZ", "NM") + ", 500, " +
         code("UOM_ELEV", "M") + ", " + code("CODE_DIST_VER", "HEI") + "), (" + std::to_string(group) +
         ", 270, 90, 25, NULL, 600, NULL, NULL)");
    ASSERT_TRUE(reader.ReadMsa(uxaa, msa));
    EXPECT_EQ(msa.groupId, group);
    EXPECT_EQ(msa.trueBearings, 1);
    EXPECT_EQ(msa.fromReference, 0);
    ASSERT_EQ(msa.sectors.size(), 2u);
    EXPECT_EQ(msa.sectors[0].bearing, 90);   // val_angle_to, in its order
    EXPECT_EQ(msa.sectors[1].bearing, 270);
    EXPECT_EQ(msa.sectors[1].outerRadius, 46);   // 25 NM
    EXPECT_EQ(msa.sectors[1].isHeight, 1);

    EXPECT_FALSE(reader.ReadMsa(999999, msa));
    EXPECT_TRUE(msa.sectors.empty());
}

// ---- Addresses and working hours -----------------------------------------------------------------

TEST_F(AdHpDataTest, AddressesJoinedByKind) {
    // Two PHONE rows, one with spaces around its text, come back trimmed and joined by a comma as
    // 1,2. The SITA row turns up in none of the fields checked below.
    for (const auto& [kind, text] : {std::pair{"PHONE", " 1 "}, {"PHONE", "2"}, {"URL", "zorevsk.example"},
                                     {"SITA", "ZRVXX"}})
        exec("INSERT INTO \"ADDRESS\" (object, code_type, txt_address) VALUES (" + ad + ", " +
             code("CODE_TYPE_ADDRESS", kind) + ", '" + text + "')");
    TQveAddress address;
    reader.ReadAddress(db::Variant(uxaa), address);
    EXPECT_EQ(address.phone, "1,2");
    EXPECT_EQ(address.web, "zorevsk.example");
    EXPECT_EQ(address.postal + address.fax + address.telegraph + address.afs + address.email, "");

    // A null id clears the phone and web texts left from the read before.
    reader.ReadAddress(db::Variant(), address);
    EXPECT_EQ(address.phone + address.web, "");
}

TEST_F(AdHpDataTest, WorkHoursRowsAndText) {
    const int table = insert("INSERT INTO \"TIMETABLE\" (object, code_work_hr) VALUES (" + ad + ", " +
                             code("CODE_TYPE_TIMETABLE", "TIMSH") + ")");
    // The first day and the times are plain values that the helper looks up or quotes, while until
    // and wef go in as SQL, so that a case can pass NULL or a quoted date.
    const auto sheet = [&](const std::string& from, const std::string& until, const std::string& start,
                           const std::string& end, const std::string& wef) {
        exec("INSERT INTO \"TIMESHEET\" (timetable, code_day, code_day_til, time_wef, time_til, date_valid_wef) VALUES (" +
             std::to_string(table) + ", " + code("CODE_DAY", from) + ", " + until + ", '" + start + "', '" + end + "', " +
             wef + ")");
    };
    sheet("MON", code("CODE_DAY", "FRI"), "08:00", "17:00", "'2025-03-01'");
    // A day given as both ends is named once, and 00:00 to 00:00 keeps its row but adds no line to
    // the text.
    sheet("SAT", code("CODE_DAY", "SAT"), "00:00", "00:00", "NULL");
    sheet("SUN", "NULL", "09:30", "12:05", "NULL");
    TWorkTime rows;
    std::string text;
    reader.WorkHoursText(db::Variant(std::to_string(uxaa)), rows, text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].days, "MON-FRI");
    // Times are hour times 100 plus minute, so 08:00 is 800 and 09:30 is 930; the text prints
    // these numbers without a leading zero.
    EXPECT_EQ(rows[0].start, 800);
    EXPECT_EQ(rows[0].end, 1700);
    EXPECT_EQ(rows[0].validFrom, db::encodeDate(2025, 3, 1));
    EXPECT_EQ(rows[0].validUntil, 0);
    EXPECT_EQ(rows[1].days, "SAT");
    // Validity dates do not show in the text, and each line ends in CR LF, the last one included.
    EXPECT_EQ(text, "MON-FRI 800-1700\r\nSUN 930-1205\r\n");

    reader.WorkHoursText(db::Variant(), rows, text);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(text, "");
}

} // namespace
