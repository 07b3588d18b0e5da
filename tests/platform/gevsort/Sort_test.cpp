// MapSortProcess through libgevsort.so as the chart generator loads it: drawing order by local,
// classifier order and key; keys, walks, the site file and the host's view.
#include "gevsort.h"

#include "Library.h"
#include "MapDocument.h"
#include "MapScene.h"
#include "TestMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using MapSortProcessFn = long (*)(HMAP, long, long);

// Loads the library afresh for each test and calls its entry point through a function pointer. The
// helpers build map objects and read back two separate sequences: the drawing order and the order
// of a selection walk.
class SortLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // The name is given in its DLL form; the loader turns it into libgevsort.so in the same
        // folder.
        mLibrary = win::LoadLibrary(std::string(QORVELL_HOST_DIR) + "gevsort.dll");
        ASSERT_NE(mLibrary, nullptr) << win::LastLibraryError();
        // The compiler cannot check this cast, so MapSortProcessFn has to be kept in step with the
        // exported function by hand.
        sort = reinterpret_cast<MapSortProcessFn>(win::GetProcAddress(mLibrary, "MapSortProcess"));
        ASSERT_NE(sort, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when there may be no library to
        // free.
        if (mLibrary) win::FreeLibrary(mLibrary);
    }

    // Adds one object to the map and returns its key. The handle is freed at the end; the
    // committed object stays in the map and is reached by that key.
    static long commit(HMAP map, long code, long local, double north) {
        HOBJ obj = mapCreateObject(map, 1, kMetricDouble2D, local == kLocalText ? 1 : 0);
        mapRegisterObject(obj, code, local);
        mapAppendPointPlane(obj, north, 100, 0);
        mapAppendPointPlane(obj, north + 10, 110, 0);
        // An area gets a third point off the line through the first two, so that it encloses some
        // surface.
        if (local == kLocalArea) mapAppendPointPlane(obj, north, 120, 0);
        if (local == kLocalText) mapPutText(obj, "T", 0);
        const long key = mapCommitObject(obj);
        mapFreeObject(obj);
        return key;
    }
    static std::vector<long> drawOrder(HMAP map) {
        // The first call, without a buffer, only asks for the count. A negative answer is raised
        // to 0, as it would otherwise become a huge vector size.
        std::vector<long> keys(std::size_t(std::max(0L, mapGetSiteDrawOrder(map, map, nullptr, 0))));
        mapGetSiteDrawOrder(map, map, keys.data(), long(keys.size()));
        return keys;
    }
    static std::vector<long> walk(HMAP map) {
        std::vector<long> keys;
        HSELECT all = mapCreateSiteSelectContext(map, map);
        HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
        // One object handle is reused for each step, so its key has to be read before the next
        // seek replaces the contents. The walk ends at the first result that is not positive.
        for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, map, obj, all, flag) > 0; flag = kSeekNext)
            keys.push_back(mapObjectKey(obj));
        mapFreeObject(obj);
        mapDeleteSelectContext(all);
        return keys;
    }

    HMODULE mLibrary = nullptr;
    MapSortProcessFn sort = nullptr;
    gevtest::ScratchFolder folder;
};

TEST_F(SortLibrary, RefusesWhatIsNoMap) {
    EXPECT_EQ(sort(nullptr, 0, 1), 0);
    // A valid address that belongs to no map: a check for null alone would not be enough to refuse
    // it.
    int notAHandle = 0;
    EXPECT_EQ(sort(&notAHandle, 0, 1), 0);
}

// Committed out of order: a text, a point, a vector, a route line, an area, a sheet line and a
// second route line. The route lines come before the sheet line in the classifier.
TEST_F(SortLibrary, PutsTheSiteIntoDrawingOrderAndKeepsKeysWalksFileAndView) {
    const auto file = folder.file("sorted.sit");
    HMAP map = gevtest::createMap(file);
    ASSERT_NE(map, nullptr);
    const long text = commit(map, 5100140, kLocalText, 0);
    const long point = commit(map, 5000100, kLocalPoint, 100);
    const long vector = commit(map, 6000100, kLocalVector, 200);
    const long route = commit(map, 3000100, kLocalLine, 300);
    const long area = commit(map, 4000100, kLocalArea, 400);
    const long sheetLine = commit(map, 1001050, kLocalLine, 500);
    const long secondRoute = commit(map, 3000100, kLocalLine, 600);
    // Taken before sorting, as the reference: sorting may change the drawing order but not this
    // walk.
    const std::vector<long> byKey = walk(map);

    EXPECT_EQ(sort(map, 0, 1), 1);
    // Areas come first, then lines, vectors, points and texts. The two route lines share a code
    // and follow their keys; the sheet line comes after them although its code 1001050 is smaller,
    // because the classifier's order decides and not the number.
    const std::vector<long> expected = {area, route, secondRoute, sheetLine, vector, point, text};
    EXPECT_EQ(drawOrder(map), expected);
    EXPECT_EQ(walk(map), byKey);
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    // The old key must still lead to the same object, recognised by its code and by the north
    // coordinate 500 it was committed with.
    ASSERT_EQ(mapSeekSiteObject(map, map, obj, sheetLine), 1);
    EXPECT_EQ(mapObjectExcode(obj), 1001050);
    EXPECT_DOUBLE_EQ(mapXPlane(obj, 1, 0), 500);
    mapFreeObject(obj);
    // Saved and closed before the map is opened again, so the order read next can only come from
    // the file.
    ASSERT_EQ(mapSaveSite(map, map, 1), 1);
    mapCloseMap(map);

    HMAP reopened = mapOpenMap(gevtest::cp1251(file.string()).c_str(), 0);
    ASSERT_NE(reopened, nullptr) << gevtest::lastError();
    EXPECT_EQ(drawOrder(reopened), expected);
    EXPECT_EQ(walk(reopened), byKey);
    mapCloseMap(reopened);

    const auto doc = gevmap::MapDocument::openMap(file.string());
    std::vector<long> drawn;
    // The keys are collected in the order the scene delivers them, which must be the sorted
    // drawing order too.
    for (const gevmap::SceneObject& o : gevmap::readScene(*doc)) drawn.push_back(o.ref.key);
    EXPECT_EQ(drawn, expected);
}

TEST_F(SortLibrary, NewObjectsFollowTheSortedOnesInKeyOrder) {
    HMAP map = gevtest::createMap(folder.file("later.sit"));
    const long line = commit(map, 3000100, kLocalLine, 0);
    const long area = commit(map, 4000100, kLocalArea, 100);
    ASSERT_EQ(sort(map, 0, 1), 1);
    // Committed after the sort, this area goes to the end, behind the line, although a sort would
    // place it before the line.
    const long later = commit(map, 4000100, kLocalArea, 200);
    EXPECT_EQ(drawOrder(map), (std::vector<long>{area, line, later}));
    // Names one object twice and leaves out the other two. Such a list is refused as a whole, and
    // the order before it stays.
    const long wrong[] = {line, line};
    EXPECT_EQ(mapSetSiteDrawOrder(map, map, wrong, 2), 0);
    EXPECT_EQ(drawOrder(map), (std::vector<long>{area, line, later}));
    mapCloseMap(map);
}

} // namespace
