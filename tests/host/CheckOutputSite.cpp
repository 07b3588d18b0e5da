// Checks a site file the output form wrote: check_output_site SITE ROWS reads ROWS, one listed row a
// line as "kind|codes|label code|id" (codes: object codes joined by "/"; label code 0 for none), and
// prints for each "site <kind> <id> ok" when the site holds exactly one object of one of the codes
// whose semantic 32900 is the id and, where a label code is given, that object links to a label of
// that code (32804) which links back (32805); "missing", "doubled" (several such objects) or
// "unlinked" otherwise. Then "code <object code> <count>" for every code on the site, in code order.
#include "gevcore.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr long kDbId = 32900, kChildLink = 32804, kParentLink = 32805;

struct Row {
    std::string kind;
    std::vector<long> codes;
    long labelCode = 0;
    long id = 0;
};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

// Whether one of the object's values of the semantic is that number.
bool holdsValue(HOBJ obj, long code, long value) {
    for (long n = 1;; ++n) {
        char text[64] = {};
        if (mapSemanticCodeValue(obj, code, text, sizeof text, n) <= 0) return false;
        if (std::lround(std::atof(text)) == value) return true;
    }
}

bool linkedLabel(HMAP map, HOBJ owner, long labelCode) {
    const long ownerKey = mapObjectKey(owner);
    HOBJ label = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    bool linked = false;
    char text[64] = {};
    for (long n = 1; !linked && mapSemanticCodeValue(owner, kChildLink, text, sizeof text, n) > 0; ++n)
        linked = mapSeekSiteObject(map, map, label, std::stol(text)) > 0 && mapObjectExcode(label) == labelCode &&
                 holdsValue(label, kParentLink, ownerKey);
    mapFreeObject(label);
    return linked;
}

std::string check(HMAP map, const Row& row) {
    HSELECT select = mapCreateSiteSelectContext(map, map);
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    int found = 0;
    bool linked = true;
    for (long more = mapSeekSiteSelectObject(map, map, obj, select, kSeekFirst); more > 0;
         more = mapSeekSiteSelectObject(map, map, obj, select, kSeekNext)) {
        bool ofCode = false;
        for (long code : row.codes) ofCode = ofCode || mapObjectExcode(obj) == code;
        if (!ofCode || !holdsValue(obj, kDbId, row.id)) continue;
        ++found;
        linked = linked && (row.labelCode == 0 || linkedLabel(map, obj, row.labelCode));
    }
    mapFreeObject(obj);
    mapDeleteSelectContext(select);
    if (found == 0) return "missing";
    if (found > 1) return "doubled";
    return linked ? "ok" : "unlinked";
}

std::map<long, int> codeCounts(HMAP map) {
    std::map<long, int> counts;
    HSELECT select = mapCreateSiteSelectContext(map, map);
    HOBJ obj = mapCreateSiteObject(map, map, kMetricDouble2D, 0);
    for (long more = mapSeekSiteSelectObject(map, map, obj, select, kSeekFirst); more > 0;
         more = mapSeekSiteSelectObject(map, map, obj, select, kSeekNext))
        ++counts[mapObjectExcode(obj)];
    mapFreeObject(obj);
    mapDeleteSelectContext(select);
    return counts;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: check_output_site SITE ROWS" << std::endl;
        return 2;
    }
    HMAP map = mapOpenMap(argv[1], 0);
    if (!map) {
        std::cerr << "check_output_site: " << argv[1] << " cannot be opened" << std::endl;
        return 1;
    }
    std::ifstream rows(argv[2]);
    for (std::string line; std::getline(rows, line);) {
        const std::vector<std::string> fields = split(line, '|');
        if (fields.size() != 4) continue;   // psql's other output
        Row row{fields[0], {}, std::stol(fields[2]), std::stol(fields[3])};
        for (const std::string& code : split(fields[1], '/')) row.codes.push_back(std::stol(code));
        std::cout << "site " << row.kind << " " << row.id << " " << check(map, row) << "\n";
    }
    for (const auto& [code, count] : codeCounts(map)) std::cout << "code " << code << " " << count << "\n";
    mapCloseMap(map);
    return 0;
}
