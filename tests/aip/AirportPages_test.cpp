// The AD 2 generator on the demo database: placeholders of the aerodrome row, sheets 1 to 3 of
// UXAA byte for byte against their goldens, the sheets' edge cases on changed data, and the pages
// read back by a real RTF reader.
#include "uAipPages.h"

#include "Codec.h"
#include "DemoDb.h"
#include "RtfReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const std::string kTemplates = QORVELL_TEMPLATES;
const std::string kGoldens = QORVELL_GOLDENS;

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A template of code page 1251 lines around one body line.
std::string templateText(const std::string& descriptor, const std::string& body) {
    std::string text = "{\\rtf1\\ansi\\ansicpg1251\r\n{\\fonttbl{\\f1 Arial;}}\r\n{\\v {\\test\\qvetag54_" + descriptor +
                       "}}\r\n" + win::utf8ToCp1251(body) + "\r\n";
    for (int i = 0; i < 6; ++i) text += "\\par\r\n";
    return text + "}\r\n";
}

class AirportPagesTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        DemoDbTest::SetUp();
        if (IsSkipped()) return;
        folder = fs::temp_directory_path() / ("aip-pages-" + dbName());
        fs::remove_all(folder);
        fs::create_directories(folder / "templates");
        dm().OpenLookups("UX");
        dm().I_ADHP.setFiltered(false);
        dm().I_ADHP.Open();
        ASSERT_TRUE(dm().I_ADHP.Locate("code_id", db::Variant("UXAA")));
        aerodrome = sqlInt("SELECT id FROM ad_hp WHERE code_icao = 'UXAA'");
        aip.SetDirectory(0, kTemplates);
        aip.SetDatabase(&dm().DB);
        aip.SetPublicationDate(db::encodeDate(2026, 3, 1));
        aip.SetAuthorTexts("ЦАИ ЗОРЕВИИ", "ЗОРЕВИЯ", "ZOREVIA AIS", "ZOREVIA");
    }
    void TearDown() override {
        if (!folder.empty()) fs::remove_all(folder);
        DemoDbTest::TearDown();
    }

    // Makes one page as the output form does and returns its path.
    fs::path makePage(const std::string& templateName, const std::string& resultFolder) {
        fs::create_directories(folder / resultFolder);
        aip.SetDirectory(1, (folder / resultFolder).string());
        EXPECT_TRUE(aip.LoadTemplate(templateName)) << aip.LastError;
        EXPECT_TRUE(aip.CheckPageTag(0)) << aip.LastError;
        EXPECT_TRUE(aip.FillDocument(&dm().I_ADHP));
        const std::string name = dbcore::trimmed(dm().I_ADHP.FieldByName("code_icao").AsString()) + "_AD2." +
                                 std::to_string(aip.PageNumber % 10);
        aip.SaveDocument(nullptr, name);
        return folder / resultFolder / (name + ".rtf");
    }
    // The filled text of a page from a template with one body line (code page 1251 as UTF-8).
    std::string filled(const std::string& descriptor, const std::string& body) {
        aip.SetDirectory(0, (folder / "templates").string());
        writeBytes(folder / "templates" / "t.rtf", templateText(descriptor, body));
        EXPECT_TRUE(aip.LoadTemplate("t")) << aip.LastError;
        EXPECT_TRUE(aip.CheckPageTag(0));
        EXPECT_TRUE(aip.FillDocument(&dm().I_ADHP));
        return win::cp1251ToUtf8(aip.TemplateLines.at(3));
    }
    std::string id() const { return std::to_string(aerodrome); }

    fs::path folder;
    int aerodrome = 0;
    TAirportAIP aip;
};

TEST_F(AirportPagesTest, PlaceholdersOfTheAerodromeRow) {
    exec("UPDATE ad_hp SET txt_descr_site = '[txt_name] {x}' WHERE id = " + id());
    dm().I_ADHP.Refresh();
    EXPECT_EQ(filled("R\\v   A24", "[code_icao]|[CODE_IATA]|[a]|[nosuchfield]|[:code_type]|[:protect]|[^geo_lat]|"
                                  "[txt_descr_site]|[ open"),
              "UXAA|ZRV|nil|nil|Аэродром|nil|55°50'00\"N|[txt_name] \\{x\\}|[ open");

    // Sheet 1 shows the variation through its own display handlers, and puts the earlier ones back.
    exec("UPDATE ad_hp SET val_mag_var = -7.5, val_mag_var_chg = 0.1 WHERE id = " + id());
    dm().I_ADHP.Refresh();
    db::TField& magVar = dm().I_ADHP.FieldByName("val_mag_var");
    const db::TFieldGetTextEvent before = magVar.OnGetText;
    EXPECT_EQ(filled("R\\v   A21", "[^val_mag_var] [^val_mag_var_chg] [^val_ref_t]"),
              "-7.5°W 0.1 увеличение 23.5");
    EXPECT_TRUE(magVar.OnGetText == before);
    EXPECT_EQ(filled("R\\v   A22", "[^val_mag_var]"), "-7.5");
}

TEST_F(AirportPagesTest, ShortTemplateAndWholeDocument) {
    // Eight lines: the template is refused and its tags stay, but the row's placeholders are filled.
    aip.SetDirectory(0, (folder / "templates").string());
    writeBytes(folder / "templates" / "short.rtf",
               "{\\rtf1\\ansi\\ansicpg1251\r\n{\\v {\\test\\qvetag54_R\\v   A22}}\r\n[code_icao] $AIRAC $FUEL\r\n"
               "\\par\r\n\\par\r\n\\par\r\n\\par\r\n}\r\n");
    EXPECT_FALSE(aip.LoadTemplate("short"));
    ASSERT_TRUE(aip.CheckPageTag(0));
    EXPECT_FALSE(aip.FillDocument(&dm().I_ADHP));
    EXPECT_EQ(aip.TemplateLines.at(2), "UXAA $AIRAC $FUEL");

    // The whole AD 2 document takes the tags of every sheet and is page 99 again afterwards.
    EXPECT_EQ(filled("D\\v   A99", "$WORK.MET|$FUEL|$APRONLIST|$AIRAC|[^val_mag_var]|$REGION"),
              "H24|ТС-1|Перрон 1|03/26|11°Е|ЗОРЕВИЯ ZOREVIA");
    EXPECT_EQ(aip.PageNumber, 99);
}

TEST_F(AirportPagesTest, SecondConnectionChangesNothing) {
    EXPECT_TRUE(aip.Reader.IsConnected());
    EXPECT_EQ(aip.Reader.WorkDate, db::encodeDate(2026, 3, 1));   // the publication date
    const std::size_t services = aip.GroundServices.size();
    ASSERT_GT(services, 0u);
    db::TPSQLDatabase other;   // never connected: a fill on it would fail
    aip.SetDatabase(&other);
    EXPECT_EQ(aip.GroundServices.size(), services);
    EXPECT_EQ(filled("R\\v   A22", "$FUEL"), "ТС-1");
}

TEST_F(AirportPagesTest, SheetsOfUxaaMatchTheirGoldens) {
    const bool update = std::getenv("QORVELL_UPDATE_GOLDENS") != nullptr;
    for (const char* language : {"R", "E"})
        for (int sheet : {21, 22, 23}) {
            const std::string name = "AD2_" + std::to_string(sheet) + "_" + language;
            const fs::path page = makePage(name, language);
            const fs::path golden = fs::path(kGoldens) / language / page.filename();
            if (update) {
                fs::create_directories(golden.parent_path());
                fs::copy_file(page, golden, fs::copy_options::overwrite_existing);
            }
            EXPECT_EQ(readBytes(page), readBytes(golden)) << name << " against " << golden;
        }
    EXPECT_TRUE(seam.boxes().empty());
}

TEST_F(AirportPagesTest, SheetTagsOnChangedData) {
    // No ground services: every working-hours tag of a service is "nil".
    exec("DELETE FROM ad_hp_gnd_ser WHERE adhp = " + id());
    EXPECT_EQ(filled("R\\v   A21", "$WORK.ADMIN $WORK.CUSTOM $WORK.MEDICAL $WORK.FUEL $WORK.PASS $WORK.SECURITY "
                                  "$WORK.ICE|$WORK.MET|$WORK.REMARK"),
              "nil nil nil nil nil nil nil|H24|nil");

    // Addresses of the administration, remarks of services.
    const int admin = catalogId("CODE_TYPE_SER_AD", "ADMIN");
    exec("INSERT INTO ad_hp_gnd_ser (id, adhp, code_type, txt_time, txt_rmk) VALUES (90001, " + id() + ", " +
         std::to_string(admin) + ", '08-17', 'по {заявке}')");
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
    EXPECT_EQ(filled("R\\v   A23", "$TWYLIST|$RWYTWYMARK"),
              "A-23 м,Бетон,PCN40/R/B/X/T;}{\\par }{\\f1\\fs16\\ B-18 м,PCN30/F/C/Y/U|B: осевая;");
    exec("UPDATE twy SET txt_marking = NULL WHERE adhp = " + id());
    EXPECT_EQ(filled("R\\v   A23", "$RWYTWYMARK"), "nil");

    // A stop bar of a taxiway hold position and one of a TLOF hold position.
    exec("INSERT INTO surface_lgt_sys (adhp, code_psn_twy, txt_descr) VALUES (" + id() + ", " +
         std::to_string(catalogId("CODE_PSN_TWY", "HOLD")) + ", 'РД A'), (" + id() + ", NULL, 'прочие')");
    exec("INSERT INTO surface_lgt_sys (adhp, code_psn_tlof, txt_descr) VALUES (" + id() + ", " +
         std::to_string(catalogId("CODE_PSN_TLOF", "HOLD")) + ", 'TLOF')");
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
    const auto keep = [&](const fs::path& page, const std::string& prefix) {
        const fs::path copy = flat / (prefix + page.filename().string());
        fs::copy_file(page, copy);
        pages.push_back(copy.string());
    };
    for (const char* language : {"R", "E"})
        for (int sheet : {21, 22, 23})
            keep(makePage("AD2_" + std::to_string(sheet) + "_" + language, language), language);

    exec("UPDATE twy SET txt_desig = 'a{b}c\\d Ж ő', txt_marking = 'x}', txt_descr_strength = 'PCN 40' WHERE adhp = " +
         id());
    exec("INSERT INTO twy (adhp, txt_desig, val_wid, uom_wid) VALUES (" + id() + ", 'B', 18, " +
         std::to_string(catalogId("UOM_DIST_HORZ", "M")) + ")");
    exec("UPDATE passenger_facility SET txt_rmk = 'line one\nline two' WHERE adhp = " + id());
    keep(makePage("AD2_23_R", "changed"), "changed");
    keep(makePage("AD2_22_R", "changed"), "changed");

    const aiptest::ReadBack read = aiptest::readPages(pages, (folder / "text").string());
    ASSERT_TRUE(read.ok) << read.error;
    for (const auto& [name, text] : read.texts) {
        SCOPED_TRACE(name);
        const bool english = name[0] == 'E';
        EXPECT_NE(text.find("UXAA AD 2."), std::string::npos);
        EXPECT_NE(text.find(english ? "ZOREVIA\t" : "ЗОРЕВИЯ\t"), std::string::npos);
        EXPECT_NE(text.find("AIRAC 03/26"), std::string::npos);
        EXPECT_EQ(text.find('$'), std::string::npos);   // every tag filled
        if (name.rfind("changed", 0) != 0) {
            EXPECT_EQ(text.find('\\'), std::string::npos);   // no control word shows as text
        }
    }
    EXPECT_NE(read.texts.at("RUXAA_AD2.1.rtf").find("УКАЗАТЕЛЬ МЕСТОПОЛОЖЕНИЯ"), std::string::npos);
    EXPECT_NE(read.texts.at("RUXAA_AD2.1.rtf").find("UXAA – Зоревск"), std::string::npos);
    EXPECT_NE(read.texts.at("EUXAA_AD2.1.rtf").find("UXAA – Zorevsk"), std::string::npos);
    EXPECT_NE(read.texts.at("RUXAA_AD2.2.rtf").find("Виды топлива: ТС-1"), std::string::npos);
    EXPECT_NE(read.texts.at("RUXAA_AD2.2.rtf").find("Составитель: ЦАИ ЗОРЕВИИ"), std::string::npos);
    const std::string& changed = read.texts.at("changedUXAA_AD2.3.rtf");
    EXPECT_NE(changed.find("a{b}c\\d Ж ő-23 м,Бетон,PCN 40;"), std::string::npos) << changed;
    EXPECT_NE(changed.find("\nB-18 м"), std::string::npos) << changed;
    EXPECT_NE(changed.find("a{b}c\\d Ж ő: x};"), std::string::npos) << changed;
    EXPECT_NE(read.texts.at("changedUXAA_AD2.2.rtf").find("Гостиница:line one\nline two;"), std::string::npos)
        << read.texts.at("changedUXAA_AD2.2.rtf");
}

} // namespace
