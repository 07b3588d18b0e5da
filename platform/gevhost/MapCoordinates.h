#pragma once
// Client points of the map window and plane points of the open map, through the map access
// library's picture coordinates: client = picture - the scroll origin (the picture point shown at
// the window's top-left corner). Picture coordinates follow the library's show scale.

#include "gevhost.h"

#include <optional>

namespace gevhost {

struct PlaneXY {   // metres of the map's plane: x north, y east
    double x = 0, y = 0;
};
struct ClientXY {   // pixels of the map window, y down
    double x = 0, y = 0;
};

std::optional<PlaneXY> clientToPlane(GevMapHandle map, GevPoint origin, ClientXY client);
std::optional<ClientXY> planeToClient(GevMapHandle map, GevPoint origin, PlaneXY plane);
// The nearest whole point, halves to even; nothing beyond the 32-bit range.
std::optional<GevPoint> roundedPoint(ClientXY point);
// The scroll origin that shows the plane point at that client point; halves round to even.
std::optional<GevPoint> originShowing(GevMapHandle map, PlaneXY plane, ClientXY at);
// WGS 84 latitude and longitude in radians of a plane point.
std::optional<PlaneXY> planeToGeo(GevMapHandle map, PlaneXY plane);
// The middle of the object's frame; nothing for an object without metric or a bad handle.
std::optional<PlaneXY> frameMiddle(void* object);

} // namespace gevhost
