#pragma once
// The plane of the task's map document for the plane geometry: WGS 84 coordinates to plane metres
// and back through the map access library. Without a document every conversion fails.

#include "PlaneGeometry.h"
#include "gevcore.h"

class MapPlane : public MapProjection {
public:
    explicit MapPlane(HMAP map = nullptr) : mMap(map) {}
    void setMap(HMAP map) { mMap = map; }
    HMAP map() const { return mMap; }

    bool geoToPlane(double& x, double& y, double& h) const override;
    bool planeToGeo(double& x, double& y) const override;

private:
    HMAP mMap;
};
