// Any bytes as a geoid grid file, opened as the data module opens it: refused or opened, never a
// crash; an open grid answers every point of the globe with a finite undulation.
#include "gevcore.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

const fs::path& gridFile() {
    static const fs::path file = [] {
        const fs::path folder = fs::temp_directory_path() / ("geoid-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        return folder / "fuzz.pgm";
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(gridFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    HGEOID geoid = mapOpenEgm2008(gridFile().c_str());
    if (!geoid) return 0;
    for (const double lat : {-90.0, -45.5, 0.0, 33.3, 90.0})
        for (const double lon : {-180.0, -0.25, 0.0, 37.0, 179.99}) {
            double n = 0;
            if (mapReadEgm2008(geoid, 1, lat, lon, &n) == 1) check(std::isfinite(n));
        }
    mapCloseEgm2008(geoid);
    return 0;
}
