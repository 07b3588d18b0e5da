#pragma once
// Plane geometry of the map and arcs: distances, directions, points at a direction and distance,
// angle reduction, point and integer list editing, intersections of segments and circles, arcs
// in the plane and on WGS 84 coordinates. A direction angle a leads from (x, y) to
// (x + d cos a, y + d sin a): with x towards north and y towards east, a bearing from north.

#include "T3dPoint.h"

#include <cstdint>
#include <optional>

// The map document's plane as the geometry needs it. MapPlane binds it to the map access library
// (mapGeoWGS84ToPlane3D, mapPlaneToGeoWGS84 on a document), the data module holds the one of the
// task's document; tests use a simple projection of their own. Each call returns false when the map
// cannot convert.
class MapProjection {
public:
    virtual ~MapProjection() = default;
    // WGS 84 latitude and longitude (radians) and height (metres) become plane x, y (metres)
    // and height, in place.
    virtual bool geoToPlane(double& x, double& y, double& h) const = 0;
    // Plane x, y (metres) become WGS 84 latitude and longitude (radians), in place.
    virtual bool planeToGeo(double& x, double& y) const = 0;
};

// Step in degrees between generated arc points; 0 or above 120 is taken as 5.
extern std::uint8_t ArcStep;

T3dPoint MakePoint(double x, double y, std::int32_t first, std::int32_t second);
double PlaneDistance(double x1, double y1, double x2, double y2);
double PointDistance(const T3dPoint& a, const T3dPoint& b);
// Direction from one point to another, radians in (-pi, pi].
double PointAzimuth(const T3dPoint& from, const T3dPoint& to);
T3dPoint PolarPoint(const T3dPoint& origin, std::int32_t kind, double distance, double angle, std::int32_t first,
                    std::int32_t second);
// Mode 0: [0, 360); mode 1: [-180, 180]; any other mode 0.
double NormalizeAngle(int mode, double degrees);
// a - b in (-pi, pi].
double AngleDiff(double a, double b);
// Direction of the meridian through a WGS 84 point in the map plane, negated (radians): added to
// a true bearing it gives the direction on the map. Nothing when the map cannot convert.
std::optional<double> MeridianDirection(const MapProjection& map, const T3dPoint& point);

// Inserts the points 0..lastIndex of `points` (all when lastIndex is beyond them, none for -1):
// position -1 (or below) before the first point, a position below the last index after that
// point, any other position at the end.
void InsertPoints(T3dArray& list, const T3dArray& points, int lastIndex, int position);
void ReversePoints(T3dArray& list);
void SwapPoints(T3dArray& first, T3dArray& second);
int AddIntUnless(TIntegerArray& list, std::int32_t value, std::int32_t skip);   // new length
int AppendInts(TIntegerArray& list, const TIntegerArray& values);               // new length
int IndexOfInt(const TIntegerArray& list, std::int32_t value);                  // -1 when absent

// Whether the point lies in the box of two corners, edges included, all rounded to `decimals`.
bool PointInBox(const T3dPoint& corner1, const T3dPoint& corner2, const T3dPoint& point, int decimals);
// Segments AB and CD at `decimals` digits. Result 0 none, 1 one crossing, 2 and 4 one or two
// points of an overlap, 3 and 5 one or two shared ends; `out` holds the points.
int IntersectSegments(const T3dPoint& a, const T3dPoint& b, const T3dPoint& c, const T3dPoint& d, T3dArray& out,
                      int decimals);
// Crossings of segment AB with a circle (x, y centre, h radius); true when there is one.
bool IntersectSegmentCircle(const T3dPoint& a, const T3dPoint& b, const T3dPoint& circle, T3dArray& out);

// Appends points at |radius| around the centre from the start to the end direction (degrees):
// increasing angles for a positive radius, decreasing for a negative one, every ArcStep degrees,
// then the end point.
void ArcPoints(const T3dPoint& centre, T3dArray& list, double radius, double startDeg, double endDeg);
// Appends the start point and the arc of `arcAngle` radians from it around the centre.
void ArcBetweenPoints(const T3dPoint& start, const T3dPoint& centre, T3dArray& list, double arcAngle, double radius);
// The same on WGS 84 points (radians) through the map plane: a positive arc angle runs
// clockwise. Appends to `list`; false, with `list` unchanged, when the map cannot convert.
bool GeoArcPoints(const MapProjection& map, const T3dPoint& start, const T3dPoint& centre, double arcAngle,
                  double radius, T3dArray& list);
