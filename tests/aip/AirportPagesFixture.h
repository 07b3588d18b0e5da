#pragma once
// The AD 2 generator on a fresh demo database: the aerodrome table positioned on an aerodrome,
// pages made as the output form makes them, and one-line templates filled for a look at a tag.

#include "uAipPages.h"

#include "Codec.h"
#include "DemoDb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace aiptest {

namespace fs = std::filesystem;

inline const std::string kTemplates = QORVELL_TEMPLATES;
inline const std::string kGoldens = QORVELL_GOLDENS;

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A template of code page 1251 lines around one body line.
inline std::string templateText(const std::string& descriptor, const std::string& body) {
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
        configure(aip);
    }
    void TearDown() override {
        if (!folder.empty()) fs::remove_all(folder);
        DemoDbTest::TearDown();
    }

    // As the output form sets a generator up before a run.
    void configure(TAirportAIP& generator) {
        generator.SetDirectory(0, kTemplates);
        generator.SetDatabase(&dm().DB);
        generator.SetPublicationDate(db::encodeDate(2026, 3, 1));
        generator.SetAuthorTexts("ЦАИ ЗОРЕВИИ", "ЗОРЕВИЯ", "ZOREVIA AIS", "ZOREVIA");
    }

    // Makes one page as the output form does and returns its path.
    fs::path makePage(const std::string& templateName, const std::string& resultFolder) {
        fs::create_directories(folder / resultFolder);
        aip.SetDirectory(0, kTemplates);
        aip.SetDirectory(1, (folder / resultFolder).string());
        EXPECT_TRUE(aip.LoadTemplate(templateName)) << aip.LastError;
        EXPECT_TRUE(aip.CheckPageTag(0)) << aip.LastError;
        EXPECT_TRUE(aip.FillDocument(&dm().I_ADHP));
        const std::string icao = dbcore::trimmed(dm().I_ADHP.FieldByName("code_icao").AsString());
        const std::string name =
            aip.PageNumber == 99 ? icao + "_AD2" : icao + "_AD2." + std::to_string(aip.PageNumber % 10);
        aip.SaveDocument(nullptr, name);
        return folder / resultFolder / (name + ".rtf");
    }
    // The filled text of a page from a template with one body line (code page 1251 as UTF-8).
    std::string filled(const std::string& descriptor, const std::string& body, TAirportAIP* generator = nullptr) {
        TAirportAIP& g = generator ? *generator : aip;
        g.SetDirectory(0, (folder / "templates").string());
        writeBytes(folder / "templates" / "t.rtf", templateText(descriptor, body));
        EXPECT_TRUE(g.LoadTemplate("t")) << g.LastError;
        EXPECT_TRUE(g.CheckPageTag(0));
        EXPECT_TRUE(g.FillDocument(&dm().I_ADHP));
        return win::cp1251ToUtf8(g.TemplateLines.at(3));
    }
    std::string id() const { return std::to_string(aerodrome); }

    fs::path folder;
    int aerodrome = 0;
    TAirportAIP aip;
};

} // namespace aiptest
