#pragma once
// Plane polygon work through GEOS: the region of an area object, point and object inside tests,
// union and crossing points. An area's region is its contours by the even-odd rule: the first
// contour bounds it, a contour inside it cuts a hole, a contour outside it adds an island.

#include "Model.h"

#include <vector>

namespace gev {

// Results as mapCheckInsidePoint gives them; 0 when the object bounds no region. Contour 0 asks
// for the whole object, a further number for that contour alone.
int pointInside(const ObjectData& area, int contour, PlaneXY point);
// A line against an area's region, within `tolerance` metres of its border (mapCheckOverlap).
int lineOverlap(const ObjectData& area, int contour, const ObjectData& line, double tolerance);
// Any object against an area's region (mapCheckInsideObject).
int objectInside(const ObjectData& area, const ObjectData& object);
// The union of two regions as contours (shells and holes), empty when neither bounds a region.
std::vector<Contour> regionUnion(const ObjectData& first, const ObjectData& second);
// The points where the lines (area borders) of the two objects meet, in order along the first.
std::vector<PlaneXY> crossPoints(const ObjectData& first, const ObjectData& second);
// Sign of each contour in the even-odd region: +1 when inside an even number of the others.
std::vector<int> contourSigns(const ObjectData& area);

} // namespace gev
