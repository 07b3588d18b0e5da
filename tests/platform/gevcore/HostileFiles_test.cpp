// Files made to harm the reader: each is refused with its error, without the reader taking memory
// or time in proportion to what the file claims rather than what it holds.
#include "TestMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstring>

using namespace gevtest;
using ::testing::HasSubstr;

namespace {

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What a refused file may add to the process's peak: far below what its header claims.
constexpr long kMemoryBoundKb = 64 * 1024;

template <class T> T readAt(const std::string& bytes, std::size_t at) {
    T v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

template <class T> void writeAt(std::string& bytes, std::size_t at, T v) { std::memcpy(bytes.data() + at, &v, sizeof v); }

// The site file of one object with its key and the site's next key set; the checksum made to
// match, so that only the keys differ. Offsets as the site file format lays them out.
std::string siteWithKey(const std::string& good, std::int32_t key, std::int32_t nextKey) {
    constexpr std::size_t head = 16;
    std::string bytes = good;
    const auto nameLength = readAt<std::uint32_t>(bytes, head);
    const auto rscLength = readAt<std::uint32_t>(bytes, head + 4 + nameLength);
    const std::size_t nextKeyAt = head + 4 + nameLength + 4 + rscLength + 4 + 4 * 8;
    EXPECT_EQ(readAt<std::uint32_t>(bytes, nextKeyAt + 4), 1u);   // one object
    writeAt(bytes, nextKeyAt, nextKey);
    writeAt(bytes, nextKeyAt + 8, key);
    const auto length = readAt<std::uint32_t>(bytes, 12);
    const auto crc = std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data() + head), uInt(length)));
    writeAt(bytes, head + length, crc);
    return bytes;
}

class HostileFilesTest : public ::testing::Test {
protected:
    ScratchFolder folder;
};

TEST_F(HostileFilesTest, SiteWithTheLargestObjectKeyIsRefused) {
    const std::string file = folder.file("one.sit").string();
    HMAP map = createMap(file);
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    mapRegisterObject(obj, 2000100, kLocalPoint);
    mapAppendPointPlane(obj, 1, 2, 0);
    ASSERT_EQ(mapCommitObject(obj), 1);
    mapFreeObject(obj);
    ASSERT_EQ(mapSaveSite(map, map, 1), 1);
    mapCloseMap(map);
    const std::string good = readBytes(file);

    writeBytes(file, siteWithKey(good, 5, 6));   // the same surgery on a harmless key opens
    map = mapOpenMap(file.c_str(), 0);
    ASSERT_NE(map, nullptr) << lastError();
    obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    EXPECT_EQ(mapSeekSiteObject(map, map, obj, 5), 1);
    mapClearObject(obj, 1, kMetricDouble2D);
    mapRegisterObject(obj, 2000100, kLocalPoint);
    EXPECT_EQ(mapCommitObject(obj), 6);
    mapFreeObject(obj);
    mapCloseMap(map);

    writeBytes(file, siteWithKey(good, INT32_MAX, INT32_MAX));   // no next key could follow it
    EXPECT_EQ(mapOpenMap(file.c_str(), 0), nullptr);
    EXPECT_THAT(lastError(), HasSubstr("damaged"));
}

TEST_F(HostileFilesTest, GridHeaderClaimingBillionsOfCellsIsRefused) {
    const std::string file = folder.file("huge.asc").string();
    writeBytes(file, "ncols 40000\nnrows 25000\nxllcorner 0\nyllcorner 0\ncellsize 0.001\n1 2 3\n");
    const long before = peakKilobytes();
    EXPECT_EQ(mapOpenMtr(file.c_str(), 0), nullptr);
    EXPECT_THAT(lastError(), HasSubstr("truncated"));
    EXPECT_LT(peakKilobytes() - before, kMemoryBoundKb);
}

// A classifier of many object kinds whose last line defines the first kind again: each line is
// checked against what came before at once, not by a scan of all of it.
TEST_F(HostileFilesTest, LargeClassifierWithALateDuplicateIsRefusedAtThatLine) {
    constexpr int kObjects = 200000;
    std::string text = "QORVELL-RSC\t1\nNAME\tmany\n";
    for (int i = 1; i <= kObjects; ++i) text += "OBJECT\t" + std::to_string(i) + "\t2\t1\t0\t0\tkind\n";
    text += "OBJECT\t1\t2\t1\t0\t0\tagain\n";
    text += "END\t" + std::to_string(kObjects + 1) + "\t0\n";
    const std::string file = folder.file("many.rsc").string();
    writeBytes(file, text);
    EXPECT_EQ(mapOpenRsc(file.c_str()), nullptr);
    EXPECT_THAT(lastError(), HasSubstr("line " + std::to_string(kObjects + 3) + ": object defined twice"));
}

} // namespace
