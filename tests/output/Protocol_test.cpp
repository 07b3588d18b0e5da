// The map object protocol on a fresh chart: the classifier codes, finding again by database id,
// labels, levels, links, the status clean-up and an output that is not ready.
#include "MapFixture.h"

#include "Codec.h"
#include "DbHelpers.h"
#include "TaskExports.h"
#include "TaskSettings.h"

#include <cmath>
#include <fstream>
#include <sstream>

using namespace maptest;

namespace {

// ---- Classifier codes -----------------------------------------------------------------------------

TEST(ClassifierCodes, TheProgramsClassifierDefinesEveryCodeWithItsLocal) {
    // The locals each object code is registered with.
    const int locals[] = {kLocalPoint, kLocalVector, kLocalPoint, kLocalVector, kLocalVector, kLocalLine, kLocalLine,
                          kLocalLine, kLocalVector, kLocalVector, kLocalLine, kLocalVector, kLocalLine, kLocalLine,
                          kLocalVector, kLocalPoint, kLocalVector, kLocalArea, kLocalText, kLocalText, kLocalText,
                          kLocalText, kLocalText, kLocalText, kLocalLine, kLocalVector, kLocalPoint, kLocalPoint,
                          kLocalLine, kLocalPoint, kLocalLine, kLocalArea, kLocalArea, kLocalArea, kLocalVector};
    // Each entry of locals belongs to the object code at the same index, so the two lists must
    // grow together. A code added without its local stops the build here, while a wrong order is
    // left for the lookups below to find.
    static_assert(std::size(locals) == ObjectCodes.size());
    HRSC rsc = mapOpenRsc(win::utf8ToCp1251(gevtest::qorRsc()).c_str());
    ASSERT_NE(rsc, nullptr);
    for (std::size_t i = 0; i < ObjectCodes.size(); ++i) {
        SCOPED_TRACE(ObjectCodes[i]);
        // The lookup takes the code and its local together, so a code that the classifier defines
        // with another local fails as well. A result above 0 means the pair was found.
        EXPECT_GT(mapGetRscObjectCodeByNumber(rsc, ObjectCodes[i], locals[i], 1), 0);
    }
    // ocScratchPicked stands here twice because the classifier must define it both as an area and
    // as a line.
    const std::pair<int, int> scratch[] = {{ocScratchLine, kLocalLine}, {ocScratchPicked, kLocalArea},
                                           {ocScratchPicked, kLocalLine}, {ocScratchOutline, kLocalArea}};
    for (const auto& [code, local] : scratch) EXPECT_GT(mapGetRscObjectCodeByNumber(rsc, code, local, 1), 0) << code;
    std::vector<int> semantics(SemanticCodes.begin(), SemanticCodes.end());
    // These five semantics go through the same name lookup as SemanticCodes, so a classifier that
    // lacks one fails here and not at some later write.
    semantics.insert(semantics.end(), {DbIdSemantic, smTurnResult, smColour, ChildLinkSemantic, ParentLinkSemantic});
    for (const int code : semantics) {
        char name[256];
        EXPECT_GT(mapGetRscSemanticName(rsc, code, name, sizeof name), 0) << code;
    }
    mapCloseRsc(rsc);
}

TEST(ClassifierCodes, DeclarationOrderKeepsTheClassPairs) {
    // Gives the index of a code in the list. A missing code gives the list's size, so the
    // comparisons below also fail when their first code is gone.
    auto at = [](int code) { return std::find(SemanticCodes.begin(), SemanticCodes.end(), code) - SemanticCodes.begin(); };
    EXPECT_LT(at(53), at(52));
    EXPECT_LT(at(335), at(332));
    EXPECT_EQ(ObjectCodes.front(), 2000100);
    EXPECT_EQ(ObjectCodes.back(), 6000100);
    // Each pair holds the lower level code and the thickness code of one class. The two arrays are
    // read with the same index, so reordering one of them alone would mix the classes.
    const std::pair<int, int> pairs[] = {{331, 332}, {333, 334}, {335, 336}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(ClassLowerCodes[c], pairs[c].first);
        EXPECT_EQ(ClassThicknessCodes[c], pairs[c].second);
    }
}

// ---- Finding again by database id -----------------------------------------------------------------

class ProtocolTest : public MapSiteTest {};

TEST_F(ProtocolTest, TheSameRowTwiceLeavesOneObjectAndDuplicatesLoseTheFirstFound) {
    const TNavPoint p = navPoint(101, ptVor, 55.5, 37.5);
    const int first = points.OutputPoint(p, 0);
    EXPECT_EQ(points.OutputState, osCreated);
    // The second output finds the object through database id 101 and returns its key. Nothing
    // differs, so the state is osUnchanged and the status stays at "2", as the creation set it.
    EXPECT_EQ(points.OutputPoint(p, 0), first);
    EXPECT_EQ(points.OutputState, osUnchanged);
    EXPECT_EQ(keysOf(ocPoint).size(), 1u);
    EXPECT_EQ(sem(first, StatusSemantic), "2");

    const TNavPoint q = navPoint(202, ptVor, 55.6, 37.6);
    // Braced initialisers run from left to right, so copies[2] is the object committed last. The
    // output must keep that one and drop the two that were committed before it.
    const long copies[] = {commitRaw(ocPoint, kLocalPoint, 202), commitRaw(ocPoint, kLocalPoint, 202),
                           commitRaw(ocPoint, kLocalPoint, 202)};
    EXPECT_EQ(points.OutputPoint(q, 0), copies[2]);
    EXPECT_EQ(keysOf(ocPoint), (std::vector<long>{first, copies[2]}));
}

TEST_F(ProtocolTest, SetDbIdRewritesItsOwnIdAndKeepsOthers) {
    const long key = commitRaw(ocSegmentTwoWay, kLocalLine, 7);
    const TMapObject line = load(key);
    // The object already carries id 7, so this call adds no second entry. The next one brings a
    // new id, which is added behind the 7: two entries, with "8" as the second.
    points.SetDbId(line.get(), 7);
    points.SetDbId(line.get(), 8);
    // The changes so far are in the loaded object. The checks below read by key and through a
    // search of the map, so they need the commit first.
    mapCommitObject(line.get());
    EXPECT_EQ(semCount(key, DbIdSemantic), 2);
    EXPECT_EQ(sem(key, DbIdSemantic, 2), "8");
    HSELECT select = mapCreateSiteSelectContext(map, map);
    // The search must match the second id entry as well as the first, because a line shared by
    // several routes carries one id for each of them.
    EXPECT_EQ(FindObjectByDbId(map, map, select, 8, -1, kLocalLine), key);
    mapDeleteSelectContext(select);
}

TEST_F(ProtocolTest, FindObjectByDbIdTakesTheRouteCodesForMinusOne) {
    HSELECT select = mapCreateSiteSelectContext(map, map);
    const long leg = commitRaw(ocLegPath, kLocalLine, 5);
    // The leg path carries id 5 and the right local, yet -1 does not reach its code. The MR route
    // added next is found with the same arguments, and the leg needs its code named.
    EXPECT_EQ(FindObjectByDbId(map, map, select, 5, -1, kLocalLine), 0);
    const long mr = commitRaw(ocMrRoute, kLocalLine, 5);
    EXPECT_EQ(FindObjectByDbId(map, map, select, 5, -1, kLocalLine), mr);
    EXPECT_EQ(FindObjectByDbId(map, map, select, 5, ocLegPath, kLocalLine), leg);
    // A local that does not fit gives 0 although the id exists, and so does the database id 0,
    // which stands for no row.
    EXPECT_EQ(FindObjectByDbId(map, map, select, 5, -1, kLocalPoint), 0);
    EXPECT_EQ(FindObjectByDbId(map, map, select, 0, -1, kLocalLine), 0);
    mapDeleteSelectContext(select);
}

// ---- Attributes -----------------------------------------------------------------------------------

TEST_F(ProtocolTest, TextsNumbersAndBlanks) {
    const long key = commitRaw(ocPoint, kLocalPoint, 1);
    const TMapObject object = load(key);
    points.SetSemText(object.get(), smName, "  Озёрный ");
    // The write above raises the flag, so it is lowered here to let the check below see the blank
    // write alone. A text of spaces counts as no text and leaves the stored name in place.
    points.SemanticsChanged = false;
    points.SetSemText(object.get(), smName, "   ");
    EXPECT_FALSE(points.SemanticsChanged);
    EXPECT_EQ(TBaseObject::GetSemText(object.get(), smName), "Озёрный");
    EXPECT_EQ(TBaseObject::GetSemText(object.get(), smIdent), "");
    // The values must come back bit for bit, since the check is an exact comparison. 0.1 + 0.2 is
    // 0.30000000000000004 and needs 17 significant digits, and 1e-7 is lost if a fixed number of
    // decimals is too small.
    for (const double value : {0.1 + 0.2, 113.9, 1e-7, -7.5, 12.5}) {
        points.SetSemFloat(object.get(), smLengthKm, value);
        EXPECT_EQ(mapSemanticCodeDoubleValue(object.get(), smLengthKm, 1), value);
    }
    points.DeleteSem(object.get(), smName);
    EXPECT_EQ(TBaseObject::GetSemText(object.get(), smName), "");

    // The comparison ignores case for Latin and Cyrillic letters and stops after the given number
    // of characters. "abc" and "abd" part at the third one, so a limit of 2 finds them equal, 3
    // finds a difference and 0 compares nothing.
    EXPECT_FALSE(TBaseObject::TextDiffers("ёлка zorya", "ЁЛКА ZORYA", 64));
    EXPECT_FALSE(TBaseObject::TextDiffers("abc", "abd", 2));
    EXPECT_TRUE(TBaseObject::TextDiffers("abc", "abd", 3));
    EXPECT_FALSE(TBaseObject::TextDiffers("a", "b", 0));
}

TEST_F(ProtocolTest, SetLevelsWritesPairsByClassAndOnlyWhenTheyChange) {
    struct Case {
        int upper, lower, levelClass;
        int lowerCode, thicknessCode;
        const char* lowerText;
        const char* thicknessText;
    };
    // The thickness is the upper level minus the lower one: 3000 - 900 = 2100 for class 2. In the
    // second case the missing lower level counts as 0, which gives 30000 - 0 = 30000. The class
    // picks the pair of codes that is written.
    const Case cases[] = {
        {-1, 0, 0, smLowerLevel, smThickness, "", ""},            // upper below lower: nothing
        {-1, -1, 0, smLowerLevel, smThickness, "0", "30000"},     // a missing upper is 30000
        {3000, 900, 2, smClass2Lower, smClass2Thickness, "900", "2100"},
        {4500, 900, 1, smClass1Lower, smClass1Thickness, "900", "3600"},
        {6000, 1500, 3, smClass3Lower, smClass3Thickness, "1500", "4500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.upper) + "/" + std::to_string(c.lower) + " class " + std::to_string(c.levelClass));
        // Each case gets a new object, so no levels from the case before can hide a missing write.
        const TMapObject object = load(commitRaw(ocSegmentTwoWay, kLocalLine, 1));
        points.SemanticsChanged = false;
        points.SetLevels(object.get(), c.upper, c.lower, c.levelClass);
        EXPECT_EQ(points.SemanticsChanged, *c.lowerText != 0);
        EXPECT_EQ(TBaseObject::GetSemText(object.get(), c.lowerCode), c.lowerText);
        EXPECT_EQ(TBaseObject::GetSemText(object.get(), c.thicknessCode), c.thicknessText);
        // The same levels are set again with the flag lowered. SetLevels has to compare before it
        // writes, or an unchanged segment would be reported as changed.
        points.SemanticsChanged = false;
        points.SetLevels(object.get(), c.upper, c.lower, c.levelClass);
        EXPECT_FALSE(points.SemanticsChanged);
    }
}

// ---- Labels and links -----------------------------------------------------------------------------

TEST_F(ProtocolTest, LabelVectorLengthIsClampedAndShiftedByQuadrant) {
    struct Case {
        double length;
        int quadrant;
        double vector, dx, dy;
    };
    const double d = 20000 * std::cos(std::numbers::pi / 4);   // about 14142 m
    // Lengths are held between 1000 and 100000, so 500 becomes 1000 and 200000 becomes 100000,
    // while 5000 passes. Quadrants 1 to 4 shift the start by d along both axes, each with its own
    // signs; 0 and 5 do not shift it.
    const Case cases[] = {
        {500, 0, 1000, 0, 0}, {200000, 0, 100000, 0, 0}, {5000, 5, 5000, 0, 0}, {5000, 2, 5000, -d, -d},
        {5000, 1, 5000, -d, d}, {5000, 3, 5000, d, d}, {5000, 4, 5000, d, -d},
    };
    const std::uint8_t saved = LabelShiftQuadrant;
    const T3dPoint at = navPoint(1, ptVor, 55.5, 37.5).position;
    // A plain object with the unshifted point gives the reference position in the plane, so the
    // expected shifts need no projection arithmetic of their own.
    const TMapObject plain(mapCreateSiteObject(map, map, kMetricDouble2D, 0));
    mapAppendPointGeoWGS84(plain.get(), at.x, at.y, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " quadrant " + std::to_string(c.quadrant));
        LabelShiftQuadrant = std::uint8_t(c.quadrant);
        const TMapObject label(mapCreateSiteObject(map, map, kMetricDouble2D, 0));
        mapRegisterObject(label.get(), ocPointLabel, kLocalVector);
        points.AppendLabelVector(label.get(), at, c.length);
        ASSERT_EQ(mapPointCount(label.get(), 0), 2);
        EXPECT_NEAR(mapXPlane(label.get(), 1, 0) - mapXPlane(plain.get(), 1, 0), c.dx, 1e-6);
        EXPECT_NEAR(mapYPlane(label.get(), 1, 0) - mapYPlane(plain.get(), 1, 0), c.dy, 1e-6);
        // The vector runs along the plane's y axis: its second point differs from the first by the
        // length in y and has the same x.
        EXPECT_NEAR(mapYPlane(label.get(), 2, 0) - mapYPlane(label.get(), 1, 0), c.vector, 1e-6);
        EXPECT_NEAR(mapXPlane(label.get(), 2, 0), mapXPlane(label.get(), 1, 0), 1e-6);
    }
    // LabelShiftQuadrant is shared by the whole program, so the value from before the loop is put
    // back for the tests that follow.
    LabelShiftQuadrant = saved;
}

TEST_F(ProtocolTest, LinkChildrenLeavesExactlyTheGivenLinks) {
    const int owner = int(commitRaw(ocSegmentTwoWay, kLocalLine, 1));
    const int old = int(commitRaw(ocSegmentClassLabel, kLocalVector, 1));
    points.LinkObjects(owner, old);
    points.LinkChildren(owner, {old, old}, 1);
    const long children[] = {commitRaw(ocSegmentCdrLabel, kLocalVector, 1), commitRaw(ocSegmentClassLabel, kLocalVector, 1),
                             commitRaw(ocPointLabel, kLocalVector, 2)};
    // The new list replaces the links made above. A count of exactly 3 shows that the link to old
    // is gone, and the entries, numbered from 1, keep the order of the list.
    points.LinkChildren(owner, {std::int32_t(children[0]), std::int32_t(children[1]), std::int32_t(children[2])}, 2);
    ASSERT_EQ(semCount(owner, ChildLinkSemantic), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sem(owner, ChildLinkSemantic, i + 1), std::to_string(children[i]));
        EXPECT_EQ(sem(children[i], ParentLinkSemantic), std::to_string(owner));
    }
    points.LinkChildren(owner, {}, -1);
    EXPECT_EQ(semCount(owner, ChildLinkSemantic), 0);
    // Keys that name no object are skipped.
    points.LinkObjects(99999, 99998);
    // After the empty list has cleared the owner, a new link becomes its first entry again, and
    // the call with unknown keys before it has left nothing behind.
    points.LinkObjects(owner, old);
    EXPECT_EQ(sem(owner, ChildLinkSemantic), std::to_string(old));
}

// ---- The status clean-up --------------------------------------------------------------------------

// Records the host status messages it receives.
class StatusWindow : public win::Window {
public:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_HOSTSTATUS) {
            percents.push_back(int(wParam));
            // lParam carries a pointer to the text. Building a string from it copies the
            // characters, so the record does not depend on the sender's buffer once the message
            // has been handled.
            texts.push_back(reinterpret_cast<const char*>(lParam));
        }
        return 0;
    }
    std::vector<int> percents;
    std::vector<std::string> texts;
};

TEST_F(ProtocolTest, PurgeMissingTouchesOnlyTheOutputsOwnObjects) {
    const int kept = points.OutputPoint(navPoint(1, ptVor, 55.5, 37.5), 0);
    const int gone = points.OutputPoint(navPoint(2, ptNdb, 55.6, 37.5), 0);
    // The label carries the database id of its point, here 2. This is why a purge that misses id 2
    // counts two objects, the point and its label.
    const long label = points.OutputLabel(navPoint(2, ptNdb, 55.6, 37.5));
    const long aerodrome = commitRaw(ocAerodrome, kLocalPoint, 50, "2");
    const long leg = commitRaw(ocLegPath, kLocalLine, 60);
    // An empty list of ids removes nothing and does not count as "every row is gone", so a read
    // that brought no rows cannot clear the chart.
    EXPECT_EQ(points.PurgeMissing({}, true), 0);
    EXPECT_EQ(points.PurgeMissing({1, 2}, true), 0);
    // With false the objects stay on the map and get status "1". With true, further down, they are
    // deleted, and the ones already marked are counted again.
    EXPECT_EQ(points.PurgeMissing({1}, false), 2);
    EXPECT_EQ(sem(gone, StatusSemantic), "1");
    EXPECT_EQ(sem(label, StatusSemantic), "1");
    EXPECT_EQ(sem(kept, StatusSemantic), "2");
    EXPECT_EQ(points.PurgeMissing({1}, true), 2);
    EXPECT_EQ(keysOf(ocPoint), std::vector<long>{kept});
    EXPECT_TRUE(keysOf(ocPointLabel).empty());
    // Ids 50 and 60 were not in the lists either, but these objects belong to other outputs and
    // must keep their status and their place.
    EXPECT_EQ(sem(aerodrome, StatusSemantic), "2");
    EXPECT_EQ(keysOf(ocLegPath), std::vector<long>{leg});
}

TEST_F(ProtocolTest, AcceptChangesReportsProgressInOrder) {
    StatusWindow window;
    points.AttachMap(map, map, window.handle());
    points.NewStatus = 1;
    points.OutputPoint(navPoint(1, ptVor, 55.5, 37.5), 0);
    // With NewStatus at 1 the call accepts nothing and returns before the first progress message.
    EXPECT_EQ(points.AcceptChanges(), 0);
    EXPECT_TRUE(window.percents.empty());

    points.NewStatus = 0;
    std::vector<int> keys;
    for (int id = 2; id <= 4; ++id) keys.push_back(points.OutputPoint(navPoint(id, ptVor, 55.5 + id / 10.0, 37.5), 0));
    const long aerodrome = commitRaw(ocAerodrome, kLocalPoint, 50, "3");
    // The step of 25 comes from four objects, the points 2 to 4 and the aerodrome: 0/4, 1/4 and
    // 2/4 are sent for the points. The aerodrome adds to the total, but it is neither accepted nor
    // reported.
    EXPECT_EQ(points.AcceptChanges(), 3);
    // The walk covers every new or changed object of the site, the aerodrome's too.
    EXPECT_EQ(window.percents, (std::vector<int>{0, 25, 50}));
    EXPECT_EQ(window.texts, (std::vector<std::string>{"", "", ""}));
    for (const int key : keys) EXPECT_EQ(sem(key, StatusSemantic), "0");
    EXPECT_EQ(sem(aerodrome, StatusSemantic), "3");
}

// ---- Not ready ------------------------------------------------------------------------------------

TEST_F(ProtocolTest, WithoutASiteOrOnAForeignClassifierNothingIsWritten) {
    const TNavPoint p = navPoint(1, ptVor, 55.5, 37.5);
    TPointObject detached;
    // A map without a site is not enough to be ready. The outputs then return 0 as the key and
    // leave the chart as it was.
    detached.AttachMap(map, nullptr, nullptr);
    EXPECT_FALSE(detached.IsReady());
    EXPECT_EQ(detached.OutputPoint(p, 0), 0);
    EXPECT_EQ(detached.OutputLabel(p), 0);
    EXPECT_TRUE(keysOf(ocPoint).empty());

    // qor.rsc under a foreign name.
    std::ifstream in(gevtest::qorRsc());
    std::stringstream text;
    text << in.rdbuf();
    std::string rsc = text.str();
    // Replaces the first NAME line up to its line end. The classifier keeps its codes and differs
    // in name alone, so it is the name that makes IsReady refuse it.
    rsc.replace(rsc.find("NAME\t"), rsc.find('\n', rsc.find("NAME\t")) - rsc.find("NAME\t"), "NAME\tTopographic");
    const std::string foreignRsc = folder.file("foreign.rsc").string();
    gevtest::writeBytes(foreignRsc, rsc);
    MAPREGISTEREX reg{};
    mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
    // The names are kept in variables because mapCreateMapPro gets plain pointers, which must stay
    // valid during the call.
    const std::u16string name = win::utf8ToUtf16(folder.file("foreign.sit").string());
    const std::u16string rscName = win::utf8ToUtf16(foreignRsc);
    HMAP foreign = mapCreateMapPro(name.c_str(), rscName.c_str(), &reg, nullptr, nullptr, u"Foreign", 0, 0);
    ASSERT_NE(foreign, nullptr) << gevtest::lastError();
    TPointObject onForeign;
    onForeign.AttachMap(foreign, foreign, nullptr);
    EXPECT_FALSE(onForeign.IsReady());
    EXPECT_EQ(onForeign.OutputPoint(p, 0), 0);
    EXPECT_EQ(onForeign.AcceptChanges(), 0);
    EXPECT_EQ(onForeign.PurgeMissing({1}, true), 0);
    SITEINFO info{};
    // The structure's size has to be set before the call. The count is read from the site itself,
    // so it does not rely on the return values of the object under test.
    info.Length = sizeof info;
    mapGetSiteInfoEx(foreign, foreign, &info, nullptr, 0);
    EXPECT_EQ(info.ObjectCount, 0);
    // Release comes before the map is closed, while the handle that onForeign was attached to is
    // still valid.
    onForeign.Release();
    mapCloseMap(foreign);
}

} // namespace
