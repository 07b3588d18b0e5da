// Any text as a height grid: refused with a MapError or read, never a crash and never more
// memory than the text can fill; the grid then answers anywhere without failing.
#include "Grids.h"
#include "Model.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const gev::HeightGrid grid = gev::HeightGrid::parse(text, "fuzz.asc");
        for (const double lat : {-90.0, -1.0, 0.0, 0.5, 45.0, 90.0})
            for (const double lon : {-180.0, 0.0, 0.5, grid.centreLonDeg(), 180.0})
                if (const auto h = grid.value(lat, lon)) check(!std::isnan(*h));
    } catch (const gev::MapError&) {
    }
    return 0;
}
