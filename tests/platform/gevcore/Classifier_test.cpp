// The program's classifier qor.rsc: what the own-classifier test asks of it, every object code
// of the map output with its local, and refusal of damaged classifier files.
#include "TestMap.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace gevtest;

namespace {

class ClassifierTest : public ::testing::Test {
protected:
    void SetUp() override { rsc = mapOpenRsc(qorRsc().c_str()); }
    void TearDown() override { mapCloseRsc(rsc); }
    HRSC rsc = nullptr;
};

TEST_F(ClassifierTest, PassesTheOwnClassifierTest) {
    ASSERT_NE(rsc, nullptr) << lastError();
    char name[256];
    ASSERT_GT(mapGetRscName(rsc, name, sizeof name), 0);
    std::string upper = name;
    // The cast matters for names with bytes above 127: toupper is undefined for negative values,
    // and char may be signed.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(upper.rfind("QOR", 0), 0u);
    // The key is the semantic by which a series picks the variant of an object. It is asked for by
    // object code and local together, as one code alone does not settle the series.
    const struct {
        long excode, local, key;
    } series[] = {
        {2000100, 2, 200}, {2000200, 4, 200}, {3000200, 0, 300}, {3000100, 0, 300}, {3000300, 4, 300}, {3000400, 4, 300},
        {4000500, 0, 400}, {4000100, 1, 400}, {4000200, 4, 400}, {5000100, 2, 500}, {5000200, 4, 500}, {6000100, 4, 600},
    };
    for (const auto& s : series) {
        SCOPED_TRACE(s.excode);
        RSCSERIA seria{};
        ASSERT_NE(mapSeriaDescribe(rsc, s.excode, s.local, &seria), 0);
        EXPECT_EQ(seria.KeySemantic, s.key);
    }
    // The number and the local are first turned into the classifier's internal code, which the
    // lookup of the function needs. Zero would mean that there is no such object.
    const long incode = mapGetRscObjectCodeByNumber(rsc, 3000200, 0, 1);
    ASSERT_GT(incode, 0);
    EXPECT_EQ(mapGetRscObjectFunction(rsc, incode), 250);
    RSCSERIA seria{};
    EXPECT_EQ(mapSeriaDescribe(rsc, 3000200, 2, &seria), 0);   // no such local
}

TEST_F(ClassifierTest, DefinesEveryObjectCodeWithItsLocal) {
    // Pairs of object code and local. Code 1000001 appears with locals 1 and 0, and both have to
    // be defined.
    const long codes[][2] = {
        {2000100, 2}, {2000200, 4}, {2001100, 2}, {2001200, 4}, {2000500, 4}, {3000200, 0}, {3000100, 0},
        {3000500, 0}, {3000300, 4}, {3000400, 4}, {3001000, 0}, {3001100, 4}, {4000100, 0}, {4000500, 0},
        {4000200, 4}, {5000100, 2}, {5000200, 4}, {5100100, 1}, {5100110, 3}, {5100120, 3}, {5100130, 3},
        {5100140, 3}, {5100150, 3}, {5100160, 3}, {5100200, 0}, {5100300, 4}, {5000301, 2}, {5100400, 2},
        {5100500, 0}, {5000610, 2}, {5000620, 0}, {5100600, 1}, {5100700, 1}, {5100800, 1}, {6000100, 4},
        {1000000, 0}, {1000001, 1}, {1000001, 0}, {10000000, 1},
    };
    for (const auto& c : codes) EXPECT_GT(mapGetRscObjectCodeByNumber(rsc, c[0], c[1], 1), 0) << c[0] << " local " << c[1];
    char name[128];
    // Semantic codes are checked through their names: a code the classifier does not define gives
    // no name and a result of 0.
    for (long code : {9L, 99L, 200L, 300L, 400L, 500L, 600L, 32900L, 32804L, 32805L, 31002L, 308L})
        EXPECT_GT(mapGetRscSemanticName(rsc, code, name, sizeof name), 0) << code;
}

// Each case is made from the good classifier or replaces it entirely. A refused file has to give
// both a null handle and an error text, since callers show that text to the user.
TEST_F(ClassifierTest, DamagedClassifiersAreRefused) {
    ScratchFolder folder;
    const std::string good = readBytes(qorRsc());
    // The start of the closing END line. Cutting here removes it, and inserting here adds a line
    // while END stays last in the file, so these cases do not fail for lack of an ending.
    const std::size_t lastLine = good.rfind("END\t");
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"without its END line", good.substr(0, lastLine)},
        {"cut in the middle of a line", good.substr(0, good.size() / 2)},
        {"a count that does not match", good.substr(0, lastLine) + "END\t1\t1\n"},
        {"an unknown line", good.substr(0, lastLine) + "COLOUR\t1\n" + good.substr(lastLine)},
        {"a local out of range", good.substr(0, lastLine) + "OBJECT\t1\t9\t1\t128\t0\tx\n" + good.substr(lastLine)},
        {"another format", "P5\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is overwritten in each round, so the result must come from its present
        // contents and not from an earlier attempt.
        const std::string file = folder.file("bad.rsc").string();
        writeBytes(file, c.text);
        EXPECT_EQ(mapOpenRsc(file.c_str()), nullptr);
        EXPECT_FALSE(lastError().empty());
    }
}

TEST_F(ClassifierTest, SitesGiveTheirClassifier) {
    ScratchFolder folder;
    HMAP map = createMap(folder.file("rsc.sit"));
    // The handle belongs to the site, so the test does not close it.
    HRSC own = mapGetRscIdent(map, map);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(mapGetRscIdent(map, map), own);   // one handle per site
    char file[512];
    ASSERT_GT(mapGetRscFileName(own, file, sizeof file), 0);
    EXPECT_EQ(std::filesystem::path(file).filename(), "qor.rsc");
    mapCloseMap(map);
    // A handle that has outlived its map must give 0 here instead of reading released data. The
    // buffer is merely reused from the lookup of the file name.
    EXPECT_EQ(mapGetRscName(own, file, sizeof file), 0);   // gone with its site
}

} // namespace
