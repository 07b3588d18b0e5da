// The demo database written whole and read back through the ARINC 424 library's decoder.
#include "Arinc424Import.h"
#include "DemoDb.h"
#include "RegionCache.h"
#include "uDBtoArinc.h"
#include "uQveReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

namespace {

std::string cols(const std::string& r, int first, int last) { return r.substr(first - 1, last - first + 1); }

// The first of the two ICAO region columns of a record kind; 0 for kinds without one.
int regionColumn(const std::string& section) {
    if (section == "D " || section == "DB" || section == "EA" || section == "PC" || section == "PN") return 20;
    if (section == "ER") return 35;
    if (section == "UC" || section == "UR") return 7;
    if (section == "PA" || section == "PD" || section == "PE" || section == "PF") return 11;
    return 0;
}

class ArincExportTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        dmtest::DemoDbTest::SetUp();
        if (IsSkipped()) return;
        connect();
        // The region cache is filled at login in the program.
        db::TPSQLQuery regions(&dm().DB);
        LoadRegionCache(regions);
        writer.OpenDatabase(&dm().DB, nullptr);
        reader.SetDatabase(&dm().DB);
    }
    std::vector<std::pair<int, int>> rows(const std::string& sql) {
        std::vector<std::pair<int, int>> out;
        const std::string text = sql2("SELECT string_agg(a || ':' || b, ',' ORDER BY a) FROM (" + sql + ") x(a, b)");
        std::size_t at = 0;
        while (at < text.size()) {
            const auto end = std::min(text.find(',', at), text.size());
            const std::string item = text.substr(at, end - at);
            out.emplace_back(std::stoi(item), std::stoi(item.substr(item.find(':') + 1)));
            at = end + 1;
        }
        return out;
    }
    std::string sql2(const std::string& statement) { return sql(statement); }

    void add(const TArincObject& group) { AddArincRecord(group.records[0], lines); }
    void add(const TArincObjects& groups) {
        for (const auto& g : groups) add(g);
    }
    void add(const TArincSections& sections) {
        for (const auto& r : sections) AddArincRecord(r, lines);
    }
    // Everything of the demo, in the order the output forms write it.
    void exportDemo() {
        for (auto [id, type] : rows("SELECT id, point_type FROM significant_point")) {
            TArincObject g;
            writer.WritePoint(id, type, g);
            add(g);
        }
        for (auto [id, _] : rows("SELECT id, 0 FROM en_route_rte")) {
            TEnrouteObject route;
            if (writer.WriteAirway(id, route) == 0) add(route.sections);
        }
        for (auto [id, _] : rows("SELECT id, 0 FROM airspace")) {
            TArincSpaceObject space;
            results[id] = writer.WriteAirspace(id, space);
            if (results[id] == 0) add(space.sections);
        }
        for (auto [id, _] : rows("SELECT id, 0 FROM ad_hp")) {
            TArincObject g;
            TArincObjects groups;
            writer.WriteAirport(id, g);
            add(g);
            if (writer.WriteRunways(id, groups)) add(groups);
            if (writer.WriteGates(id, groups)) add(groups);
            if (writer.WriteIls(id, groups)) add(groups);
            if (writer.WriteMls(id, groups)) add(groups);
            for (std::uint8_t mode : {0, 1})
                if (writer.WriteMsa(id, mode, groups)) add(groups);
            TAringAdRoute route;
            writer.WriteSids(id, route, 1);
            writer.WriteStars(id, route, 1);
            writer.WriteApproaches(id, route, 1);
            for (const auto& s : route.sections) add(s.records);
        }
    }
    std::string text() const {
        std::string t;
        for (const auto& l : lines) t += l + "\r\n";
        return t;
    }
    std::vector<std::string> ofSection(const std::string& section) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (gev424::sectionOf(l.c_str()) == section) out.push_back(l);
        return out;
    }

    TArincPostgre writer;
    TQveDbReader reader;
    std::vector<std::string> lines;
    std::map<int, int> results;
};

TEST_F(ArincExportTest, WholeDemoHas132ColumnsAndItsRegion) {
    exportDemo();
    ASSERT_FALSE(lines.empty());
    std::map<std::string, int> perSection;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        ASSERT_EQ(l.size(), 132u) << l;
        EXPECT_EQ(cols(l, 1, 4), "SZAV");
        EXPECT_EQ(std::stoi(cols(l, 124, 128)), int(i));
        const std::string s = gev424::sectionOf(l.c_str());
        ++perSection[s];
        SCOPED_TRACE(l);
        const int region = regionColumn(s);
        if (region > 0) {
            EXPECT_EQ(cols(l, region, region + 1), "UX");
        }
    }
    for (const char* s : {"D ", "PA", "PG", "ER", "UF"}) EXPECT_GT(perSection[s], 0) << s;
    const gev424::ArincFile file = gev424::readArincText(text());
    EXPECT_TRUE(file.rejected.empty());
}

// Points and aerodromes decode to the values the database reader gives.
TEST_F(ArincExportTest, PointsAndAerodromesReadBack) {
    exportDemo();
    const gev424::DecodedFile decoded = gev424::decodeArincText(text());
    ASSERT_FALSE(decoded.points.empty());
    int matched = 0;
    for (auto [id, type] : rows("SELECT id, point_type FROM significant_point")) {
        TNavPoint stored;
        ASSERT_TRUE(reader.ReadPoint(id, stored));
        for (const TNavPoint& p : decoded.points) {
            if (std::strcmp(p.name, stored.name) != 0) continue;
            SCOPED_TRACE(p.ident);
            ++matched;
            if (stored.ident[0] != '\0') {
                EXPECT_STREQ(p.ident, stored.ident);
            }
            EXPECT_NEAR(p.position.x, stored.position.x, 1e-7);
            EXPECT_NEAR(p.position.y, stored.position.y, 1e-7);
            if (stored.frequency > 0) {
                EXPECT_DOUBLE_EQ(p.frequency, stored.frequency);
            }
            EXPECT_STREQ(p.region, "UX");
        }
    }
    EXPECT_EQ(matched, int(decoded.points.size()));

    ASSERT_EQ(decoded.airports.size(), 2u);
    for (const TAdHpRec& a : decoded.airports) {
        TAdHpRec stored;
        const int id = sqlInt("SELECT id FROM ad_hp WHERE code_icao = '" + std::string(a.icao) + "'");
        ASSERT_TRUE(reader.ReadAerodrome(id, stored));
        SCOPED_TRACE(a.icao);
        EXPECT_NEAR(a.reference.x, stored.reference.x, 1e-7);
        EXPECT_NEAR(a.reference.y, stored.reference.y, 1e-7);
        EXPECT_NEAR(a.reference.h, stored.reference.h, 0.2);
        EXPECT_STREQ(a.iata, stored.iata);
    }
}

TEST_F(ArincExportTest, PointWithoutCoordinatesFails) {
    const int id = sqlInt("INSERT INTO significant_point (point_type, txt_name, border) VALUES (8, 'NOPOS', 1) RETURNING id");
    exec("INSERT INTO designated_point (id, code_id) VALUES (" + std::to_string(id) + ", 'NOPOS')");
    TArincObject g;
    EXPECT_ANY_THROW(writer.WritePoint(id, 8, g));
}

} // namespace
