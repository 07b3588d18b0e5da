// The aerodrome output form's AIP sheets over the three generators on the demo database: the
// page list of a template folder, the file names of each volume, and a folder with bad templates,
// whose refusals are named while every other page is made; and its chart frames over the chart
// frame generator.
#include "DemoChartFixture.h"
#include "GenEnrPagesFixture.h"
#include "RtfReader.h"
#include "uAipFormCharts.h"
#include "uAipFormPages.h"

#include <gmock/gmock.h>

namespace {

using namespace aiptest;
using ::testing::HasSubstr;

// Exercises the two helpers behind the aerodrome output form, one for sheets and one for charts,
// each in a fixture that needs the demo database and writes to scratch folders. Sheets go from a
// listed template folder through ticked items to one run per volume, which returns its refusals;
// charts need a prepared run before a template can become a site file. Results are checked by
// reading the files back. File names split the page number into its digits, so 24 gives GEN2.4.
TEST(AipFormPagesNames, VolumesNameTheirFiles) {
    EXPECT_EQ(TAipFormPages::GenEnrFileName("GEN", 24), "GEN2.4");
    EXPECT_EQ(TAipFormPages::GenEnrFileName("ENR", 31), "ENR3.1");
    EXPECT_EQ(TAipFormPages::AdFileName("ABCD", 25), "ABCD_AD2.5");
    // Page 99 is the whole AD2 document, so its name carries no sheet number.
    EXPECT_EQ(TAipFormPages::AdFileName("ABCD", 99), "ABCD_AD2");
}

class AipFormPagesTest : public GenEnrPagesTest {
protected:
    void SetUp() override {
        GenEnrPagesTest::SetUp();
        // A skip in the base set-up only returns from that function, so this one must stop by
        // itself before it touches a database that is not there.
        if (IsSkipped()) return;
        fs::create_directories(folder / "out");
        pages.Bind(&dm().DB, map, qorRsc(), &political);
        pages.SetRegion(region);
        pages.SetDirectory(1, (folder / "out").string());
        EXPECT_EQ(pages.SetPublicationDate(db::encodeDate(2026, 3, 1)), "03/26");
        // The filter is lifted so that the aerodrome can be found among all records. The dataset
        // then stays on UXAA, and make() hands it over in that position.
        dm().I_ADHP.setFiltered(false);
        dm().I_ADHP.Open();
        ASSERT_TRUE(dm().I_ADHP.Locate("code_id", db::Variant("UXAA")));
    }
    // Ticks the items with these captions.
    void tick(const std::vector<std::string>& captions) {
        // Every item is set, not only the named ones, so a call also clears earlier ticks.
        for (TAipPageItem& item : list)
            item.checked = std::find(captions.begin(), captions.end(), item.caption) != captions.end();
    }
    // An empty result means that nothing was refused. The same list serves every volume.
    std::vector<TAipRefusal> make(int volume) {
        return pages.MakeAipPages(volume, list, TAipPageTexts{"ЗОРЕВИЯ", "ZOREVIA", "ЦАИ", "AIS", true},
                                  db::encodeDate(2026, 3, 1), "UXAA", &dm().I_ADHP, nullptr);
    }
    bool made(const char* name) const { return fs::is_regular_file(folder / "out" / name); }

    TAipFormPages pages;
    TSelectPageAIP list;
};

TEST_F(AipFormPagesTest, EachVolumeSavesItsTickedPagesByName) {
    pages.SetDirectory(0, kTemplates);
    pages.ListPages(list);
    tick({"AD2 общий (дв.)", "AD2 лист 5 (рус.)"});
    // GEN and ENR items are chosen by kind, page number and language. This has to follow tick(),
    // which would clear them again.
    for (TAipPageItem& item : list)
        if (item.kind == 1 && item.pageNumber == 24 && item.language == kLanguageRussian) item.checked = 1;
        else if (item.kind == 2 && item.pageNumber == 31 && item.language == kLanguageRussian) item.checked = 1;
    // Each run takes only the ticked items of its own volume, so three runs over one list make
    // four files.
    EXPECT_TRUE(make(kVolumeAd).empty());
    EXPECT_TRUE(make(kVolumeGen).empty());
    EXPECT_TRUE(make(kVolumeEnr).empty());
    std::vector<std::string> files;
    for (const char* name : {"UXAA_AD2.rtf", "UXAA_AD2.5.rtf", "GEN2.4.rtf", "ENR3.1.rtf"}) {
        EXPECT_TRUE(made(name)) << name;
        files.push_back((folder / "out" / name).string());
    }
    const ReadBack read = readPages(files, (folder / "text").string());
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.texts.size(), 4u);
    for (const auto& [name, text] : read.texts) {
        SCOPED_TRACE(name);
        EXPECT_THAT(text, HasSubstr("AIRAC 03/26"));
        EXPECT_EQ(text.find('$'), std::string::npos);   // every tag filled
    }
    EXPECT_THAT(read.texts.at("UXAA_AD2.5.rtf"), HasSubstr("UXAA AD 2."));
}

TEST_F(AipFormPagesTest, BadTemplatesAreNamedAndTheOthersMade) {
    const fs::path templates = folder / "templates";
    fs::copy_file(fs::path(kTemplates) / "AD2_21_R.rtf", templates / "AD2_21_R.rtf");
    // The marker is in order and promises page 22, but the text does not begin as RTF, so the
    // refusal must come from that.
    writeBytes(templates / "plain.rtf", std::string("not rtf ") + aip::kPageMarker + "R\\v   A22}}");
    std::string unbalanced = templateText("R\\v   A23", "{$TXT_NAME");
    // The body opens a group it never closes, and the last three characters are cut off as well.
    unbalanced.resize(unbalanced.size() - 3);
    writeBytes(templates / "open.rtf", unbalanced);
    pages.SetDirectory(0, templates.string());
    pages.ListPages(list);
    // Kind 3 is the aerodrome volume; everything listed for it is ticked, so any bad template that
    // reaches the list is tried as well.
    for (TAipPageItem& item : list) item.checked = item.kind == 3;
    const std::vector<TAipRefusal> refused = make(kVolumeAd);
    EXPECT_TRUE(made("UXAA_AD2.1.rtf"));
    EXPECT_FALSE(made("UXAA_AD2.2.rtf"));
    EXPECT_FALSE(made("UXAA_AD2.3.rtf"));
    std::string named;
    // The refusals are joined into one text, so their order does not matter.
    for (const TAipRefusal& r : refused) named += r.fileName + ": " + r.reason + "\n";
    EXPECT_THAT(named, HasSubstr("plain"));
    EXPECT_THAT(named, HasSubstr("open"));
    for (const auto& entry : fs::directory_iterator(folder / "out"))
        EXPECT_EQ(entry.path().filename().string().rfind(".aip-", 0), std::string::npos) << "left half-written";
}

}   // namespace

// The aerodrome output form's chart frames over the chart frame generator, on the demo database and a
// document of their own.
namespace charttest {
namespace {

using ::testing::HasSubstr;

class AipFormChartsTest : public DemoChartTest {
protected:
    void SetUp() override {
        DemoChartTest::SetUp();
        if (IsSkipped()) return;
        charts.Chart().Aerodromes = &dm().I_ADHP;   // as the output form's maker gives it
        charts.Bind(&dm().DB);
        aip::TChartTemplate aerodrome;
        // The first letter is the language, dual here, and the second the chart type; together
        // they give the caption "Аэродром (дв.)" expected below.
        aerodrome.identification = "DA";
        for (const char* tag : {"$ADNAME", "$AUTHOR"}) aerodrome.objects.push_back(taggedText(tag));
        writeTemplate("aerodrome.sitx", aerodrome);
        aip::TChartTemplate unknown;
        unknown.identification = "DU";   // no chart type of that letter
        writeTemplate("unknown.sitx", unknown);
    }
    // Gathers what one chart run needs: a fresh document, the classifier, the texts, the result
    // folder and the date. Each call makes a document of its own.
    TAipChartRun run() {
        TAipChartRun r;
        r.document = makeDocument(100000);
        r.classifierFile = qorRsc();
        r.texts = {"ЗОРЕВИЯ", "ZOREVIA", "ЦАИ", "AIS", true};
        r.resultFolder = (folder / "result").string();
        r.date = db::encodeDate(2026, 3, 19);
        return r;
    }
    std::string templateFile(const char* name) const { return (folder / "templates" / name).string(); }

    TAipFormCharts charts{nullptr};
};

TEST_F(AipFormChartsTest, ListsTheValidTemplatesOnly) {
    charts.SetDirectory(0, (folder / "templates").string());
    TSelectPageAIP pages;
    charts.ListCharts(pages, nullptr);
    // The template with the unknown type letter is left out of the list. Unlike the sheets, a
    // chart item keeps the full path, which is the form MakeChart is given.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].caption, "Аэродром (дв.)");
    EXPECT_EQ(pages[0].chartType, 7);
    EXPECT_EQ(pages[0].fileName, templateFile("aerodrome.sitx"));
}

TEST_F(AipFormChartsTest, MakesTheChartOfTheTemplatesTypeInTheResultFolder) {
    // The run must be prepared first, since MakeChart takes only the template's path and gets the
    // document, texts and result folder from here.
    charts.PrepareRun(run());
    const std::string site = charts.MakeChart(templateFile("aerodrome.sitx"));
    ASSERT_FALSE(site.empty());
    EXPECT_EQ(fs::path(site).parent_path(), folder / "result");
    // The fixture's own chart object is pointed at the new site, so that resultObjects reads what
    // this run drew.
    chart.ResultSiteFile = site;
    const auto drawn = resultObjects();
    const Drawn* name = withTag(drawn, "$ADNAME");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text, "ЗОРЕВСК / ZOREVSK");
    const Drawn* author = withTag(drawn, "$AUTHOR");   // the run's texts
    ASSERT_TRUE(author);
    EXPECT_THAT(author->text, HasSubstr("ЦАИ"));
    // A chart that cannot be made gives an empty path, both for an unknown type and for a template
    // that does not exist.
    EXPECT_EQ(charts.MakeChart(templateFile("unknown.sitx")), "");
    EXPECT_EQ(charts.MakeChart(templateFile("missing.sitx")), "");
}

}   // namespace
}   // namespace charttest
