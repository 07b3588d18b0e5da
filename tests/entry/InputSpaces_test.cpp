// The airspace page's rules on the demo database: the type filter's codes, coordinate files into a
// polyline or a corridor's centre line, and the close clean-up of geometry rows.

#include "EntryDb.h"

#include "Codec.h"
#include "CoordList.h"
#include "DbHelpers.h"
#include "InputSpaces.h"
#include "Query.h"
#include "uDataModule.h"

#include <gtest/gtest.h>

namespace {

// Each listed index gives its code. 0, a negative index and 12 give an empty result, so a caller
// must test the result before using it as a type.
TEST(InputSpaces, TypeFilterItemsNameTheirCodes) {
    const std::pair<int, const char*> named[] = {{1, "FIR"}, {4, "CTR"}, {5, "T"}, {9, "TSA"}, {11, "NO-FIR"}};
    for (const auto& [index, code] : named) EXPECT_EQ(AirspaceTypeOfFilter(index), code) << index;
    for (int index : {0, -1, 12}) EXPECT_FALSE(AirspaceTypeOfFilter(index)) << index;
}

TEST(InputSpaces, CoordinateFilesInUtf8OrCodePage1251) {
    // The hemisphere letters here are Cyrillic, so their bytes differ between UTF-8 and code page
    // 1251 and the text shows which encoding was assumed.
    const std::string text = "С553000В0371545 Ю101010З0202020";
    // Text already in UTF-8 must pass unchanged; converting it a second time would garble the
    // letters.
    EXPECT_EQ(CoordFileText(text), text);
    EXPECT_EQ(CoordFileText(win::utf8ToCp1251(text)), text);
    // Both pairs are found only if the Cyrillic letters survive the conversion and the parser
    // accepts them beside N, S, E and W.
    EXPECT_EQ(ParseCoordList(CoordFileText(win::utf8ToCp1251(text))).size(), 2u);
}

// Fixture for replacing vertices and for the geometry clean-up. SetUp looks up the demo airspaces
// by code, the helpers act on them by id, and the results are read back with SQL as short strings,
// so one comparison covers number, order and values of the rows.
class SpaceGeometryTest : public entrytest::EntryDbTest {
protected:
    void SetUp() override {
        EntryDbTest::SetUp();
        // A skip in the base SetUp leaves only that function, so without this return the queries
        // below would still run.
        if (IsSkipped()) return;
        fir = sqlInt("SELECT id FROM airspace WHERE code_id = 'UXXX'");
        ctr = sqlInt("SELECT id FROM airspace WHERE code_id = 'UXAA'");
        restricted = sqlInt("SELECT id FROM airspace WHERE code_id = 'UXR1'");
        grc = sqlInt("SELECT id FROM \"CATALOG\" WHERE domain = 'CODE_TYPE_AIRSPACE_VERTEX' AND txt_code = 'GRC'");
    }
    // Gives "seqnr:lat,long" entries in seqnr order. Aggregating no rows yields null, which
    // coalesce turns into an empty string for an airspace without a border.
    std::string vertices(int space) {
        return sql("SELECT coalesce(string_agg(seqnr || ':' || geo_lat || ',' || geo_long, ' ' ORDER BY seqnr), '') "
                   "FROM airspace_border_vertex WHERE space = " + std::to_string(space));
    }
    // Centre line points belong to a corridor row and not to the airspace itself, hence the join.
    // An airspace with no corridor gives an empty string.
    std::string centreLine(int space) {
        return sql("SELECT coalesce(string_agg(V.seqnr || ':' || V.geo_lat || ',' || V.geo_long, ' ' ORDER BY V.seqnr), '') "
                   "FROM airspace_cline_vertex V JOIN airspace_corridor C ON C.id = V.corridor WHERE C.space = " +
                   std::to_string(space));
    }
    // Without a corridor id the load has to create the corridor row itself. The result is true
    // when the vertices were replaced, and false when the user declined or the text held no pairs.
    bool load(int space, TSpaceGeometry geometry, const std::string& text, std::optional<std::int32_t> corridor = {}) {
        return ReplaceSpaceVertices(dm().DB, {space, geometry, corridor, grc}, ParseCoordList(text), nullptr);
    }
    // Every geometry row of the three demo airspaces.
    std::string geometry() {
        // Counts in the order border, circle, corridor, centre line: "4|1|1|2" means four border
        // vertices, one circle, one corridor and two centre line points.
        return sql("SELECT (SELECT count(*) FROM airspace_border_vertex) || '|' || (SELECT count(*) FROM airspace_circle_vertex)"
                   " || '|' || (SELECT count(*) FROM airspace_corridor) || '|' || (SELECT count(*) FROM airspace_cline_vertex)");
    }
    TBorderTypeIds borderTypes() {
        const auto id = [this](const char* code) {
            return sqlInt(std::string("SELECT id FROM \"CATALOG\" WHERE domain = 'CODE_BORDER_TYPE' AND txt_code = '") + code + "'");
        };
        // The initialiser is positional, so the order of these four lookups must match the order
        // of the fields in TBorderTypeIds.
        return {id("BORDER"), id("CIRCLE"), id("ELLIPSE"), id("CORRIDOR")};
    }
    void cleanUp() {
        // The query uses the same connection as the transaction, so an exception in the middle
        // also takes back the deletions already made.
        db::TPSQLQuery query{&dm().DB, "FQuery"};
        RunInTransaction(dm().DB, [&] { CleanUpSpaceGeometry(query, borderTypes()); });
    }
    void refuseThirdInsert(const char* table) {
        // Rows 1 and 2 go in before row 3 raises, which makes the load fail when part of the new
        // geometry is already written.
        exec("CREATE FUNCTION public.refuse_third() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
             "IF NEW.seqnr = 3 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$");
        exec(std::string("CREATE TRIGGER refuse_third BEFORE INSERT ON ") + table +
             " FOR EACH ROW EXECUTE FUNCTION public.refuse_third()");
    }
    int fir = 0, ctr = 0, restricted = 0, grc = 0;
};

// Three pairs on two lines behind a word the parser must skip. N101010E0202020 becomes 101010 and
// 202020, S and W turn the sign, and the fraction in 111111.5 is kept.
constexpr const char* kFile = "Граница: N101010E0202020 S101010W0202020\r\nN111111.5E0212121.5";

TEST_F(SpaceGeometryTest, IntoAnEmptyPolylineWithoutAQuestionSouthAndWestNegative) {
    EXPECT_TRUE(load(ctr, TSpaceGeometry::Polyline, kFile));
    EXPECT_EQ(vertices(ctr), "1:101010,202020 2:-101010,-202020 3:111111.5,212121.5");
    // Each of the three new vertices must carry the GRC type passed in by load.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM airspace_border_vertex WHERE space = " + std::to_string(ctr) +
                     " AND code_type = " + std::to_string(grc)), 3);
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(SpaceGeometryTest, IntoAFilledPolylineAfterTheQuestion) {
    const std::string before = vertices(fir);
    // Answers are queued before the call, because the question is asked while load is still
    // running.
    seam.answerNext(ui::Answer::No);
    EXPECT_FALSE(load(fir, TSpaceGeometry::Polyline, kFile));
    EXPECT_EQ(vertices(fir), before);
    // ASSERT stops the test here, since the next line indexes the first box.
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Объект содержит метрику\r\nЗаменить ?");
    seam.answerNext(ui::Answer::Yes);
    EXPECT_TRUE(load(fir, TSpaceGeometry::Polyline, kFile));
    // The new vertices are numbered from 1 again, so the old ones were removed and not added to.
    EXPECT_EQ(vertices(fir), "1:101010,202020 2:-101010,-202020 3:111111.5,212121.5");
}

TEST_F(SpaceGeometryTest, ACentreLineMakesTheCorridorRowFirst) {
    EXPECT_TRUE(load(ctr, TSpaceGeometry::Corridor, kFile));
    EXPECT_EQ(sqlInt("SELECT count(*) FROM airspace_corridor WHERE space = " + std::to_string(ctr)), 1);
    EXPECT_EQ(centreLine(ctr), "1:101010,202020 2:-101010,-202020 3:111111.5,212121.5");
    EXPECT_TRUE(seam.boxes().empty());

    // This airspace already has a corridor with a centre line, so its id is passed in and the
    // question comes before the old points go.
    const int corridor = sqlInt("SELECT id FROM airspace_corridor WHERE space = " + std::to_string(restricted));
    seam.answerNext(ui::Answer::Yes);
    EXPECT_TRUE(load(restricted, TSpaceGeometry::Corridor, "N101010E0202020 N111111E0212121", corridor));
    EXPECT_EQ(centreLine(restricted), "1:101010,202020 2:111111,212121");
    // The count covers the whole test: none for the first load, one for this one.
    EXPECT_EQ(seam.boxes().size(), 1u);
}

// The empty list is caught before anything else happens: the filled border raises no question, and
// the airspace without a corridor does not get an empty corridor row.
TEST_F(SpaceGeometryTest, AFileWithoutPairsChangesNothingSilently) {
    const std::string before = geometry();
    EXPECT_FALSE(load(fir, TSpaceGeometry::Polyline, "no coordinates here"));
    EXPECT_FALSE(load(ctr, TSpaceGeometry::Corridor, ""));
    EXPECT_EQ(geometry(), before);
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(SpaceGeometryTest, ALoadFailingHalfWayKeepsTheOldBorder) {
    const std::string before = vertices(fir);
    refuseThirdInsert("airspace_border_vertex");
    seam.answerNext(ui::Answer::Yes);
    // With Yes the old border is replaced and the third insert raises. The old vertices can only
    // come back if deleting and inserting share one transaction.
    EXPECT_ANY_THROW(load(fir, TSpaceGeometry::Polyline, kFile));
    EXPECT_EQ(vertices(fir), before);
}

TEST_F(SpaceGeometryTest, CleanUpKeepsTheGeometryOfEachBorderType) {
    const TBorderTypeIds types = borderTypes();
    load(ctr, TSpaceGeometry::Polyline, kFile);   // the circle zone gets a polyline too
    cleanUp();
    EXPECT_EQ(geometry(), "4|1|1|2");   // its polyline goes, the circle and the others stay

    // Changed from a circle to a polyline: the circle row goes, the polyline stays.
    load(ctr, TSpaceGeometry::Polyline, kFile);
    exec("UPDATE airspace SET code_border_type = " + std::to_string(types.border) + " WHERE id = " + std::to_string(ctr));
    cleanUp();
    // The border count is 4 + 3 = 7, and the only circle row is gone.
    EXPECT_EQ(geometry(), "7|0|1|2");

    // A null border type keeps everything.
    exec("UPDATE airspace SET code_border_type = NULL WHERE id = " + std::to_string(restricted));
    load(restricted, TSpaceGeometry::Polyline, kFile);
    cleanUp();
    // Three more border vertices make 10, and the corridor of the same airspace stays beside them.
    EXPECT_EQ(geometry(), "10|0|1|2");
    // Counts user triggers that are switched off; the clean-up must not leave one disabled.
    EXPECT_EQ(sqlInt("SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal AND tgenabled = 'D'"), 0);
}

TEST_F(SpaceGeometryTest, ACleanUpFailingHalfWayKeepsEverything) {
    load(ctr, TSpaceGeometry::Polyline, kFile);
    const std::string before = geometry();
    exec("CREATE FUNCTION public.refuse_delete() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
    // A statement trigger fires even when the DELETE matches no row, so any delete on this table
    // raises.
    exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON airspace_circle_vertex FOR EACH STATEMENT "
         "EXECUTE FUNCTION public.refuse_delete()");
    // With null types the other airspaces keep everything, which leaves the circle row of this one
    // as the geometry to delete.
    exec("UPDATE airspace SET code_border_type = NULL WHERE id <> " + std::to_string(ctr));
    exec("UPDATE airspace SET code_border_type = " + std::to_string(borderTypes().border) + " WHERE id = " + std::to_string(ctr));
    EXPECT_ANY_THROW(cleanUp());
    EXPECT_EQ(geometry(), before);
    EXPECT_EQ(sqlInt("SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal AND tgenabled = 'D'"), 0);
}

} // namespace
