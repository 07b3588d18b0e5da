// The aircraft registration file: its line codec as a table, and its import and export on the demo
// database (one transaction per file, updates of the registrations found again).
#include "EntryDb.h"

#include "AcftRegFile.h"
#include "Codec.h"
#include "uDataModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(RegistrationLine, FieldsAndDates) {
    const db::TDateTime missing = MissingImportDate();
    // Blanks around a field are dropped and fields after the fourth are ignored. A date that is
    // absent, "null" in either case or impossible, such as 31.02.2020, becomes the missing date
    // and does not reject the line. A rejected line still returns the fields it has, next to the
    // reason.
    const struct {
        const char* line;
        TRegLineSkip skip;
        const char* region;
        const char* number;
        db::TDateTime date;
    } cases[] = {
        {"ZV;RA-1;A320", TRegLineSkip::None, "ZV", "RA-1", missing},
        {"ZV;RA-1;A320;null", TRegLineSkip::None, "ZV", "RA-1", missing},
        {"ZV;RA-1;A320;NULL", TRegLineSkip::None, "ZV", "RA-1", missing},
        {"ZV;RA-1;A320;31.02.2020", TRegLineSkip::None, "ZV", "RA-1", missing},
        {" ZV ; RA-1 ; A320 ; 05.06.2021 ;more;fields", TRegLineSkip::None, "ZV", "RA-1", db::encodeDate(2021, 6, 5)},
        {"ЗВ;РА-7;A320;05.06.2021", TRegLineSkip::None, "ЗВ", "РА-7", db::encodeDate(2021, 6, 5)},
        {"ZV;;A320;05.06.2021", TRegLineSkip::NoNumber, "ZV", "", db::encodeDate(2021, 6, 5)},
        {";RA-1;A320", TRegLineSkip::NoRegion, "", "RA-1", missing},
        {"ZV;RA-1", TRegLineSkip::NoAircraft, "ZV", "RA-1", missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const TRegLine line = ParseRegistrationLine(c.line);
        EXPECT_EQ(line.Skip, c.skip);
        EXPECT_EQ(line.Reg.Region, c.region);
        EXPECT_EQ(line.Reg.Number, c.number);
        EXPECT_EQ(line.Reg.Date, c.date);
    }
    // Export trims the fields too, and writes a null date as 01.01.2000.
    EXPECT_EQ(FormatRegistrationLine(" ZV", "RA-1 ", "A320", db::Variant()), "ZV;RA-1;A320;01.01.2000");
    EXPECT_EQ(FormatRegistrationLine("ZV", "RA-1", "A320", db::Variant::fromDateTime(db::encodeDate(2021, 6, 5))),
              "ZV;RA-1;A320;05.06.2021");
}

TEST(RegistrationFile, CodePage1251AndLineEnds) {
    const std::string path = testing::TempDir() + "/registrations.txt";
    WriteRegistrationFile(path, {"ЗВ;РА-7;A320;05.06.2021", "ZV;RA-1;A320;01.01.2000"});
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The file is compared as raw bytes, hence the binary stream above: a text stream could hide
    // the line ends on some platforms. The last line ends in CR LF as well.
    EXPECT_EQ(bytes, win::utf8ToCp1251("ЗВ;РА-7;A320;05.06.2021") + "\r\nZV;RA-1;A320;01.01.2000\r\n");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is read. Bare line feeds are accepted, and the final one adds no empty
    // line.
    std::ofstream(path, std::ios::binary) << win::utf8ToCp1251("ЗВ;РА-7;A320\nZV;RA-1;A320\n");
    EXPECT_EQ(ReadRegistrationFile(path), (std::vector<std::string>{"ЗВ;РА-7;A320", "ZV;RA-1;A320"}));
    EXPECT_THROW(ReadRegistrationFile(testing::TempDir() + "/no-such-dir/none.txt"), std::runtime_error);
}

class RegistrationImportTest : public entrytest::EntryDbTest {
protected:
    int registrations() { return sqlInt("SELECT count(*) FROM aircraft_register"); }
};

TEST_F(RegistrationImportTest, UpdatesWhatItFindsAgainAndSkipsTheUnknown) {
    // Only the first two lines can be stored. XX is a region and B737 an aircraft that the demo
    // data does not know, and the last line has no number.
    const std::vector<std::string> lines = {"ZV;RA-1;A320;05.06.2021", "VL;RA-2;A320", "XX;RA-3;A320",
                                            "ZV;RA-4;B737", "ZV;;A320"};
    TRegImportCounts first = ImportRegistrations(dm().DB, lines);
    EXPECT_EQ(first.Added, 2);
    EXPECT_EQ(first.Updated, 0);
    // Spoils both columns so that the second import has something to restore: it must make the row
    // valid again and bring back the date of the file.
    exec("UPDATE aircraft_register SET valid = 'N', register_data = '2001-01-01' WHERE register_nr = 'RA-1'");
    TRegImportCounts second = ImportRegistrations(dm().DB, lines);
    EXPECT_EQ(second.Added, 0);
    EXPECT_EQ(second.Updated, 2);
    EXPECT_EQ(registrations(), 2);
    EXPECT_EQ(sql("SELECT valid || register_data FROM aircraft_register WHERE register_nr = 'RA-1'"), "Y2021-06-05");
    // The line of RA-2 has no date, so the import stores 01.02.2000. That differs from the
    // 01.01.2000 which the export writes for a null date at the end of this test.
    EXPECT_EQ(sql("SELECT register_data FROM aircraft_register WHERE register_nr = 'RA-2'"), "2000-02-01");

    const std::vector<std::string> exported = ExportRegistrations(dm().DB);
    EXPECT_EQ(exported, (std::vector<std::string>{"ZV;RA-1;A320;05.06.2021", "VL;RA-2;A320;01.02.2000"}));
    exec("UPDATE aircraft_register SET register_data = NULL WHERE register_nr = 'RA-2'");
    EXPECT_EQ(ExportRegistrations(dm().DB).back(), "VL;RA-2;A320;01.01.2000");
}

TEST_F(RegistrationImportTest, AFailureHalfWayStoresNothingAndNamesTheLine) {
    // The trigger counts the rows already stored, including those of the running transaction: RA-1
    // sees 0, RA-2 sees 1, and RA-3 sees 2 and is refused.
    exec("CREATE FUNCTION pg_temp_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
         "IF (SELECT count(*) FROM aircraft_register) >= 2 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$");
    exec("CREATE TRIGGER refuse_third BEFORE INSERT ON aircraft_register FOR EACH ROW EXECUTE FUNCTION pg_temp_refuse()");
    try {
        ImportRegistrations(dm().DB, {"ZV;RA-1;A320", "ZV;;A320", "ZV;RA-2;A320", "ZV;RA-3;A320"});
        FAIL() << "no error";
    } catch (const std::exception& e) {
        // RA-3 is the third registration but the fourth line of the input. The message counts
        // skipped lines too, so the number can be looked up in the file.
        EXPECT_NE(std::string(e.what()).find("Строка 4"), std::string::npos) << e.what();
    }
    // RA-1 and RA-2 had been inserted before the failure, so a count of 0 shows that the whole
    // import was rolled back.
    EXPECT_EQ(registrations(), 0);
}

} // namespace
