// The movement area of an aerodrome: the demo aerodrome UXAA and rows added per case, read into
// TAirportInfraStruct with its references between elements.
#include "ReaderFixture.h"

#include <cmath>
#include <cstring>

using namespace readertest;

namespace {

// Seeds database rows around the demo aerodrome UXAA, reads the whole movement area back through
// the reader and checks the arrays and the links between them. Each case adds its rows first and
// then calls read(), because the record is a snapshot that later inserts do not reach. Helpers
// paste SQL fragments together, so ids travel as text and "NULL" can stand in for one. The demo
// itself has no outlines and no taxi routes, which lets the cases that add them count from index
// 0.
class InfrastructureTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the query below would still run.
        if (IsSkipped()) return;
        uxaa = sqlInt("SELECT id FROM ad_hp WHERE code_id = 'UXAA'");
        ad = std::to_string(uxaa);
    }
    // A failed read is recorded as a failure but the record still comes back, since a fatal
    // assertion cannot be used in a function that returns a value. Callers therefore check array
    // sizes before they index.
    TAirportInfraStruct read() {
        TAirportInfraStruct infra;
        EXPECT_TRUE(reader.ReadInfrastructure(uxaa, infra));
        return infra;
    }
    // The aerodrome filter matters because another aerodrome may use the same designator; `where`
    // goes into the query as it stands, quotes included.
    int idOf(const std::string& table, const std::string& where) {
        return sqlInt("SELECT id FROM " + table + " WHERE adhp = " + ad + " AND " + where);
    }
    // An outline of the object (or of none, "NULL") with vertices at the given packed latitudes.
    int addOutline(const std::string& object, std::initializer_list<int> latitudes, const std::string& unit = "NULL") {
        // `object` and `unit` are pasted unquoted, so each must be an id, a code or NULL.
        const int border = insert("INSERT INTO ad_hp_surface_border (adhp, object, uom_elev) VALUES (" + ad + ", " +
                                  object + ", " + unit + ")");
        int seqnr = 0;
        // Vertices are numbered from 1 in list order; an empty list leaves an outline that has no
        // vertices at all.
        for (const int lat : latitudes)
            exec("INSERT INTO ad_hp_surface_vertex (border, seqnr, geo_lat, geo_long, val_elev) VALUES (" +
                 std::to_string(border) + ", " + std::to_string(++seqnr) + ", " + std::to_string(lat) + ", 379000, 500)");
        return border;
    }

    int uxaa = 0;
    // The same id as `uxaa`, kept as text for building SQL.
    std::string ad;
};

TEST_F(InfrastructureTest, ZorevskAsTheDemoHoldsIt) {
    TAirportInfraStruct infra = read();
    EXPECT_EQ(infra.adhpId, uxaa);
    ASSERT_EQ(infra.runways.size(), 1u);
    EXPECT_EQ(infra.runways[0].directions.size(), 2u);   // read in full
    EXPECT_EQ(infra.runways[0].centreLine.size(), 3u);

    ASSERT_EQ(infra.taxiways.size(), 1u);
    const TTaxyway& a = infra.taxiways[0];
    EXPECT_EQ(a.id, idOf("twy", "txt_desig = 'A'"));
    EXPECT_EQ(a.designator, "A");
    EXPECT_EQ(a.width, 23);
    ASSERT_EQ(a.centreLine.size(), 2u);
    // With no holding positions, each centre line point gives exactly one plain entry. The height
    // of 149 is not rounded to tens, unlike the outline and route vertices in the later cases.
    for (const TClinePoint& p : a.centreLine) {
        EXPECT_EQ(p.kind, clPlain);
        EXPECT_FALSE(p.direction);
        EXPECT_EQ(p.horzDist, 0);
        EXPECT_EQ(p.point.h, 149);
    }
    // Packed 555020 means 55°50'20"; 1e-12 radians is a few micrometres on the ground.
    EXPECT_NEAR(a.centreLine[1].point.x, radians(55, 50, 20), 1e-12);

    ASSERT_EQ(infra.aprons.size(), 1u);
    EXPECT_EQ(infra.aprons[0].name, "Перрон 1");
    EXPECT_EQ(infra.aprons[0].reference, T3dPoint{});   // no outline
    ASSERT_EQ(infra.gates.size(), 2u);
    // Comparing addresses proves that the stored index leads to the element in this same record,
    // not merely to an equal apron.
    for (const TGate& g : infra.gates) EXPECT_EQ(ElementAt(infra.aprons, g.apron), &infra.aprons[0]);
    EXPECT_EQ(infra.gates[0].designator, "1");
    EXPECT_EQ(infra.gates[0].position.h, 149);
    EXPECT_TRUE(infra.surfaces.empty());
    EXPECT_TRUE(infra.routes.empty());
}

TEST_F(InfrastructureTest, AerodromeWithoutInfrastructureAndMissingAerodrome) {
    // The aerodrome row exists but nothing refers to it: that still counts as a successful read
    // with empty arrays.
    const int bare = insert("INSERT INTO ad_hp (code_id, geo_lat, geo_long) VALUES ('UXZZ', 550000, 370000)");
    TAirportInfraStruct infra = read();   // a full record, to show that every array is emptied
    ASSERT_TRUE(reader.ReadInfrastructure(bare, infra));
    EXPECT_EQ(infra.adhpId, bare);
    EXPECT_TRUE(infra.runways.empty() && infra.taxiways.empty() && infra.aprons.empty() && infra.gates.empty() &&
                infra.surfaces.empty() && infra.routes.empty());

    // Filled again so that the failed read below has something to clear.
    infra = read();
    EXPECT_FALSE(reader.ReadInfrastructure(999999, infra));
    EXPECT_EQ(infra.adhpId, 0);
    EXPECT_TRUE(infra.runways.empty() && infra.taxiways.empty() && infra.aprons.empty() && infra.gates.empty());

    // Read on its own, an empty taxiway list gives false, although ReadInfrastructure accepts the
    // same aerodrome. The one element put in beforehand shows that the array is cleared.
    TTaxyways taxiways(1);
    EXPECT_FALSE(reader.ReadTaxiways(bare, taxiways));
    EXPECT_TRUE(taxiways.empty());
}

TEST_F(InfrastructureTest, HoldingPositionsOfATaxiwayPoint) {
    const std::string first = std::to_string(
        sqlInt("SELECT P.id FROM twy_cline_point P JOIN twy T ON T.id = P.twy WHERE T.adhp = " + ad + " AND P.seqnr = 1"));
    // Two holding positions on one point turn it into two entries with the same coordinates; the
    // second point stays single, so 2 + 1 = 3 entries. The deleted row would otherwise make it 4.
    exec("INSERT INTO twy_holding_position (twy_cline_pt, txt_marking) VALUES (" + first + ", 'CAT I'), (" + first +
         ", 'CAT II')");
    exec("INSERT INTO twy_holding_position (twy_cline_pt, valid) VALUES (" + first + ", 'N')");   // deleted
    const TAirportInfraStruct infra = read();
    ASSERT_EQ(infra.taxiways.size(), 1u);
    const TClineLine& line = infra.taxiways[0].centreLine;
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0].kind, clHolding);
    EXPECT_EQ(line[1].kind, clHolding);
    EXPECT_EQ(line[0].point, line[1].point);
    EXPECT_EQ(line[2].kind, clPlain);
}

TEST_F(InfrastructureTest, GatesSortedWithTheirAprons) {
    const int apron = idOf("apron", "txt_name = 'Перрон 1'");
    const int gone = insert("INSERT INTO apron (adhp, txt_name, valid) VALUES (" + ad + ", 'Старый', 'N')");
    // The apron is valid but belongs to another aerodrome id, so it is not in the array that a
    // gate's index refers to.
    const int otherAerodromes =
        insert("INSERT INTO apron (adhp, txt_name) VALUES (" + std::to_string(uxaa + 1000000) + ", 'Чужой')");
    // `apronId` is unquoted so that NULL can be passed; the blanks around the restriction text
    // check that it is trimmed.
    const auto addGate = [&](const std::string& designator, const std::string& apronId) {
        exec("INSERT INTO gate_stand (adhp, apron, txt_desig, txt_descr_restr_use) VALUES (" + ad + ", " + apronId +
             ", '" + designator + "', ' до B737 ')");
    };
    addGate("B1", "NULL");
    addGate("0A", std::to_string(gone));
    addGate("3", std::to_string(otherAerodromes));
    addGate("10", std::to_string(apron));

    const TAirportInfraStruct infra = read();
    struct Gate { const char* designator; bool hasApron; };
    // Gates come in text order, not numeric or insertion order, so "10" precedes "2". A gate whose
    // apron is null, deleted or foreign is kept, just without a link; "1" and "2" come from the
    // demo.
    const Gate gates[] = {{"0A", false}, {"1", true}, {"10", true}, {"2", true}, {"3", false}, {"B1", false}};
    ASSERT_EQ(infra.gates.size(), std::size(gates));
    for (std::size_t i = 0; i < std::size(gates); ++i) {
        SCOPED_TRACE(gates[i].designator);
        EXPECT_EQ(infra.gates[i].designator, gates[i].designator);
        EXPECT_EQ(ElementAt(infra.aprons, infra.gates[i].apron) != nullptr, gates[i].hasApron);
    }
    EXPECT_EQ(infra.gates[0].restrictions, "до B737");
}

TEST_F(InfrastructureTest, OutlinesFindTheirOwners) {
    const std::string runway = std::to_string(idOf("rwy", "txt_desig = '09/27'"));
    const std::string taxiway = std::to_string(idOf("twy", "txt_desig = 'A'"));
    const std::string apron = std::to_string(idOf("apron", "txt_name = 'Перрон 1'"));
    const std::string gate = std::to_string(idOf("gate_stand", "txt_desig = '1'"));
    // A real runway of a different aerodrome: its id exists in the table but not among the runways
    // read here.
    const std::string foreignRunway = sql("SELECT min(R.id) FROM rwy R JOIN ad_hp A ON A.id = R.adhp WHERE A.code_id = 'UXAB'");
    const std::string ft = code("UOM_ELEV", "FT");
    addOutline(runway, {555010, 555020});
    addOutline(taxiway, {555030});
    addOutline(apron, {555040, 555050}, ft);
    addOutline(apron, {});            // a second outline of the apron, without vertices, changes nothing
    addOutline(gate, {555060});       // a gate owns no outline
    addOutline(foreignRunway, {555070});
    addOutline("NULL", {555080});

    TAirportInfraStruct plain = read();
    const TRunway runwayBefore = plain.runways[0];
    struct Owner { std::uint8_t kind; std::optional<std::size_t> index; std::size_t vertices; };
    // Rows follow the order in which the outlines were added above. The last three, for the gate,
    // the foreign runway and the null object, keep their vertex but get no owner.
    const Owner owners[] = {
        {okRunway, 0, 2}, {okTaxiway, 0, 1}, {okApron, 0, 2}, {okApron, 0, 0},
        {okNone, std::nullopt, 1}, {okNone, std::nullopt, 1}, {okNone, std::nullopt, 1},
    };
    ASSERT_EQ(plain.surfaces.size(), std::size(owners));
    for (std::size_t i = 0; i < std::size(owners); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plain.surfaces[i].ownerKind, owners[i].kind);
        EXPECT_EQ(plain.surfaces[i].owner, owners[i].index);
        EXPECT_EQ(plain.surfaces[i].vertices.size(), owners[i].vertices);
    }
    // The database id is kept beside the index, and a null object reads as 0.
    EXPECT_EQ(plain.surfaces[0].objectId, std::stoi(runway));
    EXPECT_EQ(plain.surfaces[6].objectId, 0);

    const T3dPoint& firstVertex = plain.surfaces[2].vertices[0];
    // 500 ft is 152.4 m, which becomes 150 when rounded to tens.
    EXPECT_EQ(firstVertex.h, 150);   // 500 ft
    EXPECT_NEAR(firstVertex.x, radians(55, 50, 40), 1e-12);
    EXPECT_EQ(plain.aprons[0].reference, firstVertex);   // all 32 bytes
    EXPECT_EQ(plain.runways[0].id, runwayBefore.id);     // a runway takes nothing from its outline
    EXPECT_EQ(plain.runways[0].stripLength, runwayBefore.stripLength);
    EXPECT_EQ(plain.surfaces[0].vertices[0].h, 500);     // no unit: metres
}

TEST_F(InfrastructureTest, TaxiRoutes) {
    const auto addRoute = [&](const std::string& type, const std::string& unit) {
        return insert("INSERT INTO ad_hp_ruddering (adhp, gate, code_type, uom_elev, txt_rmk) VALUES (" + ad + ", " +
                      std::to_string(idOf("gate_stand", "txt_desig = '2'")) + ", " + type + ", " + unit +
                      ", ' к стоянке 2 ')");
    };
    // This route alone gets vertices; the other two serve to show that a null type and an
    // unmatched type both read as trOther.
    const int toGate = addRoute(code("CODE_TYPE_RUDDERING", "GATESTAR"), code("UOM_ELEV", "FT"));
    addRoute("NULL", "NULL");
    addRoute(code("CODE_TYPE_AD_HP", "AD"), "NULL");   // a code the route types do not hold
    // Vertex 2 is inserted before vertex 1, so the reader has to order by seqnr.
    exec("INSERT INTO ad_hp_ruddering_cline_vertex (ruddering, seqnr, geo_lat, geo_long, geo_lat_arc, geo_long_arc, "
         "val_elev) VALUES (" + std::to_string(toGate) + ", 2, 555030, 379050, NULL, NULL, 500), (" +
         std::to_string(toGate) + ", 1, 555020, 379000, 555025, 379025, 490)");

    const TAirportInfraStruct infra = read();
    ASSERT_EQ(infra.routes.size(), 3u);
    const TRudderRoute& route = infra.routes[0];
    EXPECT_EQ(route.kind, trGateStar);
    EXPECT_EQ(infra.routes[1].kind, trOther);
    EXPECT_EQ(infra.routes[2].kind, trOther);
    // A route holds the gate's database id, not an index into `gates`.
    EXPECT_EQ(route.gateId, idOf("gate_stand", "txt_desig = '2'"));
    EXPECT_EQ(route.remark, "к стоянке 2");
    EXPECT_EQ(route.elevationUnit, "FT");
    ASSERT_EQ(route.centreLine.size(), 2u);
    // 490 ft is 149.35 m and 500 ft is 152.4 m, so both vertices give 150 and the heights cannot
    // reveal a wrong order; the arc checks do.
    EXPECT_EQ(route.centreLine[0].vertex.h, 150);   // 490 ft to tens of metres
    EXPECT_NEAR(route.centreLine[0].arc.x, radians(55, 50, 25), 1e-12);
    // A missing arc still carries the valid kind, so it is told by its zero coordinates and not by
    // its kind.
    EXPECT_EQ(route.centreLine[1].arc, (T3dPoint{.kind = kValidPointKind}));   // no arc: 0, 0
    EXPECT_EQ(route.centreLine[1].vertex.h, 150);
}

} // namespace
