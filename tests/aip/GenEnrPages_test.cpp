// The GEN and ENR generators on the demo database: every sample page against its golden and read
// back by a real RTF reader, the page list and page check, the FIR site, and the refusals.
#include "GenEnrPagesFixture.h"
#include "RtfReader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace aiptest;

// Thirteen names, each completed with "_R" or "_E" to a template name, which makes 26 pages.
const char* const kPages[] = {"GEN_24", "GEN_25", "GEN_33", "GEN_35", "ENR_21", "ENR_31", "ENR_32",
                              "ENR_36", "ENR_41", "ENR_42", "ENR_44", "ENR_51", "ENR_52"};

// Needs the rows of addPageData before the first page, because several goldens and the checks at
// the end show them. Each page is compared byte by byte, then copied aside so that the reader can
// take all the pages in one call.
TEST_F(GenEnrPagesTest, PagesMatchTheirGoldensAndReadBack) {
    addPageData();
    // The presence of the variable is what counts, even with an empty value. The golden is then
    // overwritten before the comparison, so an update run shows no differences and its result has
    // to be judged from the changed golden files.
    const bool update = std::getenv("QORVELL_UPDATE_GOLDENS") != nullptr;
    std::vector<std::string> pages;
    fs::create_directories(folder / "read");
    for (const char* language : {"R", "E"}) {
        for (const char* name : kPages) {
            const std::string templateName = std::string(name) + "_" + language;
            const fs::path page = makePage(templateName, language);
            const fs::path golden = fs::path(kGoldens) / language / page.filename();
            if (update) {
                fs::create_directories(golden.parent_path());
                fs::copy_file(page, golden, fs::copy_options::overwrite_existing);
            }
            EXPECT_EQ(readBytes(page), readBytes(golden)) << templateName << " against " << golden;
            // Both languages produce the same file name, so the copy gets the language letter in
            // front: "GEN2.4.rtf" from folder R becomes "RGEN2.4.rtf". These names are the keys of
            // the texts read back.
            const fs::path copy = folder / "read" / (std::string(language) + page.filename().string());
            fs::copy_file(page, copy);
            pages.push_back(copy.string());
        }
    }
    // Asked before the reader starts, so it speaks for the making of the pages.
    EXPECT_TRUE(seam.boxes().empty());

    const ReadBack read = readPages(pages, (folder / "text").string());
    // Stops here on failure, since the checks below look pages up by name and would throw on a
    // missing one.
    ASSERT_TRUE(read.ok) << read.error;
    for (const auto& [name, text] : read.texts) {
        SCOPED_TRACE(name);
        // The first letter is the language prefix added to the copy, so "RENR3.1.rtf" counts as
        // Russian in spite of the ENR behind it.
        EXPECT_NE(text.find(name[0] == 'E' ? "ZOREVIA\t" : "ЗОРЕВИЯ\t"), std::string::npos);
        EXPECT_NE(text.find("AIRAC 03/26"), std::string::npos);
        EXPECT_EQ(text.find('$'), std::string::npos);    // every tag filled
        EXPECT_EQ(text.find('\\'), std::string::npos);   // no control word shows as text
    }
    // On failure the message carries the whole text of the page, so a missing value can be looked
    // for without opening the file.
    const auto has = [&](const std::string& page, const std::string& value) {
        EXPECT_NE(read.texts.at(page).find(value), std::string::npos) << page << ": " << value << "\n"
                                                                     << read.texts.at(page);
    };
    // Names differ by language while the location codes UXAA, UXAB and UXXX stay the same in both
    // lists.
    for (const char* value : {"Зоревск", "UXAA", "Северный", "UXAB", "UXXX"}) has("RGEN2.4.rtf", value);
    for (const char* value : {"Zorevsk", "UXAA", "Severny", "UXAB", "UXXX"}) has("EGEN2.4.rtf", value);
    // The demo route R11 and the points along it. The Latin names and the Cyrillic ones stand side
    // by side on the Russian page.
    for (const char* value : {"R11", "ALMOS", "BERIN", "ЗОРЕВСК", "ОЗЁРНЫЙ"}) has("RENR3.1.rtf", value);
    has("EENR3.1.rtf", "R11");
    has("RENR2.1.rtf", "РПИ Зоревск");
    has("RENR2.1.rtf", "Работает круглосуточно");
    has("EENR2.1.rtf", "ZOREVSK FIR");
    for (const char* page : {"RENR4.1.rtf", "EENR4.1.rtf"}) {
        has(page, "ZRV");
        has(page, "113.700 MHz");
    }
    // The type cell holds the Russian and the international form with a paragraph break between
    // them, which the reader returns as a blank and a line feed.
    has("RENR4.1.rtf", "ВОР \nVOR");
    // This address and the AFS one on the next line exist only through addPageData.
    has("RGEN3.3.rtf", "Зоревск, пр. Мира, 1");
    has("EGEN3.3.rtf", "UXXXZQZX");
    // The "30 мин" comes from the interval stored with the demo's observation, not from the
    // template.
    has("RGEN3.5.rtf", "Ежечасные и специальные каждые 30 мин");
    has("RENR3.6.rtf", "РПИ Зоревск");   // the reader shows the two blanks after the code as narrow ones
    has("EENR3.6.rtf", "ZOREVSK FIR");
    // The system code, a colon and the station name form one cell. The role MASTER is printed as
    // "ведущая" on the next line.
    has("RENR4.2.rtf", "ZN: Северная");
    has("RENR4.2.rtf", "ведущая");
    has("RENR4.4.rtf", "R11");
    has("RENR5.1.rtf", "UXR1 Полигон Озёрный");
    // The training area added by addPageData; the restricted area checked above belongs to the
    // demo data.
    has("RENR5.2.rtf", "UXT1 Зона Северная");
}

// The second argument of ListPages tells whether the list is emptied first: with false the item
// already there stays and the count is 44, with true it is gone and the count is 43.
TEST_F(GenEnrPagesTest, PageListCaptionsAndKinds) {
    TSelectPageAIP list;
    list.push_back(TAipPageItem{});
    gen->ListPages(list, false);
    EXPECT_EQ(list.size(), 1u + 17u + 26u);   // the item kept, the AD 2 templates as kind 0, GEN and ENR
    // Returns a default item when the file is not in the list, so a missing page fails on its
    // caption and does not end the test.
    const auto item = [&](const std::string& file) {
        for (const auto& i : list)
            if (i.fileName == file) return i;
        return TAipPageItem{};
    };
    // The caption is built from the page number, 24 giving "GEN2.4", then the title of that number
    // and the language.
    EXPECT_EQ(item("GEN_24_R.rtf").caption, "GEN2.4: Индекс местоположения (рус.)");
    EXPECT_EQ(item("GEN_24_R.rtf").kind, 1);
    // Language 1 is Russian and 2 English; the dual template AD2_99_D gives 0.
    EXPECT_EQ(item("GEN_24_R.rtf").language, 1);
    EXPECT_EQ(item("GEN_24_R.rtf").pageNumber, 24);
    EXPECT_EQ(item("ENR_52_E.rtf").caption, "ENR5.2: Тренировочные зоны (анг.)");
    EXPECT_EQ(item("ENR_52_E.rtf").kind, 2);
    EXPECT_EQ(item("ENR_52_E.rtf").language, 2);
    // An item of kind 0 has no letters before its number, and its title is the bare tag "$data".
    EXPECT_EQ(item("AD2_21_R.rtf").caption, "2.1: $data (рус.)");
    EXPECT_EQ(item("AD2_21_R.rtf").kind, 0);
    EXPECT_EQ(item("AD2_99_D.rtf").language, 0);
    gen->ListPages(list, true);
    EXPECT_EQ(list.size(), 17u + 26u);

    // An unnamed number shows its padded descriptor; section 00 and a foreign language are left out.
    gen->SetDirectory(0, (folder / "templates").string());
    writeBytes(folder / "templates" / "a.rtf", templateText("R\\v   G27", "x"));
    writeBytes(folder / "templates" / "b.rtf", templateText("R\\v   G00", "x"));
    writeBytes(folder / "templates" / "c.rtf", templateText("X\\v   G24", "x"));
    // The letter Q drops this file too, so of the four templates one is listed.
    writeBytes(folder / "templates" / "d.rtf", templateText("R\\v   Q24", "x"));
    gen->ListPages(list, true);
    ASSERT_EQ(list.size(), 1u);
    // The number is still split as usual, 27 giving "GEN2.7"; just the title falls back to the
    // descriptor.
    EXPECT_EQ(list[0].caption, "GEN2.7: R\\v   G27          (рус.)");
}

// Tells the refusals apart by what they leave behind: a wrong letter empties the template and sets
// the page number to 0, while section 00 and a template that is too short keep the lines that were
// read.
TEST_F(GenEnrPagesTest, LoadingChecksLetterAndNumber) {
    ASSERT_TRUE(gen->LoadPage("GEN_24_R", 'G')) << gen->LastError;
    EXPECT_EQ(gen->PageNumber, 24);
    EXPECT_EQ(gen->Language, kLanguageRussian);
    // The same file as an ENR page: refused and cleared.
    EXPECT_FALSE(gen->LoadPage("GEN_24_R", 'E'));
    EXPECT_TRUE(gen->TemplateLines.empty());
    EXPECT_EQ(gen->PageNumber, 0);
    // The letter is compared with its case.
    EXPECT_FALSE(gen->LoadPage("GEN_24_R", 'g'));
    // Section 00: refused with the text unchanged.
    gen->SetDirectory(0, (folder / "templates").string());
    writeBytes(folder / "templates" / "zero.rtf", templateText("R\\v   G00", "$ACCNR $AIRAC"));
    EXPECT_FALSE(gen->LoadPage("zero", 'G'));
    ASSERT_GT(gen->TemplateLines.size(), 3u);
    EXPECT_EQ(gen->TemplateLines[3], "$ACCNR $AIRAC");
    // Eight lines: refused by the base, and a page run fills nothing.
    writeBytes(folder / "templates" / "short.rtf",
               "{\\rtf1\\ansi\\ansicpg1251\r\n{\\v {\\test\\qvetag54_R\\v   E21}}\r\n$AIRAC {$SPNAMER\\row}|\r\n"
               "\\par\r\n\\par\r\n\\par\r\n\\par\r\n}\r\n");
    enr->SetDirectory(0, (folder / "templates").string());
    EXPECT_FALSE(enr->LoadPage("short", 'E'));
    EXPECT_FALSE(enr->MakeEnrPage());
    EXPECT_EQ(enr->TemplateLines.at(2), "$AIRAC {$SPNAMER\\row}|");
}

// A page can be loaded without a region. The run then replaces the standard tags, leaves the row
// group in place and returns false.
TEST_F(GenEnrPagesTest, NoRegionFillsOnlyTheStandardTags) {
    gen->RegionId = 0;
    EXPECT_EQ(rows("R\\v   G24", "$AIRAC {$ACCNR\\row}"), "03/26 {$ACCNR\\row}");
    // rows drops the result of the run, so the page it loaded is run once more to see the refusal.
    EXPECT_FALSE(gen->MakeGenPage());
    enr->RegionId = 0;
    EXPECT_EQ(rows("R\\v   E31", "$AIRAC {$RTEDESIG\\row}"), "03/26 {$RTEDESIG\\row}");
    EXPECT_FALSE(enr->MakeEnrPage());
}

// The body holds no row group. It starts with the bar so that rows returns what follows it, and
// the run must still fill $AIRAC and pass the rest through.
TEST_F(GenEnrPagesTest, TemplatesWithoutTheirRowKeepTheirText) {
    for (const char* descriptor : {"R\\v   G24", "R\\v   G25", "R\\v   G33", "R\\v   G35", "R\\v   E21",
                                   "R\\v   E31", "R\\v   E36", "R\\v   E41", "R\\v   E42", "R\\v   E44",
                                   "R\\v   E51", "R\\v   E52"}) {
        SCOPED_TRACE(descriptor);
        EXPECT_EQ(rows(descriptor, "|$AIRAC no table"), "03/26 no table");
    }
}

// ---- The FIR site -------------------------------------------------------------------------------

TEST_F(GenEnrPagesTest, FirSiteHoldsEachFirOnceAndTheFirstWins) {
    // Takes the demo's own FIR out, so that the two added below are the only candidates and the
    // count at the end can be 2.
    exec("UPDATE airspace SET valid = 'N' WHERE code_id = 'UXXX'");
    // Two FIRs overlap around UXAA (55°50'N 38°E); UXAB (56°30'N 37°45'E) lies on a vertex of the
    // second, an aerodrome on the 37°E meridian on the border of the first.
    addAirspace("FIR", "UXF1", "РПИ Первый", {{56.0, 37.0}, {56.0, 38.5}, {55.0, 38.5}, {55.0, 37.0}});
    // UXAA lies inside both polygons and must be given to UXF1, which was inserted first. UXAB, at
    // 56°30'N, is north of UXF1, whose edge is at 56°N, so it can only match by the corner of this
    // one.
    addAirspace("FIR", "UXF2", "РПИ Второй", {{56.5, 37.75}, {56.5, 39.0}, {55.5, 39.0}, {55.5, 37.75}});
    // 553000 and 370000 are 55°30'N 37°E, halfway up the western side of UXF1: a point on the
    // border counts as inside.
    exec("INSERT INTO ad_hp (code_id, code_icao, txt_name, geo_lat, geo_long, border, valid) VALUES "
         "('UXAC', 'UXAC', 'Граница', 553000, 370000, " + std::to_string(region) + ", 'Y')");
    const std::string table = rows("R\\v   G24", "{$ACCNR\\row}|");
    EXPECT_NE(table.find("UXAA\\cell UXF1\\cell"), std::string::npos) << table;
    EXPECT_NE(table.find("UXAB\\cell UXF2\\cell"), std::string::npos) << table;
    EXPECT_NE(table.find("UXAC\\cell UXF1\\cell"), std::string::npos) << table;

    // Counts the objects of the temporary site through a select context that is given no
    // condition, and frees the context before returning.
    const auto firObjects = [&] {
        HSELECT select = mapCreateSiteSelectContext(gen->TemporarySite(), gen->TemporarySite());
        const long count = mapSeekSelectObjectCount(gen->TemporarySite(), select);
        mapDeleteSelectContext(select);
        return count;
    };
    EXPECT_EQ(firObjects(), 2);
    // A second build must replace the objects and not add to them, or the count would become 4.
    gen->BuildFirSite();
    EXPECT_EQ(firObjects(), 2);
}

TEST_F(GenEnrPagesTest, WithoutMapOrClassifierNoFirIsFound) {
    // The first round passes no map with a good classifier, the second a good map with a
    // classifier file that does not exist. Both must end without a temporary site.
    for (const bool noMap : {true, false}) {
        SCOPED_TRACE(noMap ? "no map" : "no classifier");
        // New generators are used because the fixture's own were already configured with the map.
        // They go out of scope at the end of each round, before TearDown closes that map.
        TGeneralAIP general;
        TEnrouteAIP enroute;
        configure(general, noMap ? nullptr : map, noMap ? qorRsc() : (folder / "missing.rsc").string());
        configure(enroute, noMap ? nullptr : map, noMap ? qorRsc() : (folder / "missing.rsc").string());
        EXPECT_EQ(general.TemporarySite(), nullptr);
        const std::string locations = rows("R\\v   G24", "{$ACCNR\\row}|", &general);
        // The aerodrome itself is still listed; its FIR cell shows "nil".
        EXPECT_NE(locations.find("UXAA\\cell nil\\cell"), std::string::npos) << locations;
        const std::string holdings =
            rows("E\\v   E36", "{$FIRUIRE ;$FIRUIRR\\row}|{$HLDPNT\\row}|", &enroute);
        // With no FIR to be found the holding is not dropped but goes under the heading for points
        // out of region, given in both languages.
        EXPECT_EQ(holdings, "{ZZZZ  Out of region;ЗЗЗЗ  Вне района\\row}|{ZOREVSK\\row}");
    }
}

} // namespace
