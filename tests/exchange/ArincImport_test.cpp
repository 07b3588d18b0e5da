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

// Tests drive the writer as the library does: a Prepare call with the raw batch, one Write call
// per decoded record, an End call that commits. Then they read the tables and the log. writer and
// logFile belong to one test.
class ArincImportTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        DemoDbTest::SetUp();
        if (IsSkipped()) return;
        logFile = std::filesystem::temp_directory_path() / (dbName() + ".import.LOG");
        // Some tests compare the whole log, so lines left by an earlier run that was broken off
        // must not be in it.
        std::filesystem::remove(logFile);
        open(0);
    }
    void TearDown() override {
        // The writer works on the fixture's database and must be gone before the base class takes
        // that down; it also goes before its log is removed.
        writer.reset();
        std::filesystem::remove(logFile);
        DemoDbTest::TearDown();
    }
    // May be called again within a test: the new writer takes the place of the old one and reads
    // its settings and catalogue lists afresh. A checkDates other than 0 makes it refuse records
    // older than the stored ones.
    void open(int checkDates) {
        writer = std::make_unique<TArincImportDB>();
        writer->OpenDatabase(dm().DB, 0, checkDates);
        writer->SetLogFile(logFile.string());
    }
    std::string log() const {
        // A log that does not exist reads as an empty text, so comparing with "" also holds when
        // nothing was ever logged.
        std::ifstream in(logFile);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The batch and the points are separate lists on purpose: a point finds its row through the
    // entry prepared for it. Tests may therefore pass points without an entry, or entries without
    // a point.
    void importPoints(const gev424::TArincObjects& batch, const std::vector<TNavPoint>& points) {
        writer->PreparePoints(batch);
        for (const TNavPoint& p : points) writer->WritePoint(p);
        writer->EndPoints();
    }
    int pointId(const std::string& ident) {
        // Gives 0 for an unknown identifier, which no row is expected to have. Where several
        // points share an identifier it is the newest one, so take the id before importing a
        // namesake.
        return sqlInt("SELECT coalesce(max(id), 0) FROM vsign_point WHERE code_id = '" + ident + "'");
    }
    // Counts over the whole database, not just the tables of the kind being written. It should be
    // 0 once a kind is ended.
    int disabledTriggers() { return sqlInt("SELECT count(*) FROM pg_trigger WHERE tgenabled = 'D'"); }
    // The sum is 0 when the table has no counter row yet, so a difference before and after an
    // import can be taken in either case.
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
    // Frequencies arrive in hertz, and an NDB is stored in kilohertz: 350000 becomes 350.
    ndb.frequency = 350000;
    TNavPoint dot = navPoint(ptNdbMarker, "O", "UX");
    TNavPoint hypdot = navPoint(ptNdbMarker, "OD", "UX");
    // The class is what separates the two locators: with HO the marker becomes HYPDOT, while O
    // without it is a DOT.
    put(hypdot.ndbClass, "HO");
    TNavPoint terminal = navPoint(ptDesignated, "TERM1", "UX", "UXAA");
    // The section and the aerodrome of each record decide where its point belongs. ENR01 comes
    // from an en-route record and stays without an aerodrome, TERM1 names UXAA and gets its id.
    importPoints({pointRecord("D ", "", "NEWV", "UX"), pointRecord("DB", "", "NB", "UX"),
                  pointRecord("PN", "UXAA", "O", "UX"), pointRecord("PN", "UXAA", "OD", "UX"),
                  pointRecord("EA", "ENRT", "ENR01", "UX"), pointRecord("P ", "UXAA", "TERM1", "UX")},
                 {vor, ndb, dot, hypdot, navPoint(ptDesignated, "ENR01", "UX"), terminal});

    struct Row { const char* name; std::string sql; std::string expected; };
    // A locator fills two tables under one id, mkr and ndb, so both are looked at. Positions are
    // packed digits: 553000 is 55 degrees, 30 minutes, 0 seconds.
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
    // All rows are checked even after one has failed; the trace tells which it was.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sql(row.sql), row.expected);
    }
    EXPECT_EQ(writer->RefusedCount(), 0);
}

TEST_F(ArincImportTest, StoredPointsAreMatchedByRegionAndUpdated) {
    // A VOR/DME in UY with the identifier of the stored UX VOR "ZRV" (type 1 there).
    const int zrv = pointId("ZRV");
    // Taken before the import, so that rows updated in place can be told from rows added.
    const int before = sqlInt("SELECT count(*) FROM significant_point");
    const int globals = sqlInt("SELECT count(*) FROM \"$global\"");
    TNavPoint zrvUx = navPoint(ptVorDme, "ZRV", "UX");
    // 113.7 MHz given in hertz; the vor table holds megahertz.
    zrvUx.frequency = 113.7e6;
    TNavPoint ndbAsVor = navPoint(ptVor, "KB", "UX");   // stored as an NDB
    // Four records meet four points, but they don't pair off: WHAT has no point, and ZRV in UX
    // comes twice with one entry. Of the rest one point is new, the ZRV of UY, which is why both
    // counts grow by one.
    importPoints({pointRecord("D ", "", "ZRV", "UX"), pointRecord("D ", "", "ZRV", "UY"),
                  pointRecord("D ", "", "KB", "UX"), pointRecord("ZZ", "", "WHAT", "UX")},
                 {zrvUx, navPoint(ptVor, "ZRV", "UY"), ndbAsVor, navPoint(ptVor, "ZRV", "UX")});
    EXPECT_EQ(sqlInt("SELECT count(*) FROM significant_point"), before + 1);   // the UY one
    EXPECT_EQ(sqlInt("SELECT count(*) FROM \"$global\""), globals + 1);       // none for the ZZ record
    // The type changes from 1 to 17 under the same id. The VOR/DME also needs its dme row, which
    // the next check but one asks for.
    EXPECT_EQ(sql("SELECT point_type FROM significant_point WHERE id = " + std::to_string(zrv)), "17");
    EXPECT_EQ(sql("SELECT val_freq || ' ' || trim(code_id) FROM vor WHERE id = " + std::to_string(zrv)), "113.7 ZRV");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM dme WHERE id = " + std::to_string(zrv)), 1);
    const int kb = sqlInt("SELECT id FROM ndb WHERE code_id = 'KB'");
    // KB came as a VOR though it is stored as an NDB. The row of the new kind is added under the
    // old id, and the one of the old kind is not removed.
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
    // The default writer ignores dates, so one that checks them takes its place.
    open(1);
    // The imported records are of 25.01.2024, as the log line shows. ALMOS is a day newer in the
    // database and is kept; BERIN has the same date, which doesn't count as outdated, and is
    // renewed.
    exec("UPDATE significant_point SET data_wef = '2024-01-26' WHERE id = " + std::to_string(pointId("ALMOS")));
    exec("UPDATE significant_point SET data_wef = '2024-01-25' WHERE id = " + std::to_string(pointId("BERIN")));
    importPoints({pointRecord("EA", "ENRT", "ALMOS", "UX"), pointRecord("EA", "ENRT", "BERIN", "UX")},
                 {navPoint(ptDesignated, "ALMOS", "UX"), navPoint(ptDesignated, "BERIN", "UX")});
    EXPECT_EQ(sql("SELECT txt_name FROM significant_point WHERE id = " + std::to_string(pointId("ALMOS"))), "ALMOS");
    EXPECT_EQ(sql("SELECT txt_name FROM significant_point WHERE id = " + std::to_string(pointId("BERIN"))), "POINT BERIN");
    EXPECT_THAT(log(), HasSubstr("point Устаревшая дата 25.01.2024 в БД 26.01.2024  UX ALMOS adhp="));
}

TEST_F(ArincImportTest, FailingRecordIsLoggedAndSkippedOthersWritten) {
    // The constraint lets the database itself refuse one record in the middle of the batch. GOOD2
    // behind it then shows that the transaction can still be used after the error.
    exec("ALTER TABLE significant_point ADD CONSTRAINT no_bad_name CHECK (txt_name <> 'POINT BAD')");
    const int counterBefore = counter("significant_point");
    importPoints({pointRecord("EA", "ENRT", "GOOD1", "UX"), pointRecord("EA", "ENRT", "BAD", "UX"),
                  pointRecord("EA", "ENRT", "GOOD2", "UX")},
                 {navPoint(ptDesignated, "GOOD1", "UX"), navPoint(ptDesignated, "BAD", "UX"),
                  navPoint(ptDesignated, "GOOD2", "UX")});
    EXPECT_NE(pointId("GOOD1"), 0);
    EXPECT_NE(pointId("GOOD2"), 0);
    EXPECT_EQ(pointId("BAD"), 0);
    // The refused record must go as a whole: its row in the dependent table is rolled back to the
    // savepoint too.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM designated_point WHERE code_id = 'BAD'"), 0);
    EXPECT_EQ(writer->RefusedCount(), 1);
    EXPECT_THAT(log(), HasSubstr("point UX BAD adhp= : "));
    EXPECT_THAT(log(), HasSubstr("no_bad_name"));
    // Three records were tried and two written, yet the counter rises by one. It is raised per
    // block, not per row.
    EXPECT_EQ(counter("significant_point"), counterBefore + 1);   // once for the block
    EXPECT_EQ(disabledTriggers(), 0);
    // Written unjournalled: no backup copy of the imported rows.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM backup.significant_point WHERE txt_name LIKE 'POINT GOOD%'"), 0);
}

TEST_F(ArincImportTest, KilledImportLeavesTheDatabaseAsBeforeTheBatch) {
    const int points = sqlInt("SELECT count(*) FROM significant_point");
    const int globals = sqlInt("SELECT count(*) FROM \"$global\"");
    const std::string name = dbName();
    // The child inherits the parent's open connection and must not use it, as both would talk over
    // one socket. That is why it opens a database of its own by name.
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
        // _exit ends the process without running destructors or exit handlers. The writer gets no
        // chance to commit or clean up, and the parent's connection isn't closed from the child.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Makes sure that the child reached its _exit and was not ended by a signal on the way, in
    // which case the counts below would prove nothing about a broken-off batch.
    ASSERT_TRUE(WIFEXITED(status));
    // The lock of the block goes with its session.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM significant_point"), points);
    // Preparing a batch already registers ids for new points. These entries have to vanish with
    // the transaction as well, not just the points.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM \"$global\""), globals);
    EXPECT_EQ(disabledTriggers(), 0);
}

TEST_F(ArincImportTest, AerodromesByRegionKindAndRules) {
    const int uxaa = sqlInt("SELECT id FROM ad_hp WHERE code_icao = 'UXAA'");
    TAdHpRec same = adhpRecord("UXAA", "UX", 1);
    // An aerodrome is matched by code and region together, so this one must become a new row and
    // leave the stored UXAA alone.
    TAdHpRec other = adhpRecord("UXAA", "UY", 4);   // the same code in another region
    other.flightRules = 2;
    // 0 stands for no transition altitude. The value and its unit both have to be null, since a
    // unit without a value would mean nothing.
    other.transitionAltitude = 0;
    TAdHpRec odd = adhpRecord("UXZZ", "UX", 7);
    writer->PrepareAirports({airportRecord("UXAA", "UX"), airportRecord("UXAA", "UY"), airportRecord("UXZZ", "UX")});
    writer->WriteAirport(same);
    writer->WriteAirport(other);
    writer->WriteAirport(odd);
    // UXQQ was not in the prepared batch. It is passed over with a line in the log and does not
    // stop the others.
    writer->WriteAirport(adhpRecord("UXQQ", "UX", 1));
    writer->EndAirports();

    // The common head of the kind checks; each row adds its own condition. The left joins keep an
    // aerodrome whose kind has no catalogue code, so kind 7 reads "null null" instead of giving no
    // row.
    const std::string code = "SELECT coalesce(trim(T.txt_code), 'null') || ' ' || coalesce(trim(O.txt_code), 'null') "
                             "FROM ad_hp A LEFT JOIN \"CATALOG\" T ON T.id = A.code_type "
                             "LEFT JOIN \"CATALOG\" O ON O.id = A.code_ops WHERE ";
    // Two aerodromes now share the code UXAA. Leaving out the id stored before picks the new one.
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
    // Every message gets the same answer, but just the progress notices are counted. With answer 0
    // the gate writer has to stop at its first notice.
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM) override {
        if (msg == 0x590 && wParam == 0x100000) ++notices;
        return answer;
    }
    int notices = 0;
    LRESULT answer = 1;
};

TEST_F(ArincImportTest, GatesOnceEachAndStoppedByTheirWindow) {
    exec("INSERT INTO ad_hp (code_icao, border, txt_name) VALUES ('UXAC', 1, 'THIRD')");
    // G2 is stored as invalid with an old remark. The import has to renew this row, remark and
    // validity, and not add a second one.
    exec("INSERT INTO gate_stand (adhp, txt_desig, txt_rmk, valid) SELECT id, 'G2', 'OLD', 'N' FROM ad_hp "
         "WHERE code_icao = 'UXAA'");
    // G1 comes twice with different positions and names: one row must result, with the values of
    // the later record. UXNO has no aerodrome in the database, and UXAC follows it to show where
    // the work stopped.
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
    // Stopping is not undoing: EndGates still closes the kind and keeps the gates of the aerodrome
    // already written.
    writer->EndGates();
    // The aerodromes of the batch are counted whether the database knows them or not: UXAA, UXNO
    // and UXAC. One was written before the window's 0 took effect.
    EXPECT_EQ(block.aerodromes, 3);
    EXPECT_EQ(block.written, 1);
    EXPECT_EQ(window.notices, 1);
    // count proves that there is one row, so each max is simply that row's value. N55453200 is
    // stored as 554532, without the hundredths of a second.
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
    // Starting another kind ends the one still open, so the point becomes visible although
    // EndPoints was not called. EndSession below does the same for the aerodrome.
    writer->PrepareAirports({airportRecord("UXAA", "UX")});
    EXPECT_NE(pointId("OPEN1"), 0);
    writer->WriteAirport(adhpRecord("UXAA", "UX", 1));
    writer->EndSession();
    EXPECT_EQ(sql("SELECT txt_name FROM ad_hp WHERE code_icao = 'UXAA'"), "AERODROME UXAA");
    EXPECT_EQ(disabledTriggers(), 0);
}

// ---- Runways ------------------------------------------------------------------------------------

TEST(RunwayDesignators, Reciprocals) {
    // The number moves by 18, up or down to stay within 36: 09 gives 27, 27 gives 09, 36 gives 18.
    // L and R change places, as do the Cyrillic Л and П, and C stays. Fewer than two characters
    // give an empty text; letters in place of a number count as 00 and give 18.
    const std::pair<const char*, const char*> cases[] = {
        {"09L", "27R"}, {"27R", "09L"}, {"09", "27"}, {"05C", "23C"}, {"05", "23"}, {"36", "18"},
        {"18", "36"}, {"00", "18"}, {"09Л", "27П"}, {"27П", "09Л"}, {"9", ""}, {"", ""}, {"XX", "18"},
    };
    for (const auto& [designator, reciprocal] : cases) EXPECT_EQ(ReciprocalRunwayDesignator(designator), reciprocal) << designator;
}

// The stored runway 09/27 of UXAA (two geometry rows, three threshold points, a stopway on 09) and
// the runway 18/36 of UXAB (two threshold points), with an aerodrome the database lacks.
TEST_F(ArincImportTest, StoredRunwaysAreRenewed) {
    const int rwy = sqlInt("SELECT R.id FROM rwy R JOIN ad_hp A ON A.id = R.adhp WHERE A.code_icao = 'UXAA'");
    // A second geometry row, so that the import has a surplus one to remove.
    exec("INSERT INTO rwy_geometry (rwy, seqnr, val_len) VALUES (" + std::to_string(rwy) + ", 2, 10)");
    // The ids are joined into one text to be compared after the import. Equal values alone would
    // not tell rows that were updated from rows deleted and written again.
    const std::string thresholdsUxab = sql("SELECT string_agg(C.id::text, ',' ORDER BY C.id) FROM rwy_cline_point C "
                                           "JOIN rwy R ON R.id = C.rwy JOIN ad_hp A ON A.id = R.adhp WHERE A.code_icao = 'UXAB'");
    const int rwyBackups = sqlInt("SELECT count(*) FROM backup.rwy");
    writer->PrepareRunways({runwayRecord("UXAA", "RW09"), runwayRecord("UXAA", "RW27"), runwayRecord("UXAB", "RW36"),
                            runwayRecord("UXAB", "RW18"), runwayRecord("UXZZ", "RW05")});
    // Runways are grouped by aerodrome, and UXZZ counts as the third although the database lacks
    // it. It is found missing later, when its direction is written.
    ASSERT_EQ(writer->PreparedRunways().size(), 3u);
    EXPECT_EQ(writer->PreparedRunways()[0].runways.size(), 1u);   // 09 and 27 share one
    writer->WriteRunway(rwyDirection("UXAA", "RW09", 79.5, 90.5));   // stopway 0: the stored one goes
    // -1 marks a bearing that is not given. It must be stored as null, not as a number; the true
    // bearing beside it is kept.
    writer->WriteRunway(rwyDirection("UXAA", "RW27", -1, 270.5));
    // 36 is written ahead of 18 on purpose: the sequence number of a threshold point follows the
    // order of the batch, not the order of the designators.
    writer->WriteRunway(rwyDirection("UXAB", "RW36", 349));
    writer->WriteRunway(rwyDirection("UXAB", "RW18", 169));
    writer->WriteRunway(rwyDirection("UXZZ", "RW05", 50));
    writer->EndRunways();

    const std::string uxaa = "(SELECT R.id FROM rwy R JOIN ad_hp A ON A.id = R.adhp WHERE A.code_icao = 'UXAA')";
    struct Row { const char* name; std::string sql; std::string expected; };
    // The two runways show both ways of treating threshold points. UXAA had three, which do not
    // fit two directions, so they are written anew; UXAB had two, which are kept and updated.
    const Row rows[] = {
        {"runway", "SELECT txt_desig || ' ' || val_len_strip || ' ' || val_wid_strip FROM rwy WHERE id = " + uxaa,
         "09/27 3100 46"},
        {"one geometry row", "SELECT count(*) || ' ' || max(val_len) || ' ' || max(seqnr) FROM rwy_geometry WHERE rwy = " + uxaa,
         "1 3100 1"},
        {"threshold points anew", "SELECT string_agg(D.txt_desig || ':' || C.seqnr || ':' || C.horz_dist, ' ' ORDER BY C.seqnr) "
                                  "FROM rwy_cline_point C JOIN rwy_direction D ON D.id = C.rwydir WHERE C.rwy = " + uxaa,
         "09:1:3100 27:2:0"},
        {"bearings, -1 null", "SELECT string_agg(txt_desig || ':' || coalesce(val_mag_brg::text, 'null') || ':' || "
                              "val_true_brg, ' ' ORDER BY txt_desig) FROM rwy_direction WHERE rwy = " + uxaa,
         "09:79.5:90.5 27:null:270.5"},
        {"stopway deleted", "SELECT count(*) FROM swy S JOIN rwy_direction D ON D.id = S.rwydir WHERE D.rwy = " + uxaa, "0"},
        {"36 first, 18 second", "SELECT string_agg(D.txt_desig || ':' || C.seqnr, ' ' ORDER BY C.seqnr) FROM rwy_cline_point C "
                                "JOIN rwy_direction D ON D.id = C.rwydir JOIN rwy R ON R.id = C.rwy JOIN ad_hp A "
                                "ON A.id = R.adhp WHERE A.code_icao = 'UXAB'", "36:1 18:2"},
        {"two threshold points kept", "SELECT string_agg(C.id::text, ',' ORDER BY C.id) FROM rwy_cline_point C "
                                      "JOIN rwy R ON R.id = C.rwy JOIN ad_hp A ON A.id = R.adhp WHERE A.code_icao = 'UXAB'",
         thresholdsUxab},
        {"no runway for UXZZ", "SELECT count(*) FROM rwy_direction WHERE txt_desig = '05'", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sql(row.sql), row.expected);
    }
    EXPECT_THAT(log(), HasSubstr("rwy Аэродром не найден : UXZZ"));
    // Rows were updated and deleted, yet the backup table has not grown: the import writes without
    // a journal.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM backup.rwy"), rwyBackups);
    EXPECT_EQ(disabledTriggers(), 0);
}

TEST_F(ArincImportTest, NewRunwayOfTwoDirections) {
    // Neither direction is stored yet. The two records of the batch together give one runway,
    // named 09L/27R, before either direction is written.
    writer->PrepareRunways({runwayRecord("UXAB", "RW09L"), runwayRecord("UXAB", "RW27R")});
    TRwyDirectionRec first = rwyDirection("UXAB", "RW09L", 91);
    // A length above 0 makes a stopway row, and just for this direction. Its width is expected to
    // be 46, as the runway's.
    first.stopwayLength = 60;
    writer->WriteRunway(first);
    writer->WriteRunway(rwyDirection("UXAB", "RW27R", 271));
    writer->WriteRunway(rwyDirection("UXAB", "RW"));   // too short: nothing, no log line
    writer->EndRunways();
    const std::string runway = "(SELECT id FROM rwy WHERE txt_desig = '09L/27R')";
    EXPECT_EQ(sql("SELECT count(*) || ' ' || max(mode) || max(valid) FROM rwy WHERE id = " + runway), "1 WY");
    EXPECT_EQ(sql("SELECT string_agg(txt_desig, ' ' ORDER BY txt_desig) FROM rwy_direction WHERE rwy = " + runway), "09L 27R");
    EXPECT_EQ(sql("SELECT string_agg(D.txt_desig || ':' || C.seqnr, ' ' ORDER BY C.seqnr) FROM rwy_cline_point C "
                  "JOIN rwy_direction D ON D.id = C.rwydir WHERE C.rwy = " + runway), "09L:1 27R:2");
    EXPECT_EQ(sql("SELECT S.val_len || ' ' || S.val_wid || ' ' || D.txt_desig FROM swy S JOIN rwy_direction D "
                  "ON D.id = S.rwydir WHERE D.rwy = " + runway), "60 46 09L");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM rwy_geometry WHERE rwy = " + runway), 1);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM \"$global\" WHERE id = " + runway), 1);
    // Nothing at all may be logged, which also covers the designator that was too short.
    EXPECT_EQ(log(), "");
}

// ---- ILS and MLS --------------------------------------------------------------------------------

// The stored ILS IZR of UXAA (category I with a glide path, on 09; the aerodrome's variation 11°).
TEST_F(ArincImportTest, IlsByCategoryAndVariation) {
    // A subquery, not an id, so it is evaluated anew in each check and still finds the ILS by its
    // localizer after the update.
    const std::string izr = "(SELECT ils FROM ils_llz WHERE code_id = 'IZR')";
    // The first argument is the letter of column 13. MXX carries the one of an MLS, so the ILS
    // batch drops it, and its later WriteIls finds no entry and logs that.
    writer->PrepareIls({landingAidRecord('I', "UXAA", "IZR", "RW09"), landingAidRecord('I', "UXAA", "INEW", "RW27"),
                        landingAidRecord('L', "UXAA", "MXX", "RW27"), landingAidRecord('I', "UXZZ", "IZZ", "RW05")});
    TArincIlsRecord localizerOnly = ilsRecord("UXAA", "INEW", '0', 355);
    // For an ILS a frequency of 0 is stored as 0, unlike the null of a new VOR.
    localizerOnly.frequency = 0;
    // Category A has no glide path: the category becomes NOCAT and the stored glide path row has
    // to go. The true course is the magnetic one plus the variation of the aerodrome, 80 + 11 =
    // 91.
    writer->WriteIls(ilsRecord("UXAA", "IZR", 'A', 80));
    writer->WriteIls(localizerOnly);
    writer->WriteIls(ilsRecord("UXAA", "MXX", '1', 80));   // an MLS record in the ILS batch: never prepared
    writer->EndIls();

    struct Row { const char* name; std::string sql; std::string expected; };
    const Row rows[] = {
        {"stored: no glide path any more", "SELECT count(*) FROM ils_gp WHERE ils = " + izr, "0"},
        {"stored: updated", "SELECT trim(K.txt_code) || ' ' || L.val_freq || ' ' || L.val_mag_brg || ' ' || L.val_true_brg "
                            "|| ' ' || L.val_wid_course FROM ils I JOIN ils_llz L ON L.ils = I.id JOIN \"CATALOG\" K "
                            "ON K.id = I.code_cat WHERE I.id = " + izr, "NOCAT 110.3 80 91 4.5"},
        {"stored: direction kept", "SELECT D.txt_desig FROM ils I JOIN rwy_direction D ON D.id = I.rwydir WHERE I.id = " + izr, "09"},
        {"new: direction, variation of UXAA, frequency 0",
         "SELECT D.txt_desig || ' ' || L.val_freq || ' ' || L.val_true_brg || ' ' || I.mode || I.valid FROM ils_llz L "
         "JOIN ils I ON I.id = L.ils JOIN rwy_direction D ON D.id = I.rwydir WHERE L.code_id = 'INEW'", "27 0 6 WY"},
        {"new: no glide path", "SELECT count(*) FROM ils_gp G JOIN ils_llz L ON L.ils = G.ils WHERE L.code_id = 'INEW'", "0"},
        {"filtered by col 13", "SELECT count(*) FROM ils_llz WHERE code_id = 'MXX'", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sql(row.sql), row.expected);
    }
    EXPECT_THAT(log(), HasSubstr("ils ILS не найден : UXAA MXX"));
    EXPECT_EQ(disabledTriggers(), 0);
}

TEST_F(ArincImportTest, GlidePathAddedUnderItsReservedId) {
    // The stored ILS loses its glide path first, so the import has to add one to a row that
    // otherwise is only updated.
    exec("DELETE FROM ils_gp WHERE ils = (SELECT ils FROM ils_llz WHERE code_id = 'IZR')");
    const int before = sqlInt("SELECT last_value FROM s_child");
    writer->PrepareIls({landingAidRecord('I', "UXAA", "IZR", "RW09")});
    writer->WriteIls(ilsRecord("UXAA", "IZR", '2', 80));
    writer->EndIls();
    // The new id must lie above the sequence value noted before and not above its present one. So
    // it was drawn from s_child during this import, and no later draw can give it again.
    EXPECT_EQ(sql("SELECT G.id > " + std::to_string(before) + " AND G.id <= (SELECT last_value FROM s_child) "
                  "FROM ils_gp G WHERE G.ils = (SELECT ils FROM ils_llz WHERE code_id = 'IZR')"), "t");
    EXPECT_EQ(sql("SELECT G.val_slope || ' ' || G.val_rdh || ' ' || G.val_elev || ' ' || trim(K.txt_code) FROM ils_gp G "
                  "JOIN ils I ON I.id = G.ils JOIN \"CATALOG\" K ON K.id = I.code_cat "
                  "WHERE G.ils = (SELECT ils FROM ils_llz WHERE code_id = 'IZR')"), "3 15 149 II");
}

TEST_F(ArincImportTest, MlsByVariationFlagAndAzimuthKind) {
    exec("UPDATE \"CATALOG\" SET valid = 'N' WHERE domain = 'CODE_CAT_LDG_AID' AND txt_code = 'NOCAT'");
    // The catalogue lists are read when the database is opened. The writer made in SetUp still
    // knows NOCAT, so a new one is needed after the UPDATE.
    open(0);   // the category lists without NOCAT
    writer->PrepareMls({landingAidRecord('L', "UXAA", "MZR", "RW27"), landingAidRecord('L', "UXAA", "MZS", "RW09"),
                        landingAidRecord('L', "UXAA", "MZQ", "RW09"), landingAidRecord('I', "UXAA", "IZR", "RW09")});
    TArincMlsRecord back = mlsRecord("UXAA", "MZR", '1');
    // The minus sign marks a back azimuth, stored as B; the other MLS keeps F.
    put(back.backAzimuth, "-");
    TArincMlsRecord withVariation = mlsRecord("UXAA", "MZS", '3');
    // The variation counts just when its flag is set. MZS gets 259 + 11 = 270 as its true bearing.
    // MZR has no flag and gets null; the aerodrome's variation is not used in its place.
    withVariation.magVar = 11;
    withVariation.magVarPresent = 1;
    writer->WriteMls(back);
    writer->WriteMls(withVariation);
    writer->WriteMls(mlsRecord("UXAA", "MZQ", 'Z'));   // no category code: refused, logged
    writer->WriteMls(mlsRecord("UXAA", "IZR", '1'));
    writer->EndMls();

    const std::string azimuth = "SELECT trim(T.txt_code) || ' ' || coalesce(Z.val_true_brg::text, 'null') || ' ' || "
                                "Z.val_mag_brg || ' ' || Z.val_angle_prop_right || ' ' || Z.val_angle_cover_left "
                                "FROM mls M JOIN mls_azimuth Z ON Z.mls = M.id JOIN \"CATALOG\" T ON T.id = Z.code_type "
                                "WHERE M.code_id = ";
    EXPECT_EQ(sql(azimuth + "'MZR'"), "B null 259 40 61");
    EXPECT_EQ(sql(azimuth + "'MZS'"), "F 270 259 40 61");
    EXPECT_EQ(sql("SELECT trim(K.txt_code) || ' ' || M.code_channel || ' ' || trim(C.txt_code) || ' ' || D.txt_desig "
                  "FROM mls M JOIN \"CATALOG\" K ON K.id = M.code_cat JOIN \"CATALOG\" C ON C.id = M.code_mil "
                  "JOIN rwy_direction D ON D.id = M.rwydir WHERE M.code_id = 'MZR'"), "I 600 CIVIL 27");
    EXPECT_EQ(sql("SELECT E.val_angle_nml || ' ' || E.val_angle_mnm || ' ' || E.val_angle_span || ' ' || E.val_elev "
                  "FROM mls M JOIN mls_elevation E ON E.mls = M.id WHERE M.code_id = 'MZS'"), "3 2.5 15 149");
    EXPECT_EQ(sqlInt("SELECT count(*) FROM mls WHERE code_id IN ('MZQ', 'IZR')"), 0);
    // Just MZQ counts as refused. IZR, which found no prepared entry, leaves a line in the log but
    // does not raise the count.
    EXPECT_EQ(writer->RefusedCount(), 1);
    EXPECT_THAT(log(), HasSubstr("mls UXAA MZQ : нет кода NOCAT в CODE_CAT_LDG_AID"));
    EXPECT_THAT(log(), HasSubstr("mls MLS не найдена : UXAA IZR"));
    EXPECT_EQ(disabledTriggers(), 0);
}

TEST(ArincBearings, AddBearingStaysWithinTheCircle) {
    // The sum is brought into the range from 0 up to, but not including, 360. 11 + 355 = 366 gives
    // 6 and -5 + 3 = -2 gives 358. Exactly 360 becomes 0, so north has one value.
    const std::tuple<double, double, double> cases[] = {
        {11, 80, 91}, {11, 355, 6}, {-5, 3, 358}, {0, 360, 0}, {0, 0, 0}, {0, -1, 359}, {10, 350, 0},
    };
    for (const auto& [variation, bearing, sum] : cases)
        EXPECT_DOUBLE_EQ(TArincImportDB::AddBearing(variation, bearing), sum) << variation << " " << bearing;
}

} // namespace
