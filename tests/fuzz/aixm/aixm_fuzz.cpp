// Garbage into the AIXM reader: nothing may crash or hang, a refusal is an AixmError, and every
// point, navaid and aerodrome it accepts has a position on the earth.
#include "AixmReader.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void checkPosition(const std::optional<aixm::LatLon>& p) {
    check(p && std::isfinite(p->latDeg) && std::isfinite(p->lonDeg) && std::fabs(p->latDeg) <= 90 &&
          std::fabs(p->lonDeg) <= 180);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const aixm::MapFeatures features =
            aixm::ReadAixmText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xml");
        for (const aixm::SignificantPoint& p : features.points) checkPosition(p.position);
        for (const aixm::AirportHeliport& a : features.aerodromes) checkPosition(a.position);
    } catch (const aixm::AixmError&) {
    }
    return 0;
}
