/*
 * Each test works in a temporary folder of its own and drives win::IniFile through real files. The
 * usual path is to write through one object and read back through a second one built on the same
 * path, so a value passes only if it has reached the disk. Files made by hand supply the foreign
 * lines, malformed values and a competing temporary file that the class has to cope with.
 */
#include "IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps test programs running side by side out of each other's
        // folders, which TearDown removes whole.
        mDir = fs::temp_directory_path() / ("ini_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(mDir);
    }
    void TearDown() override { fs::remove_all(mDir); }
    std::string path(const std::string& name) const { return (mDir / name).string(); }
    fs::path mDir;
};

TEST_F(IniFileTest, MissingFileGivesDefaults) {
    const win::IniFile ini(path("none.ini"));
    EXPECT_EQ(ini.ReadString("QVE", "Host", "localhost"), "localhost");
    EXPECT_EQ(ini.ReadInteger("QVE", "Port", 5432), 5432);
    EXPECT_TRUE(ini.ReadBool("QVE", "Flag", true));
    EXPECT_FALSE(ini.SectionExists("QVE"));
}

TEST_F(IniFileTest, WritesReachTheFileAndKeepForeignLines) {
    {
        std::ofstream f(path("host.ini"));
        // The section is in lower case and the key has blanks around "=", so the lookup of
        // "QVE"/"HOST" below has to fold case and trim.
        f << "; host settings\r\n[Main]\r\nWindow=1\r\n\r\n[qve]\r\nhost = db.local\r\n";
    }
    win::IniFile ini(path("host.ini"));
    EXPECT_EQ(ini.ReadString("QVE", "HOST", ""), "db.local");   // names without regard to case
    ini.WriteInteger("QVE", "Port", 5433);
    ini.WriteBool("QVE", "Remember", true);
    // The explicit length 3 matters: built from the bare literal, the string would end at its
    // leading zero byte and be empty.
    ini.WriteBytes("QVE", "Secret", std::string("\x00\xff\x10", 3));
    ini.WriteString("Новый", "Ключ", "значение");

    const win::IniFile again(path("host.ini"));
    EXPECT_EQ(again.ReadInteger("QVE", "Port", 0), 5433);
    EXPECT_TRUE(again.ReadBool("QVE", "Remember", false));
    EXPECT_EQ(again.ReadBytes("QVE", "Secret"), std::string("\x00\xff\x10", 3));
    EXPECT_EQ(again.ReadString("Новый", "Ключ", ""), "значение");
    EXPECT_EQ(again.ReadInteger("Main", "Window", 0), 1);
    // Keys come back in file order with the file's own spelling: "host" was there first, the
    // others follow in the order written.
    EXPECT_EQ(again.ReadSection("QVE"), (std::vector<std::string>{"host", "Port", "Remember", "Secret"}));

    std::ifstream f(path("host.ini"));
    std::string first;
    std::getline(f, first);
    EXPECT_EQ(first, "; host settings");
}

TEST_F(IniFileTest, BadValuesGiveDefaults) {
    {
        std::ofstream f(path("bad.ini"));
        // Each value is malformed in its own way: a number with a trailing letter, an odd count of
        // hex digits, and letters that are no hex digits.
        f << "[QVE]\nPort=54x\nSecret=ABC\nHex=ZZ\n";
    }
    const win::IniFile ini(path("bad.ini"));
    EXPECT_EQ(ini.ReadInteger("QVE", "Port", 5432), 5432);
    EXPECT_EQ(ini.ReadBytes("QVE", "Secret"), std::nullopt);
    EXPECT_EQ(ini.ReadBytes("QVE", "Hex"), std::nullopt);
}

TEST_F(IniFileTest, DeleteAndErase) {
    win::IniFile ini(path("e.ini"));
    ini.WriteString("A", "x", "1");
    ini.WriteString("A", "y", "2");
    ini.WriteString("B", "z", "3");
    ini.DeleteKey("A", "x");
    ini.EraseSection("b");
    const win::IniFile again(path("e.ini"));
    EXPECT_FALSE(again.ValueExists("A", "x"));
    EXPECT_TRUE(again.ValueExists("A", "y"));
    EXPECT_FALSE(again.SectionExists("B"));
}

// Programs saving one file at once (the settings of a shared map) must not write through each
// other's temporary file: each save replaces the file whole.
TEST_F(IniFileTest, SaveLeavesAnotherWritersTemporaryFileAlone) {
    { std::ofstream(path("x.ini.tmp")) << "another save in progress\n"; }
    win::IniFile ini(path("x.ini"));
    ini.WriteString("A", "b", "c");
    EXPECT_EQ(win::IniFile(path("x.ini")).ReadString("A", "b", ""), "c");
    std::ifstream other(path("x.ini.tmp"));
    std::string line;
    std::getline(other, line);
    EXPECT_EQ(line, "another save in progress");
    // The two entries are x.ini and the other writer's x.ini.tmp, so the save has left no
    // temporary file of its own behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(mDir), fs::directory_iterator()), 2);
}

TEST_F(IniFileTest, UnwritableFileRaises) {
    // Construction stands outside EXPECT_THROW: a path that cannot be opened is accepted here, and
    // the error comes with the first write.
    win::IniFile ini(path("no/such/folder/x.ini"));
    EXPECT_THROW(ini.WriteString("A", "b", "c"), win::IniError);
}

} // namespace
