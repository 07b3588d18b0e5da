// Obstacles on fresh charts: the marking bits, the vector length by scale, rescaling, and what a
// second output finds changed, with and without a geoid.
#include "MapFixture.h"

#include "GeoidMagVar.h"
#include "PlaneGeometry.h"

#include <cmath>
#include <fstream>

using namespace maptest;

namespace {

// Only the marking is set and the group keeps its default, so this record gives marking bits 1.
// The latitude goes into x and the longitude into y, both converted from degrees to radians.
TObstacleRec obstacle(int id, double latDeg, double lonDeg) {
    TObstacleRec o;
    o.id = id;
    PutText(o, o.name, 52, "Мачта связи");
    o.marking = 2;
    o.position.kind = kValidPointKind;
    o.position.x = latDeg * kRad;
    o.position.y = lonDeg * kRad;
    o.position.h = 187.5;
    o.heightAboveGround = 46;
    return o;
}

// A PGM geoid grid of 12 m everywhere: -108 + 0.003 * 40000.
std::string constantGeoid() {
    std::string s = "P5\n# Offset -108\n# Scale 0.003\n36 19\n65535\n";
    // A maximum of 65535 means two bytes per sample, high byte first: 40000 is 156 * 256 + 64. The
    // braces build a two-character string; parentheses would mean a count and a fill character.
    for (int i = 0; i < 36 * 19; ++i) s += std::string{char(40000 >> 8), char(40000 & 0xFF)};
    return s;
}

class ObstacleOutputTest : public MapSiteTest {
protected:
    // The chart already exists here, because the ScratchChart base is constructed before the
    // fixture's members and before SetUp.
    void SetUp() override { obstacles.AttachMap(map, map, nullptr); }
    // Runs after each test, including those that opened no geoid, so that an opened grid does not
    // reach the next test.
    void TearDown() override { CloseGeoid(); }
    void openGeoid() {
        const auto file = folder.file("geoid.pgm");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before OpenGeoid reads it.
        std::ofstream(file, std::ios::binary) << constantGeoid();
        ASSERT_TRUE(OpenGeoid(map, file.string()));
        GeoidState.Use = 1;
    }
    // Takes the plane distance between the vector's two points, so it holds for any direction,
    // also after a test has turned the vector.
    double length(long key) const {
        return std::hypot(planeX(key, 2) - planeX(key, 1), planeY(key, 2) - planeY(key, 1));
    }
    TObstacleObject obstacles;
};

// A marking of 2 sets bit 1 and a group of 2 sets bit 2. The way back is not an exact inverse: a
// clear bit comes back as 1, so a pair of 0 and 0 packs to 0 and splits to 1 and 1.
TEST(ObstacleMarking, BitsAndCodes) {
    const struct {
        int marking, group;
        std::uint8_t bits;
    } cases[] = {{2, 2, 3}, {2, 0, 1}, {0, 2, 2}, {0, 0, 0}};
    for (const auto& c : cases) {
        TObstacleRec o;
        o.marking = c.marking;
        o.group = c.group;
        EXPECT_EQ(TObstacleObject::MarkingBits(o), c.bits);
        int marking = 0, group = 0;
        TObstacleObject::SplitMarking(c.bits, marking, group);
        EXPECT_EQ(marking, c.marking == 2 ? 2 : 1);
        EXPECT_EQ(group, c.group == 2 ? 2 : 1);
    }
    EXPECT_EQ(TObstacleObject::LengthForScale(50000), 200);
    // A length that rounds to zero falls back to 500, the same value a fresh object starts with.
    EXPECT_EQ(TObstacleObject::LengthForScale(100), 500);   // round(0.4) is 0
    EXPECT_EQ(TObstacleObject().VectorLength, 500);
}

TEST_F(ObstacleOutputTest, CreatedUnchangedAndMoved) {
    const TObstacleRec mast = obstacle(7, 55.5, 37.5);
    const int key = obstacles.OutputObstacle(mast);
    ASSERT_GT(key, 0);
    EXPECT_EQ(obstacles.OutputState, osCreated);
    EXPECT_EQ(sem(key, smObstacleMarking), "1");
    EXPECT_EQ(sem(key, smName), "Мачта связи");
    EXPECT_EQ(sem(key, smElevation), "187.5");
    EXPECT_EQ(sem(key, smHeightAboveGround), "46");
    EXPECT_EQ(sem(key, StatusSemantic), "2");
    EXPECT_NEAR(planeX(key, 2) - planeX(key, 1), obstacles.VectorLength, 1e-6);   // along the first axis
    EXPECT_NEAR(mapHPlane(load(key).get(), 2, 0), 187.5, 1e-9);

    // Zero means that nothing was written, not that the object is absent. OutputState tells an
    // unchanged obstacle from one without a position, which also returns 0 below.
    EXPECT_EQ(obstacles.OutputObstacle(mast), 0);
    EXPECT_EQ(obstacles.OutputState, osUnchanged);

    const TObstacleRec moved = [&] {
        TObstacleRec o = mast;
        o.position = movedNorth(map, mast.position, 20);
        return o;
    }();
    // The same id leads back to the same object, so the key stays and the status goes from 2 to 3.
    EXPECT_EQ(obstacles.OutputObstacle(moved), key);
    EXPECT_EQ(obstacles.OutputState, osUpdated);
    EXPECT_EQ(sem(key, StatusSemantic), "3");
    EXPECT_NEAR(planeY(key, 2) - planeY(key, 1), obstacles.VectorLength, 1e-6);   // rebuilt along the second
    EXPECT_NEAR(planeX(key, 2), planeX(key, 1), 1e-9);

    TObstacleRec nowhere = mast;
    nowhere.position = T3dPoint{};
    EXPECT_EQ(obstacles.OutputObstacle(nowhere), 0);
    EXPECT_EQ(obstacles.OutputState, osNotReady);
}

// The 12 m of the geoid are added to both heights: 187.5 becomes 199.5 and 46 becomes 58. The
// second output must compare these adjusted values with the stored ones, or an unchanged mast
// would count as updated.
TEST_F(ObstacleOutputTest, HeightsWithTheGeoidCompareAsWritten) {
    openGeoid();
    const TObstacleRec mast = obstacle(8, 55.5, 37.5);
    const int key = obstacles.OutputObstacle(mast);
    EXPECT_EQ(sem(key, smElevation), "199.5");
    EXPECT_EQ(sem(key, smHeightAboveGround), "58");
    EXPECT_EQ(obstacles.OutputObstacle(mast), 0);
    EXPECT_EQ(obstacles.OutputState, osUnchanged);

    TObstacleRec higher = mast;
    higher.position.h += 0.5;
    EXPECT_EQ(obstacles.OutputObstacle(higher), key);
    EXPECT_EQ(obstacles.OutputState, osUpdated);
    // 187.5 + 0.5 + 12 gives 200, written without a decimal part.
    EXPECT_EQ(sem(key, smElevation), "200");
}

TEST_F(ObstacleOutputTest, CompactFormComparesItsNameAsItStands) {
    TAdHpObstacle mast;
    mast.id = 9;
    mast.marking = obMarked | obGroup;
    PutText(mast, mast.name, 32, "Мачта");
    mast.elevation = 150;
    mast.heightAboveGround = 30;
    EXPECT_EQ(obstacles.OutputAdObstacle(mast), 0);   // no outline: no position
    EXPECT_EQ(obstacles.OutputState, osNotReady);
    // The position comes from the outline in this form, so one vertex is enough to make the same
    // record ready for output.
    mast.outline.emplace_back().point = obstacle(9, 55.6, 37.6).position;
    const int key = obstacles.OutputAdObstacle(mast);
    EXPECT_EQ(sem(key, smObstacleMarking), "3");
    EXPECT_EQ(obstacles.OutputAdObstacle(mast), 0);
    // Only the letter case differs from the stored name, and that already counts as a change.
    PutText(mast, mast.name, 32, "МАЧТА");
    EXPECT_EQ(obstacles.OutputAdObstacle(mast), key);
    EXPECT_EQ(obstacles.OutputState, osUpdated);
}

TEST_F(ObstacleOutputTest, RescalingKeepsVectorsWithinATenthAndStretchesTheOthers) {
    // As 190 m and 100 m vectors at 200 m for 1:50000, in proportion to the chart's own scale.
    const int scaled = TObstacleObject::LengthForScale(mapGetSiteScale(map, map));
    ASSERT_EQ(obstacles.VectorLength, scaled);
    // At a length of 200 this gives 190, which is 5 percent short and inside the tenth that
    // rescaling tolerates.
    obstacles.VectorLength = int(scaled * 0.95);
    const int kept = obstacles.OutputObstacle(obstacle(1, 55.5, 37.5));
    obstacles.VectorLength = scaled / 2;
    const int stretched = obstacles.OutputObstacle(obstacle(2, 55.6, 37.5));
    {   // turned to 30 degrees, keeping its length
        const TMapObject o = load(stretched);
        const T3dPoint first = MakePoint(mapXPlane(o.get(), 1, 0), mapYPlane(o.get(), 1, 0), 0, 0);
        const T3dPoint end = PolarPoint(first, kValidPointKind, scaled / 2, 30 * kRad, 0, 0);
        // Only the second point moves. The commit stores the turned vector in the chart, where
        // RescaleObstacles will find it.
        mapUpdatePointPlane(o.get(), end.x, end.y, 2, 0);
        mapCommitObject(o.get());
    }
    const double keptX = planeX(kept, 2);
    obstacles.RescaleObstacles();
    // An exact comparison, because a vector within the tolerance must not be rewritten at all.
    EXPECT_EQ(planeX(kept, 2), keptX);
    EXPECT_NEAR(length(stretched), scaled, 1e-6);
    // The stretched vector keeps its 30 degrees, so rescaling works along the existing direction
    // and does not rebuild the vector along an axis.
    EXPECT_NEAR(std::atan2(planeY(stretched, 2) - planeY(stretched, 1), planeX(stretched, 2) - planeX(stretched, 1)),
                30 * kRad, 1e-9);
}

} // namespace
