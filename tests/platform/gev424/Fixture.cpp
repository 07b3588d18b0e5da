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

HMAP temporaryMap() {
    MAPREGISTEREX reg{};
    mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
    reg.AxisMeridian = 37 * std::numbers::pi / 180;
    return mapCreateTempSiteEx((std::string(QORVELL_HOST_DIR) + "qor.rsc").c_str(), &reg);
}

} // namespace gev424test
