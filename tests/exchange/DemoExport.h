#pragma once
// The demo database written whole through the ARINC 424 writer, in the order the output forms write
// it: points, routes, airspaces, then per aerodrome its record, runways, gates, landing systems,
// MSA and procedures.

#include "DemoDb.h"
#include "RegionCache.h"
#include "uDBtoArinc.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace arinctest {

// The (id, number) pairs of a statement's two columns.
using RowsOf = std::function<std::vector<std::pair<int, int>>(const std::string&)>;

// The records as lines; the result of each airspace's writing by its id when asked.
inline std::vector<std::string> exportDemo(TArincPostgre& writer, const RowsOf& rows, std::map<int, int>* results = nullptr) {
    std::vector<std::string> lines;
    auto add = [&](const TArincObjects& groups) {
        for (const auto& g : groups) AddArincRecord(g.records[0], lines);
    };
    auto addSections = [&](const TArincSections& sections) {
        for (const auto& r : sections) AddArincRecord(r, lines);
    };
    for (auto [id, type] : rows("SELECT id, point_type FROM significant_point")) {
        TArincObject g;
        writer.WritePoint(id, type, g);
        AddArincRecord(g.records[0], lines);
    }
    for (auto [id, _] : rows("SELECT id, 0 FROM en_route_rte")) {
        TEnrouteObject route;
        if (writer.WriteAirway(id, route) == 0) addSections(route.sections);
    }
    for (auto [id, _] : rows("SELECT id, 0 FROM airspace")) {
        TArincSpaceObject space;
        const int result = writer.WriteAirspace(id, space);
        if (results) (*results)[id] = result;
        if (result == 0) addSections(space.sections);
    }
    for (auto [id, _] : rows("SELECT id, 0 FROM ad_hp")) {
        TArincObject g;
        TArincObjects groups;
        writer.WriteAirport(id, g);
        AddArincRecord(g.records[0], lines);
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
        for (const auto& s : route.sections) addSections(s.records);
    }
    return lines;
}

// The demo database with the ARINC 424 writer bound to it, the region cache filled as at login.
class ArincDemoTest : public dmtest::DemoDbTest {
protected:
    void SetUp() override {
        dmtest::DemoDbTest::SetUp();
        if (IsSkipped()) return;
        connect();
        db::TPSQLQuery regions(&dm().DB);
        LoadRegionCache(regions);
        writer.OpenDatabase(&dm().DB, nullptr);
    }
    // The (id, number) pairs of a statement, by id.
    std::vector<std::pair<int, int>> rows(const std::string& statement) {
        std::vector<std::pair<int, int>> out;
        db::TPSQLQuery q(&dm().DB);
        q.setSql("SELECT * FROM (" + statement + ") x ORDER BY 1");
        for (q.Open(); !q.Eof(); q.Next()) out.emplace_back(q.Fields(0).AsInteger(), q.Fields(1).AsInteger());
        q.Close();
        return out;
    }
    std::vector<std::string> exportDemoLines(std::map<int, int>* results = nullptr) {
        return exportDemo(writer, [&](const std::string& q) { return rows(q); }, results);
    }
    static std::string joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }

    TArincPostgre writer;
};

} // namespace arinctest
