// Centring the task's map window on a point, on an object's frame and on an object of a site.

#include "uQveTask.h"

#include "PlaneGeometry.h"
#include "gevcore.h"
#include "uGevWindow.h"

#include <cmath>

namespace {

constexpr int kPicturePoint = 2, kGeodeticPoint = 4, kWgs84Point = 8, kPlanePoint = 3;

// Halves go to the even neighbour, as every conversion of a real to an integer here does.
std::int32_t roundHalfEven(double value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

} // namespace

bool TQveGevTask::CenterMapPoint(const T3dPoint& point, int kind) {
    double x = point.x, y = point.y, h = point.h;
    switch (kind) {
    case kPicturePoint: mapPictureToPlane(MapHandle(), &x, &y); break;
    case kGeodeticPoint: mapGeoToPlane(MapHandle(), &x, &y); break;
    case kWgs84Point: mapGeoWGS84ToPlane3D(MapHandle(), &x, &y, &h); break;
    default: break;
    }
    mapPlaneToPicture(MapHandle(), &x, &y);
    const GevRect rect = Window() ? Window()->GetClientRect() : GevRect{0, 0, 0, 0};
    x -= (rect.left + rect.right) / 2.0;
    y -= (rect.top + rect.bottom) / 2.0;
    if (Window()) Window()->SetPicturePoint(GevPoint{roundHalfEven(x), roundHalfEven(y)});
    return true;
}

bool TQveGevTask::CenterObjectFrame(HOBJ object) {
    if (!object) return false;
    DFRAME frame{};
    mapObjectFrame(object, &frame);
    return CenterMapPoint(MakePoint((frame.X1 + frame.X2) / 2, (frame.Y1 + frame.Y2) / 2, 0, 0), kPlanePoint);
}

bool TQveGevTask::CenterMapObject(HSITE site, long number) {
    HOBJ work = mapCreateSiteObject(MapHandle(), site, kMetricDouble2D, 0);
    const bool found = work && mapSeekSiteObject(MapHandle(), site, work, number) != 0;
    if (found) CenterObjectFrame(work);
    mapFreeObject(work);
    return found;
}
