#pragma once
// The chart frame generator on maps of its own: a folder with templates written by the template
// builder, a result folder, a document in a transverse Mercator plane near UXAA, and the objects of
// a made chart read back.

#include "uAipChart.h"

#include "Codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace charttest {

namespace fs = std::filesystem;

inline std::string qorRsc() { return std::string(QORVELL_HOST_DIR) + "qor.rsc"; }
inline double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// One object of a site as the tests look at it.
struct Drawn {
    long key = 0;
    long code = 0;
    long local = 0;
    std::string text;
    std::string tag;                  // the first semantic 9
    std::vector<DOUBLEPOINT> points;  // main contour
};

inline std::string semantic(HOBJ obj, long code, long number = 1) {
    char buffer[256] = {};
    if (mapSemanticCodeValue(obj, code, buffer, sizeof buffer, number) <= 0) return {};
    return win::fromCp1251(buffer);
}

inline std::vector<Drawn> objectsOf(HMAP map, HSITE site) {
    std::vector<Drawn> drawn;
    HSELECT all = mapCreateSiteSelectContext(map, site);
    HOBJ obj = mapCreateSiteObject(map, site, kMetricDouble2D, 0);
    for (long flag = kSeekFirst; mapSeekSiteSelectObject(map, site, obj, all, flag) > 0; flag = kSeekNext) {
        Drawn d{mapObjectKey(obj), mapObjectExcode(obj), mapObjectLocal(obj), {}, semantic(obj, 9), {}};
        char text[256] = {};
        if (d.local == kLocalText && mapGetText(obj, text, sizeof text, 0) > 0) d.text = win::fromCp1251(text);
        for (long n = 1; n <= mapPointCount(obj, 0); ++n) d.points.push_back({mapXPlane(obj, n, 0), mapYPlane(obj, n, 0)});
        drawn.push_back(d);
    }
    mapFreeObject(obj);
    mapDeleteSelectContext(all);
    return drawn;
}

inline std::vector<Drawn> withCode(const std::vector<Drawn>& drawn, long code) {
    std::vector<Drawn> found;
    for (const Drawn& d : drawn)
        if (d.code == code) found.push_back(d);
    return found;
}

inline const Drawn* withTag(const std::vector<Drawn>& drawn, const std::string& tag) {
    for (const Drawn& d : drawn)
        if (d.tag == tag) return &d;
    return nullptr;
}

// A text object of the template with its tag and text at the origin.
inline aip::TChartTemplateObject taggedText(const std::string& tag, const std::string& text = "x") {
    return {5100140, kLocalText, tag, {{0, 0}, {0, 100}}, text};
}

// Over a test base of its own: plain, or the demo database.
template <class Base = ::testing::Test> class ChartFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() /
                 ("aip-chart-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "templates");
        fs::create_directories(folder / "result");
    }
    void TearDown() override {
        chart.CloseTemplate();
        if (document) mapCloseMap(document);
        fs::remove_all(folder);
        Base::TearDown();
    }

    // The document: a site file of its own at the scale, central meridian 38°.
    HMAP makeDocument(int scale) {
        MAPREGISTEREX reg{};
        mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
        reg.AxisMeridian = radians(38);
        reg.Scale = scale;
        if (document) mapCloseMap(document);
        document = mapCreateMapPro(win::utf8ToUtf16((folder / "document.sit").string()).c_str(),
                                   win::utf8ToUtf16(qorRsc()).c_str(), &reg, nullptr, nullptr, u"Document", 0, 0);
        EXPECT_NE(document, nullptr);
        return document;
    }
    void writeTemplate(const std::string& name, const aip::TChartTemplate& spec) {
        ASSERT_TRUE(aip::WriteChartTemplate((folder / "templates" / name).string(), qorRsc(), spec));
    }
    // As the aerodrome output form sets the generator up; the template loaded.
    void prepare(const std::string& templateName, int documentScale = 100000) {
        makeDocument(documentScale);
        chart.SetDirectory(0, (folder / "templates").string());
        chart.SetDirectory(1, (folder / "result").string());
        chart.DocumentMap = document;
        chart.ClassifierName = qorRsc();
        ASSERT_TRUE(chart.LoadChartTemplate(templateName));
    }
    // Makes the chart from the loaded template as a chart kind does; the made site's objects.
    std::vector<Drawn> makeChart(const std::string& name = "Chart", double rotation = 0) {
        long frameKey = 0;
        HSITE site = chart.CreateChartSite(name, frameKey);
        if (!site) return {};
        chart.FinishChart(site, frameKey, rotation);
        return resultObjects();
    }
    std::vector<Drawn> resultObjects() const {
        HMAP made = mapOpenMap(win::utf8ToCp1251(chart.ResultSiteFile).c_str(), long(kOpenReadOnly));
        if (!made) return {};
        auto drawn = objectsOf(made, made);
        mapCloseMap(made);
        return drawn;
    }
    std::vector<std::string> resultFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder / "result")) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
    HMAP document = nullptr;
    TAirportAIPChart chart{nullptr};
};
using ChartTest = ChartFixture<>;

} // namespace charttest
