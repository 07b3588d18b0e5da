// The import writer on a fresh demo database (region UX, with UY beside it): points and navaids,
// aerodromes and gates, one transaction per kind, a savepoint per record.
#include "ArincRecords.h"
#include "Database.h"
#include "DemoDb.h"
#include "uArincToDB.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

using namespace arinctest;
using ::testing::HasSubstr;

namespace {

class ArincImportTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        DemoDbTest::SetUp();
        if (IsSkipped()) return;
        logFile = std::filesystem::temp_directory_path() / (dbName() + ".arinc.LOG");
        std::filesystem::remove(logFile);
        open(0);
    }
    void TearDown() override {
        writer.reset();
        std::filesystem::remove(logFile);
        DemoDbTest::TearDown();
    }
    void open(int checkDates) {
        writer = std::make_unique<TArincImportDB>();
        writer->OpenDatabase(dm().DB, 0, checkDates);
        writer->SetLogFile(logFile.string());
    }
    std::string log() const {
        std::ifstream in(logFile);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void importPoints(const gev424::TArincObjects& batch, const std::vector<TNavPoint>& points) {
        writer->PreparePoints(batch);
        for (const TNavPoint& p : points) writer->WritePoint(p);
        writer->EndPoints();
    }
    int pointId(const std::string& ident) {
        return sqlInt("SELECT coalesce(max(id), 0) FROM vsign_point WHERE code_id = '" + ident + "'");
    }
    int disabledTriggers() { return sqlInt("SELECT count(*) FROM pg_trigger WHERE tgenabled = 'D'"); }
    int counter(const std::string& table) {
        return sqlInt("SELECT coalesce(sum(C.changes), 0) FROM \"$table_counter\" C JOIN \"$table_info\" T "
                      "ON T.id = C.table_id WHERE T.name = '" + table + "'");
    }

    std::filesystem::path logFile;
    std::unique_ptr<TArincImportDB> writer;
};

TEST_F(ArincImportTest, NewPointsTakeTheirRowsByType) {
    const int uxaa = sqlInt("SELECT id FROM ad_hp WHERE code_icao = 'UXAA'");
    TNavPoint vor = navPoint(ptVor, "NEWV", "UX");
    vor.frequency = 0;                       // an inserted row takes a missing frequency as null
    TNavPoint ndb = navPoint(ptNdb, "NB", "UX");
    ndb.frequency = 350000;
    TNavPoint dot = navPoint(ptNdbMarker, "O", "UX");
    TNavPoint hypdot = navPoint(ptNdbMarker, "OD", "UX");
    put(hypdot.ndbClass, "HO");
    TNavPoint terminal = navPoint(ptDesignated, "TERM1", "UX", "UXAA");
    importPoints({pointRecord("D ", "", "NEWV", "UX"), pointRecord("DB", "", "NB", "UX"),
                  pointRecord("PN", "UXAA", "O", "UX"), pointRecord("PN", "UXAA", "OD", "UX"),
                  pointRecord("EA", "ENRT", "ENR01", "UX"), pointRecord("P ", "UXAA", "TERM1", "UX")},
                 {vor, ndb, dot, hypdot, navPoint(ptDesignated, "ENR01", "UX"), terminal});

    struct Row { const char* name; std::string sql; std::string expected; };
    const Row rows[] = {
        {"vor without frequency", "SELECT coalesce(val_freq::text, 'null') FROM vor WHERE code_id = 'NEWV'", "null"},
        {"ndb in kHz", "SELECT val_freq FROM ndb WHERE code_id = 'NB'", "350"},
        {"ndb class B", "SELECT trim(K.txt_code) FROM ndb N JOIN \"CATALOG\" K ON K.id = N.code_class WHERE N.code_id = 'NB'", "B"},
        {"locator O", "SELECT trim(K.txt_code) FROM mkr M JOIN \"CATALOG\" K ON K.id = M.code_id WHERE M.id = " +
                          std::to_string(pointId("O")), "DOT"},
        {"locator OD", "SELECT trim(K.txt_code) FROM mkr M JOIN \"CATALOG\" K ON K.id = M.code_id WHERE M.id = " +
                           std::to_string(pointId("OD")), "HYPDOT"},
        {"locator class L", "SELECT trim(K.txt_code) FROM ndb N JOIN \"CATALOG\" K ON K.id = N.code_class WHERE N.code_id = 'O'", "L"},
        {"en-route point", "SELECT coalesce(P.adhp::text, 'null') || ' ' || trim(K.txt_code) FROM significant_point P "
                           "JOIN designated_point D ON D.id = P.id JOIN \"CATALOG\" K ON K.id = D.code_type "
                           "WHERE D.code_id = 'ENR01'", "null ICAO"},
        {"terminal point", "SELECT P.adhp || ' ' || trim(K.txt_code) FROM significant_point P "
                           "JOIN designated_point D ON D.id = P.id JOIN \"CATALOG\" K ON K.id = D.code_type "
                           "WHERE D.code_id = 'TERM1'", std::to_string(uxaa) + " ADHP"},
        {"published, valid, region UX", "SELECT mode || valid || border FROM significant_point WHERE id = " +
                                            std::to_string(pointId("ENR01")), "WY1"},
        {"registered", "SELECT count(*) FROM \"$global\" WHERE id = " + std::to_string(pointId("ENR01")) +
                           " AND tablename = 'significant_point'", "1"},
        {"packed position", "SELECT geo_lat || ' ' || geo_long FROM significant_point WHERE id = " +
                                std::to_string(pointId("ENR01")), "553000 371500"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sql(row.sql), row.expected);
    }
    EXPECT_EQ(writer->RefusedCount(), 0);
}

TEST_F(ArincImportTest, StoredPointsAreMatchedByRegionAndUpdated) {
    // A VOR/DME in UY with the identifier of the stored UX VOR "ZRV" (type 1 there).
    const int zrv = pointId("ZRV");
    const int before = sqlInt("SELECT count(*) FROM significant_point");
    const int globals = sqlInt("SELECT count(*) FROM \"$global\"");
    TNavPoint zrvUx = navPoint(ptVorDme, "ZRV", "UX");
    zrvUx.frequency = 113.7e6;
    TNavPoint ndbAsVor = navPoint(ptVor, "KB", "UX");   // stored as an NDB
    importPoints({pointRecord("D ", "", "ZRV", "UX"), pointRecord("D ", "", "ZRV", "UY"),
                  pointRecord("D ", "", "KB", "UX"), pointRecord("ZZ", "", "WHAT", "UX")},
                 {zrvUx, navPoint(ptVor, "ZRV", "UY"), ndbAsVor, navPoint(ptVor, "ZRV", "UX")});
    EXPECT_EQ(sqlInt("SELECT count(*) FROM significant_point"), before + 1);   // the UY one
    EXPECT_EQ(sqlInt("SELECT count(*) FROM \"$global\""), globals + 1);       // none for the ZZ record
    EXPECT_EQ(sql("SELECT point_type FROM significant_point WHERE id = " + std::to_string(zrv)), "17");
    EXPECT_EQ(sql("SELECT val_freq || ' ' || trim(code_id) FROM vor WHERE id = " + std::to_string(zrv)), "113.7 ZRV");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM dme WHERE id = " + std::to_string(zrv)), 1);
    const int kb = sqlInt("SELECT id FROM ndb WHERE code_id = 'KB'");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM vor WHERE id = " + std::to_string(kb)), 1);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM ndb WHERE id = " + std::to_string(kb)), 1);   // left as it was
    EXPECT_EQ(sql("SELECT trim(B.world_region) FROM significant_point P JOIN \"GEO_BORDER\" B ON B.id = P.border "
                  "JOIN vor V ON V.id = P.id WHERE V.code_id = 'ZRV' AND P.id <> " + std::to_string(zrv)), "UY");
    // The second record for ZRV in UX finds no entry; the record of another section got none.
    EXPECT_THAT(log(), HasSubstr("point Точка не найдена : UX ZRV adhp="));
    EXPECT_EQ(disabledTriggers(), 0);
}

TEST_F(ArincImportTest, NavaidAndWaypointOfOneNameStayTwoPoints) {
    const gev424::TArincObjects batch = {pointRecord("D ", "", "TWIN", "UX"), pointRecord("EA", "ENRT", "TWIN", "UX")};
    importPoints(batch, {navPoint(ptVorDme, "TWIN", "UX"), navPoint(ptDesignated, "TWIN", "UX")});
    // Imported again, the waypoint's record first.
    importPoints({batch[1], batch[0]}, {navPoint(ptDesignated, "TWIN", "UX"), navPoint(ptVorDme, "TWIN", "UX")});
    EXPECT_EQ(sql("SELECT string_agg(point_type::text, ' ' ORDER BY point_type) FROM vsign_point WHERE code_id = 'TWIN'"),
              "8 17");
    EXPECT_EQ(writer->RefusedCount(), 0);
}

TEST_F(ArincImportTest, OlderRecordIsRefusedWhenDatesAreChecked) {
    open(1);
    exec("UPDATE significant_point SET data_wef = '2024-01-26' WHERE id = " + std::to_string(pointId("ALMOS")));
    exec("UPDATE significant_point SET data_wef = '2024-01-25' WHERE id = " + std::to_string(pointId("BERIN")));
    importPoints({pointRecord("EA", "ENRT", "ALMOS", "UX"), pointRecord("EA", "ENRT", "BERIN", "UX")},
                 {navPoint(ptDesignated, "ALMOS", "UX"), navPoint(ptDesignated, "BERIN", "UX")});
    EXPECT_EQ(sql("SELECT txt_name FROM significant_point WHERE id = " + std::to_string(pointId("ALMOS"))), "ALMOS");
    EXPECT_EQ(sql("SELECT txt_name FROM significant_point WHERE id = " + std::to_string(pointId("BERIN"))), "POINT BERIN");
    EXPECT_THAT(log(), HasSubstr("point Устаревшая дата 25.01.2024 в БД 26.01.2024  UX ALMOS adhp="));
}

TEST_F(ArincImportTest, FailingRecordIsLoggedAndSkippedOthersWritten) {
    exec("ALTER TABLE significant_point ADD CONSTRAINT no_bad_name CHECK (txt_name <> 'POINT BAD')");
    const int counterBefore = counter("significant_point");
    importPoints({pointRecord("EA", "ENRT", "GOOD1", "UX"), pointRecord("EA", "ENRT", "BAD", "UX"),
                  pointRecord("EA", "ENRT", "GOOD2", "UX")},
                 {navPoint(ptDesignated, "GOOD1", "UX"), navPoint(ptDesignated, "BAD", "UX"),
                  navPoint(ptDesignated, "GOOD2", "UX")});
    EXPECT_NE(pointId("GOOD1"), 0);
    EXPECT_NE(pointId("GOOD2"), 0);
    EXPECT_EQ(pointId("BAD"), 0);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM designated_point WHERE code_id = 'BAD'"), 0);
    EXPECT_EQ(writer->RefusedCount(), 1);
    EXPECT_THAT(log(), HasSubstr("point UX BAD adhp= : "));
    EXPECT_THAT(log(), HasSubstr("no_bad_name"));
    EXPECT_EQ(counter("significant_point"), counterBefore + 1);   // once for the block
    EXPECT_EQ(disabledTriggers(), 0);
    // Written unjournalled: no backup copy of the imported rows.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM backup.significant_point WHERE txt_name LIKE 'POINT GOOD%'"), 0);
}

TEST_F(ArincImportTest, KilledImportLeavesTheDatabaseAsBeforeTheBatch) {
    const int points = sqlInt("SELECT count(*) FROM significant_point");
    const int globals = sqlInt("SELECT count(*) FROM \"$global\"");
    const std::string name = dbName();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // A connection of the child's own, dying in the middle of the batch.
        db::TPSQLDatabase database;
        database.setDatabaseName(name);
        database.Open();
        TArincImportDB dying;
        dying.OpenDatabase(database, 0, 0);
        dying.PreparePoints({pointRecord("EA", "ENRT", "KILL1", "UX"), pointRecord("EA", "ENRT", "KILL2", "UX")});
        dying.WritePoint(navPoint(ptDesignated, "KILL1", "UX"));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // The lock of the block goes with its session.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM significant_point"), points);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM \"$global\""), globals);
    EXPECT_EQ(disabledTriggers(), 0);
}

TEST_F(ArincImportTest, AerodromesByRegionKindAndRules) {
    const int uxaa = sqlInt("SELECT id FROM ad_hp WHERE code_icao = 'UXAA'");
    TAdHpRec same = adhpRecord("UXAA", "UX", 1);
    TAdHpRec other = adhpRecord("UXAA", "UY", 4);   // the same code in another region
    other.flightRules = 2;
    other.transitionAltitude = 0;
    TAdHpRec odd = adhpRecord("UXZZ", "UX", 7);
    writer->PrepareAirports({airportRecord("UXAA", "UX"), airportRecord("UXAA", "UY"), airportRecord("UXZZ", "UX")});
    writer->WriteAirport(same);
    writer->WriteAirport(other);
    writer->WriteAirport(odd);
    writer->WriteAirport(adhpRecord("UXQQ", "UX", 1));
    writer->EndAirports();

    const std::string code = "SELECT coalesce(trim(T.txt_code), 'null') || ' ' || coalesce(trim(O.txt_code), 'null') "
                             "FROM ad_hp A LEFT JOIN \"CATALOG\" T ON T.id = A.code_type "
                             "LEFT JOIN \"CATALOG\" O ON O.id = A.code_ops WHERE ";
    const std::string uy = "A.code_icao = 'UXAA' AND A.id <> " + std::to_string(uxaa);
    struct Row { const char* name; std::string sql; std::string expected; };
    const Row rows[] = {
        {"stored one updated", "SELECT txt_name || ' ' || val_elev || ' ' || val_transition_alt FROM ad_hp WHERE id = " +
                                   std::to_string(uxaa), "AERODROME UXAA 150 1800"},
        {"kind 1", code + "A.id = " + std::to_string(uxaa), "AH CIV"},
        {"kind 4 in UY", code + uy, "HP JOINT"},
        {"kind 7", code + "A.code_icao = 'UXZZ'", "null null"},
        {"Cyrillic code_id", "SELECT code_id FROM ad_hp A WHERE " + uy, "УЬАА"},
        {"flight rules 2, no transition altitude",
         "SELECT coalesce(flight_type::text, 'null') || ' ' || coalesce(val_transition_alt::text, 'null') || ' ' || "
         "coalesce(uom_transition_alt::text, 'null') FROM ad_hp A WHERE " + uy, "null null null"},
        {"instrument rules", "SELECT trim(K.txt_code) FROM ad_hp A JOIN \"CATALOG\" K ON K.id = A.flight_type "
                             "WHERE A.id = " + std::to_string(uxaa), "I"},
        {"region UY", "SELECT trim(B.world_region) FROM ad_hp A JOIN \"GEO_BORDER\" B ON B.id = A.border WHERE " + uy,
         "UY"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sql(row.sql), row.expected);
    }
    EXPECT_THAT(log(), HasSubstr("ad_hp Аэропрот не найден : UXQQ"));
    EXPECT_EQ(disabledTriggers(), 0);
}

// Answers the gate writer's notices: 1 to go on, anything else to stop.
class ProgressWindow : public win::Window {
public:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM) override {
        if (msg == 0x590 && wParam == 0x100000) ++notices;
        return answer;
    }
    int notices = 0;
    LRESULT answer = 1;
};

TEST_F(ArincImportTest, GatesOnceEachAndStoppedByTheirWindow) {
    exec("INSERT INTO ad_hp (code_icao, border, txt_name) VALUES ('UXAC', 1, 'THIRD')");
    exec("INSERT INTO gate_stand (adhp, txt_desig, txt_rmk, valid) SELECT id, 'G2', 'OLD', 'N' FROM ad_hp "
         "WHERE code_icao = 'UXAA'");
    writer->PrepareGates({gateRecord("UXAA", "G1", "N55453100", "E037370600", "FIRST NAME"),
                          gateRecord("UXAA", "G2", "N55453100", "E037370600", "STORED GATE"),
                          gateRecord("UXAA", "G1", "N55453200", "E037370700", "LATER NAME"),
                          gateRecord("UXNO", "G9", "N55453100", "E037370600", "NO AERODROME"),
                          gateRecord("UXAC", "C1", "N55453100", "E037370600", "THIRD GATE")});
    ProgressWindow window;
    window.answer = 0;
    gev424::TGateProgress block;
    block.window = std::int32_t(reinterpret_cast<std::intptr_t>(window.handle()));
    EXPECT_FALSE(writer->WriteGates(block));
    writer->EndGates();
    EXPECT_EQ(block.aerodromes, 3);
    EXPECT_EQ(block.written, 1);
    EXPECT_EQ(window.notices, 1);
    EXPECT_EQ(sql("SELECT count(*) || ' ' || max(G.txt_rmk) || ' ' || max(G.geo_lat) || ' ' || max(G.valid) FROM gate_stand G "
                  "JOIN ad_hp A ON A.id = G.adhp WHERE A.code_icao = 'UXAA' AND G.txt_desig = 'G1'"),
              "1 LATER NAME 554532 Y");
    EXPECT_EQ(sql("SELECT count(*) || ' ' || max(txt_rmk) || ' ' || max(valid) FROM gate_stand WHERE txt_desig = 'G2'"),
              "1 STORED GATE Y");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM gate_stand WHERE txt_desig = 'C1'"), 0);   // stopped before
    EXPECT_EQ(disabledTriggers(), 0);
}

TEST_F(ArincImportTest, KindLeftOpenIsCommittedByTheNextAndTheEndOfTheSession) {
    writer->PreparePoints({pointRecord("EA", "ENRT", "OPEN1", "UX")});
    writer->WritePoint(navPoint(ptDesignated, "OPEN1", "UX"));
    EXPECT_EQ(pointId("OPEN1"), 0);   // not committed yet
    writer->PrepareAirports({airportRecord("UXAA", "UX")});
    EXPECT_NE(pointId("OPEN1"), 0);
    writer->WriteAirport(adhpRecord("UXAA", "UX", 1));
    writer->EndSession();
    EXPECT_EQ(sql("SELECT txt_name FROM ad_hp WHERE code_icao = 'UXAA'"), "AERODROME UXAA");
    EXPECT_EQ(disabledTriggers(), 0);
}

} // namespace
