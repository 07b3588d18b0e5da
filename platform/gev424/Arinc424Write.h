#pragma once
// ARINC 424 records of the exchange records, as the export writes the map's objects: a point as a
// VHF navaid (D), an NDB (DB, or PN at an aerodrome) or a waypoint (EA, or PC at an aerodrome), an
// aerodrome as an airport (PA) or heliport (HA) record. Columns as the decoder reads them.

#include "uQveTypes.h"

#include <string>

namespace gev424 {

// `number` goes to cols 124-128, `cycle` (YYNN) to cols 129-132.
std::string pointRecord(const TNavPoint& point, int number, const std::string& cycle);
std::string aerodromeRecord(const TAdHpRec& aerodrome, int number, const std::string& cycle);

} // namespace gev424
