// The map-sheet and AIXM libraries as the task loads them by name from the host folder: the sheet
// they make or refuse, and the AIXM entry points refusing what is no document.

#include "ChartMaps.h"

#include "Library.h"
#include "TaskExports.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using charttest::kQorRsc;

using SitCreateFn = int (*)(char*, char*, char*, const TTaskParams*);
using MapFunctionFn = int (*)(HMAP, const TTaskParams*);

// Loads both libraries for each test and keeps three of their entry points as raw function
// pointers, usable only between SetUp and TearDown.
class LibraryStandInsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder and file name are joined with nothing between them, so QORVELL_HOST_DIR has
        // to end with a separator.
        mForm = win::LoadLibrary(std::string(QORVELL_HOST_DIR) + "gevform.dll");
        mXchg = win::LoadLibrary(std::string(QORVELL_HOST_DIR) + "gevxchg.dll");
        ASSERT_NE(mForm, nullptr) << win::LastLibraryError();
        ASSERT_NE(mXchg, nullptr) << win::LastLibraryError();
        // The casts are unchecked: if a signature in the library changes, the aliases above must
        // change with it, or the calls become undefined behaviour.
        mSitCreate = reinterpret_cast<SitCreateFn>(win::GetProcAddress(mForm, "GevformSitCreate"));
        mSave = reinterpret_cast<MapFunctionFn>(win::GetProcAddress(mXchg, "SaveToAIXM"));
        mImport = reinterpret_cast<MapFunctionFn>(win::GetProcAddress(mXchg, "CallMapFunctionEx"));
        ASSERT_TRUE(mSitCreate && mSave && mImport);
    }
    void TearDown() override {
        // mFolder is destroyed only after TearDown, so its maps are closed by hand while the
        // libraries are still loaded; its destructor then finds an empty list.
        mFolder.closeMaps();
        win::FreeLibrary(mForm);
        win::FreeLibrary(mXchg);
    }
    using Buffer = std::array<char, 1025>;
    // The entry points take writable char pointers, so text is copied into a zero-filled array
    // instead of passing a literal.
    static Buffer buffer(const std::string& text) {
        Buffer b{};
        win::copyToCp1251(b.data(), b.size(), text);
        return b;
    }
    // The sheet buffer is the caller's because the library writes the name it really used back
    // into it; the other two are throwaway copies.
    int sitCreate(Buffer& sheet, const std::string& rsc, const std::string& area = "Новый район") {
        Buffer rscBuffer = buffer(rsc), areaBuffer = buffer(area);
        return mSitCreate(sheet.data(), rscBuffer.data(), areaBuffer.data(), &mParams);
    }

    HMODULE mForm = nullptr;
    HMODULE mXchg = nullptr;
    SitCreateFn mSitCreate = nullptr;
    MapFunctionFn mSave = nullptr;
    MapFunctionFn mImport = nullptr;
    TTaskParams mParams{2, 0, "", "", QORVELL_HOST_DIR, "gevmap", nullptr, 0, 0};
    charttest::ChartFolder mFolder;
};

TEST_F(LibraryStandInsTest, MapSheetIsMadeOnTheClassifierAndNeverOverAnExistingFile) {
    Buffer sheet = buffer(mFolder.path("Новая карта.sitx"));
    ASSERT_EQ(sitCreate(sheet, kQorRsc), 1);
    EXPECT_EQ(win::fromCp1251(sheet.data()), mFolder.path("Новая карта.sitx"));
    HMAP made = mapOpenMap(sheet.data(), 0);
    ASSERT_NE(made, nullptr);
    // The area name passed to the call has become the sheet's site name. The map handle serves as
    // the site handle too.
    EXPECT_EQ(charttest::siteName(made, made), "Новый район");
    mapCloseMap(made);

    Buffer second = buffer(mFolder.path("Новая карта.sitx"));
    // Asking for the same name again still succeeds, but under a free name: "Новая карта.sitx"
    // exists, so the buffer comes back with "Новая карта (2).sitx".
    ASSERT_EQ(sitCreate(second, kQorRsc), 1);
    EXPECT_EQ(win::fromCp1251(second.data()), mFolder.path("Новая карта (2).sitx"));
}

TEST_F(LibraryStandInsTest, MapSheetRefusalsMakeNoFile) {
    Buffer noName = buffer("");
    EXPECT_EQ(sitCreate(noName, kQorRsc), 0);
    Buffer noRsc = buffer(mFolder.path("a.sitx"));
    EXPECT_EQ(sitCreate(noRsc, ""), 0);
    Buffer missingRsc = buffer(mFolder.path("b.sitx"));
    EXPECT_EQ(sitCreate(missingRsc, mFolder.path("none.rsc")), 0);
    // Called directly because the helper always supplies buffers and parameters.
    EXPECT_EQ(mSitCreate(nullptr, nullptr, nullptr, nullptr), 0);
    // Checked after all the refusals, so a sheet left behind by any of them, such as a.sitx or
    // b.sitx, would show here.
    EXPECT_TRUE(mFolder.files().empty());
}

// What they do on a document is the AIXM library's own test (exchange_aixm_map_test).
TEST_F(LibraryStandInsTest, AixmEntryPointsRefuseWhatIsNoDocument) {
    HMAP map = mFolder.createMap("chart.sitx", kQorRsc);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(mSave(nullptr, &mParams), 0);
    EXPECT_EQ(mImport(nullptr, &mParams), 0);
    // The map is still open at this point, which leaves the null parameters as the only ground for
    // refusal.
    EXPECT_EQ(mSave(map, nullptr), 0);
    EXPECT_EQ(mImport(map, nullptr), 0);
    // Closing leaves the old handle value in map, so the calls below get a stale handle that is
    // not null.
    mFolder.closeMaps();
    EXPECT_EQ(mSave(map, &mParams), 0);   // a closed document
    EXPECT_EQ(mImport(map, &mParams), 0);
}

} // namespace
