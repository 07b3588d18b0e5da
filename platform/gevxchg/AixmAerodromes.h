#pragma once
// An aerodrome or heliport as the AIXM AirportHeliport feature: what the database export reads of a
// row and the map export of a map object, written by one function.

#include "AixmWriter.h"

#include <optional>
#include <string>

namespace aixm {

struct AirportHeliport {
    std::string uuid, designator, name, icao, iata, type, controlType, city, elevationUom, temperatureUom,
        transitionUom;
    std::optional<LatLon> position;
    std::optional<double> elevation, magneticVariation, magneticVariationChange, temperature, transitionAltitude;
    std::optional<long long> magneticVariationYear;
};

// The feature of an aerodrome that has a position.
void WriteAirportHeliport(const AirportHeliport& a, AixmWriter& writer);

} // namespace aixm
