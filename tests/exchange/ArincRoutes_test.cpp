// The import writer's routes, airspaces, holdings and procedures on a fresh demo database (region
// UX): matching stored rows, reusing and replacing their children, the code-list ids written, and
// what is logged.
#include "ArincRecords.h"
#include "Codec.h"
#include "Database.h"
#include "DemoDb.h"
#include "uArincToDB.h"
#include "uQveReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace arinctest;
using ::testing::HasSubstr;

namespace {

// Builds the smallest usable route record. The region argument goes to the fix alone, while the
// record's own location stays "UX" until a test overwrites it.
TEnrouteSegment segment(const std::string& route, const std::string& fix, const std::string& region = "UX") {
    TEnrouteSegment s{};
    put(s.designator, route);
    put(s.start.ident, fix);
    put(s.start.region, region);
    put(s.regionCode, "UX");
    // The third member is the weekday: year 2024, month 1, Thursday (4), day 25.
    s.validFrom = {2024, 1, 4, 25, 0, 0, 0, 0};
    put(s.airac, "2401");
    // A negative track means none, since 0 would be a real track due north. A record left at -1
    // comes back with a null true track.
    s.track = s.reverseTrack = -1;
    s.used = 1;
    return s;
}

// The records of a route through the fixes: each names the next as its end.
std::vector<TEnrouteSegment> route(const std::string& name, const std::vector<std::string>& fixes) {
    std::vector<TEnrouteSegment> records;
    for (const std::string& fix : fixes) records.push_back(segment(name, fix));
    // The last record keeps an empty end, which is how the route stops. Writing the bound as k + 1
    // < size also keeps an empty list from wrapping the unsigned size below zero.
    for (std::size_t k = 0; k + 1 < records.size(); ++k) records[k].end = records[k + 1].start;
    return records;
}

// Takes degrees and stores radians, as the records do. The last member of the point stays 0; a
// circle puts its radius there, and an arc puts it in the same member of its centre, so those
// tests fill it in afterwards.
TMetricItem element(std::int32_t kind, double latitude, double longitude) {
    TMetricItem e{};
    e.kind = kind;
    e.point = {9, 0, radians(latitude), radians(longitude), 0};
    return e;
}

// The name is derived from the identifier, so the expected log lines can be spelled out: "UXBAD"
// gives "UX-UXBAD SPACE UXBAD".
TAirspaceRec airspace(std::int32_t type, const std::string& ident) {
    TAirspaceRec a{};
    a.spaceType = type;
    put(a.ident, ident);
    put(a.region, "UX");
    put(a.name, "SPACE " + ident);
    a.validFrom = {2024, 1, 4, 25, 0, 0, 0, 0};
    return a;
}

// Only the number of corners matters here. They all lie on meridian 37, a tenth of a degree apart
// (three corners are 55.0, 55.1 and 55.2), and the first is not repeated at the end, so n corners
// are expected back as n rows.
TBaseMetric polygon(std::size_t corners) {
    TBaseMetric outline;
    for (std::size_t k = 0; k < corners; ++k) outline.push_back(element(mkVertex, 55 + 0.1 * double(k), 37));
    return outline;
}

// Gives each test its own writer on the demo database and its own log file. The import helpers
// wrap one write in its Begin and End calls, so two calls in a row act as two separate imports and
// the second has to find what the first stored.
class ArincRoutesTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        DemoDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the code below would run on a database that was never prepared.
        if (IsSkipped()) return;
        logFile = std::filesystem::temp_directory_path() / (dbName() + ".routes.LOG");
        // A log left by an interrupted run would otherwise satisfy the checks on logged text.
        std::filesystem::remove(logFile);
        writer = std::make_unique<TArincImportDB>();
        writer->OpenDatabase(dm().DB, 0, 0);
        // The writer changes names that end in ".arinc.LOG". This one ends in ".routes.LOG" and is
        // kept as given, so log() reads the same file that the writer fills.
        writer->SetLogFile(logFile.string());
    }
    void TearDown() override {
        // The writer works on the database of the base fixture, so it has to go before the base
        // TearDown. After a skipped test the pointer is still null and the reset does nothing.
        writer.reset();
        std::filesystem::remove(logFile);
        DemoDbTest::TearDown();
    }
    // Gives the whole file as raw bytes, or an empty string if there is no file. Nothing is
    // converted, so the Russian messages match only while the log and this source share an
    // encoding.
    std::string log() const {
        std::ifstream in(logFile);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void importRoute(std::vector<TEnrouteSegment> records) {
        writer->BeginRoutes();
        writer->WriteRoutes(records);
        writer->EndRoutes();
    }
    void importAirspace(const TAirspaceRec& header, const TBaseMetric& outline) {
        writer->BeginAirspaces();
        writer->WriteAirspace(header, outline);
        writer->EndAirspaces();
    }
    int point(const std::string& ident) { return sqlInt("SELECT id FROM vsign_point WHERE code_id = '" + ident + "'"); }
    // Shows a route as "1:ALMOS 2:DELTO". The left join keeps rows without a point, shown as "-",
    // so a placeholder row is visible to the tests and not silently dropped.
    std::string routeRows(const std::string& designator) {
        return sql("SELECT string_agg(S.seqnr || ':' || coalesce(P.code_id, '-'), ' ' ORDER BY S.seqnr) FROM rte_seg S "
                   "JOIN en_route_rte R ON R.id = S.route LEFT JOIN vsign_point P ON P.id = S.point "
                   "WHERE R.txt_desig = '" + designator + "'");
    }
    // The statement of the code of the CATALOG id that a statement gives, "null" for none.
    static std::string codeOf(const std::string& idSql) {
        // A missing row, a null id and an id absent from the catalogue all end as the text "null".
        // The given statement is used as a scalar subquery, so PostgreSQL raises an error if it
        // returns more than one row.
        return "SELECT coalesce((SELECT trim(txt_code) FROM \"CATALOG\" WHERE id = (" + idSql + ")), 'null')";
    }
    // Counts triggers switched off on the tables themselves, over the whole database. The tests
    // expect 0 after an import, as a trigger left disabled would stay off for later writes too.
    // Triggers bypassed through session_replication_role do not show here.
    int disabledTriggers() { return sqlInt("SELECT count(*) FROM pg_trigger WHERE tgenabled = 'D'"); }

    std::filesystem::path logFile;
    std::unique_ptr<TArincImportDB> writer;
};

// ---- Routes ---------------------------------------------------------------------------------------

TEST_F(ArincRoutesTest, StoredRouteOfFiveRowsTakesFourRecordsAndItsChangedFixes) {
    const int r11 = sqlInt("SELECT id FROM en_route_rte WHERE txt_desig = 'R11'");
    // The extra row makes the stored route longer than the four records imported below, so one row
    // has to go.
    exec("INSERT INTO rte_seg (route, seqnr, point) VALUES (" + std::to_string(r11) + ", 5, NULL)");
    // The limit sits in an inner query because string_agg yields a single row, and a limit beside
    // it would cut nothing.
    const std::string firstFour = sql("SELECT string_agg(id::text, ',' ORDER BY id) FROM (SELECT id FROM rte_seg "
                                      "WHERE route = " + std::to_string(r11) + " ORDER BY id LIMIT 4) S");
    importRoute(route("R11", {"ALMOS", "DELTO", "BERIN", "KOVAR"}));
    // Equal ids prove that the four oldest rows were updated in place and the fifth deleted.
    // Deleting all five and inserting four would give the same fixes under new ids.
    EXPECT_EQ(sql("SELECT string_agg(id::text, ',' ORDER BY id) FROM rte_seg WHERE route = " + std::to_string(r11)), firstFour);
    // ZRV and OZR gave way to the fixes of the file.
    EXPECT_EQ(routeRows("R11"), "1:ALMOS 2:DELTO 3:BERIN 4:KOVAR");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM en_route_rte WHERE txt_desig = 'R11'"), 1);
    EXPECT_EQ(disabledTriggers(), 0);
}

TEST_F(ArincRoutesTest, NewRouteOfFourWithItsSegmentValues) {
    // 355 and -5 are two ways of storing the same variation of 5 degrees west. The true track is
    // variation plus magnetic track, brought into 0 to 359: 355 + 10 = 365 gives 5, and -5 + 3 =
    // -2 gives 358.
    exec("UPDATE significant_point SET val_mag_var = 355 WHERE id = " + std::to_string(point("ALMOS")));
    exec("UPDATE significant_point SET val_mag_var = -5 WHERE id = " + std::to_string(point("BERIN")));
    std::vector<TEnrouteSegment> records = route("B77", {"ALMOS", "BERIN", "KOVAR", "DELTO"});
    // Only the three records that start a segment get a new location. The fourth keeps "UX" from
    // segment(), yet the expected list is "UU/UT": the closing record does not count, and the
    // repeated UU is listed once.
    const char* locations[] = {"UU", "UU", "UT"};
    for (std::size_t k = 0; k < 3; ++k) {
        put(records[k].regionCode, locations[k]);
        // With all the dates in the future the route would not be in force yet, so the writer is
        // expected to use today's date and to leave the cycle null, although the records carry
        // "2401".
        records[k].validFrom = {2099, 1, 4, 25, 0, 0, 0, 0};   // all later than today
        records[k].direction = kAlongRoute;
    }
    // The width is given in nautical miles and stored in metres: 5 x 1852 = 9260 and 2.5 x 1852 =
    // 4630. It also picks the RNP code, which exists for 5 but not for 2.5.
    records[0].widthNm = 5;
    records[0].track = 10;
    put(records[0].limits.upperText, "FL245");
    // The text and the metres are both set, and the text decides: the row has to hold 245 with
    // unit FL, not 7500.
    records[0].limits.upper = 7500;
    // The level letter is read from this position of the tail. Record 1 leaves it blank and is
    // expected to come back as "B".
    records[0].limits.tail[15] = 'U';
    records[1].widthNm = 2.5;
    records[1].track = 3;
    put(records[1].limits.upperText, "UNL");
    records[1].limits.upperReference = 2;
    // The route's lowest lower limit is taken over its records. Here they hold 0, 900, 600 and 0,
    // so 0 is expected even though two segments start higher.
    records[1].limits.lower = 900;
    records[1].limits.lowerReference = 1;
    // Only the reverse track is given, so the true track has to stay null while 200 goes to the
    // reverse magnetic track.
    records[2].direction = kAgainstRoute;
    records[2].reverseTrack = 200;
    records[2].limits.lower = 600;
    importRoute(records);

    EXPECT_EQ(routeRows("B77"), "1:ALMOS 2:BERIN 3:KOVAR 4:DELTO");
    // From here on this string hides the helper function of the same name, so records can no
    // longer be built below this line.
    const std::string route = "(SELECT id FROM en_route_rte WHERE txt_desig = 'B77')";
    const std::string seg = "SELECT %s FROM rte_seg WHERE route = " + route + " AND seqnr = ";
    // Puts the wanted column or expression in place of "%s" and appends the sequence number. The
    // result is a statement, not a value, so it can be run directly or passed to codeOf().
    auto at = [&](const std::string& column, int seqnr) {
        std::string q = seg;
        q.replace(q.find("%s"), 2, column);
        return q + std::to_string(seqnr);
    };
    struct Case { const char* name; std::string query, expected; };
    const Case cases[] = {
        {"date today", "SELECT (data_wef = current_date)::text FROM en_route_rte WHERE id = " + route, "true"},
        {"no cycle", "SELECT coalesce(airac::text, 'null') FROM en_route_rte WHERE id = " + route, "null"},
        {"locations", "SELECT txt_loc_desig FROM en_route_rte WHERE id = " + route, "UU/UT"},
        {"lowest lower limit", "SELECT val_lower_m FROM en_route_rte WHERE id = " + route, "0"},
        {"several locations", codeOf(at("code_intl", 1)), "D"},
        {"width 5", at("val_wid", 1), "9260"},
        {"width 2.5", at("val_wid", 2), "4630"},
        {"RNP 5", codeOf(at("code_rnp", 1)), "RNP5"},
        {"no RNP 2.5 code", codeOf(at("code_rnp", 2)), "null"},
        {"FL245", at("val_dist_ver_upper || ' ' || (SELECT trim(txt_code) FROM \"CATALOG\" WHERE id = uom_dist_ver_upper)", 1), "245 FL"},
        {"UNL with reference 2", codeOf(at("code_dist_ver_upper", 2)), "ALT"},
        {"reference 1", codeOf(at("code_dist_ver_lower", 2)), "HEI"},
        {"level letter", codeOf(at("code_lvl", 1)), "U"},
        {"no level letter", codeOf(at("code_lvl", 2)), "B"},
        {"355 + 10", at("val_true_track", 1), "5"},
        {"-5 + 3", at("val_true_track", 2), "358"},
        {"magnetic track", at("val_mag_track", 1), "10"},
        {"against the route", at("coalesce(val_true_track::text, 'null') || ' ' || val_revers_mag_track", 3), "null 200"},
        {"end row", at("coalesce(code_rnp::text, 'null')", 4), "null"},
    };
    // EXPECT lets the remaining cases run after a failure, and the case name tells which column
    // was wrong.
    for (const Case& c : cases) EXPECT_EQ(sql(c.query), c.expected) << c.name;
}

TEST_F(ArincRoutesTest, OneLocationIsInternationalAndAMissingFixIsLogged) {
    // The middle fix does not exist in the demo database, so the writer has to go on past a failed
    // lookup to reach BERIN.
    std::vector<TEnrouteSegment> records = route("C5", {"ALMOS", "NOPE", "BERIN"});
    importRoute(records);
    // One location for the whole route gives "I"; the two locations of B77 in the test above give
    // "D".
    EXPECT_EQ(sql(codeOf("SELECT code_intl FROM rte_seg WHERE seqnr = 1 AND route = (SELECT id FROM en_route_rte WHERE "
                   "txt_desig = 'C5')")), "I");
    EXPECT_EQ(sql("SELECT txt_loc_desig FROM en_route_rte WHERE txt_desig = 'C5'"), "UX");
    // The segment of the missing fix keeps its placeholder row.
    EXPECT_EQ(routeRows("C5"), "0:- 1:ALMOS 3:BERIN");
    // Segments are counted from one in the log, so the second record is reported as № 2, with the
    // identifier and region that were looked up.
    EXPECT_THAT(log(), HasSubstr("en_route_rte Сегмент № 2 Точка не найдена : NOPE UX"));
}

// ---- Airspaces ------------------------------------------------------------------------------------

TEST_F(ArincRoutesTest, EightVerticesAreUpdatedInPlaceAndNineReplaceThem) {
    const TAirspaceRec tma = airspace(3, "UXTM");
    importAirspace(tma, polygon(8));
    // Pairs each vertex id with its number, as in "101:1,102:2", so one string shows both whether
    // rows were reused and whether their order held.
    const std::string vertices = "SELECT string_agg(id || ':' || seqnr, ',' ORDER BY seqnr) FROM airspace_border_vertex "
                                 "WHERE space = (SELECT id FROM airspace WHERE code_id = 'UXTM')";
    const std::string first = sql(vertices);
    importAirspace(tma, polygon(8));
    EXPECT_EQ(sql(vertices), first);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM airspace WHERE code_id = 'UXTM'"), 1);
    // One vertex more than is stored makes the writer replace the whole set instead of adding a
    // ninth row to the eight.
    importAirspace(tma, polygon(9));
    EXPECT_EQ(sqlInt("SELECT count(*) FROM airspace_border_vertex WHERE space = (SELECT id FROM airspace WHERE "
                     "code_id = 'UXTM') AND seqnr BETWEEN 1 AND 9"), 9);
    // Strips the numbers from the first listing ("101:1,102:2" becomes "101,102") and looks the
    // ids up again. None may survive, which tells replacement apart from an update with one
    // insertion.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM airspace_border_vertex WHERE id IN (SELECT unnest(string_to_array(regexp_replace('" +
                     first + "', ':[0-9]+', '', 'g'), ','))::integer)"), 0);
    EXPECT_EQ(disabledTriggers(), 0);
}

TEST_F(ArincRoutesTest, CircleAndPolygonSwitchBothWays) {
    const int ctr = sqlInt("SELECT id FROM airspace WHERE code_id = 'UXAA'");
    // A circle shares the id of its airspace, so there is at most one, while border vertices point
    // to the airspace through "space". That is why the two counts filter on different columns.
    const std::string circles = "SELECT count(*) FROM airspace_circle_vertex WHERE id = " + std::to_string(ctr);
    const std::string borders = "SELECT count(*) FROM airspace_border_vertex WHERE space = " + std::to_string(ctr);
    const TAirspaceRec header = airspace(4, "UXAA");
    // UXAA is stored as a circle, so this import has to delete the circle row as well as add
    // vertices. Otherwise the airspace would have two outlines at once.
    importAirspace(header, polygon(4));
    EXPECT_EQ(sqlInt(circles), 0);
    EXPECT_EQ(sqlInt(borders), 4);
    EXPECT_EQ(sql(codeOf("SELECT code_border_type FROM airspace WHERE id = " + std::to_string(ctr))), "BORDER");
    TMetricItem circle = element(mkCircle, 55.5, 38);
    // For a circle the point is the centre and h the radius in metres. The latitude 55.5 is stored
    // packed as degrees, minutes and seconds: 55°30'00" becomes 553000.
    circle.point.h = 20000;
    importAirspace(header, {circle});
    EXPECT_EQ(sqlInt(borders), 0);
    EXPECT_EQ(sql("SELECT val_radius || ' ' || geo_lat_cen FROM airspace_circle_vertex WHERE id = " + std::to_string(ctr)),
              "20000 553000");
    EXPECT_EQ(sql(codeOf("SELECT code_border_type FROM airspace WHERE id = " + std::to_string(ctr))), "CIRCLE");
}

TEST_F(ArincRoutesTest, VertexTypesAndAnArcReadBackWithItsDirection) {
    TMetricItem arc = element(mkArcLeft, 55.2, 37.4);
    // The centre's last member is the arc's radius in metres, 9260. The left arc has to be stored
    // as CCA and the right one as CWA, both with that radius, while the other vertices have none.
    arc.centre = {9, 0, radians(55.2), radians(37.3), 9260};
    TMetricItem rightArc = arc;
    rightArc.kind = mkArcRight;
    const TBaseMetric outline = {element(mkVertex, 55, 37), element(mkRhumbLine, 55.1, 37.1), arc, rightArc,
                                 element(mkStateBorder, 55.3, 37.5)};
    importAirspace(airspace(8, "UXD1"), outline);
    const int id = sqlInt("SELECT id FROM airspace WHERE code_id = 'UXD1'");
    EXPECT_EQ(sql("SELECT string_agg(trim(K.txt_code) || ':' || coalesce(V.val_radius_arc::text, '-'), ' ' ORDER BY seqnr) "
                  "FROM airspace_border_vertex V JOIN \"CATALOG\" K ON K.id = V.code_type WHERE space = " + std::to_string(id)),
              "GRC:- RHL:- CCA:9260 CWA:9260 FNT:-");
    // Reading the rows back through the program's own reader shows that the codes written mean the
    // same turn direction to it. A swap of CCA and CWA made in both places would pass here, but
    // not in the check of the stored codes above.
    TQveDbReader reader;
    reader.SetDatabase(&dm().DB);
    TBaseMetric back;
    ASSERT_TRUE(reader.ReadAirspaceBorder(id, 1, catalogId("CODE_BORDER_TYPE", "BORDER"), back));
    // A fatal check, because the next lines index elements 2 and 3, which would be out of bounds
    // in a shorter outline.
    ASSERT_GE(back.size(), 4u);
    EXPECT_EQ(back[2].kind, mkArcLeft);
    EXPECT_EQ(back[3].kind, mkArcRight);
}

TEST_F(ArincRoutesTest, ServicesTakeTheirDefaultTypesFrequenciesAndCallSigns) {
    TAirspaceRec ctr = airspace(4, "UXAB");
    // The two airspaces use different service arrays, servicesAlt here and services for the FIR,
    // so both are covered.
    TServiceRec& tower = ctr.servicesAlt[0];
    tower.used = 1;
    // The records hold hertz and the table megahertz: 118100000 is stored as 118.1. With no
    // receive frequency set, that column has to be null and not 0.
    tower.frequency = 118100000;
    put(tower.callSigns[0].text, "ZOREVSK TOWER");
    tower.callSigns[0].language = 1;
    // The record holds its text in code page 1251, so the UTF-8 literal is converted first. The
    // query below has to give the Cyrillic back as in the source.
    put(tower.callSigns[1].text, win::utf8ToCp1251("ЗОРЕВСК ВЫШКА"));
    tower.callSigns[1].language = 4;   // French: our catalogue has none
    tower.callSignCount = 1;           // stored call signs match entries 0 and 1
    TAirspaceRec fir = airspace(1, "UXFI");
    fir.services[0].used = 1;
    fir.services[0].frequency = 127500000;
    fir.services[0].receiveFrequency = 127600000;
    importAirspace(ctr, polygon(3));
    importAirspace(fir, polygon(3));
    const std::string services = "SELECT %s FROM service S JOIN frequency F ON F.service = S.id JOIN airspace A ON "
                                 "A.id = S.refid WHERE A.code_id = ";
    // The joins give one row for each frequency of each service, so the single value read here
    // relies on each airspace having one service with one frequency.
    auto of = [&](const std::string& columns, const std::string& space) {
        std::string q = services;
        q.replace(q.find("%s"), 2, columns);
        return sql(q + "'" + space + "'");
    };
    EXPECT_EQ(of("coalesce((SELECT trim(txt_code) FROM \"CATALOG\" WHERE id = S.code_type), 'null')", "UXAB"), "TWR");
    EXPECT_EQ(of("coalesce((SELECT trim(txt_code) FROM \"CATALOG\" WHERE id = S.code_type), 'null')", "UXFI"), "null");
    EXPECT_EQ(of("F.val_freq_trans || ' ' || coalesce(F.val_freq_rec::text, 'null')", "UXAB"), "118.1 null");
    EXPECT_EQ(of("F.val_freq_trans || ' ' || F.val_freq_rec", "UXFI"), "127.5 127.6");
    EXPECT_EQ(sql("SELECT string_agg(C.txt_call_sign || ':' || coalesce((SELECT trim(txt_code) FROM \"CATALOG\" WHERE "
                  "id = C.code_lang), 'null'), ' ' ORDER BY C.id) FROM callsign_detail C JOIN frequency F ON "
                  "F.id = C.frequency JOIN service S ON S.id = F.service JOIN airspace A ON A.id = S.refid "
                  "WHERE A.code_id = 'UXAB'"),
              "ZOREVSK TOWER:EN ЗОРЕВСК ВЫШКА:null");
    // Imported again, the service, its frequency and call signs are the same rows.
    importAirspace(ctr, polygon(3));
    // The count runs over the joined rows, so a repeated service, frequency or call sign would
    // each raise it above 2.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM callsign_detail C JOIN frequency F ON F.id = C.frequency JOIN service S ON "
                     "S.id = F.service JOIN airspace A ON A.id = S.refid WHERE A.code_id = 'UXAB'"), 2);
}

TEST_F(ArincRoutesTest, AirspacesThatCannotBeWrittenAreLogged) {
    importAirspace(airspace(11, "UXBAD"), polygon(3));
    TBaseMetric far = polygon(3);
    // Coordinates are in radians, and 5 is about 286 degrees, beyond the range of a latitude or a
    // longitude.
    far[0].point.x = 5;
    importAirspace(airspace(3, "UXFAR"), far);
    // A refused airspace must leave no header row behind, so the outline and the class count
    // before anything remains stored.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM airspace WHERE code_id IN ('UXBAD', 'UXFAR')"), 0);
    EXPECT_THAT(log(), HasSubstr("airspace Не опознанный класс ВП : 11 UX-UXBAD SPACE UXBAD"));
    EXPECT_THAT(log(), HasSubstr("airspace Не корректная метрика : UX-UXFAR SPACE UXFAR"));
}

// ---- Holdings -------------------------------------------------------------------------------------

THoldingRec holding(const std::string& fix, const std::string& aerodrome) {
    THoldingRec h{};
    // The kind follows from the aerodrome: without one the holding is en-route (1, stored as ENR),
    // with one it is terminal (0, stored as TER).
    h.holdingKind = aerodrome.empty() ? 1 : 0;
    put(h.aerodromeIcao, aerodrome);
    put(h.fix.ident, fix);
    put(h.fix.region, "UX");
    put(h.designator, fix + " HOLD");
    h.validFrom = {2024, 1, 4, 25, 0, 0, 0, 0};
    h.inboundCourse = 90;
    // A negative direction is a left turn and comes back as "L". The duration of 60 is stored with
    // the unit SEC.
    h.turnDirection = -1;
    h.duration = 60;
    put(h.altitudes.upperText, "FL140");
    h.used = 1;
    return h;
}

TEST_F(ArincRoutesTest, HoldingsAreMatchedByFixUseAndAerodrome) {
    // Each holding gets its own Begin and End, so the repeated terminal holding has to be found
    // among the stored rows and not in something kept from the same run.
    auto import = [&](const THoldingRec& h) {
        writer->BeginHoldings();
        writer->WriteHolding(h);
        writer->EndHoldings();
    };
    const std::string almos = std::to_string(point("ALMOS"));
    // This stored holding has no object, so matching it takes a test for null: in SQL a comparison
    // with "=" never finds a null.
    exec("INSERT INTO holding_procedure (object, code_trans_id, level_use, txt_desig) VALUES (NULL, " + almos + ", " +
         std::to_string(catalogId("CODE_HOLD_USE", "HOLD")) + ", 'OLD')");
    import(holding("ALMOS", ""));
    import(holding("ALMOS", "UXAA"));
    import(holding("ALMOS", "UXAA"));
    import(holding("NOPE", ""));
    // Joining with || gives null as soon as one part is null, and string_agg skips nulls. A row
    // with a missing turn, unit or limit therefore disappears from the result and fails the
    // comparison; only the object is guarded by coalesce.
    const std::string rows = "SELECT string_agg(coalesce(object::text, 'null') || ':' || txt_desig || ':' || "
                             "(SELECT trim(txt_code) FROM \"CATALOG\" WHERE id = turn_dir) || ':' || out_course || ':' || "
                             "(SELECT trim(txt_code) FROM \"CATALOG\" WHERE id = uom_dur) || ':' || upper_limit_amsl || "
                             "(SELECT trim(txt_code) FROM \"CATALOG\" WHERE id = code_type_rte), ' ' ORDER BY id) "
                             "FROM holding_procedure WHERE code_trans_id = " + almos;
    const std::string uxaa = sql("SELECT id FROM ad_hp WHERE code_icao = 'UXAA'");
    // The stored en-route holding of no object is taken; the terminal one is added once.
    EXPECT_EQ(sql(rows), "null:ALMOS HOLD:L:90:SEC:140ENR " + uxaa + ":ALMOS HOLD:L:90:SEC:140TER");
    // The added one is in force with the open end, the stored one keeps its own end.
    EXPECT_EQ(sql("SELECT string_agg(coalesce(data_til::text, '-'), ' ' ORDER BY id) FROM holding_procedure "
                  "WHERE code_trans_id = " + almos), "- 2999-12-31");
    EXPECT_THAT(log(), HasSubstr("holding_procedure Точка не найдена : NOPE UX"));
}

// ---- Procedures ------------------------------------------------------------------------------------

TProcLeg leg(const std::string& path, const std::string& fix) {
    TProcLeg l{};
    put(l.pathTerminator, path);
    put(l.fix.ident, fix);
    // A leg without a fix, such as a CA leg, gets a blank region too, so that it looks like a
    // record with no fix and not like an unknown one.
    put(l.fix.region, fix.empty() ? "" : "UX");
    l.course = -1;
    l.used = 1;
    return l;
}

TProcHeader procedure(const std::string& designator, const std::string& runway) {
    // Sets no start date, only the cycle. The writer derives the date from it: cycle 2401 begins
    // on 25 January 2024, which the test of the leg values expects in data_wef.
    TProcHeader h{};
    put(h.designator, designator);
    put(h.aerodromeIcao, "UXAA");
    put(h.runwayDesignator, runway);
    put(h.airac, "2401");
    h.routeTypeFirst = 'C';
    return h;
}

class ArincProceduresTest : public ArincRoutesTest {
protected:
    // The table is named once, at Begin, and holds for the procedures written until End. The tests
    // pass it as "STAR" and as "sid", so the letter case must not matter.
    void import(const std::string& table, const TProcHeader& header, const std::vector<TProcLeg>& legs) {
        writer->BeginProcedures(table);
        writer->WriteProcedure(header, legs);
        writer->EndProcedures();
    }
    // Same form as routeRows(): a leg without a point shows as "-", and a row never filled shows
    // under number 0.
    std::string legs(const std::string& table, const std::string& designator) {
        return sql("SELECT string_agg(L.seqnr || ':' || coalesce(P.code_id, '-'), ' ' ORDER BY L.seqnr) FROM procedure_leg L "
                   "JOIN " + table + " X ON X.id = L.route LEFT JOIN vsign_point P ON P.id = L.point "
                   "WHERE X.txt_desig = '" + designator + "'");
    }
};

TEST_F(ArincProceduresTest, StoredLegsAreReusedInOrderAddedOrDeleted) {
    const int star = sqlInt("SELECT id FROM star WHERE txt_desig = 'ALMOS1B'");
    // Adds rows numbered 30, 40, 50 and 60, so that the procedure has more legs than the four
    // imported and some must be deleted.
    for (int k = 3; k <= 6; ++k)
        exec("INSERT INTO procedure_leg (route, seqnr) VALUES (" + std::to_string(star) + ", " + std::to_string(k * 10) + ")");
    // The order is by sequence number first, as the legs are expected to be reused in flying
    // order, not in the order they were inserted.
    const std::string firstFour = sql("SELECT string_agg(id::text, ',' ORDER BY id) FROM (SELECT id FROM procedure_leg "
                                      "WHERE route = " + std::to_string(star) + " ORDER BY seqnr, id LIMIT 4) L");
    import("STAR", procedure("ALMOS1B", "09"), {leg("IF", "ALMOS"), leg("TF", "ZRV"), leg("TF", "KOVAR"), leg("TF", "BERIN")});
    // Legs are numbered in tens, the nth leg in the file getting 10 x n.
    EXPECT_EQ(legs("star", "ALMOS1B"), "10:ALMOS 20:ZRV 30:KOVAR 40:BERIN");
    EXPECT_EQ(sql("SELECT string_agg(id::text, ',' ORDER BY id) FROM procedure_leg WHERE route = " + std::to_string(star)),
              firstFour);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM star WHERE txt_desig = 'ALMOS1B'"), 1);

    const int sid = sqlInt("SELECT id FROM sid WHERE txt_desig = 'BERIN1A'");
    // The case below is about adding a third leg to two stored ones; if the demo data had another
    // count it would test something else, so the test stops here.
    ASSERT_EQ(sqlInt("SELECT count(*) FROM procedure_leg WHERE route = " + std::to_string(sid)), 2);
    import("sid", procedure("BERIN1A", "27"), {leg("CA", ""), leg("DF", "BERIN"), leg("TF", "KOVAR")});
    EXPECT_EQ(legs("sid", "BERIN1A"), "10:- 20:BERIN 30:KOVAR");
    EXPECT_EQ(disabledTriggers(), 0);
}

TEST_F(ArincProceduresTest, LegValuesAsTheyAreWritten) {
    // The CF and TF legs name the same unknown fix on purpose. A CF leg has its own course and
    // distance and is written without a point, while the TF leg is nothing without its fix and is
    // left out.
    TProcLeg cf = leg("CF", "NOPE");
    // Distances come in metres and are stored in kilometres: 12345 gives 12.345, and the rho of
    // 5000 gives 5.
    cf.distance = 12345;
    cf.course = 79;
    cf.courseKind = 1;
    // This one letter fills two columns: the turn direction "L" and the flag "Y" that the turn is
    // valid.
    put(cf.turnValidCode, "L");
    // The sign at this position of the tail describes the altitude limit; "+" becomes LA, at or
    // above the lower value.
    cf.altitudes.tail[14] = '+';
    put(cf.altitudes.lowerText, "FL050");
    cf.speed = 400;
    cf.rho = 5000;
    cf.verticalAngle = 3;
    put(cf.phase, "A");
    put(cf.fixRole, "IAF");
    TProcLeg tf = leg("TF", "NOPE");
    TProcHeader header = procedure("NEW1", "");
    put(header.transitionFix.ident, "ALMOS");
    put(header.transitionFix.region, "UX");
    header.rnp = 1;
    // Replaces the 'C' set by procedure(), so that the expected route type cannot come from the
    // helper's default.
    header.routeTypeFirst = 'I';
    import("iap", header, {leg("IF", "ZRV"), cf, tf, leg("TF", "BERIN")});
    // Without a runway the procedure belongs to its aerodrome alone.
    EXPECT_EQ(sql("SELECT coalesce(rwydir::text, 'null') || ' ' || (adhp = (SELECT id FROM ad_hp WHERE code_icao = 'UXAA')) "
                  "|| ' ' || (code_trans_id = " + std::to_string(point("ALMOS")) + ") || ' ' || data_wef FROM iap WHERE "
                  "txt_desig = 'NEW1'"),
              "null true true 2024-01-25");
    EXPECT_EQ(sql(codeOf("SELECT code_rnp FROM iap WHERE txt_desig = 'NEW1'")), "RNP1");
    EXPECT_EQ(sql(codeOf("SELECT code_type_rte FROM iap WHERE txt_desig = 'NEW1'")), "I");
    // The TF leg without its fix is not written; the CF leg is, without a point.
    EXPECT_EQ(legs("iap", "NEW1"), "0:- 10:ZRV 20:- 40:BERIN");
    const std::string cfRow = "(SELECT L.id FROM procedure_leg L JOIN iap X ON X.id = L.route WHERE X.txt_desig = 'NEW1' "
                              "AND L.seqnr = 20)";
    struct Case { const char* name; std::string query, expected; };
    const Case cases[] = {
        {"distance 12345 m", "SELECT val_dist FROM procedure_leg WHERE id = " + cfRow, "12.345"},
        {"rho", "SELECT val_rho FROM procedure_leg WHERE id = " + cfRow, "5"},
        {"true course", codeOf("SELECT code_type_course FROM procedure_leg WHERE id = " + cfRow), "TT"},
        {"turn", codeOf("SELECT code_dir_turn FROM procedure_leg WHERE id = " + cfRow), "L"},
        {"turn valid", codeOf("SELECT code_turn_valid FROM procedure_leg WHERE id = " + cfRow), "Y"},
        {"at or above", codeOf("SELECT code_descr_dist_ver FROM procedure_leg WHERE id = " + cfRow), "LA"},
        {"lower FL050", "SELECT val_dist_ver_lower FROM procedure_leg WHERE id = " + cfRow, "50"},
        {"speed", codeOf("SELECT uom_speed FROM procedure_leg WHERE id = " + cfRow), "KM/H"},
        {"speed reference", codeOf("SELECT code_speed_ref FROM procedure_leg WHERE id = " + cfRow), "IAS"},
        {"phase", codeOf("SELECT code_phase FROM procedure_leg WHERE id = " + cfRow), "A"},
        {"role", codeOf("SELECT code_role_fix FROM procedure_leg WHERE id = " + cfRow), "IAF"},
        {"no bank angle", "SELECT coalesce(val_bank_angle::text, 'null') FROM procedure_leg WHERE id = " + cfRow, "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(sql(c.query), c.expected) << c.name;
    EXPECT_THAT(log(), HasSubstr("procedure_leg Сегмент № 3 тип TF  точка не найдена : NOPE UX"));
    // The CF leg lacks its point by design, so its unknown fix must not be reported as an error.
    EXPECT_THAT(log(), ::testing::Not(HasSubstr("Сегмент № 2 тип CF")));
}

TEST_F(ArincProceduresTest, ALegTheDatabaseRefusesIsLoggedAndTheLaterLegsAreWritten) {
    // A leg whose vertical angle the table refuses stands for any leg the database cannot take.
    exec("ALTER TABLE procedure_leg ADD CONSTRAINT test_angle CHECK (val_ver_angle IS NULL OR val_ver_angle < 10)");
    // 45 breaks the added check while the legs before and after carry no such value, so exactly
    // one insert or update fails.
    TProcLeg steep = leg("TF", "BERIN");
    steep.verticalAngle = 45;
    import("star", procedure("STEEP1", "09"), {leg("IF", "ALMOS"), steep, leg("TF", "KOVAR")});
    // In PostgreSQL a failed statement blocks the rest of its transaction until a rollback. KOVAR
    // being stored under 30 shows that the refusal was confined to its own leg.
    EXPECT_EQ(legs("star", "STEEP1"), "0:- 10:ALMOS 30:KOVAR");
    EXPECT_THAT(log(), HasSubstr("adhp=UXAA name=STEEP1 pnt=BERIN"));
}

TEST_F(ArincProceduresTest, UnknownRunwayAndTableAreLogged) {
    import("sid", procedure("X1", "36"), {leg("IF", "ALMOS")});
    import("route", procedure("X2", "09"), {leg("IF", "ALMOS")});
    // X2 is looked for in "sid" because that was the table of the import just before: an unknown
    // name must not fall back on the last table used.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM sid WHERE txt_desig IN ('X1', 'X2')"), 0);
    EXPECT_THAT(log(), HasSubstr("procedure_leg не найден порог ВПП : UXAA 36"));
    EXPECT_THAT(log(), HasSubstr("route Неизвестная таблица аэр.маршрутов"));
}

TEST_F(ArincProceduresTest, TheImportLogTakesTheDatabaseName) {
    struct Case { const char* given; const char* expected; };
    // The ending ".arinc.LOG" is recognised in either case and replaced, while the rest of the
    // path keeps its own case. A name without that ending is left as it is.
    const Case cases[] = {{"/tmp/ux.pc.arinc.LOG", "/tmp/ux.pc.arincDB.LOG"},
                          {"/tmp/UX.PC.ARINC.LOG", "/tmp/UX.PC.arincDB.LOG"},
                          {"/tmp/ux.log", "/tmp/ux.log"}};
    for (const Case& c : cases) {
        writer->SetLogFile(c.given);
        EXPECT_EQ(writer->LogFileName(), c.expected);
    }
}

} // namespace
