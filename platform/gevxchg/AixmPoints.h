#pragma once
// Significant points as AIXM features: a designated point, or a navaid with its equipment (VOR,
// NDB, DME, TACAN, marker beacon). The route kind reads and writes the points of its segments
// through the same functions.

#include "AixmSource.h"
#include "AixmWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace aixm {

enum class EquipmentKind { Vor, Ndb, Dme, Tacan, Marker };

struct Frequency {
    double value = 0;
    std::string uom;
};

struct NavaidEquipment {
    EquipmentKind kind = EquipmentKind::Vor;
    long long id = 0;
    std::string designator;
    std::optional<LatLon> position;     // the equipment's own, when the row has one
    std::optional<Elevation> elevation;
    std::string type, equipmentClass, channel, northReference;
    std::optional<Frequency> frequency, ghostFrequency;
    std::optional<double> declination, axisBearing;
};

struct SignificantPoint {
    long long id = 0;
    std::string uuid;                   // of the Navaid or the DesignatedPoint
    std::string name;
    std::optional<LatLon> position;
    std::optional<double> magneticVariation;
    std::optional<long long> magneticVariationYear;
    std::string designator, designatedType;   // of a designated point row
    std::vector<NavaidEquipment> equipment;

    bool isNavaid() const { return !equipment.empty(); }
};

// The valid points that `condition` (a fixed SQL condition over significant_point S and
// "GEO_BORDER" B, its values bound as $1, $2 ...) selects, in id order.
std::vector<SignificantPoint> ReadSignificantPoints(const AixmSource& source, const std::string& condition,
                                                    const std::vector<std::string>& params);

// The point's features: each piece of equipment, then its Navaid; or its DesignatedPoint.
void WriteSignificantPoint(const SignificantPoint& point, AixmWriter& writer);

} // namespace aixm
