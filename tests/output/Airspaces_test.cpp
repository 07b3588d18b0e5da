// Airspaces and their outlines: vertices, circles and ellipses, corridors, and their ATS units.
#include "ReaderFixture.h"

#include <cmath>
#include <cstring>

using namespace readertest;

namespace {

class AirspacesTest : public ReaderTest {
protected:
    int airspaceId(const std::string& ident) {
        return sqlInt("SELECT id FROM airspace WHERE code_id = '" + ident + "'");
    }
    // An airspace of the type and border type codes ("NULL" for none), in region 1.
    int addAirspace(const std::string& type, const std::string& borderType) {
        // NULL is passed on as bare SQL, any other code as its catalogue id. All airspaces added
        // here share the ident UXTEST, so tests must find them by the returned id and not through
        // airspaceId().
        const std::string typeId = type == "NULL" ? type : code("CODE_TYPE_AS", type);
        const std::string borderId = borderType == "NULL" ? borderType : code("CODE_BORDER_TYPE", borderType);
        return insert("INSERT INTO airspace (border, code_type, code_border_type, code_id) VALUES (1, " + typeId +
                      ", " + borderId + ", 'UXTEST')");
    }
    void addCircle(int space, const std::string& radius, const std::string& unit, const std::string& compression,
                   const std::string& azimuth) {
        // The circle's row takes the airspace's own id, so an airspace can be given one circle at
        // most. The centre is written as degrees, minutes and seconds run together: 550000 is 55
        // degrees north. Values come as text so that NULL can be passed.
        exec("INSERT INTO airspace_circle_vertex (id, geo_lat_cen, geo_long_cen, val_radius, uom_radius, "
             "val_compression, val_azimuth) VALUES (" + std::to_string(space) + ", 550000, 370000, " + radius + ", " +
             code("UOM_DIST_HORZ", unit) + ", " + compression + ", " + azimuth + ")");
    }
    // The arc argument is four SQL values in column order: centre latitude, centre longitude,
    // radius, unit. Each vertex lies one minute of longitude east of the one before, so seqnr 3
    // gives 370300, or 37 degrees 3 minutes.
    void addVertex(int space, int seqnr, const std::string& vertexCode, const std::string& arc = "NULL, NULL, NULL, NULL") {
        exec("INSERT INTO airspace_border_vertex (space, seqnr, code_type, geo_lat, geo_long, geo_lat_arc, "
             "geo_long_arc, val_radius_arc, uom_radius_arc) VALUES (" + std::to_string(space) + ", " +
             std::to_string(seqnr) + ", " + code("CODE_TYPE_AIRSPACE_VERTEX", vertexCode) + ", 550000, " +
             std::to_string(370000 + seqnr * 100) + ", " + arc + ")");
    }
    // A fresh reader, for codes added to "CATALOG" after the fixture's reader loaded its lists.
    std::unique_ptr<TQveDbReader> freshReader() {
        // It works on the same database as the fixture's reader, so rows inserted through exec()
        // are visible to both; only the lists are loaded anew.
        auto r = std::make_unique<TQveDbReader>();
        r->SetDatabase(&dm().DB);
        return r;
    }
};

// Reduces an outline to its kinds in order, so that one comparison checks both the number of items
// and their sequence.
std::vector<std::int32_t> kinds(const TBaseMetric& outline) {
    std::vector<std::int32_t> out;
    for (const auto& item : outline) out.push_back(item.kind);
    return out;
}

double radians(double degrees) { return degrees * M_PI / 180; }

TEST_F(AirspacesTest, DemoFirByVertices) {
    TAirspaceRec space;
    TBaseMetric outline;
    ASSERT_TRUE(reader.ReadAirspace(airspaceId("UXXX"), space, outline));
    EXPECT_EQ(space.spaceType, 1);
    EXPECT_EQ(RecordText(space.ident), "UXXX");
    EXPECT_EQ(RecordText(space.identAlt), "UXXX");
    EXPECT_EQ(RecordText(space.name), "РПИ Зоревск");
    EXPECT_EQ(RecordText(space.nameAlt), "ZOREVSK FIR");
    EXPECT_EQ(RecordText(space.region), "UX");
    EXPECT_EQ(RecordText(space.spaceClass), "C");
    EXPECT_EQ(space.guid, reader.ReadGuid(space.id));
    EXPECT_EQ(space.hasOutline, 1);
    // The four kinds fix what each item may carry: the arc has a centre with its radius in
    // centre.h, the state border has a state id, and a plain vertex has neither, which the last
    // two checks confirm on item 0.
    ASSERT_EQ(kinds(outline), (std::vector<std::int32_t>{mkVertex, mkArcRight, mkStateBorder, mkVertex}));
    EXPECT_NEAR(outline[0].point.x, radians(57), 1e-12);
    EXPECT_NEAR(outline[0].point.y, radians(36), 1e-12);
    EXPECT_EQ(outline[1].centre.kind, kValidPointKind);
    EXPECT_NEAR(outline[1].centre.x, radians(56.5), 1e-12);
    EXPECT_EQ(outline[1].centre.h, 55000);
    // The demo FIR's border runs along state 1, and the item names only the state; the points of
    // that border are filled in when the outline is drawn.
    EXPECT_EQ(outline[2].stateId, 1);
    EXPECT_EQ(outline[0].centre, T3dPoint{});
    EXPECT_EQ(outline[0].stateId, 0);
}

TEST_F(AirspacesTest, DemoCircleAndCorridor) {
    TAirspaceRec space;
    TBaseMetric outline;
    ASSERT_TRUE(reader.ReadAirspace(airspaceId("UXAA"), space, outline));
    EXPECT_EQ(space.spaceType, 4);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].kind, mkCircle);
    // A circle is one item, with the radius already converted to metres.
    EXPECT_EQ(outline[0].point.h, 30000);
    EXPECT_EQ(outline[0].centre.x, 1.0);

    // The same record and outline are used again on purpose: the circle's item must be replaced by
    // the two corridor vertices, not kept in front of them.
    ASSERT_TRUE(reader.ReadAirspace(airspaceId("UXR1"), space, outline));
    EXPECT_EQ(space.spaceType, 9);
    // A corridor gives its centre line only. The width is repeated in point.h of each vertex, the
    // field that holds the radius in a circle.
    ASSERT_EQ(kinds(outline), (std::vector<std::int32_t>{mkVertex, mkVertex}));
    EXPECT_EQ(outline[0].point.h, 10000);   // the corridor's width
    EXPECT_EQ(outline[1].point.h, 10000);
    EXPECT_EQ(space.limits.upper, 3000);
}

TEST_F(AirspacesTest, CirclesAndEllipses) {
    struct Case { const char* name; const char* radius; const char* unit; const char* compression, *azimuth;
                  std::int32_t kind; double radiusM, ratio, azimuthDeg; };
    // 10 NM is 10 * 1852 = 18520 m. A null compression and one above 1 both give a plain circle
    // with ratio 1, and the azimuth of 45 is then dropped; only a compression such as 0.5 gives an
    // ellipse.
    const Case cases[] = {
        {"circle, null compression", "10", "NM", "NULL", "NULL", mkCircle, 18520, 1.0, 0},
        {"circle, compression 1.5", "2", "KM", "1.5", "45", mkCircle, 2000, 1.0, 0},
        {"ellipse", "10", "NM", "0.5", "30", mkEllipse, 18520, 0.5, 30},
        {"ellipse without azimuth: first axis north", "10", "NM", "0.5", "NULL", mkEllipse, 18520, 0.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new airspace for each case, because the circle's row is keyed by the airspace id.
        const int id = addAirspace("CTR", "CIRCLE");
        addCircle(id, c.radius, c.unit, c.compression, c.azimuth);
        TBaseMetric outline;
        // The border type is given as the text $C here and not as a catalogue id. The empty
        // variant is the state, which a circle does not use.
        ASSERT_TRUE(reader.ReadAirspaceBorder(id, db::Variant(), "$C", outline));
        ASSERT_EQ(outline.size(), 1u);
        EXPECT_EQ(outline[0].kind, c.kind);
        EXPECT_NEAR(outline[0].point.h, c.radiusM, 1e-9);
        // The ratio and azimuth are compared exactly, as they are copied or set to a constant,
        // while the radius has been through a unit conversion.
        EXPECT_EQ(outline[0].centre.x, c.ratio);
        EXPECT_EQ(outline[0].centre.y, c.azimuthDeg);
        EXPECT_NEAR(outline[0].point.x, radians(55), 1e-12);
    }
}

TEST_F(AirspacesTest, VertexKindsArcsAndStateBorders) {
    const int id = addAirspace("TMA", "BORDER");
    addVertex(id, 1, "GRC");
    // The only vertex given arc data: centre 55 degrees 10 minutes north, radius 5 km, which must
    // come back as 5000 m in centre.h.
    addVertex(id, 2, "CWA", "551000, 371000, 5, " + code("UOM_DIST_HORZ", "KM"));
    addVertex(id, 3, "GRC");
    addVertex(id, 4, "FNT");
    addVertex(id, 5, "RHL");
    addVertex(id, 6, "CCA");
    TBaseMetric outline;
    // The state id 17 is passed in by the caller and must appear on the FNT item alone; the plain
    // vertex before it keeps 0.
    ASSERT_TRUE(reader.ReadAirspaceBorder(id, 17, "$B", outline));
    ASSERT_EQ(kinds(outline),
              (std::vector<std::int32_t>{mkVertex, mkArcRight, mkVertex, mkStateBorder, mkRhumbLine, mkArcLeft}));
    EXPECT_EQ(outline[1].centre.h, 5000);
    EXPECT_NEAR(outline[1].centre.x, radians(55 + 10.0 / 60), 1e-12);
    EXPECT_EQ(outline[0].centre, T3dPoint{});
    EXPECT_EQ(outline[3].stateId, 17);
    EXPECT_EQ(outline[2].stateId, 0);

    // Codes whose second letter is Cyrillic, as entered with the other keyboard layout.
    const int cyrillic = addAirspace("TMA", "BORDER");
    // The codes must be in the catalogue before addVertex() can look up their ids. They differ
    // from RHL and CCA in bytes though they look the same on screen, and must give the same kinds.
    exec("INSERT INTO \"CATALOG\" (domain, txt_code, txt_name) VALUES ('CODE_TYPE_AIRSPACE_VERTEX', 'RНL', 'r'), "
         "('CODE_TYPE_AIRSPACE_VERTEX', 'CСA', 'c')");
    addVertex(cyrillic, 1, "RНL");
    addVertex(cyrillic, 2, "CСA");
    ASSERT_TRUE(freshReader()->ReadAirspaceBorder(cyrillic, db::Variant(), "$B", outline));
    EXPECT_EQ(kinds(outline), (std::vector<std::int32_t>{mkRhumbLine, mkArcLeft}));
}

TEST_F(AirspacesTest, CorridorWidths) {
    const std::string km = code("UOM_DIST_HORZ", "KM");
    struct Case { const char* width; double stored; };
    // 2.5 km is stored as 2500 m. A width of 0.4 km is expected as 0 and not 400, the same as no
    // width at all.
    for (const Case c : {Case{"0.4", 0}, Case{"2.5", 2500}, Case{"NULL", 0}}) {
        SCOPED_TRACE(c.width);
        const int id = addAirspace("R", "CORRIDOR");
        const int corridor = insert("INSERT INTO airspace_corridor (space, val_width, uom_width) VALUES (" +
                                    std::to_string(id) + ", " + c.width + ", " + km + ")");
        exec("INSERT INTO airspace_cline_vertex (corridor, seqnr, code_type, geo_lat, geo_long) VALUES (" +
             std::to_string(corridor) + ", 1, " + code("CODE_TYPE_AIRSPACE_VERTEX", "GRC") + ", 550000, 370000)");
        // The second vertex is marked not valid. Both vertices are otherwise alike, so a size of 1
        // shows that the flag alone kept it out.
        exec("INSERT INTO airspace_cline_vertex (corridor, seqnr, code_type, geo_lat, geo_long, valid) VALUES (" +
             std::to_string(corridor) + ", 2, " + code("CODE_TYPE_AIRSPACE_VERTEX", "GRC") + ", 550000, 371000, 'N')");
        TAirspaceRec space;
        TBaseMetric outline;
        ASSERT_TRUE(reader.ReadAirspace(id, space, outline));
        ASSERT_EQ(outline.size(), 1u);   // the deleted vertex is not read
        EXPECT_EQ(outline[0].point.h, c.stored);
    }
}

TEST_F(AirspacesTest, UnknownBorderTypesGiveNoOutline) {
    exec("INSERT INTO \"CATALOG\" (domain, txt_code, txt_name) VALUES ('CODE_BORDER_TYPE', 'ABC', 'abc')");
    // The code is trimmed because the column may pad it with blanks.
    const int abc = sqlInt("SELECT id FROM \"CATALOG\" WHERE trim(txt_code) = 'ABC'");
    const auto fresh = freshReader();
    // This airspace has vertices in the demo data, so an empty outline below comes from the border
    // type and not from a lack of rows.
    const int id = airspaceId("UXXX");
    TBaseMetric outline(2);
    // Four ways to have no usable type: a catalogue entry with an unknown code, an unknown text,
    // null, and an id that is not in the catalogue.
    for (const db::Variant& type : {db::Variant(abc), db::Variant("$X"), db::Variant(), db::Variant(999999)}) {
        SCOPED_TRACE(type.toString());
        // Filled again before each call, so that an outline left untouched would be noticed.
        outline.resize(2);
        EXPECT_FALSE(fresh->ReadAirspaceBorder(id, db::Variant(), type, outline));
        EXPECT_TRUE(outline.empty());
    }

    // An airspace without outline is read in full but gives false.
    const int bare = addAirspace("ADIZ", "BORDER");
    TAirspaceRec space;
    // False here speaks of the outline only: the caller still gets a complete record and must look
    // at hasOutline, not at the result, to tell this from a missing airspace.
    EXPECT_FALSE(reader.ReadAirspace(bare, space, outline));
    EXPECT_EQ(space.id, bare);
    EXPECT_EQ(space.spaceType, 5);
    EXPECT_EQ(space.hasOutline, 0);
    EXPECT_EQ(RecordText(space.ident), "UXTEST");

    // A missing airspace: a zero record, and the outline as it was.
    outline.assign(3, TMetricItem{});
    outline[0].kind = mkCircle;
    // The record is filled with a nonzero pattern first; otherwise a record that was never cleared
    // could pass as zero.
    fillBytes(space, 0x5A);
    EXPECT_FALSE(reader.ReadAirspace(999999, space, outline));
    EXPECT_TRUE(allZero(space));
    ASSERT_EQ(outline.size(), 3u);
    EXPECT_EQ(outline[0].kind, mkCircle);
}

TEST_F(AirspacesTest, TypesLimitsAndAtsUnits) {
    struct TypeCase { const char* code; std::int32_t type; };
    // A null type gives 10, the same number as UIR.
    for (const TypeCase c : {TypeCase{"ADIZ", 5}, TypeCase{"TSA", 11}, TypeCase{"UIR", 10}, TypeCase{"NULL", 10}}) {
        SCOPED_TRACE(c.code);
        TAirspaceRec space;
        TBaseMetric outline;
        // The result is ignored, since without a border type there is no outline and the call
        // gives false although the type is read.
        reader.ReadAirspace(addAirspace(c.code, "NULL"), space, outline);
        EXPECT_EQ(space.spaceType, c.type);
    }

    const int id = addAirspace("CTR", "CIRCLE");
    addCircle(id, "30", "KM", "NULL", "NULL");
    // The link to the aerodrome supplies adElevation. The name is longer than the 32 bytes of its
    // field, and the upper limit is a flight level, to be turned into metres.
    exec("UPDATE airspace SET adhp = (SELECT id FROM ad_hp WHERE code_id = 'UXAA'), txt_name = "
         "'ЗОНА С ОЧЕНЬ ДЛИННЫМ ИМЕНЕМ ИЗ 40 БУКВ', val_dist_ver_upper = 100, uom_dist_ver_upper = " +
         code("UOM_DIST_VER", "FL") + ", code_dist_ver_upper = " + code("CODE_DIST_VER", "QNH") +
         " WHERE id = " + std::to_string(id));
    exec("INSERT INTO \"TIMETABLE\" (object, code_work_hr) VALUES (" + std::to_string(id) + ", " +
         code("CODE_TYPE_TIMETABLE", "NOTAM") + ")");
    // Three TWR and one ATC service, each with its own frequency and a call sign in language 7:
    // one more than the record is expected to keep.
    for (int i = 1; i <= 4; ++i) {
        const int svc = insert("INSERT INTO service (refid, code_type) VALUES (" + std::to_string(id) + ", " +
                               code("CODE_TYPE_SER", i == 4 ? "ATC" : "TWR") + ")");
        const int frq = insert("INSERT INTO frequency (service, val_freq_trans, uom_freq) VALUES (" +
                               std::to_string(svc) + ", 118." + std::to_string(i) + ", " + code("UOM_FREQ", "MHZ") + ")");
        exec("INSERT INTO callsign_detail (frequency, txt_call_sign, code_lang) VALUES (" + std::to_string(frq) +
             ", 'Unit " + std::to_string(i) + "', 7)");
    }
    const int acc = insert("INSERT INTO service (refid, code_type) VALUES (" + std::to_string(id) + ", " +
                           code("CODE_TYPE_SER", "ACC") + ")");   // not an ATS unit type
    const int accFrequency = insert("INSERT INTO frequency (service, val_freq_trans) VALUES (" + std::to_string(acc) + ", 127)");
    exec("INSERT INTO callsign_detail (frequency, txt_call_sign, code_lang) VALUES (" + std::to_string(accFrequency) +
         ", 'ACC', 24)");

    TAirspaceRec space;
    TBaseMetric outline;
    ASSERT_TRUE(reader.ReadAirspace(id, space, outline));
    EXPECT_EQ(space.limits.adElevation, 150);
    // FL100 is 10000 ft, or 3048 m, and the record holds it rounded to 3050.
    EXPECT_EQ(space.limits.upper, 3050);
    EXPECT_EQ(space.limits.upperReference, 2);   // QNH
    EXPECT_EQ(RecordText(space.limits.upperText), "FL100");
    EXPECT_EQ(space.limits.lower, 0);
    EXPECT_EQ(space.workHours, 4);
    // The cut name fills all 32 bytes and leaves no room for a terminator, so it is read by length
    // and then converted from the single-byte code page.
    EXPECT_EQ(win::cp1251ToUtf8(std::string(space.name, 32)), "ЗОНА С ОЧЕНЬ ДЛИННЫМ ИМЕНЕМ ИЗ 4");
    int units = 0;
    for (const auto& s : space.services) units += s.used;
    // The ACC service adds nothing to either list: three of the TWR and ATC units fill this one,
    // and the only call sign of language 24 is the one under ACC.
    EXPECT_EQ(units, 3);   // four ATS units of language 7 keep three
    EXPECT_EQ(space.servicesAlt[0].used, 0);
}

} // namespace
