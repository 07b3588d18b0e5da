/*
 * Supplies input for the tests: the fixture file as raw bytes, single records built from texts
 * placed at columns, and a temporary map to import into. The builders stack on each other:
 * airwayRecord and airspaceRecords go through record, which lays down the blank line, its type and
 * its cycle and ends it with a line feed, so results can be joined into one file text. Nothing is
 * kept between calls.
 */
#include "Fixture.h"

#include <fstream>
#include <iterator>
#include <numbers>

namespace gev424test {

std::string fixturePath() { return std::string(QORVELL_TEST_DATA) + "ux.pc"; }

std::string fixtureText() {
    std::ifstream in(fixturePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string record(std::initializer_list<std::pair<int, std::string>> fields) {
    std::string r(132, ' ');
    r[0] = 'S';
    r.replace(128, 4, "2401");
    // Column 5 goes to index 4. A text replaces exactly as many characters as it has, so the
    // record keeps its 132 columns while each text ends by column 132. Where two fields overlap,
    // the later one wins.
    for (const auto& [column, text] : fields) r.replace(std::size_t(column - 1), text.size(), text);
    return r + "\n";
}

std::string airwayRecord(const std::string& route, const std::string& sequence, const std::string& fix,
                         const std::string& region, std::initializer_list<std::pair<int, std::string>> more) {
    std::string r = record({{5, "ER"}, {14, route}, {26, sequence}, {30, fix}, {35, region}, {37, "EA"}});
    for (const auto& [column, text] : more) r.replace(std::size_t(column - 1), text.size(), text);
    return r;
}

std::string airspaceRecords() {
    return record({{5, "UC"}, {7, "UX"}, {9, "Z"}, {10, "UXAA"}, {17, "D"}, {20, "A"}, {21, "0005"}, {31, "G "},
                   {33, "N55300000E037300000"}, {82, "GND  M"}, {88, "FL095M"}, {94, "ZORE CTR"}}) +
           record({{5, "UC"}, {7, "UX"}, {9, "Z"}, {10, "UXAA"}, {20, "A"}, {21, "0010"}, {31, "R "},
                   {33, "N55200000E037400000"}, {52, "N55200000E037300000"}, {71, "0050"}}) +
           record({{5, "UC"}, {7, "UX"}, {9, "Z"}, {10, "UXAA"}, {20, "A"}, {21, "0015"}, {31, "HE"},
                   {33, "N55100000E037300000"}}) +
           record({{5, "UR"}, {7, "UX"}, {9, "R"}, {10, "UXR1"}, {20, "A"}, {21, "0005"}, {31, "CE"},
                   {33, "N55000000E038000000"}, {71, "0100"}, {82, "01000A"}, {88, "05000M"}, {94, "RANGE ONE"}});
}

HMAP temporaryMap() {
    MAPREGISTEREX reg{};
    mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
    reg.AxisMeridian = 37 * std::numbers::pi / 180;
    return mapCreateTempSiteEx((std::string(QORVELL_HOST_DIR) + "qor.rsc").c_str(), &reg);
}

} // namespace gev424test
