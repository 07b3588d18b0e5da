#pragma once
// A chart without a file on the program's classifier (qor.rsc of the host folder), transverse
// Mercator about 38° E, for the benchmarks of the map output. The caller closes it.

#include "Codec.h"
#include "gevcore.h"

#include <numbers>
#include <string>

namespace benchsupport {

inline HMAP newTempChart() {
    MAPREGISTEREX reg{};
    mapRegisterFromMapType(kMapTypeTransverseMercator, &reg);
    reg.AxisMeridian = 38 * std::numbers::pi / 180;
    return mapCreateTempSiteEx(win::utf8ToCp1251(std::string(QORVELL_HOST_DIR) + "qor.rsc").c_str(), &reg);
}

} // namespace benchsupport
