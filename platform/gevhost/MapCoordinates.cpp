/*
 * Converts between window, picture, plane and geographic coordinates by adding or subtracting the
 * scroll origin around the library's in-place conversions. A null handle or a refused conversion
 * gives an empty result, never a half-converted point.
 */
#include "MapCoordinates.h"

#include "gevcore.h"

#include <cmath>

namespace gevhost {

std::optional<PlaneXY> clientToPlane(GevMapHandle map, GevPoint origin, ClientXY client) {
    double x = client.x + origin.x, y = client.y + origin.y;
    if (!map || !mapPictureToPlane(map, &x, &y)) return std::nullopt;
    return PlaneXY{x, y};
}

std::optional<ClientXY> planeToClient(GevMapHandle map, GevPoint origin, PlaneXY plane) {
    double x = plane.x, y = plane.y;
    if (!map || !mapPlaneToPicture(map, &x, &y)) return std::nullopt;
    return ClientXY{x - origin.x, y - origin.y};
}

std::optional<GevPoint> roundedPoint(ClientXY point) {
    // The default rounding mode takes halves to the even neighbour.
    const double x = std::nearbyint(point.x), y = std::nearbyint(point.y);
    // Written as a negated test so that NaN, which fails every comparison, is refused before the
    // cast.
    if (!(std::fabs(x) < 2147483647.0 && std::fabs(y) < 2147483647.0)) return std::nullopt;
    return GevPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

std::optional<GevPoint> originShowing(GevMapHandle map, PlaneXY plane, ClientXY at) {
    // With a zero origin the client point equals the picture point. If that is x 500 and should
    // appear at x 200, the origin becomes 300.
    const auto picture = planeToClient(map, GevPoint{0, 0}, plane);
    if (!picture) return std::nullopt;
    return roundedPoint(ClientXY{picture->x - at.x, picture->y - at.y});
}

std::optional<PlaneXY> planeToGeo(GevMapHandle map, PlaneXY plane) {
    double b = plane.x, l = plane.y;
    if (!map || !mapPlaneToGeoWGS84(map, &b, &l)) return std::nullopt;
    return PlaneXY{b, l};
}

std::optional<PlaneXY> frameMiddle(void* object) {
    DFRAME frame{};
    if (!object || !mapObjectFrame(object, &frame)) return std::nullopt;
    return PlaneXY{(frame.X1 + frame.X2) / 2, (frame.Y1 + frame.Y2) / 2};
}

} // namespace gevhost
