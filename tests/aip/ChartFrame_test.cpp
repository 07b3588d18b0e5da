// The chart frame generator without a database: templates and their listing, the chart site and
// its standard and scale tags, replacing a file, a chosen site, finishing with the graticule and
// the drawing order, and what it does with bad input.
#include "ChartFixture.h"

#include "ScriptedSeam.h"
#include "uTaskContext.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace charttest {
namespace {

// Takes the chart frame generator through its steps on small maps made for each test. A test
// writes templates into its own folder, loads one with prepare and lets makeChart run
// CreateChartSite and then FinishChart, after which the objects are read back from ResultSiteFile.
// Settings such as Language, Anchor, Graticule or ReplaceWithoutAsking live in the one chart
// object and must be set after prepare where loading would change them, but before the site is
// created. Refused input has to give a null site or a false result and leave no file behind.
aip::TChartTemplate identified(const std::string& identification) {
    aip::TChartTemplate spec;
    spec.identification = identification;
    return spec;
}

TEST_F(ChartTest, ListsTheValidTemplatesWithTheirCaptionsAndKeepsLanguageAndType) {
    writeTemplate("a.sitx", identified("DA"));
    writeTemplate("b.sitx", identified("RX"));
    writeTemplate("c.sitx", identified("EI"));
    // Lower case, a single letter and an empty identification are all refused, both in the listing
    // and on loading.
    writeTemplate("lower.sitx", identified("rs"));
    writeTemplate("one.sitx", identified("D"));
    writeTemplate("none.sitx", identified(""));
    // A valid template with the wrong extension: it is neither listed nor counted in the progress.
    writeTemplate("other.sit", identified("DA"));
    std::ofstream(folder / "templates" / "text.sitx") << "not a map";
    {
        // Half of a valid template, so it begins like a map and ends too early; the other bad file
        // is no map from its first byte.
        std::ifstream in(folder / "templates" / "a.sitx", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(folder / "templates" / "cut.sitx", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    chart.SetDirectory(0, (folder / "templates").string());
    // Values that differ from those of the last template listed, to show that the listing puts
    // both back.
    chart.Language = kLanguageRussian;
    chart.ChartType = 5;
    TSelectPageAIP pages(1);
    std::vector<int> progress;

    chart.ListCharts(pages, [&](int percent) { progress.push_back(percent); });

    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].caption, "Аэродром (дв.)");
    EXPECT_EQ(pages[1].caption, "Аэрордромное движение (рус.)");
    EXPECT_EQ(pages[2].caption, "Инструментальная посадка (анг.)");
    EXPECT_EQ(pages[0].fileName, chart.TemplateDirectory + "a.sitx");
    EXPECT_EQ((std::vector<int>{pages[0].language, pages[1].language, pages[2].language}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ((std::vector<int>{pages[0].chartType, pages[1].chartType, pages[2].chartType}), (std::vector<int>{7, 9, 5}));
    EXPECT_EQ(pages[0].kind, 0);
    // Eight .sitx files are counted, the refused ones too, and each is reported before it is read:
    // 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38. The value 100 is not reported.
    EXPECT_EQ(progress, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88}));   // halves to even
    EXPECT_EQ(chart.Language, kLanguageRussian);
    EXPECT_EQ(chart.ChartType, 5);

    // Unlike the listing, loading does take over language and type from the template.
    EXPECT_TRUE(chart.LoadChartTemplate("b.sitx"));
    EXPECT_EQ(chart.Language, kLanguageRussian);
    EXPECT_EQ(chart.ChartType, 9);
    for (const char* refused : {"lower.sitx", "one.sitx", "none.sitx", "text.sitx", "cut.sitx", "missing.sitx"}) {
        EXPECT_FALSE(chart.LoadChartTemplate(refused)) << refused;
        // The template loaded before must not stay open after a refused one, or a chart could be
        // made from the wrong template.
        EXPECT_EQ(chart.TemplateMap, nullptr) << refused;
    }
}

TEST_F(ChartTest, TagNumbersComeFromTheTagTable) {
    // Tags are compared whole and with case: $RWY, $RWYDIR and $RWYDIR.TRUE have numbers of their
    // own although each begins with the one before. The scale tag is not in the table and gives 0.
    const struct {
        const char* tag;
        int number;
    } cases[] = {{"$BOX", 1}, {"$PAGE", 2}, {"$ЗАНЯТ", 8}, {"$RWY", 17}, {"$RWYDIR", 10}, {"$RWYDIR.TRUE", 40},
                 {"$PF.RWY", 75}, {"$SCALE.-K", 0}, {"BOX", 0}, {"$box", 0}, {"", 0}};
    HMAP map = makeDocument(100000);
    for (const auto& c : cases) {
        HOBJ obj = mapCreateObject(map, 1, kMetricDouble2D, 0);
        const std::string value = win::utf8ToCp1251(c.tag);
        // The length counts the closing zero byte. For the empty tag no semantic is added at all,
        // which must give number 0 and an empty tag.
        if (*c.tag) mapAppendSemantic(obj, 9, value.c_str(), long(value.size() + 1));
        std::string tag;
        EXPECT_EQ(TAirportAIPChart::TagNumber(obj, tag), c.number) << c.tag;
        // The tag text comes back in UTF-8 even when it has no number.
        EXPECT_EQ(tag, c.tag);
        mapFreeObject(obj);
    }
    // Kind 0 turns seconds of arc into radians: 180 degrees are 648000 seconds, hence pi. Kind 1
    // goes back and rounds to whole seconds, so 10.4 gives 10, and an unknown kind gives 0.
    EXPECT_DOUBLE_EQ(ConvertArcSeconds(0, 648000), std::numbers::pi);
    EXPECT_EQ(ConvertArcSeconds(1, radians(1.0 / 3600 * 10.4)), 10);
    EXPECT_EQ(ConvertArcSeconds(2, 5), 0);
}

TEST_F(ChartTest, SiteFileIsNamedFromTheChartNameAndTheRecordFromTheMainSite) {
    // Characters a file name cannot hold are dropped, and if none are left the name becomes
    // ~noname. The control character 0x14 is dropped too, while 0x15 stays.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {{":\\|/?;!*<>", "~noname.sit"}, {"UXAA ADC", "UXAA ADC.sit"}, {"A\x14:B\x15", "AB\x15.sit"}};
    writeTemplate("t.sitx", identified("EA"));
    prepare("t.sitx");
    chart.ReplaceWithoutAsking = true;
    for (const auto& c : cases) {
        long key = -1;
        HSITE site = chart.CreateChartSite(c.name, key);
        ASSERT_NE(site, nullptr) << c.name;
        EXPECT_EQ(chart.ResultSiteFile, chart.ResultDirectory + c.file);
        EXPECT_NE(key, 0);
        chart.FinishChart(site, key, 0);
        EXPECT_TRUE(fs::exists(chart.ResultSiteFile));
    }

    SITEINFO info{};
    // Each byte of the source holds its own offset, so a byte found in the record tells which
    // place it was copied from.
    for (std::size_t i = 0; i < sizeof info; ++i) reinterpret_cast<unsigned char*>(&info)[i] = static_cast<unsigned char>(i);
    const CREATESITE record = ChartSiteRecord(info, "  Аэродром Зоревск с очень длинным названием карты  ");
    unsigned char bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    // The name is trimmed and then cut to 32 bytes. The cut comes after the conversion to cp1251,
    // where a Cyrillic letter is one byte and not two.
    const std::string name = win::utf8ToCp1251("Аэродром Зоревск с очень длинным названием карты").substr(0, 32);
    // The length is given because a name of full 32 bytes has no closing zero in its field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes) + 4, 32), name);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bytes[i], 0);
        // Three groups of four bytes come from the source offsets 72, 52 and 36, so their order in
        // the record differs from that in the site information.
        EXPECT_EQ(bytes[36 + i], 72 + i);
        EXPECT_EQ(bytes[40 + i], 52 + i);
        EXPECT_EQ(bytes[44 + i], 36 + i);
    }
    for (int i = 0; i < 32; ++i) EXPECT_EQ(bytes[48 + i], 96 + i);
    const CREATESITE shortName = ChartSiteRecord(info, "ADC");
    EXPECT_EQ(std::string(shortName.MapName), "ADC");
}

TEST_F(ChartTest, ScaleTagsFollowTheDocumentScale) {
    // At 1:50000 one centimetre is 500 m and at 1:300000 it is 3 km, which the 2 in $SCALE.2K
    // doubles to 6. The 3704 is two nautical miles of 1852 m. The last three tags are not
    // understood and must leave both the text and semantic 50 alone.
    const struct {
        int scale;
        const char* tag;
        const char* text;        // the object's text, "x" when left
        const char* scaleBar;    // semantic 50, "" when none
    } cases[] = {
        {50000, "$SCALE.-K", "500м(m)", ""},  {300000, "$SCALE.-K", "3км(km)", ""}, {300000, "$SCALE.2K", "6", ""},
        {50000, "$SCALE.QK", "x", "500"},      {50000, "$SCALE.MK", "x", "100"},     {200000, "$SCALE.MN", "x", "3704"},
        {50000, "$SCALE.-N", "1.NM", ""},      {200000, "$SCALE.1N", "10", ""},     {50000, "$SCALE.TX", "SCALE 1:50000", ""},
        {50000, "$SCALE.ZK", "x", ""},         {50000, "$SCALE.MX", "x", ""},       {50000, "$SCALE.-KM", "x", ""},
    };
    for (const auto& c : cases) {
        aip::TChartTemplate spec = identified("EA");
        spec.objects = {taggedText(c.tag)};
        writeTemplate("t.sitx", spec);
        prepare("t.sitx", c.scale);
        // All cases write the same Chart.sit, so from the second one on the file already exists.
        chart.ReplaceWithoutAsking = true;
        const auto drawn = makeChart();
        const Drawn* tag = withTag(drawn, c.tag);
        ASSERT_NE(tag, nullptr) << c.tag;
        EXPECT_EQ(tag->text, c.text) << c.tag << " at " << c.scale;
        // Drawn does not carry semantic 50, so the made site is opened again and the object found
        // by its key.
        HMAP made = mapOpenMap(win::utf8ToCp1251(chart.ResultSiteFile).c_str(), long(kOpenReadOnly));
        HOBJ obj = mapCreateSiteObject(made, made, kMetricDouble2D, 0);
        ASSERT_EQ(mapSeekSiteObject(made, made, obj, tag->key), 1);
        EXPECT_EQ(semantic(obj, 50), c.scaleBar) << c.tag << " at " << c.scale;
        mapFreeObject(obj);
        mapCloseMap(made);
    }
}

TEST_F(ChartTest, StandardTextsArePlainAndAnUnsetOneIsColoured) {
    aip::TChartTemplate spec = identified("EA");
    // The lower-case tag and the line tagged $AUTHOR are there to stay untouched: only a text
    // object with the exact tag is filled.
    spec.objects = {taggedText("$AUTHOR"), taggedText("$AIRAC"), taggedText("$REGION"), taggedText("$author"),
                    {1001050, kLocalLine, "$AUTHOR", {{0, 0}, {10, 0}}, {}}};
    writeTemplate("t.sitx", spec);
    prepare("t.sitx");
    // Reads ResultSiteFile at the time of the call, so it looks into the chart made last; the keys
    // passed in must come from that chart.
    const auto colourOf = [&](const Drawn& d) {
        HMAP made = mapOpenMap(win::utf8ToCp1251(chart.ResultSiteFile).c_str(), long(kOpenReadOnly));
        HOBJ obj = mapCreateSiteObject(made, made, kMetricDouble2D, 0);
        mapSeekSiteObject(made, made, obj, d.key);
        const std::string colour = semantic(obj, 31002);
        mapFreeObject(obj);
        mapCloseMap(made);
        return colour;
    };

    auto drawn = makeChart();
    const auto texts = withCode(drawn, 5100140);
    ASSERT_EQ(texts.size(), 4u);
    // An author that was never set is written as a notice in colour 255, while an unset date only
    // shows as 00/00.
    EXPECT_EQ(texts[0].text, "NOT AUTHOR");
    EXPECT_EQ(colourOf(texts[0]), "255");
    EXPECT_EQ(texts[1].text, "00/00");
    EXPECT_EQ(texts[3].text, "x");
    EXPECT_EQ(colourOf(texts[3]), "");
    EXPECT_EQ(colourOf(withCode(drawn, 1001050).back()), "");

    // Braces and a backslash must come through unchanged as ordinary characters of the text.
    chart.SetAuthorTexts("ЦАИ", "ЗОРЕВИЯ", "ZOREVIA {AIS} \\ 1", "ZOREVIA");
    chart.SetPublicationDate(db::encodeDate(2026, 3, 1));
    // Loading the template set the language to English, so this has to follow prepare. With both
    // languages the Russian text comes first, then a blank and the English one.
    chart.Language = kLanguageDual;
    chart.ReplaceWithoutAsking = true;
    drawn = makeChart();
    const auto filled = withCode(drawn, 5100140);
    EXPECT_EQ(filled[0].text, "ЦАИ ZOREVIA {AIS} \\ 1");
    EXPECT_EQ(colourOf(filled[0]), "");
    // Month and two-digit year of 1 March 2026.
    EXPECT_EQ(filled[1].text, "03/26");
    EXPECT_EQ(filled[2].text, "ЗОРЕВИЯ ZOREVIA");
}

TEST_F(ChartTest, AnExistingFileIsReplacedOnlyWhenAllowed) {
    // The seam answers the question in place of a dialog and records each box, so the test can
    // count how often the user was asked.
    ui::ScriptedSeam seam;
    ui::SeamOverride inForce{seam};
    aip::TChartTemplate spec = identified("EA");
    spec.objects = {taggedText("$AIRAC")};
    writeTemplate("t.sitx", spec);
    prepare("t.sitx");
    const fs::path existing = folder / "result" / "Chart.sit";
    // Plain text and not a map: replacing must not depend on the old file being readable, and its
    // content shows whether it was touched.
    std::ofstream(existing) << "kept";

    seam.answerNext(ui::Answer::No);
    long key = 0;
    EXPECT_EQ(chart.CreateChartSite("Chart", key), nullptr);
    EXPECT_EQ(chart.ResultSiteFile, "");
    ASSERT_EQ(seam.boxes().size(), 1u);
    EXPECT_EQ(seam.boxes()[0].box.text, "Заменить файл " + existing.string() + " ?");
    EXPECT_EQ(seam.boxes()[0].box.buttons, ui::Buttons::YesNo);
    std::ifstream in(existing);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "kept");
    // After a No the document must not be left with a half-made site either.
    EXPECT_EQ(mapGetSiteCount(document), 0);

    seam.answerNext(ui::Answer::Yes);
    EXPECT_EQ(withCode(makeChart(), 5100140).size(), 1u);
    EXPECT_EQ(chart.ResultSiteFile, existing.string());

    chart.ReplaceWithoutAsking = true;
    EXPECT_EQ(withCode(makeChart(), 5100140).size(), 1u);
    // Still two boxes after three attempts: the last one replaced the file without a question.
    EXPECT_EQ(seam.boxes().size(), 2u);
}

TEST_F(ChartTest, AChosenSiteOfTheDocumentTakesTheChart) {
    aip::TChartTemplate spec = identified("EA");
    spec.objects = {taggedText("$AIRAC")};
    writeTemplate("t.sitx", spec);
    prepare("t.sitx");
    const std::string siteFile = (folder / "chosen.sit").string();
    CREATESITE create{};
    // The structure carries its own size, which must be set before it is passed to the map
    // library.
    create.Length = sizeof create;
    HSITE chosen = mapCreateAndAppendSite(document, win::utf8ToCp1251(siteFile).c_str(), qorRsc().c_str(), &create);
    ASSERT_NE(chosen, nullptr);
    chart.TargetSite = chosen;
    // The template's text lies at the origin, so in the finished chart it must lie at X 1000.
    chart.Anchor.x = 1000;

    long key = 0;
    // The chosen site itself comes back, and no file is made in the result folder.
    EXPECT_EQ(chart.CreateChartSite("Chart", key), chosen);
    chart.FinishChart(chosen, key, 0);

    EXPECT_EQ(chart.ResultSiteFile, siteFile);
    EXPECT_TRUE(resultFiles().empty());
    // Read from the open document and not from a file of its own, because the chart was drawn into
    // a site that belongs to it.
    const auto drawn = objectsOf(document, chosen);
    ASSERT_EQ(withCode(drawn, 5100140).size(), 1u);
    EXPECT_DOUBLE_EQ(withCode(drawn, 5100140)[0].points[0].X, 1000);
    EXPECT_EQ(mapGetSiteCount(document), 1);
}

TEST_F(ChartTest, FinishingRescalesMovesAndRotatesAboutTheAnchor) {
    // The template's point is (100, 200). A document at twice the template's scale number doubles
    // it to (200, 400), and the anchor is then added. A turn of 90 degrees takes the offset (100,
    // 200) to (-200, 100), which from the anchor (1000, 2000) gives (800, 2100).
    const struct {
        int documentScale;
        double anchorX, anchorY, rotation;
        double x, y;
    } cases[] = {{100000, 0, 0, 0, 100, 200},
                 {200000, 0, 0, 0, 200, 400},
                 {100000, 1000, 2000, 0, 1100, 2200},
                 {100000, 1000, 2000, 90, 800, 2100}};
    aip::TChartTemplate spec = identified("EA");
    spec.objects = {{5100200, kLocalLine, "", {{100, 200}, {110, 200}}, {}}};
    writeTemplate("t.sitx", spec);
    for (const auto& c : cases) {
        prepare("t.sitx", c.documentScale);
        chart.ReplaceWithoutAsking = true;
        chart.Anchor.x = c.anchorX;
        chart.Anchor.y = c.anchorY;
        const auto lines = withCode(makeChart("Chart", c.rotation), 5100200);
        ASSERT_EQ(lines.size(), 1u);
        // A tolerance is needed because the rotation goes through sine and cosine.
        EXPECT_NEAR(lines[0].points[0].X, c.x, 1e-6) << c.documentScale << " " << c.rotation;
        EXPECT_NEAR(lines[0].points[0].Y, c.y, 1e-6) << c.documentScale << " " << c.rotation;
    }
}

// Multiples of the step (seconds of arc) between two angles in radians.
long multiplesBetween(double from, double to, long step) {
    // The angles may come in either order, and 648000 / pi turns radians into seconds of arc.
    const double a = std::min(from, to) * 648000 / std::numbers::pi, b = std::max(from, to) * 648000 / std::numbers::pi;
    // Both ends count. From 12 to 47 seconds with a step of 10 this is 4 - 2 + 1 = 3, for 20, 30
    // and 40; from 12 to 17 it is 1 - 2 + 1 = 0.
    return long(std::floor(b / double(step)) - std::ceil(a / double(step)) + 1);
}

TEST_F(ChartTest, GraticuleTicksTheFrameEveryTenSecondsAtFiftyThousand) {
    aip::TChartTemplate spec = identified("EA");
    // The template has the document's scale, so the box keeps its size and is only moved to the
    // anchor.
    spec.scale = 50000;
    spec.box = DFRAME{-2000, -2500, 2000, 2500};
    writeTemplate("t.sitx", spec);
    prepare("t.sitx", 50000);
    double b = radians(55.83), l = radians(38.02), h = 0;
    // The call replaces the angles in place: from here on b and l hold the plane X and Y.
    mapGeoWGS84ToPlane3D(document, &b, &l, &h);
    chart.Anchor.x = b;
    chart.Anchor.y = l;
    chart.Graticule = 1;

    const auto drawn = makeChart();

    EXPECT_EQ(chart.TickLength, 60);
    EXPECT_EQ(chart.TickInterval, 10);
    // Every sixth tick is labelled, which at 10 seconds a tick means each whole minute.
    EXPECT_EQ(chart.LabelStep, 6);
    const Drawn* box = withTag(drawn, "$BOX");
    ASSERT_NE(box, nullptr);
    std::vector<DOUBLEPOINT> geo;   // SW, NW, NE, SE as the builder wrote them
    for (int i = 0; i < 4; ++i) {
        // A copy, since the conversion overwrites the point with latitude and longitude in
        // radians.
        DOUBLEPOINT p = box->points[std::size_t(i)];
        mapPlaneToGeoWGS84(document, &p.X, &p.Y);
        geo.push_back(p);
    }
    // Meridians cross the lower edge, SW to SE, and the upper one, NW to NE. The edges are counted
    // apart because they are not parallel to the geographic grid and may hold different numbers of
    // ticks.
    const long longitudeTicks = multiplesBetween(geo[0].Y, geo[3].Y, 10) + multiplesBetween(geo[1].Y, geo[2].Y, 10);
    const long latitudeTicks = multiplesBetween(geo[0].X, geo[1].X, 10) + multiplesBetween(geo[3].X, geo[2].X, 10);
    const long labels = multiplesBetween(geo[0].Y, geo[3].Y, 60) + multiplesBetween(geo[1].Y, geo[2].Y, 60) +
                        multiplesBetween(geo[0].X, geo[1].X, 60) + multiplesBetween(geo[3].X, geo[2].X, 60);
    const auto ticks = withCode(drawn, 1000700), across = withCode(drawn, 1000600), texts = withCode(drawn, 1002020);
    EXPECT_EQ(long(ticks.size()), longitudeTicks);
    EXPECT_EQ(long(across.size()), latitudeTicks);
    EXPECT_EQ(long(texts.size()), labels);
    // Keeps the comparisons above from passing on a frame that has hardly a label.
    EXPECT_GT(labels, 4);
    std::vector<long> lengths;
    for (const auto* set : {&ticks, &across})
        for (const Drawn& tick : *set)
            lengths.push_back(std::lround(std::hypot(tick.points[1].X - tick.points[0].X, tick.points[1].Y - tick.points[0].Y)));
    // A labelled tick is half as long again as a plain one, 90 against 60, so the long ticks must
    // be as many as the labels.
    EXPECT_EQ(std::count(lengths.begin(), lengths.end(), 90), labels);
    EXPECT_EQ(std::count(lengths.begin(), lengths.end(), 60), long(lengths.size()) - labels);
    for (const Drawn& text : texts) EXPECT_EQ(text.text.back(), '\'') << text.text;

    HMAP made = mapOpenMap(win::utf8ToCp1251(chart.ResultSiteFile).c_str(), long(kOpenReadOnly));
    std::vector<long> order(drawn.size());
    // The drawing order must name as many objects as the site holds, so that none is left out of
    // it.
    ASSERT_EQ(mapGetSiteDrawOrder(made, made, order.data(), long(order.size())), long(drawn.size()));
    std::vector<int> ranks;
    // The order lists keys, so each is looked up among the drawn objects and turned into the rank
    // of its kind. The ranks may repeat but must not fall.
    for (const long key : order) {
        const auto it = std::find_if(drawn.begin(), drawn.end(), [key](const Drawn& d) { return d.key == key; });
        ranks.push_back(localDrawingRank(it->local));
    }
    mapCloseMap(made);
    EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end()));
    EXPECT_EQ(ranks.front(), 1);
    EXPECT_EQ(ranks.back(), 4);
}

TEST_F(ChartTest, NoGraticuleWithoutAFourCornerFrame) {
    // The builder's own box is taken away and a $BOX with a fifth corner on one side put in its
    // place. A frame that is not a plain quadrilateral gets no ticks, but the rest of the chart is
    // still made.
    aip::TChartTemplate sixPoints = identified("EA");
    sixPoints.box.reset();
    sixPoints.objects = {{1001050, kLocalLine, "$BOX", {{-2000, -2000}, {2000, -2000}, {2000, 0}, {2000, 2000}, {-2000, 2000}, {-2000, -2000}}, {}}};
    aip::TChartTemplate noBox = identified("EA");
    noBox.box.reset();
    for (const auto* spec : {&sixPoints, &noBox}) {
        writeTemplate("t.sitx", *spec);
        prepare("t.sitx", 50000);
        chart.ReplaceWithoutAsking = true;
        chart.Graticule = 1;
        const auto drawn = makeChart();
        EXPECT_FALSE(drawn.empty());
        EXPECT_TRUE(withCode(drawn, 1000700).empty());
        EXPECT_TRUE(withCode(drawn, 1000600).empty());
    }
}

TEST_F(ChartTest, ASiteThatCannotBeMadeLeavesNoFileAndTheDocumentAsItWas) {
    writeTemplate("t.sitx", identified("EA"));
    const struct {
        const char* what;
        bool missingFolder;
        const char* classifier;
    } cases[] = {{"no result folder", true, nullptr}, {"classifier refused", false, "/no/such.rsc"}};
    for (const auto& c : cases) {
        // Sets folder and classifier anew for each case, so the damage done in one does not reach
        // the next. It also makes a new document, which is why the version is taken afterwards.
        prepare("t.sitx");
        if (c.missingFolder) chart.ResultDirectory = (folder / "gone").string() + "/";
        if (c.classifier) chart.ClassifierName = c.classifier;
        const long version = mapGetDataVersion(document);
        // A value that is not zero, to show that a failed call resets the key.
        long key = 7;
        EXPECT_EQ(chart.CreateChartSite("Chart", key), nullptr) << c.what;
        EXPECT_EQ(key, 0);
        EXPECT_EQ(chart.ResultSiteFile, "") << c.what;
        EXPECT_EQ(mapGetSiteCount(document), 0);
        // An unchanged data version shows that the document was not touched, beyond having no site
        // left in it.
        EXPECT_EQ(mapGetDataVersion(document), version);
        EXPECT_TRUE(resultFiles().empty()) << c.what;
    }
    // Without a loaded template the call must fail in the same way.
    chart.CloseTemplate();
    long key = 0;
    EXPECT_EQ(chart.CreateChartSite("Chart", key), nullptr);
    EXPECT_EQ(chart.ResultSiteFile, "");
}

} // namespace
} // namespace charttest
