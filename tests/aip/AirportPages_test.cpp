// The AD 2 generator on the demo database: placeholders of the aerodrome row, sheets 1 to 3 of
// UXAA byte for byte against their goldens, the sheets' edge cases on changed data, and the pages
// read back by a real RTF reader.
#include "AirportPagesFixture.h"
#include "RtfReader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace aiptest;

// Each filled() call writes a template whose body is its fourth line and hands back that line, so
// an expected string shows how one set of tags comes out. The descriptor's last digits choose the
// sheet, here A24, then A21 and A22.
TEST_F(AirportPagesTest, PlaceholdersOfTheAerodromeRow) {
    exec("UPDATE ad_hp SET txt_descr_site = '[txt_name] {x}' WHERE id = " + id());
    // The table was opened before the UPDATE, so it has to be read again for the fill to see the
    // new text.
    dm().I_ADHP.Refresh();
    // Field names match in either case, and an empty or unknown field gives "nil". A bracket
    // without its end stays as text. The value "[txt_name] {x}" goes in as data: its bracket is
    // not filled in a second pass, and its braces are escaped.
    EXPECT_EQ(filled("R\\v   A24", "[code_icao]|[CODE_IATA]|[a]|[nosuchfield]|[:code_type]|[:protect]|[^geo_lat]|"
                                  "[txt_descr_site]|[ open"),
              "UXAA|ZRV|nil|nil|Аэродром|nil|55°50'00\"N|[txt_name] \\{x\\}|[ open");

    // Sheet 1 shows the variation through its own display handlers, and puts the earlier ones back.
    exec("UPDATE ad_hp SET val_mag_var = -7.5, val_mag_var_chg = 0.1 WHERE id = " + id());
    dm().I_ADHP.Refresh();
    // A reference to the table's own field, not a copy, so the comparison after the fill sees the
    // handler that the fill left behind.
    db::TField& magVar = dm().I_ADHP.FieldByName("val_mag_var");
    const db::TFieldGetTextEvent before = magVar.OnGetText;
    // The handlers of sheet 1 add the hemisphere letter and the word for the yearly change: -7.5
    // becomes "-7.5°W" and 0.1 becomes "0.1 увеличение". Sheet 2 below prints the same field as a
    // bare "-7.5".
    EXPECT_EQ(filled("R\\v   A21", "[^val_mag_var] [^val_mag_var_chg] [^val_ref_t]"),
              "-7.5°W 0.1 увеличение 23.5");
    EXPECT_TRUE(magVar.OnGetText == before);
    EXPECT_EQ(filled("R\\v   A22", "[^val_mag_var]"), "-7.5");
}

TEST_F(AirportPagesTest, ShortTemplateAndWholeDocument) {
    // Eight lines: the template is refused and its tags stay, but the row's placeholders are filled.
    aip.SetDirectory(0, (folder / "templates").string());
    // Written by hand because templateText() makes eleven lines, which LoadTemplate accepts. There
    // is no font table line here, so the body is at index 2 and not 3.
    writeBytes(folder / "templates" / "short.rtf",
               "{\\rtf1\\ansi\\ansicpg1251\r\n{\\v {\\test\\qvetag54_R\\v   A22}}\r\n[code_icao] $AIRAC $FUEL\r\n"
               "\\par\r\n\\par\r\n\\par\r\n\\par\r\n}\r\n");
    // The refusal still leaves the lines loaded: the page tag can be read and the row's
    // placeholders filled. FillDocument reports false because the $ tags were left alone.
    EXPECT_FALSE(aip.LoadTemplate("short"));
    ASSERT_TRUE(aip.CheckPageTag(0));
    EXPECT_FALSE(aip.FillDocument(&dm().I_ADHP));
    EXPECT_EQ(aip.TemplateLines.at(2), "UXAA $AIRAC $FUEL");

    // The whole AD 2 document takes the tags of every sheet and is page 99 again afterwards.
    EXPECT_EQ(filled("D\\v   A99", "$WORK.MET|$FUEL|$APRONLIST|$AIRAC|[^val_mag_var]|$REGION"),
              "H24|ТС-1|Перрон 1|03/26|11°Е|ЗОРЕВИЯ ZOREVIA");
    // makePage() builds the file name from PageNumber after the fill. A sheet number left here
    // would name the whole document as a single sheet.
    EXPECT_EQ(aip.PageNumber, 99);
}

TEST_F(AirportPagesTest, SecondConnectionChangesNothing) {
    EXPECT_TRUE(aip.Reader.IsConnected());
    EXPECT_EQ(aip.Reader.WorkDate, db::encodeDate(2026, 3, 1));   // the publication date
    // Counted before the second SetDatabase. The check for more than zero matters because two
    // empty lists would also be equal in size.
    const std::size_t services = aip.GroundServices.size();
    ASSERT_GT(services, 0u);
    db::TPSQLDatabase other;   // never connected: a fill on it would fail
    aip.SetDatabase(&other);
    EXPECT_EQ(aip.GroundServices.size(), services);
    // The fill still finds the fuel, so it reads through the connection given in SetUp.
    EXPECT_EQ(filled("R\\v   A22", "$FUEL"), "ТС-1");
}

// The pages the goldens hold: every sheet and the whole document of UXAA, the table sheets of
// UXAB (one runway, no obstacles, lights or navaids).
struct GoldenPage { const char* aerodrome; const char* templateName; const char* language; };
// The language is both the last letter of the template name and the golden's folder. Pages of one
// aerodrome in two languages share a file name, such as UXAA_AD2.1.rtf, so the language has to be
// part of the result folder too.
constexpr GoldenPage kGoldenPages[] = {
    {"UXAA", "AD2_21_R", "R"}, {"UXAA", "AD2_22_R", "R"}, {"UXAA", "AD2_23_R", "R"}, {"UXAA", "AD2_99_R", "R"},
    {"UXAA", "AD2_21_E", "E"}, {"UXAA", "AD2_22_E", "E"}, {"UXAA", "AD2_23_E", "E"}, {"UXAA", "AD2_99_E", "E"},
    {"UXAA", "AD2_99_D", "D"},
    {"UXAB", "AD2_24_R", "R"}, {"UXAB", "AD2_25_R", "R"}, {"UXAB", "AD2_26_R", "R"}, {"UXAB", "AD2_27_R", "R"},
    {"UXAB", "AD2_24_E", "E"}, {"UXAB", "AD2_25_E", "E"}, {"UXAB", "AD2_26_E", "E"}, {"UXAB", "AD2_27_E", "E"},
};

TEST_F(AirportPagesTest, PagesMatchTheirGoldens) {
    // Setting the variable to any value, even an empty one, turns the update on. The comparison
    // below then reads the copy just made, so changed goldens have to be looked at by eye.
    const bool update = std::getenv("QORVELL_UPDATE_GOLDENS") != nullptr;
    for (const auto& p : kGoldenPages) {
        // The pages are made for the row the shared table stands on, and the list moves from UXAA
        // to UXAB.
        ASSERT_TRUE(dm().I_ADHP.Locate("code_id", db::Variant(p.aerodrome)));
        const fs::path page = makePage(p.templateName, std::string(p.aerodrome) + p.language);
        const fs::path golden = fs::path(kGoldens) / p.language / page.filename();
        if (update) {
            // copy_file makes no folders and refuses an existing target unless told to overwrite,
            // so both are settled here for a first and a repeated update.
            fs::create_directories(golden.parent_path());
            fs::copy_file(page, golden, fs::copy_options::overwrite_existing);
        }
        // Both files are read in binary, so line ends and code page bytes count. A golden that
        // does not exist reads as an empty string and fails the comparison.
        EXPECT_EQ(readBytes(page), readBytes(golden)) << p.templateName << " against " << golden;
    }
    EXPECT_TRUE(seam.boxes().empty());
}

// The steps share one database and build on each other: each fill sees the rows that earlier steps
// added or deleted.
TEST_F(AirportPagesTest, SheetTagsOnChangedData) {
    // No ground services: every working-hours tag of a service is "nil".
    exec("DELETE FROM ad_hp_gnd_ser WHERE adhp = " + id());
    // $WORK.MET keeps "H24" with the table's rows gone, so its hours come from elsewhere.
    EXPECT_EQ(filled("R\\v   A21", "$WORK.ADMIN $WORK.CUSTOM $WORK.MEDICAL $WORK.FUEL $WORK.PASS $WORK.SECURITY "
                                  "$WORK.ICE|$WORK.MET|$WORK.REMARK"),
              "nil nil nil nil nil nil nil|H24|nil");

    // Addresses of the administration, remarks of services.
    const int admin = catalogId("CODE_TYPE_SER_AD", "ADMIN");
    exec("INSERT INTO ad_hp_gnd_ser (id, adhp, code_type, txt_time, txt_rmk) VALUES (90001, " + id() + ", " +
         std::to_string(admin) + ", '08-17', 'по {заявке}')");
    // The addresses point at the service row by its fixed id 90001. Of the two phones the first
    // one is printed, and the SITA address shows in none of the three address tags.
    exec("INSERT INTO \"ADDRESS\" (object, code_type, txt_address) VALUES "
         "(90001, " + std::to_string(catalogId("CODE_TYPE_ADDRESS", "PHONE")) + ", '+7 100 200'), "
         "(90001, " + std::to_string(catalogId("CODE_TYPE_ADDRESS", "PHONE")) + ", '+7 999'), "
         "(90001, " + std::to_string(catalogId("CODE_TYPE_ADDRESS", "SITA")) + ", 'ZRVXX')");
    EXPECT_EQ(filled("R\\v   A21", "$ADDRESS.TELEPHON|$ADDRESS.POST|$ADDRESS.REMARK|$WORK.ADMIN|$WORK.REMARK"),
              "+7 100 200|nil|nil|08-17|Администрация:по \\{заявке\\};");

    // Two fuels written together, oils with their descriptions.
    exec("INSERT INTO fuel (adhp, code_cat) VALUES (" + id() + ", " + std::to_string(catalogId("CODE_CAT_FUEL", "JETA1")) +
         ")");
    exec("INSERT INTO oil (adhp, code_cat, txt_descr) VALUES (" + id() + ", " +
         std::to_string(catalogId("CODE_CAT_OIL", "JET")) + ", 'МС-8П')");
    EXPECT_EQ(filled("R\\v   A22", "$FUEL|$OIL|$PASS.HOTEL|$PASS.BANK|$UNIT.FIRE|$UNIT.RESCUE|$UNIT.REMARK"),
              "ТС-1Jet A-1|Для реактивных МС-8П|Гостиница в аэровокзале|nil|nil|nil|nil");

    // Two taxiways: one paragraph break between them, none after the last; markings without nulls.
    const std::string strength = std::to_string(catalogId("CODE_STRENGTH_SFC", "PCN"));
    exec("UPDATE twy SET code_strength = " + strength + ", txt_descr_strength = '40/R/B/X/T' WHERE adhp = " + id());
    exec("INSERT INTO twy (adhp, txt_desig, val_wid, uom_wid, code_strength, txt_descr_strength, txt_marking) "
         "VALUES (" + id() + ", 'B', 18, " + std::to_string(catalogId("UOM_DIST_HORZ", "M")) + ", " + strength +
         ", '30/F/C/Y/U', 'осевая')");
    // B has no surface, and its part is left out together with its comma. The break closes the
    // current group and opens a new one, so the tag needs a group around it in a real template. A
    // has no marking and is missing from the second list.
    EXPECT_EQ(filled("R\\v   A23", "$TWYLIST|$RWYTWYMARK"),
              "A-23 м,Бетон,PCN40/R/B/X/T;}{\\par }{\\f1\\fs16\\ B-18 м,PCN30/F/C/Y/U|B: осевая;");
    exec("UPDATE twy SET txt_marking = NULL WHERE adhp = " + id());
    EXPECT_EQ(filled("R\\v   A23", "$RWYTWYMARK"), "nil");

    // A stop bar of a taxiway hold position and one of a TLOF hold position.
    exec("INSERT INTO surface_lgt_sys (adhp, code_psn_twy, txt_descr) VALUES (" + id() + ", " +
         std::to_string(catalogId("CODE_PSN_TWY", "HOLD")) + ", 'РД A'), (" + id() + ", NULL, 'прочие')");
    exec("INSERT INTO surface_lgt_sys (adhp, code_psn_tlof, txt_descr) VALUES (" + id() + ", " +
         std::to_string(catalogId("CODE_PSN_TLOF", "HOLD")) + ", 'TLOF')");
    // The row with no position code, 'прочие', is not a stop bar and stays out. Each description
    // that counts ends with a semicolon.
    EXPECT_EQ(filled("R\\v   A23", "$STOPBAR|$APRONLIST"), "РД A;TLOF;|Перрон 1");
}

TEST_F(AirportPagesTest, DatabaseTextsAreEscaped) {
    exec("UPDATE twy SET txt_desig = 'a{b}c\\d Ж ő' WHERE adhp = " + id());
    aip.SetDirectory(0, (folder / "templates").string());
    writeBytes(folder / "templates" / "t.rtf", templateText("R\\v   A23", "{\\f1 $TWYLIST}"));
    ASSERT_TRUE(aip.LoadTemplate("t"));
    ASSERT_TRUE(aip.CheckPageTag(0));
    ASSERT_TRUE(aip.FillDocument(&dm().I_ADHP));
    EXPECT_EQ(aip.TemplateLines.at(3), "{\\f1 a\\{b\\}c\\\\d \xC6 \\u337?-23 \xEC,\xC1\xE5\xF2\xEE\xED}");
}

TEST_F(AirportPagesTest, PagesReadBackByAnRtfReader) {
    std::vector<std::string> pages;
    const fs::path flat = folder / "read";
    fs::create_directories(flat);
    // The copies lie in one folder, where the R, E and D documents would all be UXAA_AD2.rtf. The
    // prefix keeps them apart, and copy_file fails if a name comes twice.
    const auto keep = [&](const fs::path& page, const std::string& prefix) {
        const fs::path copy = flat / (prefix + page.filename().string());
        fs::copy_file(page, copy);
        pages.push_back(copy.string());
    };
    for (const auto& p : kGoldenPages) {
        ASSERT_TRUE(dm().I_ADHP.Locate("code_id", db::Variant(p.aerodrome)));
        keep(makePage(p.templateName, std::string(p.aerodrome) + p.language), p.language);
    }
    // The loop ends on UXAB, while the changes below are made to UXAA.
    ASSERT_TRUE(dm().I_ADHP.Locate("code_id", db::Variant("UXAA")));

    exec("UPDATE twy SET txt_desig = 'a{b}c\\d Ж ő', txt_marking = 'x}', txt_descr_strength = 'PCN 40' WHERE adhp = " +
         id());
    // A second taxiway is needed for a paragraph break to appear in the list.
    exec("INSERT INTO twy (adhp, txt_desig, val_wid, uom_wid) VALUES (" + id() + ", 'B', 18, " +
         std::to_string(catalogId("UOM_DIST_HORZ", "M")) + ")");
    exec("UPDATE passenger_facility SET txt_rmk = 'line one\nline two' WHERE adhp = " + id());
    keep(makePage("AD2_23_R", "changed"), "changed");
    keep(makePage("AD2_22_R", "changed"), "changed");
    // A control zone and an obstacle remark whose texts are RTF's own characters.
    exec("UPDATE airspace SET adhp = " + id() + ", txt_name = 'Зона {A}' WHERE code_id = 'UXAA'");
    exec("UPDATE obstacle SET txt_rmk = 'C:\\x' WHERE code_id = 'UX0001'");
    keep(makePage("AD2_27_R", "changed"), "changed");
    keep(makePage("AD2_24_R", "changed"), "changed");

    const aiptest::ReadBack read = aiptest::readPages(pages, (folder / "text").string());
    ASSERT_TRUE(read.ok) << read.error;
    for (const auto& [name, text] : read.texts) {
        SCOPED_TRACE(name);
        // The changed pages begin with 'c' and count as Russian, which fits their _R templates.
        const bool english = name[0] == 'E' || name[0] == 'D';   // the dual region ends in English
        EXPECT_NE(text.find(name.find("UXAB") != std::string::npos ? "UXAB AD 2." : "UXAA AD 2."), std::string::npos);
        EXPECT_NE(text.find(english ? "ZOREVIA\t" : "ЗОРЕВИЯ\t"), std::string::npos);
        EXPECT_NE(text.find("AIRAC 03/26"), std::string::npos);
        EXPECT_EQ(text.find('$'), std::string::npos);   // every tag filled
        // The changed pages are left out because their data holds real backslashes, such as C:\x.
        if (name.rfind("changed", 0) != 0) {
            EXPECT_EQ(text.find('\\'), std::string::npos);   // no control word shows as text
        }
    }
    EXPECT_NE(read.texts.at("RUXAA_AD2.1.rtf").find("УКАЗАТЕЛЬ МЕСТОПОЛОЖЕНИЯ"), std::string::npos);
    EXPECT_NE(read.texts.at("RUXAA_AD2.1.rtf").find("UXAA – Зоревск"), std::string::npos);
    EXPECT_NE(read.texts.at("EUXAA_AD2.1.rtf").find("UXAA – Zorevsk"), std::string::npos);
    EXPECT_NE(read.texts.at("RUXAA_AD2.2.rtf").find("Виды топлива: ТС-1"), std::string::npos);
    EXPECT_NE(read.texts.at("RUXAA_AD2.2.rtf").find("Составитель: ЦАИ ЗОРЕВИИ"), std::string::npos);
    for (const char* page : {"RUXAA_AD2.rtf", "EUXAA_AD2.rtf", "DUXAA_AD2.rtf"}) {
        SCOPED_TRACE(page);
        const std::string& text = read.texts.at(page);
        // Values from sheets 1 to 7, looked for in all three languages: texts from the database,
        // such as the mast's name, stay Russian on the English page.
        for (const char* value : {"RW09 Мачта связи", "LOC 08", "PCN 60/R/B/X/T", "118.100 MHz", "2800 x 45"})
            EXPECT_NE(text.find(value), std::string::npos) << value;
    }
    EXPECT_NE(read.texts.at("changedUXAA_AD2.7.rtf").find("Зона {A}"), std::string::npos);
    EXPECT_NE(read.texts.at("changedUXAA_AD2.4.rtf").find("C:\\x"), std::string::npos);
    const std::string& changed = read.texts.at("changedUXAA_AD2.3.rtf");
    EXPECT_NE(changed.find("a{b}c\\d Ж ő-23 м,Бетон,PCN 40;"), std::string::npos) << changed;
    // The line feed before B shows that the reader took the generated break as a new paragraph.
    EXPECT_NE(changed.find("\nB-18 м"), std::string::npos) << changed;
    EXPECT_NE(changed.find("a{b}c\\d Ж ő: x};"), std::string::npos) << changed;
    EXPECT_NE(read.texts.at("changedUXAA_AD2.2.rtf").find("Гостиница:line one\nline two;"), std::string::npos)
        << read.texts.at("changedUXAA_AD2.2.rtf");
}

} // namespace
