// Objects of the map access library: create, commit, seek, edit, delete; metric, semantics, texts;
// and the failure values of null and stale handles.
#include "TestMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace gevtest;

namespace {

// Drives map objects through their handles and checks both the returned numbers and the state left
// behind. An object is created empty, registered with a code and a local, given points and
// semantics, then committed, which yields its key. Seeking that key loads the object into another
// handle, so tests can compare the map's content with what was put in. Points and semantics are
// numbered from 1, contours from 0. Other tests cover geometry, texts, copies between maps, and
// calls that must fail without doing harm.
constexpr double kPi = std::numbers::pi;
constexpr double kRad = kPi / 180;

// Each test gets its own map in its own scratch folder. TearDown runs before the members are
// destroyed, so the map is closed while the folder still exists.
class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { map = createMap(folder.file("objects.sit")); }
    void TearDown() override { mapCloseMap(map); }

    HOBJ newObject() { return mapCreateSiteObject(map, map, kMetricDouble2D, 0); }
    // Returns the key of the committed point, or 0 if the commit fails. Freeing the handle leaves
    // the object in the map, where callers find it again by the key.
    long commitPoint(long excode, double latDeg, double lonDeg) {
        HOBJ obj = newObject();
        mapRegisterObject(obj, excode, kLocalPoint);
        mapAppendPointGeoWGS84(obj, latDeg * kRad, lonDeg * kRad, 0);
        const long key = mapCommitObject(obj);
        mapFreeObject(obj);
        return key;
    }

    ScratchFolder folder;
    HMAP map = nullptr;
};

TEST_F(ObjectsTest, CreateCommitSeekEditDeleteRoundTrip) {
    HOBJ obj = newObject();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(mapObjectKey(obj), 0);   // no key before the first commit
    ASSERT_EQ(mapRegisterObject(obj, 2000100, kLocalPoint), 1);
    ASSERT_EQ(mapAppendPointGeoWGS84(obj, 55.5 * kRad, 37.25 * kRad, 0), 1);
    const std::string name = cp1251("Внуково");
    // Each append returns the number of the new semantic, hence 1, 2 and 3 here. The length passed
    // counts the terminating null, which must not show up in the text read back.
    EXPECT_EQ(mapAppendSemantic(obj, 9, name.c_str(), long(name.size() + 1)), 1);
    EXPECT_EQ(mapAppendSemanticLong(obj, 99, 2), 2);
    EXPECT_EQ(mapAppendSemanticDouble(obj, 32900, 4711), 3);
    const long key = mapCommitObject(obj);
    ASSERT_GT(key, 0) << lastError();
    EXPECT_EQ(mapObjectKey(obj), key);
    mapFreeObject(obj);

    // A second handle proves that the values come from the map and not from what the first handle
    // held in memory.
    HOBJ cursor = newObject();
    ASSERT_EQ(mapSeekSiteObject(map, map, cursor, key), 1);
    EXPECT_EQ(mapObjectExcode(cursor), 2000100);
    EXPECT_EQ(mapObjectLocal(cursor), kLocalPoint);
    EXPECT_EQ(mapPointCount(cursor, 0), 1);
    double b = 0, l = 0;
    ASSERT_EQ(mapGetGeoPointWGS84(cursor, &b, &l, 1, 0), 1);
    EXPECT_NEAR(b / kRad, 55.5, 1e-10);    // the plane round trip is good to nanometres
    EXPECT_NEAR(l / kRad, 37.25, 1e-10);
    EXPECT_EQ(semanticText(cursor, 9), "Внуково");
    EXPECT_EQ(semanticText(cursor, 99), "2");
    EXPECT_DOUBLE_EQ(mapSemanticCodeDoubleValue(cursor, 32900, 1), 4711);

    // Edit: the status becomes 3 and a second name is added; the key stays.
    const long status = mapSemanticNumber(cursor, 99);
    ASSERT_EQ(status, 2);
    // Changing a semantic goes by its number in the object, not by its code, so the code 99 is
    // first looked up as number 2.
    EXPECT_EQ(mapSetSemanticValue(cursor, status, "3", 16), 1);
    const std::string alt = cp1251("Vnukovo");
    // A length of 0 means that the text is read up to its terminating null.
    mapAppendSemantic(cursor, 19, alt.c_str(), 0);
    EXPECT_EQ(mapCommitObject(cursor), key);

    HOBJ again = newObject();
    ASSERT_EQ(mapSeekSiteObject(map, map, again, key), 1);
    EXPECT_EQ(semanticText(again, 99), "3");
    EXPECT_EQ(semanticText(again, 19), "Vnukovo");
    // Three semantics from the first commit plus the added name make 4; changing the status
    // replaced a value and added none.
    EXPECT_EQ(mapSemanticAmount(again), 4);

    ASSERT_EQ(mapDeleteObject(again), 1);
    EXPECT_EQ(mapSeekSiteObject(map, map, cursor, key), 0);   // removed at once
    EXPECT_EQ(mapDeleteObject(again), 0);                     // nothing left to delete
    mapFreeObject(again);
    mapFreeObject(cursor);
}

TEST_F(ObjectsTest, KeysAreUniqueAndNeverReused) {
    const long first = commitPoint(2000100, 10, 10);
    const long second = commitPoint(2000100, 11, 11);
    EXPECT_NE(first, second);
    HOBJ obj = newObject();
    // Deleting the newest object is the telling case: a next key worked out from the largest key
    // still present would hand this one out again.
    ASSERT_EQ(mapSeekSiteObject(map, map, obj, second), 1);
    mapDeleteObject(obj);
    mapFreeObject(obj);
    const long third = commitPoint(2000100, 12, 12);
    EXPECT_NE(third, second);
    EXPECT_NE(third, first);
}

TEST_F(ObjectsTest, UnregisteredObjectIsNotCommitted) {
    HOBJ obj = newObject();
    mapAppendPointPlane(obj, 1, 2, 0);
    EXPECT_EQ(mapCommitObject(obj), 0);
    EXPECT_NE(lastError().find("not registered"), std::string::npos);
    EXPECT_EQ(mapRegisterObject(obj, 1, 5), 0);   // no local 5
    mapFreeObject(obj);
}

TEST_F(ObjectsTest, NullForeignAndStaleHandlesGiveFailureValues) {
    HOBJ obj = newObject();
    mapRegisterObject(obj, 2000100, kLocalPoint);
    mapFreeObject(obj);
    // An address the library never handed out. It has to be recognised as foreign without being
    // followed, as reading memory there would normally crash.
    HOBJ invented = reinterpret_cast<HOBJ>(std::uintptr_t(0x1234));
    // Four kinds of bad handle: null, already freed, never issued, and a live handle of a
    // different type.
    for (HOBJ bad : {HOBJ(nullptr), obj, invented, HOBJ(map)}) {
        EXPECT_EQ(mapCommitObject(bad), 0);
        EXPECT_EQ(mapObjectLocal(bad), -1);
        EXPECT_EQ(mapPointCount(bad, 0), 0);
        EXPECT_EQ(mapAppendPointPlane(bad, 1, 1, 0), 0);
        EXPECT_EQ(mapXPlane(bad, 1, 0), 0.0);
        EXPECT_EQ(mapSemanticAmount(bad), 0);
        EXPECT_EQ(mapSeekSiteObject(map, map, bad, 1), 0);
        mapFreeObject(bad);   // no crash, nothing happens
    }
    // Failure is -1 here because 0 is a valid count for an open map.
    EXPECT_EQ(mapGetSiteCount(nullptr), -1);
    EXPECT_EQ(mapGetSiteIdent(invented, 0), nullptr);
    EXPECT_EQ(mapCreateSiteObject(map, invented, kMetricDouble2D, 0), nullptr);
    EXPECT_EQ(mapCreateSiteObject(map, map, 12345, 0), nullptr);   // unknown metric kind
}

TEST_F(ObjectsTest, HandlesOfAClosedMapGoStale) {
    ScratchFolder other;
    HMAP second = createMap(other.file("second.sit"));
    HOBJ obj = mapCreateSiteObject(second, second, kMetricDouble2D, 0);
    HSELECT select = mapCreateSiteSelectContext(second, second);
    mapRegisterObject(obj, 2000100, kLocalPoint);
    // The map goes first on purpose, while an object and a select context made from it are still
    // held; both are still freed by the caller at the end.
    mapCloseMap(second);
    EXPECT_EQ(mapGetSiteCount(second), -1);
    EXPECT_EQ(mapAppendPointGeoWGS84(obj, 0, 0, 0), 0);   // needs the closed map's plane
    EXPECT_EQ(mapCommitObject(obj), 0);
    EXPECT_EQ(mapSeekSiteSelectObject(second, second, obj, select, kSeekFirst), 0);
    EXPECT_EQ(mapSeekSelectObjectCount(second, select), 0);
    mapDeleteSelectContext(select);
    mapFreeObject(obj);
}

TEST_F(ObjectsTest, MetricEditing) {
    HOBJ obj = newObject();
    mapRegisterObject(obj, 3000100, kLocalLine);
    // The return value is the point's number in its contour, so the five points (0, 0) to (400,
    // 40) give 1 to 5.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mapAppendPointPlane(obj, 100.0 * i, 10.0 * i, 0), i + 1);
    EXPECT_EQ(mapAppendPointPlane(obj, 7, 8, 1), 1);   // opens a second contour
    EXPECT_EQ(mapPolyCount(obj), 2);
    // Contours 0 and 1 exist, so the next one that could be opened is 2; a gap is refused.
    EXPECT_EQ(mapAppendPointPlane(obj, 7, 8, 3), 0);   // contour 2 would be skipped

    EXPECT_EQ(mapUpdatePointPlane(obj, -1, -2, 2, 0), 1);
    EXPECT_EQ(mapXPlane(obj, 2, 0), -1);
    EXPECT_EQ(mapYPlane(obj, 2, 0), -2);
    EXPECT_EQ(mapSetHPlane(obj, 123.5, 3, 0), 1);
    EXPECT_EQ(mapHPlane(obj, 3, 0), 123.5);
    // Later points move up by one: X runs -1, 200, 300, 400 afterwards.
    EXPECT_EQ(mapDeletePointPlane(obj, 1, 0), 1);
    EXPECT_EQ(mapPointCount(obj, 0), 4);
    EXPECT_EQ(mapXPlane(obj, 1, 0), -1);   // the former second point
    EXPECT_EQ(mapDeletePointPlane(obj, 9, 0), 0);
    // The run from 2 to 3 includes both ends, so 200 and 300 go and 400 becomes point 2.
    EXPECT_EQ(mapDeletePartObject(obj, 2, 3, 0), 1);
    EXPECT_EQ(mapPointCount(obj, 0), 2);
    EXPECT_EQ(mapXPlane(obj, 2, 0), 400);
    EXPECT_EQ(mapDeletePartObject(obj, 1, mapPointCount(obj, 0), 0), 1);
    EXPECT_EQ(mapPointCount(obj, 0), 0);
    EXPECT_EQ(mapDeletePartObject(obj, 1, 0, 0), 0);   // an empty contour has no run to delete

    // Clearing keeps the handle usable but drops the registration, hence local -1, and cuts two
    // contours back to a single empty one.
    ASSERT_EQ(mapClearObject(obj, 1, kMetricPlain), 1);
    EXPECT_EQ(mapObjectLocal(obj), -1);
    EXPECT_EQ(mapPolyCount(obj), 1);
    EXPECT_EQ(mapPointCount(obj, 0), 0);
    mapFreeObject(obj);
}

TEST_F(ObjectsTest, FrameDirectionRotationAndShift) {
    HOBJ obj = newObject();
    mapRegisterObject(obj, 5100100, kLocalArea);
    // North, then east, then south: clockwise on a map with north up.
    for (const auto& p : {DOUBLEPOINT{0, 0}, DOUBLEPOINT{100, 0}, DOUBLEPOINT{100, 200}, DOUBLEPOINT{0, 200}})
        mapAppendPointPlane(obj, p.X, p.Y, 0);
    DFRAME frame{};
    ASSERT_EQ(mapObjectFrame(obj, &frame), 1);
    EXPECT_EQ(frame.X1, 0);
    EXPECT_EQ(frame.Y1, 0);
    EXPECT_EQ(frame.X2, 100);
    EXPECT_EQ(frame.Y2, 200);
    EXPECT_EQ(mapObjectDirect(obj, 0), kDirectClockwise);
    mapChangeObjectDirect(obj, 0);
    EXPECT_EQ(mapObjectDirect(obj, 0), kDirectCounterClockwise);
    EXPECT_EQ(mapGetExclusiveSubject(obj, 0), 0);
    // The first point is read back from the object instead of being assumed to be (0, 0), since
    // the contour has just been reversed.
    mapAppendPointPlane(obj, mapXPlane(obj, 1, 0), mapYPlane(obj, 1, 0), 0);
    EXPECT_EQ(mapGetExclusiveSubject(obj, 0), 1);   // closed now

    // Side directions from the first axis (north) towards the second (east).
    HOBJ line = newObject();
    mapRegisterObject(line, 3000100, kLocalLine);
    for (const auto& p : {DOUBLEPOINT{0, 0}, DOUBLEPOINT{10, 0}, DOUBLEPOINT{10, 10}, DOUBLEPOINT{0, 10}, DOUBLEPOINT{0, 0}})
        mapAppendPointPlane(line, p.X, p.Y, 0);
    // Five points make four sides, running north, east, south and west. The last is 3 * pi / 2 and
    // not -pi / 2, so directions do not go negative.
    const double expected[] = {0, kPi / 2, kPi, 3 * kPi / 2};
    for (int side = 1; side <= 4; ++side) EXPECT_NEAR(mapSideDirection(line, side, 0), expected[side - 1], 1e-12) << side;

    const DOUBLEPOINT centre{10, 0};
    const double quarter = kPi / 2;
    // A positive angle turns north towards east. Seen from the centre, (0, 0) is (-10, 0), which a
    // quarter turn takes to (0, -10); adding the centre back gives (10, -10).
    ASSERT_EQ(mapRotateObject(line, &centre, &quarter), 1);
    EXPECT_NEAR(mapXPlane(line, 1, 0), 10, 1e-9);   // (0, 0) about (10, 0): to (10, -10)
    EXPECT_NEAR(mapYPlane(line, 1, 0), -10, 1e-9);

    const DOUBLEPOINT shift{-5, 7};
    // (10, -10) + (-5, 7) = (5, -3). The later mapRelocateObjectPlane adds the same shift again,
    // which brings X to 0.
    ASSERT_EQ(mapRelocateObject(map, line, &shift, 3), 1);
    EXPECT_NEAR(mapXPlane(line, 1, 0), 5, 1e-9);
    EXPECT_NEAR(mapYPlane(line, 1, 0), -3, 1e-9);
    EXPECT_EQ(mapRelocateObject(map, line, &shift, 1), 0);   // only plane metres
    ASSERT_EQ(mapRelocateObjectPlane(line, &shift), 1);
    EXPECT_NEAR(mapXPlane(line, 1, 0), 0, 1e-9);
    mapFreeObject(line);
    mapFreeObject(obj);
}

TEST_F(ObjectsTest, SemanticsByNumberAndCode) {
    HOBJ obj = newObject();
    mapRegisterObject(obj, 3000100, kLocalLine);
    mapAppendSemanticLong(obj, 32804, 11);
    mapAppendSemantic(obj, 9, "A1", 0);
    mapAppendSemanticLong(obj, 32804, 12);
    mapAppendSemanticDouble(obj, 303, 12.5);
    EXPECT_EQ(mapSemanticNumber(obj, 9), 2);
    EXPECT_EQ(mapSemanticNumber(obj, 4), 0);
    EXPECT_EQ(mapSemanticCode(obj, 3), 32804);
    // The last argument picks the occurrence among semantics of equal code: 11 is the first under
    // 32804 and 12 the second. A third does not exist and reads as empty text.
    EXPECT_EQ(semanticText(obj, 32804, 2), "12");   // the second child link
    EXPECT_EQ(semanticText(obj, 32804, 3), "");
    EXPECT_EQ(mapSemanticCodeDoubleValue(obj, 303, 1), 12.5);
    EXPECT_EQ(mapSemanticCodeDoubleValue(obj, 9, 1), 0.0);   // a text that is no number
    EXPECT_EQ(mapSemanticDoubleValue(obj, 1), 11);

    char small[3];
    mapAppendSemantic(obj, 9, "ABCDEFG", 4);   // at most 4 bytes are read
    EXPECT_EQ(semanticText(obj, 9, 2), "ABCD");
    // The object now holds five semantics, the newest being number 5. Three bytes leave room for
    // two characters and the terminating null, and the result counts the characters actually
    // stored.
    EXPECT_EQ(mapSemanticValue(obj, 5, small, sizeof small), 2);   // cut to the buffer
    EXPECT_STREQ(small, "AB");

    // Numbers close up after a deletion, so the former second semantic, code 9, becomes number 1.
    // Numbers looked up earlier must not be reused after this.
    EXPECT_EQ(mapDeleteSemantic(obj, 1), 1);
    EXPECT_EQ(mapSemanticCode(obj, 1), 9);
    // 99 is taken as a semantic number, and the object has far fewer.
    EXPECT_EQ(mapDeleteSemantic(obj, 99), 0);
    EXPECT_EQ(mapAppendSemanticDouble(obj, 303, std::nan("")), 0);
    mapFreeObject(obj);
}

TEST_F(ObjectsTest, TextObjects) {
    // The last argument 1 makes this a text object before it is registered, as the next check
    // shows.
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 1);
    EXPECT_EQ(mapObjectLocal(obj), kLocalText);
    mapRegisterObject(obj, 5100140, kLocalText);
    mapAppendPointPlane(obj, 0, 0, 0);
    mapAppendPointPlane(obj, 0, 50, 0);
    const std::string text = cp1251("ВПП 14/32");
    EXPECT_EQ(mapPutText(obj, text.c_str(), 0), 1);
    EXPECT_EQ(mapPutTextVerticalAlign(obj, 24, 0), 1);
    EXPECT_EQ(mapPutTextHorizontalAlign(obj, 6, 0), 1);
    // The points above went to contour 0, so there is no contour 1 to carry a text.
    EXPECT_EQ(mapPutText(obj, "x", 1), 0);
    const long key = mapCommitObject(obj);
    HOBJ back = newObject();
    ASSERT_EQ(mapSeekSiteObject(map, map, back, key), 1);
    char buffer[64];
    // The result leaves out the terminating null. In cp1251 each character takes one byte, so this
    // text counts 9.
    EXPECT_EQ(mapGetText(back, buffer, sizeof buffer, 0), long(text.size()));
    EXPECT_EQ(std::string(buffer), text);
    EXPECT_EQ(mapGetTextVerticalAlign(back, 0), 24);
    EXPECT_EQ(mapGetTextHorizontalAlign(back, 0), 6);
    mapFreeObject(back);
    mapFreeObject(obj);
}

TEST_F(ObjectsTest, CopiesAndMovesBetweenSites) {
    const long key = commitPoint(2000100, 50, 30);
    HOBJ source = newObject();
    ASSERT_EQ(mapSeekSiteObject(map, map, source, key), 1);

    // A read copy is a second cursor on the same object: committing it changes that object.
    HOBJ target = newObject();
    // The target is first cleared to another metric kind, so the copy has to work on a handle that
    // does not match its source.
    mapClearObject(target, 1, kMetricPlain);
    ASSERT_EQ(mapReadCopyObject(target, source), 1);
    EXPECT_EQ(mapObjectKey(target), key);
    mapAppendSemanticLong(target, 99, 0);
    EXPECT_EQ(mapCommitObject(target), key);

    // A copy as new is committed under a new key.
    HOBJ copy = mapCreateCopyObjectAsNew(map, source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(mapObjectKey(copy), 0);
    const long copyKey = mapCommitObject(copy);
    EXPECT_GT(copyKey, key);

    // Moved to a site of another map with another central meridian: the same place on earth.
    ScratchFolder other;
    HMAP second = createMap(other.file("east.sit"), 60 * kRad);
    HOBJ moved = mapCreateSiteObject(second, second, kMetricDouble2D, 0);
    ASSERT_EQ(mapCopyObjectAsNew(moved, source), 1);
    // Plane coordinates depend on the central meridian, so the copy has to be converted to the
    // second map's plane before it is committed there. Otherwise its old metres would be read
    // against 60 E and the point would land elsewhere.
    ASSERT_EQ(mapChangeObjectMap(moved, second, second), 1);
    const long movedKey = mapCommitObject(moved);
    EXPECT_GT(movedKey, 0);
    double b = 0, l = 0;
    mapGetGeoPointWGS84(moved, &b, &l, 1, 0);
    EXPECT_NEAR(b / kRad, 50, 1e-9);
    EXPECT_NEAR(l / kRad, 30, 1e-9);
    // The new key is looked up in the second map, which shows that the commit went there and not
    // to the source's map.
    EXPECT_EQ(mapSeekSiteObject(second, second, moved, movedKey), 1);

    for (HOBJ o : {source, target, copy, moved}) mapFreeObject(o);
    mapCloseMap(second);
}

TEST_F(ObjectsTest, ReadOnlyMapRefusesChanges) {
    commitPoint(2000100, 1, 1);
    const std::string file = folder.file("objects.sit").string();
    // Saving brings the file up to date before a second handle opens it while the first map is
    // still open.
    ASSERT_EQ(mapSaveSite(map, map, 1), 1);
    HMAP reader = mapOpenMap(file.c_str(), long(kOpenReadOnly));
    ASSERT_NE(reader, nullptr) << lastError();
    HOBJ obj = mapCreateSiteObject(reader, reader, kMetricDouble2D, 0);
    mapRegisterObject(obj, 2000100, kLocalPoint);
    // Creating and registering an object touch just the handle's memory; the refusal comes at the
    // commit, the step that would change the map.
    EXPECT_EQ(mapCommitObject(obj), 0);
    EXPECT_EQ(mapSaveSite(reader, reader, 1), 0);
    mapFreeObject(obj);
    mapCloseMap(reader);
}

} // namespace
