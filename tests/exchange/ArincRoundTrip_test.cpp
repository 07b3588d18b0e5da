// The round trip: the demo database written whole through the ARINC 424 writer, read by the ARINC
// 424 library's decoder and imported through the exchange form into the same database emptied of
// every kind the import writes (the schema and the regions stay), then compared table by table by
// natural keys. The comparison leaves out what ARINC 424 does not carry or carries coarser:
// - ids, remarks, alternative names, validity dates and AIRAC cycles (a record carries one cycle);
// - the aerodromes' Cyrillic code_id (the records carry the ICAO code);
// - markers and the marker part of locators (no marker record is imported), so also a procedure leg
//   to a marker: it is logged and its row keeps no values;
// - the kind of a VHF navaid beyond VOR and VOR/DME: the VHF navaid record is written with the VOR
//   class, so DME, TACAN and VOR/TACAN points return as VORs, without their dme and tacan rows;
// - a route fix of a type whose identifier the airway record leaves blank (a TACAN, a DME): the
//   route's row keeps no point;
// - state-border vertices (written "G") and great-circle edges (written "H"): they come back as
//   great circles and rhumb lines; corridors (written as their centre line) and airspace services;
// - of a runway, its strip's length and width only (the runway record carries no surface, profile
//   or markings); of a stopway, its length (its width returns as the runway's); of an ILS, the
//   direction it serves and its category; of a glide path, slope, threshold crossing height and
//   position, not its elevation (the writer leaves the record's glide slope elevation blank);
// - holdings: the writer writes none (the decoder's tests cover the holding records);
// - designators cut to six characters, and coordinates, feet and tenths of a nautical mile rounded;
//   coordinates are compared in degrees, as packed values out of range (89 minutes) come back in
//   range.
#include "Arinc424Import.h"
#include "DemoExport.h"
#include "uArincForm.h"
#include "uArincToDB.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

// The imported tables, emptied before the import; the comparison keeps their old rows in "orig".
const char* kImportedTables[] = {
    "significant_point", "vor", "ndb", "tacan", "dme", "designated_point", "mkr", "ad_hp", "rwy", "rwy_direction",
    "rwy_cline_point", "rwy_geometry", "swy", "gate_stand", "ils", "ils_llz", "ils_gp", "mls", "mls_azimuth",
    "mls_elevation", "en_route_rte", "rte_seg", "rte_seg_use", "rte_seg_use_lvl", "airspace", "airspace_border_vertex",
    "airspace_circle_vertex", "sid", "star", "iap", "procedure_leg"};

// Per table a statement of a natural key and the compared values, "@" standing for the schema. A
// point is named by its identifier and type; codes by their text.
struct Compared {
    const char* table;
    const char* sql;
};

#define CODE(column) "(SELECT trim(txt_code) FROM \"CATALOG\" WHERE id = " column ")"
// Designators of more than six characters lose their fifth, as the writer cuts them.
#define DESIG(column) "left(CASE WHEN length(" column ") > 6 THEN overlay(" column " placing '' from 5 for 1) ELSE " column " END, 6)"
// Corridors are written as their centre line and come back as airspaces of border vertices.
#define NO_CORRIDOR(column) column " NOT IN (SELECT S.code_id FROM orig.airspace S JOIN \"CATALOG\" K ON K.id = S.code_border_type WHERE trim(K.txt_code) = 'CORRIDOR')"
// A packed coordinate (DDMMSS.ss) in degrees to four decimals.
#define DEG(column) "round((trunc(" column " / 10000) + trunc(mod(" column "::numeric, 10000) / 100) / 60 + mod(" column "::numeric, 100) / 3600)::numeric, 4)"
#define POSITION(lat, lng) DEG(lat) " || ' ' || " DEG(lng)
// The point types that the records tell apart: VHF navaids other than VOR/DME as VORs, locators as NDBs.
#define POINT_TYPE(column) "(CASE WHEN " column " IN (4, 5, 16) THEN 1 WHEN " column " = 34 THEN 2 ELSE " column " END)"
#define POINT_ID "COALESCE(V.code_id, N.code_id, T.code_id, M.code_id, G.code_id)"
#define POINTS(alias)                                                                                                  \
    " LEFT JOIN @vor V ON V.id = " alias " LEFT JOIN @ndb N ON N.id = " alias " LEFT JOIN @tacan T ON T.id = " alias \
    " LEFT JOIN @dme M ON M.id = " alias " LEFT JOIN @designated_point G ON G.id = " alias

const Compared kCompared[] = {
    {"significant_point",
     "SELECT " POINT_ID " || ':' || " POINT_TYPE("P.point_type") ", " POSITION("P.geo_lat", "P.geo_long") " "
     "FROM @significant_point P" POINTS("P.id") " WHERE P.point_type <> 32"},
    {"vor", "SELECT code_id, val_freq || " CODE("uom_freq") " FROM @vor WHERE code_id NOT IN (SELECT code_id FROM "
            "orig.tacan UNION SELECT code_id FROM orig.dme)"},
    {"ndb", "SELECT code_id, val_freq || " CODE("uom_freq") " FROM @ndb"},
    {"ad_hp", "SELECT code_icao, " POSITION("geo_lat", "geo_long") " || ' ' || round(val_elev::numeric) "
              "|| ' ' || coalesce(code_iata, '') FROM @ad_hp"},
    {"rwy_direction", "SELECT A.code_icao || ' ' || D.txt_desig, round(D.val_mag_brg::numeric) FROM @rwy_direction D "
                      "JOIN @rwy R ON R.id = D.rwy JOIN @ad_hp A ON A.id = R.adhp"},
    {"rwy", "SELECT A.code_icao || ' ' || R.txt_desig, round(R.val_len_strip::numeric) || ' x ' || "
            "round(R.val_wid_strip::numeric) FROM @rwy R JOIN @ad_hp A ON A.id = R.adhp"},
    {"swy", "SELECT A.code_icao || ' ' || D.txt_desig, round(S.val_len::numeric) FROM @swy S "
            "JOIN @rwy_direction D ON D.id = S.rwydir JOIN @rwy R ON R.id = D.rwy JOIN @ad_hp A ON A.id = R.adhp"},
    {"ils", "SELECT A.code_icao || ' ' || L.code_id, coalesce(D.txt_desig, '-') || ' ' || " CODE("I.code_cat") " "
            "FROM @ils I JOIN @ils_llz L ON L.ils = I.id JOIN @ad_hp A ON A.id = I.adhp "
            "LEFT JOIN @rwy_direction D ON D.id = I.rwydir"},
    {"ils_gp", "SELECT A.code_icao || ' ' || L.code_id, round(G.val_slope::numeric, 2) || ' ' || "
               "round(G.val_rdh::numeric) || ' ' || " POSITION("G.geo_lat", "G.geo_long") " "
               "FROM @ils_gp G JOIN @ils I ON I.id = G.ils JOIN @ils_llz L ON L.ils = I.id "
               "JOIN @ad_hp A ON A.id = I.adhp"},
    {"rwy_cline_point", "SELECT A.code_icao || ' ' || D.txt_desig, " POSITION("C.geo_lat", "C.geo_long") " "
                        "FROM @rwy_cline_point C JOIN @rwy_direction D ON D.id = C.rwydir JOIN @rwy R ON R.id = D.rwy "
                        "JOIN @ad_hp A ON A.id = R.adhp"},
    {"gate_stand", "SELECT A.code_icao || ' ' || S.txt_desig, " POSITION("S.geo_lat", "S.geo_long") " "
                   "FROM @gate_stand S JOIN @ad_hp A ON A.id = S.adhp"},
    {"ils_llz", "SELECT A.code_icao || ' ' || L.code_id, L.val_freq FROM @ils_llz L JOIN @ils I ON I.id = L.ils "
                "JOIN @ad_hp A ON A.id = I.adhp"},
    {"en_route_rte", "SELECT txt_desig, (SELECT count(*) FROM @rte_seg S WHERE S.route = R.id) FROM @en_route_rte R"},
    {"rte_seg", "SELECT R.txt_desig || ' ' || S.seqnr, " POINT_ID " || ' ' || coalesce(round(S.val_len)::text, '-') "
                "FROM @rte_seg S JOIN @en_route_rte R ON R.id = S.route"
                POINTS("S.point") " WHERE (R.txt_desig, S.seqnr) NOT IN (SELECT R2.txt_desig, S2.seqnr FROM orig.rte_seg S2 "
                "JOIN orig.en_route_rte R2 ON R2.id = S2.route JOIN orig.significant_point P2 ON P2.id = S2.point "
                "WHERE P2.point_type IN (4, 16))"},
    {"airspace", "SELECT " CODE("code_type") " || ' ' || code_id, " CODE("code_border_type") " FROM @airspace WHERE "
                 NO_CORRIDOR("code_id")},
    {"airspace_border_vertex",
     "SELECT A.code_id || ' ' || V.seqnr, replace(replace(" CODE("V.code_type") ", 'FNT', 'GRC'), 'GRC', 'RHL') || ' ' || "
     POSITION("V.geo_lat", "V.geo_long") " FROM @airspace_border_vertex V "
     "JOIN @airspace A ON A.id = V.space WHERE " NO_CORRIDOR("A.code_id")},
    {"airspace_circle_vertex", "SELECT A.code_id, " POSITION("C.geo_lat_cen", "C.geo_long_cen") " "
                               "FROM @airspace_circle_vertex C JOIN @airspace A ON A.id = C.id"},
    {"sid", "SELECT " DESIG("X.txt_desig") ", coalesce(D.txt_desig, 'ALL') FROM @sid X LEFT JOIN @rwy_direction D ON D.id = X.rwydir"},
    {"star", "SELECT " DESIG("X.txt_desig") ", coalesce(D.txt_desig, 'ALL') FROM @star X LEFT JOIN @rwy_direction D ON D.id = X.rwydir"},
    {"iap", "SELECT " DESIG("X.txt_desig") ", coalesce(D.txt_desig, 'ALL') FROM @iap X LEFT JOIN @rwy_direction D ON D.id = X.rwydir"},
    {"procedure_leg",
     "SELECT " DESIG("coalesce(S.txt_desig, R.txt_desig, I.txt_desig)") " || ' ' || L.seqnr, " CODE("L.code_type") " || ' ' || "
     "coalesce(" POINT_ID ", '-') FROM @procedure_leg L LEFT JOIN @sid S ON S.id = L.route LEFT JOIN @star R ON R.id = L.route "
     "LEFT JOIN @iap I ON I.id = L.route" POINTS("L.point") " WHERE coalesce(S.id, R.id, I.id) IS NOT NULL "
     "AND L.code_type IS NOT NULL AND (L.point IS NULL OR L.point NOT IN (SELECT id FROM orig.mkr))"},
};

class ArincRoundTripTest : public arinctest::ArincDemoTest {
protected:
    std::map<std::string, std::string> fingerprint(const Compared& c, const std::string& schema) {
        std::string statement = c.sql;
        for (std::size_t at = statement.find('@'); at != std::string::npos; at = statement.find('@', at))
            statement.replace(at, 1, schema + ".");
        std::map<std::string, std::string> out;
        db::TPSQLQuery q(&dm().DB);
        q.setSql(statement);
        for (q.Open(); !q.Eof(); q.Next()) out[q.Fields(0).AsString()] = q.Fields(1).AsString();
        q.Close();
        return out;
    }
};

TEST_F(ArincRoundTripTest, TheDemoComesBackTableByTable) {
    const std::string text = joined(exportDemoLines());
    exec("CREATE SCHEMA orig");
    for (const char* table : kImportedTables) {
        exec(std::string("CREATE TABLE orig.") + table + " AS SELECT * FROM public." + table);
        exec(std::string("SET session_replication_role = replica; DELETE FROM public.") + table);
    }

    const gev424::DecodedFile decoded = gev424::decodeArincText(text);
    const std::filesystem::path log = std::filesystem::temp_directory_path() / (dbName() + ".trip.arinc.LOG");
    {
        TfrmArinc form("/nonexistent/");
        form.BeginImportSession();
        gev424::sendToWindow(form.handle(), decoded, log.string());
        EXPECT_EQ(form.Writer()->RefusedCount(), 0);
        form.EndImportSession();
    }
    std::filesystem::remove(std::filesystem::temp_directory_path() / (dbName() + ".trip.arincDB.LOG"));

    for (const Compared& c : kCompared) {
        SCOPED_TRACE(c.table);
        const auto before = fingerprint(c, "orig"), after = fingerprint(c, "public");
        int differences = 0;
        for (const auto& [key, value] : before) {
            const auto found = after.find(key);
            if (found == after.end()) ADD_FAILURE() << "missing " << key << " = " << value;
            else if (found->second != value) ADD_FAILURE() << key << ": " << value << " came back as " << found->second;
            differences += found == after.end() || found->second != value;
        }
        for (const auto& [key, value] : after)
            if (!before.count(key)) ADD_FAILURE() << "added " << key << " = " << value, ++differences;
        EXPECT_EQ(differences, 0);
        EXPECT_FALSE(before.empty());
    }

    // What came back is in force, as what the entry forms write: the dated lists show every row of it
    // on today's date.
    const struct {
        db::TPSQLQuery& list;
        const char* table;
    } lists[] = {{dm().O_SIGN_PT, "significant_point"}, {dm().O_AIRSPACE, "airspace"}};
    for (const auto& [list, table] : lists) {
        SCOPED_TRACE(table);
        list.Close();
        list.setFiltered(false);
        list.ParamByName("D1").setAsString(sql("SELECT current_date::text"));
        list.Open();
        EXPECT_EQ(list.RecordCount(), sqlInt(std::string("SELECT count(*) FROM ") + table + " WHERE valid <> 'N'"));
    }
    for (const char* table : {"en_route_rte", "sid", "star", "iap"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(sqlInt(std::string("SELECT count(*) FROM ") + table +
                         " WHERE (current_date BETWEEN data_wef AND data_til) IS NOT TRUE"), 0);
    }
}

} // namespace
