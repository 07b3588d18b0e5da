// The exchange form: the library's messages reach the writer only with sound framing and payloads
// of their size; an import without a database goes onto the map alone.
#include "ArincRecords.h"
#include "DemoDb.h"
#include "uArincForm.h"
#include "uArincToDB.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <numbers>
#include <vector>

using namespace arinctest;

namespace {

// A document without a file on the program's classifier, its plane around 37 degrees east.
HMAP temporaryMap() {
    // The call fills the structure for the map type, so the axis meridian is set after it. The
    // angle is in radians: 37 degrees are about 0.646. The caller owns the returned map and has to
    // close it with mapCloseMap.
    MAPREGISTEREX reg{};
    mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
    reg.AxisMeridian = 37 * std::numbers::pi / 180;
    return mapCreateTempSiteEx((std::string(QORVELL_HOST_DIR) + "qor.rsc").c_str(), &reg);
}

// The test plays the part of the library: it sends the form's window the same WM_COPYDATA messages
// and then looks at the writer, the database and the message boxes.
class ArincFormTest : public dmtest::DemoDbTest {
protected:
    // SendMessage returns after the window has handled the message, so data has to live just until
    // then and its effect can be checked on the next line. The command travels twice, in the
    // structure and as wParam.
    LRESULT send(WPARAM command, const void* data, std::size_t size) {
        const COPYDATASTRUCT copy{command, DWORD(size), data};
        return win::SendMessage(form.handle(), WM_COPYDATA, command, reinterpret_cast<LPARAM>(&copy));
    }
    // A batch opens with two 32-bit numbers, its total size and its count. They are overwritten in
    // a copy, so the caller's payload stays good; cut shortens the size announced to the window.
    // The payload must hold at least eight bytes.
    LRESULT sendBatch(WPARAM command, std::vector<std::byte> payload, std::int32_t total, std::int32_t count,
                      std::size_t cut = 0) {
        std::memcpy(payload.data(), &total, 4);
        std::memcpy(payload.data() + 4, &count, 4);
        return send(command, payload.data(), payload.size() - cut);
    }
    int points() { return sqlInt("SELECT count(*) FROM significant_point"); }

    TfrmArinc form{"/nonexistent/"};
};

TEST_F(ArincFormTest, BatchesAndRecordsAreTakenOnlyWhenWhole) {
    form.BeginImportSession();
    const gev424::TArincObjects groups = {pointRecord("EA", "ENRT", "MSG01", "UX")};
    const std::vector<std::byte> good = gev424::batchPayload(groups);
    struct Case { const char* name; std::int32_t total, count; std::size_t cut; };
    // One group takes 668 bytes after the 8 of the head, so the good total is 676. Count 0 with
    // total 8 and count -1 with 8 - 668 agree with that formula; they have to be refused for the
    // count itself.
    const Case refused[] = {
        {"count 0", 8, 0, 0},
        {"total off by one", 668 + 9, 1, 0},
        {"payload shorter than its total", 668 + 8, 1, 100},
        {"negative count", 8 - 668, -1, 0},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // The answer is 1 for refused messages as well, so it says nothing about success. Whether
        // a batch was taken shows in the prepared points.
        EXPECT_EQ(sendBatch(0x9100, good, c.total, c.count, c.cut), 1);
        EXPECT_TRUE(form.Writer()->PreparedPoints().empty());
    }
    EXPECT_EQ(send(0x9100, good.data(), good.size()), 1);
    ASSERT_EQ(form.Writer()->PreparedPoints().size(), 1u);

    const TNavPoint point = navPoint(ptDesignated, "MSG01", "UX");
    EXPECT_EQ(send(0x9000, &point, sizeof point - 1), 1);   // short: not read
    EXPECT_EQ(send(0x9000, nullptr, 0), 1);
    // The entry still waits for its record: neither the short message nor the empty one has used
    // it up. The whole record sent below can therefore still be written.
    EXPECT_EQ(form.Writer()->PreparedPoints()[0].state, 1);
    EXPECT_EQ(send(0x1234, nullptr, 0), 1);                  // not a command of ours
    EXPECT_EQ(send(0x9000, &point, sizeof point), 1);
    EXPECT_EQ(send(0x9200, nullptr, 0), 1);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM vsign_point WHERE code_id = 'MSG01'"), 1);

    // A log name is cut to 255 characters, also when its payload says it is longer.
    const std::string name(300, 'n');
    EXPECT_EQ(send(0xF000, name.c_str(), name.size() + 1), 1);
    EXPECT_EQ(form.Writer()->LogFileName(), std::string(255, 'n'));
    // The ten bytes sent hold no terminating zero. The form has to take the length from the
    // payload size and not search for an end.
    EXPECT_EQ(send(0xF000, name.c_str(), 10), 1);
    EXPECT_EQ(form.Writer()->LogFileName(), std::string(10, 'n'));
    EXPECT_EQ(send(0xF100, nullptr, 0), 1);
    form.EndImportSession();
}

// Runways and obstacles reach the writer; a new obstacle of an aerodrome is measured on the map the
// import was given.
TEST_F(ArincFormTest, RunwaysAndObstaclesReachTheWriter) {
    HMAP map = temporaryMap();
    ASSERT_NE(map, nullptr);
    // The session borrows the map: it is closed further down, after EndImportSession.
    form.BeginImportSession(map);
    const std::vector<std::byte> runways =
        gev424::batchPayload(gev424::TArincObjects{runwayRecord("UXAB", "RW09L"), runwayRecord("UXAB", "RW27R")});
    EXPECT_EQ(send(0x4100, runways.data(), runways.size()), 1);
    for (const char* designator : {"RW09L", "RW27R"}) {
        const TRwyDirectionRec direction = rwyDirection("UXAB", designator, 90);
        EXPECT_EQ(send(0x4000, &direction, sizeof direction), 1);
    }
    EXPECT_EQ(send(0x4200, nullptr, 0), 1);
    EXPECT_EQ(send(0x8100, nullptr, 0), 1);
    const TObstacleRec obstacle = obstacleRecord("FORM1", "UXAA", '3', {2020, 3, 0, 1, 0, 0, 0, 0});
    // One byte short of the structure. The count of one obstacle at the end shows that this
    // message wrote none.
    EXPECT_EQ(send(0x8000, &obstacle, sizeof obstacle - 1), 1);   // short: not read
    EXPECT_EQ(send(0x8000, &obstacle, sizeof obstacle), 1);
    EXPECT_EQ(send(0x8200, nullptr, 0), 1);
    form.EndImportSession();
    mapCloseMap(map);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM rwy WHERE txt_desig = '09L/27R'"), 1);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM obstacle WHERE code_id = 'FORM1'"), 1);
    // The link between the new obstacle and its aerodrome is what the measuring on the map yields.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM obstacle_in I JOIN obstacle O ON O.id = I.obstacle WHERE O.code_id = 'FORM1'"), 1);
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(ArincFormTest, KeptHeadersServeOneBatchEach) {
    form.BeginImportSession();
    TAirspaceRec header{};
    header.spaceType = 3;
    put(header.ident, "UXFM");
    put(header.region, "UX");
    TMetricItem corner{};
    corner.point = {9, 0, radians(55), radians(37), 0};
    const std::vector<std::byte> outline = gev424::batchPayload(std::vector<TMetricItem>(3, corner));
    const std::vector<std::byte> twoCorners = gev424::batchPayload(std::vector<TMetricItem>(2, corner));
    EXPECT_EQ(send(0x2100, nullptr, 0), 1);
    EXPECT_EQ(send(0x2000, &header, sizeof header), 1);
    EXPECT_EQ(send(0x2001, outline.data(), outline.size()), 1);
    // Had the header stayed in force, the outline would be replaced by two corners or grow to
    // five. The count at the end must be the three of the first batch.
    EXPECT_EQ(send(0x2001, twoCorners.data(), twoCorners.size()), 1);   // its header is used up
    EXPECT_EQ(send(0x2200, nullptr, 0), 1);
    TProcHeader procedure{};
    put(procedure.designator, "FORM1");
    put(procedure.aerodromeIcao, "UXAA");
    TProcLeg leg{};
    put(leg.pathTerminator, "CA");
    const std::vector<std::byte> legs = gev424::batchPayload(std::vector<TProcLeg>(1, leg));
    EXPECT_EQ(send(0xB100, nullptr, 0), 1);
    EXPECT_EQ(send(0xB000, &procedure, sizeof procedure), 1);
    // The right total is 2832 + 8. The bad batch still uses up the header, so the good legs that
    // follow belong to no procedure and FORM1 is not stored. Keeping the header would tie legs to
    // the wrong procedure.
    EXPECT_EQ(sendBatch(0xB001, legs, 2832 + 9, 1), 1);               // framing off: taken by no one
    EXPECT_EQ(send(0xB001, legs.data(), legs.size()), 1);             // its header went with the bad batch
    EXPECT_EQ(send(0xB800, nullptr, 0), 1);
    // An airway without segments is a valid message and must pass through without harm.
    const std::vector<std::byte> noRoute = gev424::batchPayload(std::vector<TEnrouteSegment>{});
    EXPECT_EQ(send(0x1100, nullptr, 0), 1);
    EXPECT_EQ(send(0x1000, noRoute.data(), noRoute.size()), 1);
    EXPECT_EQ(send(0x1200, nullptr, 0), 1);
    form.EndImportSession();
    EXPECT_EQ(sqlInt("SELECT count(*) FROM airspace_border_vertex V JOIN airspace A ON A.id = V.space "
                     "WHERE A.code_id = 'UXFM'"), 3);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM sid WHERE txt_desig = 'FORM1'"), 0);
    // Triggers are off while a kind is written. None may stay off after the session, also when
    // batches were refused.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM pg_trigger WHERE tgenabled = 'D'"), 0);
    EXPECT_TRUE(seam.boxes().empty());
}

// The writer exists from BeginImportSession on. Without it the message is answered with the usual
// 1 and must not create one.
TEST_F(ArincFormTest, MessagesWithoutAnImportAreIgnored) {
    const gev424::TArincObjects groups = {pointRecord("EA", "ENRT", "MSG02", "UX")};
    const std::vector<std::byte> payload = gev424::batchPayload(groups);
    EXPECT_EQ(send(0x9100, payload.data(), payload.size()), 1);
    EXPECT_EQ(form.Writer(), nullptr);
}

TEST_F(ArincFormTest, MissingLibraryIsReported) {
    TTaskParams params{};
    // The form was made with a folder that does not exist, so loading fails before the null map
    // matters. Import and export each report once, in the order of the calls.
    form.ImportFromArinc(nullptr, params);
    form.ExportToArinc(nullptr, params);
    ASSERT_EQ(seam.boxes().size(), 2u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Не найдена блилиотека gev424.dll\r\nИмпорт невозможен.");
    EXPECT_EQ(seam.boxes()[1].box.text, "Не найдена блилиотека gev424.dll\r\nЭкспорт невозможен.");
    EXPECT_EQ(seam.boxes()[0].box.icon, ui::Icon::Warning);
}

TEST_F(ArincFormTest, WithoutDatabaseThePointsGoOntoTheMap) {
    // The connection is closed before the import and opened again at the end, to show that the
    // database got none of the points.
    dm().CloseConnection();
    HMAP map = temporaryMap();
    ASSERT_NE(map, nullptr);
    TfrmArinc withLibrary(QORVELL_HOST_DIR);
    // The import writes its log beside the file: a copy in the build folder keeps the sources clean.
    const std::string file = std::string(QORVELL_HOST_DIR) + dbName() + ".ux.pc";
    std::filesystem::copy_file(std::string(QORVELL_SOURCE_DIR) + "tests/platform/gev424/data/ux.pc", file,
                               std::filesystem::copy_options::overwrite_existing);
    // The answer has to be waiting before the import starts, because the import opens the file
    // dialog itself.
    seam.answerFileDialog(file);
    TTaskParams params{};
    withLibrary.ImportFromArinc(map, params);
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Импорт завершён");
    EXPECT_EQ(seam.boxes()[0].box.caption, "Фоновая форма ARINC");
    SITEINFO info{};
    // The map library expects the size of the structure to be set by the caller before the call.
    info.Length = sizeof info;
    mapGetSiteInfoEx(map, map, &info, nullptr, 0);
    EXPECT_EQ(info.ObjectCount, 8 + 2);   // the points and aerodromes of the file
    mapCloseMap(map);
    connect();
    EXPECT_EQ(sqlInt("SELECT count(*) FROM vsign_point WHERE code_id = 'WPT01'"), 0);
}

TEST_F(ArincFormTest, MapExportReportsWithItsOwnCaption) {
    HMAP map = temporaryMap();
    ASSERT_NE(map, nullptr);
    TfrmArinc withLibrary(QORVELL_HOST_DIR);
    const std::string file = std::string(QORVELL_HOST_DIR) + dbName() + ".export.txt";
    seam.answerFileDialog(file);
    TTaskParams params{};
    withLibrary.ExportToArinc(map, params);
    mapCloseMap(map);
    // The map is closed and the file removed ahead of the checks, so a failing ASSERT leaves
    // nothing behind.
    std::remove(file.c_str());
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Экcпорт завершён");   // its third letter is a Latin c
    EXPECT_EQ(seam.boxes()[0].box.caption, "Фоновая форма ARINC");
}

} // namespace
