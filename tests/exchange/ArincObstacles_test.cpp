// The obstacle import on a fresh demo database (the obstacle UX0001 with one construction state of
// 01.06.2015): stored obstacles by the record's date, new ones with their aerodrome link measured on
// the map's ellipsoid, and the codes of their marking and lights.
#include "ArincRecords.h"
#include "DemoDb.h"
#include "TestMap.h"
#include "uArincToDB.h"
#include "uTransJournal.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace arinctest;

namespace {

// SYSTEMTIME holds the weekday as its third value, so this is Wednesday, 15 January 2014, earlier
// than the stored state of 2015.
constexpr SYSTEMTIME kIn2014 = {2014, 1, 3, 15, 0, 0, 0, 0};
constexpr SYSTEMTIME kIn2020 = {2020, 3, 0, 1, 0, 0, 0, 0};

class ArincObstacleTest : public dmtest::DemoDbTest {
protected:
    // A skip raised in the base SetUp only returns from that function, so it has to be checked
    // again here before the writer opens the database.
    void SetUp() override {
        DemoDbTest::SetUp();
        if (IsSkipped()) return;
        writer.OpenDatabase(dm().DB, 0, 0);
    }
    // Runs one whole import in the order the writer is driven: prepare once, write each record,
    // then end. Each call is a complete import, so a test can call it twice to see how a second
    // record meets stored data.
    void import(const std::vector<TObstacleRec>& records) {
        writer.PrepareObstacles();
        for (const TObstacleRec& record : records) writer.WriteObstacle(record);
        writer.EndObstacles();
    }
    // Lists the construction states of an obstacle in seqnr order, separated by spaces, as
    // seqnr:work_hr:val_hgt:vertices, each vertex being seqnr/val_elev. "1:2015-06-01:120:1/290"
    // is state 1 with height 120 and one vertex of 290. A state without vertices would drop out of
    // the text, because its NULL makes the whole concatenation NULL and string_agg skips it.
    std::string states(const std::string& ident) {
        return sql("SELECT string_agg(C.seqnr || ':' || C.work_hr || ':' || C.val_hgt || ':' || "
                   "(SELECT string_agg(V.seqnr || '/' || V.val_elev, ',' ORDER BY V.seqnr) FROM obstacle_vertex V "
                   "WHERE V.obst_constr = C.id), ' ' ORDER BY C.seqnr) FROM constr_time C JOIN obstacle O "
                   "ON O.id = C.obstacle WHERE O.code_id = '" + ident + "'");
    }
    TArincImportDB writer;
};

TEST_F(ArincObstacleTest, StoredObstacleByTheDateOfItsState) {
    import({obstacleRecord("UX0001", "UXAA", '3', kIn2014)});   // before its only state: a state of its own
    // State 1 keeps its date and values, while the record of 2014 becomes state 2 although it is
    // earlier: numbers follow insertion, not date. Its 180 is the record's position height and its
    // 75 the height above ground.
    EXPECT_EQ(states("UX0001"), "1:2015-06-01:120:1/290 2:2014-01-15:180:1/75");
    // Gives state 1 vertices 2 and 3 besides its own, so that the next import has surplus vertices
    // to remove.
    exec("INSERT INTO obstacle_vertex (obst_constr, seqnr, val_elev) SELECT C.id, n, 1 FROM constr_time C "
         "JOIN obstacle O ON O.id = C.obstacle, generate_series(2, 3) n WHERE O.code_id = 'UX0001' AND C.seqnr = 1");
    import({obstacleRecord("UX0001", "UXAA", '3', kIn2020)});   // after it: that state is moved, one vertex left
    // State 1 takes the date, height and vertex of the 2020 record, and state 2 from the first
    // import stays as it was.
    EXPECT_EQ(states("UX0001"), "1:2020-03-01:180:1/75 2:2014-01-15:180:1/75");
    EXPECT_EQ(sql("SELECT txt_name || ' ' || mode || valid FROM obstacle WHERE code_id = 'UX0001'"), "OBSTACLE UX0001 WY");
    // Importing the same obstacle twice must not add a second aerodrome link.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM obstacle_in I JOIN obstacle O ON O.id = I.obstacle WHERE O.code_id = 'UX0001'"), 1);
    // In pg_trigger the value 'D' marks a disabled trigger, so a count of zero over the whole
    // database shows that the import left none switched off.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM pg_trigger WHERE tgenabled = 'D'"), 0);
}

TEST_F(ArincObstacleTest, CodesOfMarkingLightsAndFlags) {
    // A blank link and an empty aerodrome keep both records free of an aerodrome link, which the
    // last check of this test relies on.
    TObstacleRec plain = obstacleRecord("NEW01", "", ' ', kIn2020);
    TObstacleRec other = obstacleRecord("NEW02", "", ' ', kIn2020);
    // XX and X are the codes expected to give the pattern NONE and no light colour at all. The
    // fields set below turn the three flags from NNN to YYY.
    put(other.pattern, "XX");
    other.lightColour = 'X';
    other.metricKind = 3;
    other.group = 1;
    other.frangible = 1;
    import({plain, other});
    // Only the light colour is joined with LEFT JOIN, since it may be NULL. The other codes use
    // inner joins, so a missing one would remove the row and fail the comparison. The text ends
    // before the identifier, which each check appends.
    const std::string codes = "SELECT trim(P.txt_code) || ' ' || coalesce(trim(L.txt_code), 'null') || ' ' || trim(M.txt_code) "
                              "|| ' ' || trim(G.txt_code) || trim(F.txt_code) || trim(B.txt_code) || ' ' || trim(S.txt_code) "
                              "|| ' ' || O.box_len || 'x' || O.box_wid || ' ' || trim(R.world_region) FROM obstacle O "
                              "JOIN \"CATALOG\" P ON P.id = O.mark_pattern LEFT JOIN \"CATALOG\" L ON L.id = O.light_color "
                              "JOIN \"CATALOG\" M ON M.id = O.light_mode JOIN \"CATALOG\" G ON G.id = O.group_of "
                              "JOIN \"CATALOG\" F ON F.id = O.frangible JOIN \"CATALOG\" B ON B.id = O.mobile "
                              "JOIN \"CATALOG\" S ON S.id = O.code_status JOIN \"GEO_BORDER\" R ON R.id = O.border "
                              "WHERE O.code_id = ";
    // The untouched record carries HB, G and 2, read back as STRIPES, G and 2, and its box of 12
    // by 8 as 12x8.
    EXPECT_EQ(sql(codes + "'NEW01'"), "STRIPES G 2 NNN COMPLETED 12x8 UX");
    EXPECT_EQ(sql(codes + "'NEW02'"), "NONE null 2 YYY COMPLETED 12x8 UX");
    EXPECT_EQ(states("NEW01"), "1:2020-03-01:180:1/75");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM obstacle_in I JOIN obstacle O ON O.id = I.obstacle WHERE O.code_id LIKE 'NEW%'"), 0);
}

// Each new obstacle of an aerodrome is measured from that aerodrome (UXAA 55°50' N 38°00' E, UXAB
// 56°30' N 37°45' E), as GeographicLib measures on WGS 84; without a map no link is written.
TEST_F(ArincObstacleTest, NewObstaclesAreLinkedToTheirOwnAerodrome) {
    gevtest::ScratchFolder folder;
    HMAP map = gevtest::createMap(folder.file("obstacles.sit"), radians(39));
    ASSERT_NE(map, nullptr);
    // The map must be set before the import, because the link is measured on it, and is closed
    // only once the import has ended.
    writer.SetMap(map);
    import({obstacleRecord("NEWAA", "UXAA", '3', kIn2020), obstacleRecord("NEWAB", "AB30", '3', kIn2020),
            obstacleRecord("NEWNO", "UXAA", '1', kIn2020)});
    mapCloseData(map);
    // Aerodrome coordinates in degrees, as GeographicLib takes them: 55°50' is 55 + 50/60.
    struct Case { const char* ident; double lat, lon; };
    for (const Case& c : {Case{"NEWAA", 55 + 50.0 / 60, 38}, Case{"NEWAB", 56.5, 37.75}}) {
        SCOPED_TRACE(c.ident);
        double distance = 0, azimuth = 0, back = 0;
        // Solves from the aerodrome to the obstacle at 55.9, 38.1, the position obstacleRecord
        // gives. The first azimuth is therefore the bearing at the aerodrome; swapping the points
        // would give the bearing at the obstacle.
        GeographicLib::Geodesic::WGS84().Inverse(c.lat, c.lon, 55.9, 38.1, distance, azimuth, back);
        const std::string row = sql("SELECT A.code_icao || ' ' || I.val_dist || ' ' || I.val_brg_thr FROM obstacle_in I "
                                    "JOIN obstacle O ON O.id = I.obstacle JOIN ad_hp A ON A.id = I.object "
                                    "WHERE O.code_id = '" + std::string(c.ident) + "'");
        std::istringstream in(row);
        std::string icao;
        double storedDistance = 0, storedBearing = 0;
        in >> icao >> storedDistance >> storedBearing;
        // NEWAB names its aerodrome as AB30, yet the link must lead to the one whose ICAO code is
        // UXAB.
        EXPECT_EQ(icao, c.ident == std::string("NEWAA") ? "UXAA" : "UXAB");
        // The distance is stored in whole metres, so the exact geodesic length is rounded before
        // comparing.
        EXPECT_EQ(storedDistance, std::nearbyint(distance));
        // GeographicLib gives azimuths from -180 to 180 while the stored bearing runs from 0 up to
        // but not including 360, so -10 would be compared as 350.
        EXPECT_NEAR(storedBearing, azimuth < 0 ? azimuth + 360 : azimuth, 1e-6);
        EXPECT_GE(storedBearing, 0);
        EXPECT_LT(storedBearing, 360);
    }
    // NEWNO names an aerodrome too, but its link is '1' rather than '3', so no row is written.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM obstacle_in I JOIN obstacle O ON O.id = I.obstacle WHERE O.code_id = 'NEWNO'"), 0);
}

// With a user logged in, the tables whose triggers a kind switches get no journal entry; the
// stopway and the aerodrome link stay journalled, and every trigger is on again afterwards.
TEST_F(ArincObstacleTest, SwitchedTablesAreNotJournalled) {
    // The stored password is an md5 hash, so the login below can use the plain text.
    exec("UPDATE \"$register_user\" SET password = md5('secret') WHERE nickname = 'operator'");
    TJournalQVE journal;
    // The journal works on the same database object as the writer, so changes made by the import
    // happen while its user is logged in.
    journal.SetDatabase(&dm().DB);
    ASSERT_EQ(journal.Login("operator", "secret"), 0);
    gevtest::ScratchFolder folder;
    HMAP map = gevtest::createMap(folder.file("journal.sit"), radians(39));
    writer.SetMap(map);
    writer.PrepareRunways({runwayRecord("UXAA", "RW09"), runwayRecord("UXAA", "RW27")});
    writer.WriteRunway(rwyDirection("UXAA", "RW09", 79));   // its stopway goes
    writer.WriteRunway(rwyDirection("UXAA", "RW27", 259));
    writer.EndRunways();
    writer.PrepareIls({landingAidRecord('I', "UXAA", "IZR", "RW09")});
    writer.WriteIls(ilsRecord("UXAA", "IZR", '1', 79));
    writer.EndIls();
    import({obstacleRecord("JRN01", "UXAA", '3', kIn2020)});
    mapCloseData(map);
    journal.Logout();
    // Only the operations C, U and D are counted. DISTINCT with a sort reduces them to one name
    // per table: swy from the runway import and obstacle_in from the linked obstacle.
    EXPECT_EQ(sql("SELECT string_agg(DISTINCT T.name, ' ' ORDER BY T.name) FROM \"$operation_journal\" J "
                  "JOIN \"$table_info\" T ON T.id = J.tableid WHERE J.operation IN ('C', 'U', 'D')"),
              "obstacle_in swy");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM pg_trigger WHERE tgenabled = 'D'"), 0);
}

} // namespace
