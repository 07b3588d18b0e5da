/*
 * Forwards coordinate conversions to the map library, in place, once a document is set.
 */
#include "MapPlane.h"

bool MapPlane::geoToPlane(double& x, double& y, double& h) const {
    return mMap && mapGeoWGS84ToPlane3D(mMap, &x, &y, &h) != 0;
}

bool MapPlane::planeToGeo(double& x, double& y) const { return mMap && mapPlaneToGeoWGS84(mMap, &x, &y) != 0; }
