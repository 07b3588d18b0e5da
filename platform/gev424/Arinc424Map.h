#pragma once
// Points, navaids and aerodromes as point objects of the program's classifier: what the import puts
// onto the map without a window and what the export reads from it.
//
// A point (2000100): point type 200, identifier 11, name 9, ICAO region 54, the aerodrome's
// location indicator 10, frequency in Hz 35, channel 203, magnetic variation in degrees 23,
// elevation in metres 4. An aerodrome (5000100): kind 500, location indicator 10, IATA code 11,
// name 9, ICAO region 54, magnetic variation 23, elevation 4.
//
// What the import alone puts on the map of the other kinds: an airway segment as a line from its
// fix to the next (3000100 both ways, 3000200 one way): designator 9, sequence number 701, lower and
// upper limit texts 20 and 21, length in km 303. An airspace as an area (4000100): type number 400,
// identifier 11, name 9, class 401, lower and upper limit texts 20 and 21.

#include "gevcore.h"
#include "Arinc424Routes.h"
#include "uQveTypes.h"

#include <vector>

namespace gev424 {

inline constexpr long kPointExcode = 2000100, kAerodromeExcode = 5000100;
inline constexpr long kSegmentTwoWayExcode = 3000100, kSegmentOneWayExcode = 3000200, kAirspaceExcode = 4000100;

// Each adds one object to the site through the cursor `obj`; false when the map refused it.
bool putPointObject(HOBJ obj, const TNavPoint& point);
bool putAerodromeObject(HOBJ obj, const TAdHpRec& aerodrome);
// The segment runs from `from` to `to`, the positions of its fixes (radians).
bool putSegmentObject(HOBJ obj, const TEnrouteSegment& segment, const T3dPoint& from, const T3dPoint& to);
// The outline must not be empty. Arcs and circles become points every five degrees around their
// centre, rhumb lines eight points.
bool putAirspaceObject(HOBJ obj, const DecodedAirspace& airspace);

struct MapPoints {
    std::vector<TNavPoint> points;
    std::vector<TAdHpRec> aerodromes;
};
// The point and aerodrome objects of every site of the map, site by site in the order of their keys.
MapPoints readMapPoints(HMAP map);

} // namespace gev424
