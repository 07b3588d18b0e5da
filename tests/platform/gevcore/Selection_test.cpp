// Selections: the search by database id and by status, walks that survive changes, locals and
// patterns.
#include "TestMap.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace gevtest;

namespace {

// Checks that a selection context finds exactly the expected objects as their values, kinds and
// conditions change. Tests commit objects, keep the returned keys, set conditions on the shared
// context and compare the keys a walk visits with the expected set. The one cursor object serves
// both for walking and for editing, so a walk that finds something replaces what the cursor held.
// Conditions stay on the context until it is cleared, so a test clears it before describing a new
// search.
class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        map = createMap(folder.file("select.sit"));
        // The second argument names the site within the map; passing the map again means the map's
        // own data.
        select = mapCreateSiteSelectContext(map, map);
        cursor = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    }
    void TearDown() override {
        mapFreeObject(cursor);
        mapDeleteSelectContext(select);
        mapCloseMap(map);
    }

    // An object with a status (none when negative) and a database id written as a number.
    long add(long local, long status, long dbId, const char* name = nullptr) {
        HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
        mapRegisterObject(obj, local == kLocalPoint ? 2000100 : 3000100, local);
        // The id doubles as the X coordinate, so objects with different ids lie apart.
        mapAppendPointPlane(obj, double(dbId), 0, 0);
        if (local != kLocalPoint) mapAppendPointPlane(obj, double(dbId), 10, 0);
        if (status >= 0) mapAppendSemanticLong(obj, 99, status);
        // An id of 0 leaves the value out altogether, which the presence test uses to get an
        // object without one.
        if (dbId > 0) mapAppendSemanticDouble(obj, 32900, double(dbId));
        if (name) mapAppendSemantic(obj, 9, name, 0);
        // The key identifies the committed object after this handle is freed, and tests use it to
        // seek the object again.
        const long key = mapCommitObject(obj);
        mapFreeObject(obj);
        return key;
    }

    std::set<long> walk() {
        std::set<long> keys;
        // The first call starts the search and later ones go on from the cursor, until a result of
        // zero or less ends the walk. The set alone would hide a repeated visit, so the insertion
        // result is checked as well.
        for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, map, cursor, select, flag) > 0; flag = kSeekNext)
            EXPECT_TRUE(keys.insert(mapObjectKey(cursor)).second) << "visited twice";
        return keys;
    }

    void selectDbId(const char* id, long local) {
        mapClearSelectContext(select);
        // All locals are switched off before the wanted one is switched on. A cleared context
        // selects every local, and in the opposite order this call would switch the wanted one off
        // again.
        mapSelectLocal(select, -1, 0);
        mapSelectLocal(select, local, 1);
        mapSelectSemanticAppend(select, kCondEqual, 32900, id);
        mapSelectMeasureLink(select, kLinkAnd);
    }

    ScratchFolder folder;
    HMAP map = nullptr;
    HSELECT select = nullptr;
    HOBJ cursor = nullptr;
};

TEST_F(SelectionTest, DatabaseIdStoredAsNumberIsFoundByItsText) {
    std::vector<long> keys;
    // Odd ids become points and even ids lines, and id n is at index n - 1. Id 137 is therefore a
    // point at keys[136], and 138 a line at keys[137].
    for (long id = 1; id <= 300; ++id) keys.push_back(add(id % 2 ? kLocalPoint : kLocalLine, 2, id));
    selectDbId("137", kLocalPoint);
    EXPECT_EQ(walk(), std::set<long>{keys[136]});
    selectDbId("137", kLocalLine);   // the right id but another local
    EXPECT_TRUE(walk().empty());
    selectDbId("138", kLocalLine);
    EXPECT_EQ(walk(), std::set<long>{keys[137]});
    // 1370 begins with the digits of the stored 137, so a comparison by prefix would wrongly find
    // an object here.
    selectDbId("1370", kLocalPoint);
    EXPECT_TRUE(walk().empty());
}

TEST_F(SelectionTest, DatabaseIdRewrittenAsTextIsStillFound) {
    const long key = add(kLocalPoint, 2, 90001);
    add(kLocalPoint, 2, 90002);
    // The object protocol rewrites the id as text of length 16.
    ASSERT_EQ(mapSeekSiteObject(map, map, cursor, key), 1);
    // The value is addressed by its position in the object, so the position of code 32900 is
    // looked up first.
    ASSERT_EQ(mapSetSemanticValue(cursor, mapSemanticNumber(cursor, 32900), "90001", 16), 1);
    // Committing an object that was read from the map changes it in place, so its key stays the
    // same.
    ASSERT_EQ(mapCommitObject(cursor), key);
    selectDbId("90001", kLocalPoint);
    EXPECT_EQ(walk(), std::set<long>{key});
    EXPECT_EQ(mapSeekSiteSelectCount(map, map, select), 1);
}

TEST_F(SelectionTest, NumberStoredAsTextOrAsNumberIsFoundByEitherText) {
    const long asNumber = add(kLocalPoint, 2, 123);
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    mapRegisterObject(obj, 2000100, kLocalPoint);
    mapAppendPointPlane(obj, 0, 0, 0);
    mapAppendSemantic(obj, 32900, "000123", 0);
    const long asText = mapCommitObject(obj);
    mapFreeObject(obj);
    // 1230 and 12 share leading digits with 123 and must stay out of every result below.
    add(kLocalPoint, 2, 1230);
    add(kLocalPoint, 2, 12);
    // All five spellings stand for the number 123, the last one as 1.23 x 100. Each must find both
    // the object stored as a number and the one stored as text.
    for (const char* id : {"123", "000123", " 123 ", "123.0", "1.23e2"}) {
        selectDbId(id, kLocalPoint);
        EXPECT_EQ(walk(), (std::set<long>{asNumber, asText})) << id;
    }
    // The fraction must count: cutting 123.5 down to 123 would find both objects.
    selectDbId("123.5", kLocalPoint);
    EXPECT_TRUE(walk().empty());
}

// More objects with one id than the numeric index keeps for a value, and then fewer again.
TEST_F(SelectionTest, ManyObjectsOfOneIdAreAllFound) {
    std::set<long> keys;
    for (int i = 0; i < 20; ++i) keys.insert(add(kLocalLine, 2, 4242));
    add(kLocalLine, 2, 4243);
    selectDbId("4242", kLocalLine);
    EXPECT_EQ(walk(), keys);
    // Deletes every second object: erase returns the next key, and the extra step skips it. Of 20
    // keys 10 remain, and the set then holds just what the next walk must find.
    for (auto it = keys.begin(); it != keys.end();) {
        ASSERT_EQ(mapSeekSiteObject(map, map, cursor, *it), 1);
        ASSERT_EQ(mapDeleteObject(cursor), 1);
        it = keys.erase(it);
        if (it != keys.end()) ++it;
    }
    // The context is the one set before the deletions, so the search has to follow the map's
    // present state.
    EXPECT_EQ(walk(), keys);
    EXPECT_EQ(mapSeekSiteSelectCount(map, map, select), long(keys.size()));
}

TEST_F(SelectionTest, ChangedIdIsFoundByTheNewValueOnly) {
    const long key = add(kLocalPoint, 2, 70001);
    ASSERT_EQ(mapSeekSiteObject(map, map, cursor, key), 1);
    mapSetSemanticValue(cursor, mapSemanticNumber(cursor, 32900), "70002", 16);
    selectDbId("70002", kLocalPoint);
    EXPECT_TRUE(walk().empty());   // not committed yet: the site still holds the old value
    // The walk just above used this same cursor. It found nothing, and the new id must still be in
    // the cursor for this commit to write it.
    ASSERT_EQ(mapCommitObject(cursor), key);
    selectDbId("70001", kLocalPoint);
    EXPECT_TRUE(walk().empty());
    selectDbId("70002", kLocalPoint);
    EXPECT_EQ(walk(), std::set<long>{key});
    // The walks share the cursor, so the object is sought again before it is deleted.
    ASSERT_EQ(mapSeekSiteObject(map, map, cursor, key), 1);
    mapDeleteObject(cursor);
    EXPECT_TRUE(walk().empty());
}

TEST_F(SelectionTest, IdentAndRegionTogether) {
    // Both objects get the same value under code 11 and differ under code 54. Linked by "and" the
    // two conditions leave b; linked by "or" the shared value is enough to bring in a as well.
    const long a = add(kLocalPoint, 0, 1, "ABC");
    const long b = add(kLocalPoint, 0, 2, "ABC");
    for (const auto& [key, region] : {std::pair{a, "UU"}, std::pair{b, "UW"}}) {
        mapSeekSiteObject(map, map, cursor, key);
        mapAppendSemantic(cursor, 11, "ABC", 0);
        mapAppendSemantic(cursor, 54, region, 0);
        mapCommitObject(cursor);
    }
    mapClearSelectContext(select);
    mapSelectLocal(select, -1, 0);
    mapSelectLocal(select, kLocalPoint, 1);
    mapSelectSemanticAppend(select, kCondEqual, 11, "ABC");
    mapSelectSemanticAppend(select, kCondEqual, 54, "UW");
    mapSelectSemanticLink(select, kLinkAnd);
    EXPECT_EQ(walk(), std::set<long>{b});
    mapSelectSemanticLink(select, kLinkOr);
    EXPECT_EQ(walk(), (std::set<long>{a, b}));
}

TEST_F(SelectionTest, RouteLineCarryingSeveralIdsIsFoundByEach) {
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    mapRegisterObject(obj, 3000100, kLocalLine);
    // Appending the same code again adds another value instead of replacing the first, so one
    // object carries three ids and a search has to look at all of them.
    for (long id : {501, 502, 503}) mapAppendSemanticDouble(obj, 32900, double(id));
    const long key = mapCommitObject(obj);
    mapFreeObject(obj);
    for (const char* id : {"501", "502", "503"}) {
        selectDbId(id, kLocalLine);
        EXPECT_EQ(walk(), std::set<long>{key}) << id;
    }
}

TEST_F(SelectionTest, StatusTwoOrThreeFindsExactlyThose) {
    std::set<long> wanted;
    for (long i = 0; i < 40; ++i) {
        // For example, i = 6 gives status 2 and is wanted, while i = 14 would also give 2 but has
        // 14 % 5 = 4 and so gets no status. Of the 40 objects 16 are wanted.
        const long status = i % 5 == 4 ? -1 : i % 4;   // 0..3 and some without status
        const long key = add(i % 3 ? kLocalPoint : kLocalLine, status, i + 1);
        if (status == 2 || status == 3) wanted.insert(key);
    }
    // No local is restricted after clearing, so points and lines with a wanted status both count.
    mapClearSelectContext(select);
    mapSelectSemanticAppend(select, kCondEqual, 99, "2");
    mapSelectSemanticAppend(select, kCondEqual, 99, "3");
    mapSelectMeasureLink(select, kLinkOr);
    EXPECT_EQ(mapSeekSiteSelectCount(map, map, select), long(wanted.size()));
    EXPECT_EQ(walk(), wanted);

    mapSelectMeasureLink(select, kLinkAnd);   // no object has both
    EXPECT_TRUE(walk().empty());
    EXPECT_EQ(mapSelectMeasureLink(select, 8), 0);
}

TEST_F(SelectionTest, WalkSurvivesChangingTheCurrentObject) {
    std::set<long> wanted;
    // The status alternates between 2 and 3, so the walk has to pass through matches of both
    // conditions.
    for (long i = 0; i < 25; ++i) wanted.insert(add(kLocalPoint, 2 + i % 2, i + 1));
    add(kLocalPoint, 0, 100);
    mapClearSelectContext(select);
    mapSelectSemanticAppend(select, kCondEqual, 99, "2");
    mapSelectSemanticAppend(select, kCondEqual, 99, "3");
    mapSelectMeasureLink(select, kLinkOr);
    // As the accepting of changes does: every visited object drops out of the selection.
    std::set<long> visited;
    for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, map, cursor, select, flag) > 0; flag = kSeekNext) {
        visited.insert(mapObjectKey(cursor));
        // Once status 0 is committed the current object no longer matches. The next step must
        // still go on from it, without starting over or skipping a match.
        mapSetSemanticValue(cursor, mapSemanticNumber(cursor, 99), "0", 16);
        ASSERT_GT(mapCommitObject(cursor), 0);
    }
    EXPECT_EQ(visited, wanted);
    EXPECT_EQ(mapSeekSiteSelectCount(map, map, select), 0);
}

TEST_F(SelectionTest, WalkSurvivesDeletingTheCurrentObject) {
    std::set<long> all;
    for (long i = 0; i < 30; ++i) all.insert(add(kLocalPoint, 1, i + 1));
    mapClearSelectContext(select);
    // A presence condition takes no value, so null is accepted here, whereas an equality condition
    // refuses it.
    mapSelectSemanticAppend(select, kCondPresent, 32900, nullptr);
    std::set<long> visited;
    for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, map, cursor, select, flag) > 0; flag = kSeekNext) {
        visited.insert(mapObjectKey(cursor));
        // The object under the cursor is gone before the next step, which must still reach all the
        // remaining ones.
        ASSERT_EQ(mapDeleteObject(cursor), 1);
    }
    EXPECT_EQ(visited, all);
    mapClearSelectContext(select);
    // A cleared context selects everything, so a count of 0 means that the map itself is empty.
    EXPECT_EQ(mapSeekSiteSelectCount(map, map, select), 0);
}

TEST_F(SelectionTest, LocalsPresenceAndPatterns) {
    const long point = add(kLocalPoint, 0, 1, "$ARP01");
    const long line = add(kLocalLine, 0, 2, "$ARP02");
    const long other = add(kLocalPoint, 0, 0, "$RWY");
    mapClearSelectContext(select);
    EXPECT_EQ(walk(), (std::set<long>{point, line, other}));   // a cleared context selects all
    mapSelectLocal(select, -1, 0);
    EXPECT_TRUE(walk().empty());
    mapSelectLocal(select, kLocalPoint, 1);
    EXPECT_EQ(walk(), (std::set<long>{point, other}));
    // The condition narrows the locals already chosen: of the two points, only the one with an id
    // remains.
    mapSelectSemanticAppend(select, kCondPresent, 32900, nullptr);
    EXPECT_EQ(walk(), std::set<long>{point});

    mapClearSelectContext(select);
    // The trailing asterisk matches any ending, so both $ARP names are found and $RWY is not.
    mapSelectSemanticAppend(select, kCondEqual, 9, "$ARP*");
    EXPECT_EQ(walk(), (std::set<long>{point, line}));
    mapClearSelectContext(select);
    // The comparison is strict: id 1 is left out and 2 is found. The object without an id does not
    // match either.
    mapSelectSemanticAppend(select, kCondGreater, 32900, "1");
    EXPECT_EQ(walk(), std::set<long>{line});
    EXPECT_EQ(mapSelectSemanticAppend(select, 99, 9, "x"), 0);   // unknown condition
    EXPECT_EQ(mapSelectSemanticAppend(select, kCondEqual, 9, nullptr), 0);
}

TEST_F(SelectionTest, ContextBelongsToItsSite) {
    // The map holds an object that its own context selects, so the zeros expected for that context
    // below cannot come from an empty map.
    add(kLocalPoint, 0, 1);
    // This folder is removed when the test body ends, before teardown closes the map, so the site
    // in it is closed within the test.
    ScratchFolder other;
    const std::string file = other.file("other.sit").string();
    HMAP scratch = createMap(file);
    // The map was created just to have a file on disk, and it is closed before that file is opened
    // as a site.
    mapCloseMap(scratch);
    const long number = mapOpenSiteForMap(map, file.c_str(), 0);
    ASSERT_EQ(number, 1) << lastError();
    HSITE site = mapGetSiteIdent(map, number);
    EXPECT_EQ(mapSeekSiteSelectObject(map, site, cursor, select, kSeekFirst), 0);   // another site's context
    HSELECT siteSelect = mapCreateSiteSelectContext(map, site);
    EXPECT_EQ(mapSeekSiteSelectObject(map, site, cursor, siteSelect, kSeekFirst), 0);   // empty site
    ASSERT_EQ(mapCloseSiteForMap(map, site), 1);
    EXPECT_EQ(mapSeekSiteSelectObject(map, site, cursor, siteSelect, kSeekFirst), 0);   // closed site
    // The context handle outlives its site and is still released separately.
    mapDeleteSelectContext(siteSelect);
    EXPECT_EQ(mapSeekSiteSelectObject(map, map, cursor, select, 2), 0);   // unknown flag
}

} // namespace
