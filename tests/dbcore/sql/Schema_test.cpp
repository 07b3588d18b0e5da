// Tables, views, code lists and markers that the program's SQL relies on.

#include "SchemaDb.h"

#include <gtest/gtest.h>

using namespace schematest;
using testsupport::execSql;

namespace {

// Holds the schema against what fixed SQL elsewhere takes for granted: catalogue codes and ids,
// table counts, domain names, column order, id ranges and the output of views. The expected values
// are literals, so a deliberate change to the schema has to be repeated here. The code list check
// runs from a table of domains and codes; the other tests query the seeded rows directly or insert
// a few linked rows, using the returned ids as foreign keys, and read the result back.
class SchemaTest : public SchemaDbTest {};

// Codes that the program compares against, by the list it reads them from.
struct CodeList { const char* domain; std::vector<const char*> codes; };

// A list names the codes that must be there, not all that may be. Codes repeat between domains,
// "M" for instance stands under both UOM_ELEV and UOM_DUR, so a code means something only together
// with its domain.
const CodeList kCodeLists[] = {
    {"UOM_ELEV", {"M", "FT"}},
    {"UOM_DIST_VER", {"FT", "M", "FL", "SM"}},
    {"UOM_DIST_HORZ", {"NM", "KM", "M", "FT"}},
    {"UOM_SPEED", {"KMH", "KM/H", "KT"}},
    {"UOM_DUR", {"MIN", "M"}},
    {"UOM_FREQ", {"HZ", "KHZ", "MHZ", "GHZ"}},
    {"CODE_DATUM", {"WGS"}},
    {"CODE_DIST_VER", {"ALT", "HEI", "QNH", "QFE", "W84"}},
    {"CODE_YES_NO", {"Y", "N"}},
    {"CODE_LIGHT_MODE", {"0"}},
    {"CODE_TYPE_AS", {"FIR", "CTA", "TMA", "CTR", "T", "R", "P", "D", "TSA", "AFIZ", "NO-FIR"}},
    {"CODE_BORDER_TYPE", {"BORDER", "CIRCLE", "ELLIPSE", "CORRIDOR"}},
    {"CODE_TYPE_AIRSPACE_VERTEX", {"GRC", "RHL", "CCA", "CWA", "FNT"}},
    {"CODE_RTE_AVBL", {"CDR1", "CDR2", "CDR3", "GAT", "OAT", "VFR", "CAT"}},
    {"CODE_TYPE_HOLD_PROC", {"ENR", "TER"}},
    {"CODE_TYPE_UNIT", {"MET", "ATCC", "SAR", "AOF", "ARO"}},
    {"CODE_TYPE_ORG", {"ATS", "ATC", "S", "IO", "AOA"}},
    {"CODE_TYPE_SER", {"ATS", "ATC", "APP", "TWR", "FIS", "AFIS", "UAC", "ADIS", "SMC", "SMR"}},
    {"CODE_STS_SFC", {"WRK", "WIP", "PARKED", "CLSD", "FAILAID", "SPOWER", "NOUSE"}},
    {"CODE_TYPE_MIL_OPS", {"JOINT", "CIV", "MIL", "MILEXT", "HP", "LAND", "EXP"}},
    {"CODE_TYPE_AD_HP", {"HP", "LS"}},
    {"CODE_TYPE_TIMETABLE", {"HJ", "HX", "HO", "NOTAM", "TIMSH", "ATC"}},
    {"CODE_TYPE_DECL_DIST_RWY", {"LDA", "TORA", "TODA", "ASDA"}},
    {"CODE_METEO_TAKEOFF", {"RL", "CL", "RVR", "DAY", "RL_CL", "RLCM"}},
    {"CODE_METEO_APPROACH", {"DA_H", "RVR", "VIS", "ILS", "LOC", "PAR", "ILS_TDZ", "LOC_TDZ", "PAR_TDZ", "ILS_ALS",
                             "LOC_ALS", "PAR_ALS"}},
    {"CODE_METRIC", {"POINT", "LINE", "SURFACE"}},
    {"CODE_OBSTACLE_PATTERN", {"MARKERS"}},
    {"CODE_CONSTR_STATUS", {"COMPLETED"}},
    {"CODE_MIL", {"CIVIL"}},
    {"CODE_TYPE_RTE", {"CONV"}},
    {"CODE_CLASS_ACFT", {"ALL"}},
    {"CODE_INTL_RTE", {"I", "D"}},
    {"CODE_SPEED_REF", {"IAS", "TAS"}},
    {"CODE_SOURCE_SER", {"STATE"}},
    {"CODE_TYPE_FREQ", {"STD"}},
    {"CODE_REP_ATC", {"N"}},
    {"CODE_CLASS_NDB", {"L"}},
    {"CODE_TYPE_USE_BACK_ILS", {"N"}},
    {"CODE_TYPE_ADDRESS", {"POST", "PHONE", "FAX", "AFS"}},
    {"CODE_TYPE_SER_AD", {"ADMIN", "CUST", "SAN", "FUEL", "HAND", "SECUR", "DEICE", "CAPATIBLY", "FIRE"}},
    {"CODE_TYPE_PAX_FAC", {"HOTEL", "REST", "TRANS", "MEDIC", "BANK", "POST", "INFO"}},
    {"CODE_TYPE_SURFACE", {"OFZ"}},
    {"CODE_TYPE_RUDDERING", {"OTHER", "BEFSID", "AFTSTAR", "GATESID", "GATESTAR"}},
    {"CODE_PSN_TWY", {"CL", "EDGE"}},
    {"CODE_PSN_TLOF", {"HOLD"}},
    {"CODE_CAT_LDG_AID", {"I", "II", "III"}},
    {"CODE_TYPE_AZM", {"F", "B"}},
    {"CODE_TYPE_COURSE", {"TT", "MT"}},
    {"CODE_DIR_TURN", {"L", "R", "E"}},
    {"CODE_DESCR_DIST_VER", {"LA", "BH", "L", "B"}},
    {"CODE_IAP_FIX", {"IF", "FAF", "IAF", "MAPT"}},
    {"CODE_PHASE_PROC", {"2", "O", "T", "7", "R", "M", "5", "1", "F", "4", "A", "V", "3", "S", "6", "8", "P", "9", "Z"}},
    {"CODE_CAT_ACFT", {"A", "B", "C", "D", "E", "AB", "CD", "CDE", "BCD", "ABCD", "DE", "ABC"}},
    {"CODE_TYPE_PROC_PATH", {"AF", "CA", "CD", "CF", "CI", "CR", "DF", "FA", "FC", "FD", "FM", "HA", "HF", "HM",
                             "IF", "PI", "RF", "TF", "VA", "VD", "VI", "VM", "VR"}},
    {"CODE_LANG", {"RU", "EN", "UK"}},
};

TEST_F(SchemaTest, EveryCodeListHoldsTheCodesTheProgramComparesAgainst) {
    // Runs one query per pair, so UOM_ELEV is asked for M and then for FT. The count must be
    // exactly 1: 0 means that the code is missing or not valid, 2 that it is ambiguous. A row
    // whose valid is NULL does not count either, since NULL <> 'N' is not true.
    for (const CodeList& list : kCodeLists) {
        for (const char* code : list.codes) {
            SCOPED_TRACE(std::string(list.domain) + " " + code);
            // The loader's own statement: trimmed domain and code, valid rows only.
            EXPECT_EQ(value(db(),
                            "SELECT count(*) FROM \"CATALOG\" WHERE valid<>'N' and trim(domain)=$1 AND trim(txt_code)=$2",
                            {list.domain, code}),
                      "1");
        }
    }
}

// The next free id must be below 8000, which leaves at least 1,001 ids up to 8999. The last query
// counts domains without an entry under '$BASE_CATEGORY'; upper() is needed because the domain
// names are stored in lower case and the codes in upper case, as with code_type_as and
// CODE_TYPE_AS.
TEST_F(SchemaTest, FixedCatalogRows) {
    EXPECT_EQ(value(db(), "SELECT trim(txt_code) FROM \"CATALOG\" WHERE id = 0"), "6.8");
    // Ties the ids to their codes: 1274 is "0", 1275 is "1" and 1276 is "2". Codes moved to other
    // ids would fail here even if the list itself were complete.
    EXPECT_EQ(column(db(), "SELECT trim(txt_code) FROM \"CATALOG\" WHERE id IN (1274, 1275, 1276) AND "
                           "trim(domain) = 'CODE_LIGHT_MODE' ORDER BY id"),
              (std::vector<std::string>{"0", "1", "2"}));
    // New code rows continue from the highest id below 9000; the seed leaves room for them.
    EXPECT_LT(std::stoi(value(db(), "SELECT MAX(id)+1 FROM \"CATALOG\" WHERE id<9000 AND valid<>'N'")), 8000);
    // Every list that a column names by its domain is offered to the dictionaries form.
    EXPECT_EQ(value(db(), "SELECT count(*) FROM information_schema.domains D WHERE domain_schema = 'public' AND NOT EXISTS "
                          "(SELECT 1 FROM \"CATALOG\" C WHERE trim(C.domain) = '$BASE_CATEGORY' "
                          " AND trim(C.txt_code) = upper(D.domain_name))"),
              "0");
}

TEST_F(SchemaTest, StandingRegionsAndAiracCycles) {
    // Compares the whole table, so an additional region fails the test just as a missing one does.
    // A new standing region also changes the count in SubVersionScriptRestoresItsMarker.
    EXPECT_EQ(column(db(), "SELECT id || ':' || trim(world_region) FROM \"GEO_BORDER\" ORDER BY id"),
              (std::vector<std::string>{"0:@", "15000:WRL", "15402:U@"}));
    // Samples four cycle numbers; one that is missing or stored twice changes the count.
    EXPECT_EQ(value(db(), "SELECT count(*) FROM \"AIRAC\" WHERE number IN (2301, 2513, 2601, 2713)"), "4");
}

TEST_F(SchemaTest, SubVersionScriptRestoresItsMarker) {
    // The path is joined without a separator, so QORVELL_SQL_DIR has to end with a slash.
    const std::string script = testsupport::readFile(std::string(QORVELL_SQL_DIR) + "upgrade/upgrate_v6.7.1.sql");
    const char* marker = "SELECT count(*) FROM \"GEO_BORDER\" WHERE id = 15402 AND world_region = 'U@'";
    // Puts the database into the state before the script by removing the row that the marker looks
    // for.
    execSql(db(), "DELETE FROM \"GEO_BORDER\" WHERE id = 15402");
    // Proves that the row is really gone, so the "1" further down can only come from the script.
    EXPECT_EQ(value(db(), marker), "0");
    execSql(db(), script);
    EXPECT_EQ(value(db(), marker), "1");
    execSql(db(), script);  // a second run changes nothing
    // Three is the number of standing regions, so the second run has neither failed nor added a
    // duplicate.
    EXPECT_EQ(value(db(), "SELECT count(*) FROM \"GEO_BORDER\""), "3");
}

TEST_F(SchemaTest, VersionCheckMarkersHold) {
    // The figures the version check of 6.8 expects of this schema.
    EXPECT_EQ(value(db(), "SELECT count(tablename) FROM pg_catalog.pg_tables WHERE schemaname = 'public'"), "102");
    // The counts are exact, so a new view has to be entered here and a new table in the counts of
    // its schema.
    EXPECT_EQ(value(db(), "SELECT count(viewname) FROM pg_catalog.pg_views WHERE schemaname = 'public'"), "4");
    // This is 9 less than the public schema holds, so not every public table has a backup. A new
    // journalled table raises both figures, one without journal only the public one.
    EXPECT_EQ(value(db(), "SELECT count(tablename) FROM pg_catalog.pg_tables WHERE schemaname = 'backup'"), "93");
    // The information schema reports the database name as the catalogue, hence the bound dbName().
    EXPECT_EQ(value(db(), "SELECT count(*) FROM information_schema.domains WHERE domain_schema = 'public' AND "
                          "domain_catalog = $1 AND domain_name = 'code_type_apron'", {dbName()}),
              "1");
    EXPECT_EQ(value(db(), "SELECT count(tablename) FROM pg_catalog.pg_tables WHERE schemaname = 'public' AND "
                          "tablename = 'udf'"),
              "1");
    // One owner is counted per relation found, so 3 means that all three exist in the public
    // schema. The condition on nspname makes the left join act like an inner one.
    EXPECT_EQ(value(db(), "SELECT count(C.relowner) FROM pg_class C LEFT JOIN pg_namespace n ON n.oid = c.relnamespace "
                          "WHERE n.nspname='public' and (c.relname='$operation_journal' OR c.relname='$register_user' "
                          "OR c.relname='$table_info')"),
              "3");
}

// Checks a sample of columns by name and then all unit columns at once. In the pattern of the last
// query the underscore is escaped, because a bare one in LIKE matches any character.
TEST_F(SchemaTest, UnitColumnsNameTheirListThroughTheirDomainForTheUsersRole) {
    // The data module's lookup, run as the users' login role (not the owner).
    testsupport::PgConn user = connectAs(dbName(), "qve");
    // PostgreSQL shows in column_domain_usage only domains owned by a role that is enabled for the
    // connection, so the same query may return rows for one login and none for another.
    const char* sql = "SELECT domain_name FROM information_schema.column_domain_usage WHERE table_schema='public' and "
                      "table_name=$1 and column_name=$2 ";
    // The domain cannot be derived from the column name: code_type leads to code_type_apron in
    // apron and to code_type_as in airspace, and uom_dist in rte_seg leads to uom_dist_horz.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"ad_hp", "uom_dist_ver", "uom_dist_ver"},     {"rte_seg", "uom_dist_ver_upper", "uom_dist_ver"},
        {"rwy_cline_point", "uom_elev", "uom_elev"},   {"rwy_direction", "uom_elev_tdz", "uom_elev"},
        {"rte_seg", "uom_dist", "uom_dist_horz"},      {"twy", "uom_wid", "uom_dist_horz"},
        {"procedure_leg", "uom_speed", "uom_speed"},   {"procedure_leg", "uom_dur", "uom_dur"},
        {"vor", "uom_freq", "uom_freq"},               {"significant_point", "code_datum", "code_datum"},
        {"apron", "code_type", "code_type_apron"},     {"airspace", "code_type", "code_type_as"},
    };
    for (const auto& [table, col, domain] : cases) {
        SCOPED_TRACE(std::string(table) + "." + col);
        EXPECT_EQ(value(user.get(), sql, {table, col}), domain);
    }
    // Every unit column has a domain, so no unit column goes without its default.
    EXPECT_EQ(value(db(), "SELECT count(*) FROM information_schema.columns C WHERE table_schema = 'public' AND "
                          "column_name LIKE 'uom\\_%' AND domain_name IS NULL"),
              "0");
}

TEST_F(SchemaTest, StatementsThatInsertByPositionFitTheColumnOrder) {
    const std::string seg = value(db(), "INSERT INTO rte_seg (seqnr) VALUES (1) RETURNING id");
    // Without a column list the values fill the table from the left: id, segment, code_rte_avbl 7,
    // code_dir 8. The columns after them take their defaults, which is where valid gets its 'Y'.
    const std::string use = value(db(), "INSERT INTO \"rte_seg_use\" VALUES(NextVal('s_child'),$1,7,8) RETURNING id", {seg});
    // Nine values by position: the fourth and fifth must land in the upper limit and its unit, the
    // seventh and eighth in the lower limit and its unit. An inserted or moved column would shift
    // them.
    execSql(db(), "INSERT INTO \"rte_seg_use_lvl\" VALUES(NextVal('s_child')," + use + ",null,1500,12,null,900,13,null)");
    EXPECT_EQ(value(db(), "SELECT segment || ':' || code_rte_avbl || ':' || code_dir || ':' || valid FROM rte_seg_use"),
              seg + ":7:8:Y");
    // The four numbers differ from each other, so a swapped pair shows. Joining with || gives NULL
    // if one part is NULL, so an empty column shows as well.
    EXPECT_EQ(value(db(), "SELECT val_dist_ver_upper || ':' || uom_dist_ver_upper || ':' || val_dist_ver_lower || ':' || "
                          "uom_dist_ver_lower || ':' || valid FROM rte_seg_use_lvl"),
              "1500:12:900:13:Y");

    const std::string sid = value(db(), "INSERT INTO sid (txt_desig) VALUES ('AB1A') RETURNING id");
    // Fills only a few columns; the others stay NULL or take their defaults and are copied along.
    execSql(db(), "INSERT INTO procedure_leg (route, seqnr, code_type, val_course, txt_rmk) VALUES (" + sid +
                      ", 10, 18, 123.5, 'leg')");
    const std::string copy = value(db(), "INSERT INTO sid (txt_desig) VALUES ('AB1B') RETURNING id");
    // Copies the legs of one procedure to another. The target has no column list, so the new id,
    // the new route and then the named columns must follow the table's order exactly. The list
    // ends at txt_rmk, so valid comes from its default.
    execSql(db(), "INSERT INTO PROCEDURE_LEG SELECT nextval('s_child'), " + copy +
                      ", point, base_nav, seqnr, code_phase, code_type,val_course, code_type_course, code_dir_turn, "
                      "code_turn_valid, code_descr_dist_ver,val_dist_ver_upper,uom_dist_ver_upper, code_dist_ver_upper,"
                      "val_dist_ver_lower, uom_dist_ver_lower,code_dist_ver_lower,val_ver_angle, val_speed_limit, "
                      "uom_speed,code_speed_ref,val_dist,val_dur,uom_dur, val_theta, val_rho,val_bank_angle, "
                      "uom_dist_horz,code_rep_atc,code_role_fix, txt_rmk FROM PROCEDURE_LEG WHERE route=" + sid);
    // Sequence number, type, course and remark come from the copied leg, spread from the front to
    // the end of the column list, so a shift in between would be seen.
    EXPECT_EQ(value(db(), "SELECT seqnr || ':' || code_type || ':' || val_course || ':' || txt_rmk || ':' || valid "
                          "FROM procedure_leg WHERE route = $1", {copy}),
              "10:18:123.5:leg:Y");
}

TEST_F(SchemaTest, OwnerObjectsGetTheirGlobalRow) {
    // The id is drawn by the default here, and the insert alone must create the matching "$global"
    // row.
    const std::string ad = value(db(), "INSERT INTO ad_hp (txt_name) VALUES ('X') RETURNING id");
    EXPECT_EQ(value(db(), "SELECT tablename FROM \"$global\" WHERE id = $1 AND uid IS NOT NULL", {ad}), "ad_hp");
    // An import reserves the id and its "$global" row first, then inserts the object.
    const std::string id = value(db(), "SELECT nextval('s_owner')");
    // Only the id is given. The uid is filled in by the database and read back on the next line
    // for the later comparison.
    execSql(db(), "INSERT INTO \"$global\" (id) VALUES (" + id + ")");
    const std::string uid = value(db(), "SELECT uid FROM \"$global\" WHERE id = $1", {id});
    execSql(db(), "INSERT INTO rwy (id, adhp, txt_desig) VALUES (" + id + ", " + ad + ", '09/27')");
    // The reserved row now carries the table name and still has the same uid, so the insert has
    // completed that row and not replaced its uid.
    EXPECT_EQ(value(db(), "SELECT tablename || ' ' || uid FROM \"$global\" WHERE id = $1", {id}), "rwy " + uid);
    // Dependent rows draw their ids from ranges of their own.
    const std::string child = value(db(), "INSERT INTO rwy_geometry (rwy, seqnr) VALUES (" + id + ", 1) RETURNING id");
    const std::string vertex = value(db(), "INSERT INTO rwy_cline_point (rwy, seqnr) VALUES (" + id + ", 1) RETURNING id");
    // Checks only the lower ends: rwy_geometry ids lie above 200,000,000 and rwy_cline_point ids
    // above 600,000,000.
    EXPECT_GT(std::stol(child), 200000000);
    EXPECT_GT(std::stol(vertex), 600000000);
}

TEST_F(SchemaTest, ViewsOfPointsRoutesAndRunways) {
    const std::string vor = value(db(), "INSERT INTO significant_point (point_type, txt_name) VALUES (17, 'ZORYA') RETURNING id");
    // The vor and the dme share the id of the point, which is how the view finds the code_id of a
    // point.
    execSql(db(), "INSERT INTO vor (id, code_id) VALUES (" + vor + ", 'ZRV')");
    execSql(db(), "INSERT INTO dme (id, code_id) VALUES (" + vor + ", 'ZRV')");
    EXPECT_EQ(value(db(), "SELECT code_id FROM vsign_point WHERE id = $1", {vor}), "ZRV");
    // The point has both a vor and a dme, yet it must appear once and not once per navaid.
    EXPECT_EQ(value(db(), "SELECT count(*) FROM vsign_point"), "1");

    const std::string rte = value(db(), "INSERT INTO en_route_rte (txt_desig) VALUES ('R11') RETURNING id");
    execSql(db(), "INSERT INTO rte_seg (route, seqnr, point) VALUES (" + rte + ", 1, " + vor + ")");
    // The unquoted vPointInRoute is folded to lower case by PostgreSQL, so the view's real name is
    // in lower case.
    EXPECT_EQ(value(db(), "SELECT txt_desig || ':' || rtype FROM vPointInRoute WHERE point=$1", {vor}), "R11:ENR");

    // The position 1, 2 differs from the 10, 20 of the runway point below, so the latitude in the
    // result tells where it was taken from.
    const std::string ad = value(db(), "INSERT INTO ad_hp (txt_name, geo_lat, geo_long) VALUES ('AD', 1, 2) RETURNING id");
    const std::string rwy = value(db(), "INSERT INTO rwy (adhp, txt_desig) VALUES (" + ad + ", '09/27') RETURNING id");
    const std::string dir = value(db(), "INSERT INTO rwy_direction (rwy, txt_desig) VALUES (" + rwy + ", '09') RETURNING id");
    // rwydir links the point to the direction; through it the direction gets its position.
    execSql(db(), "INSERT INTO rwy_cline_point (rwy, seqnr, rwydir, geo_lat, geo_long) VALUES (" + rwy + ", 1, " + dir +
                      ", 10, 20)");
    // The view adds a row for the aerodrome itself with id 0, owner 0 and latitude 1. The
    // direction follows with its runway as owner and latitude 10 from the centre line point;
    // sorting by id puts the 0 first.
    EXPECT_EQ(column(db(), "SELECT id || ':' || owner || ':' || txt_desig || ':' || geo_lat FROM public.vrunway WHERE "
                           "adhp=$1 ORDER BY id", {ad}),
              (std::vector<std::string>{"0:0:Аэродром:1", dir + ":" + rwy + ":09:10"}));
}

} // namespace
