// The chart templates the build writes into the host folder: listed with their chart types and
// languages, each loaded and made into a chart site with the objects its kind fills inside its
// frame, and the objects the kinds move carrying the points and texts they rely on.
#include "ChartFixture.h"

#include <set>

namespace charttest {
namespace {

// Holds the shipped templates against one table, shipped(), whose rows give the file, chart type,
// language and the tags expected besides the frame's. The listing test compares the folder's pages
// with the table row by row, so the order of the rows matters. The second test loads each template
// through the chart, makes a site from it and checks tags, object count and positions. The last
// one goes round the chart and reads objects straight from the template files, because it is about
// the points and texts as they are stored.
std::string shippedFolder() { return std::string(QORVELL_HOST_DIR) + "Data.Qve/AIP/"; }

// Opens the template read-only and collects its objects before closing the map. A file that cannot
// be opened gives an empty list, which the callers notice as a wrong object count or a tag not
// found.
std::vector<Drawn> templateObjects(const std::string& fileName) {
    HMAP map = mapOpenMap(win::utf8ToCp1251(shippedFolder() + fileName).c_str(), long(kOpenReadOnly));
    if (!map) return {};
    auto drawn = objectsOf(map, map);
    mapCloseMap(map);
    return drawn;
}

using Tags = std::vector<std::string>;

const Tags kFrameTags = {"$ARP", "$BOX", "$PAGE", "$ADNAME", "$ADCODE", "$REGION", "$DATE", "$AUTHOR", "$AIRAC"};
const Tags kProcedureTags = {"$RWYDIR", "$RTELIST", "$CALLSIGN", "$ADELEV", "$THRELEV", "$MSA", "$MVAR", "$TRANSHGT", "$TRANSFL"};
const Tags kApproachTags = {"$TAB.ROW1", "$TAB.OCAA", "$TAB.OCAB", "$TAB.OCAC", "$TAB.OCAD", "$TAB.SPEED", "$TAB.LINE",
                            "$PF.LOM",   "$PF.LMM",   "$PF.IF",    "$PF.FAF",   "$PF.RTE",    "$PF.RWY"};
const Tags kRunwayTable = {"$RWYID", "$RWYDIR.TRUE", "$RWYDIR.THR", "$RWYDIR.PCN", "$RWYDIR.LGT"};
// Only the ground movement chart (type 9) needs all of these; the type 10 row names just two of
// the stand tags itself.
const Tags kMovementTables = {"$STD.NUMB",  "$STD.SURF", "$STD.PCN",  "$STD.ACFT",  "$STD.BRD0",  "$STD.BRD1",
                              "$STD.BRD2",  "$STD.BRD3", "$TWY.DESIG", "$TWY.SURF", "$TWY.PCN",   "$TWY.WID",
                              "$TWY.CLS",   "$TWY.BRD0", "$TWY.BRD1", "$TWY.BRD2", "$TWY.BRD3"};

// Appends the lists in order and keeps duplicates. A tag named twice is merely checked twice,
// since the count is taken from the drawn objects and not from this list.
Tags joined(std::initializer_list<Tags> parts) {
    Tags all;
    for (const Tags& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct Shipped {
    const char* file;
    int chartType;
    int language;
    Tags tags;   // besides the frame's
};

// The rows stand in the order in which ListCharts returns the pages, so a new template has to be
// entered at its place in that order. Adding one before the last row also shifts the fixed indexes
// 6 and 12 used for the captions. The table is built on the first call, after the tag lists above
// it have been initialized.
const std::vector<Shipped>& shipped() {
    static const std::vector<Shipped> all = {
        {"CHART_01_ENRC_D.sitx", 1, kLanguageDual, {"$MVAR", "$TRANSHGT", "$TRANSFL", "$MSA", "$SCALE.TX", "$SCALE.QK"}},
        {"CHART_02_ARC_D.sitx", 2, kLanguageDual, {"$MVAR", "$TRANSHGT", "$TRANSFL", "$MSA", "$SCALE.-K"}},
        {"CHART_03_SID_D.sitx", 3, kLanguageDual, kProcedureTags},
        {"CHART_04_STAR_D.sitx", 4, kLanguageDual, kProcedureTags},
        {"CHART_05_IAC_D.sitx", 5, kLanguageDual, joined({kProcedureTags, kApproachTags})},
        {"CHART_06_VAC_D.sitx", 6, kLanguageDual, kProcedureTags},
        {"CHART_07_ADC_D.sitx", 7, kLanguageDual, joined({{"$CALLSIGN", "$ADELEV", "$ARPPOS", "$MVAR"}, kRunwayTable})},
        {"CHART_07_ADC_E.sitx", 7, kLanguageEnglish, joined({{"$CALLSIGN", "$ADELEV", "$ARPPOS", "$MVAR"}, kRunwayTable})},
        {"CHART_07_ADC_R.sitx", 7, kLanguageRussian, joined({{"$CALLSIGN", "$ADELEV", "$ARPPOS", "$MVAR"}, kRunwayTable})},
        {"CHART_08_AOC_D.sitx", 8, kLanguageDual, {"$RWY"}},
        {"CHART_09_GMC_D.sitx", 9, kLanguageDual,
         joined({{"$CALLSIGN", "$ADELEV", "$ARPPOS", "$MVAR"}, kRunwayTable, kMovementTables})},
        {"CHART_10_APDC_D.sitx", 10, kLanguageDual, {"$CALLSIGN", "$ADELEV", "$MVAR", "$STD.NUMB", "$STD.ACFT"}},
        {"CHART_11_PATC_D.sitx", 11, kLanguageDual, {"$RWYDIR", "$THRELEV", "$RWYID", "$BASELINE", "$SLOPE", "$PROFILE"}},
    };
    return all;
}

// A tag the generator or a kind knows: the tag table, the standard texts, the scale tags, "$ARP".
bool knownTag(const std::string& tag) {
    static const std::set<std::string> standard = {"$ARP", "$REGION", "$DATE", "$AUTHOR", "$AIRAC"};
    // "$SCALE." is 7 characters long, so a size of 9 admits exactly two more, as in "$SCALE.TX".
    // The tag table is one string; searching with a trailing space keeps "$RWY" from matching the
    // start of "$RWYDIR".
    return standard.count(tag) || (tag.size() == 9 && tag.rfind("$SCALE.", 0) == 0) ||
           TAirportAIPChart::kChartTags.find(tag + " ") != std::string::npos;
}

TEST_F(ChartTest, TheBuiltFolderListsEveryShippedTemplateWithItsTypeAndLanguage) {
    chart.SetDirectory(0, shippedFolder());
    TSelectPageAIP pages(1);

    chart.ListCharts(pages, {});

    // Fatal on purpose: the loop indexes both lists with the same i.
    ASSERT_EQ(pages.size(), shipped().size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].fileName, chart.TemplateDirectory + shipped()[i].file);
        EXPECT_EQ(pages[i].chartType, shipped()[i].chartType) << shipped()[i].file;
        EXPECT_EQ(pages[i].language, shipped()[i].language) << shipped()[i].file;
    }
    // Index 6 is the dual type 7 template and 12 the last row, type 11.
    EXPECT_EQ(pages[6].caption, "Аэродром (дв.)");
    EXPECT_EQ(pages[12].caption, "Поверхность посадки (дв.)");
}

TEST_F(ChartTest, EachShippedTemplateMakesItsSiteWithItsKindsObjectsInsideTheFrame) {
    for (const Shipped& item : shipped()) {
        SCOPED_TRACE(item.file);
        // Each template gets a new document, and the chart is pointed at it again below before the
        // template is loaded.
        makeDocument(100000);
        chart.SetDirectory(0, shippedFolder());
        chart.SetDirectory(1, (folder / "result").string());
        chart.DocumentMap = document;
        chart.ClassifierName = qorRsc();
        // A failure here ends the whole test, so the templates after this one are not tried.
        ASSERT_TRUE(chart.LoadChartTemplate(item.file));
        EXPECT_EQ(chart.ChartType, item.chartType);

        const auto drawn = makeChart(fs::path(item.file).stem().string());

        ASSERT_FALSE(drawn.empty());
        EXPECT_TRUE(fs::exists(chart.ResultSiteFile));
        // Making the chart may fill and move objects, but must neither add nor drop any.
        EXPECT_EQ(drawn.size(), templateObjects(item.file).size());
        // A multiset, because a set would hide a tag that stands on two objects; each expected tag
        // must occur exactly once.
        std::multiset<std::string> tags;
        for (const Drawn& d : drawn)
            if (!d.tag.empty()) tags.insert(d.tag);
        for (const std::string& tag : joined({kFrameTags, item.tags})) EXPECT_EQ(tags.count(tag), 1u) << tag;
        // The opposite direction: a misspelt or surplus tag in a template passes the count above
        // and is caught here.
        for (const std::string& tag : tags) EXPECT_TRUE(knownTag(tag)) << tag;

        const Drawn* box = withTag(drawn, "$BOX");
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->points.size(), 5u);
        // Starts as a single point and grows over the box's points, so the result does not depend
        // on the corner the box begins at or its direction.
        DFRAME frame{box->points[0].X, box->points[0].Y, box->points[0].X, box->points[0].Y};
        for (const DOUBLEPOINT& p : box->points) {
            frame = {std::min(frame.X1, p.X), std::min(frame.Y1, p.Y), std::max(frame.X2, p.X), std::max(frame.Y2, p.Y)};
        }
        for (const Drawn& d : drawn)
            for (const DOUBLEPOINT& p : d.points) {
                // The edges count as inside; the box itself is among the objects checked and lies
                // on them.
                EXPECT_TRUE(p.X >= frame.X1 && p.X <= frame.X2 && p.Y >= frame.Y1 && p.Y <= frame.Y2)
                    << d.tag << " " << d.text << " at " << p.X << ", " << p.Y;
            }
    }
}

// The objects whose points the kinds set or move by number, and the slope's format.
TEST(ShippedChartTemplates, ObjectsTheKindsMoveHaveTheirPointsAndTheSlopeItsFormat) {
    const struct {
        const char* file;
        const char* tag;
        std::size_t points;
        const char* text;   // nullptr: not compared
    } cases[] = {
        {"CHART_05_IAC_D.sitx", "$PF.RWY", 4, nullptr},      {"CHART_05_IAC_D.sitx", "$PF.RTE", 5, nullptr},
        {"CHART_05_IAC_D.sitx", "$PF.LOM", 2, nullptr},      {"CHART_05_IAC_D.sitx", "$PF.LMM", 2, nullptr},
        {"CHART_05_IAC_D.sitx", "$PF.IF", 2, nullptr},       {"CHART_05_IAC_D.sitx", "$PF.FAF", 2, nullptr},
        {"CHART_09_GMC_D.sitx", "$STD.BRD0", 4, nullptr},    {"CHART_09_GMC_D.sitx", "$STD.BRD3", 2, nullptr},
        {"CHART_09_GMC_D.sitx", "$TWY.BRD0", 4, nullptr},    {"CHART_09_GMC_D.sitx", "$TWY.BRD1", 2, nullptr},
        {"CHART_11_PATC_D.sitx", "$BASELINE", 2, nullptr},   {"CHART_11_PATC_D.sitx", "$SLOPE", 2, "%.1f°"},
        {"CHART_01_ENRC_D.sitx", "$MSA", 2, "МБВ / MSA"},
    };
    for (const auto& c : cases) {
        const auto drawn = templateObjects(c.file);
        // The pointer refers into drawn, which therefore has to stay alive through the checks
        // below.
        const Drawn* found = withTag(drawn, c.tag);
        ASSERT_NE(found, nullptr) << c.file << " " << c.tag;
        EXPECT_EQ(found->points.size(), c.points) << c.file << " " << c.tag;
        // A std::string must not be compared with a null pointer, so rows without a text stop at
        // the point count.
        if (c.text) {
            EXPECT_EQ(found->text, c.text) << c.file << " " << c.tag;
        }
    }
    // The terrain sheet spans 1100 m on its base line and the kind reads its scale from it.
    const auto terrain = templateObjects("CHART_11_PATC_D.sitx");
    const Drawn* baseline = withTag(terrain, "$BASELINE");
    ASSERT_NE(baseline, nullptr);
    // The line has to run towards growing Y, as its length over 1100 m gives the scale: 5500 units
    // would make 5 units to a metre. Equal X on both ends keeps it exactly along that axis.
    EXPECT_GT(baseline->points[1].Y - baseline->points[0].Y, 0);
    EXPECT_DOUBLE_EQ(baseline->points[1].X, baseline->points[0].X);
}

} // namespace
} // namespace charttest
