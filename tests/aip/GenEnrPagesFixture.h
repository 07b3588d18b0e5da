/*
 * Gives each test a temporary folder, a temporary map, the political layer and one generator of
 * each kind, wired to one database. makePage takes a real template through load, fill and save to
 * a file, while rows writes a one-line template of its own, runs it and cuts the filled body out
 * of the text in memory. Both set the template directory anew, since the generators keep the one
 * used last. addAirspace and addPageData write rows to the database and have to run before the
 * page that is to show them.
 */
#pragma once
// The GEN and ENR generators on a fresh demo database, set up as the aerodrome output form sets
// them up: region UX, a fixed publication date and a small map document on the program's
// classifier, so that the temporary FIR site exists.

#include "uAipPages.h"

#include "AirportPagesFixture.h"
#include "Codec.h"
#include "DemoDb.h"
#include "uQveReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace aiptest {

// The map registration takes its axis meridian in radians while the tests write degrees: 37
// becomes about 0.6458.
inline double radians(double degrees) { return degrees * M_PI / 180.0; }

// Google Test builds a new fixture object for each test, so a RegionId or directory changed on gen
// or enr lasts until the end of that test and no longer.
class GenEnrPagesTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        DemoDbTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it has to be asked for
        // here before the database is used.
        if (IsSkipped()) return;
        // The folder carries the name of the test's database. What an earlier run left under that
        // name is removed first, so that no old template or page is picked up.
        folder = fs::temp_directory_path() / ("aip-genenr-" + dbName());
        fs::remove_all(folder);
        fs::create_directories(folder / "templates");
        dm().OpenLookups("UX");
        region = sqlInt("SELECT id FROM \"GEO_BORDER\" WHERE world_region = 'UX'");
        MAPREGISTEREX reg{};
        mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
        // Set after the call that fills the registration from the map type, because that call gets
        // the whole structure to write to.
        reg.AxisMeridian = radians(37);
        map = mapCreateTempSiteEx(win::utf8ToCp1251(qorRsc()).c_str(), &reg);
        ASSERT_NE(map, nullptr);
        // The political layer is connected before configure hands its address to the generators.
        political.SetConnection(&dm().DB, map, 1);
        gen = std::make_unique<TGeneralAIP>();
        enr = std::make_unique<TEnrouteAIP>();
        configure(*gen);
        configure(*enr);
    }
    // Releases in the reverse order of use: the generators first, since they were given the map
    // and the database, then the map, the folder and the database. After a skipped SetUp the map
    // is null and the folder path empty, which the two conditions allow for.
    void TearDown() override {
        gen.reset();
        enr.reset();
        if (map) mapCloseMap(map);
        if (!folder.empty()) fs::remove_all(folder);
        DemoDbTest::TearDown();
    }

    // The parts are joined without a separator, so the directory macro has to end with one.
    static std::string qorRsc() { return std::string(QORVELL_HOST_DIR) + "qor.rsc"; }

    // A null documentMap is a real choice here, meaning no map, so the default is the handle value
    // -1, which the body replaces with the fixture's map. A default argument cannot name the
    // non-static member itself.
    void configure(TGeneralAIP& generator, HMAP documentMap = reinterpret_cast<HMAP>(-1),
                   const std::string& classifier = qorRsc()) {
        generator.SetDirectory(0, kTemplates);
        // March 2026 is what the pages print as "03/26" for $AIRAC, so a change of this date
        // changes the goldens and many expected texts.
        generator.SetPublicationDate(db::encodeDate(2026, 3, 1));
        generator.SetAuthorTexts("ЦАИ ЗОРЕВИИ", "ЗОРЕВИЯ", "ZOREVIA AIS", "ZOREVIA");
        generator.SetMap(&dm().DB, documentMap == reinterpret_cast<HMAP>(-1) ? map : documentMap, classifier,
                         &political);
        generator.RegionId = region;
    }

    // Makes one page as the output form does ("G" with MakeGenPage, "E" with MakeEnrPage) and
    // returns its path.
    fs::path makePage(const std::string& templateName, const std::string& resultFolder) {
        // Only a name that starts with "ENR" goes to the enroute generator; any other name is made
        // as a GEN page.
        const bool enroute = templateName.rfind("ENR", 0) == 0;
        TGeneralAIP& g = enroute ? *enr : *gen;
        fs::create_directories(folder / resultFolder);
        g.SetDirectory(0, kTemplates);
        g.SetDirectory(1, (folder / resultFolder).string());
        // EXPECT and not ASSERT, because ASSERT needs a function returning void and this one
        // returns the path.
        EXPECT_TRUE(g.LoadPage(templateName, enroute ? 'E' : 'G')) << templateName << ": " << g.LastError;
        EXPECT_TRUE(enroute ? enr->MakeEnrPage() : gen->MakeGenPage()) << templateName;
        // The two digits of the page number become section and page: 24 gives "GEN2.4". The
        // language is not part of the name, so pages of two languages need different result
        // folders.
        const std::string name = (enroute ? "ENR" : "GEN") + std::to_string(g.PageNumber / 10) + "." +
                                 std::to_string(g.PageNumber % 10);
        g.SaveDocument(nullptr, name);
        return folder / resultFolder / (name + ".rtf");
    }

    // The text a page makes from a template with one body line (code page 1251 as UTF-8), from
    // the first "|" of that line on: a table's rows land after the character that follows their
    // row group, so a body "{..$TAG..\row}|" shows them after the bar.
    std::string rows(const std::string& descriptor, const std::string& body, TGeneralAIP* generator = nullptr) {
        // In a descriptor such as "R\v   G24" the language is character 0 and the page letter
        // character 6, after the "\v" and three blanks.
        const bool enroute = descriptor[6] == 'E';
        TGeneralAIP& g = generator ? *generator : enroute ? static_cast<TGeneralAIP&>(*enr) : *gen;
        g.SetDirectory(0, (folder / "templates").string());
        writeBytes(folder / "templates" / "t.rtf", templateText(descriptor, body));
        EXPECT_TRUE(g.LoadPage("t", descriptor[6])) << g.LastError;
        // The cast is unchecked, so a generator passed in with an "E" descriptor must be a
        // TEnrouteAIP. The result of the run is ignored on purpose: with RegionId 0 it is false,
        // and the text is wanted all the same.
        if (enroute) static_cast<TEnrouteAIP&>(g).MakeEnrPage();
        else g.MakeGenPage();
        const std::string text = win::cp1251ToUtf8(g.TemplateAsText());
        // The body starts after the four characters "}}\r\n" that close the descriptor's line.
        const auto body_at = text.find("}}\r\n", text.find("qvetag54_")) + 4;
        const auto bar = text.find('|', body_at);
        // Without a bar the whole body line is returned, so "$AIRAC {$ACCNR\row}" can come back as
        // "03/26 {$ACCNR\row}" with its row group still visible.
        if (bar == std::string::npos) return text.substr(body_at, text.find("\r\n\\par", body_at) - body_at);
        return text.substr(bar + 1, text.find("\r\n\\par", bar) - bar - 1);
    }

    // Airspace helpers: a polygon of vertices (degrees) joined by great circles.
    int addAirspace(const std::string& type, const std::string& code, const std::string& name,
                    const std::vector<std::pair<double, double>>& vertices, const std::string& extra = {},
                    const std::string& extraValues = {}) {
        // extra and extraValues are appended to the column and value lists as they stand, so each
        // must begin with a comma and both must name the same number of items. The vertical limits
        // are fixed at 0 to 3000 m.
        const int id = sqlInt(
            "INSERT INTO airspace (mode, data_wef, data_til, border, code_type, code_id, txt_name, code_border_type, "
            "val_dist_ver_upper, uom_dist_ver_upper, val_dist_ver_lower, uom_dist_ver_lower" + extra + ") VALUES ('W', "
            "'2020-01-01', '2099-12-31', " + std::to_string(region) + ", " +
            std::to_string(catalogId("CODE_TYPE_AS", type)) + ", '" + code + "', '" + name + "', " +
            std::to_string(catalogId("CODE_BORDER_TYPE", "BORDER")) + ", 3000, " +
            std::to_string(catalogId("UOM_DIST_VER", "M")) + ", 0, " + std::to_string(catalogId("UOM_DIST_VER", "M")) +
            extraValues + ") RETURNING id");
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            const auto packed = [](double degrees) {
                // Degrees are rounded to whole seconds before they are split, so no 60 can appear
                // in the seconds. 56.2 gives 202320 seconds, that is 56 degrees and 720 seconds
                // over, and is stored as 561200.
                const long seconds = std::lround(degrees * 3600);
                return std::to_string(seconds / 3600 * 10000 + seconds % 3600 / 60 * 100 + seconds % 60);
            };
            // Vertices are numbered from 1 in the order given, and the first is not repeated at
            // the end by this loop.
            exec("INSERT INTO airspace_border_vertex (space, seqnr, code_type, geo_lat, geo_long) VALUES (" +
                 std::to_string(id) + ", " + std::to_string(k + 1) + ", " +
                 std::to_string(catalogId("CODE_TYPE_AIRSPACE_VERTEX", "GRC")) + ", " + packed(vertices[k].first) +
                 ", " + packed(vertices[k].second) + ")");
        }
        return id;
    }

    // What the demo lacks for a full set of pages: an ATS unit with addresses, a TMA of the FIR, a
    // training area, and a special navigation system of two stations.
    void addPageData() {
        const std::string reg = std::to_string(region);
        exec("INSERT INTO unit (org_auth, txt_name, code_type, border, txt_time) SELECT id, 'Зоревск-Центр', " +
             std::to_string(catalogId("CODE_TYPE_UNIT", "ATCC")) + ", " + reg + ", 'H24' FROM org_auth "
             "WHERE code_id = 'ZORATS'");
        // The addresses belong to the organisation ZORATS, not to the unit inserted above. With no
        // such organisation both inserts would add nothing and raise no error.
        for (const auto& [code, address] : std::vector<std::pair<std::string, std::string>>{
                 {"POST", "Зоревск, пр. Мира, 1"}, {"PHONE", "+7 100 200-30-40"}, {"FAX", "+7 100 200-30-41"},
                 {"AFS", "UXXXZQZX"}})
            exec("INSERT INTO \"ADDRESS\" (object, code_type, txt_address) SELECT id, " +
                 std::to_string(catalogId("CODE_TYPE_ADDRESS", code)) + ", '" + address +
                 "' FROM org_auth WHERE code_id = 'ZORATS'");
        addAirspace("TMA", "UXXX", "Зоревск", {{56.0, 37.5}, {56.0, 38.5}, {55.5, 38.5}, {55.5, 37.5}});
        addAirspace("T", "UXT1", "Зона Северная", {{56.5, 37.0}, {56.5, 38.0}, {56.2, 38.0}, {56.2, 37.0}});
        // The id is fixed so that the stations below can name their system without reading it
        // back.
        exec("INSERT INTO spec_nav_sys (id, code_type, code_id, txt_name, txt_descr) VALUES (91001, " +
             std::to_string(catalogId("CODE_TYPE_SPEC_NAV_SYS", "LORANC")) + ", 'ZN', 'Цепь Зоревии', 'LORAN-C')");
        // Positions are written in the packed form directly: 563000 is 56°30'00". One station
        // lacks a remark and the other lacks hours, so both empty cases reach the page.
        exec("INSERT INTO spec_nav_station (navsys, border, txt_name, code_type_ser, val_freq, uom_freq, geo_lat, "
             "geo_long, txt_time, txt_rmk) VALUES (91001, " + reg + ", 'Северная', " +
             std::to_string(catalogId("CODE_TYPE_SER_SPEC_NAV", "MASTER")) + ", 100, " +
             std::to_string(catalogId("UOM_FREQ", "KHZ")) + ", 563000, 374500, 'H24', NULL), (91001, " + reg +
             ", 'Южная', " + std::to_string(catalogId("CODE_TYPE_SER_SPEC_NAV", "SLAVE")) + ", 100, " +
             std::to_string(catalogId("UOM_FREQ", "KHZ")) + ", 550000, 380000, NULL, 'резерв')");
    }

    fs::path folder;
    int region = 0;
    HMAP map = nullptr;
    // Its address is held by both generators. Being declared before them, it is also destroyed
    // after them.
    TDbPolitical political;
    std::unique_ptr<TGeneralAIP> gen;
    std::unique_ptr<TEnrouteAIP> enr;
};

// Counts occurrences that do not overlap, as the search goes on behind each hit. The text looked
// for must not be empty, or the search would never move forward.
inline int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

} // namespace aiptest
